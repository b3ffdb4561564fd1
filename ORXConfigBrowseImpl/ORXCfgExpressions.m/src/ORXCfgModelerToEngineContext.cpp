/*
 * Fills an engine expression context with the counterparts of modeler objects and remembers which
 * object stands for which. AddElements sorts incoming objects by interface and sends them to their
 * adders; an adder makes the engine object, hands it to m_EeContext and pairs the two through
 * RegisterEePccCouple, in that order. Models go before features, tracks and milestones, which are
 * attached to a model's dictionary. m_LoadedCriteria, refreshed by AddModelCriteria, steers which
 * series and nodes are added. What was added before a failure stays in the context.
 */
#include "ORXCfgModelerToEngineContext.h"

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "ORXCfgAttributeNames.h"
#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgEeExpressionModelerContextImpl.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgLeakTracking.h"
#include "ORXCfgModelerServices.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXICfgApplicabilityHandler.h"
#include "ORXICfgChangeApplicability.h"
#include "ORXICfgConfigurationFeature.h"
#include "ORXICfgConfigurationFeatureUsage.h"
#include "ORXICfgConfigurationOptionFeature.h"
#include "ORXICfgConfigurationOptionFeatureUsage.h"
#include "ORXICfgCoreExpression.h"
#include "ORXICfgDWSHistory.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgManufacturingPlan.h"
#include "ORXICfgMilestone.h"
#include "ORXICfgModel.h"
#include "ORXICfgPLMEntity.h"
#include "ORXICfgPrivateAttrAccess.h"
#include "ORXICfgPrivateEffectivity.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXICfgPrivateFilterable.h"
#include "ORXICfgPrivateModelLoadingStatus.h"
#include "ORXICfgProductState.h"
#include "ORXICfgTrack.h"
#include "ORXIInstance.h"
#include "ORXPLMIDHashTable.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgInAddRefPtrHolder.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"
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
  // GetIUnknownPtr gives a counted pointer, which Adopt takes over without counting again.
  // Identities are used as keys because two interface pointers of one object can differ, while its
  // IUnknown stays the same by the COM rules.
  IUnknown* pUnk = nullptr;
  ORXCfgBasicInfraServices::GetIUnknownPtr(in_object, pUnk);
  return ORXRefPtr<IUnknown>::Adopt(pUnk);
}

// The "plmid", "name" and class-name lines of a modeler object.
void TraceModelerObject(const ORXBaseUnknown& in_object, const ORXPLMID& in_id) {
  // Left at once when the trace is off, so that no name is read from the modeler for lines that
  // would not be written.
  if (!CfgTrace->IsActivated()) return;
  ORXUnicodeString name;
  ORXCfgBrowseServices::Getname(&in_object, name);
  ORX_CFG_TRACE_TEXT("plmid", in_id.ToString(0));
  ORX_CFG_TRACE_TEXT("name", name);
  ORX_CFG_TRACE(in_object.ClassName());
}

// Gives AddRef to every non-null entry, for a list handed to someone else.
void AddRefAll(const ORXListPtrORXICfgDictionary& in_list) {
  // The lists hold plain pointers, so the entries of a list that leaves the context or enters its
  // cache are counted here first. Null entries are passed over.
  for (int i = 1; i <= in_list.Size(); ++i)
    if (ORXICfgDictionary* p = in_list[i]) p->AddRef();
}

}  // namespace

// Both maps hold small wrapper objects: the modeler side wraps an IUnknown with its reference, the
// engine side a plain engine pointer. The wrappers used as values are also kept in m_Wrappers,
// which is what frees them. m_LoadingStatusByModel keeps, under the engine name of a model, the
// set of criteria kinds seen for it so far.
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
  // These are the references that AddModelCriteria detached into the list, one for each model it
  // added.
  ORXCfgReleaseAll(m_Dictionaries);
  delete m_pEeModelerContext;
  m_pEeModelerContext = nullptr;
  // The hash table knows its values as void pointers, so the lists have to be freed here: each one
  // drops its references and is deleted before the table itself is released. The cast has to match
  // the list type that SetDictionaries inserts.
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

// ---- changes and DWS histories ---------------------------------------------

namespace {

// Engine publication status of a change's status; false for a value that
// names none.
bool MapPublicationStatus(ORXICfgChangeApplicability::PublicationStatus in_status,
                          PLMCfgEePredefEff::PublicationStatus& out_status) {
  // There is no default case: a value outside the three leaves out_status as it was and answers
  // false, which AddChange turns into E_FAIL.
  switch (in_status) {
    case ORXICfgChangeApplicability::UNPUBLISHED: out_status = PLMCfgEePredefEff::UNPUBLISHED; return true;
    case ORXICfgChangeApplicability::OFFICIALIZED: out_status = PLMCfgEePredefEff::OFFICIALIZED; return true;
    case ORXICfgChangeApplicability::REJECTED: out_status = PLMCfgEePredefEff::REJECTED; return true;
  }
  return false;
}

// A dependencies record whose references go on every way out.
struct OwnedDependencies {
  // The destructor gives back what GetDefinitionDependencies put in the record, also when that
  // call fails halfway. Copying is ruled out because two copies would give the same references
  // back twice.
  OwnedDependencies() = default;
  OwnedDependencies(const OwnedDependencies&) = delete;
  OwnedDependencies& operator=(const OwnedDependencies&) = delete;
  ~OwnedDependencies() { record.Reset(); }
  ORXCfgDependencies record;
};

}  // namespace

// The named effectivity is made from the change's name, GUID and publication status, put into the
// engine context and paired before its expression is looked for. With NAMEDEFF_ONLY the work ends
// there. Otherwise the models that the definition names are loaded, then the expression is built
// and handed to the effectivity. When one of these later steps fails, the effectivity stays
// without an expression, and the next full call skips the making and takes up from there.
HRESULT ORXCfgModelerToEngineContext::AddChange(const ORXICfgChangeApplicability& in_change, NAMEDEFF_MODE in_mode) {
  ORX_CFG_TRACE_METHOD();
  ORXICfgChangeApplicability& change = const_cast<ORXICfgChangeApplicability&>(in_change);  // QueryInterface is not const
  const HRESULT result = [&]() -> HRESULT {
    unsigned char guidBytes[16] = {0};
    HRESULT rc = ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(in_change, guidBytes);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GenerateUuidFromPLMPhysicalId failed.");
      return rc;
    }
    const PLMCfgInGuid guid(guidBytes);
    // A change known already is done, unless it came in without its
    // expression and is now asked for in full: its named effectivity is
    // then given the expression (never made a second time).
    PLMCfgEePredefEff* pEff = nullptr;
    m_EeContext.GetChange(guid, pEff);
    if (pEff && (in_mode == NAMEDEFF_ONLY || pEff->getExpr())) return S_OK;

    ORXRefPtr<ORXICfgApplicabilityHandler> handler;
    rc = change.QueryInterface(IID_ORXICfgApplicabilityHandler, getter_AddRefs(handler));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgApplicabilityHandler failed.");
      return rc;
    }
    if (!handler) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface returns a null pointer on ORXICfgApplicabilityHandler.");
      return E_FAIL;
    }
    ORXICfgChangeApplicability* pApplicability = nullptr;
    // The publication status and the expression are read from what the handler answers, which need
    // not be the change itself. The name, the GUID and the pairing still come from in_change.
    rc = handler->GetApplicability(pApplicability);
    const ORXRefPtr<ORXICfgChangeApplicability> applicability =
        ORXRefPtr<ORXICfgChangeApplicability>::Adopt(pApplicability);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetApplicability failed.");
      return rc;
    }
    if (!applicability) {
      ORX_CFG_TRACE_ERROR("ERROR: GetApplicability returns a null pointer.");
      return E_FAIL;
    }
    ORXRefPtr<ORXICfgCoreExpression> core;
    rc = applicability->QueryInterface(IID_ORXICfgCoreExpression, getter_AddRefs(core));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgCoreExpression failed.");
      return rc;
    }
    if (!core) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface returns a null pointer on ORXICfgCoreExpression.");
      return E_FAIL;
    }

    if (!pEff) {
      ORXUnicodeString changeName;
      in_change.GetName(changeName);  // an unread name stays empty
      const PLMCfgInString name = ORXCfgTypesConversionServices::ConvertString(changeName);
      ORX_CFG_TRACE_TEXT("sysApplicabilityName", changeName);

      ORXICfgChangeApplicability::PublicationStatus status = ORXICfgChangeApplicability::UNPUBLISHED;
      rc = applicability->GetPublicationStatus(status);
      PLMCfgEePredefEff::PublicationStatus engineStatus = PLMCfgEePredefEff::UNPUBLISHED;
      // A readable status that has no engine counterpart arrives here with a success code, so
      // E_FAIL has to be put in its place; otherwise the caller would take the refused change for
      // an added one.
      if (FAILED(rc) || !MapPublicationStatus(status, engineStatus)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetPublicationStatus FAILED.");
        return FAILED(rc) ? rc : E_FAIL;
      }

      pEff = new PLMCfgEePredefEff(name, guid, engineStatus, PLMCfgEePredefEff::TYPE_IN_CONTEXT);
      // Adding comes before pairing, because RegisterEePccCouple looks the GUID of a dictionary
      // object up in the engine context and fails when it is missing. pEff may name another object
      // after the call, so the pairing uses the pointer as the call left it.
      rc = m_EeContext.AddChangeRef(pEff);  // takes pEff over; an equal one held answers in its place
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : AddChangeRef to expression context failed.");
        return rc;
      }
      rc = RegisterEePccCouple(in_change, *pEff);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: RegisterEePccCouple FAILED.");
        return rc;
      }
      if (in_mode == NAMEDEFF_ONLY) return S_OK;
    }

    {
      // The record is needed for its models alone, so a block of its own gives its references back
      // before the expression is read. The models have to be in the context by then, and a
      // dictionary that is null or no model fails the change.
      OwnedDependencies dependencies;
      rc = core->GetDefinitionDependencies(dependencies.record);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetDefinitionDependencies FAILED.");
        return rc;
      }
      const ORXListPtrORXICfgDictionary& models = dependencies.record.Dictionaries;
      for (int pos = 1; pos <= models.Size(); ++pos) {
        if (!models[pos]) {
          ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
          return E_FAIL;
        }
        ORXRefPtr<ORXICfgModel> model;
        rc = models[pos]->QueryInterface(IID_ORXICfgModel, getter_AddRefs(model));
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: QueryInterface FAILED.");
          return rc;
        }
        if (!model) {
          ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
          return E_FAIL;
        }
        rc = AddModelWithContent(*model, 1);
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: AddModelWithContent FAILED.");
          return rc;
        }
      }
    }

    ORXRawCollint domains;
    rc = core->GetValuatedDomains(domains);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetValuatedDomains failed");
      return rc;
    }
    // The ConfigChange domain wins when both domains have a value, and the evolution domain is
    // taken when it stands alone. With neither, the change is complete as a named effectivity
    // without an expression.
    ORXCfgDiversityDomain domain = CfgDomain_Unset;
    if (domains.Locate(CfgDomain_ConfigChange))
      domain = CfgDomain_ConfigChange;
    else if (domains.Locate(CfgDomain_ConfigChange_Evolution))
      domain = CfgDomain_ConfigChange_Evolution;
    else {
      ORX_CFG_TRACE("no applicability defined");
      return S_OK;
    }

    ORXICfgPrivateExpression* pPrivate = nullptr;
    {
      // The context itself answers for the transaction, through its adapter. The reference is
      // needed for the one call to GetPrivateExpression, and the inner block drops it right after.
      ORXRefPtr<ORXICfgExpressionTransaction> transaction;
      rc = static_cast<ORXICfgModelerToEngineContext*>(this)->QueryInterface(IID_ORXICfgExpressionTransaction,
                                                                               getter_AddRefs(transaction));
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgExpressionTransaction");
        return rc;
      }
      if (!transaction) {
        ORX_CFG_TRACE_ERROR("ERROR: pTrans is a null pointer");
        return E_FAIL;
      }
      rc = core->GetPrivateExpression(domain, pPrivate, transaction.get(), nullptr, 2);
    }
    const ORXRefPtr<ORXICfgPrivateExpression> expression = ORXRefPtr<ORXICfgPrivateExpression>::Adopt(pPrivate);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetPrivateExpression FAILED.");
      return rc;
    }
    if (rc != S_OK) return S_OK;  // no expression object there: the named effectivity stays without one
    if (!expression) {
      ORX_CFG_TRACE_ERROR("ERROR: Call to GetPrivateExpression returns a null pointer.");
      return E_FAIL;
    }

    // GetEeExpression takes the context pointer by reference, to which "this" cannot be bound,
    // hence the local copy. The expression it gives belongs to the caller: the unique_ptr deletes
    // it on the error returns until it is released to pEff.
    ORXICfgModelerToEngineContext* pSelf = this;
    PLMCfgEeExpression* pExpression = nullptr;
    rc = expression->GetEeExpression(pSelf, pExpression);
    std::unique_ptr<PLMCfgEeExpression> engineExpression(pExpression);  // deleted on a failure
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEeExpression FAILED.");
      return rc;
    }
    if (!engineExpression) {
      ORX_CFG_TRACE_ERROR("ERROR: Call to GetEeExpression returns a null pointer.");
      return E_FAIL;
    }
    pExpression = engineExpression.release();
    pEff->setExpr(pExpression);  // takes the expression over
    return S_OK;
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

HRESULT ORXCfgModelerToEngineContext::ActivateDate() {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = m_EeContext.ActivateDate();
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// An empty history brings no effectivity, yet dated activation is still switched on. A history
// with content becomes a named effectivity of TYPE_GLOBAL that gets no expression here, unlike the
// TYPE_IN_CONTEXT one of a change.
HRESULT ORXCfgModelerToEngineContext::AddDWS(const ORXICfgDWSHistory& in_dws) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT result = [&]() -> HRESULT {
    HRESULT rc = S_OK;
    if (in_dws.IsEmpty() == 0) {
      ORXUnicodeString dwsName;
      rc = in_dws.GetName(dwsName);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : GetName for DWS FAILED");
        return rc;
      }
      const PLMCfgInString name = ORXCfgTypesConversionServices::ConvertString(dwsName);
      unsigned char guidBytes[16] = {0};
      rc = ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(in_dws, guidBytes);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GenerateUuidFromPLMPhysicalId FAILED.");
        return rc;
      }
      const PLMCfgInGuid guid(guidBytes);
      // The engine holds one named effectivity per GUID: a history known
      // already is not made or paired again, only dated activation follows.
      PLMCfgEePredefEff* pEff = nullptr;
      m_EeContext.GetChange(guid, pEff);
      if (!pEff) {
        pEff = new PLMCfgEePredefEff(name, guid, static_cast<unsigned char>(0), PLMCfgEePredefEff::TYPE_GLOBAL);
        rc = m_EeContext.AddChangeRef(pEff);  // takes pEff over; an equal one held answers in its place
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR : Add DWS ChangeRef to Engine Context Failed.");
          return rc;
        }
        rc = RegisterEePccCouple(in_dws, *pEff);
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR : RegisterEePccCouple failed");
          return rc;
        }
      }
    }
    rc = m_EeContext.ActivateDate();
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR : ActivateDWSDate failed");
    return rc;
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

// Answers S_OK with a borrowed pointer, S_FALSE with null for an object that is not paired, and a
// failure with the output untouched. Since S_FALSE passes a FAILED test, callers have to look at
// the pointer too.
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
    // The map's value is a wrapper around the engine object. A value of another type or an empty
    // wrapper means a damaged map and fails, so that it cannot be mistaken for an object that is
    // simply not paired.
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

// The reverse look-up. A miss gives S_FALSE and leaves out_pObject as it was, whereas
// GetEEObjectForPCCObject sets its output to null; a caller that wants to tell a miss by the
// pointer has to start with null, as the list conversions do.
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

// The object is made at the first call and kept until the destructor deletes it, so the pointer
// given out is good for as long as this context lives. A failed build stores nothing, and the next
// call tries again.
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

// Keeps a copy of the list under the key, with a reference on each non-null entry, so the caller's
// own list may go afterwards. The table is made at the first use.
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
  // The copy changes hands when Insert succeeds. On a failure the unique_ptr deletes the list
  // object, but the references taken just before have to be dropped by hand, because the list
  // holds plain pointers.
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

// Hands out the models added so far, in the order of their adding, with a reference on each for
// the caller. The output is overwritten here, whereas the overload with a key appends to it.
HRESULT ORXCfgModelerToEngineContext::GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const {
  ORX_CFG_TRACE_METHOD();
  AddRefAll(m_Dictionaries);
  out_dictionaries = m_Dictionaries;
  ORX_CFG_TRACE_RC(S_OK);
  return S_OK;
}

// The answer is S_FALSE while nothing has been cached, and the table's own answer after that.
// References are taken on the cached entries before they are appended, so that the cache and the
// caller each hold their own; without a match the list stays as it was.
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

// Several modeler objects may share one engine object. Say option O is paired with engine value V,
// and later a usage U of O is paired with V as well: m_PccToEe then leads from O and from U to V,
// while m_EeToPcc keeps V to O, so a conversion back to the modeler gives the option.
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

  // An engine dictionary object must be in m_EeContext already, found by its GUID, which is why
  // the adders add first and pair second. The pair is kept even when this check fails; the caller
  // learns of it through E_FAIL.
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

// ---- Init and the element dispatch ----------------------------------------

namespace {

// Locate answers a position that counts from 1, so zero means that the kind is absent.
bool HasKind(const ORXRawCollint& in_kinds, int in_kind) { return in_kinds.Locate(in_kind) != 0; }

// The interface in_iid of the object, with its reference; empty when the
// query fails or answers nothing.
template <class I>
ORXRefPtr<I> QueryAs(const ORXBaseUnknown& in_object, const IID& in_iid) {
  // A failed query and a null answer both come out as an empty pointer, that is, "not of this
  // kind". The chains of tests in AddElements rely on this to go on to the next interface. The
  // const_cast is there because QueryInterface is not const.
  ORXRefPtr<I> p;
  if (FAILED(const_cast<ORXBaseUnknown&>(in_object).QueryInterface(in_iid, getter_AddRefs(p)))) p.reset();
  return p;
}

// Copies a typed list into the dispatcher's form, without references; false
// at the first null entry.
template <class T>
bool CopyEntries(const ORXListPtr<T>& in_list, ORXListPtrORXBaseUnknown& out_elements) {
  // The entries are borrowed, so the typed list has to outlive the copy; the callers use the copy
  // within their own call. On false the output holds the entries before the null one, and the
  // callers drop it.
  for (int pos = 1; pos <= in_list.Size(); ++pos) {
    T* p = in_list[pos];
    if (!p) return false;
    out_elements.Append(p);
  }
  return true;
}

// The codes Init records when it is given none.
const int kDefaultCriteriaToLoad[] = {CfgCriteria_Variant_ConfigFeature, CfgCriteria_Evolution_ManufPlan,
                                      CfgCriteria_Evolution_Milestone, CfgCriteria_Evolution_ProductState,
                                      CfgCriteria_Evolution_Unit};

}  // namespace

// Null and empty differ here: null brings the five default codes, while a list without entries
// records none. Codes are appended to those held already and do not replace them.
HRESULT ORXCfgModelerToEngineContext::Init(const ORXListPtrORXICfgDictionary& in_dictionaries,
                                           const ORXRawCollint* in_pCriteriaToLoad) {
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext& self = *this;
  const HRESULT result = [&]() -> HRESULT {
    if (in_pCriteriaToLoad) {
      for (int pos = 1; pos <= in_pCriteriaToLoad->Size(); ++pos) m_CriteriaToLoad.Append((*in_pCriteriaToLoad)[pos]);
    } else {
      for (int code : kDefaultCriteriaToLoad) m_CriteriaToLoad.Append(code);
    }
    // An empty dictionary list answers S_FALSE, which is no failure, so dated activation is still
    // reached.
    HRESULT rc = self.AddElements(in_dictionaries);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to add list of Dictionary");
      return rc;
    }
    rc = self.ActivateDate();
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: Unable to activate date");
    return rc;
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

// Two passes make the result independent of whether a model stands before or after what hangs on
// it. Given a feature followed by its model, pass 1 leaves the feature alone and adds the model,
// and pass 2 attaches the feature to the model now in m_Dictionaries. Milestones wait for pass 2
// as well, because a new one needs its track paired.
HRESULT ORXCfgModelerToEngineContext::AddElements(const ORXListPtrORXBaseUnknown& in_elements, NAMEDEFF_MODE in_mode) {
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext& self = *this;
  const int count = in_elements.Size();
  ORX_CFG_TRACE_NUMBER("nbElem", count);

  // Attaches the feature to every model known so far.
  const auto addToKnownModels = [&](const ORXICfgConfigurationFeature& in_feature) -> HRESULT {
    // With no model known yet the loop has nothing to do and the feature is passed over with S_OK.
    // The list holds dictionary interfaces, so the model interface has to be asked for again on
    // each entry.
    for (int pos = 1; pos <= m_Dictionaries.Size(); ++pos) {
      ORXICfgDictionary* pDico = m_Dictionaries[pos];
      if (!pDico) {
        ORX_CFG_TRACE_ERROR("ERROR: pDico is a NULL pointer.");
        return E_FAIL;
      }
      ORXRefPtr<ORXICfgModel> model;
      HRESULT rc = pDico->QueryInterface(IID_ORXICfgModel, getter_AddRefs(model));
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: QueryInterface FAILED.");
        return rc;
      }
      if (!model) {
        ORX_CFG_TRACE_ERROR("ERROR: pModel is a NULL pointer.");
        return E_FAIL;
      }
      rc = AddConfigFeature(*model, in_feature);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: AddConfigFeature FAILED.");
        return rc;
      }
    }
    return S_OK;
  };

  // Pass 1: models, filterables, changes, DWS histories, product states,
  // manufacturing plans and tracks; the first interface an entry answers decides.
  const auto firstPass = [&](const ORXBaseUnknown& in_entry) -> HRESULT {
    // An entry that answers none of these interfaces is left alone with S_OK. The order of the
    // tests counts for an object with several of them: a filterable that is also a change is added
    // as a filterable.
    HRESULT rc = S_OK;
    if (const auto model = QueryAs<ORXICfgModel>(in_entry, IID_ORXICfgModel)) {
      // Loading a model also replaces m_LoadedCriteria by the kinds of that model. The tests on
      // kinds further down, in both passes and for the units, read the set as the latest model
      // left it.
      rc = AddModelWithContent(*model, 1);
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: AddModelWithContent FAILED.");
    } else if (const auto filterable = QueryAs<ORXICfgFilterable>(in_entry, IID_ORXICfgFilterable)) {
      rc = self.AddFilterableEff(*filterable);
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: AddFilterableEff FAILED.");
    } else if (const auto change = QueryAs<ORXICfgChangeApplicability>(in_entry, IID_ORXICfgChangeApplicability)) {
      rc = self.AddChange(*change, in_mode);
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: AddChange FAILED.");
    } else if (const auto dws = QueryAs<ORXICfgDWSHistory>(in_entry, IID_ORXICfgDWSHistory)) {
      rc = self.AddDWS(*dws);
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: AddDWS FAILED.");
    } else if (const auto state = QueryAs<ORXICfgProductState>(in_entry, IID_ORXICfgProductState)) {
      // Without branching, a state is a single revision with a sequence number. With branching,
      // the walk starts at this state and takes its successors along, unless kind 2 is loaded, in
      // which case the states come with the content of their model.
      if (!s_BranchingVar) {
        rc = AddProductState(*state, nullptr);
        if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: AddProductState FAILED.");
      } else if (!HasKind(m_LoadedCriteria, 2)) {
        // The walk hands out a reference for each state it reaches. This caller has no use for the
        // states, and the owned list gives the references back when the block ends.
        ORXCfgOwnedList<ORXICfgProductState> reached;
        rc = AddProductStateTree(*state, nullptr, reached.list, nullptr);
        if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: Call to AddProductStateTree() has failed.");
      }
    } else if (const auto plan = QueryAs<ORXICfgManufacturingPlan>(in_entry, IID_ORXICfgManufacturingPlan)) {
      if (!s_BranchingVar) {
        rc = AddManufPlan(*plan, nullptr);
        if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: AddManufPlan FAILED.");
      } else if (!HasKind(m_LoadedCriteria, 4)) {
        // The first null makes this plan the start of a tree, the second has the plan asked for
        // its own model. The model must be in the context already, since plans do not bring theirs
        // in.
        rc = AddManufPlanTree(*plan, nullptr, nullptr);
        if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: Call to AddManufPlanTree() has failed.");
      }
    } else if (const auto track = QueryAs<ORXICfgTrack>(in_entry, IID_ORXICfgTrack)) {
      if (!HasKind(m_LoadedCriteria, 5)) {
        rc = AddMilestonesTrack(*track, nullptr);
        if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: Call to AddMilestonesTrack() has failed.");
      }
    }
    return rc;
  };

  // Pass 2: features, option usages, options and milestones.
  const auto secondPass = [&](const ORXBaseUnknown& in_entry) -> HRESULT {
    if (const auto feature = QueryAs<ORXICfgConfigurationFeature>(in_entry, IID_ORXICfgConfigurationFeature)) {
      // With kind 1 loaded, the features came with the content of the model and there is nothing
      // left to attach.
      return HasKind(m_LoadedCriteria, 1) ? S_OK : addToKnownModels(*feature);
    }
    if (const auto usage =
            QueryAs<ORXICfgConfigurationOptionFeatureUsage>(in_entry, IID_ORXICfgConfigurationOptionFeatureUsage)) {
      // There is no test on kind 1 in this branch, because the usage itself has to be paired even
      // when its feature came with the model. Going through the parent again costs little: a
      // feature paired before is just attached, without reading its options.
      ORXICfgConfigurationFeature* pParentRaw = nullptr;
      const HRESULT rc = usage->GetParentFeature(pParentRaw);
      const auto parent = ORXRefPtr<ORXICfgConfigurationFeature>::Adopt(pParentRaw);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("GetParentFeature");
        return rc;
      }
      if (!parent) {
        ORX_CFG_TRACE_ERROR("GetParentFeature returns null");
        return E_FAIL;
      }
      const HRESULT rcAdd = addToKnownModels(*parent);
      if (FAILED(rcAdd)) return rcAdd;
      // The usage stands for its option: it gets the option's engine
      // counterpart, so that a record naming the usage can be converted.
      ORXICfgConfigurationOptionFeature* pOptionRaw = nullptr;
      // An option that cannot be read leaves the usage unpaired but does not fail the call: the
      // empty pointer stands for it, and the test below then skips the pairing.
      const auto option = SUCCEEDED(usage->GetOptionFeature(pOptionRaw))
                              ? ORXRefPtr<ORXICfgConfigurationOptionFeature>::Adopt(pOptionRaw)
                              : ORXRefPtr<ORXICfgConfigurationOptionFeature>();
      PLMCfgInObject* pOptionEe = nullptr;
      if (option && Paired(*option, pOptionEe) == S_OK && pOptionEe) RegisterEePccCouple(*usage, *pOptionEe);
      return rcAdd;
    }
    if (const auto option = QueryAs<ORXICfgConfigurationOptionFeature>(in_entry, IID_ORXICfgConfigurationOptionFeature)) {
      if (HasKind(m_LoadedCriteria, 1)) return S_OK;
      // One parent is enough, because AddConfigFeature reads the options of the feature it makes,
      // this one among them. An option without a parent is refused: there would be no engine
      // variable to hold it.
      ORXCfgOwnedList<ORXICfgConfigurationFeature> parents;
      const HRESULT rc = option->GetParentFeatures(parents.list);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve parent feature of ConfigOptionFeature.");
        return rc;
      }
      if (parents.list.Size() == 0) {
        ORX_CFG_TRACE_ERROR("ERROR: unexpected - no option usages found.");
        return E_FAIL;
      }
      if (!parents.list[1]) {
        ORX_CFG_TRACE_ERROR("ERROR: pConfigFeature is a NULL pointer.");
        return E_FAIL;
      }
      return addToKnownModels(*parents.list[1]);
    }
    if (const auto milestone = QueryAs<ORXICfgMilestone>(in_entry, IID_ORXICfgMilestone)) {
      if (HasKind(m_LoadedCriteria, 5)) return S_OK;
      // A milestone given on its own has no known predecessor, and its track is asked from the
      // milestone itself. If the milestone is new, that track has to be paired by now, through its
      // model or through pass 1.
      const HRESULT rc = AddMilestone(*milestone, nullptr, nullptr);
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: Call to AddMilestone() has failed.");
      return rc;
    }
    return S_OK;
  };

  // Step 4: without loaded units, every known model gets its units series.
  const auto enableUnits = [&]() -> HRESULT {
    // Units have no branch of their own in the two passes, so without loaded units the series is
    // just switched on. A null pEEObject is the S_FALSE answer of the look-up and means a model
    // that was listed without being paired, which goes against the order kept in AddModelCriteria.
    // The test before enabling spares a model that has the series from an earlier call.
    if (HasKind(m_LoadedCriteria, 3)) return S_OK;
    for (int pos = 1; pos <= m_Dictionaries.Size(); ++pos) {
      ORXICfgDictionary* pDico = m_Dictionaries[pos];
      if (!pDico) {
        ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
        return E_FAIL;
      }
      PLMCfgInObject* pEEObject = nullptr;
      const HRESULT rc = self.GetEEObjectForPCCObject(*pDico, pEEObject);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObject FAILED.");
        return rc;
      }
      if (!pEEObject) {
        ORX_CFG_TRACE_ERROR("ERROR: pEEObject is a NULL pointer.");
        return E_FAIL;
      }
      PLMCfgEeModelDico* pEEDico = PLMCfgEeModelDico::cast(pEEObject);
      if (!pEEDico) {
        ORX_CFG_TRACE_ERROR("ERROR: pEEDico is a NULL pointer.");
        return E_FAIL;
      }
      if (!pEEDico->isEvolutionSeriesEnabled(PLMCfgEeSerialVar::SERIAL_UNIT))
        pEEDico->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_UNIT);  // its answer is not looked at
    }
    return S_OK;
  };

  const HRESULT result = [&]() -> HRESULT {
    if (count == 0) {
      ORX_CFG_TRACE("no element");
      return S_FALSE;
    }
    // Pass 1 covers the whole list before pass 2 starts. The first failing entry ends the call,
    // and the entries handled before it stay in the context.
    for (int pass = 1; pass <= 2; ++pass) {
      for (int pos = 1; pos <= count; ++pos) {
        const ORXBaseUnknown* pEntry = in_elements[pos];
        if (!pEntry) {
          ORX_CFG_TRACE_ERROR("ERROR: pCBU is a NULL pointer.");
          return E_FAIL;
        }
        if (pass == 1 && CfgTrace->IsActivated()) {
          ORXPLMID id;
          ORXCfgModelerServices::GetPLMID(*pEntry, id);
          ORX_CFG_TRACE_TEXT("plmid", id.ToString(0));
        }
        const HRESULT rc = pass == 1 ? firstPass(*pEntry) : secondPass(*pEntry);
        if (FAILED(rc)) return rc;
      }
    }
    // Units come last because it is the passes that fill m_Dictionaries. Any success code becomes
    // S_OK, so S_FALSE is left to mean an empty list.
    const HRESULT rc = enableUnits();
    return FAILED(rc) ? rc : S_OK;
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

HRESULT ORXCfgModelerToEngineContext::AddElements(const ORXListPtrORXICfgDictionary& in_dictionaries) {
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext& self = *this;
  ORX_CFG_TRACE_NUMBER("nbDic", in_dictionaries.Size());
  const HRESULT result = [&]() -> HRESULT {
    if (in_dictionaries.Size() == 0) {
      ORX_CFG_TRACE("no dictionary");
      return S_FALSE;
    }
    ORXListPtrORXBaseUnknown elements;
    // The copy is checked for null entries before the first one is added, so a null anywhere in
    // the list leaves the context unchanged. In the general overload a null is met only when its
    // turn comes.
    if (!CopyEntries(in_dictionaries, elements)) {
      ORX_CFG_TRACE_ERROR("ERROR: Retrieved element is null");
      return E_FAIL;
    }
    const HRESULT rc = self.AddElements(elements, NAMEDEFF_FULL);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to add list of Dictionary");
      return rc;
    }
    return S_OK;
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

HRESULT ORXCfgModelerToEngineContext::AddElements(const ORXListPtrORXICfgPLMEntity& in_entities, NAMEDEFF_MODE in_mode) {
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext& self = *this;
  const HRESULT result = [&]() -> HRESULT {
    ORXListPtrORXBaseUnknown elements;
    if (!CopyEntries(in_entities, elements)) {
      ORX_CFG_TRACE_ERROR("ERROR: Retrieved element is null");
      return E_FAIL;
    }
    const HRESULT rc = self.AddElements(elements, in_mode);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: Unable to add list of PLMEntity");
    return rc;  // S_FALSE for an empty list is passed on
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

HRESULT ORXCfgModelerToEngineContext::AddElements(const ORXListPtrORXICfgFilterable& in_filterables,
                                                  NAMEDEFF_MODE in_mode) {
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext& self = *this;
  const HRESULT result = [&]() -> HRESULT {
    ORXListPtrORXBaseUnknown elements;
    if (!CopyEntries(in_filterables, elements)) {
      ORX_CFG_TRACE_ERROR("ERROR: Retrieved element is null");
      return E_FAIL;
    }
    const HRESULT rc = self.AddElements(elements, in_mode);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to add list of Filterable");
      return rc;
    }
    return S_OK;  // an empty list included
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

HRESULT ORXCfgModelerToEngineContext::AddElement(const ORXICfgDictionary& in_dictionary) {
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext& self = *this;
  ORXListPtrORXBaseUnknown elements;
  // The list takes non-const pointers, hence the cast. The entry is borrowed from the caller for
  // the length of this call and gets no reference.
  elements.Append(const_cast<ORXICfgDictionary*>(&in_dictionary));
  const HRESULT rc = self.AddElements(elements, NAMEDEFF_FULL);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: Unable to add list of Dictionary");
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// ---- filterable effectivities ---------------------------------------------

HRESULT ORXCfgModelerToEngineContext::AddFilterableEff(const ORXICfgFilterable& in_filterable) {
  // Makes the engine's basic effectivity for a filterable. The models come first, then the
  // criteria and inherited effectivities that the definition depends on, then the expression, and
  // at the end the effectivity is built, added and paired. The dependencies go ahead of the
  // expression so that the engine objects it names are in the context when it is read.
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext& self = *this;
  const HRESULT result = [&]() -> HRESULT {
    PLMCfgInObject* pPaired = nullptr;
    HRESULT rc = self.GetEEObjectForPCCObject(in_filterable, pPaired);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR(" ERROR: GetEEObjectForPCCObject FAILED.");
      return rc;
    }
    // Paired already means finished: the pairing is the last step below, so a filterable whose
    // adding broke off earlier is not found here and is tried again.
    if (pPaired) return rc;

    // A filterable met again while it is being added closes a cycle of
    // inherited effectivities; refusing it lets the adding end.
    const ORXRefPtr<IUnknown> identity = IdentityOf(in_filterable);
    // With A inheriting B and B inheriting A, the path holds A and B when A comes up again. That
    // innermost call fails, the loop over B's inherited effectivities ignores it, B is completed
    // and then A. Identities are compared by address and not counted, because the callers hold the
    // objects while the path lasts.
    const auto beingAdded = std::find(m_FilterablesBeingAdded.begin(), m_FilterablesBeingAdded.end(), identity.get());
    if (beingAdded != m_FilterablesBeingAdded.end()) {
      ORX_CFG_TRACE_ERROR("ERROR: cycle in inherited effectivities");
      return E_FAIL;
    }
    m_FilterablesBeingAdded.push_back(identity.get());
    // The destructor pops on each way out, so the vector matches the calls in progress. A
    // filterable inherited by two others has left the path before the second one asks for it and
    // is not taken for a cycle.
    struct PathExit {
      std::vector<const IUnknown*>& path;
      ~PathExit() { path.pop_back(); }
    } pathExit{m_FilterablesBeingAdded};

    ORXRefPtr<ORXICfgPrivateFilterable> privateFilterable;
    rc = const_cast<ORXICfgFilterable&>(in_filterable)
             .QueryInterface(IID_ORXICfgPrivateFilterable, getter_AddRefs(privateFilterable));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface FAILED.");
      return rc;
    }
    if (!privateFilterable) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }
    ORXICfgPrivateEffectivity* pEffectivityRaw = nullptr;
    rc = privateFilterable->GetPrivateEffectivity(pEffectivityRaw, nullptr);
    const auto effectivity = ORXRefPtr<ORXICfgPrivateEffectivity>::Adopt(pEffectivityRaw);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetPrivateEffectivity failed");
      return rc;
    }
    if (!effectivity) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }
    ORXRefPtr<ORXICfgCoreExpression> core;
    rc = effectivity->QueryInterface(IID_ORXICfgCoreExpression, getter_AddRefs(core));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface FAILED.");
      return rc;
    }
    if (!core) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }

    ORXCfgOwnedList<ORXICfgDictionary> authorized;
    rc = core->GetAuthorizedDictionaries(authorized.list);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : GetAuthorizedDictionaries failed");
      return rc;
    }
    ORXCfgDependencies dependencies;
    // Gives back the references gathered in the record on each return below, including the one
    // after a failed GetDefinitionDependencies.
    struct DependenciesReset {
      ORXCfgDependencies& record;
      ~DependenciesReset() { record.Reset(); }
    } dependenciesReset{dependencies};
    rc = core->GetDefinitionDependencies(dependencies);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetDefinitionDependencies FAILED.");
      return rc;
    }

    // The models: authorized ones first, then the definition's, each loaded
    // and its engine dictionary kept for the basic effectivity.
    PLMCfgInList modelDicos(PLMCfgEeModelDico::sType());
    // A model named by both lists goes through AddModelWithContent twice. The second time it is
    // paired already, and S_FALSE comes back unless its loading status has grown; that is no
    // failure, so its dictionary is simply fetched again.
    for (const ORXListPtrORXICfgDictionary* pList : {&authorized.list, &dependencies.Dictionaries}) {
      for (int pos = 1; pos <= pList->Size(); ++pos) {
        ORXICfgDictionary* pDictionary = (*pList)[pos];
        if (!pDictionary) {
          ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
          return E_FAIL;
        }
        ORXRefPtr<ORXICfgModel> model;
        rc = pDictionary->QueryInterface(IID_ORXICfgModel, getter_AddRefs(model));
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: QueryInterface FAILED.");
          return rc;
        }
        if (!model) {
          ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
          return E_FAIL;
        }
        ORXUnicodeString modelName;
        rc = model->GetName(modelName);
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: GetName FAILED.");
          return rc;
        }
        // The name is read before the model is let go, because the engine dictionary is looked up
        // by name further down and not through the pairing.
        const PLMCfgInString name = ORXCfgTypesConversionServices::ConvertString(modelName);
        rc = AddModelWithContent(*model, 0);
        model.reset();
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: AddModelWithContent FAILED.");
          return rc;
        }
        PLMCfgEeModelDico* pModelDico = nullptr;
        rc = m_EeContext.GetModelDico(name, pModelDico);
        if (FAILED(rc)) {
          ORX_CFG_TRACE_ERROR("ERROR: GetModelDico from engine context FAILED.");
          return rc;
        }
        if (!pModelDico) {
          ORX_CFG_TRACE_ERROR("ERROR: NULL pointer : problem happened while retrieving MD.");
          return E_FAIL;
        }
        modelDicos.PutBack(pModelDico);
      }
    }

    // NAMEDEFF_FULL makes the changes among the criteria bring their expressions along. A list
    // without entries answers S_FALSE, which passes. A filterable among the criteria leads back
    // into this method, where the path catches a cycle; here, unlike for inherited ones, its
    // failure ends the call.
    for (const ORXListPtrORXICfgPLMEntity* pCriteria : {&dependencies.Criteria, &dependencies.ImpactingCriteria}) {
      rc = self.AddElements(*pCriteria, NAMEDEFF_FULL);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : AddElements FAILED");
        return rc;
      }
    }

    // An inherited effectivity that cannot be added does not stop this one.
    for (int pos = 1; pos <= dependencies.InheritedEffectivities.Size(); ++pos) {
      // A null entry still fails the call, although the result of adding an inherited effectivity
      // is not looked at.
      ORXICfgFilterable* pInherited = dependencies.InheritedEffectivities[pos];
      if (!pInherited) {
        ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
        return E_FAIL;
      }
      self.AddFilterableEff(*pInherited);
    }

    ORXICfgPrivateExpression* pExpressionRaw = nullptr;
    {
      ORXRefPtr<ORXICfgExpressionTransaction> transaction;
      rc = self.QueryInterface(IID_ORXICfgExpressionTransaction, getter_AddRefs(transaction));
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgExpressionTransaction failed");
        return rc;
      }
      if (!transaction) {
        ORX_CFG_TRACE_ERROR("ERROR: pTrans is a null pointer");
        return E_FAIL;
      }
      // The ConfigChange domain is the one read here, without the step to the evolution domain
      // that AddChange takes. An absent expression is a failure as well: a change can stay without
      // one, a basic effectivity is not made.
      rc = core->GetPrivateExpression(CfgDomain_ConfigChange, pExpressionRaw, transaction.get(), nullptr, 2);
    }
    const auto privateExpression = ORXRefPtr<ORXICfgPrivateExpression>::Adopt(pExpressionRaw);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetPrivateExpression FAILED.");
      return rc;
    }
    if (!privateExpression) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }

    ORXICfgModelerToEngineContext* pSelf = &self;
    PLMCfgEeExpression* pEeExpressionRaw = nullptr;
    rc = privateExpression->GetEeExpression(pSelf, pEeExpressionRaw);
    // Several returns lie between this point and the making of the effectivity; until setExpr
    // takes the expression, the unique_ptr deletes it on each of them.
    std::unique_ptr<PLMCfgEeExpression> eeExpression(pEeExpressionRaw);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEeExpression FAILED.");
      return rc;
    }
    if (!eeExpression) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
      return E_FAIL;
    }

    ORXRefPtr<ORXIInstance> instance;
    // The code of the query is not needed, because the null pointer tells that the interface is
    // not there.
    const_cast<ORXICfgFilterable&>(in_filterable).QueryInterface(IID_ORXIInstance, getter_AddRefs(instance));
    if (!instance) {
      ORX_CFG_TRACE_ERROR("ERROR: the filterable has no instance interface.");
      return E_FAIL;
    }
    ORXUnicodeString externalId;
    {
      // The engine name of the effectivity is the text of this attribute, whereas changes and
      // histories are named by GetName. The inner block releases the value as soon as its text is
      // copied.
      const auto value = ORXRefPtr<ORXIValue>::Adopt(instance->GetValue(A_PLM_ExternalID));
      if (!value) {
        ORX_CFG_TRACE_ERROR("ERROR: NULL pointer.");
        return E_FAIL;
      }
      externalId = value->GetText();
    }
    const PLMCfgInString name = ORXCfgTypesConversionServices::ConvertString(externalId);

    unsigned char guidBytes[16] = {0};
    rc = ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(in_filterable, guidBytes);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GenerateUuidFromPLMPhysicalId FAILED.");
      return rc;
    }

    PLMCfgEeBasicEff* pEff = new PLMCfgEeBasicEff(name, PLMCfgInGuid(guidBytes));
    // The unique_ptr lets go before setExpr takes the pointer, so after a failure the effectivity
    // is the one object left for this method to delete.
    PLMCfgEeExpression* pHanded = eeExpression.release();
    rc = pEff->setExpr(pHanded);  // takes the expression over
    if (FAILED(rc)) {
      delete pEff;
      ORX_CFG_TRACE_ERROR("ERROR: setExpr FAILED.");
      return rc;
    }
    rc = m_EeContext.AddInheritedEff(pEff, modelDicos);  // takes pEff over; an equal one held answers in its place
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : AddInheritedEff to engine context failed.");
      return rc;
    }
    // After AddInheritedEff, pEff may point to an equal effectivity that was held before, and the
    // filterable has to be paired with the one the context keeps. The new object could be gone by
    // then.
    rc = RegisterEePccCouple(in_filterable, *pEff);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: RegisterEePccCouple FAILED.");
      return rc;
    }
    return S_OK;
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

// ---- model registration ---------------------------------------------------

namespace {

// One evolution series of a model dictionary and the loaded kind and model
// criteria that gate it.
struct SeriesGate {
  // The kinds are numbers as GetLoadedCriteria reports them: 2 goes with product states, 4 with
  // manufacturing plans and 3 with units.
  int kind;                     // loaded-criteria kind
  ORXCfgConfigCriteria criteria;
  bool tree;                    // tree series (enableEvolutionTreeSeries) or serial
  unsigned int series;
  const char* criteriaFailed;   // error of HasConfigCriteria
  const char* enableFailed;     // error of switching the series on
};

// Used without branching. For each row, EnableSeries wants the kind among those it is given and
// the criteria present on the model before it switches the series on.
const SeriesGate kSerialSeries[] = {
    {2, CfgCriteria_Evolution_ProductState, false, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE,
     "ERROR : HasConfigCriteria for States has failed", "ERROR: Unable to enableEvolutionSeries for States"},
    {4, CfgCriteria_Evolution_ManufPlan, false, PLMCfgEeSerialVar::SERIAL_MANUF_PLAN,
     "ERROR : HasConfigCriteria for ManufPlans has failed", "ERROR: Unable to enableEvolutionSeries for ManufPlans"},
    {3, CfgCriteria_Evolution_Unit, false, PLMCfgEeSerialVar::SERIAL_UNIT,
     "ERROR : HasConfigCriteria for Units has failed", "ERROR: Unable to enableEvolutionSeries for Units"}};
// Used with branching. The series numbers 18 and 19 have to equal those in kStateKind and
// kPlanKind, because AddTreeRevision finds the series again by them. Units have no tree and stay
// serial in both tables.
const SeriesGate kTreeSeries[] = {
    {2, CfgCriteria_Evolution_ProductState, true, 18, "ERROR : HasConfigCriteria for TreeStates has failed",
     "ERROR: Unable to enableEvolutionTreeSeries for TreeStates"},
    {4, CfgCriteria_Evolution_ManufPlan, true, 19, "ERROR : HasConfigCriteria for ManufPlans has failed",
     "ERROR: Unable to enableEvolutionTreeSeries for ManufPlans"},
    {3, CfgCriteria_Evolution_Unit, false, PLMCfgEeSerialVar::SERIAL_UNIT,
     "ERROR : HasConfigCriteria for Units has failed", "ERROR: Unable to enableEvolutionSeries for Units"}};

}  // namespace

// Answers S_OK when the model is new or has gained a loaded kind and S_FALSE when there is nothing
// new; AddModelWithContent reads the content in the first case and stops in the second. This
// method adds the model's dictionary and its series, while states, plans, tracks and features are
// left to the caller.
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
      // The set describes one model at a time. Kinds left over from the model before would make
      // this one's states, plans or tracks count as loaded, so they go before the new ones are
      // read. A failed reading leaves the set empty.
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
      PLMCfgEeModelDico* pKnown = PLMCfgEeModelDico::cast(pPaired);
      if (!pKnown) {
        ORX_CFG_TRACE_ERROR("ERROR : unexpected type registered for ORXICfgModel : cast failed");
        return E_FAIL;
      }
      // A paired model has its status stored under its engine name as one of the last steps of its
      // adding. When the status is missing, that adding broke off in between, and the model is
      // refused.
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
      // Put answers S_OK for a value that was not in the set, which is the map's own and grows in
      // place. A model stored with kinds 1 and 2 that now reports 1, 2 and 4 gains 4: its plan
      // series is switched on, and S_OK makes the caller read the content again. Kinds no longer
      // reported stay in the set.
      ORXRawCollint gained;
      for (int pos = 1; pos <= m_LoadedCriteria.Size(); ++pos)
        if (pStatus->Put(PLMCfgInIntHolder(m_LoadedCriteria[pos])) == S_OK) gained.Append(m_LoadedCriteria[pos]);
      if (gained.Size() == 0) return S_FALSE;
      // Without its series, every state or plan of a gained kind would be refused.
      return EnableSeries(in_model, *pKnown, gained);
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
    // With nothrow, a lack of memory comes back as null and ends in E_FAIL instead of an
    // exception.
    PLMCfgEeModelDico* pDico = new (std::nothrow) PLMCfgEeModelDico(name, PLMCfgInGuid(guid));
    if (!pDico) {
      ORX_CFG_TRACE_ERROR("NULL pointer");
      return E_FAIL;
    }
    ORX_CFG_TRACE("Dictionary creation: model '" << name.str() << "'");
    // The order from here on is context, pairing, m_Dictionaries, status. Pairing checks that the
    // dictionary is in the engine context, and a model in m_Dictionaries has to be paired because
    // AddElements looks its counterpart up for the units.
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

    // The kinds are stored under the name that the branch for known models reads with getName(),
    // so that the next call for this model can tell which kinds are new.
    PLMCfgInSetVal status(PLMCfgInIntHolder::sType());
    for (int pos = 1; pos <= m_LoadedCriteria.Size(); ++pos) status.Put(PLMCfgInIntHolder(m_LoadedCriteria[pos]));
    rc = m_LoadingStatusByModel.Put(name, status);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR : Put model loading status in map failed");
      return rc;
    }

    return EnableSeries(in_model, *pDico, m_LoadedCriteria);
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

HRESULT ORXCfgModelerToEngineContext::EnableSeries(const ORXICfgModel& in_model, PLMCfgEeModelDico& io_dico,
                                                   const ORXRawCollint& in_kinds) {
  // Both tables have three rows and must stay equally long: the conditional expression gives an
  // array that the loop can run over only when its two sides have the same array type. A row added
  // to one table needs a partner in the other.
  for (const SeriesGate& gate : s_BranchingVar ? kTreeSeries : kSerialSeries) {
    if (!HasKind(in_kinds, gate.kind)) continue;
    // Three answers count here: a failure ends the call, S_OK switches the series on, and another
    // success code leaves it off although the kind is loaded.
    HRESULT rc = in_model.HasConfigCriteria(gate.criteria);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR(gate.criteriaFailed);
      return rc;
    }
    if (rc != S_OK) continue;  // the model has no criteria of that kind
    rc = gate.tree ? io_dico.enableEvolutionTreeSeries(gate.series, 0)
                   : io_dico.enableEvolutionSeries(static_cast<PLMCfgEeSerialVar::SerialExternalType>(gate.series));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR(gate.enableFailed);
      return rc;
    }
  }
  return S_OK;
}

// ---- configuration features and options -----------------------------------

HRESULT ORXCfgModelerToEngineContext::AddConfigFeature(const ORXICfgModel& in_model,
                                                       const ORXICfgConfigurationFeature& in_feature) {
  // A feature becomes one engine variable that its models share: a selection variable when it is
  // exclusive, a category when it is not. The first call makes the variable, attaches it to the
  // model and adds the options; a later call for another model just attaches it. The model must be
  // in the context beforehand.
  ORX_CFG_TRACE_METHOD();
  ORXICfgModelerToEngineContext& self = *this;
  bool attachedOnly = false;  // a feature paired before: no result line
  const HRESULT result = [&]() -> HRESULT {
    PLMCfgInObject* pFeatureEe = nullptr;
    PLMCfgInObject* pModelEe = nullptr;
    // Both look-ups have to succeed, but null means something different for each: a null feature
    // is a new one, a null model is an error.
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
    // The GUID of a feature comes from its logical identifier, while models, options and revisions
    // use the physical one. Modeler objects that share a logical identifier therefore meet in the
    // same variable below.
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
      // The casts to the common base give both sides of the conditional one type. A variable of
      // the other kind comes out as null: an exclusive feature cannot go on with a category, nor
      // the reverse, and the call ends in E_FAIL.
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
    // The kind of the variable steers the rest of the method. pSelection is set for an exclusive
    // feature; when it is null the option tests turn to pCategory, which relies on the variable
    // being one of these two types.
    const PLMCfgEeSelectionVar* pSelection = PLMCfgEeSelectionVar::cast(pVariable);
    const PLMCfgEeCategory* pCategory = PLMCfgEeCategory::cast(pVariable);

    ORXListPtrORXICfgConfigurationOptionFeatureUsage usageList;
    rc = in_feature.GetOptionFeatures(usageList, 0, 0);
    // Each usage is released as soon as its option is read; on a failure the
    // ones not visited yet go with the vector.
    std::vector<ORXRefPtr<ORXICfgConfigurationOptionFeatureUsage>> usages;
    // The usages are adopted before the result is tested, so that a list filled halfway by a
    // failing call is released as well.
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
      // The usage has served its purpose once the option is read, and the option is held by a
      // reference of its own. Resetting the vector's entry leaves an empty pointer that is not
      // released again.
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
      // The engine makes the option object itself from name and GUID, so the object has to be
      // fetched by that GUID before it can be paired.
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
      // The type of the option must go with that of the variable: a selection value under a
      // selection variable, a category option under a category.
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

// ---- product states, manufacturing plans, milestone tracks ------------------

namespace {

// What differs between product states and manufacturing plans.
struct RevisionKind {
  // serial names the series used without branching, tree the one used with it. Together with the
  // loaded kind, the flag and the messages, this lets one template serve both node types.
  PLMCfgEeSerialVar::SerialExternalType serial;
  unsigned int tree;
  int loadedKind;      // its absence from the loaded kinds sets the not-loaded flag
  bool modelOnDemand;  // a model not known yet is added
  const char* guidFailed;
  const char* serialAddFailed;
  const char* serialNoSeries;
  const char* serialNoRevision;
  const char* treeAddFailed;
  const char* treeNoSeries;
  const char* treeNoElement;
  const char* registerFailed;
  const char* nextFailed;
  const char* nullSuccessor;
  const char* successorFailed;
};

// Product states bring in a model that is not known yet, whereas the plans in the next record need
// it in the context. Tree number 18 and kind 2 have to agree with the product-state rows of the
// series tables.
const RevisionKind kStateKind = {
    PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, 18, 2, true,
    "ERROR: ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId FAILED. Product State = ",
    "ERROR : Unable to add Serial State revision to EeContext.",
    "ERROR: Unable to retrieve Series StateVar from EeContext.",
    "ERROR: Unable to retrieve newly added revision of SerialValue from StateVar.",
    "ERROR : Unable to add TreeSeries State revision to EeContext.",
    "ERROR: Unable to retrieve TreeSeries StateVar from EeContext.",
    "ERROR: Unable to retrieve newly added revision of TreeSeriesElement from StateVar.",
    "ERROR : RegisterEePccCouple for State Value has failed.",
    "ERROR: Call to GetNextProductStates() has failed.",
    "ERROR: ProductStates list contains a null element.",
    "ERROR: Call to AddProductStateTree() has failed."};
const RevisionKind kPlanKind = {
    PLMCfgEeSerialVar::SERIAL_MANUF_PLAN, 19, 4, false,
    "ERROR: ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId FAILED. Manuf Plan = ",
    "ERROR : Unable to add Serial ManufPlan revision to EeContext.",
    "ERROR: Unable to retrieve Series ManufPlanVar from EeContext.",
    "ERROR: Unable to retrieve newly added revision of SerialValue from ManufPlanVar.",
    "ERROR : Unable to add TreeSeries ManufPlan revision to EeContext.",
    "ERROR: Unable to retrieve TreeSeries ManufPlanVar from EeContext.",
    "ERROR: Unable to retrieve newly added revision of TreeSeriesElement from ManufPlanVar.",
    "ERROR : RegisterEePccCouple for ManufPlan Value has failed.",
    "ERROR: Call to GetNextManufPlans() has failed.",
    "ERROR: ManufPlans list contains a null element.",
    "ERROR: Call to AddManufPlanTree() has failed."};

// Overloads on the node type give the templates their record at compile time, with no test in the
// shared code. NextOf does the same for reading the successors.
const RevisionKind& KindOf(const ORXICfgProductState&) { return kStateKind; }
const RevisionKind& KindOf(const ORXICfgManufacturingPlan&) { return kPlanKind; }

HRESULT NextOf(const ORXICfgProductState& in_node, ORXListPtrORXICfgProductState& io_next) {
  return in_node.GetNextProductStates(io_next, 1);
}
HRESULT NextOf(const ORXICfgManufacturingPlan& in_node, ORXListPtrORXICfgManufacturingPlan& io_next) {
  return in_node.GetNextManufPlans(io_next, 1);
}

const char* const kModelLookupFailed = "ERROR: Unable to retrieve EeModel corresponding to PCC Model.";
const char* const kNoModelDico = "ERROR: Call to GetEEObjectForPCCObject() return a null pointer on model.";
constexpr int kMilestonesKind = 5;

// The owner given, with a reference of its own for the call, or the one that
// in_get hands out.
template <class Owner, class Get>
HRESULT HoldOwner(const Owner* in_pGiven, Get in_get, const char* in_failed, const char* in_none,
                  ORXRefPtr<Owner>& out_owner) {
  // Either way the caller ends up with one counted reference, so the code after it need not know
  // where the owner came from. The walks pass their owner down, which spares a query at each node.
  if (in_pGiven) {
    out_owner = ORXRefPtr<Owner>::Share(const_cast<Owner*>(in_pGiven));
    return S_OK;
  }
  Owner* pOwner = nullptr;
  const HRESULT rc = in_get(pOwner);
  // Adopted before the code is tested, so that an owner given out along with a failure is released
  // too.
  out_owner = ORXRefPtr<Owner>::Adopt(pOwner);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_failed);
    return rc;
  }
  if (!out_owner) {
    ORX_CFG_TRACE_ERROR(in_none);
    return E_FAIL;
  }
  return S_OK;
}

// Hands each entry of the list, in order, to in_visit. A null entry ends the
// visit with E_FAIL and in_nullMessage; a failing in_visit with its code and
// in_failMessage (null: in_visit wrote its own). With in_release the list's
// references are taken over: each entry is released when its turn ends and
// the ones not reached when the visit stops; null entries are skipped.
template <class T, class Visit>
HRESULT VisitEach(const ORXListPtr<T>& in_list, bool in_release, const char* in_nullMessage,
                  const char* in_failMessage, Visit in_visit) {
  HRESULT rc = S_OK;
  int pos = 1;
  for (; pos <= in_list.Size(); ++pos) {
    T* pEntry = in_list[pos];
    if (!pEntry) {
      ORX_CFG_TRACE_ERROR(in_nullMessage);
      rc = E_FAIL;
      break;
    }
    rc = in_visit(*pEntry);
    // Released before the result is tested, so that the entry whose visit failed gives its
    // reference back as well.
    if (in_release) pEntry->Release();
    if (FAILED(rc)) {
      if (in_failMessage) ORX_CFG_TRACE_ERROR(in_failMessage);
      break;
    }
  }
  // pos is still where the loop stopped. When the visit of entry 2 of 4 fails, 1 and 2 have been
  // released and this goes on from 3; a null at 2 leads to the same start. After a full run pos is
  // past the end already and nothing is left to release.
  if (in_release)
    for (++pos; pos <= in_list.Size(); ++pos)
      if (T* pEntry = in_list[pos]) pEntry->Release();
  return rc;
}

// A node of the successor walk in progress, on the walk's path while its
// call lasts. A node that is on the path already is a cycle.
class PathStep {
public:
  PathStep(std::vector<const IUnknown*>& io_path, const ORXBaseUnknown& in_node) : m_path(io_path) {
    // The caller holds the node, so its identity outlives the reference taken here.
    const ORXRefPtr<IUnknown> identity = IdentityOf(in_node);
    if (!identity) return;
    // In the chain A, B, A the second A finds itself on the path. Where B and C both lead to D, D
    // has left the path again before C's turn, so that is no cycle. A node without an identity is
    // neither entered nor reported.
    m_cycle = std::find(m_path.begin(), m_path.end(), identity.get()) != m_path.end();
    if (!m_cycle) {
      m_path.push_back(identity.get());
      m_entered = true;
    }
  }
  ~PathStep() {
    // A step that found a cycle pushed nothing, so it must not pop either: the entry at the back
    // belongs to another call.
    if (m_entered) m_path.pop_back();
  }
  // A copy would pop the same entry a second time, hence none can be made.
  PathStep(const PathStep&) = delete;
  PathStep& operator=(const PathStep&) = delete;

  // Writes the error line naming the node and answers E_FAIL when it closes a cycle.
  HRESULT Check(const ORXBaseUnknown& in_node) const {
    // The constructor can only note the cycle. The method that made the step asks here right
    // afterwards and gets a code it can return.
    if (!m_cycle) return S_OK;
    ORXUnicodeString name;
    ORXCfgBrowseServices::Getname(&in_node, name);
    ORX_CFG_TRACE_ERROR("ERROR: Successors form a cycle: '" << name.str() << "' is reached again from itself.");
    return E_FAIL;
  }

private:
  std::vector<const IUnknown*>& m_path;
  bool m_cycle = false;
  bool m_entered = false;
};

// The attributes of a state, plan or milestone; the name is always read.
struct NodeAttributes {
  ORXUnicodeString name, revision, nodeIndex;
  // Negative until the attribute is read. AddSerialRevision refuses negative numbers, so a number
  // that was not delivered cannot pass for sequence 0.
  int sequence = -1;
};
// Bit values to be combined: a serial revision asks for 1 + 2 = 3, a tree revision for 1 + 4 = 5
// and a milestone for 4 alone.
enum : int { kReadRevision = 1, kReadSequence = 2, kReadNodeIndex = 4 };

// The reading stops at the first failure. Attributes that were not asked for keep their initial
// values, an empty text or -1.
HRESULT ReadAttributes(const ORXBaseUnknown& in_node, int in_what, NodeAttributes& out_attributes) {
  ORXRefPtr<ORXICfgPrivateAttrAccess> access;
  HRESULT rc = const_cast<ORXBaseUnknown&>(in_node).QueryInterface(IID_ORXICfgPrivateAttrAccess, getter_AddRefs(access));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface on ORXICfgPrivateAttrAccess failed");
    return rc;
  }
  if (!access) {
    ORX_CFG_TRACE_ERROR("ERROR: pAttrAccess is a null pointer");
    return E_FAIL;
  }
  if (FAILED(rc = access->GetAttribute(A_name, out_attributes.name))) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve Attribute name.");
    return rc;
  }
  ORX_CFG_TRACE_TEXT("name", out_attributes.name);
  if ((in_what & kReadRevision) && FAILED(rc = access->GetAttribute(A_revision, out_attributes.revision))) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve Attribute revision.");
    return rc;
  }
  if ((in_what & kReadSequence) && FAILED(rc = access->GetAttribute(A_revindex, out_attributes.sequence))) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve Attribute Sequence Number.");
    return rc;
  }
  if ((in_what & kReadNodeIndex) && FAILED(rc = access->GetAttribute(A_NodeIndex, out_attributes.nodeIndex))) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve Attribute Node Index.");
    return rc;
  }
  return S_OK;
}

// The engine GUID of a node, from its physical identifier; in_failed and the
// node's name make the error line.
HRESULT PhysicalGuid(const ORXBaseUnknown& in_node, const char* in_failed, const ORXUnicodeString& in_name,
                     PLMCfgInGuid& out_guid) {
  unsigned char bytes[16] = {0};
  const HRESULT rc = ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(in_node, bytes);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_failed << in_name.str());
    return rc;
  }
  out_guid.setArray(bytes);
  return S_OK;
}

// Text that gives no index fails here. Both callers convert before they hand the node to the
// engine, so a node with such text is refused with nothing added for it.
HRESULT TreeIndex(const ORXUnicodeString& in_text, PLMCfgInTreeEvalIndex& out_index) {
  const HRESULT rc =
      PLMCfgInTreeEvalIndex::BuildFromString(ORXCfgTypesConversionServices::ConvertString(in_text), out_index);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR : Unable to create TreeEvalIndex from string " << in_text.str());
  return rc;
}

}  // namespace

HRESULT ORXCfgModelerToEngineContext::Paired(const ORXBaseUnknown& in_object, PLMCfgInObject*& out_pEEObject) const {
  return static_cast<const ORXICfgModelerToEngineContext*>(this)->GetEEObjectForPCCObject(in_object, out_pEEObject);
}

// On demand, an unknown model is added with AddModelCriteria alone, which brings its dictionary
// and series but no content, since the caller is adding content itself. The look-up is then
// repeated and its second answer is the one that counts. On that path m_LoadedCriteria also
// changes to the kinds of this model.
HRESULT ORXCfgModelerToEngineContext::ModelDico(const ORXICfgModel& in_model, bool in_addOnDemand,
                                                const char* in_lookupFailed, PLMCfgEeModelDico*& out_pDico) {
  PLMCfgInObject* pEngine = nullptr;
  HRESULT rc = Paired(in_model, pEngine);
  if (in_addOnDemand && (FAILED(rc) || !pEngine)) {
    rc = AddModelCriteria(in_model, 0);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: AddModelCriteria FAILED.");
      return rc;
    }
    rc = Paired(in_model, pEngine);
  }
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_lookupFailed);
    return rc;
  }
  out_pDico = PLMCfgEeModelDico::cast(pEngine);
  if (!out_pDico) {
    ORX_CFG_TRACE_ERROR(kNoModelDico);
    return E_FAIL;
  }
  return S_OK;
}

// The serial way of adding, used without branching. Model, attributes and GUID are gathered first,
// then the revision goes into the model's series and is read back to be paired. Successors are not
// followed: the callers hand in each state or plan by itself.
template <class Node>
HRESULT ORXCfgModelerToEngineContext::AddSerialRevision(const Node& in_node, const ORXICfgModel* in_pModel) {
  const RevisionKind& kind = KindOf(in_node);
  ORXRefPtr<ORXICfgModel> model;
  HRESULT rc = HoldOwner(
      in_pModel, [&](ORXICfgModel*& out_p) { return in_node.GetModel(out_p); }, "ERROR: GetModel FAILED.",
      "ERROR: NULL pointer.", model);
  if (FAILED(rc)) return rc;
  PLMCfgEeModelDico* pDico = nullptr;
  if (FAILED(rc = ModelDico(*model, kind.modelOnDemand, kModelLookupFailed, pDico))) return rc;

  NodeAttributes attributes;
  if (FAILED(rc = ReadAttributes(in_node, kReadRevision | kReadSequence, attributes))) return rc;
  PLMCfgInGuid guid;
  if (FAILED(rc = PhysicalGuid(in_node, kind.guidFailed, attributes.name, guid))) return rc;
  // The sequence number is the place of the revision in its series and has to be 0 or more. The
  // revision is also found again by it below.
  if (attributes.sequence < 0) {
    ORX_CFG_TRACE_ERROR("ERROR: Retrieve a negative value for sequence number.");
    return E_FAIL;
  }
  // The same node again (a reload) is accepted at its own sequence number.
  rc = m_EeContext.AddRevision(*pDico, kind.serial, guid, ORXCfgTypesConversionServices::ConvertString(attributes.name),
                               ORXCfgTypesConversionServices::ConvertString(attributes.revision), attributes.sequence);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(kind.serialAddFailed);
    return rc;
  }
  // AddRevision gives no object back, so the revision is fetched by its number: a node with
  // sequence 3 is added at 3 and read with getRevision(3). The pairing needs that engine object.
  const PLMCfgEeSerialVar* pSeries = pDico->getSeriesVariable(kind.serial);
  if (!pSeries) {
    ORX_CFG_TRACE_ERROR(kind.serialNoSeries);
    return E_FAIL;
  }
  const PLMCfgEeSerialVarValue* pRevision = pSeries->getRevision(attributes.sequence);
  if (!pRevision) {
    ORX_CFG_TRACE_ERROR(kind.serialNoRevision);
    return E_FAIL;
  }
  rc = RegisterEePccCouple(in_node, *pRevision);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR(kind.registerFailed);
  return rc;
}

// Adds one node under in_pParent and then, through the two tree methods, each of its successors
// with the node's own element as parent; a null parent starts a tree. For product states
// io_pReached must not be null. It is null for plans, and this then means that the successors are
// released here.
template <class Node>
HRESULT ORXCfgModelerToEngineContext::AddTreeRevision(const Node& in_node, PLMCfgEeTreeSeriesElement* in_pParent,
                                                      ORXListPtrORXICfgProductState* io_pReached,
                                                      const ORXICfgModel* in_pModel) {
  const RevisionKind& kind = KindOf(in_node);
  // Comes first, so that a cycle ends the recursion before anything is read or added. The node
  // stays on the path until this call returns, that is, until its successors are done.
  const PathStep step(m_WalkPath, in_node);
  HRESULT rc = step.Check(in_node);
  if (FAILED(rc)) return rc;
  ORXRefPtr<ORXICfgModel> model;
  rc = HoldOwner(
      in_pModel, [&](ORXICfgModel*& out_p) { return in_node.GetModel(out_p); }, "ERROR: GetModel FAILED.",
      "ERROR: NULL pointer.", model);
  if (FAILED(rc)) return rc;
  PLMCfgEeModelDico* pDico = nullptr;
  // A plan needs a known model even when the plan itself is paired. For a state the look-up waits
  // until the node proves to be new, since it may add the model.
  if (!kind.modelOnDemand && FAILED(rc = ModelDico(*model, false, kModelLookupFailed, pDico))) return rc;

  PLMCfgInObject* pPaired = nullptr;
  if (FAILED(rc = Paired(in_node, pPaired))) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve object.");
    return rc;
  }
  // The element becomes the parent of the successors, so a counterpart of another type is of no
  // use and is refused.
  PLMCfgEeTreeSeriesElement* pElement = PLMCfgEeTreeSeriesElement::cast(pPaired);
  if (pPaired && !pElement) {
    ORX_CFG_TRACE_ERROR("ERROR: Unable to cast retrieved object into PLMCfgEeTreeSeriesElement.");
    return E_FAIL;
  }
  // A known node skips this block alone. Its successors are walked all the same, so nodes that
  // joined since the last call are found and put under the element held already.
  if (!pElement) {  // a new node
    if (kind.modelOnDemand && FAILED(rc = ModelDico(*model, true, kModelLookupFailed, pDico))) return rc;
    NodeAttributes attributes;
    if (FAILED(rc = ReadAttributes(in_node, kReadRevision | kReadNodeIndex, attributes))) return rc;
    PLMCfgInGuid guid;
    if (FAILED(rc = PhysicalGuid(in_node, kind.guidFailed, attributes.name, guid))) return rc;
    PLMCfgInTreeEvalIndex index;
    if (FAILED(rc = TreeIndex(attributes.nodeIndex, index))) return rc;
    // The flag is 1 when the kind of the node is not among the loaded ones, as for a state or plan
    // handed to AddElements whose model was loaded without that kind.
    const unsigned char notLoaded = HasKind(m_LoadedCriteria, kind.loadedKind) ? 0 : 1;
    rc = m_EeContext.AddRevision(*pDico, kind.tree, in_pParent, guid,
                                 ORXCfgTypesConversionServices::ConvertString(attributes.name),
                                 ORXCfgTypesConversionServices::ConvertString(attributes.revision), index, notLoaded);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR(kind.treeAddFailed);
      return rc;
    }
    const PLMCfgEeTreeSeriesVar* pSeries = pDico->getTreeSeriesVariable(kind.tree);
    if (!pSeries) {
      ORX_CFG_TRACE_ERROR(kind.treeNoSeries);
      return E_FAIL;
    }
    // Read back by the index it was added with. pElement is then paired and also serves as the
    // parent for the successors below.
    if (pSeries->getElement(index, pElement) != S_OK || !pElement) {
      ORX_CFG_TRACE_ERROR(kind.treeNoElement);
      return E_FAIL;
    }
    if (FAILED(rc = RegisterEePccCouple(in_node, *pElement))) {
      ORX_CFG_TRACE_ERROR(kind.registerFailed);
      return rc;
    }
  }

  ORXListPtr<Node> successors;
  // States are appended to the caller's list before the code is tested, so that their references
  // have an owner even after a failure. For S1 leading to S2 and S3, and S2 to S4, the list grows
  // by S2 and S3 at S1 and by S4 at S2.
  rc = NextOf(in_node, successors);
  // Product states reached go to the caller with their references; plans
  // are released by the walk.
  if constexpr (std::is_same_v<Node, ORXICfgProductState>)
    for (int pos = 1; pos <= successors.Size(); ++pos) io_pReached->Append(successors[pos]);
  if (FAILED(rc)) {
    // Plans gathered by a failing call have no other owner and go here. States are in the caller's
    // list by now, and releasing them as well would count them down twice.
    if (!io_pReached) ORXCfgReleaseAll(successors);
    ORX_CFG_TRACE_ERROR(kind.nextFailed);
    return rc;
  }
  // The second argument is true for plans, which are released as their visit ends, and false for
  // states, whose references io_pReached holds. model is passed on so that the whole tree is added
  // under the model found at its start.
  return VisitEach(successors, io_pReached == nullptr, kind.nullSuccessor, kind.successorFailed,
                   [&](const Node& in_next) {
                     if constexpr (std::is_same_v<Node, ORXICfgProductState>)
                       return AddProductStateTree(in_next, pElement, *io_pReached, model.get());
                     else
                       return AddManufPlanTree(in_next, pElement, model.get());
                   });
}

HRESULT ORXCfgModelerToEngineContext::AddProductState(const ORXICfgProductState& in_state,
                                                      const ORXICfgModel* in_pModel) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = AddSerialRevision(in_state, in_pModel);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgModelerToEngineContext::AddManufPlan(const ORXICfgManufacturingPlan& in_plan,
                                                   const ORXICfgModel* in_pModel) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = AddSerialRevision(in_plan, in_pModel);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgModelerToEngineContext::AddProductStateTree(const ORXICfgProductState& in_state,
                                                          PLMCfgEeTreeSeriesElement* in_pParent,
                                                          ORXListPtrORXICfgProductState& io_reached,
                                                          const ORXICfgModel* in_pModel) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = AddTreeRevision(in_state, in_pParent, &io_reached, in_pModel);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgModelerToEngineContext::AddManufPlanTree(const ORXICfgManufacturingPlan& in_plan,
                                                       PLMCfgEeTreeSeriesElement* in_pParent,
                                                       const ORXICfgModel* in_pModel) {
  ORX_CFG_TRACE_METHOD();
  // The null list tells the shared walk that the successors are its own to release.
  const HRESULT rc = AddTreeRevision(in_plan, in_pParent, nullptr, in_pModel);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// The track is paired whether or not its milestones are loaded, and the flag notLoaded tells the
// engine which is the case. The milestones follow when kind 5 is loaded, so a later call for the
// same track can still bring them.
HRESULT ORXCfgModelerToEngineContext::AddMilestonesTrack(const ORXICfgTrack& in_track, const ORXICfgModel* in_pModel) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT result = [&]() -> HRESULT {
    ORXRefPtr<ORXICfgModel> model;
    HRESULT rc = HoldOwner(
        in_pModel, [&](ORXICfgModel*& out_p) { return in_track.GetModel(out_p); },
        "ERROR: GetModel on MilestonesTrack FAILED.", "ERROR: GetModel returns a null pointer.", model);
    if (FAILED(rc)) return rc;
    PLMCfgInObject* pPaired = nullptr;
    if (FAILED(rc = Paired(in_track, pPaired))) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve EeMilestonesVar.");
      return rc;
    }
    if (pPaired && !PLMCfgEeMilestonesVar::cast(pPaired)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to cast retrieved object into PLMCfgEeMilestonesVar.");
      return E_FAIL;
    }
    if (!pPaired) {  // a new track
      PLMCfgEeModelDico* pDico = nullptr;
      // Nothing is added on demand here: the model of the track must be in the context already.
      rc = ModelDico(*model, false, "ERROR: Unable to retrieve EeModelDico corresponding to PCC Model.", pDico);
      if (FAILED(rc)) return rc;
      ORXUnicodeString name, discipline;
      if (FAILED(rc = in_track.GetName(name))) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve name from MilestonesTrack.");
        return rc;
      }
      ORX_CFG_TRACE_TEXT("name", name);
      if (FAILED(rc = in_track.GetDiscipline(discipline))) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve discipline from MilestonesTrack.");
        return rc;
      }
      PLMCfgInGuid guid;
      rc = PhysicalGuid(in_track, "ERROR: ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId FAILED. MilestonesTrack = ",
                        name, guid);
      if (FAILED(rc)) return rc;
      const unsigned char notLoaded = HasKind(m_LoadedCriteria, kMilestonesKind) ? 0 : 1;
      rc = m_EeContext.AddMilestonesTrack(*pDico, guid, ORXCfgTypesConversionServices::ConvertString(name),
                                          ORXCfgTypesConversionServices::ConvertString(discipline), notLoaded);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : Unable to add MilestonesTrack to EeContext.");
        return rc;
      }
      PLMCfgEeMilestonesVar* pVariable = nullptr;
      if (pDico->getMilestonesTrack(guid, pVariable) != S_OK || !pVariable) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve MilestonesTrack from EeModelDico.");
        return E_FAIL;
      }
      if (FAILED(rc = RegisterEePccCouple(in_track, *pVariable))) {
        ORX_CFG_TRACE_ERROR("ERROR : RegisterEePccCouple for MilestonesTrack Value has failed.");
        return rc;
      }
    }
    // A track paired before gets here too, so its milestones are walked again and the new ones
    // among them are added.
    if (!HasKind(m_LoadedCriteria, kMilestonesKind)) return S_OK;

    ORXICfgMilestone* pFirstRaw = nullptr;
    rc = in_track.GetFirstMilestone(pFirstRaw);
    const ORXRefPtr<ORXICfgMilestone> first = ORXRefPtr<ORXICfgMilestone>::Adopt(pFirstRaw);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve first milestone from MilestonesTrack.");
      return rc;
    }
    if (rc != S_OK && !first) return S_OK;  // a track without milestones
    if (!first) {
      ORX_CFG_TRACE_ERROR("ERROR: GetFirstMilestone gave no milestone.");
      return E_FAIL;
    }
    // One call covers the whole chain, because AddMilestone goes on to the successors by itself.
    // The track is passed along so that the milestones need not be asked for it.
    if (FAILED(rc = AddMilestone(*first, nullptr, &in_track))) {
      ORX_CFG_TRACE_ERROR("ERROR: Call to AddMilestone() has failed.");
      return rc;
    }
    return S_OK;
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

// Adds the milestone after in_pPrevious and then goes on to its successors, each with this one as
// predecessor. in_pPrevious is null for the first milestone of a track and for one given on its
// own; with a null in_pTrack the milestone is asked for its track.
HRESULT ORXCfgModelerToEngineContext::AddMilestone(const ORXICfgMilestone& in_milestone,
                                                   const ORXICfgMilestone* in_pPrevious, const ORXICfgTrack* in_pTrack) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT result = [&]() -> HRESULT {
    // The step lasts until the successors are done, so a milestone that is reached again from
    // itself ends in E_FAIL instead of an endless recursion.
    const PathStep step(m_WalkPath, in_milestone);
    HRESULT rc = step.Check(in_milestone);
    if (FAILED(rc)) return rc;
    ORXRefPtr<ORXICfgTrack> track;
    rc = HoldOwner(
        in_pTrack, [&](ORXICfgTrack*& out_p) { return in_milestone.GetTrack(out_p); },
        "ERROR: Unable to retrieve Track of Milestone.", "ERROR: GetTrack returns a null pointer.", track);
    if (FAILED(rc)) return rc;
    PLMCfgInObject* pPaired = nullptr;
    if (FAILED(rc = Paired(in_milestone, pPaired))) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve EeMilestone.");
      return rc;
    }
    if (pPaired && !PLMCfgEeMilestone::cast(pPaired)) {
      ORX_CFG_TRACE_ERROR("ERROR: Unable to cast retrieved object into PLMCfgEeMilestone.");
      return E_FAIL;
    }
    if (!pPaired) {  // a new milestone
      PLMCfgInObject* pTrackEe = nullptr;
      if (FAILED(rc = Paired(*track, pTrackEe))) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve Milestonestrack corresponding to PCC MilestonesTrack.");
        return rc;
      }
      PLMCfgEeMilestonesVar* pVariable = PLMCfgEeMilestonesVar::cast(pTrackEe);
      if (!pVariable) {
        ORX_CFG_TRACE_ERROR("ERROR: Call to GetEEObjectForPCCObject() return a null pointer on MilestonesVar.");
        return E_FAIL;
      }
      PLMCfgEeMilestone* pPreviousEe = nullptr;
      // The predecessor was paired by the call that led here, before it turned to its successors,
      // so a missing counterpart is an error and not a new milestone.
      if (in_pPrevious) {
        PLMCfgInObject* pEngine = nullptr;
        if (FAILED(rc = Paired(*in_pPrevious, pEngine))) {
          ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve Milestone corresponding to PCC Milestone.");
          return rc;
        }
        if (!(pPreviousEe = PLMCfgEeMilestone::cast(pEngine))) {
          ORX_CFG_TRACE_ERROR("ERROR: Call to GetEEObjectForPCCObject() return a null pointer on Milestone.");
          return E_FAIL;
        }
      }
      NodeAttributes attributes;
      if (FAILED(rc = ReadAttributes(in_milestone, kReadNodeIndex, attributes))) return rc;
      ORXTime date;
      if (FAILED(rc = in_milestone.GetDate(date))) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve date of milestone.");
        return rc;
      }
      const bool dated = rc == S_OK;  // S_FALSE: a milestone without date
      PLMCfgInDate engineDate;
      // The engine date is filled for a dated milestone alone. For the others AddMilestone gets a
      // null pointer, so that the initial value of engineDate is not taken for a date.
      if (dated) date.ConvertToEngineDate(engineDate);
      PLMCfgInGuid guid;
      rc = PhysicalGuid(in_milestone, "ERROR: ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId FAILED. Milestone = ",
                        attributes.name, guid);
      if (FAILED(rc)) return rc;
      PLMCfgInTreeEvalIndex index;
      if (FAILED(rc = TreeIndex(attributes.nodeIndex, index))) return rc;
      const PLMCfgInString name = ORXCfgTypesConversionServices::ConvertString(attributes.name);
      rc = m_EeContext.AddMilestone(*pVariable, guid, name, index, dated ? &engineDate : nullptr, pPreviousEe);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR : Unable to add Milestone to EeContext.");
        return rc;
      }
      PLMCfgEeMilestone* pEngine = nullptr;
      if (m_EeContext.RetrieveMilestone(*pVariable, name, pEngine) != S_OK || !pEngine) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve newly added Milestone.");
        return E_FAIL;
      }
      // Milestones are found by name: another GUID means two milestones of the track share it.
      if (pEngine->getGuid() != guid) {
        ORX_CFG_TRACE_ERROR("ERROR: Milestone '" << name.str() << "' of the track is another milestone of that name.");
        return E_FAIL;
      }
      if (FAILED(rc = RegisterEePccCouple(in_milestone, *pEngine))) {
        ORX_CFG_TRACE_ERROR("ERROR : RegisterEePccCouple for Milestone has failed.");
        return rc;
      }
    }

    ORXListPtrORXICfgMilestone successors;
    // Known milestones are followed as well, so that a successor added since the last call is
    // found. What a failing call had gathered is released before the return.
    if (FAILED(rc = in_milestone.GetNextMilestones(successors, 2))) {
      ORXCfgReleaseAll(successors);
      ORX_CFG_TRACE_ERROR("ERROR: Call to GetNextMilestones() has failed.");
      return rc;
    }
    // The references in the list belong to this call and go as the visit proceeds. The predecessor
    // passed down is this method's own argument, and track keeps the track alive until the last
    // successor is done.
    return VisitEach(successors, true, "ERROR: Milestones list contains a null element.",
                     "ERROR: Call to AddMilestone() has failed.", [&](const ORXICfgMilestone& in_next) {
                       return AddMilestone(in_next, &in_milestone, track.get());
                     });
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

// ---- model content ----------------------------------------------------------

HRESULT ORXCfgModelerToEngineContext::AddModelEvolutionCriteria(const ORXICfgModel& in_model,
                                                                ORXListPtrORXICfgProductState& io_states) {
  // The states go out through io_states because AddModelWithContent reads the features from them;
  // their references are the caller's on success and on failure. Plans and tracks are needed no
  // further and are released here.
  ORX_CFG_TRACE_METHOD();
  const HRESULT result = [&]() -> HRESULT {
    HRESULT rc = S_OK;
    if (s_BranchingVar) {
      ORXICfgProductState* pFirstState = nullptr;
      // The model is asked for its first state alone, and the walk reaches the others through the
      // successors. A success code other than S_OK means a model without states and is no failure.
      rc = in_model.GetFirstProductState(pFirstState);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve FirstProductState from CfgModel.");
        return rc;
      }
      if (rc == S_OK) {
        if (!pFirstState) {
          ORX_CFG_TRACE_ERROR("ERROR: Call to GetFirstProductState() return a null pointer.");
          return E_FAIL;
        }
        // Appended before the walk, which adds just the successors to the list. The list is then
        // complete, and the reference has an owner if the walk fails.
        io_states.Append(pFirstState);  // its reference goes with it
        if (FAILED(rc = AddProductStateTree(*pFirstState, nullptr, io_states, &in_model))) {
          ORX_CFG_TRACE_ERROR("ERROR: Call to AddProductStateTree() has failed.");
          return rc;
        }
      }
      ORXICfgManufacturingPlan* pFirstPlanRaw = nullptr;
      rc = in_model.GetFirstManufPlan(pFirstPlanRaw);
      const ORXRefPtr<ORXICfgManufacturingPlan> firstPlan = ORXRefPtr<ORXICfgManufacturingPlan>::Adopt(pFirstPlanRaw);
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve FirstManufPlan from CfgModel.");
        return rc;
      }
      if (rc == S_OK) {
        if (!firstPlan) {
          ORX_CFG_TRACE_ERROR("ERROR: Call to GetFirstManufPlan() return a null pointer.");
          return E_FAIL;
        }
        // The plan is held by firstPlan during the walk, and the walk releases the successors
        // itself, so no plan leaves this method.
        if (FAILED(rc = AddManufPlanTree(*firstPlan, nullptr, &in_model))) {
          ORX_CFG_TRACE_ERROR("ERROR: Call to AddManufPlanTree() has failed.");
          return rc;
        }
      }
    } else {
      ORXListPtrORXICfgProductState states;
      rc = in_model.GetProductStates(states);
      // The states move over before the code is tested, because the caller releases whatever is in
      // io_states, also after a failure.
      for (int pos = 1; pos <= states.Size(); ++pos) io_states.Append(states[pos]);  // the caller's references
      if (FAILED(rc)) {
        ORX_CFG_TRACE_ERROR("ERROR: GetProductStates FAILED.");
        return rc;
      }
      // Visited without releasing, since the references went to io_states just above. The plans
      // further down have no other owner, so their visit releases them.
      rc = VisitEach(states, false, "ERROR: NULL pointer.", "ERROR: AddProductState FAILED.",
                     [&](const ORXICfgProductState& in_state) { return AddProductState(in_state, &in_model); });
      if (FAILED(rc)) return rc;
      ORXListPtrORXICfgManufacturingPlan plans;
      if (FAILED(rc = in_model.GetManufPlans(plans))) {
        ORXCfgReleaseAll(plans);
        ORX_CFG_TRACE_ERROR("ERROR: GetManufPlans FAILED.");
        return rc;
      }
      rc = VisitEach(plans, true, "ERROR: NULL pointer.", "ERROR: AddManufPlan FAILED.",
                     [&](const ORXICfgManufacturingPlan& in_plan) { return AddManufPlan(in_plan, &in_model); });
      if (FAILED(rc)) return rc;
    }

    // Tracks are added in both modes and after the revisions. The list of a failing call is
    // released by hand, because VisitEach, which does it otherwise, is not reached.
    ORXListPtrORXICfgTrack tracks;
    if (FAILED(rc = in_model.GetTracks(tracks))) {
      ORXCfgReleaseAll(tracks);
      ORX_CFG_TRACE_ERROR("ERROR: Unable to retrieve MilestonesTracks from CfgModel.");
      return rc;
    }
    return VisitEach(tracks, true, "ERROR: MilestonesTracks list contains a null element.",
                     "ERROR: Call to AddMilestonesTrack() has failed.",
                     [&](const ORXICfgTrack& in_track) { return AddMilestonesTrack(in_track, &in_model); });
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}

// Loads a model whole: dictionary and series, then states, plans and tracks, then the features
// that its states use. The order matters, because revisions need their series switched on and
// AddConfigFeature needs the model paired.
HRESULT ORXCfgModelerToEngineContext::AddModelWithContent(const ORXICfgModel& in_model, unsigned char in_flag) {
  ORX_CFG_TRACE_METHOD();
  const HRESULT result = [&]() -> HRESULT {
    HRESULT rc = AddModelCriteria(in_model, in_flag);
    ORX_CFG_TRACE("Sortie AddModelCriteria : " << static_cast<long>(rc));
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: AddModelCriteria() failed");
      return rc;
    }
    // This return also keeps repeated requests cheap: a model named by many changes or
    // effectivities has its content read once, and again only when its loading status grows or an
    // earlier adding is repeated with something new.
    if (rc != S_OK) return rc;  // a known model with nothing new

    ORXListPtrORXICfgProductState states;
    rc = AddModelEvolutionCriteria(in_model, states);
    if (FAILED(rc)) {
      ORXCfgReleaseAll(states);
      ORX_CFG_TRACE_ERROR("ERROR: AddModelEvolutionCriteria() failed");
      return rc;
    }
    ORX_CFG_TRACE_NUMBER("nbVer", states.Size());
    // A feature used by several states is met several times. The first meeting makes its variable
    // and options, and the later ones find it paired and go no further than attaching it. A state
    // is released once its features are done, and the ones not reached after a failure go too.
    return VisitEach(states, true, "ERROR: Retrieved ProductState is null", nullptr,
                     [&](const ORXICfgProductState& in_state) {
                       ORXListPtrORXICfgConfigurationFeatureUsage usages;
                       HRESULT rcState = in_state.GetConfigurationFeatures(usages, 0);
                       if (FAILED(rcState)) {
                         ORXCfgReleaseAll(usages);
                         ORX_CFG_TRACE_ERROR("ERROR: GetConfigurationFeatures() failed");
                         return rcState;
                       }
                       ORX_CFG_TRACE_NUMBER("nbFeat", usages.Size());
                       // The fail message is null in both visits because the lambdas write their
                       // own error lines. A failure in the inner visit releases the remaining
                       // usages, becomes the result of the outer one and ends that as well.
                       return VisitEach(
                           usages, true, "ERROR: Retrieved ConfigurationFeatureUsage is null", nullptr,
                           [&](const ORXICfgConfigurationFeatureUsage& in_usage) {
                             ORXICfgConfigurationFeature* pFeatureRaw = nullptr;
                             HRESULT rcUsage = in_usage.GetConfigurationFeature(pFeatureRaw);
                             // The feature is needed during AddConfigFeature alone; what stays in
                             // the context is the engine variable and the identity that the
                             // pairing holds.
                             const ORXRefPtr<ORXICfgConfigurationFeature> feature =
                                 ORXRefPtr<ORXICfgConfigurationFeature>::Adopt(pFeatureRaw);
                             if (FAILED(rcUsage)) {
                               ORX_CFG_TRACE_ERROR("ERROR: GetConfigurationFeature() failed");
                               return rcUsage;
                             }
                             if (!feature) {
                               ORX_CFG_TRACE_ERROR("ERROR: Retrieved ConfigurationFeature is null");
                               return E_FAIL;
                             }
                             if (FAILED(rcUsage = AddConfigFeature(in_model, *feature)))
                               ORX_CFG_TRACE_ERROR("ERROR: AddConfigFeature() failed");
                             return rcUsage;
                           });
                     });
  }();
  ORX_CFG_TRACE_RC(result);
  return result;
}
