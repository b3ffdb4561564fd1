/*
 * Refuses an expression that holds an option node or a filter selection with an option, directly
 * or through named effectivities.
 */
#include "PLMCfgEeRefuseVariantReviewer.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeRefuseVariantReviewer, PLMCfgEeReviewer)

PLMCfgEeRefuseVariantReviewer::~PLMCfgEeRefuseVariantReviewer() = default;

HRESULT PLMCfgEeRefuseVariantReviewer::checkExpression(const PLMCfgEeExpression& in_expr, PLMCfgInString& out_message) {
  return Refuse(in_expr, &Content::variant, "The expression contains variant criteria", out_message);
}
