#pragma once
// ORXCfgModelerServices: conversions between the configuration's enumerations
// and the engine's.
//
// The engine takes views and diversity domains as plain numbers; the two
// enumerations below name those numbers for the code that passes them on.
// The engine's domain numbers are the configuration's diversity-domain
// numbers (docs/engine.md), so the domain conversion is the identity.
#include "ORXResult.h"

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

class ORXCfgModelerServices {
public:
  ORXCfgModelerServices() = delete;

  // The engine's domain for a configuration diversity domain (an
  // ORXCfgDiversityDomain number): S_OK with the same number for 0 to 5;
  // E_INVALIDARG for any other value, out_domain left as it was.
  static HRESULT convertEEDiversityDomainToORXENUM(int in_domain, PLMCfgDiversityDomain& out_domain);
};
