/*
 * Maps cloned keys to object pointers in insertion order. m_entries holds the pairs, m_index finds
 * an entry by key and m_byValue by value, and the three must change together. The keys belong to
 * the map. Values are deleted by Delete, DeleteAll and a replacing Put, but Remove, RemoveAll and
 * the destructor leave them alive.
 */
#include "PLMCfgInMap.h"

#include "PLMCfgInContainerText.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgInMap, PLMCfgInObject)

PLMCfgInMap::PLMCfgInMap(const PLMCfgInObjectTypeClass* in_keyType, const PLMCfgInObjectTypeClass* in_valueType,
                         unsigned int in_initialSize, double /*in_loadFactor*/)
    : m_keyType(in_keyType ? in_keyType : PLMCfgInObjectVal::sType()),
      m_valueType(in_valueType ? in_valueType : PLMCfgInObject::sType()) {
  if (in_initialSize) m_index.reserve(in_initialSize);
}

PLMCfgInMap::~PLMCfgInMap() { RemoveAll(); }

HRESULT PLMCfgInMap::Put(const PLMCfgInObjectVal& in_key, PLMCfgInObject* in_value) {
  if (!in_value || !in_key.dType()->isa(m_keyType) || !in_value->dType()->isa(m_valueType)) return E_INVALIDARG;
  auto found = m_index.find(&in_key);
  // The map owns a value once: under a second key, replacing or deleting one
  // entry would leave the other dangling.
  auto held = m_byValue.find(in_value);
  // With v stored under k1, Put(k2, v) is refused, while Put(k1, v) passes and returns S_OK below
  // with nothing changed.
  if (held != m_byValue.end() && (found == m_index.end() || found->second != held->second)) return E_INVALIDARG;
  if (found != m_index.end()) {
    PLMCfgInObject* old = found->second->value;
    if (old == in_value) return S_OK;
    m_byValue.erase(old);
    // The entry keeps its key and its place in the list; only the value changes.
    m_byValue.emplace(in_value, found->second);
    found->second->value = in_value;
    delete old;
    return S_OK;
  }
  PLMCfgInObjectVal* key = in_key.cloneNew();
  m_entries.push_back(Entry{key, in_value});
  // The index refers to the clone, since the caller's key need not outlive the call. List
  // iterators stay valid while other entries come and go.
  m_index.emplace(key, std::prev(m_entries.end()));
  m_byValue.emplace(in_value, std::prev(m_entries.end()));
  return S_OK;
}

PLMCfgInObject* PLMCfgInMap::Get(const PLMCfgInObjectVal& in_key) const {
  auto found = m_index.find(&in_key);
  return found == m_index.end() ? nullptr : found->second->value;
}

int PLMCfgInMap::ContainsKey(const PLMCfgInObjectVal& in_key) const { return m_index.count(&in_key) ? 1 : 0; }

HRESULT PLMCfgInMap::Remove(const PLMCfgInObjectVal& in_key, PLMCfgInObject*& out_value) {
  out_value = nullptr;
  auto found = m_index.find(&in_key);
  if (found == m_index.end()) return S_FALSE;
  auto entry = found->second;
  out_value = entry->value;
  // Saved because the entry is erased first; the key is deleted last, once the index no longer
  // refers to it.
  PLMCfgInObjectVal* key = entry->key;
  m_index.erase(found);
  m_byValue.erase(out_value);
  m_entries.erase(entry);
  delete key;
  return S_OK;
}

HRESULT PLMCfgInMap::Remove(const PLMCfgInObjectVal& in_key) {
  PLMCfgInObject* value = nullptr;
  return Remove(in_key, value);
}

HRESULT PLMCfgInMap::Delete(const PLMCfgInObjectVal& in_key) {
  PLMCfgInObject* value = nullptr;
  HRESULT hr = Remove(in_key, value);
  delete value;
  return hr;
}

void PLMCfgInMap::DeleteAll() {
  std::list<Entry> entries;
  entries.swap(m_entries);
  m_index.clear();
  m_byValue.clear();
  for (Entry& e : entries) {  // Put keeps each value under one key
    delete e.value;
    delete e.key;
  }
}

void PLMCfgInMap::RemoveAll() {
  // m_index holds pointers to the keys, so it is cleared before they are deleted.
  m_index.clear();
  m_byValue.clear();
  for (Entry& e : m_entries) delete e.key;
  m_entries.clear();
}

PLMCfgInString PLMCfgInMap::toString() const {
  return PLMCfgInContainerText(
      "{", m_entries, [](const Entry& e) { return e.key->toString() + ": " + e.value->toString(); }, "}");
}
