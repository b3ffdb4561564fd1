#include "PLMCfgEeNodeRef.h"

#include "PLMCfgEeNode.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeNodeRef, PLMCfgInObject)

PLMCfgEeNodeRef::PLMCfgEeNodeRef(PLMCfgEeNode* in_node) : m_node(in_node) {
  if (m_node) ++m_node->m_refs;
}

PLMCfgEeNodeRef::PLMCfgEeNodeRef(const PLMCfgEeNodeRef& in_other) : PLMCfgInObject(in_other), m_node(in_other.m_node) {
  if (m_node) ++m_node->m_refs;
}

PLMCfgEeNodeRef::PLMCfgEeNodeRef(PLMCfgEeNodeRef&& in_other) noexcept : m_node(in_other.m_node) {
  in_other.m_node = nullptr;
}

PLMCfgEeNodeRef& PLMCfgEeNodeRef::operator=(const PLMCfgEeNodeRef& in_other) {
  PLMCfgEeNodeRef copy(in_other);
  std::swap(m_node, copy.m_node);
  return *this;
}

PLMCfgEeNodeRef& PLMCfgEeNodeRef::operator=(PLMCfgEeNodeRef&& in_other) noexcept {
  if (this != &in_other) {
    PLMCfgEeNodeRef old(std::move(*this));
    m_node = in_other.m_node;
    in_other.m_node = nullptr;
  }
  return *this;
}

PLMCfgEeNodeRef::~PLMCfgEeNodeRef() {
  if (m_node && --m_node->m_refs == 0) delete m_node;
}

PLMCfgInString PLMCfgEeNodeRef::toString() const { return m_node ? m_node->toString() : PLMCfgInString("NULL"); }
