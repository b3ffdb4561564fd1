/*
 * Owns the values of a selection variable: addValue creates and registers them, the lookups hand
 * out pointers that stay owned here, and the destructor deletes them.
 */
#include "PLMCfgEeSelectionVar.h"

#include "PLMCfgEeSelectionValue.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeSelectionVar, PLMCfgEeDicoObject)

PLMCfgEeSelectionVar::PLMCfgEeSelectionVar(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid)
    : PLMCfgEeDicoObject(in_name, in_guid) {}

PLMCfgEeSelectionVar::~PLMCfgEeSelectionVar() {
  for (PLMCfgEeSelectionValue* v : m_values.items()) delete v;
}

HRESULT PLMCfgEeSelectionVar::addValue(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid,
                                       PLMCfgEeSelectionValue*& out_value) {
  // The name is tried before the GUID, and a match on either returns the existing value with
  // S_FALSE. A known name with a new GUID therefore adds nothing.
  out_value = m_values.byName(in_name);
  if (!out_value) out_value = m_values.byGuid(in_guid);
  if (out_value) return S_FALSE;
  // Checked before the allocation, so a failure leaves the variable unchanged and out_value null.
  HRESULT hr = CheckGuidIsFree(in_guid);
  if (FAILED(hr)) return hr;
  out_value = new PLMCfgEeSelectionValue(*this, in_name, in_guid);
  m_values.add(out_value);
  RegisterInContext(*out_value);
  return S_OK;
}

PLMCfgEeSelectionValue* PLMCfgEeSelectionVar::getValue(const PLMCfgInString& in_name) const {
  return m_values.byName(in_name);
}
PLMCfgEeSelectionValue* PLMCfgEeSelectionVar::getValueByName(std::string_view in_name) const {
  return m_values.byName(in_name);
}

int PLMCfgEeSelectionVar::getPosition(const PLMCfgEeSelectionValue& in_value) const {
  return m_values.position(in_value);
}

// Appends to the list, keeping what the caller already gathered; ownership stays with this
// variable.
void PLMCfgEeSelectionVar::GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const {
  out_objects.insert(out_objects.end(), m_values.items().begin(), m_values.items().end());
}
