#pragma once
// PLMCfgEeRefuseVariantReviewer: refuses an expression that holds variant criteria (see
// PLMCfgEeReviewer for what is looked at), with E_CFG_REVIEW_REFUSED and the
// message "The expression contains variant criteria".
#include "PLMCfgEeReviewer.h"

class PLMCfgEeRefuseVariantReviewer : public PLMCfgEeReviewer {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeRefuseVariantReviewer)
public:
  PLMCfgEeRefuseVariantReviewer() = default;
  ~PLMCfgEeRefuseVariantReviewer() override;
  HRESULT checkExpression(const PLMCfgEeExpression& in_expr, PLMCfgInString& out_message) override;
};
