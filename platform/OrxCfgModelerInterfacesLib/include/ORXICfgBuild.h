#pragma once
// ORXICfgBuild: a build of a model, an integer.
#include "ORXBaseUnknown.h"

class ORXICfgBuild : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgBuild, ORXBaseUnknown)
 public:
  virtual HRESULT GetValue(int& out_value) const = 0;
};
ORX_DEFINE_IID(ORXICfgBuild)
