#pragma once
// Enumerations shared by the expression records, the expressions and their
// services. Each has a fixed 32-bit underlying type, so a value outside the
// named ones is carried as it is (traces then write no value line for it).

// Diversity domain of an expression; engine maps of expressions are keyed by it.
enum ORXCfgDiversityDomain : int {
  CfgDomain_Unset = 0,
  CfgDomain_DWS = 1,
  CfgDomain_ConfigChange = 2,
  CfgDomain_EngineeringActivation = 3,
  CfgDomain_ConfigChange_Evolution = 4,
  CfgDomain_ConfigChange_Variant = 5
};

// View of an effectivity (engine views: 0 source, 1 current, 2 projected, 3 none).
enum ORXCfgEffectivityView : int {
  CfgEffectivityView_Unset = 0,
  CfgEffectivityView_Source = 1,
  CfgEffectivityView_Current = 2,
  CfgEffectivityView_Projected = 3
};

// Kinds of criteria; the two-digit values refine the one-digit kind of their tens.
enum ORXCfgConfigCriteria : int {
  CfgCriteria_Any = 1,
  CfgCriteria_Evolution = 2,
  CfgCriteria_Variant = 3,
  CfgCriteria_Boolean = 4,
  CfgCriteria_Evolution_ProductState = 21,
  CfgCriteria_Evolution_ManufPlan = 22,
  CfgCriteria_Evolution_Unit = 23,
  CfgCriteria_Evolution_GlobalDate = 24,
  CfgCriteria_Evolution_ContextualDate = 25,
  CfgCriteria_Evolution_Milestone = 26,
  CfgCriteria_Evolution_Date = 27,
  CfgCriteria_Variant_ConfigFeature = 31,
  CfgCriteria_Boolean_True = 41,
  CfgCriteria_Boolean_False = 42
};

// How an option of a product configuration was selected.
enum ORXCfgSelectionStatus : int {
  CfgSelection_User = 1,
  CfgSelection_Default = 2,
  CfgSelection_Rule = 3
};

// Mode of an XML read or write of an effectivity. Accepted for the callers'
// signatures; no operation reads it.
enum ORXCfgExpressionMode : int {
  CfgExpressionMode_Default = 0
};
