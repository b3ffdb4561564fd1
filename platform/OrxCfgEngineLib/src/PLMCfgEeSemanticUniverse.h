#pragma once
// PLMCfgEeSemanticUniverse: engine expressions of one context put onto the
// decision core.
//
// Two passes. Collect walks the expressions (criteria, the changes of their
// operation stacks and, when references are resolved, the expressions of
// the named effectivities they reference) and registers one semantic
// criterion per feature, series, tree series, milestone track, date (global
// or contextual) and opaque named effectivity. Freeze fixes the criteria's
// order from the dictionaries (features by their first model in the
// context and their place in it, then opaque named effectivities by their
// place in the context, then evolution criteria by model and kind), so that
// the order never depends on the order the expressions were walked in.
// Then Function gives the formula of an expression's meaning on a model
// (null model: every model it lists no criteria for), in a view, and
// NodeOf turns a sum of products of the same criteria back into criteria
// nodes that refer to the context's objects.
//
// References: with in_resolve set, a named effectivity that has an
// expression means that expression; otherwise every reference is an opaque
// atom, which keeps references as they are in rewritten criteria (sound
// for every Boolean rewriting; quantification needs them resolved).
// A reference cycle gives E_FAIL.
//
// Ownership: the universe refers to the context's objects and owns only its
// space and formula. Node handles it gives belong to the caller.
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgCoreFormula.h"
#include "PLMCfgEeNodeRef.h"
#include "PLMCfgFltEffectivitySpace.h"

class PLMCfgEeExpression;
class PLMCfgEeModelDico;
class PLMCfgEeMultiModelExpression;
class PLMCfgEeNode;
class PLMCfgEeEffectivity;
class PLMCfgEeExpressionOperation;
class PLMCfgInObject;

class PLMCfgEeSemanticUniverse {
public:
  explicit PLMCfgEeSemanticUniverse(bool in_resolve) : m_resolve(in_resolve) {}

  HRESULT Collect(const PLMCfgEeExpression& in_expr);
  HRESULT CollectNode(const PLMCfgEeNode& in_node);
  HRESULT Freeze();

  // Whether an operation counts in a view (1 current, 2 projected; none in 0).
  static bool Applies(const PLMCfgEeExpressionOperation& in_op, int in_view);

  // Meaning of an expression on a model (null: the models it lists no
  // criteria for) in a view (0, 1, 2; the operation stack of an effectivity
  // is applied for 1 and 2). E_INVALIDARG for an expression kind or leaf it
  // cannot read, E_FAIL for a reference cycle.
  HRESULT Function(const PLMCfgEeExpression& in_expr, const PLMCfgEeModelDico* in_model, int in_view,
                   PLMCfgCore::FormulaRef& out_ref);
  // Meaning of criteria (a node tree) evaluated for a model.
  HRESULT Criteria(const PLMCfgEeNode& in_node, const PLMCfgEeModelDico* in_model, int in_view,
                   PLMCfgCore::FormulaRef& out_ref);

  // The models an expression lists criteria for, with those of the changes
  // its stack applies in the view (every operation for view 3).
  static void ModelsOf(const PLMCfgEeExpression& in_expr, int in_view, std::vector<const PLMCfgEeModelDico*>& io_models);
  // GUIDs of the changes an expression uses (stack and references), ascending.
  static void ChangesOf(const PLMCfgEeExpression& in_expr, std::set<PLMCfgInGuid>& io_changes);
  // Whether Collect met a named effectivity or an operation: when not, no
  // expression it collected uses a change (ChangesOf gives none).
  bool CollectedReferences() const { return m_references; }

  // Builds the encoding (after every Function call).
  HRESULT Build() { return m_space.Build(m_f); }

  // Criteria nodes of a sum of products: Or of cubes, And of literals (a
  // literal with several values is an Or of leaves). in_split 1 instead gives
  // a disjunction of conjunctions of leaves (each literal's values split into
  // cubes of their own), E_OUTOFMEMORY beyond in_maxCubes cubes.
  HRESULT NodeOf(const PLMCfgFltSop& in_sop, bool in_split, size_t in_maxCubes, PLMCfgEeNodeRef& out_node) const;

  PLMCfgFltSpace& Space() { return m_space; }
  PLMCfgCore::Formula& F() { return m_f; }

private:
  struct Pending {
    PLMCfgFltCriterion crit;
    const PLMCfgInObject* object = nullptr;  // feature, series, tree, track, named effectivity, model (date) or null
    std::vector<const PLMCfgInObject*> values;  // the objects of the criterion's values
    // Option leaves of a feature by value (empty, or as many as values): the
    // nodes of the criteria read, then those NodeOf made. A leaf never
    // changes, so the criteria it gives share them.
    mutable std::vector<PLMCfgEeNodeRef> leaves;
    int group = 0;
    long long a = 0, b = 0;
    size_t seen = 0;
  };
  HRESULT Register(int in_kind, const PLMCfgInObject* in_object, uint32_t& out_index);
  HRESULT CollectEff(const PLMCfgEeEffectivity& in_eff);
  HRESULT Literal(const PLMCfgFltLiteral& in_lit, std::vector<PLMCfgEeNodeRef>& out_alternatives) const;
  static HRESULT OptionLeaf(const Pending& in_feature, uint32_t in_value, PLMCfgEeNodeRef& out_node);
  HRESULT FunctionRec(const PLMCfgEeExpression& in_expr, const PLMCfgEeModelDico* in_model, int in_view,
                      PLMCfgCore::FormulaRef& out_ref);
  HRESULT CriteriaRec(const PLMCfgEeNode& in_node, const PLMCfgEeModelDico* in_model, int in_view,
                      PLMCfgCore::FormulaRef& out_ref);
  // A leaf's formula (CriteriaRec walks the connectives).
  HRESULT LeafCriteria(const PLMCfgEeNode& in_node, const PLMCfgEeModelDico* in_model, int in_view,
                       PLMCfgCore::FormulaRef& out_ref);
  HRESULT Operand(const PLMCfgEeEffectivity& in_change, const PLMCfgEeModelDico* in_model, int in_view,
                  PLMCfgCore::FormulaRef& out_ref);

  bool m_resolve;
  bool m_frozen = false;
  bool m_references = false;  // see CollectedReferences
  std::vector<Pending> m_pending;                        // in order of registration, then sorted by Freeze
  struct KeyHash {
    size_t operator()(const std::pair<int, const PLMCfgInObject*>& in_key) const {
      return std::hash<const PLMCfgInObject*>()(in_key.second) ^ static_cast<size_t>(in_key.first);
    }
  };
  std::unordered_map<std::pair<int, const PLMCfgInObject*>, uint32_t, KeyHash> m_index;  // (kind, object) -> criterion
  std::set<const PLMCfgEeEffectivity*> m_walking;        // references being resolved (cycle guard)
  std::set<const void*> m_collected;
  PLMCfgFltSpace m_space;
  PLMCfgCore::Formula m_f;
};
