/*
 * Finds out whether an expression contains negation, variant or evolution criteria, and turns one
 * such finding into a refusal with a message. Inspect has a walker queue the root nodes of the
 * expression, then drains the stack while setting flags. Refuse runs Inspect and tests the single
 * flag its caller selects by member pointer.
 */
#include "PLMCfgEeReviewer.h"

#include <unordered_set>
#include <vector>

#include "PLMCfgEeEffectivity.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeMultiModelExpression.h"
#include "PLMCfgEeNode.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeReviewer, PLMCfgInObject)

PLMCfgEeReviewer::~PLMCfgEeReviewer() = default;

namespace {

// Walks criteria trees with an explicit stack (deep trees do not recurse) and
// enters each referenced named effectivity's expression once.
class ContentWalker {
public:
  explicit ContentWalker(PLMCfgEeReviewer::Content& io_content) : m_content(io_content) {}

  // Queues the root nodes of an expression without visiting them; Run must follow. Filter
  // selections have no node to walk, so an option there sets the variant flag at once. Other
  // expression types give E_INVALIDARG.
  HRESULT Expression(const PLMCfgEeExpression& in_expr) {
    if (const PLMCfgEeMultiModelExpression* mm = PLMCfgEeMultiModelExpression::cast(&in_expr)) {
      PLMCfgEeNodeRef global;
      if (mm->getGlobalCriteria(global) == S_OK && global.getNode()) Push(global.getNode());
      for (const PLMCfgEeMultiModelExpression::ModelCriteria* mc : mm->getAllModelCriteria())
        if (mc && mc->getCriteria().getNode()) Push(mc->getCriteria().getNode());
      return S_OK;
    }
    if (const PLMCfgEeFilterExpression* flt = PLMCfgEeFilterExpression::cast(&in_expr)) {
      for (const PLMCfgEeFilterExpression::Selection& s : flt->getSelections())
        if (s.option) m_content.variant = true;
      for (const PLMCfgEeNodeRef& v : flt->getEvolutionValues())
        if (v.getNode()) Push(v.getNode());
      return S_OK;
    }
    return E_INVALIDARG;
  }

  void Run() {
    while (!m_stack.empty()) {
      const PLMCfgEeNode* n = m_stack.back();
      m_stack.pop_back();
      switch (n->getKind()) {
        case PLMCfgEeNode::NODE_NOT: m_content.negation = true; break;
        case PLMCfgEeNode::NODE_OPTION: m_content.variant = true; break;
        case PLMCfgEeNode::NODE_SERIAL_RANGE:
        case PLMCfgEeNode::NODE_TREE_RANGE:
        case PLMCfgEeNode::NODE_DATE_RANGE:
        case PLMCfgEeNode::NODE_MILESTONE_RANGE: m_content.evolution = true; break;
        case PLMCfgEeNode::NODE_NAMED_EFF: {
          const PLMCfgEeEffectivity* eff = static_cast<const PLMCfgEeNamedEffNode*>(n)->getEffectivity();
          // The insert succeeds only the first time, so effectivities that refer to each other in
          // a cycle still end. Expression pushes onto the stack this loop is draining, so the
          // referenced nodes are visited in later turns.
          if (eff && eff->getExpr() && m_entered.insert(eff).second) Expression(*eff->getExpr());
          break;
        }
        default: break;
      }
      for (int i = 0; i < n->getChildCount(); ++i)
        if (const PLMCfgEeNode* c = n->getChild(i)) Push(c);
    }
  }

private:
  void Push(const PLMCfgEeNode* in_node) {
    // Nodes are marked when pushed, not when popped, so a node with two parents is never on the
    // stack twice.
    if (m_seen.insert(in_node).second) m_stack.push_back(in_node);  // shared subtrees once
  }

  PLMCfgEeReviewer::Content& m_content;
  std::vector<const PLMCfgEeNode*> m_stack;
  std::unordered_set<const PLMCfgEeNode*> m_seen;
  std::unordered_set<const PLMCfgEeEffectivity*> m_entered;
};

}  // namespace

HRESULT PLMCfgEeReviewer::Inspect(const PLMCfgEeExpression& in_expr, Content& out_content) {
  Content found;
  ContentWalker walker(found);
  HRESULT hr = walker.Expression(in_expr);
  if (FAILED(hr)) return hr;
  walker.Run();
  // Written only on success: a failed inspection leaves the caller's content as it was.
  out_content = found;
  return S_OK;
}

HRESULT PLMCfgEeReviewer::Refuse(const PLMCfgEeExpression& in_expr, bool Content::*in_what, const char* in_reason,
                                 PLMCfgInString& out_message) {
  Content found;
  HRESULT hr = Inspect(in_expr, found);
  if (FAILED(hr)) return hr;
  // in_what picks the flag to test, so one routine serves each kind of refusal. out_message is set
  // only when the expression is refused.
  if (!(found.*in_what)) return S_OK;
  out_message = PLMCfgInString(in_reason);
  return E_CFG_REVIEW_REFUSED;
}
