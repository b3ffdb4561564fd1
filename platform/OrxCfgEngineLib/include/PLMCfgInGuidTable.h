#pragma once
// PLMCfgInGuidTable: values by valuated GUID in one flat open-addressing
// table, for the indexes that dictionaries fill with thousands of objects
// (a node-based map allocates once per entry; this table once per growth).
// An all-zero GUID is never a key: it marks an empty slot.
//
//   PLMCfgInGuidTable<PLMCfgEeDicoObject*> byGuid;
//   if (!byGuid.Insert(guid, object)) { /* held already */ }
#include <cstdint>
#include <cstring>
#include <vector>

#include "PLMCfgInGuid.h"

namespace PLMCfgInGuidHash {
// Every bit of the word moves every bit of the result (GUIDs that differ
// only in their last bytes must not share low bits).
inline uint64_t Mix(uint64_t in_word) {
  in_word ^= in_word >> 30;
  in_word *= 0xBF58476D1CE4E5B9ull;
  in_word ^= in_word >> 27;
  in_word *= 0x94D049BB133111EBull;
  return in_word ^ (in_word >> 31);
}
inline size_t Of(const unsigned char* in_bytes) {
  uint64_t a, b;
  std::memcpy(&a, in_bytes, 8);
  std::memcpy(&b, in_bytes + 8, 8);
  return static_cast<size_t>(Mix(a ^ Mix(b)));
}
inline size_t Of(const PLMCfgInGuid& in_guid) { return Of(in_guid.getArray()); }

// Any bytes (names, whole texts): eight at a time, the last few packed into
// one word, mixed at the end so that the low bits depend on every byte.
inline uint64_t OfBytes(const char* in_bytes, size_t in_size) {
  uint64_t h = in_size * 0x9E3779B97F4A7C15ull;
  for (uint64_t w; in_size >= 8; in_bytes += 8, in_size -= 8) {
    std::memcpy(&w, in_bytes, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  for (size_t i = 0; i < in_size; ++i) tail |= uint64_t(static_cast<unsigned char>(in_bytes[i])) << (8 * i);
  return Mix(h ^ tail);
}
}  // namespace PLMCfgInGuidHash

template <class Value> class PLMCfgInGuidTable {
public:
  size_t size() const { return m_count; }

  void Reserve(size_t in_count) {
    size_t capacity = 16;
    while (capacity * 3 < in_count * 4) capacity *= 2;
    if (capacity > m_slots.size()) Rehash(capacity);
  }

  // The value held under in_guid, or null (always null for an unvaluated GUID).
  const Value* Find(const PLMCfgInGuid& in_guid) const {
    if (m_slots.empty()) return nullptr;
    const Key key(in_guid);
    if (key.IsEmpty()) return nullptr;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
      const Slot& s = m_slots[i];
      if (s.key.IsEmpty()) return nullptr;
      if (s.key == key) return &s.value;
    }
  }

  // Adds in_value under in_guid: true; false when in_guid is held already
  // (its value stays) or is not valuated.
  bool Insert(const PLMCfgInGuid& in_guid, const Value& in_value) { return Put(in_guid, in_value, false); }
  // Adds or replaces (nothing for an unvaluated GUID).
  void Set(const PLMCfgInGuid& in_guid, const Value& in_value) { Put(in_guid, in_value, true); }

private:
  struct Key {
    uint64_t a = 0, b = 0;
    size_t hash = 0;
    Key() = default;
    explicit Key(const PLMCfgInGuid& in_guid) : hash(PLMCfgInGuidHash::Of(in_guid)) {
      std::memcpy(&a, in_guid.getArray(), 8);
      std::memcpy(&b, in_guid.getArray() + 8, 8);
    }
    bool IsEmpty() const { return (a | b) == 0; }
    bool operator==(const Key& o) const { return a == o.a && b == o.b; }
  };
  struct Slot {
    Key key;
    Value value{};
  };

  // True when in_guid was added.
  bool Put(const PLMCfgInGuid& in_guid, const Value& in_value, bool in_replace) {
    const Key key(in_guid);
    if (key.IsEmpty()) return false;
    if ((m_count + 1) * 4 > m_slots.size() * 3) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
      Slot& s = m_slots[i];
      if (s.key.IsEmpty()) {
        s.key = key;
        s.value = in_value;
        ++m_count;
        return true;
      }
      if (s.key == key) {
        if (in_replace) s.value = in_value;
        return false;
      }
    }
  }

  void Rehash(size_t in_capacity) {
    std::vector<Slot> old(in_capacity);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& s : old) {
      if (s.key.IsEmpty()) continue;
      size_t i = s.key.hash & mask;
      while (!m_slots[i].key.IsEmpty()) i = (i + 1) & mask;
      m_slots[i] = s;
    }
  }

  std::vector<Slot> m_slots;  // size 0 or a power of two, at most three quarters full
  size_t m_count = 0;
};
