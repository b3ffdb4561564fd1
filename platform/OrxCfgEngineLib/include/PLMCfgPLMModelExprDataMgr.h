#pragma once
// PLMCfgPLMModelExprDataMgr: computes the dependencies of the expressions of
// a domain map into a PLMCfgBinaryExprData (the nine lists).
//
// What goes where (each object once per list, in order of first use):
//   1 criteria: options, serial revisions, tree elements and milestones named
//     by a criteria tree, a filter's options selected by the user, the changes
//     referred to (named-effectivity leaves, operation stacks) and the
//     changes and other named effectivities that are not filterable effectivities;
//   2 / 3 / 4 / 5: a filter's options selected by rule / by default /
//     dismissed / incompatible;
//   6 impacting criteria: the criteria (as in 1) that the expressions of the
//     named effectivities referred to bring, followed through their own
//     references;
//   7 models: the model of each per-model criteria, a filter's model, the
//     model of every series value, tree element, milestone, contextual date
//     and unit series named, and, for an option, every model of the context
//     that has its feature;
//   8 filterable effectivities (PLMCfgEeBasicEff) referred to; 9 their models.
// The objects stay the context's. The data is then tied to the context
// (createVolatileCriteriaList), so that it can also read what it describes.
#include "ORXResult.h"

class PLMCfgBinaryExprData;
class PLMCfgEeExpressionContext;
class PLMCfgInMap;

class PLMCfgPLMModelExprDataMgr {
public:
  PLMCfgPLMModelExprDataMgr() = delete;

  // Appends to io_data's lists what in_map's expressions use (objects the
  // lists hold already are not added again). The two flags are accepted and
  // do not change the computation. E_INVALIDARG for a map value that is no
  // engine expression; what was added before stays.
  static HRESULT ComputeBinaryExprData(const PLMCfgInMap& in_map, const PLMCfgEeExpressionContext& in_context,
                                       PLMCfgBinaryExprData& io_data, unsigned char in_flag1, unsigned char in_flag2);
};
