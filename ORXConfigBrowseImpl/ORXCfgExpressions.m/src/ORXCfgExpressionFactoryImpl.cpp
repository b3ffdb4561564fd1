/*
 * Creates change, effectivity and filter expressions, either from XML or as a constant true or
 * false, and hands them to the caller with one reference. The XML creations share one frame: make
 * the object, attach its reviewers, read the XML, and give the object out only if all of that
 * succeeded. The constant creations build an engine expression first and then store it into a new
 * effectivity through a modeler-to-engine context. The factory's own state is a reviewer list, a
 * transaction and a list of criteria to load. These settings affect filter expressions, so they
 * must be set before a filter is created.
 */
#include "ORXCfgExpressionFactoryImpl.h"

#include <memory>
#include <new>

#include "ORXCfgBrowseServices.h"
#include "ORXCfgChangeExpression.h"
#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgEffectivityXMLExpression.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgFilterExpression.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXCfgXMLExpression.h"
#include "ORXICfgExpressionReview.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"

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
  // The code is passed through unchanged, which lets a caller trace and return in one statement.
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
  // With decoupling on, the result is false whatever the domain. With it off, the two ConfigChange
  // domains named here are refused and the others pass.
  return !_Decoupling &&
         (in_domain == CfgDomain_ConfigChange_Evolution || in_domain == CfgDomain_ConfigChange_Variant);
}

// The reviewer list of a new object; the interface is released on return.
HRESULT QueryReview(ORXBaseUnknown& in_object, ORXRefPtr<ORXICfgExpressionReview>& out_review) {
  const HRESULT rc = in_object.QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(out_review));
  if (FAILED(rc)) return Failed(rc, "ERROR: QueryInterface on ORXICfgExpressionReview failed");
  // A success code with a null interface becomes E_FAIL, so a caller that sees success may
  // dereference out_review without a test of its own.
  if (!out_review) return Failed(E_FAIL, "ERROR: pExpressionReview is a null pointer");
  return rc;
}

// Adds the domain's reviewer to a reviewer list; nothing to add: S_OK.
HRESULT AddDomainReviewer(ORXICfgExpressionReview& io_review, ORXCfgDiversityDomain in_domain) {
  const ORXUnicodeString* pName = DomainReviewer(in_domain);
  // A domain without a reviewer is a normal case and leaves the list as it is.
  if (!pName) return S_OK;
  const HRESULT rc = io_review.AddReviewer(*pName);
  if (FAILED(rc)) return Failed(rc, "ERROR: AddReviewer failed");
  return S_OK;
}

// Adds the domain's reviewer to a new object, before its XML is read, so the
// review of that reading includes it.
HRESULT AttachDomainReviewer(ORXBaseUnknown& in_object, ORXCfgDiversityDomain in_domain) {
  // Tested before the query so that an object whose domain has no reviewer is not failed for
  // lacking the review interface.
  if (!DomainReviewer(in_domain)) return S_OK;
  ORXRefPtr<ORXICfgExpressionReview> review;
  const HRESULT rc = QueryReview(in_object, review);
  return FAILED(rc) ? rc : AddDomainReviewer(*review, in_domain);
}

}  // namespace

// Returns null when memory runs out, as the allocation does not throw.
ORXBaseUnknown* ORXCfgExpressionFactoryImpl::CreateItself() { return new (std::nothrow) ORXCfgExpressionFactoryImpl; }

// Gives back what the setters took: the reference added by SetExpressionTransaction and the
// private copy made by SetListCriteriaToLoad. Either may be null if its setter was not called or
// was last called with null.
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
  // The text is handed to the object without being read here, so success says nothing about
  // whether the XML is well formed. The output is written directly and is therefore null when the
  // allocation fails.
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
  // Also keeps the XML as text, together with the ids of its dictionaries. Unlike the overload
  // above, a failed allocation is reported as E_FAIL, not E_OUTOFMEMORY.
  out_pExpression = new (std::nothrow) ORXCfgEffectivityXMLExpression(in_domain, in_XMLExpression, in_dictionaryIds);
  if (!out_pExpression) rc = Failed(E_FAIL, "ERROR: out_pCfgExpression is a null pointer");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// --- Expressions read from XML ---

namespace {

// The frame of the creations that read XML: a new object from in_make (none:
// in_noObjectRc), its reviewers set by in_review, its XML read by in_fill.
// The output holds the object, with its construction reference, only on
// success; on any failure the object is released and the output is null.
template <class Class, class Itf, class Make, class Review, class Fill>
HRESULT CreateFromXML(Itf*& out_pExpression, HRESULT in_noObjectRc, Make in_make, Review in_review, Fill in_fill) {
  // Cleared first, so that a caller's old pointer value cannot be mistaken for a result after one
  // of the early returns.
  out_pExpression = nullptr;
  // Adopt takes over the construction reference without adding another. From here on an early
  // return releases the object through the handle.
  ORXRefPtr<Class> expression = ORXRefPtr<Class>::Adopt(in_make());
  if (!expression) return Failed(in_noObjectRc, "ERROR: could not create out_pCfgExpression");
  // Reviewers go in before the XML is read, since that reading already consults them. A failure
  // here gets no further message because the review helpers have traced it.
  HRESULT rc = in_review(*expression);
  if (FAILED(rc)) return rc;
  rc = in_fill(*expression);
  if (FAILED(rc)) return Failed(rc, "ERROR: SetXMLExpression FAILED.");
  // detach passes the single reference to the caller. Returning the handle's plain pointer instead
  // would let the handle destroy the object at the closing brace.
  out_pExpression = expression.detach();
  // This is the code of in_fill, so a success code other than S_OK reaches the caller unchanged.
  return rc;
}

// An effectivity of the domain (engine view 3, holding the transaction's
// context) with its domain's reviewer, its XML read by in_fill; a decoupled
// domain is refused before anything is made while decoupling is off.
template <class Fill>
HRESULT CreateEffectivityFromXML(ORXCfgDiversityDomain in_domain, const ORXICfgExpressionTransaction* in_pTransaction,
                                 HRESULT in_noObjectRc, ORXICfgEffectivityExpression*& out_pExpression, Fill in_fill) {
  // This branch must clear the output itself, because it returns before CreateFromXML gets the
  // chance.
  if (IsRefusedDomain(in_domain)) {
    out_pExpression = nullptr;
    return Failed(E_INVALIDARG, "ERROR: wrong domain");
  }
  // The lambdas capture by reference, which is sound because CreateFromXML calls them before it
  // returns and does not keep them.
  return CreateFromXML<ORXCfgEffectivityExpression>(
      out_pExpression, in_noObjectRc,
      [&] { return new (std::nothrow) ORXCfgEffectivityExpression(in_domain, PLMCfgExpressionView_None, in_pTransaction); },
      [&](ORXCfgEffectivityExpression& io_new) { return AttachDomainReviewer(io_new, in_domain); }, in_fill);
}

}  // namespace

HRESULT ORXCfgExpressionFactoryImpl::CreateChangeExpression(ORXCfgDiversityDomain in_domain,
                                                            const ORXICfgDictionary* in_pDictionary,
                                                            const ORXUnicodeString& in_stExpressionXML,
                                                            ORXCfgXMLContentError& io_contentError,
                                                            ORXICfgChangeExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  // The domain goes to the constructor and to the reviewer choice. No refusal test is made here,
  // so a change expression of either decoupled domain can be created whatever the decoupling
  // setting is. Problems found in the XML are reported through io_contentError in addition to the
  // returned code.
  const HRESULT rc = CreateFromXML<ORXCfgChangeExpression>(
      out_pExpression, E_OUTOFMEMORY, [&] { return new (std::nothrow) ORXCfgChangeExpression(in_domain); },
      [&](ORXCfgChangeExpression& io_new) { return AttachDomainReviewer(io_new, in_domain); },
      [&](ORXCfgChangeExpression& io_new) {
        return io_new.SetXMLExpression(in_pDictionary, in_stExpressionXML, io_contentError);
      });
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateEffectivityExpression(
    ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_criteria_ExpressionXML,
    const ORXUnicodeString& in_inheritedEff_ExpressionXML, ORXListPtrORXICfgDictionary in_dictionaries,
    const ORXListPtrORXICfgFilterable& in_filterables, ORXCfgXMLContentError& io_contentError,
    ORXICfgEffectivityExpression*& out_pExpression, const ORXICfgExpressionTransaction* in_pTransaction) const {
  ORX_CFG_TRACE_METHOD();
  // This overload takes a list of dictionaries and puts the criteria XML before the inherited one.
  // The overload with a single dictionary pointer has the two texts the other way round, and as
  // both are strings the compiler cannot catch a swap.
  const HRESULT rc = CreateEffectivityFromXML(
      in_domain, in_pTransaction, E_OUTOFMEMORY, out_pExpression, [&](ORXCfgEffectivityExpression& io_new) {
        return io_new.SetXMLExpression(in_criteria_ExpressionXML, in_inheritedEff_ExpressionXML, in_dictionaries,
                                       in_filterables, io_contentError);
      });
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateEffectivityExpression(
    ORXCfgDiversityDomain in_domain, ORXCfgExpressionMode, const ORXUnicodeString& in_criteria_ExpressionXML,
    const ORXUnicodeString& in_inheritedEff_ExpressionXML, ORXListPtrORXICfgDictionary in_dictionaries,
    const ORXListPtrORXICfgFilterable& in_filterables, ORXCfgXMLContentError& io_contentError,
    ORXICfgEffectivityExpression*& out_pExpression, const ORXICfgExpressionTransaction* in_pTransaction) const {
  ORX_CFG_TRACE_METHOD();
  // The mode parameter is unnamed and has no influence: the call gives the same result as the
  // overload without it, including the refused domains and the null output on failure.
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
  // Here the inherited XML comes before the criteria XML, both in the parameters and in the call
  // to SetXMLExpression. A failed allocation yields E_FAIL, where the overload with a dictionary
  // list yields E_OUTOFMEMORY.
  const HRESULT rc = CreateEffectivityFromXML(
      in_domain, in_pTransaction, E_FAIL, out_pExpression, [&](ORXCfgEffectivityExpression& io_new) {
        return io_new.SetXMLExpression(in_pDictionary, in_filterables, in_inheritedEff_ExpressionXML,
                                       in_criteria_ExpressionXML, io_contentError);
      });
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateFilterExpression(
    ORXCfgDiversityDomain in_domain, const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgPLMEntity& in_entities,
    const ORXUnicodeString& in_stExpressionXML, ORXICfgFilterExpression*& out_pExpression,
    ORXCfgXMLContentError& io_contentError, const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries) const {
  ORX_CFG_TRACE_METHOD();
  // Supplies the factory's stored criteria and transaction to the full overload below. The two
  // overloads also differ in the order of io_contentError and out_pExpression, which is swapped in
  // this call. Either stored pointer may be null if it has not been set.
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
  // A filter's reviewers are exactly the factory's list, then its domain's.
  auto review = [&](ORXCfgFilterExpression& io_new) {
    ORXRefPtr<ORXICfgExpressionReview> reviewList;
    HRESULT rc = QueryReview(io_new, reviewList);
    if (FAILED(rc)) return rc;
    // The factory's list is set first and the domain's reviewer added after it. In the opposite
    // order, setting the list would drop the added name. With two names in m_Reviewers and a
    // domain that has a reviewer, three names are handed over: the two, then the domain's.
    rc = reviewList->SetReviewers(m_Reviewers);
    if (FAILED(rc)) return Failed(rc, "ERROR: SetReviewers failed");
    return AddDomainReviewer(*reviewList, in_domain);
  };
  // The criteria and the transaction come from the parameters, not from the members, so a direct
  // caller can pass its own. The reviewers still come from m_Reviewers.
  const HRESULT rc = CreateFromXML<ORXCfgFilterExpression>(
      out_pExpression, E_OUTOFMEMORY, [&] { return new (std::nothrow) ORXCfgFilterExpression(in_domain); }, review,
      [&](ORXCfgFilterExpression& io_new) {
        return io_new.SetXMLExpression(in_pDictionary, in_entities, in_stExpressionXML, io_contentError, 0,
                                       in_pComplementaryDictionaries, in_pCriteriaToLoad, in_pTransaction);
      });
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// --- Basic expressions ---

namespace {

// The constant of a basic kind as a new node, or an empty handle for any other kind.
PLMCfgEeNodeRef BasicNode(ORXCfgExpressionFactory::BASIC_EXPRESSION_TYPE in_kind) {
  // A failed allocation also gives an empty handle, so callers cannot tell it from an unsupported
  // kind and report both with the same error.
  if (in_kind == ORXCfgExpressionFactory::BASIC_TRUE) return PLMCfgEeNodeRef(new (std::nothrow) PLMCfgEeTrue);
  if (in_kind == ORXCfgExpressionFactory::BASIC_FALSE) return PLMCfgEeNodeRef(new (std::nothrow) PLMCfgEeFalse);
  return PLMCfgEeNodeRef();
}

// The texts in which the two basic creations differ.
struct BasicTexts {
  // Traced when the context interface cannot be obtained from the transaction.
  const char* contextQuery;
  // Traced when the new effectivity does not give out its main interface.
  const char* effectivityQuery;
};
const BasicTexts kGlobalTexts = {"ERROR: QueryInterface on ORXICfgModelerToEngineContext failed", "ERROR: QI FAILED."};
const BasicTexts kModelTexts = {"ERROR: ORXCfgModelerToEngineContext::Create failed",
                                "ERROR: QueryInterface on ORXICfgEffectivityExpression failed"};

// A modeler-to-engine context on the dictionaries, from the platform's
// transaction facade.
HRESULT MakeContext(const ORXListPtrORXICfgDictionary& in_dictionaries, const BasicTexts& in_texts,
                    ORXRefPtr<ORXICfgModelerToEngineContext>& out_context) {
  // The handle adopts the reference that the call returns and releases it at the end of this
  // function. The context stays usable because QueryInterface adds a reference of its own for
  // out_context.
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
      ORXCfgExpressionTransactionFactory::GetExpressionTransaction(in_dictionaries, nullptr));
  if (!transaction) return Failed(E_FAIL, "ERROR: pTrans is a null pointer");
  const HRESULT rc = transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(out_context));
  if (FAILED(rc)) return Failed(rc, in_texts.contextQuery);
  // Callers dereference the context as soon as they see success, so a null one has to be turned
  // into a failure.
  if (!out_context) return Failed(E_FAIL, "ERROR: pContext is a null pointer");
  return S_OK;
}

// Stores the engine expression into a new effectivity of the domain (engine
// view 3) and hands out its main interface. The output is written only on
// success; the construction reference goes on every path.
HRESULT StoreBasic(ORXCfgDiversityDomain in_domain, ORXICfgModelerToEngineContext& in_context,
                   const PLMCfgEeExpression& in_expression, const BasicTexts& in_texts,
                   ORXICfgEffectivityExpression*& out_pExpression) {
  // No transaction is passed, unlike the effectivities read from XML; the context goes in through
  // SetEeExpression instead.
  ORXRefPtr<ORXCfgEffectivityExpression> effectivity = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
      new (std::nothrow) ORXCfgEffectivityExpression(in_domain, PLMCfgExpressionView_None, nullptr));
  if (!effectivity) return Failed(E_FAIL, "ERROR: pCfgEffExpr is a null pointer");
  HRESULT rc = effectivity->SetEeExpression(in_context, in_expression, CfgDomain_Unset);
  if (FAILED(rc)) return Failed(rc, "ERROR: SetEeExpression FAILED.");
  ORXRefPtr<ORXICfgEffectivityExpression> main;
  // Reference count on success: one from construction, two after this query, and one again when
  // the effectivity handle goes out of scope. detach keeps the main handle from releasing that
  // last one, which becomes the caller's.
  rc = effectivity->QueryInterface(IID_ORXICfgEffectivityExpression, getter_AddRefs(main));
  if (FAILED(rc)) return Failed(rc, in_texts.effectivityQuery);
  if (!main) return Failed(E_FAIL, "ERROR: out_pCfgExpression is a null pointer");
  out_pExpression = main.detach();
  return S_OK;
}

// The model dictionary that the context pairs with the dictionary.
HRESULT ModelOf(const ORXICfgModelerToEngineContext& in_context, const ORXICfgDictionary* in_pDictionary,
                PLMCfgEeModelDico*& out_pModel) {
  // The list may contain null entries, and the call below needs a reference, so the pointer is
  // tested first.
  if (!in_pDictionary) return Failed(E_FAIL, "ERROR: pDictionary is a null pointer");
  PLMCfgInObject* pObject = nullptr;
  const HRESULT rc = in_context.GetEEObjectForPCCObject(*in_pDictionary, pObject);
  if (FAILED(rc)) return Failed(rc, "ERROR: GetEEObjectForPCCObject failed");
  // A success code does not guarantee an object, so the pointer is checked as well as the code.
  if (!pObject) return Failed(E_FAIL, "ERROR: No object retrieved in ModelerToEngineContext for input dictionary.");
  // The context answers with a general engine object. The cast gives null when it is of another
  // type, which is reported as a failure. The model is borrowed: it is not released here or by the
  // caller in this code.
  out_pModel = PLMCfgEeModelDico::cast(pObject);
  if (!out_pModel) return Failed(E_FAIL, "ERROR: Retrieved object isn't a PLMCfgEeModelDico.");
  return S_OK;
}

}  // namespace

HRESULT ORXCfgExpressionFactoryImpl::CreateEffectivityExpression(ORXCfgDiversityDomain in_domain,
                                                                 BASIC_EXPRESSION_TYPE in_kind,
                                                                 const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                                 ORXICfgEffectivityExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  // The comparison is with S_OK and not through SUCCEEDED, so another success code such as S_FALSE
  // counts as "not a config domain". The dictionaries matter to the model branch alone; the global
  // branch does not receive them. When a branch fails, out_pExpression is left as the caller had
  // it.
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
  // The work sits in a lambda so that its many early returns all pass through the one trace of the
  // result code.
  auto run = [&]() -> HRESULT {
    // Owned locally: StoreBasic gets the expression by reference, and it is destroyed when the
    // lambda ends, on success as on failure.
    std::unique_ptr<PLMCfgEeEffectivityExpression> expression(new (std::nothrow) PLMCfgEeEffectivityExpression);
    if (!expression) return Failed(E_FAIL, "ERROR: pEeEffExpression is a null pointer");
    // The constant is checked before the context is made, so an unsupported kind fails without a
    // transaction being requested.
    const PLMCfgEeNodeRef node = BasicNode(in_kind);
    if (!node) return Failed(E_FAIL, "ERROR: unexpected.");
    ORXRefPtr<ORXICfgModelerToEngineContext> context;
    // A global constant depends on no model, hence the empty dictionary list.
    HRESULT rc = MakeContext(ORXListPtrORXICfgDictionary(), kGlobalTexts, context);
    if (FAILED(rc)) return rc;
    rc = expression->setGlobalCriteria(node);
    if (FAILED(rc)) return Failed(rc, "ERROR: setGlobalCriteria FAILED.");
    return StoreBasic(in_domain, *context, *expression, kGlobalTexts, out_pExpression);
  };
  const HRESULT rc = run();
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgExpressionFactoryImpl::CreateModelBasicExpression(ORXCfgDiversityDomain in_domain,
                                                                BASIC_EXPRESSION_TYPE in_kind,
                                                                const ORXListPtrORXICfgDictionary& in_dictionaries,
                                                                ORXICfgEffectivityExpression*& out_pExpression) const {
  ORX_CFG_TRACE_METHOD();
  auto run = [&]() -> HRESULT {
    // Tested before the empty-list case, because CreateGlobalBasicExpression does not make this
    // test and would accept a decoupled domain.
    if (IsRefusedDomain(in_domain)) return Failed(E_INVALIDARG, "ERROR: wrong domain");
    // With no dictionaries there is no model to attach a constant to, so the constant is set
    // globally instead. A failure there is traced a second time here, and its code is kept.
    if (in_dictionaries.Size() == 0) {
      const HRESULT rc = CreateGlobalBasicExpression(in_domain, in_kind, out_pExpression);
      return FAILED(rc) ? Failed(rc, "ERROR : CreateGlobalBasicExpression FAILED") : rc;
    }
    std::unique_ptr<PLMCfgEeEffectivityExpression> expression(new (std::nothrow) PLMCfgEeEffectivityExpression);
    if (!expression) return Failed(E_FAIL, "ERROR: pEeEffExpression is a null pointer");
    ORXRefPtr<ORXICfgModelerToEngineContext> context;
    // The context is built on the same dictionaries that the loop looks up, as ModelOf fails for a
    // dictionary that has no engine counterpart in it.
    HRESULT rc = MakeContext(in_dictionaries, kModelTexts, context);
    if (FAILED(rc)) return rc;
    // The list counts from 1. With two dictionaries and BASIC_TRUE, the passes i = 1 and i = 2
    // give each model its own true node. One bad dictionary fails the whole creation, and the
    // partly filled expression is discarded.
    for (int i = 1; i <= in_dictionaries.Size(); ++i) {
      PLMCfgEeModelDico* pModel = nullptr;
      rc = ModelOf(*context, in_dictionaries[i], pModel);
      if (FAILED(rc)) return rc;
      const PLMCfgEeNodeRef node = BasicNode(in_kind);
      // An unsupported kind gives E_INVALIDARG here but E_FAIL in the global creation, so the code
      // for the same mistake depends on whether the dictionary list is empty.
      if (!node) return Failed(E_INVALIDARG, "ERROR: wrong expression type");
      rc = expression->setModelCriteria(*pModel, node);
      if (FAILED(rc)) return Failed(rc, "ERROR: setModelCriteria failed");
    }
    return StoreBasic(in_domain, *context, *expression, kModelTexts, out_pExpression);
  };
  const HRESULT rc = run();
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// --- Settings ---

HRESULT ORXCfgExpressionFactoryImpl::SetReviewers(ORXListValORXUnicodeString in_reviewers) {
  ORX_CFG_TRACE_METHOD();
  // Replaces the whole list. Filters read it while they are being created, so a change affects
  // later filters and not those already handed out.
  m_Reviewers = in_reviewers;
  return S_OK;
}

ORXListValORXUnicodeString ORXCfgExpressionFactoryImpl::GetReviewers() const { return m_Reviewers; }

HRESULT ORXCfgExpressionFactoryImpl::SetExpressionTransaction(ORXICfgExpressionTransaction* in_pTransaction) {
  ORX_CFG_TRACE_METHOD();
  // Setting the same transaction again must stop here: releasing it first could destroy the object
  // if the factory held its last reference, and the AddRef below would then touch freed memory.
  if (in_pTransaction == m_pExpressionTransaction) return S_OK;
  if (m_pExpressionTransaction) m_pExpressionTransaction->Release();
  m_pExpressionTransaction = in_pTransaction;
  // The factory holds its own reference, so the caller may release its pointer after this call.
  // Passing null drops the stored transaction.
  if (m_pExpressionTransaction) m_pExpressionTransaction->AddRef();
  return S_OK;
}

HRESULT ORXCfgExpressionFactoryImpl::SetListCriteriaToLoad(const ORXRawCollint* in_pCriteria) {
  ORX_CFG_TRACE_METHOD();
  delete m_pListCriteriaToLoad;
  // A copy is stored, so the caller's list may change or go away afterwards. Null clears the
  // setting.
  m_pListCriteriaToLoad = in_pCriteria ? new (std::nothrow) ORXRawCollint(*in_pCriteria) : nullptr;
  // After a failed allocation the old list is already gone and the member is null, so the factory
  // is left without criteria to load.
  if (in_pCriteria && !m_pListCriteriaToLoad) return Failed(E_OUTOFMEMORY, "ERROR: m_pListCriteriaToLoad is a null pointer");
  return S_OK;
}

ORXListValORXUnicodeString ORXCfgExpressionFactoryImpl::GetDefaultReviewers() const {
  // Asks the review interface for its defaults, independently of m_Reviewers, which GetReviewers
  // returns.
  return ORXICfgExpressionReview::GetDefaultReviewers();
}
