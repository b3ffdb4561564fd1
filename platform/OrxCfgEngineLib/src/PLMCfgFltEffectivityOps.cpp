/*
 * Combines effectivities and answers questions about them by turning their functions into formulas
 * over one shared criteria space. Inputs are first merged into that space, then every function
 * needed is added to one formula, and only then is the space built, as the encoding is used from
 * that point on. XorOnEvol and Intersection go through Prepare and Finish, which compute with BDDs
 * and write the result back as cubes. ClassifyDomain and FalseOnModels build no new effectivity
 * and instead decide properties of the functions, the former through Decouplable.
 */
#include "PLMCfgFltEffectivityOps.h"

#include <algorithm>
#include <map>
#include <set>

using namespace PLMCfgCore;

namespace PLMCfgFltEffectivityOps {

namespace {

typedef std::pair<int, int> Key;  // (domain, view)

// Working state of one operation. remaps[i] translates the criterion indexes of input i into those
// of space, so inputs must be addressed in the order given to MergeAll.
struct Merged {
  PLMCfgFltSpace space;
  Formula f;
  std::vector<PLMCfgFltSpace::Remap> remaps;
};

HRESULT MergeAll(const std::vector<const PLMCfgFltEffectivity*>& in_effs, Merged& out) {
  out.remaps.resize(in_effs.size());
  for (size_t i = 0; i < in_effs.size(); ++i) {
    HRESULT hr = out.space.Merge(in_effs[i]->Criteria(), out.remaps[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// A literal's index is meaningful only within its own effectivity, so the function is remapped
// before it joins the shared formula. Callers add all their roots before calling Build on the
// space.
FormulaRef RootOf(Merged& io_m, size_t in_which, const PLMCfgFltSop& in_sop) {
  PLMCfgFltSop r;
  PLMCfgFltSpace::RemapSop(in_sop, io_m.remaps[in_which], r);
  return io_m.space.AddSop(io_m.f, r);
}

// The result view of combining effectivities compiled for in_views: their
// common view, or the one single view among "every view" ones.
HRESULT CombinedView(const std::vector<const PLMCfgFltEffectivity*>& in_effs, int& out_view) {
  // Views 3,1,3 combine to 1, views 3,3 to 3, and views 1,2 are refused.
  out_view = 3;
  for (const PLMCfgFltEffectivity* e : in_effs) {
    int v = e->GetCompiledView();
    if (v == 3) continue;
    if (out_view != 3 && out_view != v) return E_INVALIDARG;
    out_view = v;
  }
  return S_OK;
}

// Drops the entries of an every-view input that lie outside a single-view result; Validate would
// reject them there.
bool ViewAllowed(int in_resultView, int in_entryView) { return in_resultView == 3 || in_resultView == in_entryView; }

// Models listed by name in the entries, ascending.
std::vector<PLMCfgInGuid> ListedModels(const std::vector<const PLMCfgFltEntry*>& in_entries) {
  // Slot 0 is skipped because it names no model. Null entries stand for inputs lacking this domain
  // and view.
  std::set<PLMCfgInGuid> s;
  for (const PLMCfgFltEntry* e : in_entries)
    if (e)
      for (size_t m = 1; m < e->models.size(); ++m) s.insert(e->models[m].model);
  return std::vector<PLMCfgInGuid>(s.begin(), s.end());
}

std::vector<PLMCfgInGuid> UnionChanges(const std::vector<const PLMCfgFltEntry*>& in_entries) {
  // The set removes duplicates and sorts, giving the strictly ascending order Validate demands of
  // changes.
  std::set<PLMCfgInGuid> s;
  for (const PLMCfgFltEntry* e : in_entries)
    if (e) s.insert(e->changes.begin(), e->changes.end());
  return std::vector<PLMCfgInGuid>(s.begin(), s.end());
}

// One (domain, view) of a result, with the formula roots of its inputs per model.
struct Pending {
  Key key;
  std::vector<PLMCfgInGuid> models;            // [0] unset (others), then ascending
  std::vector<std::vector<FormulaRef>> roots;  // per model, per input
  std::vector<PLMCfgInGuid> changes;
};

// Builds the pendings of a combination of effectivities over in_keys.
void Prepare(const std::vector<const PLMCfgFltEffectivity*>& in_effs, const std::vector<Key>& in_keys,
             const PLMCfgInGuid& in_model, Merged& io_m, std::vector<Pending>& out) {
  for (const Key& k : in_keys) {
    Pending p;
    p.key = k;
    // Kept parallel to in_effs, with null where an input has no such entry, so that index i also
    // selects the right remap.
    std::vector<const PLMCfgFltEntry*> entries;
    for (const PLMCfgFltEffectivity* e : in_effs) entries.push_back(e->FindEntry(k.first, k.second));
    p.models.push_back(PLMCfgInGuid());
    if (in_model.IsValuated()) p.models.push_back(in_model);
    else
      for (const PLMCfgInGuid& g : ListedModels(entries)) p.models.push_back(g);
    p.changes = UnionChanges(entries);
    for (size_t m = 0; m < p.models.size(); ++m) {
      std::vector<FormulaRef> r;
      for (size_t i = 0; i < entries.size(); ++i) {
        // A missing entry counts as FALSE. When one model was asked for, the fallback slot is
        // FALSE as well, so the result says nothing true about other models.
        if (!entries[i] || (m == 0 && in_model.IsValuated())) r.push_back(io_m.f.False());
        else r.push_back(RootOf(io_m, i, entries[i]->FunctionOf(p.models[m])));
      }
      p.roots.push_back(r);
    }
    out.push_back(p);
  }
}

// Computes every pending with in_combine (BDDs of the inputs -> result) and fills the result.
template <typename Combine>
HRESULT Finish(Merged& io_m, std::vector<Pending>& io_pending, int in_view, const PLMCfgEeSemanticOptions& in_opt,
               Combine in_combine, PLMCfgFltEffectivity& out_eff) {
  // Roots that could not be formed are caught here, before any of them reaches the encoding or the
  // BDD code.
  for (const Pending& p : io_pending)
    for (const auto& r : p.roots)
      for (FormulaRef x : r)
        if (x == kInvalidFormula) return E_INVALIDARG;
  HRESULT hr = io_m.space.Build(io_m.f);
  if (FAILED(hr)) return hr;
  // A single manager serves all pendings, so the node budget applies to the whole operation and
  // not to each function.
  BddManager mgr(io_m.space.GetEncoding().VarCount(), in_opt.nodeBudget);
  // The result is assembled locally and moved out at the end, so a failure part way leaves out_eff
  // as it was.
  PLMCfgFltEffectivity result;
  result.SetCompiledView(in_view);
  result.Criteria() = io_m.space.Criteria();
  for (const Pending& p : io_pending) {
    PLMCfgFltEntry e;
    e.domain = p.key.first;
    e.view = p.key.second;
    e.changes = p.changes;
    for (size_t m = 0; m < p.models.size(); ++m) {
      std::vector<BddRef> bdds;
      hr = FormulaToBdd(io_m.space.GetEncoding(), mgr, io_m.f, p.roots[m], bdds);
      if (FAILED(hr)) return hr;
      BddRef r = in_combine(mgr, bdds);
      // The combine step returns a bare reference and no HRESULT, so its outcome must be checked
      // before SopOf turns it into cubes.
      if (FAILED(hr = PLMCfgFltSemantics::CheckRef(mgr, r))) return hr;
      PLMCfgFltModelFunction mf;
      mf.model = p.models[m];
      if (FAILED(hr = io_m.space.SopOf(mgr, r, in_opt.maxCubes, mf.sop))) return hr;
      e.models.push_back(std::move(mf));
    }
    result.Entries().push_back(std::move(e));
  }
  out_eff = std::move(result);
  return S_OK;
}

}  // namespace

// Rebuilds the part of in_src under in_root inside io_dst, replacing each atom's domain d by
// in_domainMap[d]. The done map keeps shared subformulas shared. An atom outside the map, or an
// invalid root, gives kInvalidFormula.
FormulaRef CopyFormula(const Formula& in_src, FormulaRef in_root, Formula& io_dst,
                       const std::vector<uint32_t>& in_domainMap) {
  if (!in_src.IsValid(in_root)) return kInvalidFormula;
  std::map<FormulaRef, FormulaRef> done;
  for (FormulaRef r : in_src.Reachable({in_root})) {
    std::vector<FormulaRef> kids;
    // Relies on Reachable listing children before their parents, so each child already has its
    // copy.
    for (FormulaRef c : in_src.Children(r)) kids.push_back(done[c]);
    FormulaRef n = kInvalidFormula;
    switch (in_src.Op(r)) {
      case FormulaOp::kFalse: n = io_dst.False(); break;
      case FormulaOp::kTrue: n = io_dst.True(); break;
      case FormulaOp::kAtom: {
        Atom a = in_src.AtomOf(r);
        if (a.domain >= in_domainMap.size()) return kInvalidFormula;
        a.domain = in_domainMap[a.domain];
        n = io_dst.AddAtom(a);
        break;
      }
      case FormulaOp::kNot: n = io_dst.Not(kids.at(0)); break;
      case FormulaOp::kAnd: n = io_dst.And(kids); break;
      case FormulaOp::kOr: n = io_dst.Or(kids); break;
      case FormulaOp::kXor: n = kids.size() == 2 ? io_dst.Xor(kids[0], kids[1]) : kInvalidFormula; break;
    }
    done[r] = n;
  }
  return done[in_root];
}

// Tells whether the function equals an evolution part ANDed with a variant part. The BDD attempt
// runs only with a positive node budget; if it cannot finish, the same question is put to the
// decider as a satisfiability test. out_path is optional and reports which way was taken.
HRESULT Decouplable(const PLMCfgFltSpace& in_space, const Formula& in_f, FormulaRef in_root,
                    const PLMCfgEeSemanticOptions& in_opt, bool& out_decouplable, DecisionPath* out_path) {
  out_decouplable = false;
  if (in_opt.nodeBudget > 0) {
    BddManager mgr(in_space.GetEncoding().VarCount(), in_opt.nodeBudget);
    BddRef f;
    HRESULT hr = FormulaToBdd(in_space.GetEncoding(), mgr, in_f, in_root, f);
    // An invalid argument is final, while any other failure falls through to the decider below.
    if (hr == E_INVALIDARG) return hr;
    if (SUCCEEDED(hr)) {
      // Each projection drops one kind of criterion, and f always implies both. For f = v AND t
      // they are t and v, whose AND is f again, so it splits. For f = v OR t both are TRUE, whose
      // AND is TRUE and not f, so it does not. Comparing references suffices because BDDs within
      // one manager are canonical.
      BddRef ev = mgr.Exists(f, in_space.VarSet(mgr, IsVariant));
      BddRef va = mgr.Exists(f, in_space.VarSet(mgr, IsEvolution));
      BddRef both = mgr.And(ev, va);
      if (both.IsValid()) {
        out_decouplable = both == f;
        if (out_path) *out_path = DecisionPath::kBdd;
        return S_OK;
      }
    }
  }
  // f(v, t') and f(v', t) and not f(v, t) has no model exactly when f splits.
  const size_t n = in_space.Criteria().size();
  PLMCfgFltSpace twice;
  twice.Criteria() = in_space.Criteria();
  // The second half of the table holds the primed copies: criterion d has its copy at d + n. With
  // n = 3, an evolution criterion 1 becomes 4 in evoPrimed and stays 1 in varPrimed.
  twice.Criteria().insert(twice.Criteria().end(), in_space.Criteria().begin(), in_space.Criteria().end());
  std::vector<uint32_t> same(n), evoPrimed(n), varPrimed(n);
  for (uint32_t d = 0; d < n; ++d) {
    same[d] = d;
    evoPrimed[d] = IsEvolution(in_space.Criteria()[d]) ? d + static_cast<uint32_t>(n) : d;
    varPrimed[d] = IsVariant(in_space.Criteria()[d]) ? d + static_cast<uint32_t>(n) : d;
  }
  Formula g;
  FormulaRef a = CopyFormula(in_f, in_root, g, same);
  FormulaRef b = CopyFormula(in_f, in_root, g, evoPrimed);
  FormulaRef c = CopyFormula(in_f, in_root, g, varPrimed);
  if (a == kInvalidFormula || b == kInvalidFormula || c == kInvalidFormula) return E_INVALIDARG;
  FormulaRef q = g.And({b, c, g.Not(a)});
  HRESULT hr = twice.Build(g);
  if (FAILED(hr)) return hr;
  Decider decider(twice.GetEncoding(), PLMCfgFltSemantics::DeciderOptionsOf(in_opt));
  bool sat = false;
  hr = decider.Satisfiable(g, q, sat, out_path);
  if (FAILED(hr)) return hr;
  // A model is a counterexample to splitting. For f = v OR t, taking v and t false with both
  // primed copies true satisfies q, so f is not decouplable.
  out_decouplable = !sat;
  return S_OK;
}

// Covers every view and model of the domain. out_decouplable holds only if each function splits,
// whereas one literal of a kind anywhere is enough to set its flag. A domain without entries
// returns S_FALSE with all three flags false.
HRESULT ClassifyDomain(const PLMCfgFltEffectivity& in_eff, int in_domain, const PLMCfgEeSemanticOptions& in_opt,
                       bool& out_decouplable, bool& out_evolution, bool& out_variant) {
  out_decouplable = out_evolution = out_variant = false;
  std::vector<const PLMCfgFltEntry*> entries;
  for (const PLMCfgFltEntry& e : in_eff.Entries())
    if (e.domain == in_domain) entries.push_back(&e);
  if (entries.empty()) return S_FALSE;
  Merged m;
  HRESULT hr = MergeAll({&in_eff}, m);
  if (FAILED(hr)) return hr;
  std::vector<FormulaRef> roots;
  std::vector<const PLMCfgFltSop*> decided;  // one decision per distinct function
  for (const PLMCfgFltEntry* e : entries)
    for (const PLMCfgFltModelFunction& mf : e->models) {
      bool earlier = false;
      // Functions are compared as stored, cube by cube. Equivalent ones written differently are
      // decided separately, which costs time but does not change the answer.
      for (const PLMCfgFltSop* d : decided) earlier = earlier || *d == mf.sop;
      if (earlier) continue;
      decided.push_back(&mf.sop);
      roots.push_back(RootOf(m, 0, mf.sop));
      // A FALSE function has no literals to look at, so it is counted as evolution explicitly.
      if (mf.sop.empty()) out_evolution = true;
      for (const PLMCfgFltCube& cube : mf.sop)
        for (const PLMCfgFltLiteral& l : cube) {
          // The literals here are not remapped, so they must be looked up in the input's own
          // criteria and not in m.space.
          const PLMCfgFltCriterion& c = in_eff.Criteria()[l.criterion];
          if (IsEvolution(c)) out_evolution = true;
          if (IsVariant(c)) out_variant = true;
        }
    }
  // Reached, for instance, when every function is TRUE: its cube has no literals, and the domain
  // still gets a kind.
  if (!out_evolution && !out_variant) out_evolution = true;
  if (FAILED(hr = m.space.Build(m.f))) return hr;
  out_decouplable = true;
  for (FormulaRef r : roots) {
    bool d = false;
    if (FAILED(hr = Decouplable(m.space, m.f, r, in_opt, d))) return hr;
    if (!d) {
      // One failing function settles the answer, and the kind flags were completed in the earlier
      // loop, so stopping early loses nothing.
      out_decouplable = false;
      break;
    }
  }
  return S_OK;
}

HRESULT XorOnEvol(const PLMCfgFltEffectivity& in_a, const PLMCfgFltEffectivity& in_b, const PLMCfgInGuid& in_model,
                  const PLMCfgEeSemanticOptions& in_opt, PLMCfgFltEffectivity& out_eff) {
  std::vector<const PLMCfgFltEffectivity*> effs{&in_a, &in_b};
  int view = 3;
  HRESULT hr = CombinedView(effs, view);
  if (FAILED(hr)) return hr;
  // Takes the union of the keys: an entry present on one side only is compared with FALSE and so
  // appears as a difference. The ordered set also keeps the result's entries sorted.
  std::set<Key> keys;
  for (const PLMCfgFltEffectivity* e : effs)
    for (const PLMCfgFltEntry& en : e->Entries())
      if (ViewAllowed(view, en.view)) keys.insert(Key(en.domain, en.view));
  Merged m;
  if (FAILED(hr = MergeAll(effs, m))) return hr;
  std::vector<Pending> pending;
  Prepare(effs, std::vector<Key>(keys.begin(), keys.end()), in_model, m, pending);
  PLMCfgFltSpace* space = &m.space;
  return Finish(m, pending, view, in_opt,
                [space](BddManager& mgr, const std::vector<BddRef>& b) {
                  // Variant criteria must be removed from each side before the XOR. With a = v AND
                  // t and b = t, both project to t and the result is FALSE; XOR first would give t
                  // AND NOT v, which projects to t and reports a difference in evolution that is
                  // not there.
                  BddRef vars = space->VarSet(mgr, IsVariant);
                  return mgr.Xor(mgr.Exists(b[0], vars), mgr.Exists(b[1], vars));
                },
                out_eff);
}

HRESULT Intersection(const std::vector<const PLMCfgFltEffectivity*>& in_effs, const PLMCfgInGuid& in_model,
                     const PLMCfgEeSemanticOptions& in_opt, PLMCfgFltEffectivity& out_eff) {
  if (in_effs.empty()) return E_INVALIDARG;
  for (const PLMCfgFltEffectivity* e : in_effs)
    if (!e) return E_INVALIDARG;
  int view = 3;
  HRESULT hr = CombinedView(in_effs, view);
  if (FAILED(hr)) return hr;
  std::vector<Key> keys;
  for (const PLMCfgFltEntry& en : in_effs[0]->Entries()) {
    if (!ViewAllowed(view, en.view)) continue;
    // A key missing from one input would make the AND FALSE, so such an entry is left out
    // altogether. Taking keys from the first input keeps its entry order.
    bool everywhere = true;
    for (const PLMCfgFltEffectivity* e : in_effs) everywhere = everywhere && e->FindEntry(en.domain, en.view);
    if (everywhere) keys.push_back(Key(en.domain, en.view));
  }
  Merged m;
  if (FAILED(hr = MergeAll(in_effs, m))) return hr;
  std::vector<Pending> pending;
  Prepare(in_effs, keys, in_model, m, pending);
  return Finish(m, pending, view, in_opt,
                [](BddManager& mgr, const std::vector<BddRef>& b) {
                  // TRUE is the neutral start for AND, so a single input comes back as its own
                  // function.
                  BddRef r = mgr.True();
                  for (BddRef x : b) r = mgr.And(r, x);
                  return r;
                },
                out_eff);
}

// Lists the named models for which every entry matching the domain and view is unsatisfiable. The
// fallback slot is not reported, as it has no model to name.
HRESULT FalseOnModels(const PLMCfgFltEffectivity& in_eff, int in_domain, int in_view,
                      const PLMCfgEeSemanticOptions& in_opt, std::vector<PLMCfgInGuid>& out_models) {
  out_models.clear();
  std::vector<const PLMCfgFltEntry*> entries;
  HRESULT hr = in_eff.EntriesForView(in_domain, in_view, entries);
  if (FAILED(hr)) return hr;
  // Without this return, models named in other domains would have nothing to test and would all be
  // listed as false.
  if (entries.empty()) return S_OK;
  Merged m;
  if (FAILED(hr = MergeAll({&in_eff}, m))) return hr;
  std::vector<const PLMCfgFltEntry*> all;  // the binary's recorded models are those of every entry
  for (const PLMCfgFltEntry& e : in_eff.Entries()) all.push_back(&e);
  std::vector<PLMCfgInGuid> models = ListedModels(all);
  // A model with the functions of an earlier one (a model the expression
  // does not name) takes its answer: sameAs[i] is that earlier model.
  std::vector<size_t> sameAs(models.size());
  std::vector<std::vector<FormulaRef>> roots(models.size());
  for (size_t i = 0; i < models.size(); ++i) {
    sameAs[i] = i;
    for (size_t j = 0; j < i && sameAs[i] == i; ++j) {
      // Compares only with models that represent themselves, so sameAs leads to the representative
      // in one step. For three models with equal functions it becomes 0,0,0, and only model 0 gets
      // roots.
      bool same = sameAs[j] == j;
      for (size_t k = 0; k < entries.size() && same; ++k)
        same = entries[k]->FunctionOf(models[i]) == entries[k]->FunctionOf(models[j]);
      if (same) sameAs[i] = j;
    }
    if (sameAs[i] == i)
      for (const PLMCfgFltEntry* e : entries) roots[i].push_back(RootOf(m, 0, e->FunctionOf(models[i])));
  }
  if (FAILED(hr = m.space.Build(m.f))) return hr;
  Decider decider(m.space.GetEncoding(), PLMCfgFltSemantics::DeciderOptionsOf(in_opt));
  std::vector<bool> isFalse(models.size(), true);
  for (size_t i = 0; i < models.size(); ++i) {
    if (sameAs[i] != i) {
      // The representative has a smaller index, so its answer is already final here.
      isFalse[i] = isFalse[sameAs[i]];
    } else {
      for (FormulaRef r : roots[i]) {
        bool sat = false;
        if (FAILED(hr = decider.Satisfiable(m.f, r, sat))) return hr;
        // One satisfiable entry is enough to keep the model off the list.
        isFalse[i] = isFalse[i] && !sat;
      }
    }
    if (isFalse[i]) out_models.push_back(models[i]);
  }
  return S_OK;
}

}  // namespace PLMCfgFltEffectivityOps
