/*
 * Implements one revision of a series, with its sequence number, its revision text and a list
 * without duplicates of the revisions associated with it.
 */
#include "PLMCfgEeSerialVarValue.h"

#include <algorithm>
#include <string>

PLMCFGIN_DEFINE_TYPE(PLMCfgEeSerialVarValue, PLMCfgEeDicoObject)

PLMCfgEeSerialVarValue::PLMCfgEeSerialVarValue(PLMCfgEeSerialVar& in_series, const PLMCfgInGuid& in_guid,
                                               const PLMCfgInString& in_name, const PLMCfgInString& in_revision,
                                               int in_sequence)
    : PLMCfgEeDicoObject(in_name, in_guid), m_series(in_series), m_revision(in_revision), m_sequence(in_sequence) {}

PLMCfgEeSerialVarValue::~PLMCfgEeSerialVarValue() = default;

HRESULT PLMCfgEeSerialVarValue::addAssociatedElement(PLMCfgEeDicoObject& in_element) {
  // Only serial revisions can be associated with one another; any other dictionary object is
  // refused.
  if (!PLMCfgEeSerialVarValue::cast(in_element)) return E_INVALIDARG;
  if (std::find(m_associated.begin(), m_associated.end(), &in_element) != m_associated.end()) return S_FALSE;
  m_associated.push_back(&in_element);
  return S_OK;
}

// Example: revision text B with sequence number 3 appends " rev 'B' #3" to the base text.
PLMCfgInString PLMCfgEeSerialVarValue::toString() const {
  PLMCfgInString text = PLMCfgEeDicoObject::toString();
  text += " rev '";
  text += m_revision;
  text += "' #";
  text += std::to_string(m_sequence).c_str();
  return text;
}
