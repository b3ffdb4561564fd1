/*
 * Creates and fills a context object for each request and hands it back through its
 * ORXICfgExpressionTransaction interface. XML texts, model identifiers or a configuration lead to
 * an ORXCfgXMLDictionary; dependency records, a single filterable or plain dictionaries lead to an
 * ORXCfgModelerToEngineContext, and the overload with filterables and a change chooses between the
 * two. The operations pass Build a fill step, and Build creates the object, runs the step and
 * queries the interface. Callers receive one reference or null; the failure code behind a null
 * goes only to the trace.
 */
#include "ORXCfgExpressionTransactionFactoryImpl.h"

#include <new>

#include "ORXCfgDependenciesUID.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgModelerToEngineContext.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXCfgXMLDictionary.h"
#include "ORXICfgCoreExpression.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgPrivateEffectivity.h"
#include "ORXICfgPrivateFilterable.h"
#include "ORXRefPtr.h"

ORX_CFG_TRACE_CHANNEL(ORXCfgExpressionTransactionFactoryImpl)

ORX_DEFINE_CREATE_BOA(ORXICfgExpressionTransactionFactoryImpl, ORXCfgExpressionTransactionFactoryImpl)
ORX_CFG_INTERFACES(ORXCfgExpressionTransactionFactoryImpl) = {
    ORX_INTERFACE_ENTRY(ORXICfgExpressionTransactionFactoryImpl,
                        CreateBOAORXICfgExpressionTransactionFactoryImplORXCfgExpressionTransactionFactoryImpl)};
ORX_CFG_REGISTER_CLASS(ORXCfgExpressionTransactionFactoryImpl, ORXTypeOfClass_LateType,
                       ORXICfgExpressionTransactionFactoryImpl, "ORXCfgExpressionTransactionFactoryImpl_LT", nullptr)

ORX_CFG_SETTING_XML_DICTIONARY()

ORX_CFG_LATE_TYPE(ORXCfgExpressionTransactionFactoryImpl)

namespace {

// in_rc, with the error pair of in_message when it is negative.
HRESULT Checked(HRESULT in_rc, const char* in_message) {
  // FAILED is true for negative codes only, so S_FALSE passes through unchanged and without an
  // error line.
  if (FAILED(in_rc)) ORX_CFG_TRACE_ERROR(in_message);
  return in_rc;
}

// The transaction interface of a filled object, with one reference.
ORXICfgExpressionTransaction* QueryTransaction(ORXBaseUnknown& in_object, HRESULT& out_rc) {
  ORXICfgExpressionTransaction* pTrans = nullptr;
  // The reference gained here is the one the caller of the operation ends up with; it keeps the
  // object alive once Build has dropped its own.
  out_rc = in_object.QueryInterface(IID_ORXICfgExpressionTransaction, reinterpret_cast<void**>(&pTrans));
  if (FAILED(out_rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface  on ORXICfgExpressionTransaction failed");
    return nullptr;
  }
  // A query that succeeds without giving a pointer is turned into E_FAIL, so the traced result
  // agrees with the null that is returned.
  if (!pTrans) {
    ORX_CFG_TRACE_ERROR("ERROR: pTrans is a null pointer");
    out_rc = E_FAIL;
  }
  return pTrans;
}

// The frame of every operation: a new T filled by in_fill (which traces its
// own errors; any result that is not negative counts as success), then the
// query. The creation reference goes on every path, so a failure leaves
// nothing behind.
template <class T, class Fill>
ORXICfgExpressionTransaction* Build(const char* in_noObjectMessage, Fill in_fill) {
  HRESULT rc = S_OK;
  ORXICfgExpressionTransaction* pTrans = nullptr;
  // Adopt takes over the creation reference without adding one. The count is 1 here, 2 after a
  // successful query, and 1 again when pObject goes out of scope, which leaves the caller as sole
  // holder. After a failed fill it drops from 1 to 0 and the object is gone.
  ORXRefPtr<T> pObject = ORXRefPtr<T>::Adopt(new (std::nothrow) T);
  if (!pObject) {
    ORX_CFG_TRACE_ERROR(in_noObjectMessage);
    rc = E_FAIL;
  } else if (SUCCEEDED(rc = in_fill(*pObject))) {
    // QueryTransaction overwrites rc, so the line traced below shows the result of the last step
    // that ran.
    pTrans = QueryTransaction(*pObject, rc);
  }
  ORX_CFG_TRACE_RC(rc);
  return pTrans;
}

// Ends an operation whose required argument is null, before an object is created. E_INVALIDARG
// appears only in the trace, since the caller sees just the null pointer.
ORXICfgExpressionTransaction* Refused(const char* in_message) {
  ORX_CFG_TRACE_ERROR(in_message);
  ORX_CFG_TRACE_RC(E_INVALIDARG);
  return nullptr;
}

// Appends, with one reference each, the dictionaries of the filterables'
// private effectivities in list order; a filterable without one adds nothing.
HRESULT GatherDictionaries(const ORXListPtrORXICfgFilterable& in_filterables, ORXListPtrORXICfgDictionary& io_gathered) {
  // These lists count from 1 to Size(). A failure partway leaves the references gathered so far in
  // io_gathered, and the caller's owning list releases them.
  for (int i = 1; i <= in_filterables.Size(); ++i) {
    ORXICfgFilterable* pFilterable = in_filterables[i];
    if (!pFilterable) return Checked(E_FAIL, "ERROR: pFilterable is a null pointer");
    ORXRefPtr<ORXICfgPrivateFilterable> pPrivate;
    HRESULT rc = pFilterable->QueryInterface(IID_ORXICfgPrivateFilterable, getter_AddRefs(pPrivate));
    if (FAILED(rc)) return Checked(rc, "ERROR: QueryInterface on ORXICfgPrivateFilterable failed");
    if (!pPrivate) return Checked(E_FAIL, "ERROR: pPrivate is a null pointer");
    ORXICfgPrivateEffectivity* pRawEffectivity = nullptr;
    rc = pPrivate->GetPrivateEffectivity(pRawEffectivity, nullptr);
    // Adopted before rc is tested, so a pointer handed out together with a failure code is
    // released too.
    ORXRefPtr<ORXICfgPrivateEffectivity> pEffectivity = ORXRefPtr<ORXICfgPrivateEffectivity>::Adopt(pRawEffectivity);
    pPrivate.reset();
    if (FAILED(rc)) return Checked(rc, "ERROR: GetPrivateEffectivity failed");
    if (!pEffectivity) continue;
    // Owns what GetDictionaries puts in, so entries delivered before a failure are released on the
    // early return.
    ORXCfgOwnedList<ORXICfgDictionary> dictionaries;
    rc = pEffectivity->GetDictionaries(dictionaries.list);
    pEffectivity.reset();
    if (FAILED(rc)) return Checked(rc, "ERROR: GetDictionaries failed");
    // Append copies the pointer without adding a reference. The list must therefore be emptied
    // right after the loop, or its destructor would release references that io_gathered now counts
    // as its own.
    for (int d = 1; d <= dictionaries.list.Size(); ++d) io_gathered.Append(dictionaries.list[d]);
    dictionaries.list.RemoveAll();  // the references now belong to io_gathered
  }
  return S_OK;
}

// Empties the record with its Reset when it goes.
struct ResetOnExit {
  // Held by reference, so the record has to outlive this guard.
  ORXCfgDependencies& dependencies;
  ~ResetOnExit() { dependencies.Reset(); }
};

}  // namespace

ORXBaseUnknown* ORXCfgExpressionTransactionFactoryImpl::CreateItself() {
  // The nothrow form gives null when memory runs out, and that null is returned as it is.
  ORXBaseUnknown* pFactory = new (std::nothrow) ORXCfgExpressionTransactionFactoryImpl;
  ORX_CFG_TRACE_FLAG("CFG_XMLDictionary", CFG_XMLDictionary);
  return pFactory;
}

// Gives other sources the setting that decides, in the overload with filterables and a change,
// whether the XML dictionary is tried.
unsigned char ORXCfgExpressionTransactionFactoryImpl::XMLDictionarySetting() { return CFG_XMLDictionary; }

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    const ORXListPtrORXICfgFilterable& in_filterables, const ORXListValORXUnicodeString& in_XMLExpressions) const {
  ORX_CFG_TRACE_METHOD();
  // The fill step runs before Build returns, so it can capture the arguments and locals of the
  // operation by reference. The same holds for the other overloads.
  return Build<ORXCfgXMLDictionary>("ERROR: pCtx is a null pointer", [&](ORXCfgXMLDictionary& io_dic) {
    return Checked(io_dic.Init(in_filterables, in_XMLExpressions, nullptr), "ERROR: Init failed");
  });
}

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    const ORXListValORXUnicodeString& in_XMLExpressions) const {
  ORX_CFG_TRACE_METHOD();
  return Build<ORXCfgXMLDictionary>("ERROR: pCtx is a null pointer", [&](ORXCfgXMLDictionary& io_dic) {
    return Checked(io_dic.Init(in_XMLExpressions), "ERROR: Init failed");
  });
}

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    const ORXUnicodeString& in_XMLExpression, const ORXCfgDependenciesUID& in_dependencies) const {
  ORX_CFG_TRACE_METHOD();
  return Build<ORXCfgXMLDictionary>("ERROR: pCtx is a null pointer", [&](ORXCfgXMLDictionary& io_dic) {
    return Checked(io_dic.Init(in_XMLExpression, in_dependencies), "ERROR: Init failed");
  });
}

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    const ORXUnicodeString& in_XMLExpression) const {
  ORX_CFG_TRACE_METHOD();
  // An empty record lets the overload with text alone use the same Init as the one with
  // dependencies. It must live until Build has returned.
  const ORXCfgDependenciesUID noDependencies;
  return Build<ORXCfgXMLDictionary>("ERROR: pCtx is a null pointer", [&](ORXCfgXMLDictionary& io_dic) {
    return Checked(io_dic.Init(in_XMLExpression, noDependencies), "ERROR: Init failed");
  });
}

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    const ORXCfgDependencies& in_dependencies) const {
  ORX_CFG_TRACE_METHOD();
  return Build<ORXCfgModelerToEngineContext>("ERROR: pCtx is a null pointer", [&](ORXCfgModelerToEngineContext& io_ctx) {
    return Checked(AddDependencies(&io_ctx, in_dependencies), "ERROR: AddDependencies failed");
  });
}

// With CFG_XMLDictionary set, the XML dictionary is tried first, and once its Init succeeds the
// outcome is final: a failed query then gives null, with no second attempt. When the setting is
// off or Init fails, a modeler-to-engine context is built from the dictionaries of the
// filterables' effectivities, and in_pChange plays no part in it.
ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    const ORXListPtrORXICfgFilterable& in_filterables, ORXICfgChangeApplicability* in_pChange) const {
  ORX_CFG_TRACE_METHOD();
  // Only traced here; the branch below tests CFG_XMLDictionary. The variable may be unset, hence
  // the empty text in place of a null pointer in the trace.
  const char* const noXMLDictionary = ORXGetEnv("CFG_NO_XMLDictionary");
  ORX_CFG_TRACE("CFG_NO_XMLDictionary = [" << (noXMLDictionary ? noXMLDictionary : "") << "]");
  ORX_CFG_TRACE_FLAG("CFG_XMLDictionary", CFG_XMLDictionary);

  // After a failed Init the XML dictionary is held until the operation returns.
  ORXRefPtr<ORXCfgXMLDictionary> pXMLDic;
  if (CFG_XMLDictionary) {
    pXMLDic = ORXRefPtr<ORXCfgXMLDictionary>::Adopt(new (std::nothrow) ORXCfgXMLDictionary);
    HRESULT rc = E_FAIL;
    // Running out of memory ends the operation; only a failed Init leads on to the other kind of
    // context.
    if (!pXMLDic) {
      ORX_CFG_TRACE_ERROR("ERROR: pXMLDic is a null pointer");
      ORX_CFG_TRACE_RC(rc);
      return nullptr;
    }
    // This failure writes no error line here, because the operation can still succeed below.
    if (SUCCEEDED(pXMLDic->Init(in_filterables, in_pChange))) {
      ORXICfgExpressionTransaction* pTrans = QueryTransaction(*pXMLDic, rc);
      ORX_CFG_TRACE_RC(rc);
      return pTrans;
    }
  }

  // Every gathered reference, duplicates included, is released on return.
  ORXCfgOwnedList<ORXICfgDictionary> gathered;
  return Build<ORXCfgModelerToEngineContext>("ERROR: pCtx is a null pointer", [&](ORXCfgModelerToEngineContext& io_ctx) {
    HRESULT rc = GatherDictionaries(in_filterables, gathered.list);
    if (FAILED(rc)) return rc;
    ORXCfgOwnedList<ORXICfgDictionary> duplicates;
    // Each gathered entry carries its own reference, so the entries taken out must be released as
    // well. Two filterables with dictionaries A, B and B, C gather A, B, B, C; Init then sees A,
    // B, C, while the extra B sits in duplicates and is released when the fill step ends.
    gathered.list.RemoveDuplicates(&duplicates.list);
    return Checked(io_ctx.Init(gathered.list, nullptr), "ERROR: Init failed");
  });
}

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    const ORXListValORXPLMID& in_ModelPLMIDs, ORXICfgConfiguration* in_pConfiguration) const {
  ORX_CFG_TRACE_METHOD();
  if (!in_pConfiguration) return Refused("ERROR: in_pConfiguration is a null pointer");
  ORX_CFG_TRACE("in_ModelPLMIDs.Size(): " << in_ModelPLMIDs.Size());
  return Build<ORXCfgXMLDictionary>("ERROR: pXMLDic is a null pointer", [&](ORXCfgXMLDictionary& io_dic) {
    if (CfgTrace->IsActivated()) CfgTrace->beginTrace(0).endTraceWithLineNumber(0, 0, nullptr);
    ORX_CFG_TRACE("Start Init process");
    const HRESULT rc = Checked(io_dic.Init(in_ModelPLMIDs, in_pConfiguration), "ERROR: Init failed");
    // Written from the fill step because Build makes the query straight after it; when Init fails
    // no query follows, so the line is left out.
    if (SUCCEEDED(rc) && CfgTrace->IsActivated()) {
      CfgTrace->beginTrace(0).endTraceWithLineNumber(0, 0, nullptr);
      ORX_CFG_TRACE("Getting ORXICfgExpressionTransaction pointer");
    }
    return rc;
  });
}

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    const ORXListPtrORXICfgDictionary& in_dictionaries, ORXICfgConfiguration* in_pConfiguration) const {
  ORX_CFG_TRACE_METHOD();
  if (!in_pConfiguration) return Refused("ERROR: in_pConfiguration is a null pointer");
  return Build<ORXCfgXMLDictionary>("ERROR: pXMLDic is a null pointer", [&](ORXCfgXMLDictionary& io_dic) {
    return Checked(io_dic.Init(in_dictionaries, in_pConfiguration), "ERROR: Init failed");
  });
}

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    ORXICfgFilterable* in_pFilterable) const {
  ORX_CFG_TRACE_METHOD();
  if (!in_pFilterable) return Refused("ERROR: in_pFilterable is a null pointer");
  ORXCfgDependencies dependencies;
  // Declared after the record and therefore destroyed before it, and declared outside Build so
  // that the record is emptied on success and failure alike, after the context has been fed.
  const ResetOnExit reset{dependencies};
  return Build<ORXCfgModelerToEngineContext>("ERROR: pCtx is a null pointer", [&](ORXCfgModelerToEngineContext& io_ctx) {
    ORXRefPtr<ORXICfgPrivateFilterable> pPrivFilterable;
    HRESULT rc = in_pFilterable->QueryInterface(IID_ORXICfgPrivateFilterable, getter_AddRefs(pPrivFilterable));
    if (FAILED(rc)) return Checked(rc, "ERROR: QueryInterface on ORXICfgPrivateFilterable failed");
    if (!pPrivFilterable) return Checked(E_FAIL, "ERROR: pPrivFilterable is a null pointer");
    ORXICfgPrivateEffectivity* pRawEffectivity = nullptr;
    rc = pPrivFilterable->GetPrivateEffectivity(pRawEffectivity, nullptr);
    const ORXRefPtr<ORXICfgPrivateEffectivity> pEffectivity =
        ORXRefPtr<ORXICfgPrivateEffectivity>::Adopt(pRawEffectivity);
    if (FAILED(rc)) return Checked(rc, "ERROR: GetPrivateEffectivity failed");
    // A filterable without an effectivity is no error: the record stays empty, and the context
    // still has its date activated and is fed empty lists.
    if (pEffectivity) {
      ORXRefPtr<ORXICfgCoreExpression> pExpr;
      rc = pEffectivity->QueryInterface(IID_ORXICfgCoreExpression, getter_AddRefs(pExpr));
      if (FAILED(rc)) return Checked(rc, "ERROR: QueryInterface on ORXICfgCoreExpression failed");
      if (!pExpr) return Checked(E_FAIL, "ERROR: pExpr is a null pointer");
      rc = pExpr->GetDefinitionDependencies(dependencies);
      if (FAILED(rc)) return Checked(rc, "ERROR: GetDefinitionDependencies failed");
    }
    return Checked(AddDependencies(&io_ctx, dependencies), "ERROR: AddDependencies failed");
  });
}

ORXICfgExpressionTransaction* ORXCfgExpressionTransactionFactoryImpl::GetExpressionTransaction(
    const ORXListPtrORXICfgDictionary& in_dictionaries, const ORXRawCollint* in_pCriteriaToLoad) const {
  ORX_CFG_TRACE_METHOD();
  return Build<ORXCfgModelerToEngineContext>("ERROR: pCtx is a null pointer", [&](ORXCfgModelerToEngineContext& io_ctx) {
    // The same Init as in the filterables and change overload, which passes null for the criteria.
    return Checked(io_ctx.Init(in_dictionaries, in_pCriteriaToLoad), "ERROR: Init failed");
  });
}

// Feeds a context in a fixed order: the date, the dictionaries, then six criteria lists. The first
// negative result stops it, and what was added before stays in the context; the operations here
// then drop the whole object through Build. The record's InheritedEffectivities and
// InheritedDictionaries are not fed.
HRESULT ORXCfgExpressionTransactionFactoryImpl::AddDependencies(ORXICfgModelerToEngineContext* in_pCtx,
                                                                const ORXCfgDependencies& in_dependencies) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  if (!in_pCtx) {
    rc = Checked(E_INVALIDARG, "ERROR: in_pCtx is a null pointer");
  } else if (FAILED(rc = Checked(in_pCtx->ActivateDate(), "ERROR: ActivateDate failed"))) {
    // a context without its date is not handed out
  } else if (SUCCEEDED(rc = Checked(in_pCtx->AddElements(in_dependencies.Dictionaries), "ERROR: AddElements failed"))) {
    // Holds pointers, so the lists are not copied. If DefaultCriteria fails, for example,
    // ImpactingCriteria and Criteria are already in and the remaining three lists are not tried.
    for (const ORXListPtrORXICfgPLMEntity* pList :
         {&in_dependencies.ImpactingCriteria, &in_dependencies.Criteria, &in_dependencies.DefaultCriteria,
          &in_dependencies.DismissedCriteria, &in_dependencies.IncompatibleCriteria, &in_dependencies.RuleCriteria}) {
      rc = Checked(in_pCtx->AddElements(*pList, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), "ERROR: AddElements failed");
      if (FAILED(rc)) break;
    }
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}
