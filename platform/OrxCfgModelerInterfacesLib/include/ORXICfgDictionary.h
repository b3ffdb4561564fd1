#pragma once
// ORXICfgDictionary: a model seen as the dictionary of its criteria.
#include "ORXBaseUnknown.h"

class ORXICfgDictionary : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgDictionary, ORXBaseUnknown)
};
ORX_DEFINE_IID(ORXICfgDictionary)
