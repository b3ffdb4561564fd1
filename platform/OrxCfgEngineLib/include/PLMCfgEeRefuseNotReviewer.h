#pragma once
// PLMCfgEeRefuseNotReviewer: refuses an expression that holds a negation (see
// PLMCfgEeReviewer for what is looked at), with E_CFG_REVIEW_REFUSED and the
// message "The expression contains a negation".
#include "PLMCfgEeReviewer.h"

class PLMCfgEeRefuseNotReviewer : public PLMCfgEeReviewer {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeRefuseNotReviewer)
public:
  PLMCfgEeRefuseNotReviewer() = default;
  ~PLMCfgEeRefuseNotReviewer() override;
  HRESULT checkExpression(const PLMCfgEeExpression& in_expr, PLMCfgInString& out_message) override;
};
