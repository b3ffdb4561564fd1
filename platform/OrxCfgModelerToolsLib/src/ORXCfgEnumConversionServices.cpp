/*
 * Turns the selection statuses and diversity domains into fixed labels by table lookup, with a
 * range test before each lookup.
 */
#include "ORXCfgEnumConversionServices.h"

HRESULT ORXCfgEnumConversionServices::ConvertSelectionStatus(ORXCfgSelectionStatus in_status,
                                                             ORXUnicodeString& out_label) {
  static const char* const labels[] = {"User", "Default", "Rule"};
  if (in_status < CfgSelection_User || in_status > CfgSelection_Rule) return E_INVALIDARG;
  // Statuses start at 1, so Default (2) reads labels[1]. The table must keep the order of the
  // enumeration.
  out_label = labels[in_status - CfgSelection_User];
  return S_OK;
}

HRESULT ORXCfgEnumConversionServices::ConvertDiversityDomain(ORXCfgDiversityDomain in_domain,
                                                             ORXUnicodeString& out_name) {
  static const char* const names[] = {"Unset", "DWS", "ConfigChange", "EngineeringActivation", "Evolution", "Variant"};
  if (in_domain < CfgDomain_Unset || in_domain > CfgDomain_ConfigChange_Variant) return E_INVALIDARG;
  // Domains start at 0 and need no offset.
  out_name = names[in_domain];
  return S_OK;
}
