/*
 * The views are mapped by name because their numbers differ: source is 1 as an effectivity view
 * but 0 for the engine, so a plain cast would turn unset into source.
 */
#include "ORXCfgConstantsConversion.h"

PLMCfgExpressionView ORXCfgConstantsConversion::ApplyingView(ORXCfgEffectivityView in_view) {
  switch (in_view) {
    case CfgEffectivityView_Source: return PLMCfgExpressionView_Source;
    case CfgEffectivityView_Current: return PLMCfgExpressionView_Current;
    case CfgEffectivityView_Projected: return PLMCfgExpressionView_Projected;
    default: return PLMCfgExpressionView_None;
  }
}

ORXCfgEffectivityView ORXCfgConstantsConversion::ApplyingView(PLMCfgExpressionView in_view) {
  switch (in_view) {
    case PLMCfgExpressionView_Source: return CfgEffectivityView_Source;
    case PLMCfgExpressionView_Current: return CfgEffectivityView_Current;
    case PLMCfgExpressionView_Projected: return CfgEffectivityView_Projected;
    // The engine's "none" ends here, so an unset view survives a round trip through both
    // overloads.
    default: return CfgEffectivityView_Unset;
  }
}

PLMCfgDiversityDomain ORXCfgConstantsConversion::DiversityDomain(ORXCfgDiversityDomain in_domain) {
  return static_cast<PLMCfgDiversityDomain>(in_domain);
}
