#include "ORXCfgExpressionComparisonSpace.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ORXCfgTypesConversionServices.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltDecisionSpace.h"

namespace ORXCfgComparison {

namespace {

// The compiled binaries this thread read last, each with its parse, most
// recent first. Comparisons read the same binaries again and again (a list
// against one binary, the same pair asked three questions), and reading is a
// large part of a small comparison.
//
// Per thread: the library runs on its callers' threads and takes no lock, so
// nothing here is shared; a thread's cache lives until the thread ends.
// Found by content, never by where the caller keeps the bytes: the size and
// the stored checksum pick candidates and every byte is compared. Bounded:
// kItems binaries of kBytes in all, none above kLargest (larger ones are
// read at every call: deciding on them costs far more than reading them);
// the least recently used go first.
class ReadCache {
public:
  static constexpr size_t kItems = 16;
  static constexpr size_t kBytes = 1024 * 1024;
  static constexpr size_t kLargest = kBytes / 4;

  std::shared_ptr<const PLMCfgFltEffectivity> Find(const unsigned char* in_data, size_t in_size) {
    for (size_t i = 0; i < m_items.size(); ++i) {
      Item& it = m_items[i];
      if (it.bytes.size() != in_size || std::memcmp(it.bytes.data() + 8, in_data + 8, 4) != 0 ||
          std::memcmp(it.bytes.data(), in_data, in_size) != 0)
        continue;
      std::rotate(m_items.begin(), m_items.begin() + static_cast<long>(i), m_items.begin() + static_cast<long>(i) + 1);
      return m_items.front().eff;
    }
    return nullptr;
  }

  // Keeps a binary read successfully; a binary too large, or no memory to
  // keep it, leaves the cache as it was.
  void Keep(const unsigned char* in_data, size_t in_size, const std::shared_ptr<const PLMCfgFltEffectivity>& in_eff) {
    if (in_size > kLargest) return;
    try {
      Item it{std::vector<unsigned char>(in_data, in_data + in_size), in_eff};
      while (!m_items.empty() && (m_items.size() == kItems || m_bytes + in_size > kBytes)) {
        m_bytes -= m_items.back().bytes.size();
        m_items.pop_back();
      }
      m_items.insert(m_items.begin(), std::move(it));
      m_bytes += in_size;
    } catch (const std::bad_alloc&) {
    }
  }

private:
  struct Item {
    std::vector<unsigned char> bytes;
    std::shared_ptr<const PLMCfgFltEffectivity> eff;
  };
  std::vector<Item> m_items;
  size_t m_bytes = 0;  // of the binaries kept
};

constexpr size_t kChecksumEnd = 12;  // the frame's header: tag, version, length, checksum

thread_local ReadCache t_readCache;

}  // namespace

HRESULT ReadEffectivity(const ORXBinary& in_binary, std::shared_ptr<const PLMCfgFltEffectivity>& out_eff) {
  if (in_binary.IsEmpty()) return E_UNABLE_TO_READ_COMPILED_FORM;
  const unsigned char* data = in_binary.Data();
  const size_t size = in_binary.Size();
  if (size >= kChecksumEnd) {
    if (std::shared_ptr<const PLMCfgFltEffectivity> known = t_readCache.Find(data, size)) {
      out_eff = std::move(known);
      return S_OK;
    }
  }
  std::unique_ptr<PLMCfgBioBuffer> buf(ORXCfgTypesConversionServices::ConvertBinary(in_binary, 0));
  if (!buf) return E_OUTOFMEMORY;
  PLMCfgInObject* obj = nullptr;
  HRESULT hr = PLMCfgCompiledBinaryParser::Read(*buf, obj);
  std::unique_ptr<PLMCfgInObject> owner(obj);  // adopts the parser's new object
  if (FAILED(hr)) return hr;
  PLMCfgFltEffectivity* eff = PLMCfgFltEffectivity::cast(obj);
  if (!eff) return E_UNABLE_TO_READ_COMPILED_FORM;
  owner.release();
  std::shared_ptr<const PLMCfgFltEffectivity> read;
  try {
    read.reset(eff);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;  // reset has deleted eff
  }
  t_readCache.Keep(data, size, read);
  out_eff = std::move(read);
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
  side.bytes = in_binary.Data();
  side.size = in_binary.Size();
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

bool IsIdentity(const PLMCfgFltRemap& in_remap) {
  for (uint32_t c = 0; c < in_remap.criterion.size(); ++c) {
    if (in_remap.criterion[c] != c) return false;
    const std::vector<uint32_t>& v = in_remap.values[c];
    for (uint32_t i = 0; i < v.size(); ++i)
      if (v[i] != i) return false;
  }
  return true;
}

// The conjunction of a side's entries on one model (no entry: FALSE).
PLMCfgFltFunction SideFunction(PLMCfgFltDecisionSpace& io_space, const CompiledSide& in_side,
                               const PLMCfgFltRemap& in_remap, const PLMCfgInGuid& in_model) {
  if (in_side.entries.empty()) return io_space.False();
  std::vector<PLMCfgFltFunction> parts;
  for (const PLMCfgFltEntry* e : in_side.entries) {
    PLMCfgFltFunction r = io_space.Sop(e->FunctionOf(in_model), in_remap);
    if (r == kInvalidFunction) return kInvalidFunction;
    parts.push_back(r);
  }
  return io_space.And(parts);
}

// The sums of products of one side on one model, one per entry, for the
// shortcuts: as they stand (in_remap null) or rewritten onto the space.
struct SideSops {
  std::vector<const PLMCfgFltSop*> sops;
  std::vector<PLMCfgFltSop> remapped;
};

void SopsOf(const CompiledSide& in_side, const PLMCfgFltRemap* in_remap, const PLMCfgInGuid& in_model, SideSops& out) {
  out.remapped.resize(in_remap ? in_side.entries.size() : 0);
  for (size_t i = 0; i < in_side.entries.size(); ++i) {
    const PLMCfgFltSop& sop = in_side.entries[i]->FunctionOf(in_model);
    if (!in_remap) {
      out.sops.push_back(&sop);
      continue;
    }
    PLMCfgFltDecisionSpace::RemapSop(sop, *in_remap, out.remapped[i]);
    out.sops.push_back(&out.remapped[i]);
  }
}

// Structural shortcuts: sufficient conditions read off the sums of products,
// over every configuration of the switches (so they hold in both modes).
// Each answers "yes" or "don't know"; a question they leave open is decided.

// Literal b admits only values literal a admits (same criterion).
bool LiteralWithin(const PLMCfgFltLiteral& in_b, const PLMCfgFltLiteral& in_a, uint8_t in_kind) {
  switch (in_kind) {
    case PLMCfgFltCriterion::kExclusiveFeature:
      return std::includes(in_a.options.begin(), in_a.options.end(), in_b.options.begin(), in_b.options.end());
    case PLMCfgFltCriterion::kFeature:
    case PLMCfgFltCriterion::kNamedEff: return in_b.option == in_a.option && in_b.positive == in_a.positive;
    case PLMCfgFltCriterion::kTree:
      for (const auto& it : in_b.items) {
        bool found = false;
        for (const auto& at : in_a.items) found = found || (at.first == it.first && (at.second || !it.second));
        if (!found) return false;
      }
      return true;
    default:
      for (const PLMCfgFltRange& r : in_b.ranges) {
        bool found = false;
        for (const PLMCfgFltRange& q : in_a.ranges)
          found = found || (q.from <= r.from && (!q.hasTo || (r.hasTo && r.to <= q.to)));
        if (!found) return false;
      }
      return true;
  }
}

// Cube b lies within cube a: every literal of a is implied by a literal of b
// on its criterion (literals ascend by criterion).
bool CubeWithin(const PLMCfgFltCube& in_b, const PLMCfgFltCube& in_a, const std::vector<PLMCfgFltCriterion>& in_crit) {
  size_t j = 0;
  for (const PLMCfgFltLiteral& la : in_a) {
    while (j < in_b.size() && in_b[j].criterion < la.criterion) ++j;
    bool found = false;
    for (size_t k = j; k < in_b.size() && in_b[k].criterion == la.criterion && !found; ++k)
      found = LiteralWithin(in_b[k], la, in_crit[la.criterion].kind);
    if (!found) return false;
  }
  return true;
}

// A digest of a cube's literals: equal cubes have equal digests.
uint64_t CubeDigest(const PLMCfgFltCube& in_cube) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (const PLMCfgFltLiteral& l : in_cube) {
    mix(l.criterion);
    for (uint32_t o : l.options) mix(o);
    mix(l.option);
    mix(l.positive);
    for (const PLMCfgFltRange& r : l.ranges) {
      mix(static_cast<uint64_t>(r.from));
      mix(r.hasTo ? static_cast<uint64_t>(r.to) : 1);
    }
    for (const auto& it : l.items) mix(it.first * 2u + (it.second ? 1u : 0u));
  }
  return h;
}

// Every cube of b lies within some cube of a, within io_work cube pairs: a
// cube of a with the same digest is tried first (rewritten sums of products
// mostly share cubes), then every cube of a.
bool SopWithin(const PLMCfgFltSop& in_b, const PLMCfgFltSop& in_a, const std::vector<PLMCfgFltCriterion>& in_crit,
               size_t& io_work) {
  std::vector<std::pair<uint64_t, size_t>> byDigest;
  byDigest.reserve(in_a.size());
  for (size_t i = 0; i < in_a.size(); ++i) byDigest.emplace_back(CubeDigest(in_a[i]), i);
  std::sort(byDigest.begin(), byDigest.end());
  for (const PLMCfgFltCube& cb : in_b) {
    bool found = false;
    const uint64_t d = CubeDigest(cb);
    auto it = std::lower_bound(byDigest.begin(), byDigest.end(), std::make_pair(d, size_t(0)));
    for (; it != byDigest.end() && it->first == d && !found; ++it) found = CubeWithin(cb, in_a[it->second], in_crit);
    for (size_t n = 0; n < in_a.size() && !found; ++n) {
      if (io_work == 0) return false;
      --io_work;
      found = CubeWithin(cb, in_a[n], in_crit);
    }
    if (!found) return false;
  }
  return true;
}

// Side b (a conjunction) implies side a: each entry of a has an entry of b within it.
bool SideWithin(const SideSops& in_b, const SideSops& in_a, const std::vector<PLMCfgFltCriterion>& in_crit,
                size_t& io_work) {
  if (in_b.sops.empty()) return true;  // b is FALSE
  if (in_a.sops.empty()) return false;
  for (const PLMCfgFltSop* sa : in_a.sops) {
    bool found = false;
    for (const PLMCfgFltSop* sb : in_b.sops) found = found || SopWithin(*sb, *sa, in_crit, io_work);
    if (!found) return false;
  }
  return true;
}

// The same bytes read in the same view and mode: the same set.
bool SameSide(const CompiledSide& in_a, const CompiledSide& in_b) {
  if (in_a.valid != in_b.valid || in_a.size != in_b.size || in_a.entries.size() != in_b.entries.size()) return false;
  for (size_t i = 0; i < in_a.entries.size(); ++i)
    if (in_a.entries[i]->domain != in_b.entries[i]->domain || in_a.entries[i]->view != in_b.entries[i]->view)
      return false;
  return in_a.bytes == in_b.bytes || std::memcmp(in_a.bytes, in_b.bytes, in_a.size) == 0;
}

// Merges the criteria of both sides into the space. When both sides carry
// the same table and are read in one mode, only the criteria their functions
// use are merged: the others constrain nothing (each admits some value, and
// no validity is added over them), so every answer is the same, and the
// space, its encoding and its BDDs stay as small as the functions.
HRESULT MergeSides(PLMCfgFltDecisionSpace& io_space, const CompiledSide& in_a, const CompiledSide& in_b,
                   PLMCfgFltRemap& out_ra, PLMCfgFltRemap& out_rb, bool& out_sameRemap) {
  const std::vector<PLMCfgFltCriterion>& ta = in_a.eff->Criteria();
  const std::vector<PLMCfgFltCriterion>& tb = in_b.eff->Criteria();
  out_sameRemap = in_a.valid == in_b.valid && (in_a.eff == in_b.eff || PLMCfgFltDecisionSpace::SameTable(ta, tb));
  if (!out_sameRemap) {
    if (FAILED(io_space.Merge(ta, out_ra)) || FAILED(io_space.Merge(tb, out_rb))) return E_INVALIDARG;
    return S_OK;
  }
  std::vector<bool> used(ta.size(), false);
  for (const CompiledSide* side : {&in_a, &in_b})
    for (const PLMCfgFltEntry* e : side->entries)
      for (const PLMCfgFltModelFunction& mf : e->models)
        for (const PLMCfgFltCube& cube : mf.sop)
          for (const PLMCfgFltLiteral& l : cube) used[l.criterion] = true;
  std::vector<PLMCfgFltCriterion> table;
  std::vector<uint32_t> at(ta.size(), 0);
  for (uint32_t c = 0; c < ta.size(); ++c)
    if (used[c]) {
      at[c] = static_cast<uint32_t>(table.size());
      table.push_back(ta[c]);
    }
  PLMCfgFltRemap compact;
  if (FAILED(io_space.Merge(table, compact))) return E_INVALIDARG;
  out_ra.criterion.assign(ta.size(), 0);
  out_ra.values.assign(ta.size(), {});
  for (uint32_t c = 0; c < ta.size(); ++c)
    if (used[c]) {
      out_ra.criterion[c] = compact.criterion[at[c]];
      out_ra.values[c] = std::move(compact.values[at[c]]);
    }
  return S_OK;
}

// Cube pairs the shortcuts may look at in one question; beyond, the question is decided.
constexpr size_t kShortcutWork = size_t(1) << 18;

}  // namespace

HRESULT Decide(Question in_q, const CompiledSide& in_a, const CompiledSide& in_b, const PLMCfgEeSemanticOptions& in_opt,
               bool& out_answer) {
  if (in_q == Question::kIntersects && in_a.valid != in_b.valid) {
    // The two sets meet only within the valid side's, among valid
    // configurations, where the other side's switches read as the option
    // chosen: the same question in mode 1 on both sides, without one
    // variable per option and the validity formula over the switches.
    CompiledSide a = in_a, b = in_b;
    a.valid = b.valid = true;
    return Decide(in_q, a, b, in_opt, out_answer);
  }
  PLMCfgFltDecisionSpace space;
  PLMCfgFltRemap ra, rbOwn;
  bool sameRemap = false;
  HRESULT hr = MergeSides(space, in_a, in_b, ra, rbOwn, sameRemap);
  if (FAILED(hr)) return hr;
  const PLMCfgFltRemap& rb = sameRemap ? ra : rbOwn;

  const std::vector<PLMCfgInGuid> models = ModelsOf(in_a, in_b);
  const bool free = !in_a.valid || !in_b.valid;
  const PLMCfgFltFunction validity = free && (in_a.valid || in_b.valid) ? ValidityOf(space) : space.True();
  struct Pair {
    PLMCfgFltFunction a, b;
    bool known;  // answered by a shortcut
  };
  std::vector<Pair> pairs;
  // b within a is a set inclusion only when a's set is not narrowed by validity where b's is not.
  const bool bWithinA = in_q == Question::kIncludes ? !in_a.valid || in_b.valid : in_a.valid == in_b.valid;
  const bool same = in_q != Question::kIntersects && SameSide(in_a, in_b);
  const bool tryWithin = !same && in_q != Question::kIntersects && bWithinA;
  // The shortcuts compare literals on one table: the sides' own when they
  // share it, the space's when both map onto it unchanged, else rewritten copies.
  const bool asTheyStand = tryWithin && (sameRemap || (IsIdentity(ra) && IsIdentity(rb)));
  const std::vector<PLMCfgFltCriterion>& table = sameRemap ? in_a.eff->Criteria() : space.Criteria();
  size_t work = kShortcutWork;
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
    bool known = same;
    if (tryWithin) {
      SideSops sa, sb;
      SopsOf(in_a, asTheyStand ? nullptr : &ra, m, sa);
      SopsOf(in_b, asTheyStand ? nullptr : &rb, m, sb);
      known = SideWithin(sb, sa, table, work);
      if (known && in_q == Question::kEqual) known = SideWithin(sa, sb, table, work);
    }
    pairs.push_back(Pair{a, b, known});
  }

  hr = space.Build(free ? PLMCfgFltDecisionSpace::Validity::kFree : PLMCfgFltDecisionSpace::Validity::kValid);
  if (FAILED(hr)) return hr;
  bool answer = in_q != Question::kIntersects;  // all models for equal/includes, some model for intersects
  for (const Pair& p : pairs) {
    if (p.known) continue;  // equal / including on this model
    bool yes = false;
    switch (in_q) {
      case Question::kEqual: hr = space.Equivalent(p.a, p.b, in_opt, yes); break;
      case Question::kIncludes: hr = space.Implies(p.b, p.a, in_opt, yes); break;
      case Question::kIntersects: hr = space.Intersects(p.a, p.b, in_opt, yes); break;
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
