#pragma once
// ORXICfgConfigurationOptionFeatureUsage: the use of an option by a feature.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"

class ORXICfgConfigurationOptionFeatureUsage : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgConfigurationOptionFeatureUsage, ORXBaseUnknown)
 public:
  virtual HRESULT GetOptionFeature(ORXICfgConfigurationOptionFeature*& out_pOption) const = 0;
  virtual HRESULT GetParentFeature(ORXICfgConfigurationFeature*& out_pFeature) const = 0;
  // Writes the option's order within the feature.
  virtual HRESULT GetSequenceOrder(int& out_order) const = 0;
};
ORX_DEFINE_IID(ORXICfgConfigurationOptionFeatureUsage)
