#pragma once
// ORXICfgApplicabilityHandler: what holds a change's applicability.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"

class ORXICfgApplicabilityHandler : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgApplicabilityHandler, ORXBaseUnknown)
 public:
  // The applicability with one reference.
  virtual HRESULT GetApplicability(ORXICfgChangeApplicability*& out_pApplicability) const = 0;
};
ORX_DEFINE_IID(ORXICfgApplicabilityHandler)
