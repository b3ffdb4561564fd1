#pragma once
// PLMCfgFltSpace: a table of semantic criteria (PLMCfgFltCriterion) put onto
// the decision core. Criterion i is core domain i; the core places variant
// domains (features, opaque named effectivities) before evolution ones, each
// in table order, so the variable order follows the table.
//
// Internal to the engine library: other libraries reach it through
// PLMCfgFltDecisionSpace, so no core type leaves the engine.
//
// Use: fill the table (Merge, or directly), add the functions to one
// Formula (AddSop), then Build once: it collects the boundary points every
// range uses and fixes the encoding. SopOf reads a BDD back as a sum of
// products of the same table.
//
// Ownership: a value; the Encoding it builds is its own.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgCoreBdd.h"
#include "PLMCfgCoreDecider.h"
#include "PLMCfgCoreEncoding.h"
#include "PLMCfgCoreFormula.h"
#include "PLMCfgEeSemanticOptions.h"
#include "PLMCfgFltDecisionSpace.h"
#include "PLMCfgFltEffectivity.h"

class PLMCfgFltSpace {
public:
  // How the criteria and values of a merged table map onto this one.
  typedef PLMCfgFltRemap Remap;

  std::vector<PLMCfgFltCriterion>& Criteria() { return m_criteria; }
  const std::vector<PLMCfgFltCriterion>& Criteria() const { return m_criteria; }

  // Adds the criteria of in_table (same identity: the value tables are
  // united by GUID; a tree element with two parents, or milestone tracks
  // whose orders differ, give E_FAIL and leave the table as it was).
  HRESULT Merge(const std::vector<PLMCfgFltCriterion>& in_table, Remap& out_remap);
  // The same criteria, values and keys, in the same order.
  static bool SameTable(const std::vector<PLMCfgFltCriterion>& a, const std::vector<PLMCfgFltCriterion>& b);
  // A sum of products of a merged table, rewritten onto this one.
  static void RemapSop(const PLMCfgFltSop& in_sop, const Remap& in_remap, PLMCfgFltSop& out_sop);

  // The formula of a literal, a cube, a sum of products. kInvalidFormula
  // for a literal that does not fit the table.
  PLMCfgCore::FormulaRef AddLiteral(PLMCfgCore::Formula& io_f, const PLMCfgFltLiteral& in_lit) const;
  PLMCfgCore::FormulaRef AddSop(PLMCfgCore::Formula& io_f, const PLMCfgFltSop& in_sop) const;
  // The formula of a sum of products of a merged table (as RemapSop then
  // AddSop, copying only the literals whose values move).
  PLMCfgCore::FormulaRef AddSop(PLMCfgCore::Formula& io_f, const PLMCfgFltSop& in_sop, const Remap& in_remap) const;

  // Rewrites a range of a serial series or milestone track into the range
  // that holds for the same revisions / milestones and whose ends fall on
  // them: a lower end at or below the first one is open, an upper end at or
  // after the last one is open, an upper end between two is moved down to
  // just before the next. So every boundary point is a revision's sequence
  // number (a milestone's position) other than the first, and every
  // position of the encoding holds at least one value that exists: sums of
  // products, emptiness and bounds then speak of real values only. False
  // when the range holds none. Units: a bound at an end of the 32-bit range
  // (INT32_MIN below, INT32_MAX above) is open, as the writers write an open
  // end. Other criteria: unchanged, true.
  bool NormalizeRange(uint32_t in_criterion, PLMCfgCore::ValueRange& io_range) const;

  // Fixes the encoding for the table and the boundary points of in_f, with
  // exclusive features read in in_mode. E_INVALIDARG when a criterion cannot
  // be encoded (no value where one is needed); the encoding is then unchanged.
  HRESULT Build(const PLMCfgCore::Formula& in_f,
                PLMCfgCore::ValidityMode in_mode = PLMCfgCore::ValidityMode::kValid);
  const PLMCfgCore::Encoding& GetEncoding() const { return m_encoding; }

  // Whether formula node in_root holds at in_point (Build done): atoms read
  // by their values, exclusive features by the encoding's validity mode.
  // E_INVALIDARG when the point does not fit the table.
  HRESULT Evaluate(const PLMCfgCore::Formula& in_f, PLMCfgCore::FormulaRef in_root, const PLMCfgFltPoint& in_point,
                   bool& out_holds) const;

  // The sum of products of f (Build done). E_OUTOFMEMORY beyond the budget
  // or more than in_maxCubes cubes. in_root, when given, is the node of
  // in_formula that f was built from: an Or of products there gives its own
  // rows as the cover (see PLMCfgCore::ComputeRowSop); in_f may then be
  // invalid, and is built from in_root only when the rows cannot be used.
  HRESULT SopOf(PLMCfgCore::BddManager& io_mgr, PLMCfgCore::BddRef in_f, size_t in_maxCubes, PLMCfgFltSop& out_sop,
                const PLMCfgCore::Formula* in_formula = nullptr,
                PLMCfgCore::FormulaRef in_root = PLMCfgCore::kInvalidFormula) const;
  // The same with a manager made only when the rows cannot be used or two
  // of them overlap.
  HRESULT SopOf(PLMCfgCore::BddManagerOnDemand& io_mgr, PLMCfgCore::BddRef in_f, size_t in_maxCubes,
                PLMCfgFltSop& out_sop, const PLMCfgCore::Formula* in_formula = nullptr,
                PLMCfgCore::FormulaRef in_root = PLMCfgCore::kInvalidFormula) const;
  // The cover from the rows of in_root alone, as SopOf gives it when they can
  // be used; S_FALSE (out_sop empty) when they cannot. The manager is made
  // only when two rows overlap.
  HRESULT RowSopOf(PLMCfgCore::BddManagerOnDemand& io_mgr, size_t in_maxCubes, PLMCfgFltSop& out_sop,
                   const PLMCfgCore::Formula& in_formula, PLMCfgCore::FormulaRef in_root) const;

  // The variables of the criteria for which in_pick answers true, as a set for Exists.
  template <typename Pick>
  PLMCfgCore::BddRef VarSet(PLMCfgCore::BddManager& io_mgr, Pick in_pick) const {
    std::vector<PLMCfgCore::BddVar> vars;
    for (uint32_t d = 0; d < m_criteria.size(); ++d)
      if (in_pick(m_criteria[d])) {
        std::vector<PLMCfgCore::BddVar> v = m_encoding.DomainVars(d);
        vars.insert(vars.end(), v.begin(), v.end());
      }
    return io_mgr.VarSet(vars);
  }

private:
  // in_lit read as a literal on criterion in_criterion of this table.
  PLMCfgCore::FormulaRef AddLiteralAt(PLMCfgCore::Formula& io_f, const PLMCfgFltLiteral& in_lit,
                                      uint32_t in_criterion) const;

  std::vector<PLMCfgFltCriterion> m_criteria;
  PLMCfgCore::Encoding m_encoding;
};

// Helpers shared by the semantic services.
namespace PLMCfgFltSemantics {

// Ordering of GUIDs for the model lists of entries.
inline bool GuidLess(const PLMCfgInGuid& a, const PLMCfgInGuid& b) { return a < b; }

// The decider options of a semantic option set.
inline PLMCfgCore::DeciderOptions DeciderOptionsOf(const PLMCfgEeSemanticOptions& in_opt) {
  PLMCfgCore::DeciderOptions d;
  d.nodeBudget = in_opt.nodeBudget;
  d.conflictLimit = in_opt.conflictLimit;
  return d;
}

// A BDD result turned into a code: S_OK for a valid ref, else the manager's failure.
inline HRESULT CheckRef(const PLMCfgCore::BddManager& in_mgr, PLMCfgCore::BddRef in_ref) {
  if (in_ref.IsValid()) return S_OK;
  HRESULT hr = in_mgr.LastStatus();
  return FAILED(hr) ? hr : E_OUTOFMEMORY;
}

}  // namespace PLMCfgFltSemantics
