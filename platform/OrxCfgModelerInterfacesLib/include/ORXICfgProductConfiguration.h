#pragma once
// ORXICfgProductConfiguration: a product configuration: a model, a product state, selected options and an optional milestone.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXCfgExpressionTypes.h"

class ORXICfgProductConfiguration : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgProductConfiguration, ORXBaseUnknown)
 public:
  virtual HRESULT GetModel(ORXICfgModel*& out_pModel) const = 0;
  virtual HRESULT GetProductState(ORXICfgProductState*& out_pState) const = 0;
  // Appends the option usages selected with in_status.
  virtual HRESULT GetOptionFeatures(ORXListPtrORXICfgConfigurationOptionFeatureUsage& io_usages,
                                    ORXCfgSelectionStatus in_status) const = 0;
  // S_OK with the milestone; S_FALSE (null) when the configuration has none.
  virtual HRESULT GetMilestone(ORXICfgMilestone*& out_pMilestone) const = 0;
};
ORX_DEFINE_IID(ORXICfgProductConfiguration)
