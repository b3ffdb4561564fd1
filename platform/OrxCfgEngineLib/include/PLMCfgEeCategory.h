#pragma once
// PLMCfgEeCategory: a non-exclusive configuration feature: a configuration
// of a model that has it takes any subset of its options
// (PLMCfgEeCatOptionVar). Owns its options; belongs to the context (or
// standalone model dictionary) that took it over.
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeDicoIndex.h"
#include "PLMCfgEeDicoObject.h"

class PLMCfgEeCatOptionVar;

class PLMCfgEeCategory : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeCategory)
public:
  PLMCfgEeCategory(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid);
  ~PLMCfgEeCategory() override;

  // As PLMCfgEeSelectionVar::addValue.
  HRESULT addOptionVar(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid, PLMCfgEeCatOptionVar*& out_option);
  PLMCfgEeCatOptionVar* getOptionVar(const PLMCfgInString& in_name) const;  // null when none
  PLMCfgEeCatOptionVar* getOptionVarByName(std::string_view in_name) const;  // the same, for a name not yet a string
  const std::vector<PLMCfgEeCatOptionVar*>& getOptionVars() const { return m_options.items(); }
  int getPosition(const PLMCfgEeCatOptionVar& in_option) const;

protected:
  void GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const override;

private:
  PLMCfgEeDicoIndex<PLMCfgEeCatOptionVar> m_options;  // owned
};
