// Formula DAG and its translation into a BDD, node by node in index order.
#include "PLMCfgCoreFormula.h"

#include <new>

namespace PLMCfgCore {

Formula::Formula() {
  // Room for a small expression's function, grown from there (each block
  // under a kilobyte, which the allocator serves from its small bins).
  m_nodes.reserve(16);
  m_atoms.reserve(8);
  m_nodes.push_back(Node{FormulaOp::kFalse, 0, {}});
  m_nodes.push_back(Node{FormulaOp::kTrue, 0, {}});
}

FormulaRef Formula::Push(FormulaOp op, std::vector<FormulaRef> children) {
  for (FormulaRef c : children)
    if (!IsValid(c)) return kInvalidFormula;
  m_nodes.push_back(Node{op, 0, std::move(children)});
  return static_cast<FormulaRef>(m_nodes.size() - 1);
}

FormulaRef Formula::AddAtom(const Atom& in_atom) {
  m_atoms.push_back(in_atom);
  m_nodes.push_back(Node{FormulaOp::kAtom, static_cast<uint32_t>(m_atoms.size() - 1), {}});
  return static_cast<FormulaRef>(m_nodes.size() - 1);
}

FormulaRef Formula::Not(FormulaRef a) { return Push(FormulaOp::kNot, {a}); }

FormulaRef Formula::And(const std::vector<FormulaRef>& in_children) {
  if (in_children.empty()) return True();
  if (in_children.size() == 1) return IsValid(in_children[0]) ? in_children[0] : kInvalidFormula;
  return Push(FormulaOp::kAnd, in_children);
}

FormulaRef Formula::Or(const std::vector<FormulaRef>& in_children) {
  if (in_children.empty()) return False();
  if (in_children.size() == 1) return IsValid(in_children[0]) ? in_children[0] : kInvalidFormula;
  return Push(FormulaOp::kOr, in_children);
}

FormulaRef Formula::Xor(FormulaRef a, FormulaRef b) { return Push(FormulaOp::kXor, {a, b}); }

std::vector<FormulaRef> Formula::Reachable(const std::vector<FormulaRef>& in_roots) const {
  std::vector<bool> seen(m_nodes.size(), false);
  std::vector<FormulaRef> stack;
  for (FormulaRef r : in_roots)
    if (IsValid(r)) stack.push_back(r);
  while (!stack.empty()) {
    FormulaRef n = stack.back();
    stack.pop_back();
    if (seen[n]) continue;
    seen[n] = true;
    for (FormulaRef c : m_nodes[n].children) stack.push_back(c);
  }
  std::vector<FormulaRef> order;
  for (FormulaRef n = 0; n < m_nodes.size(); ++n)
    if (seen[n]) order.push_back(n);
  return order;
}

void CollectBoundaries(const Formula& in_formula, std::vector<DomainDesc>& inout_domains) {
  for (const Atom& a : in_formula.Atoms()) {
    if (a.kind != AtomKind::kRange || a.domain >= inout_domains.size()) continue;
    DomainDesc& d = inout_domains[a.domain];
    if (d.kind != DomainKind::kOrdered) continue;
    if (a.range.from != kNoLowerBound) d.boundaries.push_back(a.range.from);
    if (a.range.to && *a.range.to != INT64_MAX) d.boundaries.push_back(*a.range.to + 1);
  }
}

namespace {

// Conjunction or disjunction of many children as a balanced tree: pairs
// first, so that each step combines operands of similar size instead of
// growing one accumulated result child by child. With automatic collection
// each pending operand is protected and each intermediate dropped once
// combined; the result comes back protected.
BddRef Balanced(BddManager& mgr, bool conj, const std::vector<FormulaRef>& kids, const std::vector<BddRef>& value) {
  const bool keep = mgr.AutoCollect();
  std::vector<BddRef> level;
  level.reserve(kids.size());
  for (FormulaRef c : kids) {
    level.push_back(value[c]);
    if (keep) mgr.Protect(value[c]);
  }
  if (level.empty()) return conj ? mgr.True() : mgr.False();
  while (level.size() > 1) {
    size_t half = 0;
    for (size_t i = 0; i + 1 < level.size(); i += 2) {
      BddRef r = conj ? mgr.And(level[i], level[i + 1]) : mgr.Or(level[i], level[i + 1]);
      if (!r.IsValid()) return r;  // the manager fails as a whole: no need to drop
      if (keep) mgr.Protect(r), mgr.Unprotect(level[i]), mgr.Unprotect(level[i + 1]);
      level[half++] = r;
    }
    if (level.size() % 2) level[half++] = level.back();
    level.resize(half);
  }
  return level[0];
}

}  // namespace

HRESULT FormulaToBdd(const Encoding& in_encoding, BddManager& mgr, const Formula& in_formula,
                     const std::vector<FormulaRef>& in_roots, std::vector<BddRef>& out_bdds) {
  out_bdds.clear();
  for (FormulaRef r : in_roots)
    if (!in_formula.IsValid(r)) return E_INVALIDARG;
  try {
    std::vector<FormulaRef> order = in_formula.Reachable(in_roots);
    std::vector<BddRef> value(in_formula.Size());
    // With automatic collection every value is protected until its last
    // parent is done with it; a root's stays protected for the caller.
    const bool keep = mgr.AutoCollect();
    std::vector<uint32_t> uses;
    std::vector<bool> isRoot;
    if (keep) {
      uses.assign(in_formula.Size(), 0);
      isRoot.assign(in_formula.Size(), false);
      for (FormulaRef n : order)
        for (FormulaRef c : in_formula.Children(n)) ++uses[c];
      for (FormulaRef r : in_roots) isRoot[r] = true;
    }
    for (FormulaRef n : order) {
      BddRef r;
      const std::vector<FormulaRef>& kids = in_formula.Children(n);
      switch (in_formula.Op(n)) {
        case FormulaOp::kFalse:
          r = mgr.False();
          break;
        case FormulaOp::kTrue:
          r = mgr.True();
          break;
        case FormulaOp::kAtom: {
          HRESULT hr = in_encoding.AtomToBdd(mgr, in_formula.AtomOf(n), r);
          if (FAILED(hr)) return hr;
          break;
        }
        case FormulaOp::kNot:
          r = mgr.Not(value[kids[0]]);
          break;
        case FormulaOp::kAnd:
        case FormulaOp::kOr:
          r = Balanced(mgr, in_formula.Op(n) == FormulaOp::kAnd, kids, value);
          break;
        case FormulaOp::kXor:
          r = mgr.Xor(value[kids[0]], value[kids[1]]);
          break;
      }
      if (!r.IsValid()) return mgr.LastStatus();
      value[n] = r;
      if (keep) {
        if (in_formula.Op(n) != FormulaOp::kAnd && in_formula.Op(n) != FormulaOp::kOr) mgr.Protect(r);
        for (FormulaRef c : kids)
          if (--uses[c] == 0 && !isRoot[c]) mgr.Unprotect(value[c]);
      }
    }
    for (FormulaRef r : in_roots) out_bdds.push_back(value[r]);
    return S_OK;
  } catch (const std::bad_alloc&) {
    out_bdds.clear();
    return E_OUTOFMEMORY;
  }
}

HRESULT FormulaToBdd(const Encoding& in_encoding, BddManager& mgr, const Formula& in_formula, FormulaRef in_root,
                     BddRef& out_bdd) {
  std::vector<BddRef> out;
  HRESULT hr = FormulaToBdd(in_encoding, mgr, in_formula, std::vector<FormulaRef>{in_root}, out);
  out_bdd = SUCCEEDED(hr) ? out[0] : BddRef();
  return hr;
}

}  // namespace PLMCfgCore
