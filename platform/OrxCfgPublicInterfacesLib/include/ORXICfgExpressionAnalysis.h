#pragma once
// ORXICfgExpressionAnalysis: compares an expression with another one through
// their compiled binaries. out_result is written 1 (true) or 0 (false) only
// when a comparison answers; otherwise it keeps the caller's value.
#include "ORXBaseUnknown.h"

class ORXICfgExpressionAnalysis : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgExpressionAnalysis, ORXBaseUnknown)
public:
  virtual HRESULT IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const = 0;
  virtual HRESULT IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const = 0;
  virtual HRESULT IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const = 0;
};
ORX_DEFINE_IID(ORXICfgExpressionAnalysis)
