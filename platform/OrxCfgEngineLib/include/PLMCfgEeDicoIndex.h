#pragma once
// PLMCfgEeDicoIndex: the members of a dictionary object (a model's features,
// a feature's options) in order of addition, found by name, by GUID and by
// address in constant time however large the dictionary grows.
//
// A few members are found by scanning them: most features have a handful of
// options, and building hash indexes for them would cost more than it saves.
// From kScan members on, two flat open-addressing tables of positions (by
// name, by GUID) answer; the address is found through the GUID, which no two
// members share. The index refers to its members and owns none of them; the
// members' names and GUIDs never change once an object is made.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "PLMCfgInGuidTable.h"
#include "PLMCfgInString.h"

template <class T> class PLMCfgEeDicoIndex {
public:
  const std::vector<T*>& items() const { return m_items; }
  T* byName(const PLMCfgInString& in_name) const { return byName(std::string_view(in_name.str())); }
  T* byName(std::string_view in_name) const {
    return At(Find(m_byName, in_name, [in_name](const T* t) { return SameName(t->getName().str(), in_name); }));
  }
  T* byGuid(const PLMCfgInGuid& in_guid) const {
    return At(Find(m_byGuid, in_guid, [&in_guid](const T* t) { return SameGuid(t->getGuid(), in_guid); }));
  }
  // Position from 0 in order of addition; -1 for an object that is not a member.
  int position(const T& in_item) const {
    const PLMCfgInGuid& guid = in_item.getGuid();
    const int at = Find(m_byGuid, guid, [&guid](const T* t) { return SameGuid(t->getGuid(), guid); });
    return at >= 0 && m_items[at] == &in_item ? at : -1;
  }
  // Appends in_item; the caller has checked that its name and GUID are free.
  void add(T* in_item) {
    m_items.push_back(in_item);
    if (m_items.size() < kScan) return;
    if ((m_items.size() + 1) * 4 > m_byName.size() * 3) {
      Rebuild();
      return;
    }
    const int at = static_cast<int>(m_items.size() - 1);
    Place(m_byName, Hash(std::string_view(in_item->getName().str())), at);
    Place(m_byGuid, Hash(in_item->getGuid()), at);
  }

private:
  static constexpr size_t kScan = 16;
  struct Slot {
    size_t hash;
    int position;  // -1: an empty slot
  };

  static size_t Hash(std::string_view in_name) {
    return static_cast<size_t>(PLMCfgInGuidHash::OfBytes(in_name.data(), in_name.size()));
  }
  static size_t Hash(const PLMCfgInGuid& in_guid) { return PLMCfgInGuidHash::Of(in_guid); }

  // Inline, as the members' few names are compared one by one: the names of
  // one feature's options most often differ in their last byte.
  static bool SameName(const std::string& in_a, std::string_view in_b) {
    return in_a.size() == in_b.size() && (in_b.empty() || (in_a.back() == in_b.back() &&
                                                           std::memcmp(in_a.data(), in_b.data(), in_b.size()) == 0));
  }
  static bool SameGuid(const PLMCfgInGuid& in_a, const PLMCfgInGuid& in_b) {
    return std::memcmp(in_a.getArray(), in_b.getArray(), PLMCfgInGuid::Size) == 0;
  }

  T* At(int in_position) const { return in_position < 0 ? nullptr : m_items[in_position]; }

  template <class Key, class Match>
  int Find(const std::vector<Slot>& in_table, const Key& in_key, const Match& in_match) const {
    if (in_table.empty()) {
      for (size_t i = 0; i < m_items.size(); ++i)
        if (in_match(m_items[i])) return static_cast<int>(i);
      return -1;
    }
    const size_t hash = Hash(in_key);
    const size_t mask = in_table.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = in_table[i];
      if (s.position < 0) return -1;
      if (s.hash == hash && in_match(m_items[s.position])) return s.position;
    }
  }

  static void Place(std::vector<Slot>& io_table, size_t in_hash, int in_position) {
    const size_t mask = io_table.size() - 1;
    size_t i = in_hash & mask;
    while (io_table[i].position >= 0) i = (i + 1) & mask;
    io_table[i] = {in_hash, in_position};
  }

  // Both tables sized to hold the members at most a quarter full.
  void Rebuild() {
    size_t capacity = 32;
    while (capacity < m_items.size() * 4) capacity *= 2;
    m_byName.assign(capacity, Slot{0, -1});
    m_byGuid.assign(capacity, Slot{0, -1});
    for (size_t i = 0; i < m_items.size(); ++i) {
      Place(m_byName, Hash(std::string_view(m_items[i]->getName().str())), static_cast<int>(i));
      Place(m_byGuid, Hash(m_items[i]->getGuid()), static_cast<int>(i));
    }
  }

  std::vector<T*> m_items;
  std::vector<Slot> m_byName;  // empty below kScan members; else a power of two, at most three quarters full
  std::vector<Slot> m_byGuid;  // same size as m_byName
};
