/*
 * Implements the shared base of the in-memory objects: reference counting, interface lookup,
 * attribute access and the lookup of an object's users. Tests steer it through a table of switches
 * keyed by operation name, which FailOn and AnswerNothingOn fill and Injected consults before an
 * operation does its real work. MemGetValue and MemGetSpecializedEntity end in other methods here,
 * so a switch on the inner operation also shows through the outer one.
 */
#include "ORXCfgMemObject.h"

#include "ORXInstanceTextValue.h"
#include "ORXSysSimpleHashTable.h"

ORXCfgMemObject::ORXCfgMemObject(ORXCfgMemSession& in_session, const ORXPLMID& in_id, const ORXUnicodeString& in_name,
                                 const char* in_entityKind)
    : m_pSession(&in_session), m_id(in_id), m_name(in_name), m_entityKind(in_entityKind) {}

// Zero leaves an earlier entry in place, and a negative count never runs out because Injected
// counts down only positive ones.
void ORXCfgMemObject::FailOn(const std::string& in_operation, HRESULT in_code, int in_times) {
  if (in_times == 0) return;
  m_failures[in_operation] = Failure{in_code, false, in_times};
}

// The operation then returns S_OK before writing its result, and the -1 keeps this in force until
// another entry replaces it.
void ORXCfgMemObject::AnswerNothingOn(const std::string& in_operation) {
  m_failures[in_operation] = Failure{S_OK, true, -1};
}

bool ORXCfgMemObject::Injected(const char* in_operation, HRESULT& out_rc) const {
  if (m_failures.empty()) return false;
  auto it = m_failures.find(in_operation);
  if (it == m_failures.end()) return false;
  // The code is copied out before the entry can be erased. With a count of 2, the first call
  // leaves 1, the second erases the entry, and the third runs normally.
  out_rc = it->second.m_code;
  if (it->second.m_remaining > 0 && --it->second.m_remaining == 0) m_failures.erase(it);
  return true;
}

HRESULT ORXCfgMemObject::MemQueryInterface(const IID& in_iid, void** out_ppv) {
  if (!out_ppv) return E_INVALIDARG;
  *out_ppv = nullptr;
  HRESULT rc = S_OK;
  if (Injected((std::string("QueryInterface:") + in_iid.m_name).c_str(), rc)) return rc;
  // The base interface is answered with Identity() rather than Cast, so that each path to the
  // object yields the same pointer for identity comparison.
  void* p = in_iid == IID_ORXBaseUnknown ? static_cast<void*>(Identity()) : Cast(in_iid);
  if (!p) return E_NOINTERFACE;
  MemAddRef();
  *out_ppv = p;
  return S_OK;
}

unsigned long ORXCfgMemObject::MemRelease() {
  const unsigned long count = m_count.Decrement();
  // The count is kept in a local because no member may be read once the object has deleted itself.
  if (count == 0) delete this;
  return count;
}

ORXMetaClass* ORXCfgMemObject::MemMetaObject(ORXMetaClass* in_pMainInterfaceMeta) const {
  return fct_RetrieveMetaObject(MemClassName(), ORXTypeOfClass_Implementation, in_pMainInterfaceMeta, "ORXnull",
                                "OrxCfgInMemoryModelerLib", 0);
}

HRESULT ORXCfgMemObject::MemGetPLMID(ORXPLMID& out_id) const {
  HRESULT rc = S_OK;
  if (Injected("GetPLMID", rc)) return rc;
  if (m_id.IsNull()) return E_FAIL;
  out_id = m_id;
  return S_OK;
}

HRESULT ORXCfgMemObject::MemGetIdentifierText(ORXUnicodeString& out_text) const {
  out_text = ORXUnicodeString(MemClassName()) + " '" + m_name + "' (" + m_id.ToString(1) + ")";
  return S_OK;
}

HRESULT ORXCfgMemObject::MemGetAttribute(const char* in_name, ORXUnicodeString& out_value) const {
  if (!in_name) return E_INVALIDARG;
  HRESULT rc = S_OK;
  // Both overloads use the same switch name, so a limited count is used up by whichever is called
  // first.
  if (Injected((std::string("GetAttribute:") + in_name).c_str(), rc)) return rc;
  auto it = m_texts.find(in_name);
  if (it != m_texts.end()) {
    out_value = it->second;
    return S_OK;
  }
  // A number is also readable as text, but a text entry of the same name wins.
  auto number = m_ints.find(in_name);
  if (number == m_ints.end()) return E_FAIL;
  out_value = ORXUnicodeString::FromInt(number->second);
  return S_OK;
}

HRESULT ORXCfgMemObject::MemGetAttribute(const char* in_name, int& out_value) const {
  if (!in_name) return E_INVALIDARG;
  HRESULT rc = S_OK;
  if (Injected((std::string("GetAttribute:") + in_name).c_str(), rc)) return rc;
  auto it = m_ints.find(in_name);
  if (it == m_ints.end()) return E_FAIL;
  out_value = it->second;
  return S_OK;
}

ORXIValue* ORXCfgMemObject::MemGetValue(const char* in_key) const {
  ORXUnicodeString text;
  HRESULT rc = S_OK;
  if (!in_key || Injected("GetValue", rc) || FAILED(MemGetAttribute(in_key, text))) return nullptr;
  return ORXInstanceTextValue::Create(text);
}

HRESULT ORXCfgMemObject::MemGetSpecializedEntity(const ORXUnicodeString& in_key, const ORXString& in_kind,
                                                 const IID& in_iid, void** out_ppv) {
  if (!out_ppv) return E_INVALIDARG;
  *out_ppv = nullptr;
  HRESULT rc = S_OK;
  if (Injected("GetSpecializedEntity", rc)) return rc;
  if (in_key != ORXCfgModelerKey::GetValue() || in_kind != ORXString(m_entityKind)) return E_NOINTERFACE;
  return MemQueryInterface(in_iid, out_ppv);
}

HRESULT ORXCfgMemObject::MemGetUsers(const IID& in_iid, ORXSysSimpleHashTable& io_users) {
  HRESULT rc = S_OK;
  if (Injected("GetUsers", rc)) return rc;
  if (FAILED(Alive())) return E_FAIL;
  bool any = false;
  for (ORXCfgMemObject* user : m_users) {
    void* p = nullptr;
    if (FAILED(user->MemQueryInterface(in_iid, &p)) || !p) continue;
    // A zero from Insert means the table did not take the pointer, so the reference from
    // MemQueryInterface is given back. S_FALSE at the end means that no user was added.
    if (io_users.Insert(p))
      any = true;
    else
      static_cast<ORXBaseUnknown*>(p)->Release();
  }
  return any ? S_OK : S_FALSE;
}
