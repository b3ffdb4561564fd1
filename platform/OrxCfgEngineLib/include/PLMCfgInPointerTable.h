#pragma once
// PLMCfgInPointerTable: values by object address in one flat open-addressing
// table whose first slots live inside the table itself, for the per-call
// indexes of the objects an expression uses (a dozen for most expressions):
// such a table allocates nothing, a larger one once per growth, where a
// node-based map allocates once per entry. A null address is never a key:
// it marks an empty slot.
//
//   PLMCfgInPointerTable<uint32_t> indexOf;
//   if (const uint32_t* at = indexOf.Find(pObject)) { ... }
//   indexOf.Insert(pObject, 7);  // false when held already (its value stays) or null
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Value> class PLMCfgInPointerTable {
public:
  PLMCfgInPointerTable() = default;
  PLMCfgInPointerTable(const PLMCfgInPointerTable&) = delete;
  PLMCfgInPointerTable& operator=(const PLMCfgInPointerTable&) = delete;

  size_t size() const { return m_count; }

  // Room for in_count keys without growing (may throw std::bad_alloc).
  void Reserve(size_t in_count) {
    size_t capacity = m_mask + 1;
    while (in_count * 4 > capacity * 3) capacity *= 2;
    if (capacity > m_mask + 1) Grow(capacity);
  }

  // The value held under in_key, or null.
  const Value* Find(const void* in_key) const {
    if (!in_key) return nullptr;
    const Slot* slots = Slots();
    for (size_t i = Hash(in_key) & m_mask;; i = (i + 1) & m_mask) {
      if (!slots[i].key) return nullptr;
      if (slots[i].key == in_key) return &slots[i].value;
    }
  }
  bool Contains(const void* in_key) const { return Find(in_key) != nullptr; }

  // Adds in_value under in_key: true; false when in_key is held already (its
  // value stays) or null. May throw std::bad_alloc, the table unchanged.
  bool Insert(const void* in_key, const Value& in_value = Value()) {
    if (!in_key) return false;
    if ((m_count + 1) * 4 > (m_mask + 1) * 3) Grow((m_mask + 1) * 2);
    Slot* slots = Slots();
    for (size_t i = Hash(in_key) & m_mask;; i = (i + 1) & m_mask) {
      if (!slots[i].key) {
        slots[i].key = in_key;
        slots[i].value = in_value;
        ++m_count;
        return true;
      }
      if (slots[i].key == in_key) return false;
    }
  }

private:
  struct Slot {
    const void* key = nullptr;
    Value value{};
  };
  static constexpr size_t kInline = 16;  // a power of two

  // Addresses differ in their middle bits: mixed so that the low ones do.
  static size_t Hash(const void* in_key) {
    uint64_t h = reinterpret_cast<uintptr_t>(in_key);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  Slot* Slots() { return m_heap.empty() ? m_inline : m_heap.data(); }
  const Slot* Slots() const { return m_heap.empty() ? m_inline : m_heap.data(); }

  void Grow(size_t capacity) {  // a power of two, above the present one
    std::vector<Slot> grown(capacity);
    const Slot* old = Slots();
    for (size_t k = 0; k <= m_mask; ++k) {
      if (!old[k].key) continue;
      size_t i = Hash(old[k].key) & (capacity - 1);
      while (grown[i].key) i = (i + 1) & (capacity - 1);
      grown[i] = old[k];
    }
    m_heap.swap(grown);
    m_mask = capacity - 1;
  }

  Slot m_inline[kInline];
  std::vector<Slot> m_heap;  // empty while the inline slots suffice
  size_t m_mask = kInline - 1;
  size_t m_count = 0;
};
