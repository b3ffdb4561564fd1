/*
 * Holds the elements of one tree series under their tree index and owns them. addElement is the
 * way in: it checks index, parent and GUID, then links the new element to its parent or to the
 * roots. A parent therefore has to be added before its children.
 */
#include "PLMCfgEeTreeSeriesVar.h"

#include <string>

#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeTreeSeriesElement.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeTreeSeriesVar, PLMCfgEeDicoObject)

PLMCfgEeTreeSeriesVar::PLMCfgEeTreeSeriesVar(PLMCfgEeModelDico& in_model, unsigned int in_series, unsigned char in_flag)
    : PLMCfgEeDicoObject(PLMCfgInString(std::to_string(in_series)), PLMCfgInGuid()),
      m_model(in_model), m_series(in_series), m_flag(in_flag) {}

PLMCfgEeTreeSeriesVar::~PLMCfgEeTreeSeriesVar() {
  for (auto& entry : m_elements) delete entry.second;
}

HRESULT PLMCfgEeTreeSeriesVar::addElement(PLMCfgEeTreeSeriesElement* in_parent, const PLMCfgInGuid& in_guid,
                                          const PLMCfgInString& in_name, const PLMCfgInString& in_revision,
                                          const PLMCfgInTreeEvalIndex& in_index, unsigned char in_notLoaded,
                                          PLMCfgEeTreeSeriesElement*& out_element) {
  out_element = nullptr;
  if (!in_index.IsSet()) return E_INVALIDARG;
  // A parent from another series would tie together two trees with different owners.
  if (in_parent && &in_parent->getSeries() != this) return E_INVALIDARG;
  auto found = m_elements.find(in_index);
  if (found != m_elements.end()) {
    // Index and GUID both match: the existing element is given back with S_FALSE, and the parent,
    // names and flag of this call are ignored.
    if (found->second->getGuid() != in_guid) return E_INVALIDARG;
    out_element = found->second;
    return S_FALSE;
  }
  // Elements are keyed by index, so a GUID already used under another index shows up only by
  // looking at each of them.
  for (auto& entry : m_elements)
    if (entry.second->getGuid() == in_guid) return E_INVALIDARG;  // one element, one index
  HRESULT hr = CheckGuidIsFree(in_guid);
  if (FAILED(hr)) return hr;
  auto* element = new PLMCfgEeTreeSeriesElement(*this, in_parent, in_guid, in_name, in_revision, in_index, in_notLoaded);
  m_elements.emplace(in_index, element);
  // These lists only link elements; deletion goes through m_elements.
  if (in_parent)
    in_parent->m_children.push_back(element);
  else
    m_roots.push_back(element);
  RegisterInContext(*element);
  out_element = element;
  return S_OK;
}

HRESULT PLMCfgEeTreeSeriesVar::getElement(const PLMCfgInTreeEvalIndex& in_index,
                                          PLMCfgEeTreeSeriesElement*& out_element) const {
  auto found = m_elements.find(in_index);
  out_element = found == m_elements.end() ? nullptr : found->second;
  // An unknown index gives S_FALSE, which FAILED does not catch, so callers must test the result
  // or the pointer.
  return out_element ? S_OK : S_FALSE;
}

void PLMCfgEeTreeSeriesVar::GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const {
  for (auto& entry : m_elements) out_objects.push_back(entry.second);
}
