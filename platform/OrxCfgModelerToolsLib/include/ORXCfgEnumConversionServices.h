#pragma once
// ORXCfgEnumConversionServices: the names of the configuration's enumerations.
#include "ORXCfgExpressionTypes.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"

class ORXCfgEnumConversionServices {
public:
  ORXCfgEnumConversionServices() = delete;

  // "User", "Default", "Rule" for 1, 2, 3; E_INVALIDARG otherwise (out untouched).
  static HRESULT ConvertSelectionStatus(ORXCfgSelectionStatus in_status, ORXUnicodeString& out_label);
  // "Unset", "DWS", "ConfigChange", "EngineeringActivation", "Evolution",
  // "Variant" for 0 to 5; E_INVALIDARG otherwise (out untouched).
  static HRESULT ConvertDiversityDomain(ORXCfgDiversityDomain in_domain, ORXUnicodeString& out_name);
};
