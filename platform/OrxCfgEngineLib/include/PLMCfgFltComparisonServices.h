#pragma once
// PLMCfgFltComparisonServices: questions on a compiled binary.
//
//   std::list<PLMCfgInGuid> models;
//   HRESULT hr = PLMCfgFltComparisonServices::isEffectivityFalseOnModels(buf, 2, 1, models);
#include <list>

#include "ORXResult.h"
#include "PLMCfgEeSemanticOptions.h"
#include "PLMCfgInGuid.h"

class PLMCfgBioBuffer;

class PLMCfgFltComparisonServices {
public:
  PLMCfgFltComparisonServices() = delete;

  // Appends to io_models, ascending, each model that the compiled binary
  // records (its entries list it by name; a binary compiled in a context
  // records every model of that context) and on which its entry of
  // in_domain is FALSE in the engine view in_view (3: in every view held).
  // Decided by BDD within the budget, by SAT beyond it. S_OK with nothing
  // appended when the domain is absent.
  // Read failures as PLMCfgCompiledBinaryParser::Read; E_INVALIDARG for a
  // view outside 0..3 or one the binary was not compiled for. io_models is
  // unchanged on failure.
  static HRESULT isEffectivityFalseOnModels(PLMCfgBioBuffer* io_buffer, int in_domain, int in_view,
                                            std::list<PLMCfgInGuid>& io_models,
                                            const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  static HRESULT isEffectivityFalseOnModels(PLMCfgBioBuffer& io_buffer, int in_domain, int in_view,
                                            std::list<PLMCfgInGuid>& io_models,
                                            const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
};
