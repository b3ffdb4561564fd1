/*
 * Collects into io_dicos the models that a binary expression depends on: first those listed
 * directly, then those reached through the expression of each change in the two expression lists.
 * Objects whose cast gives null are skipped rather than refused. A failed insertion stops the walk
 * and leaves the models already put in the set.
 */
#include "PLMCfgCommonCoreServices.h"

#include "PLMCfgBinaryExprData.h"
#include "PLMCfgEeEffectivity.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeMultiModelExpression.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgInSet.h"

namespace {

HRESULT PutModel(PLMCfgEeModelDico* in_model, PLMCfgInSet& io_dicos) {
  // The same model can be reached by several criteria, so a repeat counts as success, and so does
  // null.
  if (!in_model || io_dicos.Contains(in_model)) return S_OK;
  return io_dicos.Put(in_model);
}

}  // namespace

HRESULT PLMCfgCommonCoreServices::computeSetDictionariesToPropagateForChanges(
    const PLMCfgEeExpressionContext& in_context, const PLMCfgBinaryExprData& in_data, PLMCfgInSet& io_dicos) {
  (void)in_context;
  for (PLMCfgInObject* object : in_data.getListCriteriaEeModel()) {
    HRESULT hr = PutModel(PLMCfgEeModelDico::cast(object), io_dicos);
    if (FAILED(hr)) return E_INVALIDARG;
  }
  const PLMCfgInList* lists[] = {&in_data.getListExprCriteria(), &in_data.getListExprImpactingCriteria()};
  for (const PLMCfgInList* list : lists) {
    for (PLMCfgInObject* object : *list) {
      const PLMCfgEePredefEff* change = PLMCfgEePredefEff::cast(object);
      if (!change) continue;
      const PLMCfgEeMultiModelExpression* expr = PLMCfgEeMultiModelExpression::cast(change->getExpr());
      if (!expr) continue;
      for (const auto* criteria : expr->getAllModelCriteria()) {
        HRESULT hr = PutModel(criteria->getModel(), io_dicos);
        if (FAILED(hr)) return E_INVALIDARG;
      }
    }
  }
  return S_OK;
}
