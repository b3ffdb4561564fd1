// Decisions by BDD within the budget, by SAT beyond it.
#include "PLMCfgCoreDecider.h"

#include "PLMCfgCoreBdd.h"
#include "PLMCfgCoreSat.h"

namespace PLMCfgCore {

// Checks the references, picks the engine order, then returns the first definite answer. A solver
// result of E_FAIL counts as undecided, and E_OUTOFMEMORY from the BDD side counts as over budget.
// Each of these moves on to the other engine unless it has already been tried; other failures go
// straight to the caller.
HRESULT Decider::Decide(Question q, const Formula& f, FormulaRef a, FormulaRef b, bool& out_answer,
                        DecisionPath* out_path) const {
  out_answer = false;
  if (out_path) *out_path = DecisionPath::kBdd;
  if (!f.IsValid(a) || (q != Question::kSatisfiable && !f.IsValid(b))) return E_INVALIDARG;
  std::vector<FormulaRef> roots{a};
  if (q != Question::kSatisfiable) roots.push_back(b);
  // Large questions go to the SAT path first (it is faster there); the BDD
  // path still answers when the solver reaches its conflict limit.
  const bool satFirst = m_options.nodeBudget > 0 && f.Reachable(roots).size() >= m_options.satFirstFormulaNodes;
  if (satFirst) {
    HRESULT hr = DecideBySat(q, f, a, b, out_answer);
    // Anything but E_FAIL ends the question here, including real errors, so the BDD path runs only
    // for an undecided solver.
    if (hr != E_FAIL) {
      if (out_path) *out_path = DecisionPath::kSat;
      return hr;
    }
    out_answer = false;
  }
  {
    BddManager mgr(m_encoding.VarCount(), m_options.nodeBudget);
    mgr.SetAutoCollect(true);  // FormulaToBdd keeps what it returns
    std::vector<BddRef> bdds;
    HRESULT hr = FormulaToBdd(m_encoding, mgr, f, roots, bdds);
    if (SUCCEEDED(hr)) {
      // fb stays a default reference for kSatisfiable, which never reads it.
      BddRef fa = bdds[0], fb = bdds.size() > 1 ? bdds[1] : BddRef();
      switch (q) {
        case Question::kSatisfiable:
          out_answer = fa != mgr.False();
          return S_OK;
        case Question::kEquivalent:
          // Both BDDs live in one manager, where equal functions share one node, so comparing
          // references settles equivalence.
          out_answer = fa == fb;
          return S_OK;
        case Question::kImplies:
        case Question::kIntersects: {
          // a implies b exactly when "a and not b" is unsatisfiable; a and b intersect when their
          // conjunction is not False. That is why the two tests below have opposite senses.
          BddRef r = q == Question::kImplies ? mgr.AndNot(fa, fb) : mgr.And(fa, fb);
          if (r.IsValid()) {
            out_answer = q == Question::kImplies ? r == mgr.False() : r != mgr.False();
            return S_OK;
          }
          if (mgr.LastStatus() != E_OUTOFMEMORY) return mgr.LastStatus();
          break;  // over budget: SAT
        }
      }
    } else if (hr != E_OUTOFMEMORY) {
      return hr;
    }
  }  // the manager is gone before the solver is made
  if (satFirst) return E_FAIL;  // the solver was undecided already
  if (out_path) *out_path = DecisionPath::kSat;
  return DecideBySat(q, f, a, b, out_answer);
}

// Uses the same conflict limit for each question, and leaves E_FAIL to be interpreted by Decide.
HRESULT Decider::DecideBySat(Question q, const Formula& f, FormulaRef a, FormulaRef b, bool& out_answer) const {
  const int limit = m_options.conflictLimit;
  switch (q) {
    case Question::kSatisfiable:
      return SatSatisfiable(m_encoding, f, a, limit, out_answer);
    case Question::kEquivalent:
      return SatEquivalent(m_encoding, f, a, b, limit, out_answer);
    case Question::kImplies:
      return SatImplies(m_encoding, f, a, b, limit, out_answer);
    case Question::kIntersects:
      return SatIntersects(m_encoding, f, a, b, limit, out_answer);
  }
  return E_FAIL;
}

// kInvalidFormula is acceptable as the second operand because Decide neither validates b nor adds
// it to the roots for this question.
HRESULT Decider::Satisfiable(const Formula& f, FormulaRef a, bool& out_answer, DecisionPath* out_path) const {
  return Decide(Question::kSatisfiable, f, a, kInvalidFormula, out_answer, out_path);
}
HRESULT Decider::Equivalent(const Formula& f, FormulaRef a, FormulaRef b, bool& out_answer,
                            DecisionPath* out_path) const {
  return Decide(Question::kEquivalent, f, a, b, out_answer, out_path);
}
// The operand order matters here, unlike in the other two-operand questions: a is the premise and
// b the conclusion.
HRESULT Decider::Implies(const Formula& f, FormulaRef a, FormulaRef b, bool& out_answer,
                         DecisionPath* out_path) const {
  return Decide(Question::kImplies, f, a, b, out_answer, out_path);
}
HRESULT Decider::Intersects(const Formula& f, FormulaRef a, FormulaRef b, bool& out_answer,
                            DecisionPath* out_path) const {
  return Decide(Question::kIntersects, f, a, b, out_answer, out_path);
}

}  // namespace PLMCfgCore
