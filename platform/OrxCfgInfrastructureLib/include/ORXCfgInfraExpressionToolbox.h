#pragma once
// ORXCfgInfraExpressionToolbox: the criteria classification of a compiled
// binary (PLMCfgCompiledBinaryParser).
//
// GetClassificationFromEvalObject fills a PLMCfgEVCClassification with the
// kinds of criteria that the functions of one diversity domain and engine
// view of the binary really depend on (view 3: every view held). The
// dependence is exact: each function is built as a BDD within the node
// budget and its support is read; beyond the budget, the criteria that its
// irredundant sum of products names are taken (the same set for the sums of
// products the engine writes).
//
// Which functions, and which dates, are seen:
//   - a context selection (ORXCfgContextSelection): every model function of
//     the domain's entries (the listed models and the "other models" one).
//     The context decides which date criterion counts for isDate: the
//     global context (1) sees the global date, the model context (2) the
//     models' contextual dates, all contexts (3) both. Every other
//     criterion is seen in every context.
//   - a model (its engine GUID): that model's function, with every date.
//
// Results: S_OK; S_FALSE when the binary holds no entry of the domain (nothing
// classified). E_UNABLE_TO_READ_COMPILED_FORM for an empty or unreadable
// binary, E_INVALIDARG for a context outside 1..3, an unset model GUID, or a
// view the binary cannot answer; the classification is unchanged on failure.
// The classification's construction flag says whether a fill adds to it.
#include "ORXBinary.h"
#include "ORXCfgEngineEnums.h"
#include "ORXResult.h"
#include "PLMCfgEVCClassification.h"
#include "PLMCfgEeSemanticOptions.h"
#include "PLMCfgInGuid.h"

class ORXCfgInfraExpressionToolbox {
public:
  ORXCfgInfraExpressionToolbox() = delete;

  enum ORXCfgContextSelection { Context_Global = 1, Context_Model = 2, Context_All = 3 };

  static HRESULT GetClassificationFromEvalObject(const ORXBinary& in_binary, const PLMCfgInGuid& in_model,
                                                 PLMCfgEVCClassification& io_classification,
                                                 PLMCfgDiversityDomain in_domain, PLMCfgExpressionView in_view,
                                                 const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  static HRESULT GetClassificationFromEvalObject(const ORXBinary& in_binary, ORXCfgContextSelection in_context,
                                                 PLMCfgEVCClassification& io_classification,
                                                 PLMCfgDiversityDomain in_domain, PLMCfgExpressionView in_view,
                                                 const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
};
