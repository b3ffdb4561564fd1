/*
 * Maps keys to values in insertion order and owns clones of both, so the caller's objects are not
 * kept. m_entries holds the pairs and m_index finds them by key. A replacing Put, Delete and
 * DeleteAll destroy what they drop, and the destructor calls DeleteAll.
 */
#include "PLMCfgInMapVal.h"

#include "PLMCfgInContainerText.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgInMapVal, PLMCfgInObject)

PLMCfgInMapVal::PLMCfgInMapVal(const PLMCfgInObjectTypeClass* in_keyType, const PLMCfgInObjectTypeClass* in_valueType,
                               unsigned int in_initialSize, double /*in_loadFactor*/)
    : m_keyType(in_keyType ? in_keyType : PLMCfgInObjectVal::sType()),
      m_valueType(in_valueType ? in_valueType : PLMCfgInObjectVal::sType()) {
  if (in_initialSize) m_index.reserve(in_initialSize);
}

PLMCfgInMapVal::~PLMCfgInMapVal() { DeleteAll(); }

HRESULT PLMCfgInMapVal::Put(const PLMCfgInObjectVal& in_key, const PLMCfgInObjectVal& in_value) {
  if (!in_key.dType()->isa(m_keyType) || !in_value.dType()->isa(m_valueType)) return E_INVALIDARG;
  // Cloned before the old value is deleted below, so the object that Get returned for this key can
  // be passed back in.
  PLMCfgInObjectVal* value = in_value.cloneNew();
  auto found = m_index.find(&in_key);
  if (found != m_index.end()) {
    delete found->second->value;
    found->second->value = value;
    return S_OK;
  }
  PLMCfgInObjectVal* key = in_key.cloneNew();
  m_entries.push_back(Entry{key, value});
  m_index.emplace(key, std::prev(m_entries.end()));
  return S_OK;
}

PLMCfgInObjectVal* PLMCfgInMapVal::Get(const PLMCfgInObjectVal& in_key) const {
  auto found = m_index.find(&in_key);
  // This is the map's own object, not a copy: changes to it show in the map, and the pointer dies
  // when the entry is replaced or deleted.
  return found == m_index.end() ? nullptr : found->second->value;
}

int PLMCfgInMapVal::ContainsKey(const PLMCfgInObjectVal& in_key) const { return m_index.count(&in_key) ? 1 : 0; }

HRESULT PLMCfgInMapVal::Delete(const PLMCfgInObjectVal& in_key) {
  auto found = m_index.find(&in_key);
  if (found == m_index.end()) return S_FALSE;
  auto entry = found->second;
  m_index.erase(found);
  delete entry->key;
  delete entry->value;
  m_entries.erase(entry);
  return S_OK;
}

void PLMCfgInMapVal::DeleteAll() {
  // The index points at the keys, so it is emptied before they are deleted.
  m_index.clear();
  for (Entry& e : m_entries) {
    delete e.key;
    delete e.value;
  }
  m_entries.clear();
}

PLMCfgInString PLMCfgInMapVal::toString() const {
  return PLMCfgInContainerText(
      "{", m_entries, [](const Entry& e) { return e.key->toString() + ": " + e.value->toString(); }, "}");
}
