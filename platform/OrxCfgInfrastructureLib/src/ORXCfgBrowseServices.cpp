/*
 * Reads identifiers and names from modeler objects through the interfaces they answer, finds
 * loaded objects by identifier, and classifies diversity domains. The readers query the object for
 * an interface, then ask that interface for the value. The session search needs two things in
 * turn, the resolution space and an identificator made from the identifier, before it can ask the
 * space for the object.
 */
#include "ORXCfgBrowseServices.h"

#include "ORXCfgAttributeNames.h"
#include "ORXIAdpPLMIdentificator.h"
#include "ORXICfgPrivateAttrAccess.h"
#include "ORXIPLMComponent.h"
#include "ORXIPLMSpace.h"
#include "ORXPLMSpaceServices.h"
#include "ORXRefPtr.h"

// These constants have external linkage only because ORXCfgAttributeNames.h declares them extern
// first; without that include they would be private to this source and other users would not link.
const char* const A_name = "name";
const char* const A_revision = "revision";
const char* const A_revindex = "revindex";
const char* const A_NodeIndex = "NodeIndex";
const char* const A_PLM_ExternalID = "PLM_ExternalID";

HRESULT ORXCfgBrowseServices::GetPLMID(const ORXBaseUnknown* in_pObject, ORXPLMID& out_id) {
  if (!in_pObject) return E_INVALIDARG;
  ORXRefPtr<ORXIPLMComponent> component;
  HRESULT rc = const_cast<ORXBaseUnknown*>(in_pObject)->QueryInterface(IID_ORXIPLMComponent, getter_AddRefs(component));
  if (FAILED(rc)) return rc;
  if (!component) return E_FAIL;
  // Read into a local, so that out_id is written only after the null test has passed.
  ORXPLMID id;
  rc = component->GetPLMID(id);
  if (FAILED(rc)) return rc;
  if (id.IsNull()) return E_FAIL;
  out_id = id;
  return S_OK;
}

HRESULT ORXCfgBrowseServices::Getname(const ORXBaseUnknown* in_pObject, ORXUnicodeString& out_name) {
  if (!in_pObject) return E_INVALIDARG;
  ORXRefPtr<ORXICfgPrivateAttrAccess> attributes;
  HRESULT rc =
      const_cast<ORXBaseUnknown*>(in_pObject)->QueryInterface(IID_ORXICfgPrivateAttrAccess, getter_AddRefs(attributes));
  if (FAILED(rc)) return rc;
  if (!attributes) return E_FAIL;
  return attributes->GetAttribute(A_name, out_name);
}

HRESULT ORXCfgBrowseServices::GetObjectInSession(const ORXPLMID& in_id, ORXBaseUnknown*& out_pObject) {
  out_pObject = nullptr;
  ORXIPLMSpace* pSpace = nullptr;
  HRESULT rc = ORXPLMSpaceServices::GetResolutionSpace(0, ORXPLMSpaceServices::OrxZephrin, pSpace);
  // Adopted before rc is tested, so that a pointer handed out is held on every return path.
  ORXRefPtr<ORXIPLMSpace> space = ORXRefPtr<ORXIPLMSpace>::Adopt(pSpace);
  if (FAILED(rc)) return rc;
  ORXIAdpPLMIdentificator* pIdentificator = nullptr;
  rc = in_id.GetAdpIdentificatorFromPLMID(pIdentificator);
  ORXRefPtr<ORXIAdpPLMIdentificator> identificator = ORXRefPtr<ORXIAdpPLMIdentificator>::Adopt(pIdentificator);
  // Only E_FAIL turns into "not found"; other failures reach the caller unchanged.
  if (FAILED(rc)) return rc == E_FAIL ? S_FALSE : rc;  // the null identifier names no object
  void* p = nullptr;
  rc = space->SearchComponentInSession(identificator.get(), IID_ORXBaseUnknown, &p);
  // Any result but S_OK leaves the output null, as set on entry.
  if (rc == S_OK) out_pObject = static_cast<ORXBaseUnknown*>(p);
  return rc;
}

HRESULT ORXCfgBrowseServices::IsAConfigDomain(const ORXCfgDiversityDomain& in_domain) {
  switch (in_domain) {
    case CfgDomain_ConfigChange:
    case CfgDomain_ConfigChange_Evolution:
    case CfgDomain_ConfigChange_Variant:
      return S_OK;
    case CfgDomain_Unset:
    case CfgDomain_DWS:
    case CfgDomain_EngineeringActivation:
      return S_FALSE;
  }
  // Reached by a value cast from outside the enumeration, such as 9.
  return E_INVALIDARG;
}
