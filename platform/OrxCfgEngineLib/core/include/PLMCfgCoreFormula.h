#pragma once
// PLMCfgCore::Formula: a Boolean formula DAG over atoms (PLMCfgCoreEncoding.h).
//
// Nodes are appended and never change; a node's children were made before
// it, so the DAG is acyclic by construction and can be walked in index
// order. A FormulaRef is an index into the formula that made it.
//
// Ownership: a Formula is a value owned by its maker; building is not
// thread-safe, reading a finished formula is. A builder call given a ref
// that this formula did not make returns kInvalidFormula, and every node
// made from an invalid ref is invalid; translations refuse it with
// E_INVALIDARG.
//
//   Formula f;
//   FormulaRef a = f.AddAtom(Atom::Option(0, 2)), b = f.AddAtom(Atom::Range(3, {10, 19}));
//   FormulaRef e = f.And({a, f.Not(b)});
#include <cstdint>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgCoreBdd.h"
#include "PLMCfgCoreEncoding.h"

namespace PLMCfgCore {

typedef uint32_t FormulaRef;
constexpr FormulaRef kInvalidFormula = 0xFFFFFFFFu;

enum class FormulaOp { kFalse, kTrue, kAtom, kNot, kAnd, kOr, kXor };

class Formula {
public:
  Formula();

  FormulaRef False() const { return 0; }
  FormulaRef True() const { return 1; }
  FormulaRef AddAtom(const Atom& in_atom);
  FormulaRef Not(FormulaRef a);
  FormulaRef And(const std::vector<FormulaRef>& in_children);  // empty: True
  FormulaRef Or(const std::vector<FormulaRef>& in_children);   // empty: False
  FormulaRef And(FormulaRef a, FormulaRef b) { return And(std::vector<FormulaRef>{a, b}); }
  FormulaRef Or(FormulaRef a, FormulaRef b) { return Or(std::vector<FormulaRef>{a, b}); }
  FormulaRef Xor(FormulaRef a, FormulaRef b);

  bool IsValid(FormulaRef r) const { return r < m_nodes.size(); }
  size_t Size() const { return m_nodes.size(); }
  FormulaOp Op(FormulaRef r) const { return m_nodes[r].op; }
  const std::vector<FormulaRef>& Children(FormulaRef r) const { return m_nodes[r].children; }
  const Atom& AtomOf(FormulaRef r) const { return m_atoms[m_nodes[r].atom]; }
  const std::vector<Atom>& Atoms() const { return m_atoms; }

  // The nodes reachable from the roots, ascending (children before parents).
  std::vector<FormulaRef> Reachable(const std::vector<FormulaRef>& in_roots) const;

private:
  struct Node {
    FormulaOp op;
    uint32_t atom;                     // kAtom: index into m_atoms
    std::vector<FormulaRef> children;  // each < this node's index
  };
  FormulaRef Push(FormulaOp op, std::vector<FormulaRef> children);
  std::vector<Node> m_nodes;
  std::vector<Atom> m_atoms;
};

// Adds to each ordered domain of in_domains the boundary points that the
// range atoms of the formula use (from, and to + 1), so that Encoding::Build
// can place them. Atoms naming other domains are left to AtomToBdd to refuse.
void CollectBoundaries(const Formula& in_formula, std::vector<DomainDesc>& inout_domains);

// The BDD of a formula node under an encoding. E_INVALIDARG for an invalid
// ref or an atom that does not fit; E_OUTOFMEMORY when the budget is hit.
// On a manager with automatic collection, the intermediate values become
// garbage as soon as their last use is done, and each distinct result comes
// back protected once (the caller unprotects it when done); nothing else
// the caller holds unprotected survives the call.
HRESULT FormulaToBdd(const Encoding& in_encoding, BddManager& inout_mgr, const Formula& in_formula, FormulaRef in_root,
                     BddRef& out_bdd);
// The same for several roots sharing one walk of the DAG.
HRESULT FormulaToBdd(const Encoding& in_encoding, BddManager& inout_mgr, const Formula& in_formula,
                     const std::vector<FormulaRef>& in_roots, std::vector<BddRef>& out_bdds);

}  // namespace PLMCfgCore
