// The filter expression: its stored forms set from XML (with review) or from
// an engine filter, read back and written as XML, its dictionary, and what a
// refused call leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "EffectivityTestSupport.h"
#include "ORXCfgFilterExpression.h"
#include "ORXICfgExpressionReview.h"
#include "ORXICfgPrivateFilterExpression.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeFilterExpression.h"

namespace {

using eff_test::ContextDouble;
using eff_test::EffectivityFixture;

// Error lines are compared on this channel only, so errors traced by the parser or the context
// under their own names do not disturb the expectations.
const char* const kChannel = "ORXCfgFilterExpression";
// The result of a reviewer's refusal, compared exactly so that a parser failure cannot pass for
// one. The cast is needed because the literal exceeds a signed 32-bit value; its high bit is what
// marks a failure.
constexpr HRESULT kReviewRefused = static_cast<HRESULT>(0x80090126L);

// A model with one product state, revision A. The last test names this model and revision in its
// filter text, so the names here and there must agree.
const char* const kVanXml = R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Van" Id="00000000-0000-0000-0000-000000000101">
  <SerialSeries Type="ProductState">
    <Revision Name="Van" Revision="A" Id="00000000-0000-0000-0000-000000000131"/>
  </SerialSeries>
</ModelDictionary>)";

// Whether two compiled binaries select the same configurations.
bool SameConfigurations(const ORXBinary& in_first, const ORXBinary& in_second) {
  // The start value is neither 0 nor 1, so a comparison that writes nothing counts as not equal.
  unsigned char equal = 2;
  EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(in_first, in_second,
                                                        PLMCfgComparisonMode_ValidConfigurations, equal),
            S_OK);
  return equal == 1;
}

// Builds a strict filter on Car that selects one Color option. Filter("Red", "User", "B") also
// limits the car to revision B, while Filter("Red") says nothing about revisions. The arguments
// are inserted without escaping, so they must be plain XML text.
std::string Filter(const char* in_option, const char* in_mode = "User", const char* in_revision = nullptr) {
  std::string text =
      "<FilterExpression><FilterSelection SelectionMode=\"Strict\"><Context HolderType=\"Model\" HolderName=\"Car\">";
  // A null revision leaves the whole element out, since a null pointer cannot be joined to a
  // string.
  if (in_revision)
    text += std::string("<SerialSeries Type=\"ProductState\" Name=\"Car\"><Single Name=\"Car\" Revision=\"") +
            in_revision + "\"/></SerialSeries>";
  text += std::string("<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"") +
          in_option + "\" SelectedBy=\"" + in_mode + "\"/></Feature>";
  return text + "</Context></FilterSelection></FilterExpression>";
}

// Each test makes its filter for a chosen domain, stores into it through SetXML, and reads it
// through ReadBack, Cache and Dictionary. Expected parses and compiles the same text without the
// filter, which gives an independent result to compare with. The context double can be told
// through failAdd which kind of element to refuse.
class FilterExpression : public EffectivityFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(session->LoadModelXML(kVanXml, van), S_OK);
    EffectivityFixture::SetUp();
    context = CarDouble();
  }
  // Both references are dropped before the base fixture cleans up. Left to the destructor, they
  // would live until after TearDown and keep their objects alive through it.
  void TearDown() override {
    filter.reset();
    context.reset();
    EffectivityFixture::TearDown();
  }

  // Gives the car as the interface GetDictionary returns, so the tests can compare plain pointers.
  ORXICfgDictionary* Car() const { return car; }
  ORXRefPtr<ORXCfgFilterExpression> Make(ORXCfgDiversityDomain in_domain) {
    return ORXRefPtr<ORXCfgFilterExpression>::Adopt(new ORXCfgFilterExpression(in_domain));
  }
  // Passes the fixture's contentError, which keeps its text from call to call; a test that checks
  // messages sets it first. The dictionary, the complementary list and the transaction are
  // optional and are passed as null when left out.
  HRESULT SetXML(const std::string& in_xml, const ORXICfgDictionary* in_pDictionary = nullptr,
                 const ORXListPtrORXICfgDictionary* in_pComplementary = nullptr,
                 const ORXICfgExpressionTransaction* in_pTransaction = nullptr) {
    return filter->SetXMLExpression(in_pDictionary, ORXListPtrORXICfgPLMEntity(), in_xml.c_str(), contentError, 0,
                                    in_pComplementary, nullptr, in_pTransaction);
  }
  // The stored filter read back, compiled in the context it was read in.
  ORXBinary ReadBack() {
    // Starting from null makes the filter hand out the context it holds instead of using one from
    // the caller.
    ORXICfgModelerToEngineContext* pContext = nullptr;
    PLMCfgEeExpression* pExpression = nullptr;
    EXPECT_EQ(filter->GetEeExpression(pContext, pExpression), S_OK);
    // Both results belong to the caller. The context is declared before the expression and so
    // destroyed after it, which keeps it alive while the expression is deleted.
    ORXRefPtr<ORXICfgModelerToEngineContext> held = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
    std::unique_ptr<PLMCfgEeExpression> expression(pExpression);
    EXPECT_TRUE(PLMCfgEeFilterExpression::cast(pExpression));
    // Compiled for one fixed domain whatever the filter's own, as Expected does, so that the two
    // binaries can be compared.
    return expression ? Compiled(*held, *expression, CfgDomain_ConfigChange) : ORXBinary();
  }
  ORXBinary Expected(const std::string& in_xml) {
    std::unique_ptr<PLMCfgEeExpression> expression = Parse(*context, in_xml);
    return expression ? Compiled(*context, *expression, CfgDomain_ConfigChange) : ORXBinary();
  }
  // Reads the binary kept by the filter without compiling again. It expects a stored filter, since
  // an object without one answers E_FAIL.
  ORXBinary Cache() const {
    ORXBinary compiled;
    EXPECT_EQ(filter->GetCompiledBinaryCache(compiled), S_OK);
    return compiled;
  }
  // The reference is given back at once, so the result serves only for comparing addresses. Only a
  // single stored dictionary passes here: none gives S_FALSE and two give E_FAIL.
  ORXICfgDictionary* Dictionary() const {
    ORXICfgDictionary* pDictionary = nullptr;
    EXPECT_EQ(filter->GetDictionary(pDictionary), S_OK);
    if (pDictionary) pDictionary->Release();
    return pDictionary;
  }

  ORXCfgMemModel* van = nullptr;  // a second model, in no context until a test adds it
  ORXRefPtr<ContextDouble> context;
  ORXRefPtr<ORXCfgFilterExpression> filter;
  ORXCfgXMLContentError contentError;
};

TEST_F(FilterExpression, NewObjectHoldsNothingInAnyDomain) {
  for (ORXCfgDiversityDomain domain : {CfgDomain_ConfigChange, CfgDomain_ConfigChange_Variant}) {
    filter = Make(domain);
    ORXICfgModelerToEngineContext* pContext = nullptr;
    // A marker that is never dereferenced. Finding null afterwards proves that the call wrote the
    // output itself.
    PLMCfgEeExpression* pExpression = reinterpret_cast<PLMCfgEeExpression*>(1);
    // Having nothing stored is not an error for this call: it answers S_FALSE and still hands out
    // a context. Writing XML below treats the same state as a failure.
    EXPECT_EQ(filter->GetEeExpression(pContext, pExpression), S_FALSE);
    EXPECT_EQ(pExpression, nullptr);
    ASSERT_NE(pContext, nullptr);  // handed out, the caller's reference
    pContext->Release();

    CfgTraceCapture capture;
    ORXUnicodeString text;
    ORXListPtrORXICfgPLMEntity entities;
    EXPECT_EQ(filter->GetXMLExpression(text, entities, 0), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: NULL pointer."});
    // Starts from a real pointer so that the null below shows the output was cleared.
    ORXICfgDictionary* pDictionary = Car();
    EXPECT_EQ(filter->GetDictionary(pDictionary), S_FALSE);
    EXPECT_EQ(pDictionary, nullptr);
    ORXBinary compiled;
    EXPECT_EQ(filter->GetCompiledBinaryCache(compiled), E_FAIL);
    EXPECT_EQ(filter->UnsetDomain(CfgDomain_ConfigChange), E_NOTIMPL);
    EXPECT_EQ(filter->Decouple(), E_NOTIMPL);
    EXPECT_EQ(filter->GetConsistencyStatus(), S_OK);
    // Read after the refused UnsetDomain, so it also shows that the domain survived that call.
    ORXCfgDiversityDomain read = CfgDomain_Unset;
    EXPECT_EQ(filter->GetDiversityDomain(read), S_OK);
    EXPECT_EQ(read, domain);
  }
}

TEST_F(FilterExpression, RegisteredInterfacesForwardToTheObject) {
  ORXMetaClass* meta = ORXCfgFilterExpression::MetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->GetClassName(), "ORXCfgFilterExpression");
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_Implementation);
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXnull");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  // A null object gives a null interface, so no filter is made without a domain.
  EXPECT_EQ(CreateBOAORXICfgFilterExpressionORXCfgFilterExpression(nullptr), nullptr);  // not made by name

  // A domain of its own, so the value read through the interface below must come from this very
  // object.
  filter = Make(CfgDomain_ConfigChange_Evolution);
  ORXRefPtr<ORXICfgPrivateExpression> privateExpression;
  ASSERT_EQ(filter->QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(privateExpression)), S_OK);
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  EXPECT_EQ(privateExpression->GetDiversityDomain(domain), S_OK);
  EXPECT_EQ(domain, CfgDomain_ConfigChange_Evolution);
  EXPECT_EQ(privateExpression->Decouple(), E_NOTIMPL);
  ORXRefPtr<ORXICfgPrivateFilterExpression> privateFilter;
  ASSERT_EQ(filter->QueryInterface(IID_ORXICfgPrivateFilterExpression, getter_AddRefs(privateFilter)), S_OK);
  ORXUnicodeString text;
  ORXListPtrORXICfgPLMEntity entities;
  EXPECT_EQ(privateFilter->GetXMLExpressionWithPLMID(text, entities, 0), E_FAIL);  // nothing stored
  ORXRefPtr<ORXICfgExpressionAnalysis> analysis;
  EXPECT_EQ(filter->QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(analysis)), S_OK);
  // Going from the analysis interface back to the main one must end at the same object, at the
  // address of its own base, and not at a separate forwarding object.
  ORXRefPtr<ORXICfgFilterExpression> main;
  ASSERT_EQ(analysis->QueryInterface(IID_ORXICfgFilterExpression, getter_AddRefs(main)), S_OK);
  EXPECT_EQ(main.get(), static_cast<ORXICfgFilterExpression*>(filter.get()));
}

TEST_F(FilterExpression, XMLOnDomainTwoStoresTheFilterWithItsModel) {
  filter = Make(CfgDomain_ConfigChange);
  const std::string xml = Filter("Red", "User", "B");
  ASSERT_EQ(SetXML(xml, Car()), S_OK);
  EXPECT_EQ(Dictionary(), Car());

  // Compiled straight from the text, so the stored forms are checked against something the filter
  // did not produce.
  const ORXBinary expected = Expected(xml);
  EXPECT_TRUE(SameConfigurations(ReadBack(), expected));
  EXPECT_TRUE(SameConfigurations(Cache(), expected));
  // The counter-check: the comparison must tell Blue from Red, or the equalities above would prove
  // nothing.
  EXPECT_FALSE(SameConfigurations(Cache(), Expected(Filter("Blue", "User", "B"))));

  // Written out, with and without PLM identifiers, the text reads back the same.
  for (unsigned char withPLMID : {0, 1}) {
    // Text and entity list are new in each turn because a list that is not empty is refused, as
    // the last test shows.
    ORXUnicodeString text;
    ORXListPtrORXICfgPLMEntity entities;
    const HRESULT rc = withPLMID ? filter->GetXMLExpressionWithPLMID(text, entities, 0)
                                 : filter->GetXMLExpression(text, entities, 0);
    ASSERT_EQ(rc, S_OK);
    // The search gives a position, or -1 when nothing is found. The identifiers must be present in
    // one form and absent in the other.
    EXPECT_EQ(text.SearchSubString("PLMID=") >= 0, withPLMID == 1) << text.str();
    EXPECT_TRUE(SameConfigurations(Expected(text.str()), expected)) << text.str();
    EXPECT_GE(entities.Size(), 2);  // at least the car and Red
    // The entities arrive with references owned by the caller, so each turn has to give them back.
    ORXCfgReleaseAll(entities);
  }
}

TEST_F(FilterExpression, ReadFailuresGiveTheirTextAndNoExpression) {
  filter = Make(CfgDomain_ConfigChange);
  // Something must be stored first, otherwise the reads below would end with S_FALSE before
  // reaching the steps that fail.
  ASSERT_EQ(SetXML(Filter("Red"), Car()), S_OK);
  const struct {
    const char* failAdd;
    const char* text;
  } rows[] = {{"dictionaries", "ERROR: Unable to Add model dicos to modelerContext."},
              {"entities", "ERROR: Unable to Add Expression Criterias to modelerContext."}};
  for (const auto& row : rows) {
    // Names the kind of element the double refuses. Each row overwrites it, so a single step fails
    // at a time.
    context->failAdd = row.failAdd;
    CfgTraceCapture capture;
    // A context passed in is used instead of the held one. It must come back unchanged even on
    // failure, while the expression is cleared.
    ORXICfgModelerToEngineContext* pContext = context.get();
    PLMCfgEeExpression* pExpression = reinterpret_cast<PLMCfgEeExpression*>(1);
    EXPECT_EQ(filter->GetEeExpression(pContext, pExpression), E_ACCESSDENIED) << row.failAdd;
    EXPECT_EQ(pExpression, nullptr);
    EXPECT_EQ(pContext, context.get());
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.text});
  }
}

TEST_F(FilterExpression, XMLOnAnotherDomainLeavesTheDictionaryOut) {
  filter = Make(CfgDomain_ConfigChange_Variant);
  // The dictionary argument is not used on this domain, so the car has to reach the context
  // through the complementary list.
  ORXListPtrORXICfgDictionary complementary;
  complementary.Append(Car());
  CfgTraceCapture capture(kChannel);
  ASSERT_EQ(SetXML(Filter("Blue"), Car(), &complementary), S_OK);
  // The call succeeds, so the message is looked for among the trace lines and is not taken from
  // the result.
  bool told = false;
  for (const PLMCfgInTraceLine& line : capture.Of(kChannel))
    told = told || line.Text().find("ERROR : problem with context used for domain.") != std::string::npos;
  EXPECT_TRUE(told);
  // The dictionary list is the stored filter's, refilled from the engine.
  EXPECT_EQ(Dictionary(), Car());
  EXPECT_TRUE(SameConfigurations(Cache(), Expected(Filter("Blue"))));
}

TEST_F(FilterExpression, RefusedOrFailedXMLLeavesTheStoredFormsAndTheDictionaries) {
  filter = Make(CfgDomain_ConfigChange);
  ASSERT_EQ(SetXML(Filter("Red"), Car()), S_OK);
  // Later compared byte for byte, which is stricter than selecting the same configurations: the
  // cache must not have been rewritten at all.
  const ORXBinary before = Cache();

  // A reviewer refusing variant criteria: its message follows the caller's text.
  ORXRefPtr<ORXICfgExpressionReview> review;
  ASSERT_EQ(filter->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review)), S_OK);
  ASSERT_EQ(review->AddReviewer("variantReviewer"), S_OK);
  // A refusal appends to the caller's text, which is why the prefix is expected in front. A parse
  // failure further down replaces the text instead, so "old" must be gone.
  contentError.m_Message = "Mine: ";
  EXPECT_EQ(SetXML(Filter("Blue"), Car()), kReviewRefused);
  EXPECT_EQ(contentError.m_Message.str(), "Mine: The expression contains variant criteria");
  EXPECT_EQ(Cache(), before);
  // Removed so that the next failure can come only from the parser.
  review->RemoveReviewer("variantReviewer");

  // Text the parser rejects: its message with the position, its result.
  {
    CfgTraceCapture capture;
    contentError.m_Message = "old";
    const HRESULT rc = SetXML("<FilterExpression><Nonsense/></FilterExpression>", Car());
    EXPECT_TRUE(FAILED(rc));
    EXPECT_NE(contentError.m_Message.SearchSubString(" at line : 1, column : "), -1) << contentError.m_Message.str();
    EXPECT_EQ(contentError.m_Message.SearchSubString("old"), -1);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: ORXCfgXMLExprParser::Read FAILED."});
  }
  EXPECT_EQ(Cache(), before);
  EXPECT_EQ(Dictionary(), Car());  // attached once, whatever failed
}

TEST_F(FilterExpression, FailedXMLOnANewObjectTakesTheDictionaryOutAgain) {
  filter = Make(CfgDomain_ConfigChange);
  // The same failing call runs twice, so a dictionary left behind by either attempt would show up
  // in the check below.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(FAILED(SetXML("<FilterExpression>", Car())));
  ORXICfgDictionary* pDictionary = Car();
  EXPECT_EQ(filter->GetDictionary(pDictionary), S_FALSE);
}

TEST_F(FilterExpression, TransactionReplacesTheHeldContext) {
  filter = Make(CfgDomain_ConfigChange);
  // The first call leaves the filter with a context of its own, so the second one really has
  // something to replace.
  ASSERT_EQ(SetXML(Filter("Red"), Car()), S_OK);
  ORXListPtrORXICfgDictionary dictionaries;
  dictionaries.Append(Car());
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
      ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dictionaries, nullptr));
  ASSERT_TRUE(transaction);
  ORXRefPtr<ORXICfgModelerToEngineContext> given;
  ASSERT_EQ(transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(given)), S_OK);

  ASSERT_EQ(SetXML(Filter("Blue"), Car(), nullptr, transaction.get()), S_OK);
  // Null asks for the held context, which must now be the one inside the transaction and not the
  // one from the first call.
  ORXICfgModelerToEngineContext* pHeld = nullptr;
  PLMCfgEeExpression* pExpression = nullptr;
  EXPECT_EQ(filter->GetEeExpression(pHeld, pExpression), S_OK);
  // The expression and the context reference both belong to the caller and are given back
  // separately.
  delete pExpression;
  EXPECT_EQ(pHeld, given.get());
  if (pHeld) pHeld->Release();
  EXPECT_TRUE(SameConfigurations(Cache(), Expected(Filter("Blue"))));
}

TEST_F(FilterExpression, FailingStepsOfTheGivenTransactionsContextChangeNothing) {
  filter = Make(CfgDomain_ConfigChange);
  ASSERT_EQ(SetXML(Filter("Red"), Car()), S_OK);
  const ORXBinary before = Cache();
  ORXRefPtr<ORXICfgExpressionTransaction> transaction;
  // The double answers the transaction interface itself, so the refusals set through failAdd
  // happen inside the filter's own steps.
  ASSERT_EQ(context->QueryInterface(IID_ORXICfgExpressionTransaction, getter_AddRefs(transaction)), S_OK);
  ORXListPtrORXICfgDictionary complementary;
  complementary.Append(Car());
  // The first row needs the complementary list, or the step that adds it would have nothing to
  // fail on. The second leaves it out, so feeding gets as far as the criteria.
  const struct {
    const char* failAdd;
    const ORXListPtrORXICfgDictionary* pComplementary;
    const char* text;
  } rows[] = {
      {"dictionaries", &complementary,
       "ERROR: ORXICfgModelerToEngineContext::AddElements (complimentary dictionaries) failed"},
      {"entities", nullptr, "ERROR: AddElements FAILED."},
  };
  for (const auto& row : rows) {
    context->failAdd = row.failAdd;
    CfgTraceCapture capture;
    EXPECT_EQ(SetXML(Filter("Blue"), Car(), row.pComplementary, transaction.get()), E_ACCESSDENIED) << row.failAdd;
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.text});
    // Cleared before the stored forms are read, so the injected failure cannot affect those checks
    // or the next row.
    context->failAdd.clear();
    EXPECT_EQ(Cache(), before);
    EXPECT_EQ(Dictionary(), Car());
  }
}

TEST_F(FilterExpression, StoreRefusesOtherExpressionsAndChangesNothing) {
  filter = Make(CfgDomain_ConfigChange);
  ASSERT_EQ(SetXML(Filter("Red"), Car()), S_OK);
  const ORXBinary before = Cache();

  CfgTraceCapture capture;
  // An expression of another type is enough for the refusal, so it needs no content.
  PLMCfgEeChangeExpression change;
  EXPECT_EQ(filter->SetEeExpression(*context, change), E_FAIL);
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: must be a filter expression."});

  // A filter of objects the context has not paired: the conversion refuses
  // it, after the binary could have been replaced; nothing is.
  ORXRefPtr<ORXCfgModelerToEngineContext> other =
      ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
  // Parsed in the context that knows the car but stored below through one that was fed nothing, so
  // its objects cannot be converted back.
  std::unique_ptr<PLMCfgEeExpression> blue = Parse(*context, Filter("Blue"));
  ASSERT_TRUE(blue);
  // The same capture still holds the first refusal's error, which would otherwise be counted
  // again.
  capture.lines.clear();
  EXPECT_TRUE(FAILED(filter->SetEeExpression(*other, *blue)));
  EXPECT_EQ(ErrorMessages(capture, kChannel),
            std::vector<std::string>{"ERROR: ORXCfgModelerContextHelper::ConvertEngineToModeler FAILED."});
  // The binary, the dictionary and the expression are each checked, because a store that stopped
  // halfway could leave them describing different filters.
  EXPECT_EQ(Cache(), before);
  EXPECT_EQ(Dictionary(), Car());
  EXPECT_TRUE(SameConfigurations(ReadBack(), Expected(Filter("Red"))));
}

TEST_F(FilterExpression, DictionaryAndEntityListRules) {
  ASSERT_EQ(context->AddElement(*static_cast<ORXICfgDictionary*>(van)), S_OK);
  filter = Make(CfgDomain_ConfigChange);
  ORXListPtrORXICfgDictionary complementary;
  // The complementary list makes the van known to the filter's context, so the text naming it can
  // be read.
  complementary.Append(van);
  std::string xml = Filter("Red");
  // The first "<Feature" is the Color feature, since "<FilterExpression" and "<FilterSelection" do
  // not match it. The van's revision thus lands inside the car's context element.
  xml.insert(xml.find("<Feature"),
      "<SerialSeries Type=\"ProductState\" Name=\"Van\"><Single Name=\"Van\" Revision=\"A\"/></SerialSeries>");
  ASSERT_EQ(SetXML(xml, Car(), &complementary), S_OK);

  // A value of the van in the car's filter: the stored filter names two dictionaries.
  CfgTraceCapture capture;
  ORXICfgDictionary* pDictionary = Car();
  // With two dictionaries there is no single answer. The call fails and leaves the caller's
  // pointer as it was, unlike the empty filter, which clears it.
  EXPECT_EQ(filter->GetDictionary(pDictionary), E_FAIL);
  EXPECT_EQ(pDictionary, Car());
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: unexpected."});

  // An entity list that is not empty: the converter refuses it after the text is written.
  capture.lines.clear();
  ORXUnicodeString text;
  ORXListPtrORXICfgPLMEntity entities;
  // One null entry is enough to make the list count as not empty.
  entities.Append(nullptr);
  EXPECT_EQ(filter->GetXMLExpression(text, entities, 0), E_INVALIDARG);
  // The text is filled in although the call failed, so a caller has to go by the result and not by
  // whether text arrived. The list keeps its single entry.
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_EQ(entities.Size(), 1);
  EXPECT_EQ(ErrorMessages(capture, kChannel),
            std::vector<std::string>{"ERROR: ORXCfgModelerContextHelper::ConvertEngineToModeler FAILED."});
}

}  // namespace
