/*
 * Stores values in a vector and maps each identifier to its value's index, which gives both keyed
 * lookup and a walk in insertion order. Entries are never removed singly, so an index stays valid
 * for the table's life.
 */
#include "ORXPLMIDHashTable.h"

#include <new>

ORXPLMIDHashTable::ORXPLMIDHashTable(int in_size) {
  m_positions.reserve(static_cast<size_t>(in_size));
}

HRESULT ORXPLMIDHashTable::Insert(const ORXPLMID& in_key, void* in_value) {
  if (in_key.IsNull()) return E_INVALIDARG;
  // Keys compare by physical and logical identifier, so one physical identifier with two logical
  // ones makes two keys.
  if (m_positions.count(in_key)) return E_FAIL;
  try {
    m_values.push_back(in_value);
    try {
      m_positions.emplace(in_key, m_values.size() - 1);
    } catch (const std::bad_alloc&) {
      // Takes the value back out when the map cannot grow, so both containers keep the same size.
      m_values.pop_back();
      throw;
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT ORXPLMIDHashTable::Locate(const ORXPLMID& in_key, void*& out_value) const {
  if (in_key.IsNull()) return E_INVALIDARG;
  auto it = m_positions.find(in_key);
  if (it == m_positions.end()) return S_FALSE;
  out_value = m_values[it->second];
  return S_OK;
}

void* ORXPLMIDHashTable::GetValue(int in_pos) const {
  if (in_pos < 1 || in_pos > Size()) return nullptr;
  // Positions start at 1, indexes at 0: the first value inserted is GetValue(1), held at index 0.
  return m_values[static_cast<size_t>(in_pos - 1)];
}

unsigned long ORXPLMIDHashTable::Release() {
  unsigned long count = m_count.Decrement();
  if (count == 0) delete this;
  return count;
}

HRESULT ORXPLMCreatePLMIDHashTable(int in_size, ORXPLMIDHashTable*& out_pTable) {
  out_pTable = nullptr;
  if (in_size < 0) return E_INVALIDARG;
  try {
    out_pTable = new ORXPLMIDHashTable(in_size);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
