#pragma once
// PLMCfgEeNodeRef: a counted handle on a criteria node (PLMCfgEeNode).
//
// Nodes are made with new, shared by the handles that hold them and deleted
// with the last one; criteria trees, the criteria of expressions and copies of criteria
// are all handles. A node is wrapped in a handle as soon as it is made:
//
//   PLMCfgEeNodeRef crit(new PLMCfgEeAnd(a, b));   // or node->getNodeRef()
//   expr.setGlobalCriteria(crit);                  // expr shares the node
//
// A node held by more than one handle must not be changed (use
// PLMCfgEeNode::clone for a copy of one's own). Not thread-safe, like the
// rest of the engine's objects.
#include "PLMCfgInObject.h"

class PLMCfgEeNode;

class PLMCfgEeNodeRef : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeNodeRef)
public:
  PLMCfgEeNodeRef() = default;
  explicit PLMCfgEeNodeRef(PLMCfgEeNode* in_node);  // shares in_node (may be null)
  PLMCfgEeNodeRef(const PLMCfgEeNodeRef& in_other);
  PLMCfgEeNodeRef(PLMCfgEeNodeRef&& in_other) noexcept;
  PLMCfgEeNodeRef& operator=(const PLMCfgEeNodeRef& in_other);
  PLMCfgEeNodeRef& operator=(PLMCfgEeNodeRef&& in_other) noexcept;
  ~PLMCfgEeNodeRef() override;

  PLMCfgEeNode* getNode() const { return m_node; }
  PLMCfgEeNode* operator->() const { return m_node; }
  PLMCfgEeNode& operator*() const { return *m_node; }
  bool IsNull() const { return m_node == nullptr; }
  explicit operator bool() const { return m_node != nullptr; }
  void Reset() { *this = PLMCfgEeNodeRef(); }

  PLMCfgInString toString() const override;  // the node's text, "NULL" for an empty handle

private:
  PLMCfgEeNode* m_node = nullptr;
};
