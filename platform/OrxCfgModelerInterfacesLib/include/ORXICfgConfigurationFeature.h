#pragma once
// ORXICfgConfigurationFeature: a configuration feature with its options.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXUnicodeString.h"

class ORXICfgConfigurationFeature : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgConfigurationFeature, ORXBaseUnknown)
 public:
  // 1 for an exclusive feature (one option at a time), else 0.
  virtual HRESULT IsExclusive(unsigned char& out_exclusive) const = 0;
  virtual HRESULT GetName(ORXUnicodeString& out_name) const = 0;
  // Appends the option usages; the two further arguments are unread (callers pass 0).
  virtual HRESULT GetOptionFeatures(ORXListPtrORXICfgConfigurationOptionFeatureUsage& io_usages, int in_mode,
                                    int in_filter) const = 0;
  // Appends the usages of the feature by product states.
  virtual HRESULT GetFeatureUsages(ORXListPtrORXICfgConfigurationFeatureUsage& io_usages) const = 0;
};
ORX_DEFINE_IID(ORXICfgConfigurationFeature)
