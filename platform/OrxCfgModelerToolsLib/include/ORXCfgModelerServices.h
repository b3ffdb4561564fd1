#pragma once
// ORXCfgModelerServices: small services on modeler objects and the
// conversions between the configuration's enumerations and the engine's.
//
// The engine takes views and diversity domains as plain numbers
// (ORXCfgEngineEnums.h). The engine's domain numbers are the configuration's
// diversity-domain numbers (docs/engine.md), so the domain conversion is the
// identity.
#include "ORXBaseUnknown.h"
#include "ORXCfgEngineEnums.h"
#include "ORXListVal.h"
#include "ORXPLMID.h"
#include "ORXResult.h"

class ORXCfgModelerServices {
public:
  ORXCfgModelerServices() = delete;

  // The engine's domain for a configuration diversity domain (an
  // ORXCfgDiversityDomain number): S_OK with the same number for 0 to 5;
  // E_INVALIDARG for any other value, out_domain left as it was.
  static HRESULT convertEEDiversityDomainToORXENUM(int in_domain, PLMCfgDiversityDomain& out_domain);

  // The object's PLM identifier (ORXCfgBrowseServices::GetPLMID).
  static HRESULT GetPLMID(const ORXBaseUnknown* in_pObject, ORXPLMID& out_id);
  static HRESULT GetPLMID(const ORXBaseUnknown& in_object, ORXPLMID& out_id) { return GetPLMID(&in_object, out_id); }

  // Appends one JSON text to io_texts: an array of the identifiers' text
  // forms (ORXCfgXMLFilterParser), as JSON strings with their escapes, e.g.
  // ["plm:car","plm:van"]; [] for no identifier. E_INVALIDARG (nothing
  // appended) when an identifier has no text form.
  static HRESULT BuildJsonList(const ORXListValORXPLMID& in_ids, ORXListValORXUnicodeString& io_texts);
  // The identifiers of such a text, appended to io_ids. E_INVALIDARG (nothing
  // appended) for a text that is no JSON array of identifier texts.
  static HRESULT ReadJsonList(const ORXUnicodeString& in_text, ORXListValORXPLMID& io_ids);
};
