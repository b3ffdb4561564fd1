#include "ORXCfgModelerToEngineContext.h"

#include <memory>

#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgLeakTracking.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXICfgDictionary.h"
#include "ORXPLMIDHashTable.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgInAddRefPtrHolder.h"
#include "PLMCfgInObjectPtr.h"
#include "PLMCfgInSetVal.h"
#include "PLMCfgXMLV2IModelerContext.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgModelerToEngineContext)

ORX_DEFINE_CREATE_BOA(ORXICfgModelerToEngineContext, ORXCfgModelerToEngineContext)
ORX_DEFINE_CREATE_TIE(ORXICfgExpressionTransaction, ORXCfgModelerToEngineContext)
ORX_CFG_INTERFACES(ORXCfgModelerToEngineContext) = {
    ORX_INTERFACE_ENTRY(ORXICfgModelerToEngineContext, CreateBOAORXICfgModelerToEngineContextORXCfgModelerToEngineContext),
    ORX_INTERFACE_ENTRY(ORXICfgExpressionTransaction, CreateTIEORXICfgExpressionTransactionORXCfgModelerToEngineContext)};
ORX_CFG_REGISTER_CLASS(ORXCfgModelerToEngineContext, ORXTypeOfClass_Implementation, ORXICfgModelerToEngineContext,
                       "ORXnull", nullptr)

ORX_CFG_SETTING_BRANCHING_VAR()

namespace {

ORXCfgTrackedClass s_tracked("ORXCfgModelerToEngineContext");

// Size with which the dictionaries cache is made.
constexpr int kDictionariesCacheSize = 1024;

// The identity of a modeler object, with its reference; empty when it gives none.
ORXRefPtr<IUnknown> IdentityOf(const ORXBaseUnknown& in_object) {
  IUnknown* pUnk = nullptr;
  ORXCfgBasicInfraServices::GetIUnknownPtr(in_object, pUnk);
  return ORXRefPtr<IUnknown>::Adopt(pUnk);
}

// The "plmid", "name" and class-name lines of a modeler object.
void TraceModelerObject(const ORXBaseUnknown& in_object, const ORXPLMID& in_id) {
  if (!CfgTrace->IsActivated()) return;
  ORXUnicodeString name;
  ORXCfgBrowseServices::Getname(&in_object, name);
  ORX_CFG_TRACE_TEXT("plmid", in_id.ToString(0));
  ORX_CFG_TRACE_TEXT("name", name);
  ORX_CFG_TRACE(in_object.ClassName());
}

// Gives AddRef to every non-null entry, for a list handed to someone else.
void AddRefAll(const ORXListPtrORXICfgDictionary& in_list) {
  for (int i = 1; i <= in_list.Size(); ++i)
    if (ORXICfgDictionary* p = in_list[i]) p->AddRef();
}

}  // namespace

ORXCfgModelerToEngineContext::ORXCfgModelerToEngineContext()
    : m_PccToEe(PLMCfgInAddRefPtrHolder::sType(), PLMCfgInObjectPtr::sType()),
      m_EeToPcc(PLMCfgInObjectPtr::sType(), PLMCfgInAddRefPtrHolder::sType()),
      m_Wrappers(PLMCfgInObject::sType(), 0, 0.0),
      m_LoadingStatusByModel(PLMCfgInString::sType(), PLMCfgInSetVal::sType()) {
  s_tracked.Constructed(this, &ORXCfgModelerToEngineContext::MetaObject);
}

ORXCfgModelerToEngineContext::~ORXCfgModelerToEngineContext() {
  s_tracked.Destroyed(this);
  // The maps refer to the wrappers and delete no value when they are
  // destroyed: the wrappers go here, once; the maps' own keys (copies of the
  // holders, each with its reference) go with the maps below.
  m_Wrappers.DeleteAll();
  ORXCfgReleaseAll(m_Dictionaries);
  delete m_pEeModelerContext;
  m_pEeModelerContext = nullptr;
  if (m_pDictionariesCache) {
    for (int pos = 1; pos <= m_pDictionariesCache->Size(); ++pos) {
      auto* pList = static_cast<ORXListPtrORXICfgDictionary*>(m_pDictionariesCache->GetValue(pos));
      if (!pList) continue;
      ORXCfgReleaseAll(*pList);
      delete pList;
    }
    m_pDictionariesCache->Release();
    m_pDictionariesCache = nullptr;
  }
}

HRESULT ORXCfgModelerToEngineContext::Init(const ORXListPtrORXICfgDictionary&, const ORXRawCollint*) {
  return E_NOTIMPL;
}

HRESULT ORXCfgModelerToEngineContext::AddFilterableEff(const ORXICfgFilterable&) { return E_NOTIMPL; }

HRESULT ORXCfgModelerToEngineContext::AddChange(const ORXICfgChangeApplicability&, NAMEDEFF_MODE) {
  return E_NOTIMPL;
}

HRESULT ORXCfgModelerToEngineContext::ActivateDate() {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = m_EeContext.ActivateDate();
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgModelerToEngineContext::AddDWS(const ORXICfgDWSHistory&) { return E_NOTIMPL; }

HRESULT ORXCfgModelerToEngineContext::AddElements(const ORXListPtrORXBaseUnknown&, NAMEDEFF_MODE) {
  return E_NOTIMPL;
}

HRESULT ORXCfgModelerToEngineContext::AddElements(const ORXListPtrORXICfgDictionary&) { return E_NOTIMPL; }

HRESULT ORXCfgModelerToEngineContext::AddElements(const ORXListPtrORXICfgPLMEntity&, NAMEDEFF_MODE) {
  return E_NOTIMPL;
}

HRESULT ORXCfgModelerToEngineContext::AddElements(const ORXListPtrORXICfgFilterable&, NAMEDEFF_MODE) {
  return E_NOTIMPL;
}

HRESULT ORXCfgModelerToEngineContext::AddElement(const ORXICfgDictionary&) { return E_NOTIMPL; }

HRESULT ORXCfgModelerToEngineContext::GetEEObjectForPCCObject(const ORXBaseUnknown& in_object,
                                                              PLMCfgInObject*& out_pEEObject) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  const ORXRefPtr<IUnknown> identity = IdentityOf(in_object);
  if (!identity) {
    ORX_CFG_TRACE_ERROR("ERROR: Null IUnknown pointer for input ORXBaseUnknown");
    rc = E_INVALIDARG;
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  // The identifier only feeds the trace; the look-up is by identity.
  ORXPLMID id;
  rc = ORXCfgBrowseServices::GetPLMID(in_object, id);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetPLMID failed");
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  TraceModelerObject(in_object, id);

  const PLMCfgInAddRefPtrHolder key(identity.get());
  if (PLMCfgInObject* pValue = m_PccToEe.Get(key)) {
    const PLMCfgInObjectPtr* pWrapper = PLMCfgInObjectPtr::cast(pValue);
    if (!pWrapper) {
      ORX_CFG_TRACE_ERROR("ERROR: Retrieved element isn't a PLMCfgInObjectPtr");
      rc = E_FAIL;
    } else if (!pWrapper->getObject()) {
      ORX_CFG_TRACE_ERROR("ERROR: PLMCfgInObjectPtr is pointing a null object");
      rc = E_FAIL;
    } else {
      out_pEEObject = pWrapper->getObject();
      rc = S_OK;
    }
  } else {
    ORX_CFG_TRACE(m_PccToEe.toString().str());
    out_pEEObject = nullptr;
    rc = S_FALSE;
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgModelerToEngineContext::GetPCCObjectForEEObject(const PLMCfgInObject& in_object,
                                                              IUnknown*& out_pObject) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  if (PLMCfgInObject* pValue = m_EeToPcc.Get(PLMCfgInObjectPtr(&in_object))) {
    const PLMCfgInAddRefPtrHolder* pHolder = PLMCfgInAddRefPtrHolder::cast(pValue);
    if (!pHolder || !pHolder->GetIUnknown()) {
      ORX_CFG_TRACE_ERROR("ERROR: PLMCfgInPtrHolder is pointing a null object");
      rc = E_FAIL;
    } else {
      out_pObject = pHolder->GetIUnknown();  // borrowed: the pair keeps the reference
    }
  } else {
    ORX_CFG_TRACE("Object not found " << in_object.toString().str());
    rc = S_FALSE;
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgModelerToEngineContext::GetModelerContextForEeEngine(const PLMCfgXMLV2IModelerContext*&) {
  return E_NOTIMPL;
}

const PLMCfgEeExpressionContext& ORXCfgModelerToEngineContext::GetEeExpressionContext() const { return m_EeContext; }

HRESULT ORXCfgModelerToEngineContext::SetDictionaries(const ORXPLMID& in_key,
                                                      const ORXListPtrORXICfgDictionary& in_dictionaries) {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  if (!m_pDictionariesCache) {
    rc = ORXPLMCreatePLMIDHashTable(kDictionariesCacheSize, m_pDictionariesCache);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: ORXPLMCreatePLMIDHashTable FAILED.");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    if (!m_pDictionariesCache) {
      ORX_CFG_TRACE_ERROR("ERROR: m_pDictionariesCache is a NULL pointer");
      rc = E_FAIL;
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
  }
  auto pCopy = std::make_unique<ORXListPtrORXICfgDictionary>(in_dictionaries);
  AddRefAll(*pCopy);
  rc = m_pDictionariesCache->Insert(in_key, pCopy.get());
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: Insert failed");
    ORXCfgReleaseAll(*pCopy);
  } else {
    pCopy.release();  // the cache owns it now
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgModelerToEngineContext::GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const {
  ORX_CFG_TRACE_METHOD();
  AddRefAll(m_Dictionaries);
  out_dictionaries = m_Dictionaries;
  ORX_CFG_TRACE_RC(S_OK);
  return S_OK;
}

HRESULT ORXCfgModelerToEngineContext::GetDictionaries(const ORXPLMID& in_key,
                                                      ORXListPtrORXICfgDictionary& io_dictionaries) const {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_FALSE;
  if (m_pDictionariesCache) {
    void* pValue = nullptr;
    rc = m_pDictionariesCache->Locate(in_key, pValue);
    if (rc == S_OK && pValue) {
      const auto& cached = *static_cast<const ORXListPtrORXICfgDictionary*>(pValue);
      AddRefAll(cached);
      io_dictionaries.Append(cached);
    }
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgModelerToEngineContext::RegisterEePccCouple(const ORXBaseUnknown& in_object,
                                                          const PLMCfgInObject& in_eeObject) {
  ORX_CFG_TRACE_METHOD();
  const ORXRefPtr<IUnknown> identity = IdentityOf(in_object);
  if (!identity) {
    ORX_CFG_TRACE_ERROR("pUnk is a NULL pointer");
    ORX_CFG_TRACE_RC(E_FAIL);
    return E_FAIL;
  }
  // An object without identifier is paired all the same; the failure is the result.
  ORXPLMID id;
  HRESULT rc = ORXCfgBrowseServices::GetPLMID(in_object, id);
  TraceModelerObject(in_object, id);

  // Each map keeps the first pair of its key: a Put over a present key would
  // delete the wrapper that m_Wrappers owns. m_Wrappers takes each wrapper
  // first, so that a refused Put leaves nothing to free.
  const PLMCfgInAddRefPtrHolder modelerKey(identity.get());
  const PLMCfgInObjectPtr engineKey(&in_eeObject);
  if (!m_PccToEe.ContainsKey(modelerKey)) {
    auto* pEngineWrapper = new PLMCfgInObjectPtr(&in_eeObject);
    m_Wrappers.Put(pEngineWrapper);
    m_PccToEe.Put(modelerKey, pEngineWrapper);
  }
  if (!m_EeToPcc.ContainsKey(engineKey)) {
    auto* pModelerWrapper = new PLMCfgInAddRefPtrHolder(identity.get());
    m_Wrappers.Put(pModelerWrapper);
    m_EeToPcc.Put(engineKey, pModelerWrapper);
  }

  if (const PLMCfgEeDicoObject* pDicoObject = PLMCfgEeDicoObject::cast(in_eeObject)) {
    PLMCfgInObject* pHeld = nullptr;
    if (!m_EeContext.GetEEObject(pDicoObject->getGuid(), pHeld)) {
      ORX_CFG_TRACE_ERROR("ERROR: EeObject should have been added to ctxt beforehand.");
      rc = E_FAIL;
    }
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}
