#pragma once
// ORXCfgModelerServices: conversions between the configuration's enumerations
// and the engine's.
//
// The engine takes views and diversity domains as plain numbers; the two
// enumerations below name those numbers for the code that passes them on.
// The engine's domain numbers are the configuration's diversity-domain
// numbers (docs/engine.md), so the domain conversion is the identity.
#include "ORXCfgEngineEnums.h"
#include "ORXResult.h"

class ORXCfgModelerServices {
public:
  ORXCfgModelerServices() = delete;

  // The engine's domain for a configuration diversity domain (an
  // ORXCfgDiversityDomain number): S_OK with the same number for 0 to 5;
  // E_INVALIDARG for any other value, out_domain left as it was.
  static HRESULT convertEEDiversityDomainToORXENUM(int in_domain, PLMCfgDiversityDomain& out_domain);
};
