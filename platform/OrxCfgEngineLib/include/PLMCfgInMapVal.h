#pragma once
// PLMCfgInMapVal: a hash map from engine values to engine values, iterated in
// the order in which keys were first put.
//
// Ownership: the map owns copies of its keys and of its values (Put copies
// both with clone) and deletes them when they are replaced, removed or when the
// map is destroyed.
//
//   PLMCfgInMapVal status(PLMCfgInString::sType(), PLMCfgInSetVal::sType());
//   status.Put(PLMCfgInString("Model A"), kinds);   // stores a copy of kinds
#include <list>
#include <unordered_map>

#include "ORXResult.h"
#include "PLMCfgInObjectVal.h"

class PLMCfgInMapVal : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInMapVal)
public:
  struct Entry {
    PLMCfgInObjectVal* key;    // owned
    PLMCfgInObjectVal* value;  // owned, never null
  };
  using const_iterator = std::list<Entry>::const_iterator;

  PLMCfgInMapVal(const PLMCfgInObjectTypeClass* in_keyType, const PLMCfgInObjectTypeClass* in_valueType,
                 unsigned int in_initialSize = 0, double in_loadFactor = 0.0);
  PLMCfgInMapVal(const PLMCfgInMapVal&) = delete;
  PLMCfgInMapVal& operator=(const PLMCfgInMapVal&) = delete;
  ~PLMCfgInMapVal() override;

  // Stores copies; replaces (and deletes) a value already under the key.
  // E_INVALIDARG (nothing changes) for a key or value of another type.
  HRESULT Put(const PLMCfgInObjectVal& in_key, const PLMCfgInObjectVal& in_value);
  // The value under in_key (owned by the map, valid until it is replaced or removed), or null.
  PLMCfgInObjectVal* Get(const PLMCfgInObjectVal& in_key) const;
  int ContainsKey(const PLMCfgInObjectVal& in_key) const;
  // Deletes the entry. S_FALSE when absent.
  HRESULT Delete(const PLMCfgInObjectVal& in_key);
  void DeleteAll();

  int GetLength() const { return static_cast<int>(m_entries.size()); }
  bool IsEmpty() const { return m_entries.empty(); }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }

  PLMCfgInString toString() const override;

private:
  const PLMCfgInObjectTypeClass* m_keyType;
  const PLMCfgInObjectTypeClass* m_valueType;
  std::list<Entry> m_entries;
  std::unordered_map<const PLMCfgInObjectVal*, std::list<Entry>::iterator, PLMCfgInObjectValPtrHash,
                     PLMCfgInObjectValPtrEqual> m_index;
};
