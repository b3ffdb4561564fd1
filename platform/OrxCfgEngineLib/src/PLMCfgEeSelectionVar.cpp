#include "PLMCfgEeSelectionVar.h"

#include <algorithm>

#include "PLMCfgEeSelectionValue.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeSelectionVar, PLMCfgEeDicoObject)

PLMCfgEeSelectionVar::PLMCfgEeSelectionVar(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid)
    : PLMCfgEeDicoObject(in_name, in_guid) {}

PLMCfgEeSelectionVar::~PLMCfgEeSelectionVar() {
  for (PLMCfgEeSelectionValue* v : m_values) delete v;
}

HRESULT PLMCfgEeSelectionVar::addValue(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid,
                                       PLMCfgEeSelectionValue*& out_value) {
  out_value = nullptr;
  for (PLMCfgEeSelectionValue* v : m_values)
    if (v->getName() == in_name || v->getGuid() == in_guid) {
      out_value = v;
      return S_FALSE;
    }
  HRESULT hr = CheckGuidIsFree(in_guid);
  if (FAILED(hr)) return hr;
  out_value = new PLMCfgEeSelectionValue(*this, in_name, in_guid);
  m_values.push_back(out_value);
  RegisterInContext(*out_value);
  return S_OK;
}

PLMCfgEeSelectionValue* PLMCfgEeSelectionVar::getValue(const PLMCfgInString& in_name) const {
  for (PLMCfgEeSelectionValue* v : m_values)
    if (v->getName() == in_name) return v;
  return nullptr;
}

int PLMCfgEeSelectionVar::getPosition(const PLMCfgEeSelectionValue& in_value) const {
  auto it = std::find(m_values.begin(), m_values.end(), &in_value);
  return it == m_values.end() ? -1 : static_cast<int>(it - m_values.begin());
}

void PLMCfgEeSelectionVar::GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const {
  out_objects.insert(out_objects.end(), m_values.begin(), m_values.end());
}
