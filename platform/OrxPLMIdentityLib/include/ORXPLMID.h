#pragma once
// ORXPLMID: the PLM identifier of a modeler object, a value. It holds a
// physical identifier (one object) and a logical identifier (shared by the
// objects that stand for one thing, e.g. the per-model objects of one
// configuration feature); without a logical identifier of its own the
// logical identifier is the physical one. The null identifier
// (ORXPLMID_Null, the default-constructed value) has an empty physical
// identifier.
//
//   ORXPLMID id("plm:car");                  // logical identifier "plm:car" too
//   ORXPLMID feature("plm:car/Color", "plm:Color");
//   id.ToString(0) == "plm:car"
#include <cstddef>

#include "ORXListVal.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"

class ORXIAdpPLMIdentificator;

class ORXPLMID {
public:
  ORXPLMID() = default;
  explicit ORXPLMID(const ORXUnicodeString& in_physicalId, const ORXUnicodeString& in_logicalId = ORXUnicodeString());

  bool IsNull() const { return m_physical.IsEmpty(); }
  const ORXUnicodeString& GetPhysicalId() const { return m_physical; }
  // The logical identifier given, else the physical one.
  const ORXUnicodeString& GetLogicalId() const { return m_logical.IsEmpty() ? m_physical : m_logical; }

  // in_mode 0: the physical identifier. Any other mode: the physical
  // identifier, then "|" and the logical one when it differs. The null
  // identifier gives "".
  ORXUnicodeString ToString(int in_mode) const;

  // A new identificator of this identifier, with one reference for the
  // caller. E_FAIL for the null identifier, E_OUTOFMEMORY; out stays null.
  HRESULT GetAdpIdentificatorFromPLMID(ORXIAdpPLMIdentificator*& out_pIdentificator) const;

  friend bool operator==(const ORXPLMID& a, const ORXPLMID& b) {
    return a.m_physical == b.m_physical && a.GetLogicalId() == b.GetLogicalId();
  }
  friend bool operator!=(const ORXPLMID& a, const ORXPLMID& b) { return !(a == b); }
  friend bool operator<(const ORXPLMID& a, const ORXPLMID& b) {
    return a.m_physical != b.m_physical ? a.m_physical < b.m_physical : a.GetLogicalId() < b.GetLogicalId();
  }
  size_t Hash() const { return m_physical.Hash() * 31u + GetLogicalId().Hash(); }

private:
  ORXUnicodeString m_physical;
  ORXUnicodeString m_logical;  // empty: the same as m_physical
};

extern const ORXPLMID ORXPLMID_Null;

typedef ORXListVal<ORXPLMID> ORXListValORXPLMID;
