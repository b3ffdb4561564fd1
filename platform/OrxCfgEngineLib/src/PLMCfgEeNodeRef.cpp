#include "PLMCfgEeNodeRef.h"

#include <vector>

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
  if (!m_node || --m_node->m_refs != 0) return;
  // The last handle of a tree: its nodes are deleted one by one, each
  // connective's children moved aside first, so that no destructor recurses.
  std::vector<PLMCfgEeNodeRef> pending;
  PLMCfgEeNode* node = m_node;
  while (node) {
    node->TakeChildren(pending);
    delete node;
    node = nullptr;
    while (!node && !pending.empty()) {
      PLMCfgEeNodeRef& last = pending.back();
      if (last.m_node->m_refs == 1) {  // this handle is its last: take the node over
        node = last.m_node;
        node->m_refs = 0;
        last.m_node = nullptr;
      }
      pending.pop_back();  // else it only gives its count back
    }
  }
}

PLMCfgInString PLMCfgEeNodeRef::toString() const { return m_node ? m_node->toString() : PLMCfgInString("NULL"); }
