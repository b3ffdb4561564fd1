#pragma once
// ORXPLMIDHashTable: a table from PLM identifiers to untyped values, for
// caches keyed by identifier. A key is held once: a second Insert under the
// same key is refused. Values are not owned: whoever stores a value frees
// it, for instance by walking GetValue before the last Release.
//
// Ownership: ORXPLMCreatePLMIDHashTable hands out the table with one
// reference; Release drops one and deletes the table at zero.
//   ORXPLMIDHashTable* t = nullptr;
//   if (SUCCEEDED(ORXPLMCreatePLMIDHashTable(1024, t))) { t->Insert(id, p); ...; t->Release(); }
#include <unordered_map>
#include <vector>

#include "ORXPLMID.h"
#include "ORXRefCount.h"
#include "ORXResult.h"

class ORXPLMIDHashTable {
public:
  // S_OK when stored; E_INVALIDARG for the null identifier; E_FAIL when the
  // key is held already (the table is unchanged); E_OUTOFMEMORY.
  HRESULT Insert(const ORXPLMID& in_key, void* in_value);
  // S_OK with the value; S_FALSE when the key is not held (out untouched);
  // E_INVALIDARG for the null identifier.
  HRESULT Locate(const ORXPLMID& in_key, void*& out_value) const;
  int Size() const { return static_cast<int>(m_values.size()); }
  // The values in insertion order, positions 1 to Size(); null out of range.
  void* GetValue(int in_pos) const;

  unsigned long AddRef() { return m_count.Increment(); }
  unsigned long Release();

private:
  friend HRESULT ORXPLMCreatePLMIDHashTable(int, ORXPLMIDHashTable*&);
  explicit ORXPLMIDHashTable(int in_size);
  ~ORXPLMIDHashTable() = default;
  struct KeyHash {
    size_t operator()(const ORXPLMID& in_id) const { return in_id.Hash(); }
  };

  ORXRefCount m_count;
  std::unordered_map<ORXPLMID, size_t, KeyHash> m_positions;  // key -> index into m_values
  std::vector<void*> m_values;
};

// A new empty table with room for about in_size keys, with one reference.
// E_INVALIDARG for a negative size; E_OUTOFMEMORY. out is null on failure.
HRESULT ORXPLMCreatePLMIDHashTable(int in_size, ORXPLMIDHashTable*& out_pTable);
