// Tseitin encoding of formulas and the fresh-solver decisions on them.
#include "PLMCfgCoreSat.h"

#include <cadical.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

// The solver library is linked from a private copy in which its getenv
// calls come here (see the core's CMakeLists.txt). The API-trace variables
// are hidden: with one set, the solver's constructor opens the trace file
// and ends the process when a second solver is alive at the same time or the
// file cannot be opened. Every other variable reads as usual.
extern "C" char* orxCfgCadicalGetenv(const char* in_name) {
  if (in_name && (std::strcmp(in_name, "CADICAL_API_TRACE") == 0 || std::strcmp(in_name, "CADICALAPITRACE") == 0))
    return nullptr;
  return std::getenv(in_name);
}

namespace PLMCfgCore {

namespace {

// Clauses over positive solver variables 1 .. m_vars: encoding bit v is
// variable v + 1; then the constant, then one variable per gate.
class CnfBuilder {
public:
  explicit CnfBuilder(const Encoding& enc)
      : m_enc(enc), m_atomMgr(enc.VarCount(), SIZE_MAX), m_vars(static_cast<int>(enc.VarCount())) {
    m_true = NewVar();
    Clause({m_true});
  }

  bool Ok() const { return m_ok; }
  const std::vector<int>& Clauses() const { return m_clauses; }
  int VarCount() const { return m_vars; }

  // Literals of several formula roots (shared walk).
  HRESULT Encode(const Formula& f, const std::vector<FormulaRef>& roots, std::vector<int>& out) {
    for (FormulaRef r : roots)
      if (!f.IsValid(r)) return E_INVALIDARG;
    std::vector<FormulaRef> order = f.Reachable(roots);
    std::vector<int> lit(f.Size(), 0);
    for (FormulaRef n : order) {
      const std::vector<FormulaRef>& kids = f.Children(n);
      switch (f.Op(n)) {
        case FormulaOp::kFalse:
          lit[n] = -m_true;
          break;
        case FormulaOp::kTrue:
          lit[n] = m_true;
          break;
        case FormulaOp::kAtom: {
          BddRef b;
          HRESULT hr = m_enc.AtomToBdd(m_atomMgr, f.AtomOf(n), b);
          if (FAILED(hr)) return hr;
          lit[n] = NodeLiteral(b);
          break;
        }
        case FormulaOp::kNot:
          lit[n] = -lit[kids[0]];
          break;
        case FormulaOp::kAnd:
        case FormulaOp::kOr: {
          // Or is And with every literal negated: t <-> and(c) / -t <-> and(-c).
          int sign = f.Op(n) == FormulaOp::kAnd ? 1 : -1;
          int t = NewVar();
          std::vector<int> big{sign * t};
          for (FormulaRef c : kids) {
            Clause({-sign * t, sign * lit[c]});
            big.push_back(-sign * lit[c]);
          }
          Clause(big);
          lit[n] = t;
          break;
        }
        case FormulaOp::kXor: {
          int a = lit[kids[0]], b = lit[kids[1]], t = NewVar();
          Clause({-t, a, b});
          Clause({-t, -a, -b});
          Clause({t, -a, b});
          Clause({t, a, -b});
          lit[n] = t;
          break;
        }
      }
      if (!m_ok) return E_OUTOFMEMORY;
    }
    out.clear();
    for (FormulaRef r : roots) out.push_back(lit[r]);
    return S_OK;
  }

  void Clause(std::initializer_list<int> lits) { Clause(std::vector<int>(lits)); }
  void Clause(const std::vector<int>& lits) {
    m_clauses.insert(m_clauses.end(), lits.begin(), lits.end());
    m_clauses.push_back(0);
  }

private:
  int NewVar() {
    if (m_vars >= INT_MAX - 1) {
      m_ok = false;
      return m_true;
    }
    return ++m_vars;
  }

  // The literal equal to an atom's BDD: one gate per BDD node, shared by
  // every atom of this encoding. Children first, on an explicit stack (an
  // option set of a non-exclusive feature is as deep as its options).
  int NodeLiteral(BddRef in_root) {
    std::vector<BddRef> todo{in_root};
    while (!todo.empty()) {
      BddRef b = todo.back();
      if (Known(b)) {
        todo.pop_back();
        continue;
      }
      BddRef low = m_atomMgr.Low(b), high = m_atomMgr.High(b);
      if (!Known(low) || !Known(high)) {
        if (!Known(low)) todo.push_back(low);
        if (!Known(high)) todo.push_back(high);
        continue;
      }
      todo.pop_back();
      int lo = LiteralOf(low), hi = LiteralOf(high);
      int x = static_cast<int>(m_atomMgr.Top(b)) + 1, t = NewVar();
      Clause({-x, -hi, t});
      Clause({-x, hi, -t});
      Clause({x, -lo, t});
      Clause({x, lo, -t});
      Clause({-lo, -hi, t});  // redundant, helps propagation
      Clause({lo, hi, -t});
      m_nodeLit.emplace(b.Id(), t);
    }
    return LiteralOf(in_root);
  }
  bool Known(BddRef b) const { return m_atomMgr.IsTerminal(b) || m_nodeLit.count(b.Id()) > 0; }
  int LiteralOf(BddRef b) const {
    if (b == m_atomMgr.False()) return -m_true;
    if (b == m_atomMgr.True()) return m_true;
    return m_nodeLit.at(b.Id());
  }

  const Encoding& m_enc;
  BddManager m_atomMgr;  // atom BDDs only: linear in their domain's bits
  std::unordered_map<uint32_t, int> m_nodeLit;
  std::vector<int> m_clauses;  // each clause ends with 0
  int m_vars;
  int m_true = 0;
  bool m_ok = true;
};

// Runs the clauses plus the unit clauses in one fresh solver.
HRESULT Solve(const CnfBuilder& cnf, const std::vector<int>& units, int limit, bool& out_sat) {
  out_sat = false;
  std::unique_ptr<CaDiCaL::Solver> solver(new CaDiCaL::Solver());
  solver->set("quiet", 1);  // configuring state: first call on a new solver
  const int maxVar = cnf.VarCount();
  // The solver's contract: every literal is non-zero, not INT_MIN and names
  // a variable; clauses are terminated before solve; the limit is set in
  // the ready state. Checked here so that none of its checks can fire.
  auto valid = [maxVar](int lit) { return lit != 0 && lit != INT_MIN && lit <= maxVar && -lit <= maxVar; };
  const std::vector<int>& clauses = cnf.Clauses();
  if (!clauses.empty() && clauses.back() != 0) return E_FAIL;
  for (int lit : clauses) {
    if (lit != 0 && !valid(lit)) return E_FAIL;
    solver->add(lit);
  }
  for (int u : units) {
    if (!valid(u)) return E_FAIL;
    solver->add(u);
    solver->add(0);
  }
  solver->limit("conflicts", limit);
  int r = solver->solve();
  if (r == 10) {
    out_sat = true;
    return S_OK;
  }
  if (r == 20) return S_OK;
  return E_FAIL;  // the conflict limit was reached
}

}  // namespace

HRESULT SatConjunctionSatisfiable(const Encoding& in_encoding, const Formula& in_formula,
                                  const std::vector<SatConjunct>& in_conjuncts, int in_conflictLimit,
                                  bool& out_answer) {
  out_answer = false;
  if (in_conflictLimit < 0) return E_INVALIDARG;
  try {
    CnfBuilder cnf(in_encoding);
    std::vector<FormulaRef> roots;
    for (const SatConjunct& c : in_conjuncts) roots.push_back(c.ref);
    std::vector<int> lits;
    HRESULT hr = cnf.Encode(in_formula, roots, lits);
    if (FAILED(hr)) return hr;
    for (size_t i = 0; i < lits.size(); ++i)
      if (in_conjuncts[i].negated) lits[i] = -lits[i];
    return Solve(cnf, lits, in_conflictLimit, out_answer);
  } catch (const std::bad_alloc&) {
    out_answer = false;
    return E_OUTOFMEMORY;
  }
}

HRESULT SatSatisfiable(const Encoding& in_encoding, const Formula& in_formula, FormulaRef a, int in_conflictLimit,
                       bool& out_answer) {
  return SatConjunctionSatisfiable(in_encoding, in_formula, {SatConjunct{a, false}}, in_conflictLimit, out_answer);
}

HRESULT SatImplies(const Encoding& in_encoding, const Formula& in_formula, FormulaRef a, FormulaRef b,
                   int in_conflictLimit, bool& out_answer) {
  bool counterexample = false;
  HRESULT hr = SatConjunctionSatisfiable(in_encoding, in_formula, {SatConjunct{a, false}, SatConjunct{b, true}},
                                         in_conflictLimit, counterexample);
  out_answer = SUCCEEDED(hr) && !counterexample;
  return hr;
}

HRESULT SatEquivalent(const Encoding& in_encoding, const Formula& in_formula, FormulaRef a, FormulaRef b,
                      int in_conflictLimit, bool& out_answer) {
  out_answer = false;
  bool ab = false, ba = false;
  HRESULT hr = SatImplies(in_encoding, in_formula, a, b, in_conflictLimit, ab);
  if (FAILED(hr) || !ab) return hr;
  hr = SatImplies(in_encoding, in_formula, b, a, in_conflictLimit, ba);
  out_answer = SUCCEEDED(hr) && ba;
  return hr;
}

HRESULT SatIntersects(const Encoding& in_encoding, const Formula& in_formula, FormulaRef a, FormulaRef b,
                      int in_conflictLimit, bool& out_answer) {
  return SatConjunctionSatisfiable(in_encoding, in_formula, {SatConjunct{a, false}, SatConjunct{b, false}},
                                   in_conflictLimit, out_answer);
}

}  // namespace PLMCfgCore
