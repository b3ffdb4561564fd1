/*
 * Keeps an ordered list of values that it owns: PutBack stores a clone, and Clear, which the
 * destructor also calls, deletes the clones. Copying a list clones its elements, so two lists
 * share none. Locate finds a value by content, and hash and equals depend on both content and
 * order.
 */
#include "PLMCfgInListVal.h"

#include <new>

#include "PLMCfgInContainerText.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgInListVal, PLMCfgInObjectVal)
PLMCFGIN_DEFINE_CLONE(PLMCfgInListVal)

PLMCfgInListVal::PLMCfgInListVal(const PLMCfgInObjectTypeClass* in_elementType)
    : m_elementType(in_elementType ? in_elementType : PLMCfgInObjectVal::sType()) {}

PLMCfgInListVal::PLMCfgInListVal(const PLMCfgInListVal& in_other)
    : PLMCfgInObjectVal(in_other), m_elementType(in_other.m_elementType) {
  m_items.reserve(in_other.m_items.size());
  for (const PLMCfgInObjectVal* v : in_other.m_items) m_items.push_back(v->cloneNew());
}

PLMCfgInListVal& PLMCfgInListVal::operator=(const PLMCfgInListVal& in_other) {
  if (this == &in_other) return *this;
  // The copy is made before anything is dropped. After the swap it holds the old elements and
  // deletes them on return, so in_other may even be one of those elements.
  PLMCfgInListVal copy(in_other);
  m_items.swap(copy.m_items);
  m_elementType = in_other.m_elementType;
  return *this;
}

PLMCfgInListVal::~PLMCfgInListVal() { Clear(); }

int PLMCfgInListVal::IsTypeAccepted(const PLMCfgInObjectTypeClass* in_type) const {
  return PLMCfgInObjectTypeClass::isa(in_type, m_elementType);
}

HRESULT PLMCfgInListVal::PutBack(const PLMCfgInObjectVal& in_value) {
  m_badCast = 0;
  if (!IsTypeAccepted(in_value.dType())) {
    m_badCast = 1;
    return E_INVALIDARG;
  }
  m_items.push_back(in_value.cloneNew());
  return S_OK;
}

const PLMCfgInObjectVal* PLMCfgInListVal::Get(int in_index) const {
  if (in_index < 0 || static_cast<size_t>(in_index) >= m_items.size()) return nullptr;
  // The element still belongs to the list; the pointer is dead after Clear, an assignment or the
  // list's destruction.
  return m_items[static_cast<size_t>(in_index)];
}

int PLMCfgInListVal::Locate(const PLMCfgInObjectVal& in_value) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->equals(in_value)) return static_cast<int>(i);
  return -1;
}

void PLMCfgInListVal::Clear() {
  for (PLMCfgInObjectVal* v : m_items) delete v;
  m_items.clear();
}

PLMCfgInString PLMCfgInListVal::toString() const {
  return PLMCfgInContainerText("[", m_items, [](const PLMCfgInObjectVal* v) { return v->toString(); }, "]");
}

unsigned int PLMCfgInListVal::hash() const {
  unsigned int h = 2166136261u;
  // Multiplying after each xor makes the order count, so [a, b] and [b, a] normally hash
  // differently, in line with equals.
  for (const PLMCfgInObjectVal* v : m_items) h = (h ^ v->hash()) * 16777619u;
  return h;
}

unsigned char PLMCfgInListVal::equals(const PLMCfgInObjectVal& in_other) const {
  if (in_other.dType() != dType()) return 0;
  const auto& other = static_cast<const PLMCfgInListVal&>(in_other);
  // The sizes are compared first because the loop indexes both lists with one counter.
  if (other.m_items.size() != m_items.size()) return 0;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (!m_items[i]->equals(*other.m_items[i])) return 0;
  return 1;
}
