#include "ORXCfgExpressionFactoryImpl.h"

#include <new>

#include "ORXCfgBrowseServices.h"
#include "ORXCfgEffectivityXMLExpression.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXCfgXMLExpression.h"
#include "ORXICfgExpressionReview.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXRefPtr.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgExpressionFactoryImpl)

ORX_DEFINE_CREATE_BOA(ORXICfgPrivateExpressionFactoryImpl, ORXCfgExpressionFactoryImpl)
ORX_CFG_INTERFACES(ORXCfgExpressionFactoryImpl) = {
    ORX_INTERFACE_ENTRY(ORXICfgPrivateExpressionFactoryImpl,
                        CreateBOAORXICfgPrivateExpressionFactoryImplORXCfgExpressionFactoryImpl)};
ORX_CFG_REGISTER_CLASS(ORXCfgExpressionFactoryImpl, ORXTypeOfClass_LateType, ORXICfgPrivateExpressionFactoryImpl,
                       "ORXCfgExpressionFactoryImpl_LT", nullptr)

ORX_CFG_SETTING_DECOUPLING()

ORX_CFG_LATE_TYPE(ORXCfgExpressionFactoryImpl)

namespace {

// in_rc with the error pair of in_message.
HRESULT Failed(HRESULT in_rc, const char* in_message) {
  ORX_CFG_TRACE_ERROR(in_message);
  return in_rc;
}

// The reviewer that a new expression of the domain gets, or null.
const ORXUnicodeString* DomainReviewer(ORXCfgDiversityDomain in_domain) {
  if (in_domain == CfgDomain_ConfigChange_Evolution) return &CfgVariantReviewerName;
  if (in_domain == CfgDomain_ConfigChange_Variant) return &CfgEvolutionReviewerName;
  return nullptr;
}

// Effectivities of the decoupled domains exist only while decoupling is on.
bool IsRefusedDomain(ORXCfgDiversityDomain in_domain) {
  return !_Decoupling &&
         (in_domain == CfgDomain_ConfigChange_Evolution || in_domain == CfgDomain_ConfigChange_Variant);
}

// The reviewer list of a new object; the interface is released on return.
HRESULT QueryReview(ORXBaseUnknown& in_object, ORXRefPtr<ORXICfgExpressionReview>& out_review) {
  const HRESULT rc = in_object.QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(out_review));
  if (FAILED(rc)) return Failed(rc, "ERROR: QueryInterface on ORXICfgExpressionReview failed");
  if (!out_review) return Failed(E_FAIL, "ERROR: pExpressionReview is a null pointer");
  return rc;
}

// Adds the domain's reviewer to a new object, before its XML is read, so the
// review of that reading includes it. Nothing to add: S_OK.
[[maybe_unused]] HRESULT AttachDomainReviewer(ORXBaseUnknown& in_object, ORXCfgDiversityDomain in_domain) {
  const ORXUnicodeString* pName = DomainReviewer(in_domain);
  if (!pName) return S_OK;
  ORXRefPtr<ORXICfgExpressionReview> review;
  HRESULT rc = QueryReview(in_object, review);
  if (FAILED(rc)) return rc;
  rc = review->AddReviewer(*pName);
  if (FAILED(rc)) return Failed(rc, "ERROR: AddReviewer failed");
  return S_OK;
}

}  // namespace

ORXBaseUnknown* ORXCfgExpressionFactoryImpl::CreateItself() { return new (std::nothrow) ORXCfgExpressionFactoryImpl; }

ORXCfgExpressionFactoryImpl::~ORXCfgExpressionFactoryImpl() {
  if (m_pExpressionTransaction) m_pExpressionTransaction->Release();
  delete m_pListCriteriaToLoad;
}

// --- XML-held expressions ---

HRESULT ORXCfgExpressionFactoryImpl::CreateEffectivityExpression(ORXCfgDiversityDomain in_domain,
                                                                 const ORXUnicodeString& in_XMLExpression,
                                                                 ORXICfgXMLExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  out_pExpression = new (std::nothrow) ORXCfgXMLExpression(in_domain, in_XMLExpression);
  if (!out_pExpression) rc = Failed(E_OUTOFMEMORY, "ERROR: out_pCfgExpression is a null pointer");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateEffectivityExpression(ORXCfgDiversityDomain in_domain,
                                                                 const ORXUnicodeString& in_XMLExpression,
                                                                 const ORXListValORXPLMID& in_dictionaryIds,
                                                                 ORXICfgEffectivityExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  out_pExpression = new (std::nothrow) ORXCfgEffectivityXMLExpression(in_domain, in_XMLExpression, in_dictionaryIds);
  if (!out_pExpression) rc = Failed(E_FAIL, "ERROR: out_pCfgExpression is a null pointer");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// --- Expressions read from XML ---

HRESULT ORXCfgExpressionFactoryImpl::CreateChangeExpression(ORXCfgDiversityDomain in_domain,
                                                            const ORXICfgDictionary* in_pDictionary,
                                                            const ORXUnicodeString& in_stExpressionXML,
                                                            ORXCfgXMLContentError& io_contentError,
                                                            ORXICfgChangeExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  out_pExpression = nullptr;
  const HRESULT rc = Failed(E_NOTIMPL, "ERROR: change expressions are not available");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateEffectivityExpression(
    ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_criteria_ExpressionXML,
    const ORXUnicodeString& in_inheritedEff_ExpressionXML, ORXListPtrORXICfgDictionary in_dictionaries,
    const ORXListPtrORXICfgFilterable& in_filterables, ORXCfgXMLContentError& io_contentError,
    ORXICfgEffectivityExpression*& out_pExpression, const ORXICfgExpressionTransaction* in_pTransaction) const {
  ORX_CFG_TRACE_METHOD();
  out_pExpression = nullptr;
  HRESULT rc = E_NOTIMPL;
  if (IsRefusedDomain(in_domain))
    rc = Failed(E_INVALIDARG, "ERROR: wrong domain");
  else
    rc = Failed(E_NOTIMPL, "ERROR: effectivity expressions are not available");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateEffectivityExpression(
    ORXCfgDiversityDomain in_domain, ORXCfgExpressionMode, const ORXUnicodeString& in_criteria_ExpressionXML,
    const ORXUnicodeString& in_inheritedEff_ExpressionXML, ORXListPtrORXICfgDictionary in_dictionaries,
    const ORXListPtrORXICfgFilterable& in_filterables, ORXCfgXMLContentError& io_contentError,
    ORXICfgEffectivityExpression*& out_pExpression, const ORXICfgExpressionTransaction* in_pTransaction) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = CreateEffectivityExpression(in_domain, in_criteria_ExpressionXML, in_inheritedEff_ExpressionXML,
                                                 in_dictionaries, in_filterables, io_contentError, out_pExpression,
                                                 in_pTransaction);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateEffectivityExpression(
    ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary,
    const ORXListPtrORXICfgFilterable& in_filterables, const ORXUnicodeString& in_inheritedEff_ExpressionXML,
    const ORXUnicodeString& in_criteria_ExpressionXML, ORXCfgXMLContentError& io_contentError,
    ORXICfgEffectivityExpression*& out_pExpression, const ORXICfgExpressionTransaction* in_pTransaction) const {
  ORX_CFG_TRACE_METHOD();
  out_pExpression = nullptr;
  HRESULT rc = E_NOTIMPL;
  if (IsRefusedDomain(in_domain))
    rc = Failed(E_INVALIDARG, "ERROR: wrong domain");
  else
    rc = Failed(E_NOTIMPL, "ERROR: effectivity expressions are not available");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateFilterExpression(
    ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgPLMEntity& in_entities,
    const ORXUnicodeString& in_stExpressionXML, ORXICfgFilterExpression*& out_pExpression,
    ORXCfgXMLContentError& io_contentError, const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = CreateFilterExpression(in_domain, in_pDictionary, in_entities, in_stExpressionXML, io_contentError,
                                            out_pExpression, in_pComplementaryDictionaries, m_pListCriteriaToLoad,
                                            m_pExpressionTransaction);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateFilterExpression(
    ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgPLMEntity& in_entities,
    const ORXUnicodeString& in_stExpressionXML, ORXCfgXMLContentError& io_contentError,
    ORXICfgFilterExpression*& out_pExpression, const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries,
    const ORXRawCollint* in_pCriteriaToLoad, const ORXICfgExpressionTransaction* in_pTransaction) const {
  ORX_CFG_TRACE_METHOD();
  out_pExpression = nullptr;
  const HRESULT rc = Failed(E_NOTIMPL, "ERROR: filter expressions are not available");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// --- Basic expressions ---

HRESULT ORXCfgExpressionFactoryImpl::CreateEffectivityExpression(ORXCfgDiversityDomain in_domain,
                                                                 BASIC_EXPRESSION_TYPE in_kind,
                                                                 const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                                 ORXICfgEffectivityExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  if (ORXCfgBrowseServices::IsAConfigDomain(in_domain) == S_OK)
    rc = CreateModelBasicExpression(in_domain, in_kind, in_dictionaries, out_pExpression);
  else if (in_domain == CfgDomain_DWS || in_domain == CfgDomain_EngineeringActivation)
    rc = CreateGlobalBasicExpression(in_domain, in_kind, out_pExpression);
  else
    rc = Failed(E_INVALIDARG, "ERROR: domain not supported by this creation.");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateGlobalBasicExpression(ORXCfgDiversityDomain in_domain,
                                                                 BASIC_EXPRESSION_TYPE in_kind,
                                                                 ORXICfgEffectivityExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = Failed(E_NOTIMPL, "ERROR: effectivity expressions are not available");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateModelBasicExpression(ORXCfgDiversityDomain in_domain,
                                                                BASIC_EXPRESSION_TYPE in_kind,
                                                                const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                                ORXICfgEffectivityExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  if (IsRefusedDomain(in_domain))
    rc = Failed(E_INVALIDARG, "ERROR: wrong domain");
  else if (in_dictionaries.Size() == 0) {
    rc = CreateGlobalBasicExpression(in_domain, in_kind, out_pExpression);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR : CreateGlobalBasicExpression FAILED");
  } else
    rc = Failed(E_NOTIMPL, "ERROR: effectivity expressions are not available");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// --- Settings ---

HRESULT ORXCfgExpressionFactoryImpl::SetReviewers(ORXListValORXUnicodeString in_reviewers) {
  ORX_CFG_TRACE_METHOD();
  m_Reviewers = in_reviewers;
  return S_OK;
}

ORXListValORXUnicodeString ORXCfgExpressionFactoryImpl::GetReviewers() const { return m_Reviewers; }

HRESULT ORXCfgExpressionFactoryImpl::SetExpressionTransaction(ORXICfgExpressionTransaction* in_pTransaction) {
  ORX_CFG_TRACE_METHOD();
  if (in_pTransaction == m_pExpressionTransaction) return S_OK;
  if (m_pExpressionTransaction) m_pExpressionTransaction->Release();
  m_pExpressionTransaction = in_pTransaction;
  if (m_pExpressionTransaction) m_pExpressionTransaction->AddRef();
  return S_OK;
}

HRESULT ORXCfgExpressionFactoryImpl::SetListCriteriaToLoad(const ORXRawCollint* in_pCriteria) {
  ORX_CFG_TRACE_METHOD();
  delete m_pListCriteriaToLoad;
  m_pListCriteriaToLoad = in_pCriteria ? new (std::nothrow) ORXRawCollint(*in_pCriteria) : nullptr;
  if (in_pCriteria && !m_pListCriteriaToLoad) return Failed(E_OUTOFMEMORY, "ERROR: m_pListCriteriaToLoad is a null pointer");
  return S_OK;
}

ORXListValORXUnicodeString ORXCfgExpressionFactoryImpl::GetDefaultReviewers() const {
  return ORXICfgExpressionReview::GetDefaultReviewers();
}
