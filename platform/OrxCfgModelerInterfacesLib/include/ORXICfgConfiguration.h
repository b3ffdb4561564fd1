#pragma once
// ORXICfgConfiguration: a configuration, as a consumer of entities.
#include "ORXBaseUnknown.h"

class ORXICfgConfiguration : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgConfiguration, ORXBaseUnknown)
};
ORX_DEFINE_IID(ORXICfgConfiguration)
