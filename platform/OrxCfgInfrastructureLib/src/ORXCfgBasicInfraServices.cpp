/*
 * Derives 16-byte GUIDs from the PLM identifiers of modeler objects and compares objects by
 * identity. The object forms first read the identifier through ORXCfgBrowseServices, then hash its
 * text behind a namespace, so the result depends on nothing but text and kind. Identity comes from
 * a query for IID_ORXBaseUnknown, and whoever receives that pointer must release it.
 */
#include "ORXCfgBasicInfraServices.h"

#include <cstring>

#include "ORXCfgBrowseServices.h"
#include "ORXCfgSha1.h"
#include "ORXPLMID.h"

namespace {

// Namespaces of the two kinds of identifiers (fixed, arbitrary UUIDs).
const unsigned char s_physicalNamespace[16] = {0x3b, 0x5e, 0x0c, 0x8e, 0x6a, 0x51, 0x4f, 0x19,
                                               0x9d, 0x2e, 0x61, 0x70, 0x68, 0x79, 0x73, 0x01};
// Differs from the physical namespace in its last six bytes. A change to either table changes
// every GUID derived from it, so GUIDs kept from before would no longer match.
const unsigned char s_logicalNamespace[16] = {0x3b, 0x5e, 0x0c, 0x8e, 0x6a, 0x51, 0x4f, 0x19,
                                              0x9d, 0x2e, 0x6c, 0x6f, 0x67, 0x69, 0x63, 0x02};

// Hashes the namespace bytes followed by the name and keeps the first 16 of the 20 digest bytes.
void NameBasedUuid(const unsigned char in_namespace[16], const std::string& in_name, unsigned char out_guid[16]) {
  std::string bytes(reinterpret_cast<const char*>(in_namespace), 16);
  bytes += in_name;
  unsigned char digest[20];
  ORXCfgSha1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  std::memcpy(out_guid, digest, 16);
  out_guid[6] = static_cast<unsigned char>((out_guid[6] & 0x0F) | 0x50);  // version 5
  // Only the top two bits are replaced: 0xC3 becomes 0x83.
  out_guid[8] = static_cast<unsigned char>((out_guid[8] & 0x3F) | 0x80);  // RFC 4122 variant
}

HRESULT GenerateUuid(const ORXBaseUnknown& in_object, bool in_logical, unsigned char io_guid[16]) {
  if (!io_guid) return E_INVALIDARG;
  ORXPLMID id;
  const HRESULT rc = ORXCfgBrowseServices::GetPLMID(&in_object, id);
  if (FAILED(rc)) return rc;
  // Reached only once the identifier is read, which keeps the caller's buffer unchanged on
  // failure.
  ORXCfgBasicInfraServices::GenerateUuidFromPLMID(id, in_logical, io_guid);
  return S_OK;
}

}  // namespace

HRESULT ORXCfgBasicInfraServices::GetIUnknownPtr(const ORXBaseUnknown& in_object, IUnknown*& out_pUnknown) {
  out_pUnknown = nullptr;
  void* p = nullptr;
  const HRESULT rc = const_cast<ORXBaseUnknown&>(in_object).QueryInterface(IID_ORXBaseUnknown, &p);
  if (FAILED(rc)) return rc;
  if (!p) return E_FAIL;
  out_pUnknown = static_cast<IUnknown*>(p);
  return S_OK;
}

void ORXCfgBasicInfraServices::GenerateUuidFromPLMID(const ORXPLMID& in_id, bool in_logical, unsigned char out_guid[16]) {
  if (in_logical)
    NameBasedUuid(s_logicalNamespace, in_id.GetLogicalId().str(), out_guid);
  else
    NameBasedUuid(s_physicalNamespace, in_id.GetPhysicalId().str(), out_guid);
}

HRESULT ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(const ORXBaseUnknown& in_object, unsigned char io_guid[16]) {
  return GenerateUuid(in_object, false, io_guid);
}

HRESULT ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(const ORXBaseUnknown& in_object, unsigned char io_guid[16]) {
  return GenerateUuid(in_object, true, io_guid);
}

HRESULT ORXCfgBasicInfraServices::AreSameComponent(const ORXBaseUnknown* in_p1, const ORXBaseUnknown* in_p2) {
  if (!in_p1 || !in_p2) return E_INVALIDARG;
  IUnknown* p1 = nullptr;
  IUnknown* p2 = nullptr;
  HRESULT rc = GetIUnknownPtr(*in_p1, p1);
  if (SUCCEEDED(rc)) rc = GetIUnknownPtr(*in_p2, p2);
  if (SUCCEEDED(rc)) rc = p1 == p2 ? S_OK : S_FALSE;
  // Released only after the comparison, and on the failure path too, as the first query may have
  // succeeded before the second failed.
  if (p1) p1->Release();
  if (p2) p2->Release();
  return rc;
}
