#pragma once
// ORXICfgFilterable: an object that carries an effectivity of its own, which other effectivities inherit.
#include "ORXBaseUnknown.h"

class ORXICfgFilterable : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgFilterable, ORXBaseUnknown)
};
ORX_DEFINE_IID(ORXICfgFilterable)
