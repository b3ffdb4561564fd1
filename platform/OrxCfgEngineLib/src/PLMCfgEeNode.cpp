/*
 * Implements the nodes of criteria trees: constants, the And, Or and Not connectives, and leaves
 * that refer to options, ranges or named effectivities. Copying, printing, comparing and measuring
 * a tree use explicit stacks, not recursion, so a deep tree does not exhaust the call stack. The
 * connectives pass clone and toString to shared helpers, which call back only into leaves.
 * TakeChildren serves the destructor of the last handle, which takes a tree apart node by node.
 * Range leaves are built by static methods that check the bounds first and leave the output handle
 * null on refusal.
 */
#include "PLMCfgEeNode.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeConfig.h"
#include "PLMCfgEeEffectivity.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeMultiModelExpression.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeNode, PLMCfgInObject)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeTrue, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeFalse, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeAnd, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeOr, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeNot, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeOptionNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeSerialRangeNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeTreeRangeNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeDateRangeNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeMilestoneRangeNode, PLMCfgEeNode)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeNamedEffNode, PLMCfgEeNode)

namespace {

// The roots of an expression's criteria trees, with the expressions of the
// changes of its operations (the semantic walkers follow those too).
void ExpressionRoots(const PLMCfgEeExpression& in_expr, std::vector<const PLMCfgEeNode*>& io_roots) {
  // Works as a stack of expressions still to be read, so a chain of changes that leads from one
  // expression to another needs no recursion.
  std::vector<const PLMCfgEeExpression*> todo{&in_expr};
  std::unordered_set<const PLMCfgEeExpression*> seen;  // filled once a change's expression is followed
  while (!todo.empty()) {
    const PLMCfgEeExpression* e = todo.back();
    todo.pop_back();
    if (const auto* mm = PLMCfgEeMultiModelExpression::cast(e)) {
      PLMCfgEeNodeRef g;
      // The raw pointer outlives the local handle g because the expression keeps its own handle on
      // the tree. The collected roots are therefore valid only while their expressions live and
      // are not edited.
      if (mm->getGlobalCriteria(g) == S_OK && g) io_roots.push_back(g.getNode());
      for (const auto* mc : mm->getAllModelCriteria())
        if (mc->getCriteria()) io_roots.push_back(mc->getCriteria().getNode());
    }
    if (const auto* flt = PLMCfgEeFilterExpression::cast(e))
      for (const PLMCfgEeNodeRef& v : flt->getEvolutionValues())
        if (v) io_roots.push_back(v.getNode());
    if (const auto* eff = PLMCfgEeEffectivityExpression::cast(e))
      if (const PLMCfgInList* ops = eff->getOperationStack())
        for (PLMCfgInObject* o : *ops) {
          const auto* op = PLMCfgEeExpressionOperation::cast(o);
          const PLMCfgEeEffectivity* change = op ? op->getChange() : nullptr;
          if (!change || !change->getExpr()) continue;
          // The starting expression is marked only when a first change is found, which spares the
          // common case an insertion. It has to be marked, or a change leading back to in_expr
          // would have its roots collected twice.
          if (seen.empty()) seen.insert(&in_expr);
          if (seen.insert(change->getExpr()).second) todo.push_back(change->getExpr());
        }
  }
}

// io_from after the children of a connective (io_from left empty), all or
// none: a null handle is refused.
HRESULT AppendChildren(std::vector<PLMCfgEeNodeRef>& io_from, std::vector<PLMCfgEeNodeRef>& io_to) {
  // All handles are checked before one is moved, so a refusal leaves both lists as they were.
  for (const PLMCfgEeNodeRef& c : io_from)
    if (!c) return E_INVALIDARG;
  // An empty connective takes over the whole buffer, with no handle moved one by one. The swap
  // leaves io_from with the old, empty list.
  if (io_to.empty()) {
    io_to.swap(io_from);
  } else {
    io_to.reserve(io_to.size() + io_from.size());
    for (PLMCfgEeNodeRef& c : io_from) io_to.push_back(std::move(c));
  }
  io_from.clear();
  return S_OK;
}

// The children of a connective about to be deleted, moved onto io_to.
void MoveChildren(std::vector<PLMCfgEeNodeRef>& io_from, std::vector<PLMCfgEeNodeRef>& io_to) {
  // Every handle is moved and none copied, so reference counts stay the same. That matters to the
  // handle destructor, which deletes a node only when its count shows a single holder.
  if (io_to.empty()) {
    io_to.swap(io_from);
    return;
  }
  for (PLMCfgEeNodeRef& c : io_from) io_to.push_back(std::move(c));
  io_from.clear();
}

// The text of a tree, written in one pass with a stack of what is left to
// write: a node, or a piece of text between nodes.
PLMCfgInString TreeText(const PLMCfgEeNode& in_root) {
  struct Item {
    const PLMCfgEeNode* node;
    const char* text;
  };
  std::string out;
  std::vector<Item> todo{{&in_root, nullptr}};
  while (!todo.empty()) {
    const Item item = todo.back();
    todo.pop_back();
    // A set text marks a piece of text, and otherwise node is set. The texts are string literals,
    // so their pointers stay valid while they wait on the stack.
    if (item.text) {
      out += item.text;
      continue;
    }
    const PLMCfgEeNode& n = *item.node;
    const int count = n.getChildCount();
    // Only leaves are asked for their own text. A connective's toString comes back to this
    // function, so calling it here would bring the recursion back.
    if (!n.isConnective()) {
      out += n.toString().str();
    } else if (n.getKind() == PLMCfgEeNode::NODE_NOT) {
      out += "NOT ";
      todo.push_back({n.getChild(0), nullptr});
    } else if (count == 0) {
      // An empty And prints as TRUE and an empty Or as FALSE, the neutral value of each.
      out += n.getKind() == PLMCfgEeNode::NODE_AND ? "TRUE" : "FALSE";
    } else {
      const char* op = n.getKind() == PLMCfgEeNode::NODE_AND ? " AND " : " OR ";
      out += "(";
      // The stack is last in, first out, so everything is pushed in reverse. For A AND B the
      // pushes are ")", B, " AND ", A, which pop as A, " AND ", B, ")" and give "(A AND B)".
      todo.push_back({nullptr, ")"});
      for (int i = count - 1; i >= 0; --i) {
        todo.push_back({n.getChild(i), nullptr});
        if (i) todo.push_back({nullptr, op});
      }
    }
  }
  return PLMCfgInString(out);
}

// A deep copy of a tree: connectives are rebuilt once their children are
// copied, leaves copy themselves.
PLMCfgEeNodeRef CopyTree(const PLMCfgEeNode& in_root) {
  struct Frame {
    // One connective in the middle of being copied: next is the index of the child to visit, and
    // copies holds the finished children in their order.
    const PLMCfgEeNode* source;
    int next;
    std::vector<PLMCfgEeNodeRef> copies;
  };
  std::vector<Frame> stack;
  // The root must be a connective. Leaves get no frame of their own, and a leaf root would fall
  // into the default branch below with no copy to use.
  stack.push_back({&in_root, 0, {}});
  PLMCfgEeNodeRef result;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.source->getChildCount()) {
      const PLMCfgEeNode* child = f.source->getChild(f.next++);
      // The push may reallocate the stack and leave f dangling, so the loop starts again without
      // touching f.
      if (child->isConnective()) stack.push_back({child, 0, {}});
      else f.copies.push_back(child->clone());
      continue;
    }
    PLMCfgEeNodeRef made;
    switch (f.source->getKind()) {
      case PLMCfgEeNode::NODE_AND: {
        auto* a = new PLMCfgEeAnd;
        made = PLMCfgEeNodeRef(a);
        for (const PLMCfgEeNodeRef& c : f.copies) a->addChild(c);
        break;
      }
      case PLMCfgEeNode::NODE_OR: {
        auto* o = new PLMCfgEeOr;
        made = PLMCfgEeNodeRef(o);
        for (const PLMCfgEeNodeRef& c : f.copies) o->addChild(c);
        break;
      }
      default:
        // Only Not is left here. Its constructor puts TRUE in place of a null child, so there is
        // one copy to take.
        made = PLMCfgEeNodeRef(new PLMCfgEeNot(f.copies.front()));
        break;
    }
    // The finished node is held by made before its frame goes, since popping destroys f and its
    // copies. It then becomes a child of the frame below, or the result when none is left.
    stack.pop_back();
    if (stack.empty()) result = made;
    else stack.back().copies.push_back(made);
  }
  return result;
}

const char* SeriesLabel(PLMCfgEeSerialVar::SerialExternalType in_type) {
  switch (in_type) {
    case PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE: return "ProductState";
    case PLMCfgEeSerialVar::SERIAL_UNIT: return "Unit";
    case PLMCfgEeSerialVar::SERIAL_MANUF_PLAN: return "ManufPlan";
  }
  // Reached only for a value that matches none of the cases above.
  return "Series";
}

}  // namespace

PLMCfgEeNode::~PLMCfgEeNode() = default;

// Compares structure by position, not by meaning: A AND B is not the same as B AND A. Leaf kinds
// with data override this method, and the others match on kind alone.
bool PLMCfgEeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  std::vector<std::pair<const PLMCfgEeNode*, const PLMCfgEeNode*>> todo{{this, &in_other}};
  while (!todo.empty()) {
    const auto pair = todo.back();
    todo.pop_back();
    const PLMCfgEeNode& a = *pair.first;
    const PLMCfgEeNode& b = *pair.second;
    // Equal child counts are established here, so the loop below can use the same index on both
    // sides.
    if (a.getKind() != b.getKind() || a.getChildCount() != b.getChildCount()) return false;
    // The test against this stops endless recursion: a leaf that inherits this method would
    // otherwise call it on itself again. For such a leaf the kind check has already settled the
    // matter.
    if (&a != this && !a.isConnective()) {
      if (!a.isSameAs(b)) return false;  // a leaf compares its own data
      continue;
    }
    for (int i = 0; i < a.getChildCount(); ++i) todo.emplace_back(a.getChild(i), b.getChild(i));
  }
  return true;
}

HRESULT PLMCfgEeNode::CheckDepth(const PLMCfgEeNode& in_root) {
  // Each node with its depth; a named effectivity's expression lies one
  // level below the reference, and is followed once.
  std::vector<std::pair<const PLMCfgEeNode*, unsigned>> todo;
  todo.reserve(64);
  // The root counts as depth 1, so A AND B has depth 2, and a tree exactly as deep as the limit is
  // accepted.
  todo.emplace_back(&in_root, 1u);
  std::unordered_set<const PLMCfgEeExpression*> followed;
  std::vector<const PLMCfgEeNode*> roots;
  while (!todo.empty()) {
    const auto item = todo.back();
    todo.pop_back();
    if (item.second > PLMCfgEe_MaxCriteriaDepth) return E_INVALIDARG;
    const PLMCfgEeNode& n = *item.first;
    const int count = n.getChildCount();
    for (int i = 0; i < count; ++i) {
      const PLMCfgEeNode* child = n.getChild(i);
      if (!child) continue;
      // A leaf that refers to nothing is checked where it is found.
      if (child->getChildCount() == 0 && child->getKind() != NODE_NAMED_EFF) {
        if (item.second + 1 > PLMCfgEe_MaxCriteriaDepth) return E_INVALIDARG;
        continue;
      }
      todo.emplace_back(child, item.second + 1);
    }
    if (n.getKind() != NODE_NAMED_EFF) continue;
    const PLMCfgEeEffectivity* eff = static_cast<const PLMCfgEeNamedEffNode&>(n).getEffectivity();
    // The set also ends cycles: an effectivity whose expression refers back to itself is not
    // entered a second time.
    if (!eff || !eff->getExpr() || !followed.insert(eff->getExpr()).second) continue;
    roots.clear();
    ExpressionRoots(*eff->getExpr(), roots);
    // With @X at depth 3, the roots of X's expression are at depth 4, so nesting through names
    // counts against the same limit as nesting in a tree.
    for (const PLMCfgEeNode* r : roots) todo.emplace_back(r, item.second + 1);
  }
  return S_OK;
}

HRESULT PLMCfgEeNode::CheckDepth(const PLMCfgEeExpression& in_expr) {
  std::vector<const PLMCfgEeNode*> roots;
  ExpressionRoots(in_expr, roots);
  // Each root is measured on its own from depth 1, so the number of criteria in an expression adds
  // nothing to its depth.
  for (const PLMCfgEeNode* r : roots)
    if (FAILED(CheckDepth(*r))) return E_INVALIDARG;
  return S_OK;
}

// --- Constants and connectives ----------------------------------------------------

PLMCfgEeTrue::~PLMCfgEeTrue() = default;
PLMCfgEeNodeRef PLMCfgEeTrue::clone() const { return PLMCfgEeNodeRef(new PLMCfgEeTrue); }
PLMCfgInString PLMCfgEeTrue::toString() const { return PLMCfgInString("TRUE"); }

PLMCfgEeFalse::~PLMCfgEeFalse() = default;
PLMCfgEeNodeRef PLMCfgEeFalse::clone() const { return PLMCfgEeNodeRef(new PLMCfgEeFalse); }
PLMCfgInString PLMCfgEeFalse::toString() const { return PLMCfgInString("FALSE"); }

PLMCfgEeAnd::PLMCfgEeAnd(const PLMCfgEeNodeRef& in_a, const PLMCfgEeNodeRef& in_b) {
  // The result is not looked at, so a null operand is simply left out: built from A and a null
  // handle, the And has A as its only child.
  addChild(in_a);
  addChild(in_b);
}
PLMCfgEeAnd::~PLMCfgEeAnd() = default;
PLMCfgEeNodeRef PLMCfgEeAnd::clone() const { return CopyTree(*this); }
// Meant for a node about to be deleted, since it leaves the And without children.
void PLMCfgEeAnd::TakeChildren(std::vector<PLMCfgEeNodeRef>& io_children) { MoveChildren(m_children, io_children); }
// The pointer is borrowed from the And's own handle and lives no longer than that handle keeps it.
// An index out of range, negative included, gives null.
PLMCfgEeNode* PLMCfgEeAnd::getChild(int in_index) const {
  return in_index >= 0 && in_index < getChildCount() ? m_children[static_cast<size_t>(in_index)].getNode() : nullptr;
}
// The child is shared, not cloned, and it is not merged: an And added to an And stays nested.
HRESULT PLMCfgEeAnd::addChild(const PLMCfgEeNodeRef& in_child) {
  if (!in_child) return E_INVALIDARG;
  m_children.push_back(in_child);
  return S_OK;
}
HRESULT PLMCfgEeAnd::addChild(PLMCfgEeNodeRef&& io_child) {
  if (!io_child) return E_INVALIDARG;
  m_children.push_back(std::move(io_child));
  return S_OK;
}
// All or none: one null handle in the list refuses the whole call, and io_children is then
// unchanged. On success it is left empty.
HRESULT PLMCfgEeAnd::addChildren(std::vector<PLMCfgEeNodeRef>&& io_children) {
  return AppendChildren(io_children, m_children);
}
PLMCfgInString PLMCfgEeAnd::toString() const { return TreeText(*this); }

// As in the And, a null operand is left out, and an Or left with no children prints as FALSE.
PLMCfgEeOr::PLMCfgEeOr(const PLMCfgEeNodeRef& in_a, const PLMCfgEeNodeRef& in_b) {
  addChild(in_a);
  addChild(in_b);
}
PLMCfgEeOr::~PLMCfgEeOr() = default;
PLMCfgEeNodeRef PLMCfgEeOr::clone() const { return CopyTree(*this); }
void PLMCfgEeOr::TakeChildren(std::vector<PLMCfgEeNodeRef>& io_children) { MoveChildren(m_children, io_children); }
PLMCfgEeNode* PLMCfgEeOr::getChild(int in_index) const {
  return in_index >= 0 && in_index < getChildCount() ? m_children[static_cast<size_t>(in_index)].getNode() : nullptr;
}
HRESULT PLMCfgEeOr::addChild(const PLMCfgEeNodeRef& in_child) {
  if (!in_child) return E_INVALIDARG;
  m_children.push_back(in_child);
  return S_OK;
}
HRESULT PLMCfgEeOr::addChild(PLMCfgEeNodeRef&& io_child) {
  if (!io_child) return E_INVALIDARG;
  m_children.push_back(std::move(io_child));
  return S_OK;
}
HRESULT PLMCfgEeOr::addChildren(std::vector<PLMCfgEeNodeRef>&& io_children) {
  return AppendChildren(io_children, m_children);
}
PLMCfgInString PLMCfgEeOr::toString() const { return TreeText(*this); }

// A null child becomes TRUE, so a Not is never built without an operand; the copying and printing
// helpers rely on that.
PLMCfgEeNot::PLMCfgEeNot(const PLMCfgEeNodeRef& in_child)
    : m_child(in_child ? in_child : PLMCfgEeNodeRef(new PLMCfgEeTrue)) {}
PLMCfgEeNot::~PLMCfgEeNot() = default;
PLMCfgEeNodeRef PLMCfgEeNot::clone() const { return CopyTree(*this); }
// Leaves m_child null, which breaks the rule that a Not has an operand, so it suits only a node on
// its way to deletion.
void PLMCfgEeNot::TakeChildren(std::vector<PLMCfgEeNodeRef>& io_children) { io_children.push_back(std::move(m_child)); }
PLMCfgInString PLMCfgEeNot::toString() const { return TreeText(*this); }

// --- Option ---------------------------------------------------------------------

PLMCfgEeOptionNode::PLMCfgEeOptionNode(PLMCfgEeDicoObject& in_option, PLMCfgEeDicoObject& in_feature,
                                       bool in_exclusive)
    : m_option(&in_option), m_feature(&in_feature), m_exclusive(in_exclusive) {}

// The feature and the exclusive flag are both derived from the option. An object that is neither a
// selection value nor a category option has no feature and is refused with a null handle.
HRESULT PLMCfgEeOptionNode::Make(PLMCfgEeDicoObject& in_option, PLMCfgEeNodeRef& out_node) {
  bool exclusive = false;
  PLMCfgEeDicoObject* feature = FeatureOf(in_option, &exclusive);
  if (!feature) {
    out_node.Reset();
    return E_INVALIDARG;
  }
  out_node = PLMCfgEeNodeRef(new PLMCfgEeOptionNode(in_option, *feature, exclusive));
  return S_OK;
}
// Here the caller supplies the feature and no lookup is made, so it must be the one the option
// belongs to. Selection values are exclusive; the category overload below passes false.
PLMCfgEeNodeRef PLMCfgEeOptionNode::Make(PLMCfgEeSelectionVar& in_feature, PLMCfgEeSelectionValue& in_option) {
  return PLMCfgEeNodeRef(new PLMCfgEeOptionNode(in_option, in_feature, true));
}
PLMCfgEeNodeRef PLMCfgEeOptionNode::Make(PLMCfgEeCategory& in_feature, PLMCfgEeCatOptionVar& in_option) {
  return PLMCfgEeNodeRef(new PLMCfgEeOptionNode(in_option, in_feature, false));
}
PLMCfgEeDicoObject* PLMCfgEeOptionNode::FeatureOf(PLMCfgEeDicoObject& in_option, bool* out_exclusive) {
  PLMCfgEeDicoObject* feature = nullptr;
  bool exclusive = false;
  if (auto* value = PLMCfgEeSelectionValue::cast(in_option)) {
    feature = &value->getVariable();
    exclusive = true;
  } else if (auto* option = PLMCfgEeCatOptionVar::cast(in_option)) {
    feature = &option->getVariable();
  }
  // Written even when no feature is found, in which case it is false.
  if (out_exclusive) *out_exclusive = exclusive;
  return feature;
}
PLMCfgEeOptionNode::~PLMCfgEeOptionNode() = default;
PLMCfgEeNodeRef PLMCfgEeOptionNode::clone() const {
  return PLMCfgEeNodeRef(new PLMCfgEeOptionNode(*m_option, *m_feature, m_exclusive));
}
bool PLMCfgEeOptionNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* other = PLMCfgEeOptionNode::cast(in_other);
  // The option's identity is enough; the feature and the exclusive flag are not compared.
  return other && other->m_option == m_option;
}
PLMCfgInString PLMCfgEeOptionNode::toString() const {
  return m_feature->getName() + ":" + m_option->getName();
}

// --- Serial range ------------------------------------------------------------------

PLMCfgEeSerialRangeNode::PLMCfgEeSerialRangeNode(PLMCfgEeSerialVar& in_series, int in_from, int in_to,
                                                 bool in_hasUpperBound, PLMCfgEeSerialVarValue* in_fromRevision,
                                                 PLMCfgEeSerialVarValue* in_toRevision)
    : m_series(&in_series), m_from(in_from), m_to(in_hasUpperBound ? in_to : in_from),
      m_hasUpperBound(in_hasUpperBound), m_fromRevision(in_fromRevision), m_toRevision(in_toRevision) {}

HRESULT PLMCfgEeSerialRangeNode::MakeUnitRange(PLMCfgEeSerialVar& in_series, int in_from, int in_to,
                                               bool in_hasUpperBound, PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  if (in_series.getType() != PLMCfgEeSerialVar::SERIAL_UNIT) return E_INVALIDARG;
  // Equal bounds are allowed, so 5 to 5 is a range of one unit. Without an upper bound in_to is
  // ignored, and the constructor stores in_from in m_to.
  if (in_hasUpperBound && in_to < in_from) return E_INVALIDARG;
  out_node = PLMCfgEeNodeRef(new PLMCfgEeSerialRangeNode(in_series, in_from, in_to, in_hasUpperBound, nullptr, nullptr));
  return S_OK;
}

HRESULT PLMCfgEeSerialRangeNode::MakeRevisionRange(PLMCfgEeSerialVarValue& in_from, PLMCfgEeSerialVarValue* in_to,
                                                   PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  // Sequence numbers are compared only within one series, so the series test has to come first. A
  // null in_to means an open range and skips both tests.
  if (in_to && (&in_to->getSeries() != &in_from.getSeries() || in_to->getSequenceNumber() < in_from.getSequenceNumber()))
    return E_INVALIDARG;
  out_node = PLMCfgEeNodeRef(new PLMCfgEeSerialRangeNode(in_from.getSeries(), in_from.getSequenceNumber(),
                                                         in_to ? in_to->getSequenceNumber() : 0, in_to != nullptr,
                                                         &in_from, in_to));
  return S_OK;
}
PLMCfgEeSerialRangeNode::~PLMCfgEeSerialRangeNode() = default;
PLMCfgEeNodeRef PLMCfgEeSerialRangeNode::clone() const {
  return PLMCfgEeNodeRef(
      new PLMCfgEeSerialRangeNode(*m_series, m_from, m_to, m_hasUpperBound, m_fromRevision, m_toRevision));
}
bool PLMCfgEeSerialRangeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeSerialRangeNode::cast(in_other);
  // The upper value counts only when both ranges have one, since m_to is a mere filler in an open
  // range. The revisions themselves are not compared, only their numbers.
  return o && o->m_series == m_series && o->m_from == m_from && o->m_hasUpperBound == m_hasUpperBound &&
         (!m_hasUpperBound || o->m_to == m_to);
}
PLMCfgInString PLMCfgEeSerialRangeNode::toString() const {
  PLMCfgInString text = m_series->getModel().getName() + "." + SeriesLabel(m_series->getType()) + "[";
  // Revision ranges print names and unit ranges print numbers; units 5 to 10 give "[5..10]", and
  // an open range from 5 gives "[5..]".
  if (m_fromRevision) {
    text += m_fromRevision->getName();
    text += "..";
    if (m_toRevision) text += m_toRevision->getName();
  } else {
    text += std::to_string(m_from).c_str();
    text += "..";
    if (m_hasUpperBound) text += std::to_string(m_to).c_str();
  }
  text += "]";
  return text;
}

// --- Tree range ----------------------------------------------------------------------

PLMCfgEeTreeRangeNode::PLMCfgEeTreeRangeNode(PLMCfgEeTreeSeriesElement& in_from, PLMCfgEeTreeSeriesElement* in_to)
    : m_from(&in_from), m_to(in_to) {}

HRESULT PLMCfgEeTreeRangeNode::Make(PLMCfgEeTreeSeriesElement& in_from, PLMCfgEeTreeSeriesElement* in_to,
                                    PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  // The end must lie at or below the start in the tree, which a depth of zero or more shows. A
  // null in_to leaves the range open.
  if (in_to && in_to->getDepthBelow(in_from) < 0) return E_INVALIDARG;
  out_node = PLMCfgEeNodeRef(new PLMCfgEeTreeRangeNode(in_from, in_to));
  return S_OK;
}
PLMCfgEeTreeRangeNode::~PLMCfgEeTreeRangeNode() = default;
PLMCfgEeTreeSeriesVar& PLMCfgEeTreeRangeNode::getSeries() const { return m_from->getSeries(); }
PLMCfgEeNodeRef PLMCfgEeTreeRangeNode::clone() const { return PLMCfgEeNodeRef(new PLMCfgEeTreeRangeNode(*m_from, m_to)); }
bool PLMCfgEeTreeRangeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeTreeRangeNode::cast(in_other);
  // Elements are compared by address, so two open ranges from one element match, as both have a
  // null end.
  return o && o->m_from == m_from && o->m_to == m_to;
}
PLMCfgInString PLMCfgEeTreeRangeNode::toString() const {
  PLMCfgEeTreeSeriesVar& series = getSeries();
  PLMCfgInString text = series.getModel().getName() + ".Tree" + std::to_string(series.getSeriesNumber()).c_str() + "[";
  text += m_from->getName();
  text += "..";
  if (m_to) text += m_to->getName();
  text += "]";
  return text;
}

// --- Date range -------------------------------------------------------------------------

PLMCfgEeDateRangeNode::PLMCfgEeDateRangeNode(const PLMCfgInDate& in_from, const PLMCfgInDate* in_to,
                                             PLMCfgEeModelDico* in_model)
    : m_from(in_from), m_to(in_to ? *in_to : in_from), m_hasUpperBound(in_to != nullptr), m_model(in_model) {}

HRESULT PLMCfgEeDateRangeNode::Make(const PLMCfgInDate& in_from, const PLMCfgInDate* in_to, PLMCfgEeModelDico* in_model,
                                    PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  // A range may start and end on the same date. The constructor copies both dates, so in_to need
  // not outlive the call.
  if (in_to && *in_to < in_from) return E_INVALIDARG;
  out_node = PLMCfgEeNodeRef(new PLMCfgEeDateRangeNode(in_from, in_to, in_model));
  return S_OK;
}
PLMCfgEeDateRangeNode::~PLMCfgEeDateRangeNode() = default;
PLMCfgEeNodeRef PLMCfgEeDateRangeNode::clone() const {
  // The constructor reads a null pointer as an open end, so the filler date in m_to must not be
  // passed for an open range.
  return PLMCfgEeNodeRef(new PLMCfgEeDateRangeNode(m_from, m_hasUpperBound ? &m_to : nullptr, m_model));
}
bool PLMCfgEeDateRangeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeDateRangeNode::cast(in_other);
  // The model is part of the identity: the same dates with no model and with a model are two
  // different nodes.
  return o && o->m_from == m_from && o->m_hasUpperBound == m_hasUpperBound && (!m_hasUpperBound || o->m_to == m_to) &&
         o->m_model == m_model;
}
PLMCfgInString PLMCfgEeDateRangeNode::toString() const {
  PLMCfgInString text = m_model ? m_model->getName() + ".Date[" : PLMCfgInString("Date[");
  text += m_from.toString();
  text += "..";
  if (m_hasUpperBound) text += m_to.toString();
  text += "]";
  return text;
}

// --- Milestone range ------------------------------------------------------------------------

PLMCfgEeMilestoneRangeNode::PLMCfgEeMilestoneRangeNode(PLMCfgEeMilestone& in_from, PLMCfgEeMilestone* in_to)
    : m_from(&in_from), m_to(in_to) {}

HRESULT PLMCfgEeMilestoneRangeNode::Make(PLMCfgEeMilestone& in_from, PLMCfgEeMilestone* in_to,
                                         PLMCfgEeNodeRef& out_node) {
  out_node.Reset();
  if (in_to) {
    PLMCfgEeMilestonesVar& track = in_from.getTrack();
    // Positions have meaning only within one track, so the tracks are compared first, and a
    // milestone of another track is refused before its position is asked for.
    if (&in_to->getTrack() != &track || track.getPosition(*in_to) < track.getPosition(in_from)) return E_INVALIDARG;
  }
  out_node = PLMCfgEeNodeRef(new PLMCfgEeMilestoneRangeNode(in_from, in_to));
  return S_OK;
}
PLMCfgEeMilestoneRangeNode::~PLMCfgEeMilestoneRangeNode() = default;
PLMCfgEeMilestonesVar& PLMCfgEeMilestoneRangeNode::getTrack() const { return m_from->getTrack(); }
PLMCfgEeNodeRef PLMCfgEeMilestoneRangeNode::clone() const {
  return PLMCfgEeNodeRef(new PLMCfgEeMilestoneRangeNode(*m_from, m_to));
}
bool PLMCfgEeMilestoneRangeNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeMilestoneRangeNode::cast(in_other);
  return o && o->m_from == m_from && o->m_to == m_to;
}
PLMCfgInString PLMCfgEeMilestoneRangeNode::toString() const {
  PLMCfgInString text = getTrack().getName() + "[" + m_from->getName() + "..";
  if (m_to) text += m_to->getName();
  text += "]";
  return text;
}

// --- Named effectivity --------------------------------------------------------------------------

PLMCfgEeNamedEffNode::PLMCfgEeNamedEffNode(PLMCfgEeEffectivity& in_effectivity) : m_effectivity(&in_effectivity) {}
PLMCfgEeNamedEffNode::~PLMCfgEeNamedEffNode() = default;
// The copy refers to the same effectivity, whose expression is not cloned, so later changes to
// that expression show through both nodes.
PLMCfgEeNodeRef PLMCfgEeNamedEffNode::clone() const { return PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*m_effectivity)); }
bool PLMCfgEeNamedEffNode::isSameAs(const PLMCfgEeNode& in_other) const {
  auto* o = PLMCfgEeNamedEffNode::cast(in_other);
  return o && o->m_effectivity == m_effectivity;
}
// Writes the name alone and does not expand the expression behind it, so the text stays finite
// even when effectivities refer to each other.
PLMCfgInString PLMCfgEeNamedEffNode::toString() const { return PLMCfgInString("@") + m_effectivity->getName(); }
