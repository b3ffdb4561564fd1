// The expression factory: what each creation makes for each domain, the
// domain check and reviewers, the settings, the late type. Run once as it is
// and once with decoupling activated (CFG_DECOUPLING, read at load).
#include "ORXCfgExpressionFactoryImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CfgTraceCapture.h"
#include "CfgTrackerRecorder.h"
#include "EffectivityTestSupport.h"
#include "ModelerContextFixture.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgExpressionFactory.h"
#include "ORXCfgInfraServices.h"
#include "ORXCfgXMLDictionary.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXICfgChangeExpression.h"
#include "ORXICfgEffectivityXMLExpression.h"
#include "ORXICfgExpressionReview.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXICfgXMLExpression.h"
#include "ORXMetaClass.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeMultiModelExpression.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgInObjectTypeClass.h"

namespace {

// Serves both as the trace channel whose error messages are read and as the class name for the
// meta object lookup.
const char* const kChannel = "ORXCfgExpressionFactoryImpl";
// The domains that the tests walk through. Domain 2 is CfgDomain_ConfigChange, 3 is
// CfgDomain_EngineeringActivation and 4 is CfgDomain_ConfigChange_Evolution; the tests mix these
// names and the plain numbers.
const int kDomains[] = {0, 1, 2, 3, 4, 5};

// The setting is read at load and so cannot be switched inside a test. The tests ask for it and
// choose their expectation, which is why the whole program is run once for each state.
bool DecouplingOn() { return ORXCfgInfraServices::IsDecouplingActivated(); }
// Tells which domains depend on decoupling, not whether they are served now; callers combine it
// with DecouplingOn().
bool IsDecoupledDomain(int in_domain) { return in_domain == 4 || in_domain == 5; }

using Factory = ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl>;

// A factory made by name, as other modules get it.
Factory ByName() { return Factory::Adopt(ORXCfgExpressionFactory::GetExpressionFactory()); }

// True needs both a success code and a non-null interface, so a success that leaves the output
// null counts as no. The reference obtained is given back when itf goes out of scope.
template <class Itf>
bool Answers(ORXBaseUnknown* in_pObject, const IID& in_iid) {
  ORXRefPtr<Itf> itf;
  const HRESULT rc = in_pObject->QueryInterface(in_iid, getter_AddRefs(itf));  // itf is filled after this statement
  return SUCCEEDED(rc) && itf;
}

TEST(ExpressionFactory, IsALateTypeThatOtherModulesReachByName) {
  const ORXMetaClass* meta = fct_FindMetaObject(kChannel);
  ASSERT_NE(meta, nullptr);
  // These four checks fix the registered identity of the factory: its kind, main interface,
  // associated name and component. The names are compared by content, so renaming one of them
  // fails here.
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_LateType);
  EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), "ORXICfgPrivateExpressionFactoryImpl");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXCfgExpressionFactoryImpl_LT");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");

  Factory factory = ByName();
  ASSERT_TRUE(factory);
  // The second way to a factory, without the lookup by name. It returns a general object, which
  // therefore has to be asked for the factory interface.
  ORXRefPtr<ORXBaseUnknown> fromModeler = ORXRefPtr<ORXBaseUnknown>::Adopt(ORXCfgExpressionFactoryImpl::CreateItself());
  ASSERT_TRUE(fromModeler);
  EXPECT_TRUE(Answers<ORXICfgPrivateExpressionFactoryImpl>(fromModeler.get(), IID_ORXICfgPrivateExpressionFactoryImpl));
  // The factory has no default list of its own: its answer must equal that of the review
  // extension, which the later tests use as their reference.
  EXPECT_EQ(factory->GetDefaultReviewers(), ORXICfgExpressionReview::GetDefaultReviewers());
}

// The XML-held creations check nothing and give no reviewer: every domain,
// one outside 0 to 5 included, is kept as given.
TEST(ExpressionFactory, XMLHeldCreationsKeepDomainTextAndIdentifiers) {
  // Watches the two classes that the XML-held creations make, so the test can count the objects
  // and see that they are all gone.
  CfgTrackerRecorder recorder({"ORXCfgXMLExpression", "ORXCfgEffectivityXMLExpression"});
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  ORXListValORXPLMID ids;
  ids.Append(ORXPLMID("model:Car"));
  for (int domain : {0, 1, 2, 3, 4, 5, 9}) {
    SCOPED_TRACE(domain);
    ORXICfgXMLExpression* pRawXML = nullptr;
    ASSERT_EQ(factory->CreateEffectivityExpression(ORXCfgDiversityDomain(domain), "<x/>", pRawXML), S_OK);
    // Adopt takes over the reference that the creation hands out without adding another, so the
    // object goes at the end of the round. The same pattern follows each successful creation that
    // uses a smart pointer.
    auto xml = ORXRefPtr<ORXICfgXMLExpression>::Adopt(pRawXML);
    ORXCfgDiversityDomain outDomain = CfgDomain_Unset;
    ORXUnicodeString text;
    EXPECT_EQ(xml->GetDiversityDomain(outDomain), S_OK);
    EXPECT_EQ(xml->GetXMLExpression(text), S_OK);
    EXPECT_EQ(int(outDomain), domain);
    EXPECT_EQ(text, ORXUnicodeString("<x/>"));
    // The form without identifiers yields a bare XML holder that does not answer as an
    // effectivity, unlike the object of the next creation.
    EXPECT_FALSE(Answers<ORXICfgEffectivityExpression>(xml.get(), IID_ORXICfgEffectivityExpression));

    ORXICfgEffectivityExpression* pRawEff = nullptr;
    ASSERT_EQ(factory->CreateEffectivityExpression(ORXCfgDiversityDomain(domain), "<y/>", ids, pRawEff), S_OK);
    auto eff = ORXRefPtr<ORXICfgEffectivityExpression>::Adopt(pRawEff);
    // The effectivity interface gives the domain, but the text and the identifiers are read
    // through the XML interface of the same object.
    ORXRefPtr<ORXICfgEffectivityXMLExpression> held;
    ASSERT_EQ(eff->QueryInterface(IID_ORXICfgEffectivityXMLExpression, getter_AddRefs(held)), S_OK);
    ORXListValORXPLMID outIds;
    EXPECT_EQ(held->GetDictionaries(outIds), S_OK);
    EXPECT_EQ(held->GetXMLExpression(text), S_OK);
    EXPECT_EQ(eff->GetDiversityDomain(outDomain), S_OK);
    EXPECT_TRUE(outIds == ids);
    EXPECT_EQ(text, ORXUnicodeString("<y/>"));
    EXPECT_EQ(int(outDomain), domain);
    EXPECT_FALSE(Answers<ORXICfgExpressionReview>(eff.get(), IID_ORXICfgExpressionReview));
  }
  // Seven domains times two creations make 14 objects.
  EXPECT_EQ(recorder.constructed.size(), 14u);
  EXPECT_TRUE(recorder.AllDestroyed());
}

// While decoupling is off, effectivities of domains 4 and 5 are refused before
// anything is made: a null output from XML, the caller's output kept by the
// model basic creation (and by the basic overload through it).
TEST(ExpressionFactory, DecoupledDomainsAreRefusedWhileDecouplingIsOff) {
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  // A non-null address that is compared and not dereferenced. Placed in the output before a call,
  // it tells three outcomes apart: still the mark means untouched, null means cleared, anything
  // else means an object was made.
  auto* const mark = reinterpret_cast<ORXICfgEffectivityExpression*>(0x10);
  ORXCfgXMLContentError error;
  for (int domain : kDomains) {
    // With decoupling activated, domains 4 and 5 are served, so there is no refusal to check and
    // every round is skipped.
    if (DecouplingOn() || !IsDecoupledDomain(domain)) continue;
    SCOPED_TRACE(domain);
    const ORXCfgDiversityDomain d = ORXCfgDiversityDomain(domain);
    // A fresh capture for each domain keeps the count of messages below at the five calls of one
    // round.
    CfgTraceCapture capture;
    ORXICfgEffectivityExpression* pOut = mark;
    EXPECT_EQ(factory->CreateEffectivityExpression(d, "<c/>", "", ORXListPtrORXICfgDictionary(),
                                                   ORXListPtrORXICfgFilterable(), error, pOut, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(pOut, nullptr);
    // The previous call cleared the output, so the mark is set again; otherwise a creation that
    // leaves it untouched would look like one that writes null.
    pOut = mark;
    EXPECT_EQ(factory->CreateEffectivityExpression(d, CfgExpressionMode_Default, "<c/>", "",
                                                   ORXListPtrORXICfgDictionary(), ORXListPtrORXICfgFilterable(), error,
                                                   pOut, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(pOut, nullptr);
    pOut = mark;
    EXPECT_EQ(factory->CreateEffectivityExpression(d, nullptr, ORXListPtrORXICfgFilterable(), "", "<c/>", error, pOut,
                                                   nullptr),
              E_INVALIDARG);
    EXPECT_EQ(pOut, nullptr);
    pOut = mark;
    EXPECT_EQ(factory->CreateModelBasicExpression(d, ORXCfgExpressionFactory::BASIC_TRUE,
                                                  ORXListPtrORXICfgDictionary(), pOut),
              E_INVALIDARG);
    EXPECT_EQ(pOut, mark);
    EXPECT_EQ(factory->CreateEffectivityExpression(d, ORXCfgExpressionFactory::BASIC_TRUE,
                                                   ORXListPtrORXICfgDictionary(), pOut),
              E_INVALIDARG);
    EXPECT_EQ(pOut, mark);
    // Five refused calls give five messages. The basic overload gets its refusal from the model
    // creation and adds no line of its own, or there would be a sixth.
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>(5, "ERROR: wrong domain"));
  }
}

// The basic overload serves the configuration domains and 1 and 3; another
// domain is refused and the output kept.
TEST(ExpressionFactory, BasicOverloadRefusesTheDomainsItCannotServe) {
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  // 0 is a known domain that is not a configuration domain, while 6 and -1 lie outside the range
  // on either side.
  for (int domain : {0, 6, -1}) {
    SCOPED_TRACE(domain);
    // Guards the premise: if one of these became a configuration domain, the refusal expected
    // below would no longer apply.
    ASSERT_NE(ORXCfgBrowseServices::IsAConfigDomain(ORXCfgDiversityDomain(domain)), S_OK);
    CfgTraceCapture capture;
    auto* const mark = reinterpret_cast<ORXICfgEffectivityExpression*>(0x10);
    ORXICfgEffectivityExpression* pOut = mark;
    EXPECT_EQ(factory->CreateEffectivityExpression(ORXCfgDiversityDomain(domain), ORXCfgExpressionFactory::BASIC_FALSE,
                                                   ORXListPtrORXICfgDictionary(), pOut),
              E_INVALIDARG);
    EXPECT_EQ(pOut, mark);
    // The whole list is compared, so exactly one message is expected, and its text differs from
    // the one for domains refused because decoupling is off.
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{"ERROR: domain not supported by this creation."});
  }
}

TEST(ExpressionFactory, SettingsKeepOneTransactionReferenceAndTheirOwnLists) {
  auto transaction = ORXRefPtr<ORXCfgXMLDictionary>::Adopt(new ORXCfgXMLDictionary);
  auto other = ORXRefPtr<ORXCfgXMLDictionary>::Adopt(new ORXCfgXMLDictionary);
  // Reads a reference count without changing it: AddRef raises it by one and Release returns the
  // value after lowering it again. An object held once goes 1, 2, 1 and the result is 1.
  auto count = [](ORXBaseUnknown& in_object) {
    in_object.AddRef();
    return in_object.Release();
  };
  {
    // The inner block ends the factory's life before the last check, which looks at what its
    // destruction gave back.
    Factory factory = ByName();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->SetExpressionTransaction(transaction.get()), S_OK);
    // One reference belongs to the test and one to the factory.
    EXPECT_EQ(count(*transaction), 2u);
    EXPECT_EQ(factory->SetExpressionTransaction(transaction.get()), S_OK);
    EXPECT_EQ(count(*transaction), 2u) << "the held one again: no further reference";
    // Replacing the transaction must release the old one and hold the new one, so the counts go
    // from 2 and 1 to 1 and 2.
    EXPECT_EQ(factory->SetExpressionTransaction(other.get()), S_OK);
    EXPECT_EQ(count(*transaction), 1u);
    EXPECT_EQ(count(*other), 2u);
    EXPECT_EQ(factory->SetExpressionTransaction(nullptr), S_OK);
    EXPECT_EQ(count(*other), 1u);
    // Set once more so that the factory still holds a transaction when the block ends.
    EXPECT_EQ(factory->SetExpressionTransaction(other.get()), S_OK);

    ORXListValORXUnicodeString reviewers;
    reviewers.Append("notReviewer");
    reviewers.Append("notReviewer");
    EXPECT_EQ(factory->SetReviewers(reviewers), S_OK);
    // Appending to the caller's list after the call would give 3 in the factory if it kept a
    // reference to that list; it still has 2.
    reviewers.Append("variantReviewer");
    EXPECT_EQ(factory->GetReviewers().Size(), 2) << "a copy, repeats kept";
    ORXRawCollint criteria;
    criteria.Append(31);
    // The list is set, cleared with null and set again, so null is a valid argument and the
    // factory is destroyed after a list was last given.
    EXPECT_EQ(factory->SetListCriteriaToLoad(&criteria), S_OK);
    EXPECT_EQ(factory->SetListCriteriaToLoad(nullptr), S_OK);
    EXPECT_EQ(factory->SetListCriteriaToLoad(&criteria), S_OK);
  }
  EXPECT_EQ(count(*other), 1u) << "the factory's destruction releases its transaction";
}

// A session with two models, for the creations that reach the engine.
class ExpressionFactoryOnModels : public ModelerContextFixture {
protected:
  // Both models are added before the session is activated. A failed addition ends the set-up with
  // a fatal failure, so the test body does not run with a null model pointer.
  void SetUp() override {
    ASSERT_EQ(session->AddModel("Car", ORXPLMID("model:Car"), car), S_OK);
    ASSERT_EQ(session->AddModel("Van", ORXPLMID("model:Van"), van), S_OK);
    session->Activate();
  }
  // The order of the models is kept, and an empty argument gives an empty list, which the model
  // basic creation treats differently from a filled one.
  ORXListPtrORXICfgDictionary Dictionaries(std::initializer_list<ORXCfgMemModel*> in_models) const {
    ORXListPtrORXICfgDictionary list;
    for (ORXCfgMemModel* model : in_models) list.Append(model);
    return list;
  }

  // What the new effectivity holds for its own domain: the node kind of its
  // global criteria (or -1 when it has none) and of each model's criteria.
  struct Content {
    int global = -1;
    std::vector<int> models;
  };
  // Goes from the effectivity to its private interface, asks that for the engine expression, and
  // reduces the expression to node kinds. It reports problems with EXPECT and returns what it has
  // so far, because the ASSERT macros cannot be used in a function that returns a value.
  static Content Read(ORXICfgEffectivityExpression& in_effectivity) {
    Content content;
    ORXRefPtr<ORXICfgPrivateExpression> priv;
    const HRESULT rc = in_effectivity.QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(priv));
    EXPECT_EQ(rc, S_OK);
    if (!priv) return content;
    ORXICfgModelerToEngineContext* pContext = nullptr;
    PLMCfgEeExpression* pRead = nullptr;
    EXPECT_EQ(priv->GetEeExpression(pContext, pRead), S_OK);
    // The caller owns both outputs: the context is a counted reference and the expression is a
    // plain object to delete. They are taken over before the cast is checked, so the early return
    // below frees them too.
    ORXRefPtr<ORXICfgModelerToEngineContext> context = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
    std::unique_ptr<PLMCfgEeExpression> expression(pRead);
    // The cast compares the runtime type and gives null for another kind of expression, which is
    // why the result is tested before use.
    auto* pMulti = static_cast<PLMCfgEeMultiModelExpression*>(
        PLMCfgInObjectTypeClass::cast(PLMCfgEeMultiModelExpression::sType(), expression.get()));
    EXPECT_NE(pMulti, nullptr);
    if (!pMulti) return content;
    PLMCfgEeNodeRef global;
    // Without global criteria the call does not return S_OK and the field keeps its -1.
    if (pMulti->getGlobalCriteria(global) == S_OK) content.global = global->getKind();
    for (const PLMCfgEeMultiModelExpression::ModelCriteria* pModel : pMulti->getAllModelCriteria())
      content.models.push_back(pModel->getCriteria()->getKind());
    return content;
  }

  ORXCfgMemModel* car = nullptr;
  ORXCfgMemModel* van = nullptr;
};

// The basic overload over every domain, both kinds and three dictionary
// lists: a configuration domain gets the constant per given model (globally
// when none is given), domains 1 and 3 globally whatever the list; domain 0
// is refused, as are 4 and 5 while decoupling is off. No reviewer is added.
TEST_F(ExpressionFactoryOnModels, BasicCreationsForEveryDomainKindAndDictionaryList) {
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  CfgTrackerRecorder recorder({"ORXCfgEffectivityExpression"});
  // None, one and two dictionaries. With six domains and two kinds this makes 36 combinations.
  const std::vector<std::vector<ORXCfgMemModel*>> lists = {{}, {car}, {car, van}};
  for (int domain : kDomains) {
    for (auto kind : {ORXCfgExpressionFactory::BASIC_TRUE, ORXCfgExpressionFactory::BASIC_FALSE}) {
      for (const auto& models : lists) {
        SCOPED_TRACE(testing::Message() << "domain " << domain << " kind " << kind << " models " << models.size());
        const bool config = ORXCfgBrowseServices::IsAConfigDomain(ORXCfgDiversityDomain(domain)) == S_OK;
        // Works out the expected outcome. With decoupling off, domain 4 fails the first part
        // because it is a decoupled domain and is neither 1 nor 3, so a refusal is expected;
        // domain 3 is served in either state.
        const bool served = (config && (DecouplingOn() || !IsDecoupledDomain(domain))) || domain == 1 || domain == 3;
        ORXListPtrORXICfgDictionary dictionaries;
        for (ORXCfgMemModel* model : models) dictionaries.Append(model);
        auto* const mark = reinterpret_cast<ORXICfgEffectivityExpression*>(0x10);
        ORXICfgEffectivityExpression* pOut = mark;
        const HRESULT rc = factory->CreateEffectivityExpression(ORXCfgDiversityDomain(domain), kind, dictionaries, pOut);
        if (!served) {
          EXPECT_EQ(rc, E_INVALIDARG);
          EXPECT_EQ(pOut, mark);
          // A refused round ends here, because the output still holds the mark, which must not be
          // adopted or called.
          continue;
        }
        ASSERT_EQ(rc, S_OK);
        // Must be fatal: adopting the mark would later call Release on an address that is no
        // object.
        ASSERT_NE(pOut, mark);
        auto effectivity = ORXRefPtr<ORXICfgEffectivityExpression>::Adopt(pOut);
        ORXCfgDiversityDomain outDomain = CfgDomain_Unset;
        EXPECT_EQ(effectivity->GetDiversityDomain(outDomain), S_OK);
        EXPECT_EQ(int(outDomain), domain);
        ORXRefPtr<ORXICfgExpressionReview> review;
        ASSERT_EQ(effectivity->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review)), S_OK);
        // The defaults alone, even for domains 4 and 5. The creations from XML add the domain's
        // reviewer, but these basic ones do not.
        EXPECT_EQ(review->GetReviewers(), ORXICfgExpressionReview::GetDefaultReviewers());
        const int constant = kind == ORXCfgExpressionFactory::BASIC_TRUE ? PLMCfgEeNode::NODE_TRUE : PLMCfgEeNode::NODE_FALSE;
        const Content content = Read(*effectivity);
        // For domain 2, BASIC_TRUE and the car and the van, global stays -1 and models holds
        // NODE_TRUE twice. With an empty list the same call gives global NODE_TRUE and no models.
        if (config && !models.empty()) {
          EXPECT_EQ(content.global, -1);
          EXPECT_EQ(content.models, std::vector<int>(models.size(), constant));
        } else {
          EXPECT_EQ(content.global, constant);
          EXPECT_TRUE(content.models.empty());
        }
      }
    }
  }
  // Without this, a recorder that saw nothing would let the next check pass on an empty list.
  EXPECT_FALSE(recorder.constructed.empty());
  EXPECT_TRUE(recorder.AllDestroyed());
}

// A kind that is neither constant and a null dictionary are refused; the
// caller's output is kept and nothing made stays behind.
TEST_F(ExpressionFactoryOnModels, BasicCreationsRefuseOtherKindsAndNullDictionaries) {
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  CfgTrackerRecorder recorder({"ORXCfgEffectivityExpression"});
  // A value cast into the enumeration that is neither BASIC_TRUE nor BASIC_FALSE.
  const auto other = ORXCfgExpressionFactory::BASIC_EXPRESSION_TYPE(2);
  // The null comes after a valid model, so a good first entry is not enough for the list to be
  // accepted.
  ORXListPtrORXICfgDictionary withNull = Dictionaries({car});
  withNull.Append(nullptr);
  struct Row {
    const char* what;
    std::function<HRESULT(ORXICfgEffectivityExpression*&)> call;
    HRESULT rc;
    const char* message;
  };
  // The refusal of another kind depends on the dictionaries. Without any, the model creation
  // answers as the global one does, with E_FAIL and the same message; with one, it answers
  // E_INVALIDARG and a message about the type.
  const Row rows[] = {
      {"global, other kind", [&](auto& out) { return factory->CreateGlobalBasicExpression(CfgDomain_DWS, other, out); },
       E_FAIL, "ERROR: unexpected."},
      {"model, other kind, no dictionary",
       [&](auto& out) { return factory->CreateModelBasicExpression(CfgDomain_ConfigChange, other, {}, out); }, E_FAIL,
       "ERROR: unexpected."},
      {"model, other kind",
       [&](auto& out) {
         return factory->CreateModelBasicExpression(CfgDomain_ConfigChange, other, Dictionaries({car}), out);
       },
       E_INVALIDARG, "ERROR: wrong expression type"},
      {"model, null dictionary",
       [&](auto& out) {
         return factory->CreateModelBasicExpression(CfgDomain_ConfigChange, ORXCfgExpressionFactory::BASIC_TRUE, withNull,
                                                    out);
       },
       // the context on those dictionaries cannot be made, before any is looked at
       E_FAIL, "ERROR: pTrans is a null pointer"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CfgTraceCapture capture;
    auto* const mark = reinterpret_cast<ORXICfgEffectivityExpression*>(0x10);
    ORXICfgEffectivityExpression* pOut = mark;
    EXPECT_EQ(row.call(pOut), row.rc);
    EXPECT_EQ(pOut, mark);
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    // Fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    // Just the first message is fixed; a failure may write further lines after it.
    EXPECT_EQ(errors.front(), row.message);
  }
  EXPECT_TRUE(recorder.AllDestroyed());
}

// An effectivity whose XML cannot be read is released and the output is
// null, through each of the three creations from XML; a refused domain makes
// no object at all.
TEST_F(ExpressionFactoryOnModels, EffectivityWhoseXMLFailsIsReleased) {
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  // The tag is left unclosed, so the text is not well-formed XML and reading it has to fail.
  const ORXUnicodeString broken("<EffectivityExpression");
  ORXCfgXMLContentError error;
  using Create = std::function<HRESULT(ORXCfgDiversityDomain, ORXICfgEffectivityExpression*&)>;
  // The three overloads take their arguments in different orders. Wrapping them in one call shape
  // lets a single loop put the same expectations to all of them.
  const std::pair<const char*, Create> creations[] = {
      {"two texts",
       [&](ORXCfgDiversityDomain d, ORXICfgEffectivityExpression*& out) {
         return factory->CreateEffectivityExpression(d, broken, "", Dictionaries({car}), ORXListPtrORXICfgFilterable(),
                                                     error, out, nullptr);
       }},
      {"mode",
       [&](ORXCfgDiversityDomain d, ORXICfgEffectivityExpression*& out) {
         return factory->CreateEffectivityExpression(d, CfgExpressionMode_Default, broken, "", Dictionaries({car}),
                                                     ORXListPtrORXICfgFilterable(), error, out, nullptr);
       }},
      {"one dictionary",
       [&](ORXCfgDiversityDomain d, ORXICfgEffectivityExpression*& out) {
         // This form takes a single dictionary and has its two texts the other way round: the
         // empty one comes first and the expression second.
         return factory->CreateEffectivityExpression(d, car, ORXListPtrORXICfgFilterable(), "", broken, error, out,
                                                     nullptr);
       }},
  };
  for (const auto& creation : creations) {
    for (int domain : kDomains) {
      SCOPED_TRACE(testing::Message() << creation.first << ", domain " << domain);
      // Made anew in each round, so the counts below belong to one call.
      CfgTrackerRecorder recorder({"ORXCfgEffectivityExpression"});
      ORXICfgEffectivityExpression* pOut = reinterpret_cast<ORXICfgEffectivityExpression*>(0x10);
      const HRESULT rc = creation.second(ORXCfgDiversityDomain(domain), pOut);
      EXPECT_EQ(pOut, nullptr);
      // The domain check comes before the construction, so nothing is recorded here. In the other
      // branch the object exists first and is released when its XML fails; the recorder is what
      // tells the two failures apart.
      if (!DecouplingOn() && IsDecoupledDomain(domain)) {
        EXPECT_EQ(rc, E_INVALIDARG);
        EXPECT_TRUE(recorder.constructed.empty());
      } else {
        EXPECT_TRUE(FAILED(rc)) << std::hex << rc;  // the expression's refusal of its XML
        EXPECT_EQ(recorder.constructed.size(), 1u);  // made, unlike the domain's refusal above
        EXPECT_TRUE(recorder.AllDestroyed());
      }
    }
  }
}

// Expressions from XML on the car model, with the reviewers that the factory
// and their domain give them.
class ExpressionFactoryOnCar : public eff_test::EffectivityFixture {
protected:
  // Reads the reviewers through the review extension. When the interface is missing, the check
  // fails and an empty list is returned, so the caller can go on without touching a null pointer.
  static ORXListValORXUnicodeString ReviewersOf(ORXBaseUnknown& in_expression) {
    ORXRefPtr<ORXICfgExpressionReview> review;
    const HRESULT rc = in_expression.QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review));
    EXPECT_EQ(rc, S_OK);
    return review ? review->GetReviewers() : ORXListValORXUnicodeString();
  }
  // The domain's reviewer after the names, as the factory adds it.
  static ORXListValORXUnicodeString WithDomainReviewer(ORXListValORXUnicodeString in_names, int in_domain) {
    // The order counts because the lists are compared as a whole. The name notReviewer in domain 5
    // becomes notReviewer, evolutionReviewer; in domain 2 the list comes back unchanged.
    if (in_domain == 4) in_names.Append("variantReviewer");
    if (in_domain == 5) in_names.Append("evolutionReviewer");
    return in_names;
  }
  // Configuration domains hold criteria per model, the others global ones.
  static bool PerModel(int in_domain) {
    // Asks the service instead of repeating the domain numbers, so the XML and the dictionaries
    // built below follow the same rule.
    return ORXCfgBrowseServices::IsAConfigDomain(ORXCfgDiversityDomain(in_domain)) == S_OK;
  }
  // Puts the same criterion into the form its domain needs: under the car for a configuration
  // domain, under a Global element otherwise.
  static std::string Effectivity(int in_domain, const std::string& in_criterion) {
    if (PerModel(in_domain)) return eff_test::OnCar(in_domain, in_criterion);
    return "<EffectivityExpression xmlns=\"urn:orx:cfg:xml:v2\" Domain=\"" + std::to_string(in_domain) +
           "\"><Global>" + in_criterion + "</Global></EffectivityExpression>";
  }
  // Must agree with Effectivity(): the car is listed where the XML names it, and the list stays
  // empty where the criteria are global.
  ORXListPtrORXICfgDictionary Dictionaries(int in_domain) const {
    ORXListPtrORXICfgDictionary list;
    if (PerModel(in_domain)) list.Append(car);
    return list;
  }
  // The counterpart of Dictionaries() for the form that takes one dictionary, with null in place
  // of the empty list.
  const ORXICfgDictionary* Dictionary(int in_domain) const { return PerModel(in_domain) ? car : nullptr; }
  // Wraps one selection in a strict filter on the car. The entry is pasted in as it stands, so it
  // must be well-formed XML itself.
  static std::string CarFilter(const std::string& in_entry) {
    return "<FilterExpression><FilterSelection SelectionMode=\"Strict\"><Context HolderType=\"Model\" "
           "HolderName=\"Car\">" + in_entry + "</Context></FilterSelection></FilterExpression>";
  }
  // An evolution criterion, a product state of the car, which the reviewer of domain 5 would
  // refuse.
  static std::string SelectedB() {
    return "<SerialSeries Type=\"ProductState\" Name=\"Car\"><Single Name=\"Car\" Revision=\"B\"/></SerialSeries>";
  }
  // A variant criterion, a feature value chosen by the user, which the reviewer of domain 4 would
  // refuse.
  static std::string SelectedRed() {
    return "<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Red\" "
           "SelectedBy=\"User\"/></Feature>";
  }
  static ORXListValORXUnicodeString Names(std::initializer_list<const char*> in_names) {
    ORXListValORXUnicodeString names;
    for (const char* name : in_names) names.Append(name);
    return names;
  }
};

// The three creations of an effectivity from XML, in every domain they
// serve: the object has the domain, the extension's reviewers with its
// domain's, and holds the given transaction's context. The domain's reviewer
// judges the first reading: variant criteria in domain 4 and evolution
// criteria in domain 5 are refused and the object released.
TEST_F(ExpressionFactoryOnCar, EffectivitiesFromXMLGetTheirDomainReviewer) {
  CfgTrackerRecorder recorder({"ORXCfgEffectivityExpression"});
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ASSERT_TRUE(transaction);
  ORXRefPtr<ORXICfgModelerToEngineContext> context = ContextOf(*transaction);
  ASSERT_TRUE(context);
  // The baseline, taken before any effectivity exists. Later counts are compared with it and not
  // with fixed numbers, because the transaction and this test hold references too.
  const unsigned long held = eff_test::Count(context.get());
  using Create = std::function<HRESULT(ORXCfgDiversityDomain, const std::string&, ORXICfgEffectivityExpression*&)>;
  ORXCfgXMLContentError error;
  // The transaction is passed with each call here and is not set on the factory, so these
  // creations depend on their own argument alone.
  const std::pair<const char*, Create> creations[] = {
      {"two texts",
       [&](ORXCfgDiversityDomain d, const std::string& xml, ORXICfgEffectivityExpression*& out) {
         return factory->CreateEffectivityExpression(d, xml.c_str(), "", Dictionaries(d), ORXListPtrORXICfgFilterable(),
                                                     error, out, transaction.get());
       }},
      {"mode",
       [&](ORXCfgDiversityDomain d, const std::string& xml, ORXICfgEffectivityExpression*& out) {
         return factory->CreateEffectivityExpression(d, ORXCfgExpressionMode(7), xml.c_str(), "", Dictionaries(d),
                                                     ORXListPtrORXICfgFilterable(), error, out, transaction.get());
       }},
      {"one dictionary",
       [&](ORXCfgDiversityDomain d, const std::string& xml, ORXICfgEffectivityExpression*& out) {
         return factory->CreateEffectivityExpression(d, Dictionary(d), ORXListPtrORXICfgFilterable(), "", xml.c_str(),
                                                     error, out, transaction.get());
       }},
  };
  // The result of a reading that a reviewer refuses. The top bit marks it as a failure, and the
  // cast is explicit because the literal lies beyond the positive range of a signed 32-bit value.
  constexpr HRESULT kReviewRefused = static_cast<HRESULT>(0x80090126L);
  for (const auto& creation : creations) {
    for (int domain : kDomains) {
      if (!DecouplingOn() && IsDecoupledDomain(domain)) continue;  // refused before anything is made
      SCOPED_TRACE(testing::Message() << creation.first << ", domain " << domain);
      const ORXCfgDiversityDomain d = ORXCfgDiversityDomain(domain);
      // Domain 5 gets the variant criterion because its reviewer refuses evolution. The other
      // domains, 4 included, get the range of states.
      const std::string accepted = Effectivity(domain, domain == 5 ? eff_test::kRed : eff_test::kStatesAToB);
      ORXICfgEffectivityExpression* pOut = nullptr;
      ASSERT_EQ(creation.second(d, accepted, pOut), S_OK);
      auto effectivity = ORXRefPtr<ORXICfgEffectivityExpression>::Adopt(pOut);
      ORXCfgDiversityDomain outDomain = CfgDomain_Unset;
      EXPECT_EQ(effectivity->GetDiversityDomain(outDomain), S_OK);
      EXPECT_EQ(int(outDomain), domain);
      EXPECT_EQ(ReviewersOf(*effectivity), WithDomainReviewer(ORXICfgExpressionReview::GetDefaultReviewers(), domain));
      // The living effectivity holds the context of the given transaction once, which shows that
      // it did not make a context of its own.
      EXPECT_EQ(eff_test::Count(context.get()), held + 1);
      // Released before the refusal below, so that no effectivity of this round is left when the
      // next one expects held + 1 again.
      effectivity.reset();
      if (IsDecoupledDomain(domain)) {
        // The criteria change places: domain 4 now gets the variant one and domain 5 the evolution
        // one, so the same creation that succeeded above must fail on review alone.
        const std::string refused = Effectivity(domain, domain == 4 ? eff_test::kRed : eff_test::kStatesAToB);
        pOut = reinterpret_cast<ORXICfgEffectivityExpression*>(0x10);
        EXPECT_EQ(creation.second(d, refused, pOut), kReviewRefused);
        EXPECT_EQ(pOut, nullptr);
      }
    }
  }
  // Back at the baseline, so neither the accepted nor the refused effectivities kept a reference
  // to the context.
  EXPECT_EQ(eff_test::Count(context.get()), held);
  EXPECT_FALSE(recorder.constructed.empty());
  EXPECT_TRUE(recorder.AllDestroyed());
}

// Every domain, decoupling or not, with an empty and a set reviewer list of
// the factory: a change keeps the extension's reviewers and gets its
// domain's; a filter gets exactly the factory's list and its domain's. (A
// filter of a domain other than 2 reads its model through a transaction.)
TEST_F(ExpressionFactoryOnCar, FiltersAndChangesGetTheirReviewersInEveryDomain) {
  CfgTrackerRecorder recorder({"ORXCfgFilterExpression"});
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  // Needed for the first filter form, which has no transaction argument and takes the one set on
  // the factory. The second form gets the same transaction as an argument.
  ASSERT_EQ(factory->SetExpressionTransaction(transaction.get()), S_OK);
  const std::string changeXml = "<ChangeExpression><Context HolderType=\"Model\" HolderName=\"Car\">" +
                                std::string(eff_test::kRed) + "</Context></ChangeExpression>";
  // The empty list comes first and the filled one second, on the same factory, so the second pass
  // also shows that SetReviewers replaces the earlier setting.
  for (const ORXListValORXUnicodeString& reviewers : {Names({}), Names({"notReviewer"})}) {
    ASSERT_EQ(factory->SetReviewers(reviewers), S_OK);
    for (int domain : kDomains) {
      SCOPED_TRACE(testing::Message() << "domain " << domain << ", factory reviewers " << reviewers.Size());
      const ORXCfgDiversityDomain d = ORXCfgDiversityDomain(domain);
      ORXCfgXMLContentError error;

      ORXICfgChangeExpression* pChange = nullptr;
      // The change holds the variant criterion in every domain and is made even in domain 4,
      // because its reviewers are attached but do not judge this reading.
      ASSERT_EQ(factory->CreateChangeExpression(d, car, changeXml.c_str(), error, pChange), S_OK);
      auto change = ORXRefPtr<ORXICfgChangeExpression>::Adopt(pChange);
      ORXCfgDiversityDomain outDomain = CfgDomain_Unset;
      EXPECT_EQ(change->GetDiversityDomain(outDomain), S_OK);
      EXPECT_EQ(int(outDomain), domain);
      // The factory's own list has no effect on a change: with notReviewer set, the expectation is
      // still the defaults and the domain's reviewer.
      EXPECT_EQ(ReviewersOf(*change), WithDomainReviewer(ORXICfgExpressionReview::GetDefaultReviewers(), domain));

      // A filter that its domain's reviewer accepts: no evolution in domain 5, no variant in 4.
      const std::string filterXml = CarFilter(domain == 5 ? SelectedRed() : SelectedB());
      ORXICfgFilterExpression* pFirst = nullptr;
      ASSERT_EQ(factory->CreateFilterExpression(d, car, ORXListPtrORXICfgPLMEntity(), filterXml.c_str(), pFirst, error,
                                                nullptr),
                S_OK);
      ORXICfgFilterExpression* pSecond = nullptr;
      // In this form the error comes before the output, the reverse of the first form, and the
      // transaction is the last argument.
      ASSERT_EQ(factory->CreateFilterExpression(d, car, ORXListPtrORXICfgPLMEntity(), filterXml.c_str(),
                                                error, pSecond, nullptr, nullptr, transaction.get()),
                S_OK);
      // Both filters are adopted in the loop's list, so they are released when the loop ends and
      // the same checks run on the two forms.
      for (auto filter : {ORXRefPtr<ORXICfgFilterExpression>::Adopt(pFirst),
                          ORXRefPtr<ORXICfgFilterExpression>::Adopt(pSecond)}) {
        EXPECT_EQ(filter->GetDiversityDomain(outDomain), S_OK);
        EXPECT_EQ(int(outDomain), domain);
        // With notReviewer set, a filter of domain 4 has notReviewer, variantReviewer and one of
        // domain 2 has notReviewer alone. With the empty list the filter of domain 2 has no
        // reviewer at all, not the defaults.
        EXPECT_EQ(ReviewersOf(*filter), WithDomainReviewer(reviewers, domain));
      }
    }
  }
  // Two reviewer lists times six domains times two filter forms make 24. The changes are not
  // recorded under this class, or the count would be higher.
  EXPECT_EQ(recorder.constructed.size(), 24u);
  EXPECT_TRUE(recorder.AllDestroyed());
  // Makes the factory give up its reference while the test still holds the transaction.
  ASSERT_EQ(factory->SetExpressionTransaction(nullptr), S_OK);
}

// The domain's reviewer is in place before the XML is read: a variant filter
// of domain 4 is refused by "variantReviewer" and released; the same filter
// of domain 2 is made. A change is not reviewed.
TEST_F(ExpressionFactoryOnCar, TheDomainReviewerJudgesTheFirstReading) {
  CfgTrackerRecorder recorder({"ORXCfgFilterExpression"});
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ASSERT_EQ(factory->SetExpressionTransaction(transaction.get()), S_OK);
  ORXCfgXMLContentError error;
  // Starts as the mark, so the null found after the refusal was written by the creation.
  ORXICfgFilterExpression* pFilter = reinterpret_cast<ORXICfgFilterExpression*>(0x10);
  EXPECT_EQ(factory->CreateFilterExpression(CfgDomain_ConfigChange_Evolution, car, ORXListPtrORXICfgPLMEntity(),
                                            CarFilter(SelectedRed()).c_str(), pFilter, error, nullptr),
            static_cast<HRESULT>(0x80090126L));
  EXPECT_EQ(pFilter, nullptr);
  // The same XML, dictionary and transaction as in the refused call. The domain is the one
  // difference, so the refusal comes from the domain's reviewer and not from the content itself.
  ASSERT_EQ(factory->CreateFilterExpression(CfgDomain_ConfigChange, car, ORXListPtrORXICfgPLMEntity(),
                                            CarFilter(SelectedRed()).c_str(), pFilter, error, nullptr),
            S_OK);
  // Gives back the single reference of the creation by hand, so that the filter is gone when the
  // recorder is checked.
  pFilter->Release();
  // The refused filter counts as well: it was constructed, judged while reading its XML and then
  // released.
  EXPECT_EQ(recorder.constructed.size(), 2u);
  EXPECT_TRUE(recorder.AllDestroyed());

  ORXICfgChangeExpression* pChange = nullptr;
  const std::string variantChange = "<ChangeExpression><Context HolderType=\"Model\" HolderName=\"Car\">" +
                                    std::string(eff_test::kRed) + "</Context></ChangeExpression>";
  // The same variant feature in the same domain 4 that refused the filter. It succeeds because a
  // change is not reviewed here.
  ASSERT_EQ(factory->CreateChangeExpression(CfgDomain_ConfigChange_Evolution, car, variantChange.c_str(), error,
                                            pChange),
            S_OK);
  pChange->Release();
  ASSERT_EQ(factory->SetExpressionTransaction(nullptr), S_OK);
}

// The factory's transaction reaches only the first filter form: a filter of
// domain 3 finds the car only through that transaction's context.
TEST_F(ExpressionFactoryOnCar, TheTransactionSettingReachesOnlyTheFirstFilterForm) {
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ASSERT_TRUE(transaction);
  const std::string xml = CarFilter(SelectedB());
  ORXCfgXMLContentError error;
  // Runs the first form and keeps just its result code. A filter that was made is released at
  // once, so calls can be repeated without leaving objects behind.
  auto first = [&] {
    ORXICfgFilterExpression* pFilter = nullptr;
    const HRESULT rc = factory->CreateFilterExpression(CfgDomain_EngineeringActivation, car,
                                                       ORXListPtrORXICfgPLMEntity(), xml.c_str(), pFilter, error, nullptr);
    if (pFilter) pFilter->Release();
    return rc;
  };
  // The second form takes the transaction as a parameter, so it can be tried with and without one
  // while the factory's setting stays the same.
  auto second = [&](const ORXICfgExpressionTransaction* in_pTransaction) {
    ORXICfgFilterExpression* pFilter = nullptr;
    const HRESULT rc = factory->CreateFilterExpression(CfgDomain_EngineeringActivation, car,
                                                       ORXListPtrORXICfgPLMEntity(), xml.c_str(), error, pFilter,
                                                       nullptr, nullptr, in_pTransaction);
    if (pFilter) pFilter->Release();
    return rc;
  };
  // Passing the car as the dictionary is not enough in this domain: with no transaction set, the
  // model cannot be found and the reading fails.
  EXPECT_TRUE(FAILED(first()));
  ASSERT_EQ(factory->SetExpressionTransaction(transaction.get()), S_OK);
  EXPECT_EQ(first(), S_OK);
  // The factory holds a transaction at this point, yet the call fails with a null argument, so the
  // second form does not fall back on the setting.
  EXPECT_TRUE(FAILED(second(nullptr)));
  EXPECT_EQ(second(transaction.get()), S_OK);
  ASSERT_EQ(factory->SetExpressionTransaction(nullptr), S_OK);
  // Clearing the setting brings the first failure back, so nothing from the successful call was
  // kept for later ones.
  EXPECT_TRUE(FAILED(first()));
}

// A change or filter whose XML cannot be read is released, the output null.
TEST_F(ExpressionFactoryOnCar, FiltersAndChangesWhoseXMLFailsAreReleased) {
  CfgTrackerRecorder recorder({"ORXCfgFilterExpression"});
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  ORXCfgXMLContentError error;
  ORXICfgChangeExpression* pChange = reinterpret_cast<ORXICfgChangeExpression*>(0x10);
  // The root element is opened and not closed, so the reading fails. The exact code is left open,
  // as it belongs to the reading and not to the factory.
  EXPECT_TRUE(FAILED(factory->CreateChangeExpression(CfgDomain_ConfigChange, car, "<ChangeExpression>", error, pChange)));
  EXPECT_EQ(pChange, nullptr);
  ORXICfgFilterExpression* pFilter = reinterpret_cast<ORXICfgFilterExpression*>(0x10);
  EXPECT_TRUE(FAILED(factory->CreateFilterExpression(CfgDomain_ConfigChange, car, ORXListPtrORXICfgPLMEntity(),
                                                     "<FilterExpression>", pFilter, error, nullptr)));
  EXPECT_EQ(pFilter, nullptr);
  // The mark is set again, because the first form has already cleared the output and a null left
  // over from it would prove nothing about the second.
  pFilter = reinterpret_cast<ORXICfgFilterExpression*>(0x10);
  EXPECT_TRUE(FAILED(factory->CreateFilterExpression(CfgDomain_ConfigChange, car, ORXListPtrORXICfgPLMEntity(),
                                                     "<FilterExpression>", error, pFilter, nullptr, nullptr, nullptr)));
  EXPECT_EQ(pFilter, nullptr);
  // One object for each filter form. The failed change is not recorded under this class and is
  // checked through its null output alone.
  EXPECT_EQ(recorder.constructed.size(), 2u);
  EXPECT_TRUE(recorder.AllDestroyed());
}

}  // namespace
