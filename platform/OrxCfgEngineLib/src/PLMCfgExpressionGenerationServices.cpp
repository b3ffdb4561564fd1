/*
 * Builds a filter expression for one model from a set of options, all selected in the same mode.
 * FeatureOf leads from an option to its feature, which the model must have. The result is all or
 * nothing: one refused option discards the filter begun so far. An empty set gives a filter
 * without selections.
 */
#include "PLMCfgExpressionGenerationServices.h"

#include <memory>

#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgInSet.h"

namespace {

// The feature of an option, or null for an object that is no option.
const PLMCfgEeDicoObject* FeatureOf(const PLMCfgInObject* in_object) {
  if (const PLMCfgEeSelectionValue* v = PLMCfgEeSelectionValue::cast(in_object)) return &v->getVariable();
  if (const PLMCfgEeCatOptionVar* o = PLMCfgEeCatOptionVar::cast(in_object)) return &o->getVariable();
  return nullptr;
}

}  // namespace

HRESULT PLMCfgExpressionGenerationServices::GenerateFilterExpression(PLMCfgEeModelDico& in_model,
                                                                     const PLMCfgInSet& in_options,
                                                                     PLMCfgInMap& /*io_index*/,
                                                                     PLMCfgEeFilterExpression::SELECTION_MODE in_mode,
                                                                     PLMCfgEeFilterExpression*& out_filter) {
  out_filter = nullptr;
  // An enum variable can carry a number outside its enumerators, so the mode is checked before
  // anything is built.
  if (!PLMCfgEeFilterExpression::IsValidMode(static_cast<int>(in_mode))) return E_INVALIDARG;
  std::unique_ptr<PLMCfgEeFilterExpression> flt(new PLMCfgEeFilterExpression(&in_model));
  for (PLMCfgInObject* obj : in_options) {
    const PLMCfgEeDicoObject* feature = FeatureOf(obj);
    // Refuses both an object that is no option and an option whose feature belongs to another
    // model.
    if (!feature || !in_model.hasFeature(*feature)) return E_INVALIDARG;
    HRESULT hr = flt->selectOption(*PLMCfgEeDicoObject::cast(obj), in_mode);
    if (FAILED(hr)) return hr;
  }
  // The caller owns the filter from here.
  out_filter = flt.release();
  return S_OK;
}
