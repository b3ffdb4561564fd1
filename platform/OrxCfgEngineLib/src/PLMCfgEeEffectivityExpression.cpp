#include "PLMCfgEeEffectivityExpression.h"

#include "PLMCfgEePredefEff.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeEffectivityExpression, PLMCfgEeMultiModelExpression)

PLMCfgEeEffectivityExpression::PLMCfgEeEffectivityExpression()
    : m_operations(PLMCfgEeExpressionOperation::sType()) {}

PLMCfgEeEffectivityExpression::~PLMCfgEeEffectivityExpression() { m_operations.DeleteAll(); }

HRESULT PLMCfgEeEffectivityExpression::addOperation(PLMCfgEeExpressionOperation::OperationKind in_kind,
                                                    PLMCfgEePredefEff*& io_change, unsigned char in_rejected) {
  if (!io_change || !PLMCfgEeExpressionOperation::IsValidKind(in_kind)) return E_INVALIDARG;
  auto* operation = new PLMCfgEeExpressionOperation(in_kind, *io_change, in_rejected);
  HRESULT hr = m_operations.PutBack(operation);
  if (FAILED(hr)) {
    delete operation;
    return hr;
  }
  m_hasOperations = true;
  return S_OK;
}

const PLMCfgInList* PLMCfgEeEffectivityExpression::getOperationStack() const {
  return m_hasOperations ? &m_operations : nullptr;
}

HRESULT PLMCfgEeEffectivityExpression::getOperationStack(
    std::vector<std::vector<PLMCfgEeExpressionOperation*>>& out_stacks) const {
  out_stacks.clear();
  if (m_operations.IsEmpty()) return S_OK;
  std::vector<PLMCfgEeExpressionOperation*> stack;
  for (PLMCfgInObject* o : m_operations) stack.push_back(static_cast<PLMCfgEeExpressionOperation*>(o));
  out_stacks.push_back(std::move(stack));
  return S_OK;
}

HRESULT PLMCfgEeEffectivityExpression::develop() { return E_NOTIMPL; }

HRESULT PLMCfgEeEffectivityExpression::simplify() { return E_NOTIMPL; }

HRESULT PLMCfgEeEffectivityExpression::transformToView(int, const PLMCfgInSet&, PLMCfgInSetVal*) { return E_NOTIMPL; }

HRESULT PLMCfgEeEffectivityExpression::classifyAndDecouple(PLMCfgEeEffectivityExpression*& out_evolution,
                                                           PLMCfgEeEffectivityExpression*& out_variant) const {
  out_evolution = nullptr;
  out_variant = nullptr;
  return E_NOTIMPL;
}

HRESULT PLMCfgEeEffectivityExpression::substituteReferencedEffsByCriteria() { return E_NOTIMPL; }

PLMCfgEeExpression* PLMCfgEeEffectivityExpression::clone() const {
  auto* copy = new PLMCfgEeEffectivityExpression;
  copy->CopyCriteriaFrom(*this);
  copy->m_domain = m_domain;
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
