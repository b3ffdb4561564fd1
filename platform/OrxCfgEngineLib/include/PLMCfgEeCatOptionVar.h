#pragma once
// PLMCfgEeCatOptionVar: one option of a non-exclusive feature. Owned by its feature.
#include "PLMCfgEeDicoObject.h"

class PLMCfgEeCategory;

class PLMCfgEeCatOptionVar : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeCatOptionVar)
public:
  PLMCfgEeCatOptionVar(PLMCfgEeCategory& in_category, const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid);
  ~PLMCfgEeCatOptionVar() override;

  PLMCfgEeCategory& getVariable() const { return m_category; }

private:
  PLMCfgEeCategory& m_category;
};
