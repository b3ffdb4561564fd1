#include "PLMCfgEeCategory.h"

#include <algorithm>

#include "PLMCfgEeCatOptionVar.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeCategory, PLMCfgEeDicoObject)

PLMCfgEeCategory::PLMCfgEeCategory(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid)
    : PLMCfgEeDicoObject(in_name, in_guid) {}

PLMCfgEeCategory::~PLMCfgEeCategory() {
  for (PLMCfgEeCatOptionVar* v : m_options) delete v;
}

HRESULT PLMCfgEeCategory::addOptionVar(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid,
                                       PLMCfgEeCatOptionVar*& out_option) {
  out_option = nullptr;
  for (PLMCfgEeCatOptionVar* v : m_options)
    if (v->getName() == in_name || v->getGuid() == in_guid) {
      out_option = v;
      return S_FALSE;
    }
  HRESULT hr = CheckGuidIsFree(in_guid);
  if (FAILED(hr)) return hr;
  out_option = new PLMCfgEeCatOptionVar(*this, in_name, in_guid);
  m_options.push_back(out_option);
  RegisterInContext(*out_option);
  return S_OK;
}

PLMCfgEeCatOptionVar* PLMCfgEeCategory::getOptionVar(const PLMCfgInString& in_name) const {
  for (PLMCfgEeCatOptionVar* v : m_options)
    if (v->getName() == in_name) return v;
  return nullptr;
}

int PLMCfgEeCategory::getPosition(const PLMCfgEeCatOptionVar& in_option) const {
  auto it = std::find(m_options.begin(), m_options.end(), &in_option);
  return it == m_options.end() ? -1 : static_cast<int>(it - m_options.begin());
}

void PLMCfgEeCategory::GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const {
  out_objects.insert(out_objects.end(), m_options.begin(), m_options.end());
}
