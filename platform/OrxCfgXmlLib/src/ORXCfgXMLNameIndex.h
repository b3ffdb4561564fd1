#pragma once
// ORXCfgXMLNameIndex: objects by name for the readers' look-ups.
//
// One flat table with open addressing: a read builds a few of them and
// looks names up once per element, so the index keeps every entry in one
// allocation, keeps the head of each name in its entry (a short name is
// compared without touching its object) and compares a name only when its
// hash matches. The keys are views of the objects' own names, which must
// outlive the index and not change while it is used; the objects are never
// null. The first object added under a name wins.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

template <class Object>
class ORXCfgXMLNameIndex {
public:
  void Reserve(size_t in_count) {
    size_t capacity = 16;
    while (capacity * 3 < in_count * 4) capacity *= 2;
    if (capacity > m_slots.size()) Rehash(capacity);
  }

  void Add(std::string_view in_name, Object* in_object) {
    if ((m_count + 1) * 4 > m_slots.size() * 3) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
    size_t hash = Hash(in_name);
    size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = m_slots[i];
      if (!s.object) {
        s.hash = hash;
        s.name = in_name.data();
        s.length = in_name.size();
        std::memcpy(s.head, in_name.data(), in_name.size() < kHead ? in_name.size() : kHead);
        s.object = in_object;
        ++m_count;
        return;
      }
      if (s.hash == hash && Same(s, in_name)) return;
    }
  }

  // Null when no object has that name.
  Object* Find(std::string_view in_name) const {
    if (m_slots.empty()) return nullptr;
    size_t hash = Hash(in_name);
    size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = m_slots[i];
      if (!s.object) return nullptr;
      if (s.hash == hash && Same(s, in_name)) return s.object;
    }
  }

private:
  static constexpr size_t kHead = 24;
  struct Slot {
    size_t hash = 0;
    const char* name = nullptr;
    size_t length = 0;
    Object* object = nullptr;  // null: an empty slot
    char head[kHead];          // the name's first bytes
  };

  static size_t Hash(std::string_view in_name) { return std::hash<std::string_view>()(in_name); }
  static bool Same(const Slot& in_slot, std::string_view in_name) {
    if (in_slot.length != in_name.size()) return false;
    if (in_name.size() <= kHead) return std::memcmp(in_slot.head, in_name.data(), in_name.size()) == 0;
    return std::memcmp(in_slot.head, in_name.data(), kHead) == 0 &&
           std::memcmp(in_slot.name + kHead, in_name.data() + kHead, in_name.size() - kHead) == 0;
  }

  void Rehash(size_t in_capacity) {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.resize(in_capacity);
    m_count = 0;
    for (const Slot& s : old)
      if (s.object) Place(s);
  }
  void Place(const Slot& in_slot) {
    size_t mask = m_slots.size() - 1;
    size_t i = in_slot.hash & mask;
    while (m_slots[i].object) i = (i + 1) & mask;
    m_slots[i] = in_slot;
    ++m_count;
  }

  std::vector<Slot> m_slots;  // size 0 or a power of two, at most three quarters full
  size_t m_count = 0;
};
