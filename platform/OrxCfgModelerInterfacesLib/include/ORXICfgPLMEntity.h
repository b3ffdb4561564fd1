#pragma once
// ORXICfgPLMEntity: a PLM entity of the modeler (a model, a criterion, a
// change, a filterable, a configuration), as dependency lists hold it.
#include "ORXBaseUnknown.h"

class ORXICfgPLMEntity : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPLMEntity, ORXBaseUnknown)
};
ORX_DEFINE_IID(ORXICfgPLMEntity)
