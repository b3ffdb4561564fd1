#pragma once
// PLMCfgCore::Decider: yes/no questions on formulas, answered by BDD when
// both sides fit in the node budget, else by a fresh SAT solver; questions
// larger than DeciderOptions::satFirstFormulaNodes go to the solver first.
//
// Each question makes its own BDD manager (and, beyond the budget, its own
// solvers) and drops them before it returns, so a Decider holds no mutable
// state: one Decider may be used from several threads at once. It keeps a
// reference to the encoding, which must outlive it.
//
//   Decider decider(encoding);   // default budget and conflict limit
//   bool equal = false;
//   HRESULT hr = decider.Equivalent(formula, a, b, equal);
//
// Failure: E_INVALIDARG for an invalid ref or an atom that does not fit the
// encoding; E_FAIL when the SAT path reaches its conflict limit
// (undecided); E_OUTOFMEMORY when memory runs out. out_answer is false
// after a failure. A BDD budget overflow is not a failure: it selects the
// SAT path.
#include "ORXResult.h"
#include "PLMCfgCoreConfig.h"
#include "PLMCfgCoreEncoding.h"
#include "PLMCfgCoreFormula.h"

namespace PLMCfgCore {

enum class DecisionPath { kBdd, kSat };

struct DeciderOptions {
  size_t nodeBudget = kDefaultNodeBudget;  // 0: always the SAT path
  int conflictLimit = kDefaultConflictLimit;
  // Questions whose formulas have this many nodes or more (both sides,
  // shared nodes once) ask the SAT path first; the BDD path answers when
  // the solver is undecided.
  size_t satFirstFormulaNodes = kDefaultSatFirstFormulaNodes;
};

class Decider {
public:
  explicit Decider(const Encoding& in_encoding, DeciderOptions in_options = DeciderOptions())
      : m_encoding(in_encoding), m_options(in_options) {}

  HRESULT Satisfiable(const Formula& in_formula, FormulaRef a, bool& out_answer,
                      DecisionPath* out_path = nullptr) const;
  HRESULT Equivalent(const Formula& in_formula, FormulaRef a, FormulaRef b, bool& out_answer,
                     DecisionPath* out_path = nullptr) const;
  // a implies b (every configuration of a is one of b).
  HRESULT Implies(const Formula& in_formula, FormulaRef a, FormulaRef b, bool& out_answer,
                  DecisionPath* out_path = nullptr) const;
  HRESULT Intersects(const Formula& in_formula, FormulaRef a, FormulaRef b, bool& out_answer,
                     DecisionPath* out_path = nullptr) const;

private:
  enum class Question { kSatisfiable, kEquivalent, kImplies, kIntersects };
  HRESULT Decide(Question q, const Formula& f, FormulaRef a, FormulaRef b, bool& out_answer,
                 DecisionPath* out_path) const;
  HRESULT DecideBySat(Question q, const Formula& f, FormulaRef a, FormulaRef b, bool& out_answer) const;

  const Encoding& m_encoding;
  DeciderOptions m_options;
};

}  // namespace PLMCfgCore
