#pragma once
// ORXCfgModelerContextHelper: static services (no instances, no state) that
// convert lists between modeler objects and engine objects through the pairs
// of a modeler-to-engine context. They only look pairs up; they never add one.
//
// Arguments are always the context, the input list, the output list; the
// output list must be empty (else E_INVALIDARG and it is left as given).
//
// Ownership, stated once:
//   - ConvertEngineToModeler appends each modeler object with the reference
//     that its QueryInterface took: the caller releases every entry. When a
//     conversion fails, the entries appended so far are released and set to
//     null; the list keeps its length (n null entries for n converted).
//   - ConvertModelerToEngine only borrows the modeler objects; the engine
//     objects it appends belong to the context's engine expression context.
//     When it fails, the engine objects appended so far stay in the output.
//
//   ORXListPtrORXICfgDictionary dictionaries;
//   if (SUCCEEDED(ORXCfgModelerContextHelper::ConvertEngineToModeler(ctx, eeDicos, dictionaries))) { ... }
//   ORXCfgReleaseAll(dictionaries);   // success or failure
//
// Results: S_OK (also for an empty input); E_FAIL for an object of the input
// that is not paired, a null modeler entry, or a query that gives nothing;
// the failure of the context's look-up or of the query otherwise.
#include "ORXCfgModelerLists.h"
#include "ORXResult.h"

class ORXICfgModelerToEngineContext;
class PLMCfgInList;

class ORXCfgModelerContextHelper {
public:
  ORXCfgModelerContextHelper() = delete;

  // The modeler objects paired with the engine objects, in list order (an
  // object that occurs twice gives two entries, one reference each), each
  // queried for the list's interface.
  static HRESULT ConvertEngineToModeler(const ORXICfgModelerToEngineContext& in_context,
                                        const PLMCfgInList& in_engineObjects,
                                        ORXListPtrORXICfgChangeApplicability& out_modelerObjects);
  static HRESULT ConvertEngineToModeler(const ORXICfgModelerToEngineContext& in_context,
                                        const PLMCfgInList& in_engineObjects,
                                        ORXListPtrORXICfgDWSHistory& out_modelerObjects);
  static HRESULT ConvertEngineToModeler(const ORXICfgModelerToEngineContext& in_context,
                                        const PLMCfgInList& in_engineObjects,
                                        ORXListPtrORXICfgDictionary& out_modelerObjects);
  static HRESULT ConvertEngineToModeler(const ORXICfgModelerToEngineContext& in_context,
                                        const PLMCfgInList& in_engineObjects,
                                        ORXListPtrORXICfgFilterable& out_modelerObjects);
  // Also traces each engine object, and on a refused query a line that
  // names the modeler object (written even with the channel off).
  static HRESULT ConvertEngineToModeler(const ORXICfgModelerToEngineContext& in_context,
                                        const PLMCfgInList& in_engineObjects,
                                        ORXListPtrORXICfgPLMEntity& out_modelerObjects);

  // The engine objects paired with the modeler objects, in list order. An
  // output list of another element type refuses an object: E_INVALIDARG.
  static HRESULT ConvertModelerToEngine(const ORXICfgModelerToEngineContext& in_context,
                                        ORXListPtrORXICfgFilterable& in_modelerObjects,
                                        PLMCfgInList& out_engineObjects);
  static HRESULT ConvertModelerToEngine(const ORXICfgModelerToEngineContext& in_context,
                                        const ORXListPtrORXICfgChangeApplicability& in_modelerObjects,
                                        PLMCfgInList& out_engineObjects);
  static HRESULT ConvertModelerToEngine(const ORXICfgModelerToEngineContext& in_context,
                                        const ORXListPtrORXICfgDWSHistory& in_modelerObjects,
                                        PLMCfgInList& out_engineObjects);
  static HRESULT ConvertModelerToEngine(const ORXICfgModelerToEngineContext& in_context,
                                        const ORXListPtrORXICfgDictionary& in_modelerObjects,
                                        PLMCfgInList& out_engineObjects);
  static HRESULT ConvertModelerToEngine(const ORXICfgModelerToEngineContext& in_context,
                                        const ORXListPtrORXICfgPLMEntity& in_modelerObjects,
                                        PLMCfgInList& out_engineObjects);
};
