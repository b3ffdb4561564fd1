#include "ORXCfgExpressionComparisonSpace.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "ORXCfgTypesConversionServices.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgCoreDecider.h"

using namespace PLMCfgCore;

namespace ORXCfgComparison {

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
  if (in_binary.IsEmpty()) return E_UNABLE_TO_READ_COMPILED_FORM;
  std::unique_ptr<PLMCfgBioBuffer> buf(ORXCfgTypesConversionServices::ConvertBinary(in_binary, 0));
  if (!buf) return E_OUTOFMEMORY;
  PLMCfgInObject* obj = nullptr;
  HRESULT hr = PLMCfgCompiledBinaryParser::Read(*buf, obj);
  std::unique_ptr<PLMCfgInObject> owner(obj);
  if (FAILED(hr)) return hr;
  PLMCfgFltEffectivity* eff = PLMCfgFltEffectivity::cast(obj);
  if (!eff) return E_UNABLE_TO_READ_COMPILED_FORM;
  CompiledSide side;
  hr = EntriesOfView(*eff, in_view, side.entries);
  if (FAILED(hr)) return hr;
  owner.release();
  side.eff.reset(eff);
  side.valid = in_valid;
  out_side = std::move(side);
  return S_OK;
}

namespace {

// The models either side lists by name, ascending, after the unset GUID
// that stands for every model listed by neither.
std::vector<PLMCfgInGuid> ModelsOf(const CompiledSide& in_a, const CompiledSide& in_b) {
  std::vector<PLMCfgInGuid> models;
  for (const CompiledSide* s : {&in_a, &in_b})
    for (const PLMCfgFltEntry* e : s->entries)
      for (const PLMCfgFltModelFunction& mf : e->models)
        if (mf.model.IsValuated()) models.push_back(mf.model);
  std::sort(models.begin(), models.end());
  models.erase(std::unique(models.begin(), models.end()), models.end());
  models.insert(models.begin(), PLMCfgInGuid());
  return models;
}

PLMCfgFltSpace::Remap IdentityRemap(const std::vector<PLMCfgFltCriterion>& in_table) {
  PLMCfgFltSpace::Remap r;
  r.criterion.resize(in_table.size());
  r.values.resize(in_table.size());
  for (uint32_t c = 0; c < in_table.size(); ++c) {
    r.criterion[c] = c;
    r.values[c].resize(in_table[c].values.size());
    for (uint32_t v = 0; v < r.values[c].size(); ++v) r.values[c][v] = v;
  }
  return r;
}

// No two criteria of the table are the same criterion (Merge would unite them).
bool DistinctIdentities(const std::vector<PLMCfgFltCriterion>& in_table) {
  std::set<std::tuple<uint8_t, uint8_t, PLMCfgInGuid>> seen;
  for (const PLMCfgFltCriterion& c : in_table)
    if (!seen.emplace(c.kind, c.series, c.id).second) return false;
  return true;
}

bool SameTable(const std::vector<PLMCfgFltCriterion>& a, const std::vector<PLMCfgFltCriterion>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a[i].SameIdentity(b[i]) || a[i].flag != b[i].flag || a[i].values != b[i].values || a[i].keys != b[i].keys)
      return false;
  return true;
}

// The same table as PLMCfgFltSpace::Build, for a validity mode of choice.
HRESULT BuildEncoding(const PLMCfgFltSpace& in_space, const Formula& in_f, ValidityMode in_mode, Encoding& out_enc) {
  std::vector<DomainDesc> descs;
  for (const PLMCfgFltCriterion& c : in_space.Criteria()) {
    const uint32_t n = static_cast<uint32_t>(c.values.size());
    switch (c.kind) {
      case PLMCfgFltCriterion::kExclusiveFeature: descs.push_back(DomainDesc::ExclusiveFeature(n)); break;
      case PLMCfgFltCriterion::kFeature: descs.push_back(DomainDesc::Feature(n)); break;
      case PLMCfgFltCriterion::kNamedEff: descs.push_back(DomainDesc::Feature(1)); break;
      case PLMCfgFltCriterion::kTree: {
        std::vector<int32_t> parents;
        for (int64_t p : c.keys) parents.push_back(p < 0 ? -1 : static_cast<int32_t>(p));
        descs.push_back(DomainDesc::Tree(parents));
        break;
      }
      default: descs.push_back(DomainDesc::Ordered({})); break;
    }
  }
  CollectBoundaries(in_f, descs);
  return Encoding::Build(descs, in_mode, out_enc);
}

// Exactly one option of every exclusive feature, over independent switches.
FormulaRef ValidityOf(const PLMCfgFltSpace& in_space, Formula& io_f) {
  std::vector<FormulaRef> all;
  const std::vector<PLMCfgFltCriterion>& crit = in_space.Criteria();
  for (uint32_t d = 0; d < crit.size(); ++d) {
    if (crit[d].kind != PLMCfgFltCriterion::kExclusiveFeature) continue;
    const uint32_t n = static_cast<uint32_t>(crit[d].values.size());
    std::vector<uint32_t> options(n);
    std::vector<FormulaRef> on(n);
    for (uint32_t o = 0; o < n; ++o) {
      options[o] = o;
      on[o] = io_f.AddAtom(Atom::Option(d, o));
    }
    all.push_back(io_f.AddAtom(Atom::OptionSet(d, options)));
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t j = i + 1; j < n; ++j) all.push_back(io_f.Not(io_f.And(on[i], on[j])));
  }
  return io_f.And(all);
}

FormulaRef SideFunction(const PLMCfgFltSpace& in_space, const CompiledSide& in_side, const PLMCfgFltSpace::Remap& in_remap,
                        const PLMCfgInGuid& in_model, Formula& io_f) {
  if (in_side.entries.empty()) return io_f.False();
  std::vector<FormulaRef> parts;
  for (const PLMCfgFltEntry* e : in_side.entries) {
    PLMCfgFltSop sop;
    PLMCfgFltSpace::RemapSop(e->FunctionOf(in_model), in_remap, sop);
    FormulaRef r = in_space.AddSop(io_f, sop);
    if (r == kInvalidFormula) return kInvalidFormula;
    parts.push_back(r);
  }
  return io_f.And(parts);
}

}  // namespace

HRESULT Decide(Question in_q, const CompiledSide& in_a, const CompiledSide& in_b, const PLMCfgEeSemanticOptions& in_opt,
               bool& out_answer) {
  PLMCfgFltSpace space;
  PLMCfgFltSpace::Remap ra, rb;
  // The first table is the space's as it stands; the other is merged into it
  // unless it is the same table (binaries compiled over the same criteria).
  if (DistinctIdentities(in_a.eff->Criteria())) {
    space.Criteria() = in_a.eff->Criteria();
    ra = IdentityRemap(space.Criteria());
  } else if (FAILED(space.Merge(in_a.eff->Criteria(), ra))) {
    return E_INVALIDARG;
  }
  if (SameTable(in_a.eff->Criteria(), in_b.eff->Criteria())) rb = ra;
  else if (FAILED(space.Merge(in_b.eff->Criteria(), rb))) return E_INVALIDARG;

  const std::vector<PLMCfgInGuid> models = ModelsOf(in_a, in_b);
  const bool free = !in_a.valid || !in_b.valid;
  Formula f;
  const FormulaRef validity = free && (in_a.valid || in_b.valid) ? ValidityOf(space, f) : f.True();
  std::vector<std::pair<FormulaRef, FormulaRef>> pairs;
  for (const PLMCfgInGuid& m : models) {
    FormulaRef a = SideFunction(space, in_a, ra, m, f);
    FormulaRef b = SideFunction(space, in_b, rb, m, f);
    if (a == kInvalidFormula || b == kInvalidFormula) return E_INVALIDARG;
    if (free && in_a.valid) a = f.And(a, validity);
    if (free && in_b.valid) b = f.And(b, validity);
    pairs.emplace_back(a, b);
  }

  Encoding enc;
  HRESULT hr = BuildEncoding(space, f, free ? ValidityMode::kFree : ValidityMode::kValid, enc);
  if (FAILED(hr)) return hr;
  Decider decider(enc, PLMCfgFltSemantics::DeciderOptionsOf(in_opt));
  bool answer = in_q != Question::kIntersects;  // all models for equal/includes, some model for intersects
  for (const auto& p : pairs) {
    bool yes = false;
    switch (in_q) {
      case Question::kEqual: hr = decider.Equivalent(f, p.first, p.second, yes); break;
      case Question::kIncludes: hr = decider.Implies(f, p.second, p.first, yes); break;
      case Question::kIntersects: hr = decider.Intersects(f, p.first, p.second, yes); break;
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
