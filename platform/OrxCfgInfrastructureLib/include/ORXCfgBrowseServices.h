#pragma once
// ORXCfgBrowseServices: PLM identifiers and names of modeler objects, the
// search of a component among the objects loaded in the session, and the
// test of a configuration domain.
#include "ORXBaseUnknown.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXPLMID.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"

class ORXCfgBrowseServices {
public:
  ORXCfgBrowseServices() = delete;

  // The object's PLM identifier (from its ORXIPLMComponent). E_INVALIDARG
  // for a null object; the query's failure for an object that is no
  // component; E_FAIL when it has no identifier. out_id is untouched on failure.
  static HRESULT GetPLMID(const ORXBaseUnknown* in_pObject, ORXPLMID& out_id);
  static HRESULT GetPLMID(const ORXBaseUnknown& in_object, ORXPLMID& out_id) { return GetPLMID(&in_object, out_id); }

  // The object's "name" attribute. E_INVALIDARG for a null object; the
  // failure of the attribute read otherwise, out_name untouched.
  static HRESULT Getname(const ORXBaseUnknown* in_pObject, ORXUnicodeString& out_name);

  // The object loaded in the session with that identifier, with one
  // reference: S_OK; S_FALSE (null) when none is loaded; the failure of
  // ORXPLMSpaceServices::GetResolutionSpace when there is no session.
  static HRESULT GetObjectInSession(const ORXPLMID& in_id, ORXBaseUnknown*& out_pObject);

  // S_OK for the configuration domains (2 ConfigChange, 4 its evolution part,
  // 5 its variant part), S_FALSE for the others (0, 1, 3); E_INVALIDARG for
  // a value that is no domain.
  static HRESULT IsAConfigDomain(const ORXCfgDiversityDomain& in_domain);
};
