#pragma once
// Operations on compiled effectivities and on semantic functions, over a
// PLMCfgFltSpace: the decoupling test (BDD, or SAT beyond the budget), the
// exclusive-or on evolution, the intersection, the models on which a
// function is false. Internal to the engine library.
//
// Every operation makes its own space, formula and BDD manager and drops
// them before it returns; nothing is shared, so callers on different
// threads are safe. Budget overflow comes back as E_OUTOFMEMORY from the
// operations that need a BDD (projections, sums of products); yes/no
// questions go to the SAT solver instead.
#include <list>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeSemanticOptions.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgFltEffectivitySpace.h"

namespace PLMCfgFltEffectivityOps {

inline bool IsVariant(const PLMCfgFltCriterion& c) {
  return c.kind == PLMCfgFltCriterion::kExclusiveFeature || c.kind == PLMCfgFltCriterion::kFeature;
}
inline bool IsEvolution(const PLMCfgFltCriterion& c) { return c.IsEvolution(); }

// A copy of the DAG below in_root into io_dst, each atom's domain d mapped
// to in_domainMap[d].
PLMCfgCore::FormulaRef CopyFormula(const PLMCfgCore::Formula& in_src, PLMCfgCore::FormulaRef in_root,
                                   PLMCfgCore::Formula& io_dst, const std::vector<uint32_t>& in_domainMap);

// Whether f = (exists variant . f) and (exists evolution . f), over a built
// space: by BDD within the budget, else by one SAT call on
// f(v, t') and f(v', t) and not f(v, t). out_path (optional) tells which.
HRESULT Decouplable(const PLMCfgFltSpace& in_space, const PLMCfgCore::Formula& in_f, PLMCfgCore::FormulaRef in_root,
                    const PLMCfgEeSemanticOptions& in_opt, bool& out_decouplable,
                    PLMCfgCore::DecisionPath* out_path = nullptr);

// Classification of every function of one domain of a compiled effectivity
// (every view, every model): decouplable when each is; the evolution part
// is given when some function depends on evolution criteria or is FALSE,
// the variant part when some depends on variant criteria; when neither
// would be given, the evolution part is. S_FALSE when the domain is absent.
HRESULT ClassifyDomain(const PLMCfgFltEffectivity& in_eff, int in_domain, const PLMCfgEeSemanticOptions& in_opt,
                       bool& out_decouplable, bool& out_evolution, bool& out_variant);

// Per (domain, view) held by either (an absent one reads FALSE), per model:
// (exists variant . A) xor (exists variant . B). With a valuated model only
// that model's function is computed (others FALSE in the result).
HRESULT XorOnEvol(const PLMCfgFltEffectivity& in_a, const PLMCfgFltEffectivity& in_b, const PLMCfgInGuid& in_model,
                  const PLMCfgEeSemanticOptions& in_opt, PLMCfgFltEffectivity& out_eff);

// Per (domain, view) held by all, per model: the conjunction. Model as above.
// E_INVALIDARG for an empty list or views that cannot be combined.
HRESULT Intersection(const std::vector<const PLMCfgFltEffectivity*>& in_effs, const PLMCfgInGuid& in_model,
                     const PLMCfgEeSemanticOptions& in_opt, PLMCfgFltEffectivity& out_eff);

// The models the effectivity records (those its entries list by name) whose
// function in the entries of (domain, view) is FALSE in every view asked
// (view 3: every view held), ascending.
HRESULT FalseOnModels(const PLMCfgFltEffectivity& in_eff, int in_domain, int in_view,
                      const PLMCfgEeSemanticOptions& in_opt, std::vector<PLMCfgInGuid>& out_models);

}  // namespace PLMCfgFltEffectivityOps
