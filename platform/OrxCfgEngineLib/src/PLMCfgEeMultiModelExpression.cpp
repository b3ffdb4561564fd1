/*
 * Holds criteria as one optional global tree plus a list of records, each pairing a model with its
 * own tree, and edits both. The expression owns the records as raw pointers: they come in through
 * setModelCriteria, go out through removeModelCriteria, and those still listed are deleted with
 * the expression. Models are matched by address, not by name. Trees are held through counted
 * handles, and the rewriting step builds new nodes instead of altering existing ones, so other
 * holders of a tree see no change. Combining two expressions is left to PLMCfgEeSemanticServices.
 */
#include "PLMCfgEeMultiModelExpression.h"

#include "PLMCfgEeSemanticServices.h"

#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeConfig.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgInSet.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeMultiModelExpression, PLMCfgEeExpression)
PLMCFGIN_DEFINE_TYPE(PLMCfgEeMultiModelExpression::ModelCriteria, PLMCfgInObject)

// --- ModelCriteria ---------------------------------------------------------------

PLMCfgEeMultiModelExpression::ModelCriteria::ModelCriteria(const ModelCriteria& in_other)
    : PLMCfgInObject(in_other), m_model(in_other.m_model),
      m_criteria(in_other.m_criteria ? in_other.m_criteria->clone() : PLMCfgEeNodeRef()) {}

PLMCfgEeMultiModelExpression::ModelCriteria::~ModelCriteria() = default;

PLMCfgInString PLMCfgEeMultiModelExpression::ModelCriteria::toString() const {
  PLMCfgInString text = m_model ? m_model->getName() : PLMCfgInString("(no model)");
  text += ": ";
  text += m_criteria ? m_criteria->toString() : PLMCfgInString("TRUE");  // cleared criteria mean TRUE
  return text;
}

// --- Expression --------------------------------------------------------------------

namespace {

// Replaces references to inherited effectivities by TRUE and folds constants;
// sets io_changed when something was replaced. Returns the rewritten node
// (the same handle when nothing under it changed).
PLMCfgEeNodeRef DropInherited(const PLMCfgEeNodeRef& in_node, bool& io_changed) {
  // The handle must not be null, as the kind is read straight away; deleteInheritedCriteria tests
  // each root before it calls, and connectives refuse null children.
  PLMCfgEeNode* node = in_node.getNode();
  switch (node->getKind()) {
    case PLMCfgEeNode::NODE_NAMED_EFF:
      // Only a reference whose effectivity casts to PLMCfgEeBasicEff is replaced. Other named
      // effectivities stay as they are, and their own expressions are not searched.
      if (PLMCfgEeBasicEff::cast(static_cast<PLMCfgEeNamedEffNode*>(node)->getEffectivity())) {
        io_changed = true;
        return PLMCfgEeNodeRef(new PLMCfgEeTrue);
      }
      return in_node;
    case PLMCfgEeNode::NODE_NOT: {
      // A separate flag is needed because io_changed may already be true from an earlier tree,
      // which would make an untouched Not look rewritten.
      bool changed = false;
      PLMCfgEeNodeRef child = DropInherited(static_cast<PLMCfgEeNot*>(node)->getChildRef(), changed);
      if (!changed) return in_node;
      io_changed = true;
      // With X inherited, NOT @X passes through NOT TRUE and ends as FALSE.
      if (child->getKind() == PLMCfgEeNode::NODE_TRUE) return PLMCfgEeNodeRef(new PLMCfgEeFalse);
      if (child->getKind() == PLMCfgEeNode::NODE_FALSE) return PLMCfgEeNodeRef(new PLMCfgEeTrue);
      return PLMCfgEeNodeRef(new PLMCfgEeNot(child));
    }
    case PLMCfgEeNode::NODE_AND:
    case PLMCfgEeNode::NODE_OR: {
      const bool isAnd = node->getKind() == PLMCfgEeNode::NODE_AND;
      const std::vector<PLMCfgEeNodeRef>& children =
          isAnd ? static_cast<PLMCfgEeAnd*>(node)->getChildren() : static_cast<PLMCfgEeOr*>(node)->getChildren();
      bool changed = false;
      std::vector<PLMCfgEeNodeRef> kept;
      bool absorbed = false;  // a FALSE child of an And, a TRUE child of an Or
      for (const PLMCfgEeNodeRef& c : children) {
        bool childChanged = false;
        PLMCfgEeNodeRef r = DropInherited(c, childChanged);
        changed = changed || childChanged;
        // Only rewritten children are folded; a constant that was in the tree before stays where
        // it is. With X inherited, A AND @X loses the TRUE and leaves A, while A OR @X is absorbed
        // into TRUE.
        if (childChanged) {
          PLMCfgEeNode::Kind k = r->getKind();
          if (k == (isAnd ? PLMCfgEeNode::NODE_TRUE : PLMCfgEeNode::NODE_FALSE)) continue;  // neutral
          if (k == (isAnd ? PLMCfgEeNode::NODE_FALSE : PLMCfgEeNode::NODE_TRUE)) absorbed = true;
        }
        kept.push_back(r);
      }
      if (!changed) return in_node;
      io_changed = true;
      // Tested before the size of kept, because an absorbing child decides the result whatever
      // other children were kept.
      if (absorbed) return isAnd ? PLMCfgEeNodeRef(new PLMCfgEeFalse) : PLMCfgEeNodeRef(new PLMCfgEeTrue);
      // All children were neutral, so the neutral value is the result: with X and Y inherited, @X
      // AND @Y gives TRUE, and NOT @X OR NOT @Y gives FALSE.
      if (kept.empty()) return isAnd ? PLMCfgEeNodeRef(new PLMCfgEeTrue) : PLMCfgEeNodeRef(new PLMCfgEeFalse);
      if (kept.size() == 1) return kept.front();
      PLMCfgEeNodeRef result;
      if (isAnd) {
        auto* n = new PLMCfgEeAnd;
        // The handle takes the new node before any child is added, so the node is released if
        // adding one throws.
        result = PLMCfgEeNodeRef(n);
        for (const PLMCfgEeNodeRef& k : kept) n->addChild(k);
      } else {
        auto* n = new PLMCfgEeOr;
        result = PLMCfgEeNodeRef(n);
        for (const PLMCfgEeNodeRef& k : kept) n->addChild(k);
      }
      return result;
    }
    default:
      return in_node;
  }
}

}  // namespace

PLMCfgEeMultiModelExpression::~PLMCfgEeMultiModelExpression() {
  for (ModelCriteria* m : m_models) delete m;
}

HRESULT PLMCfgEeMultiModelExpression::getGlobalCriteria(PLMCfgEeNodeRef& out_criteria) const {
  // The caller gets a handle on the same tree, not a copy; when there are no global criteria it
  // gets a null handle and S_FALSE.
  out_criteria = m_global;
  return m_global ? S_OK : S_FALSE;
}

HRESULT PLMCfgEeMultiModelExpression::setGlobalCriteria(const PLMCfgEeNodeRef& in_criteria) {
  // Null is refused here, so clearing the global criteria has to go through deleteGlobalCriteria.
  if (!in_criteria) return E_INVALIDARG;
  m_global = in_criteria;
  return S_OK;
}

HRESULT PLMCfgEeMultiModelExpression::deleteGlobalCriteria() {
  if (!m_global) return S_FALSE;
  m_global.Reset();
  return S_OK;
}

HRESULT PLMCfgEeMultiModelExpression::setModelCriteria(ModelCriteria*& io_criteria) {
  // Ownership passes to the expression whatever the outcome: the caller's pointer is nulled first,
  // and a refused record is deleted here.
  ModelCriteria* given = io_criteria;
  io_criteria = nullptr;
  if (!given) return E_INVALIDARG;
  if (!given->getModel() || !given->getCriteria()) {
    delete given;
    return E_INVALIDARG;
  }
  for (ModelCriteria*& m : m_models)
    if (m->getModel() == given->getModel()) {
      // The caller may pass the very record that is already listed, which must then survive.
      if (m != given) delete m;
      m = given;
      return S_OK;
    }
  // Reached only for a model that has no record yet, so replacing a model's criteria still works
  // when the list is full.
  if (m_models.size() >= getMaximumModelCriteriaNumberAllowed()) {
    delete given;
    return E_CFG_TOO_MANY_MODELS;
  }
  m_models.push_back(given);
  return S_OK;
}

HRESULT PLMCfgEeMultiModelExpression::setModelCriteria(PLMCfgEeModelDico& in_model, const PLMCfgEeNodeRef& in_criteria) {
  // The overload called next takes its pointer by reference and also disposes of the record on
  // failure, so nothing is left to delete here.
  auto* record = new ModelCriteria(&in_model, in_criteria);
  return setModelCriteria(record);
}

// On S_OK the caller owns the record and must delete it. S_FALSE means the model had none, and the
// pointer is then null.
HRESULT PLMCfgEeMultiModelExpression::removeModelCriteria(const PLMCfgEeModelDico& in_model,
                                                          ModelCriteria*& out_criteria) {
  out_criteria = nullptr;
  for (auto it = m_models.begin(); it != m_models.end(); ++it)
    if ((*it)->getModel() == &in_model) {
      out_criteria = *it;
      m_models.erase(it);
      return S_OK;
    }
  return S_FALSE;
}

HRESULT PLMCfgEeMultiModelExpression::deleteModelCriteria(const PLMCfgEeModelDico& in_model) {
  ModelCriteria* removed = nullptr;
  HRESULT hr = removeModelCriteria(in_model, removed);
  delete removed;
  return hr;
}

int PLMCfgEeMultiModelExpression::hasModelCriteria(const PLMCfgEeModelDico& in_model) const {
  return getModelCriteria(in_model) ? 1 : 0;
}

const PLMCfgEeMultiModelExpression::ModelCriteria* PLMCfgEeMultiModelExpression::getModelCriteria(
    const PLMCfgEeModelDico& in_model) const {
  for (const ModelCriteria* m : m_models)
    if (m->getModel() == &in_model) return m;
  return nullptr;
}

HRESULT PLMCfgEeMultiModelExpression::getContextDictionaries(PLMCfgInSet& io_dicos) const {
  // Stops at the first failure; dictionaries put in before it stay in io_dicos.
  for (const ModelCriteria* m : m_models)
    if (FAILED(io_dicos.Put(m->getModel()))) return E_INVALIDARG;
  return S_OK;
}

HRESULT PLMCfgEeMultiModelExpression::deleteExplicitFalseModelCriteria() {
  HRESULT hr = S_FALSE;
  for (auto it = m_models.begin(); it != m_models.end();) {
    const PLMCfgEeNodeRef& criteria = (*it)->getCriteria();
    // Only a literal FALSE at the root counts. A larger tree that happens to evaluate to FALSE is
    // kept, and so are cleared criteria.
    if (criteria && criteria->getKind() == PLMCfgEeNode::NODE_FALSE) {
      delete *it;
      it = m_models.erase(it);
      hr = S_OK;
    } else {
      ++it;
    }
  }
  // With criteria for no model left, the expression would mean its global
  // criteria (or TRUE) on every model; it was FALSE on every one.
  if (hr == S_OK && m_models.empty()) m_global = PLMCfgEeNodeRef(new PLMCfgEeFalse);
  return hr;
}

HRESULT PLMCfgEeMultiModelExpression::deleteInheritedCriteria() {
  bool changed = false;
  if (m_global) m_global = DropInherited(m_global, changed);
  // The same flag runs through the global tree and all records, so one replacement anywhere is
  // enough for S_OK.
  for (ModelCriteria* m : m_models)
    if (m->getCriteria()) m->setCriteria(DropInherited(m->getCriteria(), changed));  // cleared: TRUE, nothing to drop
  return changed ? S_OK : S_FALSE;
}

unsigned int PLMCfgEeMultiModelExpression::getMaximumModelCriteriaNumberAllowed() { return PLMCfgEe_MaxModelCriteria; }

HRESULT PLMCfgEeMultiModelExpression::applyOperation(PLMCfgEeExpressionOperation::OperationKind in_kind,
                                                     const PLMCfgEeMultiModelExpression& in_operand,
                                                     const PLMCfgInSet& in_dicos) {
  return PLMCfgEeSemanticServices::ApplyOperation(*this, in_kind, in_operand, in_dicos);
}

PLMCfgInString PLMCfgEeMultiModelExpression::toString() const {
  if (!m_global && m_models.empty()) return PLMCfgInString("empty");
  PLMCfgInString text;
  if (m_global) {
    text += "global: ";
    text += m_global->toString();
  }
  for (const ModelCriteria* m : m_models) {
    if (!text.IsEmpty()) text += "; ";
    text += m->toString();
  }
  return text;
}

void PLMCfgEeMultiModelExpression::CopyCriteriaFrom(const PLMCfgEeMultiModelExpression& in_other) {
  // Trees are cloned, so the two expressions share no nodes. Records are appended to m_models, not
  // swapped for what is there, so the target should hold none beforehand.
  m_global = in_other.m_global ? in_other.m_global->clone() : PLMCfgEeNodeRef();
  for (const ModelCriteria* m : in_other.m_models) m_models.push_back(new ModelCriteria(*m));
}
