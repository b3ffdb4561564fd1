#pragma once
// PLMCfgCommonCoreServices: services on computed dependencies.
#include "ORXResult.h"

class PLMCfgBinaryExprData;
class PLMCfgEeExpressionContext;
class PLMCfgInSet;

class PLMCfgCommonCoreServices {
public:
  PLMCfgCommonCoreServices() = delete;

  // Puts into io_dicos (a set that takes PLMCfgEeModelDico) the model
  // dictionaries over which the changes of an expression are to be applied:
  // the models of in_data (list 7) and the models on which each change of
  // its criteria lists (1 and 6) has per-model criteria. The set does not
  // own them. E_INVALIDARG when the set refuses a model dictionary (what
  // was put before stays).
  static HRESULT computeSetDictionariesToPropagateForChanges(const PLMCfgEeExpressionContext& in_context,
                                                             const PLMCfgBinaryExprData& in_data,
                                                             PLMCfgInSet& io_dicos);
};
