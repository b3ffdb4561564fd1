#pragma once
// SAT decisions on formulas: each question builds a full-equivalence Tseitin
// encoding of the formula over the encoding's bits and runs it in a FRESH
// solver (made and destroyed inside the call, never shared, never handed
// out) with a conflict limit. Every bit pattern is a configuration
// (PLMCfgCoreEncoding.h), so no domain constraint is added in either
// validity mode.
//
// Failure: E_INVALIDARG for an invalid ref, an atom that does not fit or a
// negative conflict limit; E_FAIL when the conflict limit is reached before
// an answer (undecided); E_OUTOFMEMORY when memory runs out. out_answer is
// false after a failure. The solver is driven so that none of its contract
// checks can fire, and its API-trace environment variables are hidden from
// it, so no call ends the process.
#include <utility>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgCoreConfig.h"
#include "PLMCfgCoreEncoding.h"
#include "PLMCfgCoreFormula.h"

namespace PLMCfgCore {

// One conjunct of a satisfiability question: a formula node, or its negation.
struct SatConjunct {
  FormulaRef ref = kInvalidFormula;
  bool negated = false;
};

// Whether the conjunction of the conjuncts has a model (empty: true).
HRESULT SatConjunctionSatisfiable(const Encoding& in_encoding, const Formula& in_formula,
                                  const std::vector<SatConjunct>& in_conjuncts, int in_conflictLimit,
                                  bool& out_answer);

HRESULT SatSatisfiable(const Encoding& in_encoding, const Formula& in_formula, FormulaRef a, int in_conflictLimit,
                       bool& out_answer);
// a implies b: a and not b has no model.
HRESULT SatImplies(const Encoding& in_encoding, const Formula& in_formula, FormulaRef a, FormulaRef b,
                   int in_conflictLimit, bool& out_answer);
// a equals b: two implication checks, each in its own solver; the limit holds for each.
HRESULT SatEquivalent(const Encoding& in_encoding, const Formula& in_formula, FormulaRef a, FormulaRef b,
                      int in_conflictLimit, bool& out_answer);
// a and b have a common model.
HRESULT SatIntersects(const Encoding& in_encoding, const Formula& in_formula, FormulaRef a, FormulaRef b,
                      int in_conflictLimit, bool& out_answer);

}  // namespace PLMCfgCore
