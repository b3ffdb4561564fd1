/*
 * Refuses an expression in which the inherited check finds a serial, tree, date or milestone
 * range, even through named effectivities.
 */
#include "PLMCfgEeRefuseEvolutionReviewer.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeRefuseEvolutionReviewer, PLMCfgEeReviewer)

PLMCfgEeRefuseEvolutionReviewer::~PLMCfgEeRefuseEvolutionReviewer() = default;

HRESULT PLMCfgEeRefuseEvolutionReviewer::checkExpression(const PLMCfgEeExpression& in_expr, PLMCfgInString& out_message) {
  return Refuse(in_expr, &Content::evolution, "The expression contains evolution criteria", out_message);
}
