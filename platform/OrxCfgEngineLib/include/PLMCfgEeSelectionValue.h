#pragma once
// PLMCfgEeSelectionValue: one option of an exclusive feature. Owned by its feature.
#include "PLMCfgEeDicoObject.h"

class PLMCfgEeSelectionVar;

class PLMCfgEeSelectionValue : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeSelectionValue)
public:
  PLMCfgEeSelectionValue(PLMCfgEeSelectionVar& in_variable, const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid);
  ~PLMCfgEeSelectionValue() override;

  PLMCfgEeSelectionVar& getVariable() const { return m_variable; }

private:
  PLMCfgEeSelectionVar& m_variable;
};
