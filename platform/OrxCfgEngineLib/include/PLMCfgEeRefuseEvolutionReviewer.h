#pragma once
// PLMCfgEeRefuseEvolutionReviewer: refuses an expression that holds evolution criteria (see
// PLMCfgEeReviewer for what is looked at), with E_CFG_REVIEW_REFUSED and the
// message "The expression contains evolution criteria".
#include "PLMCfgEeReviewer.h"

class PLMCfgEeRefuseEvolutionReviewer : public PLMCfgEeReviewer {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeRefuseEvolutionReviewer)
public:
  PLMCfgEeRefuseEvolutionReviewer() = default;
  ~PLMCfgEeRefuseEvolutionReviewer() override;
  HRESULT checkExpression(const PLMCfgEeExpression& in_expr, PLMCfgInString& out_message) override;
};
