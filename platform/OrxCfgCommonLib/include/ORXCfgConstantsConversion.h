#pragma once
// ORXCfgConstantsConversion: effectivity views and diversity domains between
// the configuration interfaces and the engine.
//   effectivity view  0 unset  1 source  2 current  3 projected
//   engine view       3 none   0 source  1 current  2 projected
// A view outside the named values converts to "no view" (engine) or unset
// (effectivity). Diversity domains have the same numbers on both sides, so
// DiversityDomain passes every value through unchanged.
#include "ORXCfgEngineEnums.h"
#include "ORXCfgExpressionTypes.h"

class ORXCfgConstantsConversion {
public:
  ORXCfgConstantsConversion() = delete;

  static PLMCfgExpressionView ApplyingView(ORXCfgEffectivityView in_view);
  static ORXCfgEffectivityView ApplyingView(PLMCfgExpressionView in_view);
  static PLMCfgDiversityDomain DiversityDomain(ORXCfgDiversityDomain in_domain);
};
