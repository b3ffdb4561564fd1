/*
 * Keeps a set of object pointers in insertion order without owning them. m_items holds the order
 * and m_index maps each pointer to its place there, so both must change together. Clear and the
 * destructor leave the objects alive, while DeleteAll destroys them.
 */
#include "PLMCfgInSet.h"

#include "PLMCfgInContainerText.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgInSet, PLMCfgInObject)

PLMCfgInSet::PLMCfgInSet(const PLMCfgInObjectTypeClass* in_elementType, unsigned int in_initialSize,
                         double /*in_loadFactor*/)
    : m_elementType(in_elementType ? in_elementType : PLMCfgInObject::sType()) {
  if (in_initialSize) m_index.reserve(in_initialSize);
}

PLMCfgInSet::PLMCfgInSet(const PLMCfgInSet& in_other)
    : PLMCfgInObject(in_other), m_elementType(in_other.m_elementType), m_badCast(in_other.m_badCast) {
  // The index is rebuilt rather than copied, as its iterators point into the other set's list. The
  // objects themselves are shared, so at most one of the copies may call DeleteAll.
  for (PLMCfgInObject* o : in_other.m_items) {
    m_items.push_back(o);
    m_index.emplace(o, std::prev(m_items.end()));
  }
}

PLMCfgInSet& PLMCfgInSet::operator=(const PLMCfgInSet& in_other) {
  // Assigning a set to itself would otherwise clear the source before it is read.
  if (this == &in_other) return *this;
  Clear();
  m_elementType = in_other.m_elementType;
  for (PLMCfgInObject* o : in_other.m_items) {
    m_items.push_back(o);
    m_index.emplace(o, std::prev(m_items.end()));
  }
  return *this;
}

PLMCfgInSet::~PLMCfgInSet() = default;

int PLMCfgInSet::IsTypeAccepted(const PLMCfgInObjectTypeClass* in_type) const {
  return PLMCfgInObjectTypeClass::isa(in_type, m_elementType);
}

HRESULT PLMCfgInSet::Put(PLMCfgInObject* in_object) {
  m_badCast = 0;
  if (!in_object) return E_INVALIDARG;
  if (!IsTypeAccepted(in_object->dType())) {
    m_badCast = 1;
    return E_INVALIDARG;
  }
  // Each pointer is stored once, which lets DeleteAll delete without looking for repeats.
  if (m_index.count(in_object)) return S_FALSE;
  m_items.push_back(in_object);
  m_index.emplace(in_object, std::prev(m_items.end()));
  return S_OK;
}

int PLMCfgInSet::Contains(const PLMCfgInObject* in_object) const { return m_index.count(in_object) ? 1 : 0; }

HRESULT PLMCfgInSet::Remove(const PLMCfgInObject* in_object) {
  auto found = m_index.find(in_object);
  if (found == m_index.end()) return S_FALSE;
  // found still supplies the list position here, so the index entry is erased second.
  m_items.erase(found->second);
  m_index.erase(found);
  return S_OK;
}

void PLMCfgInSet::Clear() {
  m_index.clear();
  m_items.clear();
}

void PLMCfgInSet::DeleteAll() {
  std::list<PLMCfgInObject*> items;
  items.swap(m_items);
  m_index.clear();
  for (PLMCfgInObject* o : items) delete o;
}

PLMCfgInString PLMCfgInSet::toString() const {
  return PLMCfgInContainerText("{", m_items, [](const PLMCfgInObject* o) { return o->toString(); }, "}");
}
