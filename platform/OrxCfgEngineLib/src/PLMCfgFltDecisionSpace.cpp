/*
 * Lets callers combine and compare Boolean functions over a shared criterion table without seeing
 * formulas, encodings or BDDs. Work has two phases. Before Build, tables are merged and functions
 * are made as handles into one formula; after it, no function can be added and the questions are
 * open. An operation that cannot make a function gives kInvalidFunction, which the next operation
 * refuses in turn, so an error carries through a chain of calls. Questions that need a BDD manager
 * make their own, so each call has the full node budget.
 */
#include "PLMCfgFltDecisionSpace.h"

#include "PLMCfgCoreBdd.h"
#include "PLMCfgCoreDecider.h"
#include "PLMCfgCoreFormula.h"
#include "PLMCfgFltEffectivitySpace.h"

using namespace PLMCfgCore;

// The table and the functions over it; the encoding lives in the space once built.
struct PLMCfgFltDecisionSpace::Impl {
  // The space turns literals into nodes of this formula by its own criterion table, so handles
  // have a meaning only with this pair.
  PLMCfgFltSpace space;
  Formula formula;
};

PLMCfgFltDecisionSpace::PLMCfgFltDecisionSpace() : m_impl(new Impl) {}
// Defined here because deleting Impl needs its complete type, which the header does not have.
PLMCfgFltDecisionSpace::~PLMCfgFltDecisionSpace() = default;

const std::vector<PLMCfgFltCriterion>& PLMCfgFltDecisionSpace::Criteria() const { return m_impl->space.Criteria(); }

// Can be called for several tables; out_remap leads from the indexes of in_table to those of the
// shared one. It is closed after Build, since a criterion added then would have no variables in
// the encoding.
HRESULT PLMCfgFltDecisionSpace::Merge(const std::vector<PLMCfgFltCriterion>& in_table, PLMCfgFltRemap& out_remap) {
  if (m_built) return E_FAIL;
  return m_impl->space.Merge(in_table, out_remap);
}

// Works on the cover alone and uses no state of this object, so it does not depend on Build.
void PLMCfgFltDecisionSpace::RemapSop(const PLMCfgFltSop& in_sop, const PLMCfgFltRemap& in_remap,
                                      PLMCfgFltSop& out_sop) {
  PLMCfgFltSpace::RemapSop(in_sop, in_remap, out_sop);
}

// Tells whether the handle is a node of this formula, not whether the function is true. Handles
// are plain references, so callers must not mix those of different spaces.
bool PLMCfgFltDecisionSpace::Holds(PLMCfgFltFunction in_f) const {
  return in_f != kInvalidFunction && m_impl->formula.IsValid(in_f);
}

// Even the constants are refused after Build, so callers that will need them must fetch them
// before.
PLMCfgFltFunction PLMCfgFltDecisionSpace::True() { return m_built ? kInvalidFunction : m_impl->formula.True(); }
PLMCfgFltFunction PLMCfgFltDecisionSpace::False() { return m_built ? kInvalidFunction : m_impl->formula.False(); }

PLMCfgFltFunction PLMCfgFltDecisionSpace::Literal(const PLMCfgFltLiteral& in_literal) {
  if (m_built) return kInvalidFunction;
  return m_impl->space.AddLiteral(m_impl->formula, in_literal);
}

PLMCfgFltFunction PLMCfgFltDecisionSpace::Sop(const PLMCfgFltSop& in_sop) {
  if (m_built) return kInvalidFunction;
  return m_impl->space.AddSop(m_impl->formula, in_sop);
}

// in_sop keeps the indexes of its own table, and in_remap, as given by Merge for that table,
// translates them while the cover is added.
PLMCfgFltFunction PLMCfgFltDecisionSpace::Sop(const PLMCfgFltSop& in_sop, const PLMCfgFltRemap& in_remap) {
  if (m_built) return kInvalidFunction;
  return m_impl->space.AddSop(m_impl->formula, in_sop, in_remap);
}

PLMCfgFltFunction PLMCfgFltDecisionSpace::Not(PLMCfgFltFunction in_f) {
  if (m_built || !Holds(in_f)) return kInvalidFunction;
  return m_impl->formula.Not(in_f);
}

PLMCfgFltFunction PLMCfgFltDecisionSpace::And(const std::vector<PLMCfgFltFunction>& in_fs) {
  if (m_built) return kInvalidFunction;
  // All operands are checked before the formula is touched; a single bad handle makes the whole
  // result invalid.
  for (PLMCfgFltFunction f : in_fs)
    if (!Holds(f)) return kInvalidFunction;
  return m_impl->formula.And(in_fs);
}

PLMCfgFltFunction PLMCfgFltDecisionSpace::Or(const std::vector<PLMCfgFltFunction>& in_fs) {
  if (m_built) return kInvalidFunction;
  for (PLMCfgFltFunction f : in_fs)
    if (!Holds(f)) return kInvalidFunction;
  return m_impl->formula.Or(in_fs);
}

PLMCfgFltFunction PLMCfgFltDecisionSpace::Xor(PLMCfgFltFunction in_a, PLMCfgFltFunction in_b) {
  if (m_built || !Holds(in_a) || !Holds(in_b)) return kInvalidFunction;
  return m_impl->formula.Xor(in_a, in_b);
}

// Ends the first phase. m_built is set only on success, so after a failure the questions still
// give E_FAIL. A second call after a success is refused.
HRESULT PLMCfgFltDecisionSpace::Build(Validity in_validity) {
  if (m_built) return E_FAIL;
  HRESULT hr = m_impl->space.Build(m_impl->formula,
                                   in_validity == Validity::kFree ? ValidityMode::kFree : ValidityMode::kValid);
  if (FAILED(hr)) return hr;
  m_built = true;
  return S_OK;
}

// Common path of the three comparisons. The outputs are written only on success, so callers must
// test the result before reading out_answer.
HRESULT PLMCfgFltDecisionSpace::Ask(Question in_q, PLMCfgFltFunction in_a, PLMCfgFltFunction in_b,
                                    const PLMCfgEeSemanticOptions& in_opt, bool& out_answer, bool* out_bySat) const {
  if (!m_built) return E_FAIL;
  if (!Holds(in_a) || !Holds(in_b)) return E_INVALIDARG;
  const Decider decider(m_impl->space.GetEncoding(), PLMCfgFltSemantics::DeciderOptionsOf(in_opt));
  const Formula& f = m_impl->formula;
  bool yes = false;
  DecisionPath path = DecisionPath::kBdd;
  // Stays E_FAIL if in_q matches no case, so an unknown question is an error and not a "no".
  HRESULT hr = E_FAIL;
  switch (in_q) {
    case Question::kEquivalent: hr = decider.Equivalent(f, in_a, in_b, yes, &path); break;
    case Question::kImplies: hr = decider.Implies(f, in_a, in_b, yes, &path); break;
    case Question::kIntersects: hr = decider.Intersects(f, in_a, in_b, yes, &path); break;
  }
  if (FAILED(hr)) return hr;
  out_answer = yes;
  // Tells the caller, if asked, which of the two methods the decider answered with.
  if (out_bySat) *out_bySat = path == DecisionPath::kSat;
  return S_OK;
}

HRESULT PLMCfgFltDecisionSpace::Equivalent(PLMCfgFltFunction in_a, PLMCfgFltFunction in_b,
                                           const PLMCfgEeSemanticOptions& in_opt, bool& out_answer,
                                           bool* out_bySat) const {
  return Ask(Question::kEquivalent, in_a, in_b, in_opt, out_answer, out_bySat);
}

HRESULT PLMCfgFltDecisionSpace::Implies(PLMCfgFltFunction in_a, PLMCfgFltFunction in_b,
                                        const PLMCfgEeSemanticOptions& in_opt, bool& out_answer,
                                        bool* out_bySat) const {
  return Ask(Question::kImplies, in_a, in_b, in_opt, out_answer, out_bySat);
}

HRESULT PLMCfgFltDecisionSpace::Intersects(PLMCfgFltFunction in_a, PLMCfgFltFunction in_b,
                                           const PLMCfgEeSemanticOptions& in_opt, bool& out_answer,
                                           bool* out_bySat) const {
  return Ask(Question::kIntersects, in_a, in_b, in_opt, out_answer, out_bySat);
}

// Tests a single assignment; no decider or manager is made here, which is why it takes no options.
HRESULT PLMCfgFltDecisionSpace::Evaluate(PLMCfgFltFunction in_f, const PLMCfgFltPoint& in_point,
                                         bool& out_holds) const {
  if (!m_built) return E_FAIL;
  if (!Holds(in_f)) return E_INVALIDARG;
  return m_impl->space.Evaluate(m_impl->formula, in_f, in_point, out_holds);
}

// Finds the criteria a function really depends on. It reads the support of the BDD and not the
// formula, so a criterion that cancels out, as in "x or not x", is not marked.
HRESULT PLMCfgFltDecisionSpace::Dependencies(PLMCfgFltFunction in_f, const PLMCfgEeSemanticOptions& in_opt,
                                             std::vector<bool>& out_depends, bool& out_isTrue,
                                             bool& out_isFalse) const {
  if (!m_built) return E_FAIL;
  if (!Holds(in_f)) return E_INVALIDARG;
  const Encoding& enc = m_impl->space.GetEncoding();
  BddManager mgr(enc.VarCount(), in_opt.nodeBudget);
  BddRef bdd;
  HRESULT hr = FormulaToBdd(enc, mgr, m_impl->formula, in_f, bdd);
  if (FAILED(hr)) return hr;
  // The reference has to pass this test before Support may read it.
  if (FAILED(hr = PLMCfgFltSemantics::CheckRef(mgr, bdd))) return hr;
  const size_t count = m_impl->space.Criteria().size();
  // The value count means "no criterion". Example: two criteria with the variables 0, 1 and 2 out
  // of four give owner 0, 0, 1, 2; a support of 1 and 3 then marks only criterion 0.
  std::vector<uint32_t> owner(enc.VarCount(), static_cast<uint32_t>(count));  // variable -> criterion
  for (uint32_t d = 0; d < count; ++d)
    for (BddVar v : enc.DomainVars(d)) owner[v] = d;
  std::vector<bool> depends(count, false);
  for (BddVar v : mgr.Support(bdd))
    if (v < owner.size() && owner[v] < count) depends[owner[v]] = true;
  out_depends = std::move(depends);
  // Comparing references is enough, because within one manager a constant function has a single
  // node.
  out_isTrue = bdd == mgr.True();
  out_isFalse = bdd == mgr.False();
  return S_OK;
}

// Removes the criteria not kept by existential quantification: the result holds where some values
// of the removed criteria make in_f hold. Example: "(a and b) or (not a and c)" without a becomes
// "b or c".
HRESULT PLMCfgFltDecisionSpace::Project(PLMCfgFltFunction in_f, const std::vector<bool>& in_keep,
                                        const PLMCfgEeSemanticOptions& in_opt, PLMCfgFltSop& out_sop) const {
  if (!m_built) return E_FAIL;
  const PLMCfgFltSpace& space = m_impl->space;
  if (!Holds(in_f) || in_keep.size() != space.Criteria().size()) return E_INVALIDARG;
  const Encoding& enc = space.GetEncoding();
  BddManager mgr(enc.VarCount(), in_opt.nodeBudget);
  BddRef all;
  HRESULT hr = FormulaToBdd(enc, mgr, m_impl->formula, in_f, all);
  if (FAILED(hr)) return hr;
  const PLMCfgFltCriterion* first = space.Criteria().data();
  // The index of a criterion is its distance from the start of the table. This works only while
  // VarSet hands the predicate references into that table and not copies.
  const BddRef gone = space.VarSet(mgr, [&](const PLMCfgFltCriterion& c) { return !in_keep[&c - first]; });
  const BddRef kept = mgr.Exists(all, gone);
  if (FAILED(hr = PLMCfgFltSemantics::CheckRef(mgr, kept))) return hr;
  // Built in a local cover, so that out_sop keeps its content if the cube limit or another failure
  // stops the work.
  PLMCfgFltSop sop;
  if (FAILED(hr = space.SopOf(mgr, kept, in_opt.maxCubes, sop))) return hr;
  out_sop = std::move(sop);
  return S_OK;
}

// Puts all functions into one manager, so nodes they share are counted once and the figure is for
// the set as a whole, not a sum over the functions.
HRESULT PLMCfgFltDecisionSpace::NodeCount(const std::vector<PLMCfgFltFunction>& in_fs,
                                          const PLMCfgEeSemanticOptions& in_opt, size_t& out_nodes) const {
  if (!m_built) return E_FAIL;
  for (PLMCfgFltFunction f : in_fs)
    if (!Holds(f)) return E_INVALIDARG;
  const Encoding& enc = m_impl->space.GetEncoding();
  BddManager mgr(enc.VarCount(), in_opt.nodeBudget);
  std::vector<BddRef> bdds;
  HRESULT hr = FormulaToBdd(enc, mgr, m_impl->formula, in_fs, bdds);
  if (FAILED(hr)) return hr;
  // Each function is checked, since a count that includes a failed one would mean nothing.
  for (BddRef b : bdds)
    if (FAILED(hr = PLMCfgFltSemantics::CheckRef(mgr, b))) return hr;
  out_nodes = mgr.InternalNodes();
  return S_OK;
}
