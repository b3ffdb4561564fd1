/*
 * Converts lists between engine objects and their modeler counterparts by looking up the pairs
 * that a modeler-to-engine context holds. Two templates do the work, one for each direction, and
 * the macros at the end make an overload per list type that opens a trace frame and calls them.
 * Both templates demand an empty output list, keep the input order and stop at the first object
 * that is unpaired, null or refused. A modeler object handed out carries a reference for the
 * list's owner.
 */
#include "ORXCfgModelerContextHelper.h"

#include <type_traits>

#include "ORXCfgFileStatics.h"
#include "ORXCfgTrace.h"
#include "ORXICfgChangeApplicability.h"
#include "ORXICfgDWSHistory.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXICfgPLMEntity.h"
#include "ORXIPLMComponent.h"
#include "ORXRefPtr.h"
#include "PLMCfgInList.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgModelerContextHelper)

namespace {

// Decided when the template is instantiated: PLM entities get the longer trace lines that name the
// object, and the other entry types compile without them.
template <class Entry>
constexpr bool kIsPLMEntity = std::is_same_v<Entry, ORXICfgPLMEntity>;

// Names, on one line, the modeler object that is no PLM entity.
void TraceRefusedPLMEntity(IUnknown& in_object) {
  ORXRefPtr<ORXIPLMComponent> component;
  in_object.QueryInterface(IID_ORXIPLMComponent, getter_AddRefs(component));
  if (!component) {
    ORX_CFG_TRACE_ALWAYS("QI to ORXIPLMComponent failed");
    return;
  }
  ORXUnicodeString text;
  component->GetIdentifierText(text);
  ORX_CFG_TRACE_ALWAYS("QI to ORXICfgPLMEntity failed on " << text);
}

// The list's entries were all appended by the failed conversion: each is
// released and nulled, the positions stay.
template <class Entry>
void ReleaseAndNull(ORXListPtr<Entry>& io_list) {
  for (int i = 1; i <= io_list.Size(); ++i) {
    if (Entry* p = io_list[i]) p->Release();
    io_list.Replace(i, nullptr);
  }
}

// The output has to start empty because a failure releases all entries of the list, which would
// otherwise include references that the caller had put there.
template <class Entry>
HRESULT EngineToModeler(const ORXICfgModelerToEngineContext& in_context, const PLMCfgInList& in_engineObjects,
                        ORXListPtr<Entry>& out_modelerObjects) {
  if (out_modelerObjects.Size() != 0) {
    ORX_CFG_TRACE_ERROR("ERROR: invalig argument.");
    ORX_CFG_TRACE_RC(E_INVALIDARG);
    return E_INVALIDARG;
  }
  HRESULT rc = S_OK;
  PLMCfgInListIter it = in_engineObjects.cBegin();
  while (const PLMCfgInObject* pEngine = it.GetGoToNext()) {
    if constexpr (kIsPLMEntity<Entry>) ORX_CFG_TRACE(pEngine->toString().ConvertToChar());
    IUnknown* pModeler = nullptr;  // borrowed from the context
    // S_FALSE, the context's answer for an unpaired object, passes the FAILED test; the null test
    // after it turns that case into E_FAIL.
    rc = in_context.GetPCCObjectForEEObject(*pEngine, pModeler);
    if (FAILED(rc)) {
      if constexpr (kIsPLMEntity<Entry>)
        ORX_CFG_TRACE_ERROR("ERROR: GetPCCObjectForEEObject FAILED. Object=" << pEngine->toString().ConvertToChar());
      else
        ORX_CFG_TRACE_ERROR("ERROR: GetPCCObjectForEEObject FAILED.");
      break;
    }
    if (!pModeler) {  // not paired
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      rc = E_FAIL;
      break;
    }
    ORXRefPtr<Entry> entry;
    rc = pModeler->QueryInterface(Entry::s_IID, getter_AddRefs(entry));
    if (FAILED(rc)) {
      if constexpr (kIsPLMEntity<Entry>) TraceRefusedPLMEntity(*pModeler);
      ORX_CFG_TRACE_ERROR("ERROR: QueryInterface FAILED.");
      break;
    }
    if (!entry) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      rc = E_FAIL;
      break;
    }
    // The entry keeps its reference in the smart pointer until Append has succeeded, so a refused
    // entry is released without further code.
    const HRESULT rcAppend = out_modelerObjects.Append(entry.get());
    if (FAILED(rcAppend)) {
      ORX_CFG_TRACE_ERROR("ERROR: Append FAILED.");
      rc = rcAppend;
      break;
    }
    entry.detach();  // the list's owner releases it
  }
  // If the third engine object is unpaired, entries 1 and 2 are released here and the caller gets
  // E_FAIL with a list of size 2 that holds two nulls.
  if (FAILED(rc)) ReleaseAndNull(out_modelerObjects);
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

// Objects put in before a failure stay in the output, since this direction takes no reference that
// would have to be given back. With three objects of which the second is unpaired, the caller gets
// E_FAIL and a list holding the first.
template <class Entry>
HRESULT ModelerToEngine(const ORXICfgModelerToEngineContext& in_context, const ORXListPtr<Entry>& in_modelerObjects,
                        PLMCfgInList& out_engineObjects) {
  if (out_engineObjects.GetLength() > 0) {
    ORX_CFG_TRACE_ERROR("ERROR: invalig argument.");
    ORX_CFG_TRACE_RC(E_INVALIDARG);
    return E_INVALIDARG;
  }
  HRESULT rc = S_OK;
  for (int i = 1; i <= in_modelerObjects.Size(); ++i) {
    const Entry* pModeler = in_modelerObjects[i];
    if (!pModeler) {
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      rc = E_FAIL;
      break;
    }
    PLMCfgInObject* pEngine = nullptr;
    rc = in_context.GetEEObjectForPCCObject(*pModeler, pEngine);
    if (FAILED(rc)) {
      ORX_CFG_TRACE_ERROR("ERROR: GetEEObjectForPCCObject FAILED.");
      break;
    }
    if (!pEngine) {  // not paired
      ORX_CFG_TRACE_ERROR("ERROR: NULL pointer");
      rc = E_FAIL;
      break;
    }
    const HRESULT rcPut = out_engineObjects.PutBack(pEngine);
    if (FAILED(rcPut)) {  // an object the list's element type refuses
      ORX_CFG_TRACE_ERROR("ERROR: PutBack FAILED.");
      rc = rcPut;
      break;
    }
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}

}  // namespace

// Each overload opens its own traced frame and hands over to the template.
#define ORX_CFG_ENGINE_TO_MODELER(ModelerList)                                                           \
  HRESULT ORXCfgModelerContextHelper::ConvertEngineToModeler(const ORXICfgModelerToEngineContext& in_context, \
                                                             const PLMCfgInList& in_engineObjects,            \
                                                             ModelerList& out_modelerObjects) {               \
    ORX_CFG_TRACE_METHOD();                                                                              \
    return EngineToModeler(in_context, in_engineObjects, out_modelerObjects);                            \
  }
#define ORX_CFG_MODELER_TO_ENGINE(ModelerList)                                                           \
  HRESULT ORXCfgModelerContextHelper::ConvertModelerToEngine(const ORXICfgModelerToEngineContext& in_context, \
                                                             ModelerList& in_modelerObjects,                  \
                                                             PLMCfgInList& out_engineObjects) {               \
    ORX_CFG_TRACE_METHOD();                                                                              \
    return ModelerToEngine(in_context, in_modelerObjects, out_engineObjects);                            \
  }

ORX_CFG_ENGINE_TO_MODELER(ORXListPtrORXICfgChangeApplicability)
ORX_CFG_ENGINE_TO_MODELER(ORXListPtrORXICfgDWSHistory)
ORX_CFG_ENGINE_TO_MODELER(ORXListPtrORXICfgDictionary)
ORX_CFG_ENGINE_TO_MODELER(ORXListPtrORXICfgFilterable)
ORX_CFG_ENGINE_TO_MODELER(ORXListPtrORXICfgPLMEntity)

ORX_CFG_MODELER_TO_ENGINE(ORXListPtrORXICfgFilterable)
ORX_CFG_MODELER_TO_ENGINE(const ORXListPtrORXICfgChangeApplicability)
ORX_CFG_MODELER_TO_ENGINE(const ORXListPtrORXICfgDWSHistory)
ORX_CFG_MODELER_TO_ENGINE(const ORXListPtrORXICfgDictionary)
ORX_CFG_MODELER_TO_ENGINE(const ORXListPtrORXICfgPLMEntity)
