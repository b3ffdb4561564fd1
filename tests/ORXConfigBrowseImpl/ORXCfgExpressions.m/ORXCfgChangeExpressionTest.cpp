// The change expression: criteria merged from XML per model or globally,
// read back and written as XML, developed and simplified, and what a refused
// call leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "EffectivityTestSupport.h"
#include "ORXCfgChangeExpression.h"
#include "ORXICfgPrivateFilterExpression.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeFilterExpression.h"

namespace {

using eff_test::ContextDouble;
using eff_test::EffectivityFixture;
using eff_test::kStatesAToB;

// These tests drive one change expression through its public calls and judge the result by
// meaning: the expected criteria are written as XML, parsed and compiled in the fixture's context,
// and the binary is compared with what the object holds or hands out. The fixture loads two models
// and a change into the session, then creates the context and an expression object without
// content. Content goes in as XML or as a parsed engine expression, and comes out through the
// compiled cache, the public read or the written XML. The tests of refused calls take a binary
// beforehand and expect the same one afterwards. Objects must be released before the base fixture
// compares reference counts.
const char* const kChannel = "ORXCfgChangeExpression";

// Van repeats the car's Color feature with the same Ids for the feature and both options, so one
// colour criterion can be written for either model. It has no product states, which makes state
// criteria specific to the car.
const char* const kVanXml = R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Van" Id="00000000-0000-0000-0000-000000000101">
  <Feature Name="Color" Id="00000000-0000-0000-0000-000000000010" Exclusive="true">
    <Option Name="Red" Id="00000000-0000-0000-0000-000000000011"/>
    <Option Name="Blue" Id="00000000-0000-0000-0000-000000000012"/>
  </Feature>
</ModelDictionary>)";

// Builds the criterion for one option of Color. The name goes into the XML unescaped, so it must
// be a plain name such as Red or Blue, which both models define.
std::string Color(const char* in_option) {
  return std::string("<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"") +
         in_option + "\"/></Feature>";
}

// Limits a criterion to one model, found by name. Several results can be joined inside one Change
// to give each model its own criteria.
std::string Context(const char* in_model, const std::string& in_criterion) {
  return std::string("<Context HolderType=\"Model\" HolderName=\"") + in_model + "\">" + in_criterion + "</Context>";
}
std::string Change(const std::string& in_parts) { return "<ChangeExpression>" + in_parts + "</ChangeExpression>"; }
std::string Global(const std::string& in_criterion) { return "<Global>" + in_criterion + "</Global>"; }

// Whether two compiled binaries select the same configurations.
bool SameConfigurations(const ORXBinary& in_first, const ORXBinary& in_second) {
  // Starts at 2, which is neither answer, so a call that fails without writing the value cannot
  // pass for a comparison result. Only 1 counts as equal.
  unsigned char equal = 2;
  EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(in_first, in_second,
                                                        PLMCfgComparisonMode_ValidConfigurations, equal),
            S_OK);
  return equal == 1;
}

// Keeps one expression object and one context for each test. The context is the double with none
// of its failure switches set, so its look-ups and loadings go straight to the real
// implementation.
class ChangeExpression : public EffectivityFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(session->LoadModelXML(kVanXml, van), S_OK);
    // A change whose own expression brings criteria to the expressions that refer to it.
    ASSERT_EQ(session->AddChange("ECO-1", ORXPLMID("plm:eco-1"), ORXICfgChangeApplicability::OFFICIALIZED, eco), S_OK);
    // Must follow the creation of the van and the change, because the base set-up records the
    // reference count of each session object present, and TearDown expects a count of 1 for
    // objects it did not record. It also loads the car, so the pointer is null until this returns
    // and the change's expression can only be filled in afterwards.
    EffectivityFixture::SetUp();
    eco->m_pApplicability->m_expression.m_models.push_back(car);
    eco->m_pApplicability->m_expression.m_xml = Change(Context("Car", kStatesAToB)).c_str();
    eco->m_pApplicability->m_expression.m_domain = CfgDomain_ConfigChange;
    context = CarDouble();
    // CarDouble loads only the car. Without the van here, criteria naming it could not be resolved
    // when Expected parses them.
    ASSERT_EQ(context->AddElement(*Van()), S_OK);
    change = ORXRefPtr<ORXCfgChangeExpression>::Adopt(new ORXCfgChangeExpression(CfgDomain_ConfigChange));
  }
  void TearDown() override {
    // The expression and the context can hold references to modeler objects. Both are dropped
    // first, since the base TearDown compares the counts with those recorded at the start.
    change.reset();
    context.reset();
    EffectivityFixture::TearDown();
  }

  ORXICfgDictionary* Car() const { return car; }
  ORXICfgDictionary* Van() const { return van; }
  // A null dictionary addresses the global criteria, any other one that model's criteria. Each
  // call shares contentError, so a test can read the parser's message after a refusal.
  HRESULT SetXML(const ORXICfgDictionary* in_pDictionary, const std::string& in_xml) {
    return change->SetXMLExpression(in_pDictionary, in_xml.c_str(), contentError);
  }
  // The reference side of the comparisons: the text is parsed and compiled without touching the
  // tested object. When nothing was parsed, Parse has already recorded the failure, and an empty
  // binary avoids a null dereference.
  ORXBinary Expected(const std::string& in_xml) {
    std::unique_ptr<PLMCfgEeExpression> expression = Parse(*context, in_xml);
    return expression ? Compiled(*context, *expression, CfgDomain_ConfigChange) : ORXBinary();
  }
  ORXBinary Cache() const {
    ORXBinary compiled;
    EXPECT_EQ(change->GetCompiledBinaryCache(compiled), S_OK);
    return compiled;
  }
  // The public read (the evolution or variant part of a decouplable
  // expression), compiled in the context it was read in.
  ORXBinary ReadBack() {
    ORXICfgModelerToEngineContext* pContext = nullptr;
    PLMCfgEeExpression* pExpression = nullptr;
    EXPECT_EQ(change->GetEeExpression(pContext, pExpression), S_OK);
    // The read hands over a context reference and an expression, both to be freed here. The
    // expression is declared after the context holder, so it is destroyed first, while the context
    // it was read in is still held.
    ORXRefPtr<ORXICfgModelerToEngineContext> held = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
    std::unique_ptr<PLMCfgEeExpression> expression(pExpression);
    EXPECT_TRUE(PLMCfgEeChangeExpression::cast(pExpression));
    return expression ? Compiled(*held, *expression, CfgDomain_ConfigChange) : ORXBinary();
  }
  // The whole stored expression, as its XML says.
  ORXBinary Whole() {
    // Goes through text on purpose: the object writes its XML, and the fixture's context parses
    // and compiles it. This checks the stored expression by a path other than the cache, and shows
    // both parts where the public read gives one.
    ORXUnicodeString text;
    EXPECT_EQ(change->GetXMLExpression(text, 0, nullptr), S_OK);
    return Expected(text.str());
  }
  std::vector<ORXICfgDictionary*> Dictionaries() const {
    ORXCfgOwnedList<ORXICfgDictionary> dictionaries;
    EXPECT_EQ(change->GetDictionaries(dictionaries.list), S_OK);
    std::vector<ORXICfgDictionary*> out;
    // The list counts from 1. The copied pointers carry no reference and serve for comparison
    // only; the session keeps the models alive.
    for (int i = 1; i <= dictionaries.list.Size(); ++i) out.push_back(dictionaries.list[i]);
    return out;
  }

  ORXCfgMemModel* van = nullptr;
  ORXCfgMemChange* eco = nullptr;
  ORXRefPtr<ContextDouble> context;
  ORXRefPtr<ORXCfgChangeExpression> change;
  ORXCfgXMLContentError contentError;
};

TEST_F(ChangeExpression, NewObjectHoldsNothing) {
  ORXICfgModelerToEngineContext* pContext = nullptr;
  // A non-null start value that is never dereferenced. It proves that the call itself clears the
  // output when there is no expression.
  PLMCfgEeExpression* pExpression = reinterpret_cast<PLMCfgEeExpression*>(1);
  EXPECT_EQ(change->GetEeExpression(pContext, pExpression), S_FALSE);
  EXPECT_EQ(pExpression, nullptr);
  ASSERT_NE(pContext, nullptr);
  // Even with S_FALSE the caller receives a context reference. Leaving it unreleased would leak
  // the context and what it holds.
  pContext->Release();

  CfgTraceCapture capture;
  ORXUnicodeString text;
  EXPECT_EQ(change->GetXMLExpression(text, 0, nullptr), E_FAIL);
  EXPECT_EQ(change->Develop(), E_FAIL);
  EXPECT_EQ(change->Simplify(), E_FAIL);
  // One line for each of the three failing calls above, in order. A second message from any of
  // them would break the match.
  EXPECT_EQ(ErrorMessages(capture, kChannel),
            (std::vector<std::string>{"ERROR: NULL pointer.", "ERROR: NULL pointer.", "ERROR: NULL pointer."}));
  EXPECT_TRUE(Dictionaries().empty());
  // The output list must arrive empty. A filled one is refused and keeps its single entry, rather
  // than being appended to or cleared.
  ORXListPtrORXICfgDictionary notEmpty;
  notEmpty.Append(Car());
  EXPECT_EQ(change->GetDictionaries(notEmpty), E_INVALIDARG);
  EXPECT_EQ(notEmpty.Size(), 1);
  ORXBinary compiled;
  EXPECT_EQ(change->GetCompiledBinaryCache(compiled), E_FAIL);
  EXPECT_EQ(change->UnsetDomain(CfgDomain_ConfigChange), E_NOTIMPL);
  EXPECT_EQ(change->Decouple(), E_NOTIMPL);
  EXPECT_EQ(change->GetConsistencyStatus(), S_OK);
}

TEST_F(ChangeExpression, RegisteredInterfacesForwardToTheObject) {
  ORXMetaClass* meta = ORXCfgChangeExpression::MetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->GetClassName(), "ORXCfgChangeExpression");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXnull");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  EXPECT_EQ(CreateBOAORXICfgChangeExpressionORXCfgChangeExpression(nullptr), nullptr);  // not made by name

  ORXRefPtr<ORXICfgPrivateExpression> privateExpression;
  ASSERT_EQ(change->QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(privateExpression)), S_OK);
  // Starts as unset, so the check on the value shows that the forwarded call wrote it.
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  EXPECT_EQ(privateExpression->GetDiversityDomain(domain), S_OK);
  EXPECT_EQ(domain, CfgDomain_ConfigChange);
  EXPECT_EQ(privateExpression->UnsetDomain(CfgDomain_ConfigChange), E_NOTIMPL);
  ORXRefPtr<ORXICfgExpressionAnalysis> analysis;
  ASSERT_EQ(change->QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(analysis)), S_OK);
  // Goes back from a secondary interface to the main one. The result must be the very pointer of
  // the object's own base, which shows that the interfaces belong to one object and not to copies.
  ORXRefPtr<ORXICfgChangeExpression> main;
  ASSERT_EQ(analysis->QueryInterface(IID_ORXICfgChangeExpression, getter_AddRefs(main)), S_OK);
  EXPECT_EQ(main.get(), static_cast<ORXICfgChangeExpression*>(change.get()));
  ORXRefPtr<ORXICfgPrivateFilterExpression> notAFilter;
  EXPECT_TRUE(FAILED(change->QueryInterface(IID_ORXICfgPrivateFilterExpression, getter_AddRefs(notAFilter))));
}

TEST_F(ChangeExpression, XMLMergesPerModelAndGlobally) {
  ASSERT_EQ(SetXML(Car(), Change(Context("Car", Color("Red")))), S_OK);
  EXPECT_TRUE(SameConfigurations(Cache(), Expected(Change(Context("Car", Color("Red"))))));
  EXPECT_EQ(Dictionaries(), std::vector<ORXICfgDictionary*>{Car()});

  ASSERT_EQ(SetXML(Van(), Change(Context("Van", Color("Blue")))), S_OK);
  // A second call for the same model replaces its criteria: the car goes from Red to Blue, not to
  // Red or Blue, while the van's Blue from the call before stays.
  ASSERT_EQ(SetXML(Car(), Change(Context("Car", Color("Blue")))), S_OK);
  const std::string perModel = Context("Car", Color("Blue")) + Context("Van", Color("Blue"));
  EXPECT_TRUE(SameConfigurations(Cache(), Expected(Change(perModel))));
  // The counter-check: the same criteria without the van must differ. Otherwise the equality above
  // could hold even if the van's part were lost.
  EXPECT_FALSE(SameConfigurations(Cache(), Expected(Change(Context("Car", Color("Blue"))))));

  // Global criteria are added beside the per-model ones, so the expected text joins the A to B
  // states with Blue on the car and on the van.
  ASSERT_EQ(SetXML(nullptr, Change(Global(kStatesAToB))), S_OK);
  const ORXBinary expected = Expected(Change(Global(kStatesAToB) + perModel));
  EXPECT_TRUE(SameConfigurations(Cache(), expected));
  // States and colours factor: the public read gives the evolution part.
  EXPECT_TRUE(SameConfigurations(
      ReadBack(), Expected(Change(Global(kStatesAToB) + Context("Car", "<True/>") + Context("Van", "<True/>")))));

  // Written whole, the text reads back the same; one model's criteria alone.
  ORXUnicodeString text;
  ASSERT_EQ(change->GetXMLExpression(text, 0, nullptr), S_OK);
  EXPECT_TRUE(SameConfigurations(Expected(text.str()), expected)) << text.str();
  ORXUnicodeString vanOnly;
  ASSERT_EQ(change->GetXMLExpression(vanOnly, 0, Van()), S_OK);
  EXPECT_TRUE(SameConfigurations(Expected(vanOnly.str()), Expected(Change(Context("Van", Color("Blue"))))))
      << vanOnly.str();
}

// Each refusal must leave the cache and the dictionary list as they were, with Red on the car. The
// rows differ in where the input fails: the part asked for is absent, the root is of another kind,
// or the text does not parse.
TEST_F(ChangeExpression, RefusedXMLLeavesTheStoredExpressionAndTheDictionaries) {
  ASSERT_EQ(SetXML(Car(), Change(Context("Car", Color("Red")))), S_OK);
  const ORXBinary before = Cache();

  struct Row {
    const char* name;
    bool withVan;
    std::string xml;
    const char* text;  // the last error line, null for the parser's own
  };
  // The first two rows use the same valid text, which covers only the car. Asked for as global
  // criteria it lacks a global part; asked for as the van's it lacks the van. The malformed row
  // must stay last, because the check after the loop reads the message it leaves.
  const Row rows[] = {
      {"no global criteria", false, Change(Context("Car", Color("Blue"))),
       "ERROR : NULL dictionary in input but no global criteria"},
      {"no criteria for the model", true, Change(Context("Car", Color("Blue"))), "ERROR: NULL pointer."},
      {"not a change", true, "<FilterExpression><FilterSelection SelectionMode=\"Strict\"/></FilterExpression>",
       nullptr},
      {"malformed", true, "<ChangeExpression>", "ERROR: ORXCfgXMLExprParser::Read FAILED."},
  };
  for (const Row& row : rows) {
    CfgTraceCapture capture;
    EXPECT_TRUE(FAILED(SetXML(row.withVan ? Van() : nullptr, row.xml))) << row.name;
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    if (row.text) {
      ASSERT_FALSE(errors.empty()) << row.name;
      EXPECT_EQ(errors.back(), row.text) << row.name;
    }
    // Compares the binaries themselves, which is stricter than comparing meanings: a refused call
    // may not even rewrite the cache in an equivalent form.
    EXPECT_EQ(Cache(), before) << row.name;
    EXPECT_EQ(Dictionaries(), std::vector<ORXICfgDictionary*>{Car()}) << row.name;
  }
  EXPECT_NE(contentError.m_Message.SearchSubString(" at line : 1, column : "), -1) << contentError.m_Message.str();

  // A model without criteria in the stored expression is written as nothing.
  ORXUnicodeString text("kept?");
  // S_FALSE is a success code, so it has to be tested by value. The text starts filled, which
  // makes the emptiness check prove that the call cleared it.
  EXPECT_EQ(change->GetXMLExpression(text, 0, Van()), S_FALSE);
  EXPECT_TRUE(text.IsEmpty());
}

// The public read of a decouplable expression gives its evolution part, or
// its variant part when the engine derives no evolution part; an expression
// that does not factor is given whole.
TEST_F(ChangeExpression, PublicReadGivesThePartOfADecouplableExpression) {
  struct Row {
    const char* name;
    std::string xml;
    std::string expected;  // the meaning handed out; empty: the whole
    const char* entry;     // the key the read traces
  };
  const std::string statesAndRed = Change(Context("Car", "<And>" + std::string(kStatesAToB) + Color("Red") + "</And>"));
  const Row rows[] = {
      {"states and red", statesAndRed, Change(Context("Car", kStatesAToB)), "CfgDomain_ConfigChange_Evolution"},
      // Red on every model: no evolution criteria, no model left out.
      {"red everywhere", Change(Global(Color("Red"))), "", "CfgDomain_ConfigChange_Variant"},
      {"does not factor", Change(Context("Car", "<Or><And>" + std::string(kStatesAToB) + Color("Red") + "</And>" +
                                                    Color("Blue") + "</Or>")),
       "", "CfgDomain_ConfigChange"},
  };
  for (const Row& row : rows) {
    // A new object for each row, so that nothing stored by the previous row can influence which
    // part is handed out.
    change = ORXRefPtr<ORXCfgChangeExpression>::Adopt(new ORXCfgChangeExpression(CfgDomain_ConfigChange));
    std::unique_ptr<PLMCfgEeExpression> stored = Parse(*context, row.xml);
    ASSERT_TRUE(stored) << row.name;
    ASSERT_EQ(change->SetEeExpression(*context, *stored), S_OK) << row.name;
    // Capturing starts after the store, so the domain lines collected below come from the read and
    // not from storing the expression.
    CfgTraceCapture capture(kChannel);
    const ORXBinary read = ReadBack();
    EXPECT_TRUE(SameConfigurations(read, Expected(row.expected.empty() ? row.xml : row.expected))) << row.name;
    // When a part is expected, it must also differ from the whole. For states and red, the part
    // accepts states A to B in either colour, while the whole demands Red as well.
    if (!row.expected.empty()) {
      EXPECT_FALSE(SameConfigurations(read, Expected(row.xml))) << row.name;
    }
    std::vector<std::string> keys;
    for (const PLMCfgInTraceLine& line : capture.Of(kChannel))
      if (!line.pieces.empty() && line.pieces[0] == "domain") keys.push_back(line.Text());
    // Exactly one domain line is allowed, so the read must settle on one entry. The key separates
    // the last two rows, which both expect the whole meaning: one is read from the variant entry,
    // the other from the undivided one.
    EXPECT_EQ(keys, std::vector<std::string>{std::string("domain = ") + row.entry}) << row.name;
  }
}

TEST_F(ChangeExpression, DevelopAndSimplifyKeepBothHalves) {
  // Evolution and variant criteria on the car: a decouplable expression.
  const std::string xml = Change(Context("Car", "<And>" + std::string(kStatesAToB) + "<Not>" + Color("Blue") +
                                                    "</Not></And>"));
  ASSERT_EQ(SetXML(Car(), xml), S_OK);
  const ORXBinary whole = Expected(xml);
  const ORXBinary evolutionHalf = Expected(Change(Context("Car", kStatesAToB)));
  // Color is exclusive with two options, so excluding Blue leaves Red. That is why the variant
  // half of the text above can be written as plain Red.
  const ORXBinary variantHalf = Expected(Change(Context("Car", Color("Red"))));
  ASSERT_TRUE(SameConfigurations(Cache(), whole));

  // Both operations run on the same object, so Simplify works on what Develop left. The
  // comparisons with each half would catch an operation that kept one part and dropped the other.
  for (bool develop : {true, false}) {
    ASSERT_EQ(develop ? change->Develop() : change->Simplify(), S_OK);
    EXPECT_TRUE(SameConfigurations(Cache(), whole)) << develop;
    EXPECT_FALSE(SameConfigurations(Cache(), evolutionHalf)) << develop;
    EXPECT_FALSE(SameConfigurations(Cache(), variantHalf)) << develop;
    EXPECT_TRUE(SameConfigurations(Whole(), whole)) << develop;
    // Still decouplable: the public read gives its evolution half.
    EXPECT_TRUE(SameConfigurations(ReadBack(), evolutionHalf)) << develop;
  }
}

TEST_F(ChangeExpression, StoreRefusesOtherExpressionsAndChangesNothing) {
  std::unique_ptr<PLMCfgEeExpression> red = Parse(*context, Change(Context("Car", Color("Red"))));
  ASSERT_TRUE(red);
  ASSERT_EQ(change->SetEeExpression(*context, *red), S_OK);
  const ORXBinary before = Cache();

  CfgTraceCapture capture;
  PLMCfgEeFilterExpression filter;
  EXPECT_EQ(change->SetEeExpression(*context, filter), E_FAIL);
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: must be a change expression."});

  // Criteria brought by another change that the expression refers to.
  ASSERT_EQ(context->AddChange(*eco, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), S_OK);
  std::unique_ptr<PLMCfgEeExpression> referring =
      Parse(*context, Change(Context("Car", "<Change Name=\"ECO-1\"/>")));
  ASSERT_TRUE(referring);
  // Drops the first refusal's message, so that the next check sees only what the second one
  // reports.
  capture.lines.clear();
  EXPECT_EQ(change->SetEeExpression(*context, *referring), E_FAIL);
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: unexpected."});

  EXPECT_EQ(Cache(), before);
  EXPECT_EQ(Dictionaries(), std::vector<ORXICfgDictionary*>{Car()});
  // The cache alone could stay right while the stored expression changed, so the written XML is
  // also checked and must still mean Red on the car.
  EXPECT_TRUE(SameConfigurations(Whole(), Expected(Change(Context("Car", Color("Red"))))));
}

}  // namespace
