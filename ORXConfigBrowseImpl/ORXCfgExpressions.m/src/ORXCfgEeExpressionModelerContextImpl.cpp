/*
 * Answers questions about engine objects, such as identifiers, names, states and sequence orders,
 * from the modeler objects behind them. An engine object goes to the owner context, which gives
 * its modeler object; that object's PLMID is turned into text and parsed back into an id. The id
 * then finds a component in the session, or the object whose product state is read, and an
 * interface of it gives the value. Lookups by engine object start at the owner context passed on
 * construction, so it must stay alive while answers are asked for.
 */
#include "ORXCfgEeExpressionModelerContextImpl.h"

#include <new>

#include "ORXCfgAttributeNames.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgInfraServices.h"
#include "ORXCfgModelerLists.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXCfgTypesConversionServices.h"
#include "ORXCfgXMLFilterParser.h"
#include "ORXIAdpPLMIdentificator.h"
#include "ORXICfgConfigurationFeature.h"
#include "ORXICfgConfigurationFeatureUsage.h"
#include "ORXICfgConfigurationOptionFeature.h"
#include "ORXICfgConfigurationOptionFeatureUsage.h"
#include "ORXICfgModel.h"
#include "ORXICfgPrivateAttrAccess.h"
#include "ORXICfgProductState.h"
#include "ORXIInstance.h"
#include "ORXIPLMClientCoreSpecializedEntity.h"
#include "ORXIPLMComponent.h"
#include "ORXIPLMSpace.h"
#include "ORXPLMID.h"
#include "ORXPLMSpaceServices.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgEeExpressionModelerContextImpl)
ORX_CFG_ENGINE_TYPE(ORXCfgEeExpressionModelerContextImpl, PLMCfgXMLV2IModelerContext)

// The error pair and the result line of a failing step of a traced
// operation, then its code.
#define ORX_CFG_FAIL_STEP(message, code) \
  do {                                   \
    const HRESULT rcStep = (code);       \
    ORX_CFG_TRACE_ERROR(message);        \
    ORX_CFG_TRACE_RC(rcStep);            \
    return rcStep;                       \
  } while (0)

namespace {

// Selects the text that ReadProductStateText fetches. It treats every value other than the first
// two as the current state, so a new entry here needs its own branch there.
enum ProductStateText { kRevision = 0, kMarketingName = 1, kCurrentState = 2 };

// The object's interface in_iid into out_p: the query's failure with "ERROR:
// QueryInterface failed", or E_FAIL with in_nullMessage when it answers none.
template <class T>
HRESULT QueryOf(ORXBaseUnknown& in_object, const IID& in_iid, const char* in_nullMessage, ORXRefPtr<T>& out_p) {
  const HRESULT rc = in_object.QueryInterface(in_iid, getter_AddRefs(out_p));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: QueryInterface failed");
    return rc;
  }
  // A query can report success and still give no interface. Turning that into E_FAIL lets callers
  // use out_p without a test after S_OK.
  if (!out_p) {
    ORX_CFG_TRACE_ERROR(in_nullMessage);
    return E_FAIL;
  }
  return S_OK;
}

}  // namespace

HRESULT ORXCfgEeExpressionModelerContextImpl::BuildEeModelerContext(
    const ORXICfgModelerToEngineContext& in_owner, ORXCfgEeExpressionModelerContextImpl*& io_pContext) {
  // The nothrow form turns a failed allocation into a null pointer, which becomes E_OUTOFMEMORY.
  // The caller's pointer is then left as it was; on success the new object is the caller's, as
  // nothing here keeps it.
  ORXCfgEeExpressionModelerContextImpl* p = new (std::nothrow) ORXCfgEeExpressionModelerContextImpl(in_owner);
  if (!p) return E_OUTOFMEMORY;
  io_pContext = p;
  return S_OK;
}

ORXCfgEeExpressionModelerContextImpl::ORXCfgEeExpressionModelerContextImpl(
    const ORXICfgModelerToEngineContext& in_owner)
    : m_pOwnerContext(&in_owner) {}

ORXCfgEeExpressionModelerContextImpl::~ORXCfgEeExpressionModelerContextImpl() = default;

// Succeeds without writing the output, so the caller goes on with whatever text it passed in.
HRESULT ORXCfgEeExpressionModelerContextImpl::GetDescription(const PLMCfgInObject&, PLMCfgInString&) const {
  ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_RC(S_OK);
  return S_OK;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetPLMID(const PLMCfgInObject& in_object,
                                                       PLMCfgInString& out_answer) const {
  ORX_CFG_TRACE_METHOD();
  IUnknown* pObject = nullptr;  // borrowed from the owner's pair: not released
  // Works only for engine objects the owner context has a pair for. The lookup may also succeed
  // without an object, which the null test below turns into E_FAIL.
  HRESULT rc = m_pOwnerContext->GetPCCObjectForEEObject(in_object, pObject);
  if (FAILED(rc)) ORX_CFG_FAIL_STEP("ERROR: GetPCCObjectForEEObject FAILED.", rc);
  if (!pObject) ORX_CFG_FAIL_STEP("ERROR: NULL pointer.", E_FAIL);
  ORXPLMID id;
  rc = ORXCfgInfraServices::GetPLMID(*pObject, id);
  if (FAILED(rc)) ORX_CFG_FAIL_STEP("ERROR: GetPLMID FAILED.", rc);
  // The text has to stay in the form ConvertStringToPLMID reads, because ObjectPLMID parses this
  // very answer back into an id.
  rc = ORXCfgXMLFilterParser::ConvertPLMIDToPLMString(id, out_answer);
  if (FAILED(rc)) ORX_CFG_FAIL_STEP("ERROR: ConvertPLMIDToPLMString FAILED.", rc);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Takes the text of GetPLMID and parses it back, so both forms of the identifier rest on the same
// lookup. A failure adds a line here on top of the one GetPLMID has traced.
HRESULT ORXCfgEeExpressionModelerContextImpl::ObjectPLMID(const PLMCfgInObject& in_object, ORXPLMID& out_id) const {
  PLMCfgInString text;
  HRESULT rc = GetPLMID(in_object, text);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetPLMID FAILED.");
    return rc;
  }
  rc = ORXCfgXMLFilterParser::ConvertStringToPLMID(text.ToUnicodeString(), out_id);
  if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: ConvertStringToPLMID FAILED.");
  return rc;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::SearchComponent(const ORXPLMID& in_id,
                                                              ORXRefPtr<ORXIPLMComponent>& out_pComponent) const {
  ORXIPLMSpace* pSpaceOut = nullptr;
  HRESULT rc = ORXPLMSpaceServices::GetResolutionSpace(0, ORXPLMSpaceServices::OrxZephrin, pSpaceOut);
  // Adopt takes over the reference handed out without adding one. It comes before the result test,
  // so that a space returned together with a failure is released too; the identificator below is
  // treated the same way.
  ORXRefPtr<ORXIPLMSpace> pSpace = ORXRefPtr<ORXIPLMSpace>::Adopt(pSpaceOut);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetResolutionSpace failed");
    return rc;
  }
  if (!pSpace) {
    ORX_CFG_TRACE_ERROR("ERROR: pSpace is NULL");
    return E_FAIL;
  }
  ORXIAdpPLMIdentificator* pIdentificatorOut = nullptr;
  rc = in_id.GetAdpIdentificatorFromPLMID(pIdentificatorOut);
  ORXRefPtr<ORXIAdpPLMIdentificator> pPLMIdentificator = ORXRefPtr<ORXIAdpPLMIdentificator>::Adopt(pIdentificatorOut);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetAdpIdentificatorFromPLMID failed");
    return rc;
  }
  if (!pPLMIdentificator) {
    ORX_CFG_TRACE_ERROR("ERROR: pPLMIdentificator is NULL");
    return E_FAIL;
  }
  // The component is asked for by its interface in the same call, so a successful answer needs no
  // further query.
  rc = pSpace->SearchComponentInSession(pPLMIdentificator.get(), IID_ORXIPLMComponent, getter_AddRefs(out_pComponent));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: SearchComponentInSession failed");
    return rc;
  }
  // Finding nothing is a failure even when the search itself succeeded. Callers rely on this and
  // use the component without a null test.
  if (!out_pComponent) {
    ORX_CFG_TRACE_ERROR("ERROR: pPLMComponent is NULL");
    return E_FAIL;
  }
  return S_OK;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::ObjectComponent(const PLMCfgInObject& in_object,
                                                              ORXRefPtr<ORXIPLMComponent>& out_pComponent) const {
  ORXPLMID id;
  const HRESULT rc = ObjectPLMID(in_object, id);
  // A failed id ends the call before the search, so the caller gets the code of the step that
  // failed.
  return FAILED(rc) ? rc : SearchComponent(id, out_pComponent);
}

// Serves the display name and the current states of models and manufacturing plans, which differ
// only in the attribute asked for and in the extra trace line. Callers write the result line,
// since this helper traces errors only.
HRESULT ORXCfgEeExpressionModelerContextImpl::ReadComponentAttribute(const PLMCfgInObject& in_object,
                                                                     const char* in_name, bool in_traceCurrentState,
                                                                     PLMCfgInString& out_answer) const {
  ORXRefPtr<ORXIPLMComponent> pComponent;
  HRESULT rc = ObjectComponent(in_object, pComponent);
  if (FAILED(rc)) return rc;
  ORXRefPtr<ORXICfgPrivateAttrAccess> pAttrAccess;
  rc = QueryOf(*pComponent, IID_ORXICfgPrivateAttrAccess, "ERROR: pAttrAccess is NULL", pAttrAccess);
  if (FAILED(rc)) return rc;
  ORXUnicodeString value;
  rc = pAttrAccess->GetAttribute(in_name, value);
  if (FAILED(rc)) rc = pAttrAccess->GetAttribute(in_name, value);  // the modeler may answer a second read
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetAttribute FAILED");
    return rc;
  }
  if (in_traceCurrentState) ORX_CFG_TRACE("CurrentState: " << value);
  // Written last, so each failure above leaves the caller's text as it was.
  out_answer = ORXCfgTypesConversionServices::ConvertString(value);
  return S_OK;
}

// Starts from identifier text instead of an engine object, so it goes straight to the component
// search and needs no pair in the owner context.
HRESULT ORXCfgEeExpressionModelerContextImpl::GetNameForPLMID(const PLMCfgInString& in_plmid,
                                                              PLMCfgInString& out_answer) const {
  ORX_CFG_TRACE_METHOD();
  ORXPLMID id;
  HRESULT rc = ORXCfgXMLFilterParser::ConvertStringToPLMID(in_plmid.ToUnicodeString(), id);
  if (FAILED(rc)) ORX_CFG_FAIL_STEP("ERROR: ConvertStringToPLMID FAILED.", rc);
  ORXRefPtr<ORXIPLMComponent> pComponent;
  rc = SearchComponent(id, pComponent);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORXRefPtr<ORXICfgPrivateAttrAccess> pAttrAccess;
  // QueryOf is not used here because E_NOINTERFACE is an expected answer that selects the
  // fallback, while QueryOf would trace it as an error and end the call.
  rc = pComponent->QueryInterface(IID_ORXICfgPrivateAttrAccess, getter_AddRefs(pAttrAccess));
  if (rc == E_NOINTERFACE) {
    // A component without attribute access: its instance's external identifier.
    ORXRefPtr<ORXIInstance> pPLMInstance;
    rc = QueryOf(*pComponent, IID_ORXIInstance, "ERROR: pPLMInstance is NULL", pPLMInstance);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_RC(rc);
      return rc;
    }
    // The value arrives with a reference of its own, which Adopt takes over so that it is released
    // on both the failing and the normal return.
    ORXRefPtr<ORXIValue> pNameValue = ORXRefPtr<ORXIValue>::Adopt(pPLMInstance->GetValue(A_PLM_ExternalID));
    if (!pNameValue) ORX_CFG_FAIL_STEP("ERROR: pNameValue is NULL", E_FAIL);
    out_answer = ORXCfgTypesConversionServices::ConvertString(pNameValue->GetText());
    ORX_CFG_TRACE_RC(S_OK);
    return S_OK;
  }
  if (FAILED(rc)) ORX_CFG_FAIL_STEP("ERROR: QueryInterface failed", rc);
  if (!pAttrAccess) ORX_CFG_FAIL_STEP("ERROR: pAttrAccess is NULL", E_FAIL);
  ORXUnicodeString value;
  rc = pAttrAccess->GetAttribute("name", value);
  // The external identifier is tried only when reading "name" fails. Example: if "name" cannot be
  // read and the identifier is X, the answer is X; if "name" reads as an empty text, that empty
  // text is the answer.
  if (FAILED(rc)) rc = pAttrAccess->GetAttribute(A_PLM_ExternalID, value);
  if (FAILED(rc)) ORX_CFG_FAIL_STEP("ERROR: GetAttribute FAILED", rc);
  out_answer = ORXCfgTypesConversionServices::ConvertString(value);
  ORX_CFG_TRACE_RC(S_OK);
  return S_OK;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetDisplayName(const PLMCfgInObject& in_object,
                                                             PLMCfgInString& out_answer) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = ReadComponentAttribute(in_object, "Display Name", false, out_answer);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Writes nothing and returns a failure code, so callers have to handle a missing marketing name
// themselves and must not read the output.
HRESULT ORXCfgEeExpressionModelerContextImpl::GetModelMarketingName(const PLMCfgInObject&, PLMCfgInString&) const {
  return E_NOTIMPL;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetModelCurrentState(const PLMCfgInObject& in_object,
                                                                   PLMCfgInString& out_answer) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = ReadComponentAttribute(in_object, "CurrentState", true, out_answer);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Common path of the three product state answers, with in_what choosing the text. It stops using
// components after the id: the session object leads to a specialized entity, and that entity gives
// the product state.
HRESULT ORXCfgEeExpressionModelerContextImpl::ReadProductStateText(const PLMCfgInObject& in_object, int in_what,
                                                                   PLMCfgInString& out_answer) const {
  ORXPLMID id;
  HRESULT rc = ObjectPLMID(in_object, id);
  if (FAILED(rc)) return rc;
  ORXBaseUnknown* pObjectOut = nullptr;
  ORXCfgBrowseServices::GetObjectInSession(id, pObjectOut);  // the object decides, not the result
  // Takes over the reference of the session lookup, so each return below releases the object.
  ORXRefPtr<ORXBaseUnknown> pBaseUnkown = ORXRefPtr<ORXBaseUnknown>::Adopt(pObjectOut);
  if (!pBaseUnkown) {
    ORX_CFG_TRACE_ERROR("ERROR: pBaseUnkown is NULL");
    return E_FAIL;
  }
  ORXRefPtr<ORXIPLMClientCoreSpecializedEntity> pEntity;
  rc = pBaseUnkown->QueryInterface(IID_ORXIPLMClientCoreSpecializedEntity, getter_AddRefs(pEntity));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("QueryInterface on Specialized_Entity  failed!");
    return rc;
  }
  if (!pEntity) {
    ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
    return E_FAIL;
  }
  ORXRefPtr<ORXICfgProductState> pState;
  // The product state is requested from the entity by modeler key and entity name, not queried on
  // the object itself. A success without a state is caught separately further down.
  rc = pEntity->GetSpecializedEntity(ORXUnicodeString(ORXCfgModelerKey::GetValue()), ORXString(entity_Products),
                                     IID_ORXICfgProductState, getter_AddRefs(pState));
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetSpecializedEntity failed");
    return rc;
  }
  if (!pState) {
    ORX_CFG_TRACE_ERROR("ERROR: pState is NULL");
    return E_FAIL;
  }
  ORXUnicodeString text;
  // A text the product state cannot give fails the call rather than answering
  // an empty text as if it were the state's.
  if (in_what == kRevision) {
    rc = pState->GetRevision(text);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: GetRevision failed");
  } else if (in_what == kMarketingName) {
    rc = pState->GetMarketingName(text);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: GetMarketingName failed");
  } else {
    rc = pState->GetCurrentState(text);
    if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR: GetCurrentState failed");
  }
  // One test covers all three branches, each of which has already traced its own error line.
  if (FAILED(rc)) return rc;
  out_answer = PLMCfgInString(text.ConvertToChar());
  return S_OK;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetProductStateRevision(const PLMCfgInObject& in_object,
                                                                      PLMCfgInString& out_answer) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = ReadProductStateText(in_object, kRevision, out_answer);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetProductStateMarketingName(const PLMCfgInObject& in_object,
                                                                           PLMCfgInString& out_answer) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = ReadProductStateText(in_object, kMarketingName, out_answer);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetProductStateCurrentState(const PLMCfgInObject& in_object,
                                                                          PLMCfgInString& out_answer) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = ReadProductStateText(in_object, kCurrentState, out_answer);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetManufacturingPlanRevision(const PLMCfgInObject&,
                                                                           PLMCfgInString&) const {
  return E_NOTIMPL;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetManufacturingPlanDisplayName(const PLMCfgInObject&,
                                                                              PLMCfgInString&) const {
  return E_NOTIMPL;
}

// Same attribute and path as GetModelCurrentState. The kind of in_object is not checked, so any
// object whose component has the attribute gets an answer.
HRESULT ORXCfgEeExpressionModelerContextImpl::GetManufacturingPlanCurrentState(const PLMCfgInObject& in_object,
                                                                               PLMCfgInString& out_answer) const {
  ORX_CFG_TRACE_METHOD();
  const HRESULT rc = ReadComponentAttribute(in_object, "CurrentState", true, out_answer);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetOptionSequenceOrder(const PLMCfgInObject& in_object,
                                                                     PLMCfgInIntHolder& out_order) const {
  ORX_CFG_TRACE_METHOD();
  // Two engine kinds stand for an option here, and one match is enough. Any other object is turned
  // away before the identifier and session lookups are made.
  if (!PLMCfgEeSelectionValue::cast(in_object) && !PLMCfgEeCatOptionVar::cast(in_object))
    ORX_CFG_FAIL_STEP("ERROR: Given PLMCfgObject is not a Configuration Option.", E_FAIL);
  ORXRefPtr<ORXIPLMComponent> pComponent;
  HRESULT rc = ObjectComponent(in_object, pComponent);
  ORXRefPtr<ORXICfgConfigurationOptionFeature> pOption;
  // Runs only once a component has been found, since pComponent is null otherwise. The single test
  // below then covers both steps, whose error lines are already written.
  if (SUCCEEDED(rc)) rc = QueryOf(*pComponent, IID_ORXICfgConfigurationOptionFeature, "ERROR: pOption is NULL", pOption);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORXCfgOwnedList<ORXICfgConfigurationOptionFeatureUsage> usages;
  pOption->GetOptionFeatureUsages(usages.list);  // the list decides
  // The order belongs to a usage, not to the option, so only exactly one usage gives a clear
  // answer. An option used by two models has a list of size 2 and fails, and so does an option
  // with no usage at all, with the same message.
  if (usages.list.Size() != 1)
    ORX_CFG_FAIL_STEP("ERROR: this error can happen when having multiple models having same options", E_FAIL);
  const ORXICfgConfigurationOptionFeatureUsage* pFeature = usages.list[1];
  if (!pFeature) ORX_CFG_FAIL_STEP("ERROR: pFeature is NULL", E_FAIL);
  // Example: if the holder comes in with 7 and GetSequenceOrder writes nothing, 7 is set again and
  // the call still returns S_OK. The result of GetSequenceOrder is not looked at.
  int order = out_order.getValue();  // kept when the usage writes nothing
  pFeature->GetSequenceOrder(order);
  out_order.setValue(order);
  ORX_CFG_TRACE_RC(S_OK);
  return S_OK;
}

// Goes from the usage to its parent product state, then to the model, and compares the model's
// name with the given one. E_FAIL stands both for a different name and for a missing part; a
// missing part writes an error line, while a plain mismatch writes none.
HRESULT ORXCfgEeExpressionModelerContextImpl::MatchFeatureUsageModel(
    const ORXICfgConfigurationFeatureUsage* ipFeatureUsage, const PLMCfgInString& in_modelName) const {
  if (!ipFeatureUsage) {
    ORX_CFG_TRACE_ERROR("ERROR: ipFeatureUsage is NULL");
    return E_FAIL;
  }
  ORXICfgProductState* pStateOut = nullptr;
  HRESULT rc = ipFeatureUsage->GetParentProductState(pStateOut);
  // Adopted before the result is tested, as with the model below, so a reference handed out by a
  // failing getter is still released.
  ORXRefPtr<ORXICfgProductState> pParentProductState = ORXRefPtr<ORXICfgProductState>::Adopt(pStateOut);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetParentProductState Failed");
    return rc;
  }
  if (!pParentProductState) {
    ORX_CFG_TRACE_ERROR("ERROR: pParentProductState is NULL");
    return E_FAIL;
  }
  ORXICfgModel* pModelOut = nullptr;
  rc = pParentProductState->GetModel(pModelOut);
  ORXRefPtr<ORXICfgModel> pModel = ORXRefPtr<ORXICfgModel>::Adopt(pModelOut);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetModel Failed");
    return rc;
  }
  if (!pModel) {
    ORX_CFG_TRACE_ERROR("ERROR: pModel is NULL");
    return E_FAIL;
  }
  ORXUnicodeString name;
  rc = pModel->GetName(name);
  if (FAILED(rc)) return rc;
  return PLMCfgInString(name).IsEqual(in_modelName, 0) ? S_OK : E_FAIL;
}

HRESULT ORXCfgEeExpressionModelerContextImpl::GetFeatureSequenceOrder(const PLMCfgInObject& in_object,
                                                                      PLMCfgInString& in_modelName,
                                                                      PLMCfgInIntHolder& out_order) const {
  ORX_CFG_TRACE_METHOD();
  // Accepts a selection variable or a category, the feature-side counterparts of the kinds
  // GetOptionSequenceOrder takes.
  if (!PLMCfgEeSelectionVar::cast(in_object) && !PLMCfgEeCategory::cast(in_object))
    ORX_CFG_FAIL_STEP("ERROR: Given PLMCfgObject is not a Configuration Feature.", E_FAIL);
  ORXRefPtr<ORXIPLMComponent> pComponent;
  HRESULT rc = ObjectComponent(in_object, pComponent);
  ORXRefPtr<ORXICfgConfigurationFeature> pFeature;
  if (SUCCEEDED(rc)) rc = QueryOf(*pComponent, IID_ORXICfgConfigurationFeature, "ERROR: pFeature is NULL", pFeature);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_RC(rc);
    return rc;
  }
  ORXCfgOwnedList<ORXICfgConfigurationFeatureUsage> usages;
  // The result code is not used: the list alone decides, and an empty one leads to the unchanged
  // order described below.
  pFeature->GetFeatureUsages(usages.list);
  // The order is the first usage's whatever model the usages belong to; the
  // walk only reports usages that lack a part.
  for (int i = 1; i <= usages.list.Size(); ++i) MatchFeatureUsageModel(usages.list[i], in_modelName);
  // Unlike for options, neither several usages nor none is an error. Usages with orders 4 and 9
  // give 4; with no usage, or a null first entry, out_order keeps its value and the call still
  // returns S_OK, so callers should set a sensible start value.
  if (usages.list.Size() >= 1 && usages.list[1]) {
    int order = out_order.getValue();  // kept when the usage writes nothing
    usages.list[1]->GetSequenceOrder(order);
    out_order.setValue(order);
  }
  ORX_CFG_TRACE_RC(S_OK);
  return S_OK;
}

// Leaves the output unwritten and returns a failure code, as the other answers without a source
// do.
HRESULT ORXCfgEeExpressionModelerContextImpl::GetFeatureRevision(const PLMCfgInObject&, PLMCfgInString&) const {
  return E_NOTIMPL;
}
