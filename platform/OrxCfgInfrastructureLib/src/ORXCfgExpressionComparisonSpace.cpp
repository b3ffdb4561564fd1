#include "ORXCfgExpressionComparisonSpace.h"

#include <algorithm>

#include "ORXCfgTypesConversionServices.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltDecisionSpace.h"

namespace ORXCfgComparison {

HRESULT ReadEffectivity(const ORXBinary& in_binary, std::unique_ptr<PLMCfgFltEffectivity>& out_eff) {
  if (in_binary.IsEmpty()) return E_UNABLE_TO_READ_COMPILED_FORM;
  std::unique_ptr<PLMCfgBioBuffer> buf(ORXCfgTypesConversionServices::ConvertBinary(in_binary, 0));
  if (!buf) return E_OUTOFMEMORY;
  PLMCfgInObject* obj = nullptr;
  HRESULT hr = PLMCfgCompiledBinaryParser::Read(*buf, obj);
  std::unique_ptr<PLMCfgInObject> owner(obj);  // adopts the parser's new object
  if (FAILED(hr)) return hr;
  PLMCfgFltEffectivity* eff = PLMCfgFltEffectivity::cast(obj);
  if (!eff) return E_UNABLE_TO_READ_COMPILED_FORM;
  owner.release();
  out_eff.reset(eff);
  return S_OK;
}

HRESULT EntriesOfView(const PLMCfgFltEffectivity& in_eff, int in_view, std::vector<const PLMCfgFltEntry*>& out_entries) {
  if (in_view < 0 || in_view > kNoView) return E_INVALIDARG;
  const int compiled = in_eff.GetCompiledView();
  int view = in_view;
  if (view == kNoView) view = compiled == kNoView ? 1 : compiled;
  else if (compiled != kNoView && compiled != view) return E_INVALIDARG;
  out_entries.clear();
  for (const PLMCfgFltEntry& e : in_eff.Entries())
    if (e.view == view) out_entries.push_back(&e);
  return S_OK;
}

HRESULT ReadSide(const ORXBinary& in_binary, int in_view, bool in_valid, CompiledSide& out_side) {
  CompiledSide side;
  HRESULT hr = ReadEffectivity(in_binary, side.eff);
  if (FAILED(hr)) return hr;
  hr = EntriesOfView(*side.eff, in_view, side.entries);
  if (FAILED(hr)) return hr;
  side.valid = in_valid;
  out_side = std::move(side);
  return S_OK;
}

namespace {

// The models compared: those either side records, ascending (a model
// outside both does not count); when neither records one, the unset GUID,
// whose function is the one every model has.
std::vector<PLMCfgInGuid> ModelsOf(const CompiledSide& in_a, const CompiledSide& in_b) {
  std::vector<PLMCfgInGuid> models;
  for (const CompiledSide* s : {&in_a, &in_b})
    for (const PLMCfgFltEntry& e : s->eff->Entries())
      for (const PLMCfgFltModelFunction& mf : e.models)
        if (mf.model.IsValuated()) models.push_back(mf.model);
  std::sort(models.begin(), models.end());
  models.erase(std::unique(models.begin(), models.end()), models.end());
  if (models.empty()) models.push_back(PLMCfgInGuid());
  return models;
}

// Exactly one option of every exclusive feature, over independent switches
// (there, "one of {o}" is option o's switch).
PLMCfgFltFunction ValidityOf(PLMCfgFltDecisionSpace& io_space) {
  std::vector<PLMCfgFltFunction> all;
  const std::vector<PLMCfgFltCriterion>& crit = io_space.Criteria();
  for (uint32_t d = 0; d < crit.size(); ++d) {
    if (crit[d].kind != PLMCfgFltCriterion::kExclusiveFeature) continue;
    const uint32_t n = static_cast<uint32_t>(crit[d].values.size());
    PLMCfgFltLiteral some;
    some.criterion = d;
    std::vector<PLMCfgFltFunction> on(n);
    for (uint32_t o = 0; o < n; ++o) {
      PLMCfgFltLiteral one;
      one.criterion = d;
      one.options = {o};
      on[o] = io_space.Literal(one);
      some.options.push_back(o);
    }
    all.push_back(io_space.Literal(some));
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = i + 1; j < n; ++j) all.push_back(io_space.Not(io_space.And({on[i], on[j]})));
  }
  return io_space.And(all);
}

PLMCfgFltFunction SideFunction(PLMCfgFltDecisionSpace& io_space, const CompiledSide& in_side,
                               const PLMCfgFltRemap& in_remap, const PLMCfgInGuid& in_model) {
  if (in_side.entries.empty()) return io_space.False();
  std::vector<PLMCfgFltFunction> parts;
  for (const PLMCfgFltEntry* e : in_side.entries) {
    PLMCfgFltSop sop;
    PLMCfgFltDecisionSpace::RemapSop(e->FunctionOf(in_model), in_remap, sop);
    PLMCfgFltFunction r = io_space.Sop(sop);
    if (r == kInvalidFunction) return kInvalidFunction;
    parts.push_back(r);
  }
  return io_space.And(parts);
}

}  // namespace

HRESULT Decide(Question in_q, const CompiledSide& in_a, const CompiledSide& in_b, const PLMCfgEeSemanticOptions& in_opt,
               bool& out_answer) {
  PLMCfgFltDecisionSpace space;
  PLMCfgFltRemap ra, rb;
  if (FAILED(space.Merge(in_a.eff->Criteria(), ra)) || FAILED(space.Merge(in_b.eff->Criteria(), rb)))
    return E_INVALIDARG;

  const std::vector<PLMCfgInGuid> models = ModelsOf(in_a, in_b);
  const bool free = !in_a.valid || !in_b.valid;
  const PLMCfgFltFunction validity = free && (in_a.valid || in_b.valid) ? ValidityOf(space) : space.True();
  std::vector<std::pair<PLMCfgFltFunction, PLMCfgFltFunction>> pairs;
  std::vector<std::vector<const PLMCfgFltSop*>> asked;  // per model asked, the functions of both sides' entries
  for (const PLMCfgInGuid& m : models) {
    // A model whose functions are those of a model already asked (a model
    // that neither expression names) gives the same answer: asked once.
    std::vector<const PLMCfgFltSop*> fns;
    for (const CompiledSide* s : {&in_a, &in_b})
      for (const PLMCfgFltEntry* e : s->entries) fns.push_back(&e->FunctionOf(m));
    bool seen = false;
    for (const auto& earlier : asked) {
      bool same = true;
      for (size_t i = 0; i < fns.size() && same; ++i) same = *earlier[i] == *fns[i];
      seen = seen || same;
    }
    if (seen) continue;
    asked.push_back(fns);
    PLMCfgFltFunction a = SideFunction(space, in_a, ra, m);
    PLMCfgFltFunction b = SideFunction(space, in_b, rb, m);
    if (free && in_a.valid) a = space.And({a, validity});
    if (free && in_b.valid) b = space.And({b, validity});
    if (a == kInvalidFunction || b == kInvalidFunction) return E_INVALIDARG;
    pairs.emplace_back(a, b);
  }

  HRESULT hr = space.Build(free ? PLMCfgFltDecisionSpace::Validity::kFree : PLMCfgFltDecisionSpace::Validity::kValid);
  if (FAILED(hr)) return hr;
  bool answer = in_q != Question::kIntersects;  // all models for equal/includes, some model for intersects
  for (const auto& p : pairs) {
    bool yes = false;
    switch (in_q) {
      case Question::kEqual: hr = space.Equivalent(p.first, p.second, in_opt, yes); break;
      case Question::kIncludes: hr = space.Implies(p.second, p.first, in_opt, yes); break;
      case Question::kIntersects: hr = space.Intersects(p.first, p.second, in_opt, yes); break;
    }
    if (FAILED(hr)) return hr;
    if (in_q == Question::kIntersects ? yes : !yes) {
      answer = yes;
      break;
    }
  }
  out_answer = answer;
  return S_OK;
}

}  // namespace ORXCfgComparison
