#include "ORXCfgModelerToEngineContext.h"

#include <memory>
#include <new>
#include <vector>

#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgEeExpressionModelerContextImpl.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgLeakTracking.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXICfgConfigurationFeature.h"
#include "ORXICfgConfigurationOptionFeature.h"
#include "ORXICfgConfigurationOptionFeatureUsage.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgModel.h"
#include "ORXICfgPrivateModelLoadingStatus.h"
#include "ORXPLMIDHashTable.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgInAddRefPtrHolder.h"
#include "PLMCfgInIntHolder.h"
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

HRESULT ORXCfgModelerToEngineContext::GetModelerContextForEeEngine(const PLMCfgXMLV2IModelerContext*& out_pContext) {
  ORX_CFG_TRACE_METHOD();
  HRESULT rc = S_OK;
  if (!m_pEeModelerContext) {
    ORXCfgEeExpressionModelerContextImpl* pBuilt = nullptr;
    rc = ORXCfgEeExpressionModelerContextImpl::BuildEeModelerContext(*this, pBuilt);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: BuildEeModelerContext() failed");
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    if (!pBuilt) {
      ORX_CFG_TRACE_ERROR("ERROR: BuildEeModelerContext() returns a null pointer");
      ORX_CFG_TRACE_RC(E_FAIL);
      return E_FAIL;
    }
    m_pEeModelerContext = pBuilt;
  }
  out_pContext = m_pEeModelerContext;  // the same object on every call; the context deletes it
  ORX_CFG_TRACE_RC(rc);
  return rc;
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

// ---- model registration ---------------------------------------------------

namespace {

// One evolution series of a model dictionary and the loaded kind and model
// criteria that gate it.
struct SeriesGate {
  int kind;                     // loaded-criteria kind
  ORXCfgConfigCriteria criteria;
  bool tree;                    // tree series (enableEvolutionTreeSeries) or serial
  unsigned int series;
  const char* criteriaFailed;   // error of HasConfigCriteria
  const char* enableFailed;     // error of switching the series on
};

const SeriesGate kSerialSeries[] = {
    {2, CfgCriteria_Evolution_ProductState, false, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE,
     "ERROR : HasConfigCriteria for States has failed", "ERROR: Unable to enableEvolutionSeries for States"},
    {4, CfgCriteria_Evolution_ManufPlan, false, PLMCfgEeSerialVar::SERIAL_MANUF_PLAN,
     "ERROR : HasConfigCriteria for ManufPlans has failed", "ERROR: Unable to enableEvolutionSeries for ManufPlans"},
    {3, CfgCriteria_Evolution_Unit, false, PLMCfgEeSerialVar::SERIAL_UNIT,
     "ERROR : HasConfigCriteria for Units has failed", "ERROR: Unable to enableEvolutionSeries for Units"}};
const SeriesGate kTreeSeries[] = {
    {2, CfgCriteria_Evolution_ProductState, true, 18, "ERROR : HasConfigCriteria for TreeStates has failed",
     "ERROR: Unable to enableEvolutionTreeSeries for TreeStates"},
    {4, CfgCriteria_Evolution_ManufPlan, true, 19, "ERROR : HasConfigCriteria for ManufPlans has failed",
     "ERROR: Unable to enableEvolutionTreeSeries for ManufPlans"},
    {3, CfgCriteria_Evolution_Unit, false, PLMCfgEeSerialVar::SERIAL_UNIT,
     "ERROR : HasConfigCriteria for Units has failed", "ERROR: Unable to enableEvolutionSeries for Units"}};

bool HasKind(const ORXRawCollint& in_kinds, int in_kind) { return in_kinds.Locate(in_kind) != 0; }

}  // namespace

HRESULT ORXCfgModelerToEngineContext::AddModelCriteria(const ORXICfgModel& in_model, unsigned char in_flag) {
  ORX_CFG_TRACE_METHOD();
  ORXICfgModel& model = const_cast<ORXICfgModel&>(in_model);  // QueryInterface is not const
  const HRESULT result = [&]() -> HRESULT {
    {
      ORXRefPtr<ORXICfgPrivateModelLoadingStatus> status;
      HRESULT rc = model.QueryInterface(IID_ORXICfgPrivateModelLoadingStatus, getter_AddRefs(status));
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: QueryInterface IID_ORXICfgPrivateModelLoadingStatus failed");
        return rc;
      }
      if (!status) {
        ORX_CFG_TRACE_ERROR("ERROR: QueryInterface IID_ORXICfgPrivateModelLoadingStatus returns a null pointer");
        return E_FAIL;
      }
      m_LoadedCriteria.RemoveAll();
      ORXRawCollint kinds;
      rc = status->GetLoadedCriteria(kinds);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetLoadedCriteria () failed");
        return rc;
      }
      for (int pos = 1; pos <= kinds.Size(); ++pos) m_LoadedCriteria.Append(kinds[pos]);
    }

    PLMCfgInObject* pPaired = nullptr;
    HRESULT rc = static_cast<ORXICfgModelerToEngineContext*>(this)->GetEEObjectForPCCObject(in_model, pPaired);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObject FAILED.");
      return rc;
    }

    if (pPaired) {  // a known model: only its loading status grows
      const PLMCfgEeModelDico* pKnown = PLMCfgEeModelDico::cast(pPaired);
      if (!pKnown) {
        ORX_CFG_TRACE_ERROR("ERROR : unexpected type registered for ORXICfgModel : cast failed");
        return E_FAIL;
      }
      PLMCfgInObjectVal* pValue = m_LoadingStatusByModel.Get(pKnown->getName());
      if (!pValue) {
        ORX_CFG_TRACE_ERROR("ERROR : unexpected, model is stored but not its previous loading status");
        return E_FAIL;
      }
      PLMCfgInSetVal* pStatus = PLMCfgInSetVal::cast(pValue);
      if (!pStatus) {
        ORX_CFG_TRACE_ERROR("ERROR : unexpected type in map, cast failed for loading status.");
        return E_FAIL;
      }
      bool grew = false;
      for (int pos = 1; pos <= m_LoadedCriteria.Size(); ++pos)
        if (pStatus->Put(PLMCfgInIntHolder(m_LoadedCriteria[pos])) == S_OK) grew = true;
      return grew ? S_OK : S_FALSE;
    }

    ORXUnicodeString modelName;
    rc = in_model.GetName(modelName);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetName FAILED.");
      return rc;
    }
    const PLMCfgInString name = ORXCfgTypesConversionServices::ConvertString(modelName);
    unsigned char guid[16] = {0};
    rc = ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(in_model, guid);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GenerateUuidFromPLMPhysicalId FAILED.");
      return rc;
    }
    PLMCfgEeModelDico* pDico = new (std::nothrow) PLMCfgEeModelDico(name, PLMCfgInGuid(guid));
    if (!pDico) {
      ORX_CFG_TRACE_ERROR("NULL pointer");
      return E_FAIL;
    }
    ORX_CFG_TRACE("Dictionary creation: model '" << name.str() << "'");
    rc = m_EeContext.AddModelDico(pDico, in_flag);  // takes pDico over, whatever it answers
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR, AddModelDico to Context failed.");
      return rc;
    }
    rc = RegisterEePccCouple(in_model, *pDico);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: RegisterEePccCouple FAILED.");
      return rc;
    }
    ORXRefPtr<ORXICfgDictionary> dictionary;
    rc = model.QueryInterface(IID_ORXICfgDictionary, getter_AddRefs(dictionary));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface FAILED.");
      return rc;
    }
    if (!dictionary) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }
    m_Dictionaries.Append(dictionary.detach());  // the list keeps the query's reference

    PLMCfgInSetVal status(PLMCfgInIntHolder::sType());
    for (int pos = 1; pos <= m_LoadedCriteria.Size(); ++pos) status.Put(PLMCfgInIntHolder(m_LoadedCriteria[pos]));
    rc = m_LoadingStatusByModel.Put(name, status);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : Put model loading status in map failed");
      return rc;
    }

    for (const SeriesGate& gate : s_BranchingVar ? kTreeSeries : kSerialSeries) {
      if (!HasKind(m_LoadedCriteria, gate.kind)) continue;
      rc = in_model.HasConfigCriteria(gate.criteria);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR(gate.criteriaFailed);
        return rc;
      }
      if (rc != S_OK) continue;  // the model has no criteria of that kind
      rc = gate.tree ? pDico->enableEvolutionTreeSeries(gate.series, 0)
                     : pDico->enableEvolutionSeries(static_cast<PLMCfgEeSerialVar::SerialExternalType>(gate.series));
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR(gate.enableFailed);
        return rc;
      }
    }
    return S_OK;
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

// ---- configuration features and options -----------------------------------

HRESULT ORXCfgModelerToEngineContext::AddConfigFeature(const ORXICfgModel& in_model,
                                                       const ORXICfgConfigurationFeature& in_feature) {
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext& self = *this;
  bool attachedOnly = false;  // a feature paired before: no result line
  const HRESULT result = [&]() -> HRESULT {
    PLMCfgInObject* pFeatureEe = nullptr;
    PLMCfgInObject* pModelEe = nullptr;
    HRESULT rc = self.GetEEObjectForPCCObject(in_feature, pFeatureEe);
    if (SUCCEEDED(rc)) rc = self.GetEEObjectForPCCObject(in_model, pModelEe);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObject FAILED.");
      return rc;
    }
    if (!pModelEe) {
      ORX_CFG_TRACE_ERROR("ERROR : model has not yet been added to context.");
      return E_FAIL;
    }
    PLMCfgEeModelDico* pModelDico = PLMCfgEeModelDico::cast(pModelEe);
    if (!pModelDico) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }

    if (pFeatureEe) {  // paired already: one engine variable serves every model
      PLMCfgEeDicoObject* pVariable = PLMCfgEeDicoObject::cast(pFeatureEe);
      if (!pVariable) {
        ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
        return E_FAIL;
      }
      rc = m_EeContext.AddConfigFeature(pVariable, *pModelDico);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: addConfigFeature FAILED.");
        return rc;
      }
      attachedOnly = true;
      return S_OK;
    }

    unsigned char exclusive = 0;
    rc = in_feature.IsExclusive(exclusive);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: IsExclusive FAILED.");
      return rc;
    }
    ORXUnicodeString featureName;
    rc = in_feature.GetName(featureName);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetName FAILED.");
      return rc;
    }
    ORX_CFG_TRACE_TEXT("name", featureName);
    const PLMCfgInString name = ORXCfgTypesConversionServices::ConvertString(featureName);
    unsigned char guidBytes[16] = {0};
    rc = ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(in_feature, guidBytes);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GenerateUuidFromPLMLogicalId FAILED.");
      return rc;
    }
    PLMCfgInGuid guid;
    guid.setArray(guidBytes);

    // Another modeler object of the same feature may have brought its
    // variable already; it must be of the kind this feature needs.
    PLMCfgInObject* pFound = nullptr;
    m_EeContext.GetEEObject(guid, pFound);
    PLMCfgEeDicoObject* pVariable = nullptr;
    if (pFound) {
      pVariable = exclusive ? static_cast<PLMCfgEeDicoObject*>(PLMCfgEeSelectionVar::cast(pFound))
                            : static_cast<PLMCfgEeDicoObject*>(PLMCfgEeCategory::cast(pFound));
      if (!pVariable) {
        ORX_CFG_TRACE_ERROR("ERROR: unexpected case.");
        return E_FAIL;
      }
    } else if (exclusive) {
      ORX_CFG_TRACE("Dictionary creation: exclusive feature '" << name.str() << "'");
      pVariable = new PLMCfgEeSelectionVar(name, guid);
    } else {
      ORX_CFG_TRACE("Dictionary creation: non-exclusive feature '" << name.str() << "'");
      pVariable = new PLMCfgEeCategory(name, guid);
    }
    rc = m_EeContext.AddConfigFeature(pVariable, *pModelDico);  // takes a new variable over, whatever it answers
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : AddConfigFeature failed.");
      return rc;
    }
    rc = RegisterEePccCouple(in_feature, *pVariable);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: RegisterEePccCouple FAILED.");
      return rc;
    }
    const PLMCfgEeSelectionVar* pSelection = PLMCfgEeSelectionVar::cast(pVariable);
    const PLMCfgEeCategory* pCategory = PLMCfgEeCategory::cast(pVariable);

    ORXListPtrORXICfgConfigurationOptionFeatureUsage usageList;
    rc = in_feature.GetOptionFeatures(usageList, 0, 0);
    // Each usage is released as soon as its option is read; on a failure the
    // ones not visited yet go with the vector.
    std::vector<ORXRefPtr<ORXICfgConfigurationOptionFeatureUsage>> usages;
    for (int pos = 1; pos <= usageList.Size(); ++pos)
      usages.push_back(ORXRefPtr<ORXICfgConfigurationOptionFeatureUsage>::Adopt(usageList[pos]));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetOptionFeatures FAILED.");
      return rc;
    }
    ORX_CFG_TRACE_NUMBER("nbOpt", static_cast<int>(usages.size()));

    for (ORXRefPtr<ORXICfgConfigurationOptionFeatureUsage>& usage : usages) {
      if (!usage) {
        ORX_CFG_TRACE_ERROR("NULL pointer");
        return E_FAIL;
      }
      ORXICfgConfigurationOptionFeature* pOptionRaw = nullptr;
      rc = usage->GetOptionFeature(pOptionRaw);
      const ORXRefPtr<ORXICfgConfigurationOptionFeature> option =
          ORXRefPtr<ORXICfgConfigurationOptionFeature>::Adopt(pOptionRaw);
      usage.reset();
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetOptionFeature FAILED.");
        return rc;
      }
      if (!option) {
        ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
        return E_FAIL;
      }
      ORXUnicodeString optionText;
      rc = option->GetName(optionText);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetName FAILED.");
        return rc;
      }
      ORX_CFG_TRACE_TEXT("name", optionText);
      const PLMCfgInString optionName = ORXCfgTypesConversionServices::ConvertString(optionText);
      unsigned char optionBytes[16] = {0};
      rc = ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*option, optionBytes);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GenerateUuidFromPLMPhysicalId FAILED.");
        return rc;
      }
      // One engine option per name: a second option of that name stays unpaired.
      if (pSelection ? pSelection->getValue(optionName) != nullptr : pCategory->getOptionVar(optionName) != nullptr)
        continue;
      ORX_CFG_TRACE((pSelection ? "Dictionary creation: exclusive feature option '"
                                : "Dictionary creation: non-exclusive feature option '")
                    << optionName.str() << "'");
      const PLMCfgInGuid optionGuid(optionBytes);
      rc = m_EeContext.AddConfigFeatureOption(optionName, optionGuid, *pVariable);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : AddConfigFeatureOption failed");
        return rc;
      }
      PLMCfgEeDicoObject* pOptionEe = nullptr;
      rc = m_EeContext.GetConfigFeatureOption(optionGuid, pOptionEe);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : GetConfigFeatureOption failed");
        return rc;
      }
      if (!pOptionEe) {
        ORX_CFG_TRACE_ERROR("ERROR : GetConfigFeatureOption FAILED");
        return E_FAIL;
      }
      const bool expectedKind = pSelection ? PLMCfgEeSelectionValue::cast(pOptionEe) != nullptr
                                           : PLMCfgEeCatOptionVar::cast(pOptionEe) != nullptr;
      if (!expectedKind) {
        ORX_CFG_TRACE_ERROR("ERROR : cast FAILED, unexpected type");
        return E_FAIL;
      }
      rc = RegisterEePccCouple(*option, *pOptionEe);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: RegisterEePccCouple FAILED.");
        return rc;
      }
    }
    return S_OK;
  }();
  if (!attachedOnly) ORX_CFG_TRACE_RC(result);
  return result;
}
