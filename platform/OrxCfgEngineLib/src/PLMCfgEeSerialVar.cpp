/*
 * Keeps the revisions of one series of a model, each under its sequence number, and deletes them
 * with the series. addRevision checks the number and the GUID before it creates a value, so a
 * refused call leaves the series as it was. m_guids repeats the GUIDs of the stored values, so
 * that a GUID already in use is found without a walk over the revisions.
 */
#include "PLMCfgEeSerialVar.h"

#include <string>

#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSerialVarValue.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeSerialVar, PLMCfgEeDicoObject)

PLMCfgEeSerialVar::PLMCfgEeSerialVar(PLMCfgEeModelDico& in_model, SerialExternalType in_type)
    : PLMCfgEeDicoObject(PLMCfgInString(std::to_string(static_cast<int>(in_type))), PLMCfgInGuid()),
      m_model(in_model), m_type(in_type) {}

PLMCfgEeSerialVar::~PLMCfgEeSerialVar() {
  for (auto& entry : m_revisions) delete entry.second;
}

HRESULT PLMCfgEeSerialVar::addRevision(const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                                       const PLMCfgInString& in_revision, int in_sequence,
                                       PLMCfgEeSerialVarValue** out_value) {
  if (out_value) *out_value = nullptr;
  // A SERIAL_UNIT series takes no revisions; for the other types sequence numbers start at 0.
  if (m_type == SERIAL_UNIT || in_sequence < 0) return E_INVALIDARG;
  auto found = m_revisions.find(in_sequence);
  if (found != m_revisions.end()) {
    // Adding the same GUID under the same number again gives the existing value, whose name and
    // revision text stay as first given.
    if (found->second->getGuid() != in_guid) return E_INVALIDARG;
    if (out_value) *out_value = found->second;
    return S_FALSE;
  }
  if (m_guids.count(in_guid)) return E_INVALIDARG;  // one revision, one sequence number
  HRESULT hr = CheckGuidIsFree(in_guid);
  if (FAILED(hr)) return hr;
  auto* value = new PLMCfgEeSerialVarValue(*this, in_guid, in_name, in_revision, in_sequence);
  // From here the map owns the value; m_guids has to grow with it, or the duplicate test above
  // would miss this GUID.
  m_revisions.emplace(in_sequence, value);
  m_guids.insert(in_guid);
  RegisterInContext(*value);
  if (out_value) *out_value = value;
  return S_OK;
}

PLMCfgEeSerialVarValue* PLMCfgEeSerialVar::getRevision(int in_sequence) const {
  auto found = m_revisions.find(in_sequence);
  return found == m_revisions.end() ? nullptr : found->second;
}

void PLMCfgEeSerialVar::GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const {
  for (auto& entry : m_revisions) out_objects.push_back(entry.second);
}
