/*
 * Refuses an expression in which the inherited check meets a NOT node, even inside a referenced
 * named effectivity.
 */
#include "PLMCfgEeRefuseNotReviewer.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeRefuseNotReviewer, PLMCfgEeReviewer)

PLMCfgEeRefuseNotReviewer::~PLMCfgEeRefuseNotReviewer() = default;

HRESULT PLMCfgEeRefuseNotReviewer::checkExpression(const PLMCfgEeExpression& in_expr, PLMCfgInString& out_message) {
  return Refuse(in_expr, &Content::negation, "The expression contains a negation", out_message);
}
