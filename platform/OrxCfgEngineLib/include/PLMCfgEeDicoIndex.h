#pragma once
// PLMCfgEeDicoIndex: the members of a dictionary object (a model's features,
// a feature's options) in order of addition, found by name, by GUID and by
// address in constant time however large the dictionary grows.
//
// A few members are found by scanning them: most features have a handful of
// options, and building hash indexes for them would cost more than it saves.
// From kScan members on, two flat open-addressing tables (by name, by GUID)
// answer, and the index keeps its own copy of the members' names, back to
// back, so that finding a name reads none of the member objects: a reader
// that looks up thousands of options touches a few dense arrays per feature
// rather than objects spread over the heap. A slot is 32 bits: the member's
// position and, above it, as many bits of its key's hash as the position
// leaves, so that a probe compares a name or a GUID only where those bits
// agree, and the table of a hundred members takes 1 KB. The
// address is found through the GUID, which no two members share. The index
// refers to its members and owns none of them; the members' names and GUIDs
// never change once an object is made.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "PLMCfgInGuidTable.h"
#include "PLMCfgInString.h"

template <class T> class PLMCfgEeDicoIndex {
public:
  const std::vector<T*>& items() const { return m_items; }
  T* byName(const PLMCfgInString& in_name) const { return byName(std::string_view(in_name.str())); }
  T* byName(std::string_view in_name) const {
    if (m_byName.empty()) {
      for (T* t : m_items)
        if (SameName(t->getName().str(), in_name)) return t;
      return nullptr;
    }
    return At(Find(m_byName, Hash(in_name), [this, in_name](size_t at) { return SameName(NameAt(at), in_name); }));
  }
  T* byGuid(const PLMCfgInGuid& in_guid) const {
    if (m_byGuid.empty()) {
      for (T* t : m_items)
        if (SameGuid(t->getGuid(), in_guid)) return t;
      return nullptr;
    }
    return At(Find(m_byGuid, Hash(in_guid), [this, &in_guid](size_t at) { return SameGuid(m_items[at]->getGuid(), in_guid); }));
  }
  // Position from 0 in order of addition; -1 for an object that is not a member.
  int position(const T& in_item) const {
    if (m_byGuid.empty()) {
      for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == &in_item) return static_cast<int>(i);
      return -1;
    }
    // A member is in the slots its GUID leads to; so only the address is compared.
    return Find(m_byGuid, Hash(in_item.getGuid()), [this, &in_item](size_t at) { return m_items[at] == &in_item; });
  }
  // Appends in_item; the caller has checked that its name and GUID are free.
  void add(T* in_item) {
    if (m_items.empty()) m_items.reserve(4);  // most features have a few options: one block holds them
    m_items.push_back(in_item);
    if (m_items.size() < kScan) return;
    if (m_byName.empty()) {
      for (const T* t : m_items) KeepName(*t);
    } else {
      KeepName(*in_item);
    }
    if (m_items.size() * 4 > m_byName.size() * 3) {
      Rebuild();
      return;
    }
    const size_t at = m_items.size() - 1;
    Place(m_byName, Hash(NameAt(at)), at);
    Place(m_byGuid, Hash(in_item->getGuid()), at);
  }

private:
  static constexpr size_t kScan = 16;
  // A table of 2^k slots, 5 <= k <= 32: an empty slot is 0; a member's is
  // its position plus one in the low k bits (members are fewer than slots,
  // and than INT_MAX) and the high 32 - k bits of its key's hash's high word
  // above them. The low bits of the hash choose the slot.
  typedef uint32_t Slot;
  static constexpr size_t kMaxSlots = size_t(1) << 32;

  static uint64_t Hash(std::string_view in_name) { return PLMCfgInGuidHash::OfBytes(in_name.data(), in_name.size()); }
  static uint64_t Hash(const PLMCfgInGuid& in_guid) { return PLMCfgInGuidHash::Of(in_guid); }

  void KeepName(const T& in_item) {
    m_names.append(in_item.getName().str());
    m_nameEnds.push_back(m_names.size());
  }
  // The name of the member at in_position, from the index's own copy.
  std::string_view NameAt(size_t in_position) const {
    const size_t begin = in_position ? m_nameEnds[in_position - 1] : 0;
    return std::string_view(m_names.data() + begin, m_nameEnds[in_position] - begin);
  }
  // Inline, as the members' names are compared one by one: the names of one
  // feature's options most often differ in their last byte.
  static bool SameName(std::string_view in_a, std::string_view in_b) {
    return in_a.size() == in_b.size() && (in_b.empty() || (in_a.back() == in_b.back() &&
                                                           std::memcmp(in_a.data(), in_b.data(), in_b.size()) == 0));
  }
  static bool SameGuid(const PLMCfgInGuid& in_a, const PLMCfgInGuid& in_b) {
    return std::memcmp(in_a.getArray(), in_b.getArray(), PLMCfgInGuid::Size) == 0;
  }

  T* At(int in_position) const { return in_position < 0 ? nullptr : m_items[in_position]; }

  // The position of the first member along in_hash's probe whose hash bits
  // agree and that in_match accepts, or -1.
  template <class Match>
  static int Find(const std::vector<Slot>& in_table, uint64_t in_hash, const Match& in_match) {
    const size_t mask = in_table.size() - 1;
    const Slot positions = static_cast<Slot>(mask);
    const Slot tag = static_cast<Slot>(in_hash >> 32) & ~positions;
    for (size_t i = static_cast<size_t>(in_hash) & mask;; i = (i + 1) & mask) {
      const Slot s = in_table[i];
      if (s == 0) return -1;
      if ((s & ~positions) == tag && in_match((s & positions) - 1)) return static_cast<int>((s & positions) - 1);
    }
  }

  static void Place(std::vector<Slot>& io_table, uint64_t in_hash, size_t in_position) {
    const size_t mask = io_table.size() - 1;
    const Slot positions = static_cast<Slot>(mask);
    size_t i = static_cast<size_t>(in_hash) & mask;
    while (io_table[i] != 0) i = (i + 1) & mask;
    io_table[i] = (static_cast<Slot>(in_hash >> 32) & ~positions) | static_cast<Slot>(in_position + 1);
  }

  // Both tables sized to hold the members at most a quarter full.
  void Rebuild() {
    size_t capacity = 32;
    while (capacity < m_items.size() * 4 && capacity < kMaxSlots) capacity *= 2;
    m_byName.assign(capacity, 0);
    m_byGuid.assign(capacity, 0);
    for (size_t i = 0; i < m_items.size(); ++i) {
      Place(m_byName, Hash(NameAt(i)), i);
      Place(m_byGuid, Hash(m_items[i]->getGuid()), i);
    }
  }

  std::vector<T*> m_items;
  // Empty below kScan members, as the tables:
  std::string m_names;             // the members' names back to back, in order of addition
  std::vector<size_t> m_nameEnds;  // where each member's name ends in m_names
  std::vector<Slot> m_byName;      // 2^k slots, at most three quarters full
  std::vector<Slot> m_byGuid;      // same size as m_byName
};
