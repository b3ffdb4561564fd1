#pragma once
// PLMCfgEeSelectionVar: an exclusive configuration feature: a configuration
// of a model that has it takes exactly one of its options
// (PLMCfgEeSelectionValue). Owns its options; belongs to the context (or
// standalone model dictionary) that took it over.
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeDicoIndex.h"
#include "PLMCfgEeDicoObject.h"

class PLMCfgEeSelectionValue;

class PLMCfgEeSelectionVar : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeSelectionVar)
public:
  PLMCfgEeSelectionVar(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid);
  ~PLMCfgEeSelectionVar() override;

  // Makes an option. S_OK with it in out_value; S_FALSE when the feature has
  // an option of that name or GUID already (out: that option); E_INVALIDARG
  // (out null) for an unvaluated GUID or one held by another object of the context.
  HRESULT addValue(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid, PLMCfgEeSelectionValue*& out_value);
  PLMCfgEeSelectionValue* getValue(const PLMCfgInString& in_name) const;  // null when none
  PLMCfgEeSelectionValue* getValueByName(std::string_view in_name) const;  // the same, for a name not yet a string
  const std::vector<PLMCfgEeSelectionValue*>& getValues() const { return m_values.items(); }  // in order of addition
  int getPosition(const PLMCfgEeSelectionValue& in_value) const;  // from 0; -1 when not an option of this feature

protected:
  void GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const override;

private:
  PLMCfgEeDicoIndex<PLMCfgEeSelectionValue> m_values;  // owned
};
