#pragma once
// ORXICfgConfigurationOptionFeature: an option, used by one or more features.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXUnicodeString.h"

class ORXICfgConfigurationOptionFeature : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgConfigurationOptionFeature, ORXBaseUnknown)
 public:
  virtual HRESULT GetName(ORXUnicodeString& out_name) const = 0;
  // Appends the features that use the option.
  virtual HRESULT GetParentFeatures(ORXListPtrORXICfgConfigurationFeature& io_features) const = 0;
  // Appends the usages of the option, one per feature that uses it.
  virtual HRESULT GetOptionFeatureUsages(ORXListPtrORXICfgConfigurationOptionFeatureUsage& io_usages) const = 0;
};
ORX_DEFINE_IID(ORXICfgConfigurationOptionFeature)
