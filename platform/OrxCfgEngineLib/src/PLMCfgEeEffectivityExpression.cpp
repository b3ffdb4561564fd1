/*
 * Couples the criteria of a multi-model expression with an ordered list of operations, each
 * referring to a change. The list is filled by addOperation and read through the two
 * getOperationStack forms. The semantic work goes to PLMCfgEeSemanticServices, and a completed
 * view transformation empties the list. The expression owns its operations, so a clone gets its
 * own copies.
 */
#include "PLMCfgEeEffectivityExpression.h"

#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSemanticServices.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeEffectivityExpression, PLMCfgEeMultiModelExpression)

PLMCfgEeEffectivityExpression::PLMCfgEeEffectivityExpression()
    : m_operations(PLMCfgEeExpressionOperation::sType()) {}

PLMCfgEeEffectivityExpression::~PLMCfgEeEffectivityExpression() { m_operations.DeleteAll(); }

HRESULT PLMCfgEeEffectivityExpression::addOperation(PLMCfgEeExpressionOperation::OperationKind in_kind,
                                                    PLMCfgEePredefEff*& io_change, unsigned char in_rejected) {
  if (!io_change || !PLMCfgEeExpressionOperation::IsValidKind(in_kind)) return E_INVALIDARG;
  auto* operation = new PLMCfgEeExpressionOperation(in_kind, *io_change, in_rejected);
  // The list owns the operation only once PutBack has succeeded; until then a failure must delete
  // it here.
  HRESULT hr = m_operations.PutBack(operation);
  if (FAILED(hr)) {
    delete operation;
    return hr;
  }
  m_hasOperations = true;
  return S_OK;
}

// Null means that no operation is pending: none was added, or transformToView has applied them.
// Callers must test for it before iterating.
const PLMCfgInList* PLMCfgEeEffectivityExpression::getOperationStack() const {
  return m_hasOperations ? &m_operations : nullptr;
}

HRESULT PLMCfgEeEffectivityExpression::getOperationStack(
    std::vector<std::vector<PLMCfgEeExpressionOperation*>>& out_stacks) const {
  // The result holds either no stack or exactly one, with the operations in the order they were
  // added. The pointers still belong to this expression and end with it.
  out_stacks.clear();
  if (m_operations.IsEmpty()) return S_OK;
  std::vector<PLMCfgEeExpressionOperation*> stack;
  for (PLMCfgInObject* o : m_operations) stack.push_back(static_cast<PLMCfgEeExpressionOperation*>(o));
  out_stacks.push_back(std::move(stack));
  return S_OK;
}

// The semantic operations are computed by the decision core.
HRESULT PLMCfgEeEffectivityExpression::develop() { return PLMCfgEeSemanticServices::Develop(*this); }

HRESULT PLMCfgEeEffectivityExpression::simplify() { return PLMCfgEeSemanticServices::Simplify(*this); }

HRESULT PLMCfgEeEffectivityExpression::transformToView(int in_view, const PLMCfgInSet& in_dicos,
                                                       PLMCfgInSetVal* in_values) {
  const HRESULT hr = PLMCfgEeSemanticServices::TransformToView(*this, in_view, in_dicos, in_values);
  // The test is for S_OK rather than SUCCEEDED: with another success code such as S_FALSE the
  // operations stay pending.
  if (hr == S_OK) {
    // The criteria now hold the view's meaning: the operations are applied.
    m_operations.DeleteAll();
    m_hasOperations = false;
  }
  return hr;
}

HRESULT PLMCfgEeEffectivityExpression::classifyAndDecouple(PLMCfgEeEffectivityExpression*& out_evolution,
                                                           PLMCfgEeEffectivityExpression*& out_variant) const {
  return PLMCfgEeSemanticServices::ClassifyAndDecouple(*this, out_evolution, out_variant);
}

HRESULT PLMCfgEeEffectivityExpression::substituteReferencedEffsByCriteria() {
  return PLMCfgEeSemanticServices::SubstituteReferencedEffsByCriteria(*this);
}

PLMCfgEeExpression* PLMCfgEeEffectivityExpression::clone() const {
  auto* copy = new PLMCfgEeEffectivityExpression;
  copy->CopyCriteriaFrom(*this);
  copy->m_domain = m_domain;
  // Both expressions delete their own list, so the operations are duplicated instead of shared.
  for (PLMCfgInObject* o : m_operations)
    copy->m_operations.PutBack(new PLMCfgEeExpressionOperation(*static_cast<PLMCfgEeExpressionOperation*>(o)));
  copy->m_hasOperations = m_hasOperations;
  return copy;
}

PLMCfgInString PLMCfgEeEffectivityExpression::toString() const {
  PLMCfgInString text = PLMCfgInString("Effectivity{") + PLMCfgEeMultiModelExpression::toString() + "}";
  if (!m_operations.IsEmpty()) {
    text += " ops: ";
    bool first = true;
    for (PLMCfgInObject* o : m_operations) {
      if (!first) text += ", ";
      first = false;
      text += o->toString();
    }
  }
  return text;
}
