#pragma once
// PLMCfgExpressionGenerationServices: makes engine expressions from criteria.
//
// GenerateFilterExpression makes a new filter on in_model that selects every
// option of in_options with in_mode (PLMCfgEeFilterExpression::SELECTION_MODE):
// with SELECTED_BY_USER, SELECTED_BY_DEFAULT or SELECTED_BY_RULE the filter
// holds for the configurations of the model that take all of them; with
// DISMISSED or INCOMPATIBLE for those that take none of them. An empty set
// gives the filter that selects nothing, TRUE on the model. The filter's
// view is 3 (no view); it has no evolution value.
//
// Refused with E_INVALIDARG, out_filter null: a mode outside 1..5; an
// object of the set that is no option (PLMCfgEeSelectionValue or
// PLMCfgEeCatOptionVar), or an option of a feature that is not attached to
// in_model. io_index is not read and is left as it is.
//
// Ownership: out_filter is new and the caller's; it refers to the model and
// the options (the context's), owning none of them.
//
//   PLMCfgEeFilterExpression* flt = nullptr;
//   HRESULT hr = PLMCfgExpressionGenerationServices::GenerateFilterExpression(
//       *model, options, index, PLMCfgEeFilterExpression::SELECTED_BY_USER, flt);
//   delete flt;
#include "ORXResult.h"
#include "PLMCfgEeFilterExpression.h"

class PLMCfgEeModelDico;
class PLMCfgInMap;
class PLMCfgInSet;

class PLMCfgExpressionGenerationServices {
public:
  PLMCfgExpressionGenerationServices() = delete;

  static HRESULT GenerateFilterExpression(PLMCfgEeModelDico& in_model, const PLMCfgInSet& in_options,
                                          PLMCfgInMap& io_index, PLMCfgEeFilterExpression::SELECTION_MODE in_mode,
                                          PLMCfgEeFilterExpression*& out_filter);
};
