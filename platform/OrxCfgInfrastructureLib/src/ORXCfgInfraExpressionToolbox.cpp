/*
 * Reports which kinds of criteria the functions of a compiled effectivity depend on, and whether
 * they are constantly true or false. Both public overloads end in Classify, which reads the
 * binary, gathers one function per entry for a given model, or those of the recorded models when
 * none is given, and skips repeats. ClassifyFunction finds the criteria of one function and Note
 * turns them into flags. Results gather in a copy of the caller's record, which is written back
 * only on success.
 */
#include "ORXCfgInfraExpressionToolbox.h"

#include <memory>
#include <vector>

#include "ORXCfgExpressionComparisonSpace.h"
#include "PLMCfgFltDecisionSpace.h"

namespace {

// Which criteria of a function count, by the caller's selection.
struct Seen {
  // A date criterion with a valuated id counts as a model date, one without as a global date.
  bool globalDate = true;
  bool modelDate = true;
};

// The feature and named-effectivity kinds return before the last line, so they do not set
// isEvolution_. A date that in_seen leaves out also returns early and sets no flag at all.
void Note(const PLMCfgFltCriterion& in_c, const Seen& in_seen, PLMCfgEVCClassification& io_f) {
  switch (in_c.kind) {
    case PLMCfgFltCriterion::kExclusiveFeature:
    case PLMCfgFltCriterion::kFeature: io_f.isVariant_ = 1; return;
    case PLMCfgFltCriterion::kNamedEff: io_f.isNamedEff_ = 1; return;
    case PLMCfgFltCriterion::kDate:
      if (in_c.id.IsValuated() ? !in_seen.modelDate : !in_seen.globalDate) return;
      io_f.isDate_ = 1;
      break;
    case PLMCfgFltCriterion::kMilestone: io_f.isMilestone_ = 1; break;
    case PLMCfgFltCriterion::kUnit: io_f.isUnit_ = 1; break;
    case PLMCfgFltCriterion::kSerial:
    case PLMCfgFltCriterion::kTree:
      // The series decides the flag here: 12 gives product state, 14 manufacturing plan, 13 unit.
      // With a series not tested here, only isEvolution_ is set.
      if (in_c.series == 12 || in_c.series == 18) io_f.isProductState_ = 1;
      if (in_c.series == 14 || in_c.series == 19) io_f.isManufPlan_ = 1;
      if (in_c.series == 13) io_f.isUnit_ = 1;
      break;
  }
  io_f.isEvolution_ = 1;
}

// One function: the criteria its BDD depends on, or (beyond the budget) the
// criteria its sum of products names.
HRESULT ClassifyFunction(const PLMCfgFltEffectivity& in_eff, const PLMCfgFltSop& in_sop, const Seen& in_seen,
                         const PLMCfgEeSemanticOptions& in_opt, PLMCfgEVCClassification& out_f) {
  const std::vector<PLMCfgFltCriterion>& crit = in_eff.Criteria();
  std::vector<bool> uses(crit.size(), false);
  // Answers read from the written form, kept when the BDD gives none: an empty sum is false, an
  // empty cube makes the sum true. A sum such as A or not A is not recognised as true this way.
  bool isTrue = false, isFalse = in_sop.empty();
  for (const PLMCfgFltCube& cube : in_sop) {
    if (cube.empty()) isTrue = true;
    for (const PLMCfgFltLiteral& l : cube)
      if (l.criterion < uses.size()) uses[l.criterion] = true;
  }

  PLMCfgFltDecisionSpace space;
  PLMCfgFltRemap remap;
  PLMCfgFltFunction root = kInvalidFunction;
  if (SUCCEEDED(space.Merge(crit, remap))) {  // the identity unless the table names a criterion twice
    PLMCfgFltSop sop;
    PLMCfgFltDecisionSpace::RemapSop(in_sop, remap, sop);
    root = space.Sop(sop);
  }
  if (root == kInvalidFunction) return E_INVALIDARG;
  // Real dependencies replace the named criteria when they can be computed. For example, (A and B)
  // or (A and not B) names both but depends on A alone, so B is dropped; with a node budget of 0,
  // B still counts.
  if (SUCCEEDED(space.Build()) && in_opt.nodeBudget > 0) {
    std::vector<bool> depends;
    bool bddTrue = false, bddFalse = false;
    if (SUCCEEDED(space.Dependencies(root, in_opt, depends, bddTrue, bddFalse))) {
      isTrue = bddTrue;
      isFalse = bddFalse;
      // depends follows the merged numbering and uses the table's own, so two positions naming one
      // criterion read the same flag.
      for (uint32_t d = 0; d < crit.size(); ++d) uses[d] = depends[remap.criterion[d]];
    }
  }
  PLMCfgEVCClassification one;
  for (uint32_t d = 0; d < crit.size(); ++d)
    if (uses[d]) Note(crit[d], in_seen, one);
  one.isTrue_ = isTrue ? 1 : 0;
  one.isFalse_ = isFalse ? 1 : 0;
  out_f = one;
  return S_OK;
}

HRESULT Classify(const ORXBinary& in_binary, const PLMCfgInGuid* in_model, const Seen& in_seen,
                 PLMCfgEVCClassification& io_c, int in_domain, int in_view, const PLMCfgEeSemanticOptions& in_opt) {
  std::shared_ptr<const PLMCfgFltEffectivity> eff;
  HRESULT hr = ORXCfgComparison::ReadEffectivity(in_binary, eff);
  if (FAILED(hr)) return hr;
  std::vector<const PLMCfgFltEntry*> entries;
  hr = eff->EntriesForView(in_domain, in_view, entries);
  if (FAILED(hr)) return hr;

  std::vector<const PLMCfgFltSop*> functions;
  for (const PLMCfgFltEntry* e : entries) {
    if (in_model) {
      functions.push_back(&e->FunctionOf(*in_model));
      continue;
    }
    for (const PLMCfgFltModelFunction& mf : e->models) functions.push_back(&mf.sop);
  }
  // Work on a copy: if a later function fails, the caller's record is left as it was.
  PLMCfgEVCClassification result = io_c;
  result.BeginFill();
  for (size_t i = 0; i < functions.size(); ++i) {
    // A function equal to an earlier one (the recorded models that the
    // expression does not name share one) classifies the same.
    bool earlier = false;
    for (size_t j = 0; j < i && !earlier; ++j) earlier = *functions[j] == *functions[i];
    if (earlier) continue;
    PLMCfgEVCClassification one;
    hr = ClassifyFunction(*eff, *functions[i], in_seen, in_opt, one);
    if (FAILED(hr)) return hr;
    result.AddFunction(one);
  }
  io_c = result;
  // S_FALSE means no entry was found for this domain and view; io_c has still been replaced by the
  // result of BeginFill.
  return entries.empty() ? S_FALSE : S_OK;
}

}  // namespace

HRESULT ORXCfgInfraExpressionToolbox::GetClassificationFromEvalObject(const ORXBinary& in_binary,
                                                                      const PLMCfgInGuid& in_model,
                                                                      PLMCfgEVCClassification& io_classification,
                                                                      PLMCfgDiversityDomain in_domain,
                                                                      PLMCfgExpressionView in_view,
                                                                      const PLMCfgEeSemanticOptions& in_opt) {
  if (!in_model.IsValuated()) return E_INVALIDARG;
  return Classify(in_binary, &in_model, Seen(), io_classification, in_domain, in_view, in_opt);
}

HRESULT ORXCfgInfraExpressionToolbox::GetClassificationFromEvalObject(const ORXBinary& in_binary,
                                                                      ORXCfgContextSelection in_context,
                                                                      PLMCfgEVCClassification& io_classification,
                                                                      PLMCfgDiversityDomain in_domain,
                                                                      PLMCfgExpressionView in_view,
                                                                      const PLMCfgEeSemanticOptions& in_opt) {
  Seen seen;
  // A context leaves out one kind of date at most; criteria of other kinds count in all three.
  switch (in_context) {
    case Context_Global: seen.modelDate = false; break;
    case Context_Model: seen.globalDate = false; break;
    case Context_All: break;
    default: return E_INVALIDARG;
  }
  return Classify(in_binary, nullptr, seen, io_classification, in_domain, in_view, in_opt);
}
