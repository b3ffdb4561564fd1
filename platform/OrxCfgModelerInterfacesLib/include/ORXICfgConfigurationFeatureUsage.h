#pragma once
// ORXICfgConfigurationFeatureUsage: the use of a feature by a product state.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"

class ORXICfgConfigurationFeatureUsage : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgConfigurationFeatureUsage, ORXBaseUnknown)
 public:
  virtual HRESULT GetConfigurationFeature(ORXICfgConfigurationFeature*& out_pFeature) const = 0;
  virtual HRESULT GetParentProductState(ORXICfgProductState*& out_pState) const = 0;
  // Writes the feature's order within the product state.
  virtual HRESULT GetSequenceOrder(int& out_order) const = 0;
};
ORX_DEFINE_IID(ORXICfgConfigurationFeatureUsage)
