/*
 * Keeps an ordered list of object pointers that it does not own: the destructor leaves the objects
 * alive, and DeleteAll is the call that destroys them. PutBack and PutFront refuse null and wrong
 * types, so the other methods can use the stored pointers unchecked. Contains and Remove compare
 * addresses, not contents, and the same object may be listed more than once.
 */
#include "PLMCfgInList.h"

#include <algorithm>

#include "PLMCfgInContainerText.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgInList, PLMCfgInObject)

PLMCfgInObject* PLMCfgInListIter::GetGoToNext() {
  // Null marks the end, which is unambiguous because the put methods refuse null.
  if (!m_items || m_next >= m_items->size()) return nullptr;
  return (*m_items)[m_next++];
}

PLMCfgInList::PLMCfgInList(const PLMCfgInObjectTypeClass* in_elementType) : PLMCfgInList(in_elementType, nullptr) {}

// m_heldType falls back on m_elementType, so that member has to be initialised first.
PLMCfgInList::PLMCfgInList(const PLMCfgInObjectTypeClass* in_elementType, const PLMCfgInObjectTypeClass* in_heldType)
    : m_elementType(in_elementType ? in_elementType : PLMCfgInObject::sType()),
      m_heldType(in_heldType ? in_heldType : m_elementType) {}

PLMCfgInList::~PLMCfgInList() = default;

int PLMCfgInList::IsTypeAccepted(const PLMCfgInObjectTypeClass* in_type) const {
  return PLMCfgInObjectTypeClass::isa(in_type, m_elementType);
}

HRESULT PLMCfgInList::PutBack(PLMCfgInObject* in_object) {
  // m_badCast separates the two refusals: it stays 0 for null and becomes 1 for a wrong type.
  m_badCast = 0;
  if (!in_object) return E_INVALIDARG;
  if (!IsTypeAccepted(in_object->dType()) || !PLMCfgInObjectTypeClass::isa(in_object->dType(), m_heldType)) {
    m_badCast = 1;
    return E_INVALIDARG;
  }
  m_items.push_back(in_object);
  return S_OK;
}

HRESULT PLMCfgInList::PutFront(PLMCfgInObject* in_object) {
  m_badCast = 0;
  if (!in_object) return E_INVALIDARG;
  if (!IsTypeAccepted(in_object->dType()) || !PLMCfgInObjectTypeClass::isa(in_object->dType(), m_heldType)) {
    m_badCast = 1;
    return E_INVALIDARG;
  }
  m_items.insert(m_items.begin(), in_object);
  return S_OK;
}

PLMCfgInObject* PLMCfgInList::Get(int in_index) const {
  if (in_index < 0 || static_cast<size_t>(in_index) >= m_items.size()) return nullptr;
  return m_items[static_cast<size_t>(in_index)];
}

int PLMCfgInList::Contains(const PLMCfgInObject* in_object) const {
  return std::find(m_items.begin(), m_items.end(), in_object) != m_items.end() ? 1 : 0;
}

HRESULT PLMCfgInList::Remove(const PLMCfgInObject* in_object) {
  auto it = std::find(m_items.begin(), m_items.end(), in_object);
  if (it == m_items.end()) return S_FALSE;
  // Only the first occurrence goes: removing a from [a, b, a] leaves [b, a].
  m_items.erase(it);
  return S_OK;
}

void PLMCfgInList::DeleteAll() {
  std::vector<PLMCfgInObject*> items;
  // The list is emptied before the deletes, so a destructor that looks at it finds nothing.
  items.swap(m_items);
  // An object listed twice is deleted once.
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  for (PLMCfgInObject* o : items) delete o;
}

PLMCfgInString PLMCfgInList::toString() const {
  return PLMCfgInContainerText("[", m_items, [](const PLMCfgInObject* o) { return o->toString(); }, "]");
}
