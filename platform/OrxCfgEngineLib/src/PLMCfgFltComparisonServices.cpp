/*
 * Finds the models on which a compiled effectivity is FALSE in a domain and view. The effectivity
 * is read from its binary form, and the decision itself is left to PLMCfgFltEffectivityOps.
 */
#include "PLMCfgFltComparisonServices.h"

#include <memory>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgFltEffectivityOps.h"

HRESULT PLMCfgFltComparisonServices::isEffectivityFalseOnModels(PLMCfgBioBuffer& io_buffer, int in_domain, int in_view,
                                                                std::list<PLMCfgInGuid>& io_models,
                                                                const PLMCfgEeSemanticOptions& in_opt) {
  PLMCfgInObject* o = nullptr;
  HRESULT hr = PLMCfgCompiledBinaryParser::Read(io_buffer, o);
  // Takes the object over before hr is tested, so that it is freed on each way out.
  std::unique_ptr<PLMCfgInObject> hold(o);
  if (FAILED(hr)) return hr;
  // The reader gives a general object; content of another type ends in E_FAIL.
  const PLMCfgFltEffectivity* eff = PLMCfgFltEffectivity::cast(o);
  if (!eff) return E_FAIL;
  std::vector<PLMCfgInGuid> models;
  if (FAILED(hr = PLMCfgFltEffectivityOps::FalseOnModels(*eff, in_domain, in_view, in_opt, models))) return hr;
  // Models are appended, so what the caller's list already held stays. On failure nothing is
  // added.
  io_models.insert(io_models.end(), models.begin(), models.end());
  return S_OK;
}

// Same question for a buffer that may be null, which gives E_INVALIDARG.
HRESULT PLMCfgFltComparisonServices::isEffectivityFalseOnModels(PLMCfgBioBuffer* io_buffer, int in_domain, int in_view,
                                                                std::list<PLMCfgInGuid>& io_models,
                                                                const PLMCfgEeSemanticOptions& in_opt) {
  return io_buffer ? isEffectivityFalseOnModels(*io_buffer, in_domain, in_view, io_models, in_opt) : E_INVALIDARG;
}
