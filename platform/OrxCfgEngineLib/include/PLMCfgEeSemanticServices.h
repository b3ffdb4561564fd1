#pragma once
// PLMCfgEeSemanticServices: the semantic operations of engine expressions,
// computed by the decision core with the meaning of docs/engine.md (see
// docs/semantics.md for how expressions are put onto the core). The
// expression members of the same names call these services.
//
// Exactness: every result has, on every model of the context, the meaning
// the operation asks for. A result that is the same on every model is
// written as global criteria; one that differs lists the models the
// expressions name, those of the changes applied and those given in
// in_dicos, and also every other model of the context when the models no
// input names do not get FALSE.
//
// Budget: each call makes its own BDD manager under in_opt.nodeBudget; an
// operation that needs a BDD answers E_OUTOFMEMORY beyond it and leaves the
// expression unchanged; yes/no questions (decouplability) go to the SAT
// solver instead. Every failure leaves the expression as it was.
//
// Ownership: the services rewrite the criteria of the expression they are
// given in place (new node handles; nodes still held elsewhere are not
// changed); parts given by ClassifyAndDecouple are new expressions owned by
// the caller. The context's objects are never changed.
//
//   PLMCfgEeSemanticServices::Simplify(expr);              // expr's criteria rewritten
//   PLMCfgEeEffectivityExpression *evo = nullptr, *var = nullptr;
//   if (PLMCfgEeSemanticServices::ClassifyAndDecouple(eff, evo, var) == S_OK) { ...; delete evo; delete var; }
#include "ORXResult.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeSemanticOptions.h"

class PLMCfgEeChangeExpression;
class PLMCfgEeEffectivityExpression;
class PLMCfgEeMultiModelExpression;
class PLMCfgInSet;
class PLMCfgInSetVal;

class PLMCfgEeSemanticServices {
public:
  PLMCfgEeSemanticServices() = delete;

  // Rewrites the global criteria and each model's criteria, each on its own,
  // as a disjunction of conjunctions of leaves (options, negated non-exclusive
  // options, ranges, tree ranges, references). References stay references.
  // Bounded: a slot whose developed form would have more than 8 times its
  // leaves (or more than in_opt.maxCubes conjunctions) gets the factored form
  // of Simplify when that is within the bound, else keeps its criteria. S_OK.
  static HRESULT Develop(PLMCfgEeMultiModelExpression& io_expr,
                         const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());

  // Rewrites each criteria slot as an irredundant sum of products of the same
  // function, each feature's options grouped into one "feature in {options}"
  // Or, ranges merged; a slot whose result would have more leaves than it has
  // keeps its criteria. S_OK.
  static HRESULT Simplify(PLMCfgEeMultiModelExpression& io_expr,
                          const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());

  // Simplify applied to what Develop gives, from one function and one cover
  // per slot.
  static HRESULT DevelopAndSimplify(PLMCfgEeMultiModelExpression& io_expr,
                                    const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());

  // Rewrites the criteria as the meaning of the view (0 source, 1 current,
  // 2 projected) over the models of the expression, of in_dicos
  // (PLMCfgEeModelDico elements; others are refused with E_INVALIDARG) and of
  // the changes the view applies. in_values is not read (may be null).
  // View 3 changes nothing and answers S_FALSE. For views 0..2 the answer is
  // S_OK and the operation stack is then meaningless: the caller (the
  // member) drops it. The criteria are kept as they are when no operation
  // counts in the view. E_INVALIDARG for another view.
  static HRESULT TransformToView(PLMCfgEeEffectivityExpression& io_expr, int in_view, const PLMCfgInSet& in_dicos,
                                 PLMCfgInSetVal* in_values,
                                 const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());

  // E := E <kind> X on the criteria (CUT E and not X, CONSTRAIN E and X,
  // EXTEND E or X) over the models of both expressions and of in_dicos; the
  // operand's criteria are read without its operation stack, E's stack is
  // kept. E_INVALIDARG for another kind.
  static HRESULT ApplyOperation(PLMCfgEeMultiModelExpression& io_expr, int in_kind,
                                const PLMCfgEeMultiModelExpression& in_operand, const PLMCfgInSet& in_dicos,
                                const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());

  // Decoupling of a ConfigChange effectivity (references resolved): S_OK with
  // the evolution part (exists variant atoms . E, m_domain 4) and the
  // variant part (exists evolution atoms . E, m_domain 5) when E equals
  // their conjunction on every model; a part that would not constrain
  // anything is not given (null), except that a function constraining
  // neither gives its evolution part. S_FALSE with both null when E does
  // not split, and for an effectivity with an operation stack (its views
  // differ; no one split holds for all). Both outputs are null on entry and
  // on failure.
  static HRESULT ClassifyAndDecouple(const PLMCfgEeEffectivityExpression& in_expr,
                                     PLMCfgEeEffectivityExpression*& out_evolution,
                                     PLMCfgEeEffectivityExpression*& out_variant,
                                     const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  // The same for a ConfigChange change expression (which has no operation
  // stack): its parts are change expressions.
  static HRESULT ClassifyAndDecouple(const PLMCfgEeChangeExpression& in_expr,
                                     PLMCfgEeChangeExpression*& out_evolution,
                                     PLMCfgEeChangeExpression*& out_variant,
                                     const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());

  // Replaces each reference to a named effectivity whose expression is a
  // multi-model expression by that expression's criteria for the model of
  // the slot (references inside are replaced too). Global criteria that
  // reference an expression with criteria per model are moved into the
  // criteria of each model concerned (every model of the context when the
  // expression has no criteria per model). S_OK when something was replaced,
  // S_FALSE when nothing was; E_FAIL for a reference cycle.
  static HRESULT SubstituteReferencedEffsByCriteria(PLMCfgEeMultiModelExpression& io_expr);
};
