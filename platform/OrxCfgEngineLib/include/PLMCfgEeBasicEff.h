#pragma once
// PLMCfgEeBasicEff: the named effectivity of a filterable (an effectivity that
// others inherit): name, GUID, expression and the model dictionaries it is
// defined on (references to dictionaries of its context, set by
// PLMCfgEeExpressionContext::AddInheritedEff).
#include <vector>

#include "PLMCfgEeEffectivity.h"

class PLMCfgEeModelDico;

class PLMCfgEeBasicEff : public PLMCfgEeEffectivity {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeBasicEff)
public:
  PLMCfgEeBasicEff(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid);
  ~PLMCfgEeBasicEff() override;

  const std::vector<PLMCfgEeModelDico*>& getModels() const { return m_models; }

private:
  friend class PLMCfgEeExpressionContext;
  std::vector<PLMCfgEeModelDico*> m_models;
};
