#pragma once
// PLMCfgEeChangeExpression: the expression of a change: a multi-model
// expression (see PLMCfgEeMultiModelExpression for its meaning and ownership).
#include "PLMCfgEeMultiModelExpression.h"

class PLMCfgEeChangeExpression : public PLMCfgEeMultiModelExpression {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeChangeExpression)
public:
  PLMCfgEeChangeExpression() = default;
  ~PLMCfgEeChangeExpression() override;

  PLMCfgEeExpression* clone() const override;
  PLMCfgInString toString() const override;  // "Change{...}"
};
