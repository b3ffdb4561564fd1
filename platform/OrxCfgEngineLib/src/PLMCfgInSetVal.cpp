/*
 * Keeps a set of values that are distinct by content and owns a clone of each. m_items holds the
 * clones in insertion order, and m_index is keyed by pointers to those same clones, so an index
 * entry has to go before its clone is deleted. Remove and Clear keep to that order, and the
 * destructor relies on Clear.
 */
#include "PLMCfgInSetVal.h"

#include <new>

#include "PLMCfgInContainerText.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgInSetVal, PLMCfgInObjectVal)
PLMCFGIN_DEFINE_CLONE(PLMCfgInSetVal)

PLMCfgInSetVal::PLMCfgInSetVal(const PLMCfgInObjectTypeClass* in_elementType, unsigned int in_initialSize,
                               double /*in_loadFactor*/)
    : m_elementType(in_elementType ? in_elementType : PLMCfgInObjectVal::sType()) {
  if (in_initialSize) m_index.reserve(in_initialSize);
}

PLMCfgInSetVal::PLMCfgInSetVal(const PLMCfgInSetVal& in_other)
    : PLMCfgInObjectVal(in_other), m_elementType(in_other.m_elementType) {
  for (const PLMCfgInObjectVal* v : in_other.m_items) {
    // New clones need a new index, since the one in in_other refers to its own clones and list.
    m_items.push_back(v->cloneNew());
    m_index.emplace(m_items.back(), std::prev(m_items.end()));
  }
}

PLMCfgInSetVal& PLMCfgInSetVal::operator=(const PLMCfgInSetVal& in_other) {
  // Without this test, Clear would delete the very elements that are about to be cloned.
  if (this == &in_other) return *this;
  Clear();
  m_elementType = in_other.m_elementType;
  for (const PLMCfgInObjectVal* v : in_other.m_items) {
    m_items.push_back(v->cloneNew());
    m_index.emplace(m_items.back(), std::prev(m_items.end()));
  }
  return *this;
}

PLMCfgInSetVal::~PLMCfgInSetVal() { Clear(); }

int PLMCfgInSetVal::IsTypeAccepted(const PLMCfgInObjectTypeClass* in_type) const {
  return PLMCfgInObjectTypeClass::isa(in_type, m_elementType);
}

HRESULT PLMCfgInSetVal::Put(const PLMCfgInObjectVal& in_value) {
  m_badCast = 0;
  if (!IsTypeAccepted(in_value.dType())) {
    m_badCast = 1;
    return E_INVALIDARG;
  }
  if (m_index.count(&in_value)) return S_FALSE;
  m_items.push_back(in_value.cloneNew());
  m_index.emplace(m_items.back(), std::prev(m_items.end()));
  return S_OK;
}

int PLMCfgInSetVal::Contains(const PLMCfgInObjectVal& in_value) const { return m_index.count(&in_value) ? 1 : 0; }

HRESULT PLMCfgInSetVal::Remove(const PLMCfgInObjectVal& in_value) {
  auto found = m_index.find(&in_value);
  if (found == m_index.end()) return S_FALSE;
  auto item = found->second;
  m_index.erase(found);
  delete *item;
  m_items.erase(item);
  return S_OK;
}

void PLMCfgInSetVal::Clear() {
  m_index.clear();
  for (PLMCfgInObjectVal* v : m_items) delete v;
  m_items.clear();
}

PLMCfgInString PLMCfgInSetVal::toString() const {
  return PLMCfgInContainerText("{", m_items, [](const PLMCfgInObjectVal* v) { return v->toString(); }, "}");
}

unsigned int PLMCfgInSetVal::hash() const {
  unsigned int h = static_cast<unsigned int>(m_items.size());
  // Addition ignores order, so {a, b} and {b, a} both start at 2 and reach the same sum, as equals
  // needs.
  for (const PLMCfgInObjectVal* v : m_items) h += v->hash() * 2654435761u;
  return h;
}

unsigned char PLMCfgInSetVal::equals(const PLMCfgInObjectVal& in_other) const {
  if (in_other.dType() != dType()) return 0;
  const auto& other = static_cast<const PLMCfgInSetVal&>(in_other);
  if (other.m_items.size() != m_items.size()) return 0;
  // The elements are distinct, so with equal sizes, finding each one in the other set proves that
  // both hold the same values. {1, 2} against {1, 3} fails at 2.
  for (const PLMCfgInObjectVal* v : m_items)
    if (!other.Contains(*v)) return 0;
  return 1;
}
