#pragma once
// PLMCfgInMap: a hash map from engine values (keys) to engine objects
// (values), iterated in the order in which keys were first put.
//
// Ownership:
//   - keys: the map keeps its own copies (clone) and deletes them;
//   - values: Put takes the value over; Remove gives it back to the caller;
//     Delete and DeleteAll delete values; a Put on a key already present
//     deletes the value it replaces (unless it is the same object). Each
//     value is held under one key only: Put refuses it under a second.
//     Destroying the map does NOT delete the values still in it: empty it with
//     DeleteAll first (or Remove what you keep) -- so a map may also serve as
//     an index onto objects owned elsewhere, provided no key is put twice.
//
//   PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
//   map.Put(PLMCfgInIntHolder(2), pExpr);     // map takes pExpr (on failure the caller keeps it)
//   PLMCfgInObject* kept = nullptr;
//   map.Remove(PLMCfgInIntHolder(2), kept);   // kept is the caller's again
//   map.DeleteAll();                          // deletes whatever is left
#include <list>
#include <unordered_map>

#include "ORXResult.h"
#include "PLMCfgInObjectVal.h"

class PLMCfgInMap : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInMap)
public:
  struct Entry {
    PLMCfgInObjectVal* key;   // owned by the map
    PLMCfgInObject* value;    // see the ownership rules above; never null
  };
  using const_iterator = std::list<Entry>::const_iterator;

  // Keys must be of in_keyType, values of in_valueType (or derive from them);
  // null types accept any value / object. The sizing arguments are hints.
  PLMCfgInMap(const PLMCfgInObjectTypeClass* in_keyType, const PLMCfgInObjectTypeClass* in_valueType,
              unsigned int in_initialSize = 0, double in_loadFactor = 0.0);
  PLMCfgInMap(const PLMCfgInMap&) = delete;
  PLMCfgInMap& operator=(const PLMCfgInMap&) = delete;
  ~PLMCfgInMap() override;  // deletes the keys, not the values

  // S_OK when stored. E_INVALIDARG (nothing changes, the value stays the
  // caller's) for a null value, a key or value of another type, or a value
  // the map already holds under another key (the map holds each value once).
  HRESULT Put(const PLMCfgInObjectVal& in_key, PLMCfgInObject* in_value);
  // The value under in_key (still the map's), or null.
  PLMCfgInObject* Get(const PLMCfgInObjectVal& in_key) const;
  int ContainsKey(const PLMCfgInObjectVal& in_key) const;
  // Takes the entry out; the value goes to out_value and is the caller's.
  // S_FALSE and a null out_value when the key is absent.
  HRESULT Remove(const PLMCfgInObjectVal& in_key, PLMCfgInObject*& out_value);
  // Takes the entry out without handing the value (the caller holds it already).
  HRESULT Remove(const PLMCfgInObjectVal& in_key);
  // Takes the entry out and deletes its value. S_FALSE when the key is absent.
  HRESULT Delete(const PLMCfgInObjectVal& in_key);
  // Deletes every value and removes every entry; the map stays usable.
  void DeleteAll();
  // Removes every entry without deleting values.
  void RemoveAll();

  int GetLength() const { return static_cast<int>(m_entries.size()); }
  bool IsEmpty() const { return m_entries.empty(); }
  const PLMCfgInObjectTypeClass* GetKeyType() const { return m_keyType; }
  const PLMCfgInObjectTypeClass* GetValueType() const { return m_valueType; }
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }

  PLMCfgInString toString() const override;  // "{key: value, ...}"

private:
  const PLMCfgInObjectTypeClass* m_keyType;    // never null
  const PLMCfgInObjectTypeClass* m_valueType;  // never null
  std::list<Entry> m_entries;                  // in order of first Put
  std::unordered_map<const PLMCfgInObjectVal*, std::list<Entry>::iterator, PLMCfgInObjectValPtrHash,
                     PLMCfgInObjectValPtrEqual> m_index;  // one entry per element of m_entries
  std::unordered_map<const PLMCfgInObject*, std::list<Entry>::iterator> m_byValue;  // the same entries by value
};
