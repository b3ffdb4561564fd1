#pragma once
// The engine's view and diversity-domain numbers, named for the code that
// passes them on. The engine's domain numbers are the configuration's
// diversity-domain numbers (docs/engine.md).

// Engine view: 0 source, 1 current, 2 projected, 3 no view.
enum PLMCfgExpressionView : int {
  PLMCfgExpressionView_Source = 0,
  PLMCfgExpressionView_Current = 1,
  PLMCfgExpressionView_Projected = 2,
  PLMCfgExpressionView_None = 3
};

// Engine diversity domain: the configuration's numbers 0 to 5.
enum PLMCfgDiversityDomain : int {
  PLMCfgDomain_Unset = 0,
  PLMCfgDomain_DWS = 1,
  PLMCfgDomain_ConfigChange = 2,
  PLMCfgDomain_EngineeringActivation = 3,
  PLMCfgDomain_ConfigChange_Evolution = 4,
  PLMCfgDomain_ConfigChange_Variant = 5
};
