#pragma once
// ORXCfgBasicInfraServices: identities of modeler objects.
//
// Engine GUIDs are name-based UUIDs (version 5, SHA-1) of an object's PLM
// identifier text, with one namespace for physical and one for logical
// identifiers: the same object always gives the same GUID, two identifiers
// give two GUIDs, and a logical identifier never gives the GUID of the
// physical identifier of the same text. The objects of one feature share
// their logical identifier, hence their logical GUID.
//   unsigned char guid[16] = {0};
//   if (SUCCEEDED(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*pModel, guid))) ...
#include "ORXBaseUnknown.h"
#include "ORXResult.h"

class ORXPLMID;

class ORXCfgBasicInfraServices {
public:
  ORXCfgBasicInfraServices() = delete;

  // The identity (the object's answer for IID_ORXBaseUnknown) with one
  // reference for the caller; a failure code and null when it gives none.
  static HRESULT GetIUnknownPtr(const ORXBaseUnknown& in_object, IUnknown*& out_pUnknown);

  // Writes the 16 bytes of the GUID of the object's physical (logical)
  // identifier. The failure of ORXCfgBrowseServices::GetPLMID for an object
  // without identifier; the buffer is then left as it was.
  static HRESULT GenerateUuidFromPLMPhysicalId(const ORXBaseUnknown& in_object, unsigned char io_guid[16]);
  static HRESULT GenerateUuidFromPLMLogicalId(const ORXBaseUnknown& in_object, unsigned char io_guid[16]);
  // The same from an identifier: physical, or logical when in_logical.
  static void GenerateUuidFromPLMID(const ORXPLMID& in_id, bool in_logical, unsigned char out_guid[16]);

  // S_OK when both pointers reach the same object (the same identity),
  // S_FALSE when not; E_INVALIDARG for a null pointer.
  static HRESULT AreSameComponent(const ORXBaseUnknown* in_p1, const ORXBaseUnknown* in_p2);
};
