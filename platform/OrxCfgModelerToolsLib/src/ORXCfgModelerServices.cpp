#include "ORXCfgModelerServices.h"

HRESULT ORXCfgModelerServices::convertEEDiversityDomainToORXENUM(int in_domain, PLMCfgDiversityDomain& out_domain) {
  if (in_domain < PLMCfgDomain_Unset || in_domain > PLMCfgDomain_ConfigChange_Variant) return E_INVALIDARG;
  out_domain = static_cast<PLMCfgDiversityDomain>(in_domain);
  return S_OK;
}
