/*
 * Manages the options of a category, which owns them: addOptionVar creates them, m_options finds
 * them by name, GUID or position, and the destructor deletes them. Pointers obtained from the
 * lookups must therefore not be used after the category is gone.
 */
#include "PLMCfgEeCategory.h"

#include "PLMCfgEeCatOptionVar.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeCategory, PLMCfgEeDicoObject)

PLMCfgEeCategory::PLMCfgEeCategory(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid)
    : PLMCfgEeDicoObject(in_name, in_guid) {}

PLMCfgEeCategory::~PLMCfgEeCategory() {
  for (PLMCfgEeCatOptionVar* v : m_options.items()) delete v;
}

HRESULT PLMCfgEeCategory::addOptionVar(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid,
                                       PLMCfgEeCatOptionVar*& out_option) {
  // The name is tried before the GUID, so if they match two different options, the one with the
  // name is returned. Either match answers S_FALSE and creates nothing.
  out_option = m_options.byName(in_name);
  if (!out_option) out_option = m_options.byGuid(in_guid);
  if (out_option) return S_FALSE;
  HRESULT hr = CheckGuidIsFree(in_guid);
  if (FAILED(hr)) return hr;
  out_option = new PLMCfgEeCatOptionVar(*this, in_name, in_guid);
  m_options.add(out_option);
  RegisterInContext(*out_option);
  return S_OK;
}

PLMCfgEeCatOptionVar* PLMCfgEeCategory::getOptionVar(const PLMCfgInString& in_name) const {
  return m_options.byName(in_name);
}
PLMCfgEeCatOptionVar* PLMCfgEeCategory::getOptionVarByName(std::string_view in_name) const {
  return m_options.byName(in_name);
}

int PLMCfgEeCategory::getPosition(const PLMCfgEeCatOptionVar& in_option) const {
  return m_options.position(in_option);
}

// Appends to out_objects without clearing it; the category keeps ownership.
void PLMCfgEeCategory::GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const {
  out_objects.insert(out_objects.end(), m_options.items().begin(), m_options.items().end());
}
