#pragma once
// PLMCfgEeDicoIndex: the members of a dictionary object (a model's features,
// a feature's options) in order of addition, with hash indexes by name, by
// GUID and by address, so that adding and finding a member take constant
// time however large the dictionary grows.
//
// The index refers to its members and owns none of them. Keys are the
// members' own names and GUIDs, which never change once an object is made,
// so the name index keeps views of them rather than copies.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "PLMCfgInGuid.h"
#include "PLMCfgInString.h"

template <class T> class PLMCfgEeDicoIndex {
public:
  const std::vector<T*>& items() const { return m_items; }
  T* byName(const PLMCfgInString& in_name) const { return Find(m_byName, std::string_view(in_name.str())); }
  T* byGuid(const PLMCfgInGuid& in_guid) const { return Find(m_byGuid, in_guid); }
  // Position from 0 in order of addition; -1 for an object that is not a member.
  int position(const T& in_item) const {
    auto found = m_position.find(&in_item);
    return found == m_position.end() ? -1 : found->second;
  }
  // Appends in_item; the caller has checked that its name and GUID are free.
  void add(T* in_item) {
    m_position.emplace(in_item, static_cast<int>(m_items.size()));
    m_items.push_back(in_item);
    m_byName.emplace(std::string_view(in_item->getName().str()), in_item);
    m_byGuid.emplace(in_item->getGuid(), in_item);
  }

private:
  template <class Map, class Key> static T* Find(const Map& in_map, const Key& in_key) {
    auto found = in_map.find(in_key);
    return found == in_map.end() ? nullptr : found->second;
  }
  std::vector<T*> m_items;
  std::unordered_map<std::string_view, T*> m_byName;
  std::unordered_map<PLMCfgInGuid, T*> m_byGuid;
  std::unordered_map<const T*, int> m_position;
};
