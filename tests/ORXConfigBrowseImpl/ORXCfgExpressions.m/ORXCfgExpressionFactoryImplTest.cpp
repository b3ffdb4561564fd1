// The expression factory: what each creation makes for each domain, the
// domain check and reviewers, the settings, the late type. Run once as it is
// and once with decoupling activated (CFG_DECOUPLING, read at load).
#include "ORXCfgExpressionFactoryImpl.h"

#include <gtest/gtest.h>

#include "CfgTraceCapture.h"
#include "CfgTrackerRecorder.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgExpressionFactory.h"
#include "ORXCfgInfraServices.h"
#include "ORXCfgXMLDictionary.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXICfgEffectivityXMLExpression.h"
#include "ORXICfgExpressionReview.h"
#include "ORXICfgXMLExpression.h"
#include "ORXMetaClass.h"
#include "ORXRefPtr.h"

namespace {

const char* const kChannel = "ORXCfgExpressionFactoryImpl";
const int kDomains[] = {0, 1, 2, 3, 4, 5};

bool DecouplingOn() { return ORXCfgInfraServices::IsDecouplingActivated(); }
bool IsDecoupledDomain(int in_domain) { return in_domain == 4 || in_domain == 5; }

using Factory = ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl>;

// A factory made by name, as other modules get it.
Factory ByName() { return Factory::Adopt(ORXCfgExpressionFactory::GetExpressionFactory()); }

template <class Itf>
bool Answers(ORXBaseUnknown* in_pObject, const IID& in_iid) {
  ORXRefPtr<Itf> itf;
  const HRESULT rc = in_pObject->QueryInterface(in_iid, getter_AddRefs(itf));  // itf is filled after this statement
  return SUCCEEDED(rc) && itf;
}

TEST(ExpressionFactory, IsALateTypeThatOtherModulesReachByName) {
  const ORXMetaClass* meta = fct_FindMetaObject(kChannel);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_LateType);
  EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), "ORXICfgPrivateExpressionFactoryImpl");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXCfgExpressionFactoryImpl_LT");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");

  Factory factory = ByName();
  ASSERT_TRUE(factory);
  ORXRefPtr<ORXBaseUnknown> fromModeler = ORXRefPtr<ORXBaseUnknown>::Adopt(ORXCfgExpressionFactoryImpl::CreateItself());
  ASSERT_TRUE(fromModeler);
  EXPECT_TRUE(Answers<ORXICfgPrivateExpressionFactoryImpl>(fromModeler.get(), IID_ORXICfgPrivateExpressionFactoryImpl));
  EXPECT_EQ(factory->GetDefaultReviewers(), ORXICfgExpressionReview::GetDefaultReviewers());
}

// The XML-held creations check nothing and give no reviewer: every domain,
// one outside 0 to 5 included, is kept as given.
TEST(ExpressionFactory, XMLHeldCreationsKeepDomainTextAndIdentifiers) {
  CfgTrackerRecorder recorder({"ORXCfgXMLExpression", "ORXCfgEffectivityXMLExpression"});
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  ORXListValORXPLMID ids;
  ids.Append(ORXPLMID("model:Car"));
  for (int domain : {0, 1, 2, 3, 4, 5, 9}) {
    SCOPED_TRACE(domain);
    ORXICfgXMLExpression* pRawXML = nullptr;
    ASSERT_EQ(factory->CreateEffectivityExpression(ORXCfgDiversityDomain(domain), "<x/>", pRawXML), S_OK);
    auto xml = ORXRefPtr<ORXICfgXMLExpression>::Adopt(pRawXML);
    ORXCfgDiversityDomain outDomain = CfgDomain_Unset;
    ORXUnicodeString text;
    EXPECT_EQ(xml->GetDiversityDomain(outDomain), S_OK);
    EXPECT_EQ(xml->GetXMLExpression(text), S_OK);
    EXPECT_EQ(int(outDomain), domain);
    EXPECT_EQ(text, ORXUnicodeString("<x/>"));
    EXPECT_FALSE(Answers<ORXICfgEffectivityExpression>(xml.get(), IID_ORXICfgEffectivityExpression));

    ORXICfgEffectivityExpression* pRawEff = nullptr;
    ASSERT_EQ(factory->CreateEffectivityExpression(ORXCfgDiversityDomain(domain), "<y/>", ids, pRawEff), S_OK);
    auto eff = ORXRefPtr<ORXICfgEffectivityExpression>::Adopt(pRawEff);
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
  EXPECT_EQ(recorder.constructed.size(), 14u);
  EXPECT_TRUE(recorder.AllDestroyed());
}

// While decoupling is off, effectivities of domains 4 and 5 are refused before
// anything is made: a null output from XML, the caller's output kept by the
// model basic creation (and by the basic overload through it).
TEST(ExpressionFactory, DecoupledDomainsAreRefusedWhileDecouplingIsOff) {
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  auto* const mark = reinterpret_cast<ORXICfgEffectivityExpression*>(0x10);
  ORXCfgXMLContentError error;
  for (int domain : kDomains) {
    if (DecouplingOn() || !IsDecoupledDomain(domain)) continue;
    SCOPED_TRACE(domain);
    const ORXCfgDiversityDomain d = ORXCfgDiversityDomain(domain);
    CfgTraceCapture capture;
    ORXICfgEffectivityExpression* pOut = mark;
    EXPECT_EQ(factory->CreateEffectivityExpression(d, "<c/>", "", ORXListPtrORXICfgDictionary(),
                                                   ORXListPtrORXICfgFilterable(), error, pOut, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(pOut, nullptr);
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
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>(5, "ERROR: wrong domain"));
  }
}

// The basic overload serves the configuration domains and 1 and 3; another
// domain is refused and the output kept.
TEST(ExpressionFactory, BasicOverloadRefusesTheDomainsItCannotServe) {
  Factory factory = ByName();
  ASSERT_TRUE(factory);
  for (int domain : {0, 6, -1}) {
    SCOPED_TRACE(domain);
    ASSERT_NE(ORXCfgBrowseServices::IsAConfigDomain(ORXCfgDiversityDomain(domain)), S_OK);
    CfgTraceCapture capture;
    auto* const mark = reinterpret_cast<ORXICfgEffectivityExpression*>(0x10);
    ORXICfgEffectivityExpression* pOut = mark;
    EXPECT_EQ(factory->CreateEffectivityExpression(ORXCfgDiversityDomain(domain), ORXCfgExpressionFactory::BASIC_FALSE,
                                                   ORXListPtrORXICfgDictionary(), pOut),
              E_INVALIDARG);
    EXPECT_EQ(pOut, mark);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{"ERROR: domain not supported by this creation."});
  }
}

TEST(ExpressionFactory, SettingsKeepOneTransactionReferenceAndTheirOwnLists) {
  auto transaction = ORXRefPtr<ORXCfgXMLDictionary>::Adopt(new ORXCfgXMLDictionary);
  auto other = ORXRefPtr<ORXCfgXMLDictionary>::Adopt(new ORXCfgXMLDictionary);
  auto count = [](ORXBaseUnknown& in_object) {
    in_object.AddRef();
    return in_object.Release();
  };
  {
    Factory factory = ByName();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->SetExpressionTransaction(transaction.get()), S_OK);
    EXPECT_EQ(count(*transaction), 2u);
    EXPECT_EQ(factory->SetExpressionTransaction(transaction.get()), S_OK);
    EXPECT_EQ(count(*transaction), 2u) << "the held one again: no further reference";
    EXPECT_EQ(factory->SetExpressionTransaction(other.get()), S_OK);
    EXPECT_EQ(count(*transaction), 1u);
    EXPECT_EQ(count(*other), 2u);
    EXPECT_EQ(factory->SetExpressionTransaction(nullptr), S_OK);
    EXPECT_EQ(count(*other), 1u);
    EXPECT_EQ(factory->SetExpressionTransaction(other.get()), S_OK);

    ORXListValORXUnicodeString reviewers;
    reviewers.Append("notReviewer");
    reviewers.Append("notReviewer");
    EXPECT_EQ(factory->SetReviewers(reviewers), S_OK);
    reviewers.Append("variantReviewer");
    EXPECT_EQ(factory->GetReviewers().Size(), 2) << "a copy, repeats kept";
    ORXRawCollint criteria;
    criteria.Append(31);
    EXPECT_EQ(factory->SetListCriteriaToLoad(&criteria), S_OK);
    EXPECT_EQ(factory->SetListCriteriaToLoad(nullptr), S_OK);
    EXPECT_EQ(factory->SetListCriteriaToLoad(&criteria), S_OK);
  }
  EXPECT_EQ(count(*other), 1u) << "the factory's destruction releases its transaction";
}

}  // namespace
