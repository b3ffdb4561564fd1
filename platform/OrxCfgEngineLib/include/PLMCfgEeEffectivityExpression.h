#pragma once
// PLMCfgEeEffectivityExpression: an effectivity: a multi-model expression
// (its source view) and its operation stack: the change operations applied
// to it, in order. Meaning with its views (docs/engine.md): source = the
// criteria alone; current = with the operations of OFFICIALIZED changes;
// projected = with those of every defined change that is not REJECTED;
// no view = everything kept.
//
// Ownership: the expression owns its operation records; an operation refers
// to its named effectivity without owning it.
//
//   PLMCfgEeEffectivityExpression eff;
//   eff.addOperation(PLMCfgEeExpressionOperation::CUT, pChange, 0);  // pChange stays the context's
#include <vector>

#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeMultiModelExpression.h"
#include "PLMCfgInList.h"

class PLMCfgEePredefEff;
class PLMCfgInSetVal;

class PLMCfgEeEffectivityExpression : public PLMCfgEeMultiModelExpression {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeEffectivityExpression)
public:
  PLMCfgEeEffectivityExpression();
  ~PLMCfgEeEffectivityExpression() override;

  // The diversity domain the effectivity was made for; callers read and write
  // it directly. It does not change the expression's meaning. Default 0.
  int m_domain = 0;

  // Records an operation at the top of the stack. E_INVALIDARG for a kind
  // other than CUT, CONSTRAIN, EXTEND or a null change (nothing recorded).
  // in_rejected marks the operation as rejected. io_change is not changed.
  HRESULT addOperation(PLMCfgEeExpressionOperation::OperationKind in_kind, PLMCfgEePredefEff*& io_change,
                       unsigned char in_rejected);
  // The stack (PLMCfgEeExpressionOperation elements, oldest first, owned by
  // the expression), or null when no operation was ever recorded.
  const PLMCfgInList* getOperationStack() const;
  // The stacks as vectors: one stack (this expression's) when it has
  // operations, none otherwise. out_stacks is replaced. S_OK.
  HRESULT getOperationStack(std::vector<std::vector<PLMCfgEeExpressionOperation*>>& out_stacks) const;

  // --- Semantic operations, done by the decision core (PLMCfgEeSemanticServices).
  // Rewrites the criteria as a disjunction of conjunctions per model.
  HRESULT develop();
  // Rewrites the criteria as an irredundant sum of products of the same function.
  HRESULT simplify();
  // Projects the expression to an engine view (0 source, 1 current,
  // 2 projected, 3 none) over the models of in_dicos; in_values may be null.
  HRESULT transformToView(int in_view, const PLMCfgInSet& in_dicos, PLMCfgInSetVal* in_values);
  // For domain 2: S_OK with the evolution part (domain 4) and the variant part
  // (domain 5), new expressions owned by the caller, when the expression is
  // decouplable; S_FALSE with both null when it is not.
  HRESULT classifyAndDecouple(PLMCfgEeEffectivityExpression*& out_evolution,
                              PLMCfgEeEffectivityExpression*& out_variant) const;
  // Replaces each reference to a named effectivity that has an expression by that expression.
  HRESULT substituteReferencedEffsByCriteria();

  PLMCfgEeExpression* clone() const override;  // criteria, domain and operations
  PLMCfgInString toString() const override;    // "Effectivity{...}[ ops: CUT C1, ...]"

private:
  PLMCfgInList m_operations;  // PLMCfgEeExpressionOperation, owned
  bool m_hasOperations = false;
};
