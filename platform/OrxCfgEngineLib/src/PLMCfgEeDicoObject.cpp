/*
 * Gives dictionary objects a name, a GUID and a link to the context that indexes them. Containers
 * derived from it test a new child's GUID with CheckGuidIsFree, then pass the child to
 * RegisterInContext. Outside a context the first only demands a valuated GUID and the second does
 * nothing.
 */
#include "PLMCfgEeDicoObject.h"

#include "PLMCfgEeExpressionContext.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeDicoObject, PLMCfgInObject)

PLMCfgEeDicoObject::PLMCfgEeDicoObject(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid)
    : m_name(in_name), m_guid(in_guid) {}

PLMCfgEeDicoObject::~PLMCfgEeDicoObject() = default;

PLMCfgInString PLMCfgEeDicoObject::toString() const {
  PLMCfgInString text(dType()->GetName());
  text += " '";
  text += m_name;
  text += "'";
  if (m_guid.IsValuated()) {
    text += " ";
    text += m_guid.toString();
  }
  return text;
}

HRESULT PLMCfgEeDicoObject::CheckGuidIsFree(const PLMCfgInGuid& in_guid) const {
  if (!in_guid.IsValuated()) return E_INVALIDARG;
  if (m_context && m_context->Find(in_guid)) return E_INVALIDARG;
  return S_OK;
}

void PLMCfgEeDicoObject::RegisterInContext(PLMCfgEeDicoObject& in_object) const {
  if (m_context) m_context->Register(in_object);
}

void PLMCfgEeDicoObject::GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>&) const {}
