/*
 * Compiles expressions, keyed by domain number, into covers for each view and model. Compile
 * registers the criteria of all expressions in one universe, fixes their order, makes a formula
 * per domain, view and model, builds the encoding and only then turns formulas into covers. That
 * order is binding: the encoding has to come after the last formula. Covers are read from rows
 * where possible and from BDDs otherwise. The other methods write the result to a buffer or hand
 * it over as an object.
 */
#include "PLMCfgExpressionDBDataServices.h"

#include <algorithm>
#include <memory>
#include <set>

#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEeSemanticUniverse.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"

using namespace PLMCfgCore;

namespace {

// Whether the node is FALSE by its form alone: FALSE, an And holding such a
// node, an Or of such nodes (as the function of a model that the expression
// does not list). Nodes deeper than a few levels are not looked into.
bool IsPlainlyFalse(const Formula& in_f, FormulaRef in_node, int in_depth = 4) {
  switch (in_f.Op(in_node)) {
    case FormulaOp::kFalse: return true;
    case FormulaOp::kAnd:
      // With no depth left the answer is "not recognised", not "not FALSE". The caller then goes
      // through the BDDs, which costs time but not correctness.
      if (in_depth == 0) return false;
      for (FormulaRef c : in_f.Children(in_node))
        if (IsPlainlyFalse(in_f, c, in_depth - 1)) return true;
      return false;
    case FormulaOp::kOr:
      if (in_depth == 0) return false;
      for (FormulaRef c : in_f.Children(in_node))
        if (!IsPlainlyFalse(in_f, c, in_depth - 1)) return false;
      // Reached when each child is plainly FALSE.
      return true;
    default: return false;
  }
}

// The covers of an entry's model functions without building the functions'
// BDDs, when that gives what comparing them would: every root but one is
// plainly FALSE, and that one's own rows are its cover, not empty (so its
// function is not FALSE, and the FALSE roots are the only others with its
// function). Each function's cover is then computed once, as with the BDDs.
// S_FALSE, the entry untouched, when not.
HRESULT CoverWithoutBdds(PLMCfgEeSemanticUniverse& io_u, BddManagerOnDemand& io_mgr,
                         const PLMCfgEeSemanticOptions& in_opt, const std::vector<FormulaRef>& in_roots,
                         PLMCfgFltEntry& io_entry) {
  std::vector<bool> isFalse(in_roots.size());
  // The one root that is not plainly FALSE. Roots are compared by reference: FALSE, r7, r7 can go
  // on, while FALSE, r7, r9 stops with S_FALSE, because two different formulas may still be the
  // same function and only their BDDs would tell.
  FormulaRef only = kInvalidFormula;
  for (size_t m = 0; m < in_roots.size(); ++m) {
    const FormulaRef r = in_roots[m];
    isFalse[m] = IsPlainlyFalse(io_u.F(), r);
    if (!isFalse[m] && r != only) {
      if (only != kInvalidFormula) return S_FALSE;
      only = r;
    }
  }
  PLMCfgFltSop rows;
  if (only != kInvalidFormula) {
    const HRESULT hr = io_u.Space().RowSopOf(io_mgr, in_opt.maxCubes, rows, io_u.F(), only);
    // A success other than S_OK gives no usable cover here, so the BDDs have to do it.
    if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
    if (rows.empty()) return S_FALSE;
  }
  size_t last = 0;  // the last model of the one function takes its cover, the others a copy
  // The move must wait for the last user of the rows, or later models would copy an emptied cover.
  // If all roots are FALSE, last stays 0 and is not used, since the loop below tests isFalse
  // first.
  for (size_t m = 0; m < in_roots.size(); ++m)
    if (!isFalse[m]) last = m;
  for (size_t m = 0; m < in_roots.size(); ++m) {
    if (isFalse[m]) io_entry.models[m].sop.clear();  // FALSE's cover has no cube
    else if (m == last) io_entry.models[m].sop = std::move(rows);
    else io_entry.models[m].sop = rows;
  }
  return S_OK;
}

}  // namespace

// Views 0 to 2 compile that view alone, 3 compiles all three. A valuated in_model limits the
// result to that model. out_eff is assigned only at the end, so a failed call leaves it unchanged.
HRESULT PLMCfgExpressionDBDataServices::Compile(const PLMCfgInMap& in_map, const PLMCfgInSet& in_dicos, int in_view,
                                                const PLMCfgInGuid& in_model, PLMCfgFltEffectivity& out_eff,
                                                const PLMCfgEeSemanticOptions& in_opt,
                                                const PLMCfgEeExpressionContext* in_context) {
  if (in_view < 0 || in_view > 3) return E_INVALIDARG;
  struct Item {
    int domain;
    const PLMCfgEeExpression* expr;
  };
  std::vector<Item> items;
  for (const PLMCfgInMap::Entry& e : in_map) {
    const PLMCfgInIntHolder* k = PLMCfgInIntHolder::cast(e.key);
    const PLMCfgEeExpression* x = PLMCfgEeExpression::cast(e.value);
    // One entry with a wrong key or value type, or an expression nested too deeply, refuses the
    // whole map. Callers that checked the depth already say so with depthChecked.
    if (!k || !x || (!in_opt.depthChecked && FAILED(PLMCfgEeNode::CheckDepth(*x)))) return E_INVALIDARG;
    items.push_back(Item{k->getValue(), x});
  }
  // Sorting makes the order of the entries independent of the map's, and puts equal domains side
  // by side so that comparing neighbours finds each duplicate.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.domain < b.domain; });
  for (size_t i = 1; i < items.size(); ++i)
    if (items[i].domain == items[i - 1].domain) return E_INVALIDARG;
  std::vector<const PLMCfgEeModelDico*> dicos;
  for (PLMCfgInObject* o : in_dicos) {
    const PLMCfgEeModelDico* m = PLMCfgEeModelDico::cast(o);
    if (!m) return E_INVALIDARG;
    dicos.push_back(m);
  }
  // A dictionary may now be listed twice; the GUID test below drops the repetition.
  if (in_context) dicos.insert(dicos.end(), in_context->GetModelDicos().begin(), in_context->GetModelDicos().end());
  // References are resolved, so a named effectivity that has an expression is compiled as that
  // expression.
  PLMCfgEeSemanticUniverse u(true);
  HRESULT hr = S_OK;
  for (const Item& it : items)
    if (FAILED(hr = u.Collect(*it.expr))) return hr;
  u.Freeze();
  std::vector<int> views;
  if (in_view == 3) views = {0, 1, 2};
  else views = {in_view};

  struct Pending {
    PLMCfgFltEntry entry;
    std::vector<FormulaRef> roots;  // per entry.models
  };
  std::vector<Pending> pending;
  pending.reserve(items.size() * views.size());
  for (const Item& it : items)
    for (int v : views) {
      Pending p;
      p.entry.domain = it.domain;
      p.entry.view = v;
      // The flag speaks for all expressions together: one reference anywhere makes each entry ask
      // for its own changes, and without any the lists stay empty.
      if (u.CollectedReferences()) {
        std::set<PLMCfgInGuid> changes;
        PLMCfgEeSemanticUniverse::ChangesOf(*it.expr, changes);
        p.entry.changes.assign(changes.begin(), changes.end());
      }
      // Starting from the given dictionaries gives each of those models a function of its own,
      // even where the expression has no criteria for it.
      std::vector<const PLMCfgEeModelDico*> models = dicos;
      PLMCfgEeSemanticUniverse::ModelsOf(*it.expr, v, models);
      std::vector<const PLMCfgEeModelDico*> kept;
      for (const PLMCfgEeModelDico* m : models) {
        if (!m->getGuid().IsValuated()) continue;
        if (in_model.IsValuated() && m->getGuid() != in_model) continue;
        bool dup = false;
        // Models are told apart by GUID and not by address, because two dictionary objects may
        // stand for the same model. The first one met is kept.
        for (const PLMCfgEeModelDico* k : kept) dup = dup || k->getGuid() == m->getGuid();
        if (!dup) kept.push_back(m);
      }
      // Ascending GUIDs keep the result independent of the order in which the models were found.
      std::sort(kept.begin(), kept.end(),
                [](const PLMCfgEeModelDico* a, const PLMCfgEeModelDico* b) { return a->getGuid() < b->getGuid(); });
      p.entry.models.reserve(kept.size() + 1);
      p.roots.reserve(kept.size() + 1);
      FormulaRef r = kInvalidFormula;
      // The first function is the one for models the expression does not list. When a single model
      // is compiled, it is set to FALSE instead of being worked out.
      if (in_model.IsValuated()) r = u.F().False();
      else if (FAILED(hr = u.Function(*it.expr, nullptr, v, r))) return hr;
      p.entry.models.push_back(PLMCfgFltModelFunction());
      // roots and entry.models grow together: roots[i] is the formula of models[i], which the
      // cover step relies on.
      p.roots.push_back(r);
      for (const PLMCfgEeModelDico* m : kept) {
        if (FAILED(hr = u.Function(*it.expr, m, v, r))) return hr;
        PLMCfgFltModelFunction mf;
        mf.model = m->getGuid();
        p.entry.models.push_back(mf);
        p.roots.push_back(r);
      }
      pending.push_back(std::move(p));
    }
  if (FAILED(hr = u.Build())) return hr;
  // One manager serves all entries, so the node budget is for the whole compilation and not for
  // each entry.
  BddManagerOnDemand mgr(u.Space().GetEncoding().VarCount(), in_opt.nodeBudget);  // none for covers read from rows
  PLMCfgFltEffectivity result;
  result.SetCompiledView(in_view);
  result.Entries().reserve(pending.size());
  for (Pending& p : pending) {
    if (FAILED(hr = CoverWithoutBdds(u, mgr, in_opt, p.roots, p.entry))) return hr;
    // The shortcut did not apply and left the entry untouched, so the covers are made from BDDs.
    if (hr == S_FALSE) {
      std::vector<BddRef> bdds;
      if (FAILED(hr = FormulaToBdd(u.Space().GetEncoding(), mgr.Get(), u.F(), p.roots, bdds))) return hr;
      for (size_t m = 0; m < bdds.size(); ++m) {
        // Models the expression does not name share one function: its cover is computed once.
        size_t same = 0;
        while (same < m && !(bdds[same] == bdds[m])) ++same;
        // Within one manager equal BDDs mean equal functions, even if the formulas differ.
        // Example: for BDDs x, y, x the search for the third stops at same = 0 and copies that
        // cover, while the second reaches same = m = 1 and computes its own.
        if (same < m) p.entry.models[m].sop = p.entry.models[same].sop;
        else if (FAILED(hr = u.Space().SopOf(mgr.Get(), bdds[m], in_opt.maxCubes, p.entry.models[m].sop, &u.F(),
                                             p.roots[m])))
          return hr;
      }
    }
    result.Entries().push_back(std::move(p.entry));
  }
  // Literals name criteria by their index in this table, so the covers are readable only together
  // with it. The move has to follow the last SopOf, which still needs the table.
  result.Criteria() = std::move(u.Space().Criteria());  // the universe is done with them
  // Reports 0 when all covers came from rows and no manager was made.
  if (in_opt.outNodes) *in_opt.outNodes = mgr.IfMade() ? mgr.IfMade()->InternalNodes() : 0;
  out_eff = std::move(result);
  return S_OK;
}

// Passes an unset model GUID, so the binary holds the functions of all models found. The buffer is
// not touched when the compilation fails.
HRESULT PLMCfgExpressionDBDataServices::ComputeCompiledBinary(const PLMCfgInMap& in_map, PLMCfgBioBufferOut& io_out,
                                                              const PLMCfgInSet& in_dicos, int in_view,
                                                              const PLMCfgEeSemanticOptions& in_opt) {
  PLMCfgFltEffectivity eff;
  HRESULT hr = Compile(in_map, in_dicos, in_view, PLMCfgInGuid(), eff, in_opt);
  if (FAILED(hr)) return hr;
  return PLMCfgCompiledBinaryParser::Write(eff, io_out);
}

// Also hands over the context, whose model dictionaries then get functions in addition to those of
// in_dicos.
HRESULT PLMCfgExpressionDBDataServices::ComputeCompiledBinary(const PLMCfgInMap& in_map,
                                                              const PLMCfgEeExpressionContext& in_context,
                                                              PLMCfgBioBufferOut& io_out, const PLMCfgInSet& in_dicos,
                                                              int in_view, const PLMCfgEeSemanticOptions& in_opt) {
  PLMCfgFltEffectivity eff;
  HRESULT hr = Compile(in_map, in_dicos, in_view, PLMCfgInGuid(), eff, in_opt, &in_context);
  if (FAILED(hr)) return hr;
  return PLMCfgCompiledBinaryParser::Write(eff, io_out);
}

// A nonzero in_flag compiles all three views, zero only view 0. On S_OK the caller owns out_eff;
// on failure it is null.
HRESULT PLMCfgExpressionDBDataServices::BuildFltEffectivity(const PLMCfgInMap& in_map, const PLMCfgInSet& in_dicos,
                                                            unsigned char in_flag, const PLMCfgInGuid& in_model,
                                                            PLMCfgFltEffectivity*& out_eff,
                                                            const PLMCfgEeSemanticOptions& in_opt) {
  out_eff = nullptr;
  std::unique_ptr<PLMCfgFltEffectivity> eff(new PLMCfgFltEffectivity);
  HRESULT hr = Compile(in_map, in_dicos, in_flag ? 3 : 0, in_model, *eff, in_opt);
  if (FAILED(hr)) return hr;
  out_eff = eff.release();
  return S_OK;
}
