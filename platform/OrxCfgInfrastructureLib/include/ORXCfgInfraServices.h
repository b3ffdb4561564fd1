#pragma once
// ORXCfgInfraServices: the configuration infrastructure's process-wide
// switches. Each is read once, when this library is loaded, and stays fixed
// for the process; changing the environment afterwards has no effect.
//
// | switch                  | environment variable | on when                              |
// |-------------------------|----------------------|--------------------------------------|
// | IsDecouplingActivated() | "CFG_DECOUPLING"     | the variable is set (any text, "" too) |
// | GetBranchingVar()       | "CFG_BRANCHING"      | the variable is set (any text, "" too) |
//
// Unset variables leave both switches off. Neither call can fail.
#include "ORXBaseUnknown.h"
#include "ORXPLMID.h"
#include "ORXResult.h"

class ORXCfgInfraServices {
public:
  ORXCfgInfraServices() = delete;

  // Decoupling of effectivities into evolution and variant domains.
  static bool IsDecouplingActivated();

  // Branching of evolution series: tree series in place of serial ones.
  static bool GetBranchingVar();

  // The object's PLM identifier, as ORXCfgBrowseServices::GetPLMID.
  static HRESULT GetPLMID(const ORXBaseUnknown* in_pObject, ORXPLMID& out_id);
  static HRESULT GetPLMID(const ORXBaseUnknown& in_object, ORXPLMID& out_id) { return GetPLMID(&in_object, out_id); }
};
