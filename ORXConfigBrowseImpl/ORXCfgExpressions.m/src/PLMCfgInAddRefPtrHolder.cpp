/*
 * Wraps an IUnknown pointer as an engine value that can be copied, hashed, compared and printed.
 * Each holder of a non-null pointer owns one reference, taken on construction or copy and given
 * back on destruction or reassignment. Hash and equality both use the pointer's value, so equal
 * holders hash alike.
 */
#include "PLMCfgInAddRefPtrHolder.h"

#include <new>

#include "ORXCfgBrowseServices.h"
#include "ORXCfgFileStatics.h"
#include "ORXCfgRegistration.h"
#include "ORXPLMID.h"
#include "ORXRefPtr.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_ENGINE_TYPE(PLMCfgInAddRefPtrHolder, PLMCfgInObjectVal)

PLMCfgInAddRefPtrHolder::PLMCfgInAddRefPtrHolder(IUnknown* in_pObject) : m_pUnknown(in_pObject) {
  if (m_pUnknown) m_pUnknown->AddRef();
}

PLMCfgInAddRefPtrHolder::PLMCfgInAddRefPtrHolder(const PLMCfgInAddRefPtrHolder& in_other)
    : PLMCfgInObjectVal(in_other), m_pUnknown(in_other.m_pUnknown) {
  if (m_pUnknown) m_pUnknown->AddRef();
}

PLMCfgInAddRefPtrHolder& PLMCfgInAddRefPtrHolder::operator=(const PLMCfgInAddRefPtrHolder& in_other) {
  PLMCfgInObjectVal::operator=(in_other);
  IUnknown* pNew = in_other.m_pUnknown;
  // Taking the new reference before releasing the old one keeps self-assignment alive: a count of
  // 1 goes to 2 and back to 1, where the reverse order would reach 0 first.
  if (pNew) pNew->AddRef();
  if (m_pUnknown) m_pUnknown->Release();
  m_pUnknown = pNew;
  return *this;
}

PLMCfgInAddRefPtrHolder::~PLMCfgInAddRefPtrHolder() {
  if (m_pUnknown) m_pUnknown->Release();
  m_pUnknown = nullptr;
}

// The text stays empty for a null pointer, a failed query or a null identifier.
PLMCfgInString PLMCfgInAddRefPtrHolder::toString() const {
  ORXUnicodeString text;
  ORXRefPtr<ORXBaseUnknown> base;
  if (m_pUnknown) m_pUnknown->QueryInterface(CLSID_ORXBaseUnknown, getter_AddRefs(base));
  if (base) {
    ORXPLMID id;
    ORXCfgBrowseServices::GetPLMID(base.get(), id);
    if (id != ORXPLMID_Null) text = id.ToString(0);
  }
  return PLMCfgInString(text.ConvertToChar());
}

unsigned int PLMCfgInAddRefPtrHolder::hash() const {
  static_assert(sizeof(m_pUnknown) == 8, "the hash covers the 8 bytes of a pointer");
  return BinHashFunc(reinterpret_cast<const char*>(&m_pUnknown), 8);
}

// Two holders of null compare equal.
unsigned char PLMCfgInAddRefPtrHolder::equals(const PLMCfgInObjectVal& in_other) const {
  const PLMCfgInAddRefPtrHolder* pOther = cast(in_other);
  return pOther && pOther->m_pUnknown == m_pUnknown ? 1 : 0;
}

PLMCfgInObjectVal& PLMCfgInAddRefPtrHolder::clone(char* in_place) const {
  // An object built in the caller's storage must be destroyed there, not deleted.
  if (in_place) return *new (in_place) PLMCfgInAddRefPtrHolder(*this);
  return *new PLMCfgInAddRefPtrHolder(*this);
}
