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
//
// Each binary kept gets the number of its criteria table: the number of a
// binary kept with the same table bytes, else a new one (never reused), so
// two binaries of one number carry the same table.
class ReadCache {
public:
  static constexpr size_t kItems = 16;
  static constexpr size_t kBytes = 1024 * 1024;
  static constexpr size_t kLargest = kBytes / 4;

  std::shared_ptr<const PLMCfgFltEffectivity> Find(const unsigned char* in_data, size_t in_size, uint64_t& out_table) {
    for (size_t i = 0; i < m_items.size(); ++i) {
      Item& it = m_items[i];
      if (it.bytes.size() != in_size || std::memcmp(it.bytes.data() + 8, in_data + 8, 4) != 0 ||
          std::memcmp(it.bytes.data(), in_data, in_size) != 0)
        continue;
      std::rotate(m_items.begin(), m_items.begin() + static_cast<long>(i), m_items.begin() + static_cast<long>(i) + 1);
      out_table = m_items.front().table;
      return m_items.front().eff;
    }
    return nullptr;
  }

  // Keeps a binary read successfully and answers its table's number; a
  // binary too large, or no memory to keep it, leaves the cache as it was (0).
  uint64_t Keep(const unsigned char* in_data, size_t in_size, const std::shared_ptr<const PLMCfgFltEffectivity>& in_eff) {
    if (in_size > kLargest) return 0;
    try {
      Item it{std::vector<unsigned char>(in_data, in_data + in_size), in_eff, 0, 0, 0};
      if (PLMCfgCompiledBinaryParser::CriteriaBytes(in_data, in_size, it.tableBegin, it.tableEnd))
        for (const Item& other : m_items)
          if (other.tableEnd - other.tableBegin == it.tableEnd - it.tableBegin &&
              PLMCfgCompiledBinaryParser::SameCriteria(other.bytes.data(), other.bytes.size(), in_data, in_size)) {
            it.table = other.table;
            break;
          }
      if (it.table == 0) it.table = ++m_lastTable;
      while (!m_items.empty() && (m_items.size() == kItems || m_bytes + in_size > kBytes)) {
        m_bytes -= m_items.back().bytes.size();
        m_items.pop_back();
      }
      m_items.insert(m_items.begin(), std::move(it));
      m_bytes += in_size;
      return m_items.front().table;
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }

private:
  struct Item {
    std::vector<unsigned char> bytes;
    std::shared_ptr<const PLMCfgFltEffectivity> eff;
    uint64_t table;                 // its criteria table's number
    size_t tableBegin, tableEnd;    // the table's bytes (both 0: not found)
  };
  std::vector<Item> m_items;
  size_t m_bytes = 0;  // of the binaries kept
  uint64_t m_lastTable = 0;
};

constexpr size_t kChecksumEnd = 12;  // the frame's header: tag, version, length, checksum

thread_local ReadCache t_readCache;

}  // namespace

HRESULT ReadEffectivity(const ORXBinary& in_binary, std::shared_ptr<const PLMCfgFltEffectivity>& out_eff) {
  uint64_t table = 0;
  return ReadEffectivity(in_binary, out_eff, table);
}

HRESULT ReadEffectivity(const ORXBinary& in_binary, std::shared_ptr<const PLMCfgFltEffectivity>& out_eff,
                        uint64_t& out_table) {
  if (in_binary.IsEmpty()) return E_UNABLE_TO_READ_COMPILED_FORM;
  const unsigned char* data = in_binary.Data();
  const size_t size = in_binary.Size();
  if (size >= kChecksumEnd) {
    uint64_t table = 0;
    if (std::shared_ptr<const PLMCfgFltEffectivity> known = t_readCache.Find(data, size, table)) {
      out_eff = std::move(known);
      out_table = table;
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
  out_table = t_readCache.Keep(data, size, read);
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
  HRESULT hr = ReadEffectivity(in_binary, side.eff, side.table);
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
// mostly share cubes), then every cube of a from the one the previous cube
// of b lay within (cubes cut from one cube mostly come together).
bool SopWithin(const PLMCfgFltSop& in_b, const PLMCfgFltSop& in_a, const std::vector<PLMCfgFltCriterion>& in_crit,
               size_t& io_work) {
  std::vector<std::pair<uint64_t, size_t>> byDigest;
  byDigest.reserve(in_a.size());
  for (size_t i = 0; i < in_a.size(); ++i) byDigest.emplace_back(CubeDigest(in_a[i]), i);
  std::sort(byDigest.begin(), byDigest.end());
  size_t last = 0;  // the cube of a the previous cube of b lay within
  for (const PLMCfgFltCube& cb : in_b) {
    bool found = false;
    const uint64_t d = CubeDigest(cb);
    auto it = std::lower_bound(byDigest.begin(), byDigest.end(), std::make_pair(d, size_t(0)));
    for (; it != byDigest.end() && it->first == d && !found; ++it)
      if (CubeWithin(cb, in_a[it->second], in_crit)) found = true, last = it->second;
    for (size_t n = 0; n < in_a.size() && !found; ++n) {
      if (io_work == 0) return false;
      --io_work;
      const size_t at = (last + n) % in_a.size();
      if (CubeWithin(cb, in_a[at], in_crit)) found = true, last = at;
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

// Witnesses: one configuration that answers a question by itself, inside
// one side and outside the other (not equal, not including) or inside both
// (intersecting). A point is built from the cubes by a bounded greedy search,
// then checked on the two functions themselves
// (PLMCfgFltDecisionSpace::Evaluate), so a witness answers as the decision
// would; a search that finds none leaves the question to the decision.
class WitnessSearch {
public:
  // A literal of a side on criterion d of the space; vmap maps its values.
  struct Lit {
    uint32_t d;
    const PLMCfgFltLiteral* l;
    const std::vector<uint32_t>* vmap;
  };
  typedef std::vector<Lit> Cube;    // by ascending criterion
  typedef std::vector<Cube> Entry;  // a disjunction
  typedef std::vector<Entry> Side;  // a conjunction; none: FALSE

  WitnessSearch(const PLMCfgFltDecisionSpace& in_space, bool in_free, size_t in_work)
      : m_space(in_space), m_crit(in_space.Criteria()), m_free(in_free), m_work(in_work) {
    m_default.resize(m_crit.size());
    for (uint32_t d = 0; d < m_crit.size(); ++d) {
      const PLMCfgFltCriterion& c = m_crit[d];
      if (c.kind == PLMCfgFltCriterion::kNamedEff) m_default[d].chosen.assign(1, false);
      else if (c.kind == PLMCfgFltCriterion::kFeature || (c.kind == PLMCfgFltCriterion::kExclusiveFeature && m_free))
        m_default[d].chosen.assign(c.values.size(), false);
    }
  }

  // The entries of a side on one model, onto the space.
  static void SideOf(const CompiledSide& in_side, const PLMCfgFltRemap& in_remap, const PLMCfgInGuid& in_model,
                     Side& out) {
    out.clear();
    for (const PLMCfgFltEntry* e : in_side.entries) {
      out.emplace_back();
      for (const PLMCfgFltCube& cube : e->FunctionOf(in_model)) {
        Cube c;
        c.reserve(cube.size());
        for (const PLMCfgFltLiteral& l : cube)
          c.push_back(Lit{in_remap.criterion[l.criterion], &l, &in_remap.values[l.criterion]});
        std::sort(c.begin(), c.end(), [](const Lit& a, const Lit& b) { return a.d < b.d; });
        out.back().push_back(std::move(c));
      }
    }
  }

  // A point of in_fx outside in_fy: inside a cube of in_x's first entry and
  // outside every cube of one entry of in_y.
  bool Outside(const Side& in_x, PLMCfgFltFunction in_fx, const Side& in_y, PLMCfgFltFunction in_fy) {
    if (in_x.empty()) return false;
    static const Side kFalse(1);  // one entry without cubes
    size_t failed = 0;
    for (const Entry& target : in_y.empty() ? kFalse : in_y) {
      if (m_used > m_work || failed >= kMaxFailures) return false;
      // Cubes that the target holds as they stand give no witness: tried last.
      std::vector<uint64_t> held;
      for (const Cube& c : target) held.push_back(Digest(c));
      std::sort(held.begin(), held.end());
      std::vector<const Cube*> order, last;
      for (const Cube& c : in_x[0])
        (std::binary_search(held.begin(), held.end(), Digest(c)) ? last : order).push_back(&c);
      order.insert(order.end(), last.begin(), last.end());
      for (const Cube* base : order) {
        if (m_used > m_work || failed >= kMaxFailures) return false;
        if (TryOutside(*base, target) && Check(in_fx, true) && Check(in_fy, false)) return true;
        ++failed;
      }
    }
    return false;
  }

  // A point inside both: inside a cube of each first entry.
  bool Common(const Side& in_a, PLMCfgFltFunction in_fa, const Side& in_b, PLMCfgFltFunction in_fb) {
    if (in_a.empty() || in_b.empty()) return false;
    const Entry &ea = in_a[0], &eb = in_b[0];
    auto attempt = [&](const Cube& ca, const Cube& cb) {
      return TryCommon(ca, cb) && Check(in_fa, true) && Check(in_fb, true);
    };
    // Cubes alike on both sides first, then every pair.
    std::vector<std::pair<uint64_t, size_t>> db;
    for (size_t j = 0; j < eb.size(); ++j) db.emplace_back(Digest(eb[j]), j);
    std::sort(db.begin(), db.end());
    for (const Cube& ca : ea) {
      const uint64_t h = Digest(ca);
      for (auto it = std::lower_bound(db.begin(), db.end(), std::make_pair(h, size_t(0)));
           it != db.end() && it->first == h; ++it)
        if (++m_used > m_work) return false;
        else if (attempt(ca, eb[it->second])) return true;
    }
    for (const Cube& ca : ea)
      for (const Cube& cb : eb)
        if (++m_used > m_work) return false;
        else if (attempt(ca, cb)) return true;
    return false;
  }

private:
  static constexpr uint32_t kMaxCandidates = 64;  // values tried per criterion
  // Attempts at a point outside a side that may fail in one search: such a
  // witness mostly comes from the first cubes tried (those the other side
  // does not hold as they stand), and where those fail, the others mostly
  // fail alike (cubes covered by several of the other side's together).
  static constexpr size_t kMaxFailures = 2;

  static uint64_t Digest(const Cube& in_cube) {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const Lit& t : in_cube) {
      auto map = [&t](uint32_t o) { return o < t.vmap->size() ? (*t.vmap)[o] : o; };
      mix(t.d);
      for (uint32_t o : t.l->options) mix(map(o));
      mix(map(t.l->option));
      mix(t.l->positive);
      for (const PLMCfgFltRange& r : t.l->ranges) {
        mix(static_cast<uint64_t>(r.from));
        mix(r.hasTo ? static_cast<uint64_t>(r.to) : 1);
      }
      for (const auto& it : t.l->items) mix(map(it.first) * 2u + (it.second ? 1u : 0u));
    }
    return h;
  }

  bool InTree(const PLMCfgFltCriterion& in_c, int64_t in_e, uint32_t in_root, bool in_sub) const {
    for (size_t steps = 0; in_e >= 0 && steps <= in_c.keys.size(); ++steps) {
      if (in_e == in_root) return true;
      if (!in_sub || static_cast<size_t>(in_e) >= in_c.keys.size()) return false;
      in_e = in_c.keys[static_cast<size_t>(in_e)];
    }
    return false;
  }

  // The literal as the cubes state it (ranges as written: the check on the functions reads them as encoded).
  bool Holds(const Lit& in_t, const PLMCfgFltValue& in_v) {
    ++m_used;
    const PLMCfgFltCriterion& c = m_crit[in_t.d];
    const PLMCfgFltLiteral& l = *in_t.l;
    auto map = [&in_t](uint32_t o) { return o < in_t.vmap->size() ? (*in_t.vmap)[o] : UINT32_MAX; };
    auto on = [&in_v](uint32_t o) { return o < in_v.chosen.size() && in_v.chosen[o]; };
    switch (c.kind) {
      case PLMCfgFltCriterion::kExclusiveFeature:
        for (uint32_t o : l.options)
          if (m_free ? on(map(o)) : in_v.index == map(o)) return true;
        return false;
      case PLMCfgFltCriterion::kFeature: return on(map(l.option)) == l.positive;
      case PLMCfgFltCriterion::kNamedEff: return on(0) == l.positive;
      case PLMCfgFltCriterion::kTree:
        for (const auto& it : l.items)
          if (InTree(c, in_v.index, map(it.first), it.second)) return true;
        return false;
      default:
        for (const PLMCfgFltRange& r : l.ranges)
          if ((!r.hasTo || r.from <= r.to) && in_v.value >= r.from && (!r.hasTo || in_v.value <= r.to)) return true;
        return false;
    }
  }

  // Values of criterion d that every literal of in_fixed admits; for ordered
  // criteria also the values just outside the ranges of in_others.
  void Candidates(uint32_t in_d, const std::vector<const Lit*>& in_fixed, const std::vector<const Lit*>& in_others,
                  std::vector<PLMCfgFltValue>& out) {
    out.clear();
    const PLMCfgFltCriterion& c = m_crit[in_d];
    auto keep = [&](const PLMCfgFltValue& v) {
      for (const Lit* t : in_fixed)
        if (!Holds(*t, v)) return;
      out.push_back(v);
    };
    const uint32_t n = static_cast<uint32_t>(c.values.size());
    PLMCfgFltValue v = m_default[in_d];
    switch (c.kind) {
      case PLMCfgFltCriterion::kExclusiveFeature: {
        // The options of the first fixed literal, else the first options.
        std::vector<uint32_t>& opts = m_options;
        opts.clear();
        if (!in_fixed.empty())
          for (uint32_t o : in_fixed[0]->l->options) {
            const std::vector<uint32_t>& vm = *in_fixed[0]->vmap;
            if (o < vm.size() && vm[o] < n) opts.push_back(vm[o]);
          }
        else
          for (uint32_t o = 0; o < n && o < kMaxCandidates; ++o) opts.push_back(o);
        if (m_free && in_fixed.empty()) keep(v);  // every switch off
        for (uint32_t o : opts) {
          PLMCfgFltValue one = v;
          if (m_free) one.chosen[o] = true;
          else one.index = o;
          keep(one);
        }
        break;
      }
      case PLMCfgFltCriterion::kFeature:
      case PLMCfgFltCriterion::kNamedEff: {
        for (const Lit* t : in_fixed) {
          const uint32_t o = c.kind == PLMCfgFltCriterion::kNamedEff ? 0
                             : t->l->option < t->vmap->size() ? (*t->vmap)[t->l->option]
                                                               : UINT32_MAX;
          if (o < v.chosen.size()) v.chosen[o] = t->l->positive;
        }
        keep(v);
        for (uint32_t o = 0; o < v.chosen.size() && o < kMaxCandidates; ++o) {
          if (v.chosen[o]) continue;
          PLMCfgFltValue more = v;
          more.chosen[o] = true;
          keep(more);
        }
        break;
      }
      case PLMCfgFltCriterion::kTree:
        for (uint32_t e = 0; e < n && e < kMaxCandidates; ++e) {
          v.index = e;
          keep(v);
        }
        break;
      default: {
        std::vector<int64_t>& values = m_values;
        values.assign(1, 0);
        for (const std::vector<const Lit*>* lits : {&in_fixed, &in_others})
          for (const Lit* t : *lits)
            for (const PLMCfgFltRange& r : t->l->ranges) {
              if (r.from != INT64_MIN) values.push_back(lits == &in_fixed ? r.from : r.from - 1);
              if (r.hasTo) values.push_back(lits == &in_fixed ? r.to : r.to == INT64_MAX ? r.to : r.to + 1);
            }
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        for (int64_t x : values) {
          v.value = x;
          keep(v);
        }
        break;
      }
    }
  }

  // m_point: inside in_base, outside every cube of in_target (greedy: per
  // criterion the value that leaves the fewest target cubes standing).
  bool TryOutside(const Cube& in_base, const Entry& in_target) {
    m_point = m_default;
    m_set.clear();
    std::vector<size_t>& alive = m_alive;
    std::vector<size_t>& cursor = m_cursor;
    alive.resize(in_target.size());
    cursor.assign(in_target.size(), 0);
    for (size_t i = 0; i < alive.size(); ++i) alive[i] = i;
    size_t bc = 0;
    std::vector<const Lit*>& fixed = m_fixed;
    std::vector<const Lit*>& others = m_others;
    std::vector<std::pair<size_t, size_t>>& onD = m_onD;  // per alive cube: its literals on d
    std::vector<PLMCfgFltValue>& cands = m_cands;
    for (uint32_t d = 0; d < m_crit.size() && !alive.empty(); ++d) {
      m_used += alive.size();  // each standing cube is visited on every criterion
      if (m_used > m_work) return false;
      fixed.clear();
      while (bc < in_base.size() && in_base[bc].d < d) ++bc;
      for (size_t k = bc; k < in_base.size() && in_base[k].d == d; ++k) fixed.push_back(&in_base[k]);
      others.clear();
      onD.clear();
      for (size_t i : alive) {
        const Cube& tc = in_target[i];
        size_t& k = cursor[i];
        while (k < tc.size() && tc[k].d < d) ++k;
        size_t e = k;
        while (e < tc.size() && tc[e].d == d) others.push_back(&tc[e++]);
        onD.emplace_back(k, e);
      }
      if (others.empty()) continue;  // settled below from the base alone
      Candidates(d, fixed, others, cands);
      if (cands.empty()) return false;
      size_t best = 0, bestKills = 0;
      for (size_t ci = 0; ci < cands.size() && m_used <= m_work; ++ci) {
        size_t kills = 0;
        for (size_t a = 0; a < alive.size(); ++a)
          for (size_t k = onD[a].first; k < onD[a].second; ++k)
            if (!Holds(in_target[alive[a]][k], cands[ci])) {
              ++kills;
              break;
            }
        if (kills > bestKills) best = ci, bestKills = kills;
        if (kills == alive.size()) break;
      }
      m_point[d] = cands[best];
      size_t kept = 0;
      for (size_t a = 0; a < alive.size(); ++a) {
        bool dead = false;
        for (size_t k = onD[a].first; k < onD[a].second && !dead; ++k)
          dead = !Holds(in_target[alive[a]][k], m_point[d]);
        if (!dead) alive[kept++] = alive[a];
      }
      alive.resize(kept);
      m_set.push_back(d);
    }
    // The base's criteria not settled yet.
    return alive.empty() && Settle(in_base, nullptr);
  }

  // m_point: inside both cubes.
  bool TryCommon(const Cube& in_a, const Cube& in_b) {
    m_point = m_default;
    m_set.clear();
    return Settle(in_a, &in_b);
  }

  // Gives each criterion that the cubes constrain, and m_set does not hold, a value they admit.
  bool Settle(const Cube& in_a, const Cube* in_b) {
    std::vector<const Lit*>& fixed = m_fixed;
    std::vector<PLMCfgFltValue>& cands = m_cands;
    size_t i = 0, j = 0;
    const size_t nb = in_b ? in_b->size() : 0;
    while (i < in_a.size() || j < nb) {
      if (m_used > m_work) return false;
      const uint32_t d = std::min(i < in_a.size() ? in_a[i].d : UINT32_MAX, j < nb ? (*in_b)[j].d : UINT32_MAX);
      fixed.clear();
      for (; i < in_a.size() && in_a[i].d == d; ++i) fixed.push_back(&in_a[i]);
      for (; j < nb && (*in_b)[j].d == d; ++j) fixed.push_back(&(*in_b)[j]);
      if (std::find(m_set.begin(), m_set.end(), d) != m_set.end()) continue;
      m_others.clear();
      Candidates(d, fixed, m_others, cands);
      if (cands.empty()) return false;
      m_point[d] = cands[0];
    }
    return true;
  }

  // The point found lies inside (in_inside) or outside in_f.
  bool Check(PLMCfgFltFunction in_f, bool in_inside) {
    bool holds = false;
    return SUCCEEDED(m_space.Evaluate(in_f, m_point, holds)) && holds == in_inside;
  }

  const PLMCfgFltDecisionSpace& m_space;
  const std::vector<PLMCfgFltCriterion>& m_crit;
  const bool m_free;
  const size_t m_work;   // literal readings, cube visits and cube pairs allowed
  size_t m_used = 0;
  PLMCfgFltPoint m_default;  // a value of every criterion
  PLMCfgFltPoint m_point;
  std::vector<uint32_t> m_set;  // criteria TryOutside settled
  // Scratch of one attempt, kept for the next.
  std::vector<size_t> m_alive, m_cursor;
  std::vector<const Lit*> m_fixed, m_others;
  std::vector<std::pair<size_t, size_t>> m_onD;
  std::vector<PLMCfgFltValue> m_cands;
  std::vector<uint32_t> m_options;
  std::vector<int64_t> m_values;
};

// Merges the criteria of both sides into the space. When both sides carry
// the same table and are read in one mode, only the criteria their functions
// use are merged: the others constrain nothing (each admits some value, and
// no validity is added over them), so every answer is the same, and the
// space, its encoding and its BDDs stay as small as the functions.
HRESULT MergeSides(PLMCfgFltDecisionSpace& io_space, const CompiledSide& in_a, const CompiledSide& in_b,
                   PLMCfgFltRemap& out_ra, PLMCfgFltRemap& out_rb, bool& out_sameRemap) {
  const std::vector<PLMCfgFltCriterion>& ta = in_a.eff->Criteria();
  const std::vector<PLMCfgFltCriterion>& tb = in_b.eff->Criteria();
  out_sameRemap = in_a.valid == in_b.valid &&
                  (in_a.eff == in_b.eff || (in_a.table != 0 && in_a.table == in_b.table) ||
                   PLMCfgCompiledBinaryParser::SameCriteria(in_a.bytes, in_a.size, in_b.bytes, in_b.size));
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
  table.reserve(static_cast<size_t>(std::count(used.begin(), used.end(), true)));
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
// Literal readings and cube visits the witness search may make in one
// question: a base and a share of the literals of both sides; beyond, the
// question is decided.
constexpr size_t kWitnessWork = 256, kWitnessWorkPerLiteral = 2;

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
    bool known;       // answered by a shortcut
    bool bInA, aInB;  // shown by cube containment
    PLMCfgInGuid model;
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
  size_t work = kShortcutWork, literals = 0;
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
    for (const PLMCfgFltSop* f : fns)
      for (const PLMCfgFltCube& cube : *f) literals += cube.size();
    PLMCfgFltFunction a = SideFunction(space, in_a, ra, m);
    PLMCfgFltFunction b = SideFunction(space, in_b, rb, m);
    if (free && in_a.valid) a = space.And({a, validity});
    if (free && in_b.valid) b = space.And({b, validity});
    if (a == kInvalidFunction || b == kInvalidFunction) return E_INVALIDARG;
    Pair p{a, b, same, false, false, m};
    if (tryWithin) {
      SideSops sa, sb;
      SopsOf(in_a, asTheyStand ? nullptr : &ra, m, sa);
      SopsOf(in_b, asTheyStand ? nullptr : &rb, m, sb);
      p.bInA = SideWithin(sb, sa, table, work);
      if (p.bInA && in_q == Question::kEqual) p.aInB = SideWithin(sa, sb, table, work);
      p.known = p.bInA && (in_q != Question::kEqual || p.aInB);
    }
    pairs.push_back(p);
  }

  hr = space.Build(free ? PLMCfgFltDecisionSpace::Validity::kFree : PLMCfgFltDecisionSpace::Validity::kValid);
  if (FAILED(hr)) return hr;
  bool answer = in_q != Question::kIntersects;  // all models for equal/includes, some model for intersects
  // Witnesses are looked for when both sides read the switches alike.
  WitnessSearch search(space, free, kWitnessWork + kWitnessWorkPerLiteral * literals);
  WitnessSearch::Side wa, wb;
  for (const Pair& p : pairs) {
    if (p.known) continue;  // equal / including on this model
    if (in_a.valid == in_b.valid) {
      WitnessSearch::SideOf(in_a, ra, p.model, wa);
      WitnessSearch::SideOf(in_b, rb, p.model, wb);
      bool found = false;
      switch (in_q) {
        case Question::kEqual:
          found = (!p.bInA && search.Outside(wb, p.b, wa, p.a)) || (!p.aInB && search.Outside(wa, p.a, wb, p.b));
          break;
        case Question::kIncludes: found = search.Outside(wb, p.b, wa, p.a); break;
        case Question::kIntersects: found = search.Common(wa, p.a, wb, p.b); break;
      }
      if (found) {  // not equal / not including / intersecting
        answer = in_q == Question::kIntersects;
        break;
      }
    }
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
