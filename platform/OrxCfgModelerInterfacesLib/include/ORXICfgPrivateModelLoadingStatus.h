#pragma once
// ORXICfgPrivateModelLoadingStatus: which kinds of a model's criteria are
// loaded: 1 features and options, 2 product states, 3 units, 4 manufacturing
// plans, 5 milestone tracks and milestones.
#include "ORXBaseUnknown.h"
#include "ORXRawCollint.h"

class ORXICfgPrivateModelLoadingStatus : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateModelLoadingStatus, ORXBaseUnknown)
 public:
  // Appends the loaded kinds.
  virtual HRESULT GetLoadedCriteria(ORXRawCollint& io_kinds) const = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateModelLoadingStatus)
