#pragma once
// PLMCfgFltObjectServices: operations on compiled effectivities, with no
// expression context: the criteria tables of the inputs are united by
// identity (GUIDs, kinds, series), so inputs compiled at different times
// combine as long as they agree (a tree element with two parents, or a
// milestone track whose order changed, is refused with E_FAIL).
//
// Ownership: inputs are only read; results belong to the caller. Failures
// leave the outputs untouched (GetIntersectionOfEffectivities: null); a
// budget overflow answers E_OUTOFMEMORY.
//
//   PLMCfgFltEffectivity res;
//   HRESULT hr = PLMCfgFltObjectServices::XorOnEvol(bufA, bufB, modelGuid, res);
#include "ORXResult.h"
#include "PLMCfgEeSemanticOptions.h"

class PLMCfgBioBuffer;
class PLMCfgFltEffectivity;
class PLMCfgInGuid;
class PLMCfgInList;

class PLMCfgFltObjectServices {
public:
  PLMCfgFltObjectServices() = delete;

  // Reads both compiled binaries and gives, per domain and view held by
  // either (an absent one reads FALSE), the exclusive-or of their evolution
  // parts: (exists variant . A) xor (exists variant . B), for the model
  // in_model (an unset GUID: for every model). Read failures as
  // PLMCfgCompiledBinaryParser::Read; E_INVALIDARG for views that cannot be
  // combined (two different single views).
  static HRESULT XorOnEvol(PLMCfgBioBuffer& io_first, PLMCfgBioBuffer& io_second, const PLMCfgInGuid& in_model,
                           PLMCfgFltEffectivity& out_result,
                           const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  static HRESULT XorOnEvol(PLMCfgBioBuffer* io_first, PLMCfgBioBuffer* io_second, const PLMCfgInGuid& in_model,
                           PLMCfgFltEffectivity& out_result,
                           const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  static HRESULT XorOnEvol(PLMCfgBioBuffer& io_first, PLMCfgBioBuffer& io_second, const PLMCfgInGuid& in_model,
                           PLMCfgFltEffectivity* out_result,
                           const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());

  // The conjunction of the compiled effectivities of in_effs
  // (PLMCfgFltEffectivity elements), per domain and view held by all, for
  // in_model (unset: every model). E_INVALIDARG for an empty list, an
  // element of another type or views that cannot be combined.
  static HRESULT GetIntersectionOfEffectivities(const PLMCfgInList& in_effs, const PLMCfgInGuid& in_model,
                                                PLMCfgFltEffectivity*& out_result,
                                                const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
};
