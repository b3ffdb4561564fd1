/*
 * Puts tables of criteria onto the decision core and carries functions across it in both
 * directions. Merge unites tables and hands back a remap, and AddSop uses that remap to turn a
 * merged table's sums of products into nodes of one Formula. Build then fixes the encoding from
 * the table and that formula, after which Evaluate reads a node at one point and SopOf turns a
 * function back into cubes. The criteria table and the encoding are the shared state: an index
 * into the table is also the core domain number, so criteria must not move once atoms refer to
 * them.
 */
#include "PLMCfgFltEffectivitySpace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "PLMCfgCoreIsop.h"

using namespace PLMCfgCore;

namespace {

// Linear search giving the first match, or -1 when the GUID is absent; MergeTable takes -1 as the
// sign to append.
int FindValue(const std::vector<PLMCfgInGuid>& in_values, const PLMCfgInGuid& in_guid) {
  for (size_t i = 0; i < in_values.size(); ++i)
    if (in_values[i] == in_guid) return static_cast<int>(i);
  return -1;
}

// Identity order (kind, series, id bytes) for the check below.
int CompareIdentity(const PLMCfgFltCriterion& a, const PLMCfgFltCriterion& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  if (a.series != b.series) return a.series < b.series ? -1 : 1;
  return std::memcmp(a.id.getArray(), b.id.getArray(), PLMCfgInGuid::Size);
}

// No two criteria of the table are the same criterion (a merge would unite
// them): an open-addressing set of identities, no allocation per criterion.
bool DistinctIdentities(const std::vector<PLMCfgFltCriterion>& in_table) {
  // A power of two lets the mask below stand in for a modulo, and at least twice as many slots as
  // criteria leaves empty ones, so each probe run ends. With 20 criteria the count goes 16, 32,
  // 64.
  size_t slots = 16;
  while (slots < 2 * in_table.size()) slots *= 2;
  std::vector<const PLMCfgFltCriterion*> set(slots, nullptr);
  for (const PLMCfgFltCriterion& c : in_table) {
    // The hash only picks the slot where probing starts. Equal identities start at the same slot
    // and so meet, while different ones that collide are told apart by CompareIdentity and just
    // move on to the next slot.
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](unsigned char b) { h = (h ^ b) * 1099511628211ull; };
    mix(c.kind);
    mix(c.series);
    for (unsigned int i = 0; i < PLMCfgInGuid::Size; ++i) mix(c.id.getArray()[i]);
    for (size_t k = static_cast<size_t>(h) & (slots - 1);; k = (k + 1) & (slots - 1)) {
      if (!set[k]) {
        set[k] = &c;
        break;
      }
      if (CompareIdentity(*set[k], c) == 0) return false;
    }
  }
  return true;
}

// Compares position by position: the same GUIDs in another order count as different, because
// literals refer to values by index.
bool SameGuids(const std::vector<PLMCfgInGuid>& a, const std::vector<PLMCfgInGuid>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(a[i].getArray(), b[i].getArray(), PLMCfgInGuid::Size) != 0) return false;
  return true;
}

// Each criterion and each value keeps its index. Merge uses this when the space's table and the
// incoming one agree index for index.
void IdentityRemap(const std::vector<PLMCfgFltCriterion>& in_table, PLMCfgFltRemap& out_remap) {
  out_remap.criterion.resize(in_table.size());
  out_remap.values.resize(in_table.size());
  for (uint32_t c = 0; c < in_table.size(); ++c) {
    out_remap.criterion[c] = c;
    out_remap.values[c].resize(in_table[c].values.size());
    for (uint32_t v = 0; v < out_remap.values[c].size(); ++v) out_remap.values[c][v] = v;
  }
}

// Merges in_table into io_table; on failure io_table may hold part of it.
HRESULT MergeTable(std::vector<PLMCfgFltCriterion>& io_table, const std::vector<PLMCfgFltCriterion>& in_table,
                   PLMCfgFltRemap& out_remap) {
  out_remap.criterion.assign(in_table.size(), 0);
  out_remap.values.assign(in_table.size(), {});
  for (size_t c = 0; c < in_table.size(); ++c) {
    const PLMCfgFltCriterion& in = in_table[c];
    // The scan ends at io_table.size() when the criterion is new. The push_back that follows then
    // places it at exactly that index, so j is right for the remap in both cases.
    size_t j = 0;
    while (j < io_table.size() && !io_table[j].SameIdentity(in)) ++j;
    std::vector<uint32_t>& vmap = out_remap.values[c];
    vmap.resize(in.values.size());
    if (j == io_table.size()) {
      io_table.push_back(in);
      for (uint32_t v = 0; v < in.values.size(); ++v) vmap[v] = v;
      out_remap.criterion[c] = static_cast<uint32_t>(j);
      continue;
    }
    PLMCfgFltCriterion& here = io_table[j];
    out_remap.criterion[c] = static_cast<uint32_t>(j);
    if (in.kind == PLMCfgFltCriterion::kMilestone) {
      // Positions are only comparable over the same track order.
      if (here.values != in.values) return E_FAIL;
      for (uint32_t v = 0; v < in.values.size(); ++v) vmap[v] = v;
      continue;
    }
    // Flags are united, so a flag set by an earlier table survives a merge with one that lacks it.
    // Merge saves the old flag to be able to undo this.
    if (in.kind == PLMCfgFltCriterion::kNamedEff) here.flag = here.flag | in.flag;
    for (uint32_t v = 0; v < in.values.size(); ++v) {
      int k = FindValue(here.values, in.values[v]);
      if (k < 0) {
        k = static_cast<int>(here.values.size());
        here.values.push_back(in.values[v]);
        // Serial and tree criteria hold one key per value, so keys must grow together with values.
        // The serial key travels with its revision, while a tree key is a parent index of the
        // other table and has to be translated first.
        if (in.kind == PLMCfgFltCriterion::kSerial) here.keys.push_back(in.keys[v]);
        if (in.kind == PLMCfgFltCriterion::kTree) here.keys.push_back(-2);  // parent set below
      }
      vmap[v] = static_cast<uint32_t>(k);
    }
    // Parents need a second pass because an element may be listed before its parent, whose new
    // index is known only once vmap is full. Say the space holds X, A with keys -1, -1 and the
    // table brings A, B with keys -1, 0. Then vmap is 1, 2; A agrees on having no parent, and B
    // goes from -2 to 1, the place of A here.
    if (in.kind == PLMCfgFltCriterion::kTree) {
      for (uint32_t v = 0; v < in.values.size(); ++v) {
        int64_t p = in.keys[v] < 0 ? -1 : static_cast<int64_t>(vmap[static_cast<size_t>(in.keys[v])]);
        int64_t& mine = here.keys[vmap[v]];
        if (mine == -2) mine = p;
        else if (mine != p) return E_FAIL;  // the element has another parent in the other table
      }
    }
  }
  return S_OK;
}

}  // namespace

// Flags and keys count as well as identities. Merge skips all work on a match, so a table
// differing only in a named-effectivity flag or a tree parent must fail here, or its flag would be
// lost and a parent conflict missed.
bool PLMCfgFltSpace::SameTable(const std::vector<PLMCfgFltCriterion>& a, const std::vector<PLMCfgFltCriterion>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (CompareIdentity(a[i], b[i]) != 0 || a[i].flag != b[i].flag || !SameGuids(a[i].values, b[i].values) ||
        a[i].keys != b[i].keys)
      return false;
  return true;
}

HRESULT PLMCfgFltSpace::Merge(const std::vector<PLMCfgFltCriterion>& in_table, Remap& out_remap) {
  // Two exact shortcuts: the first table of a space, when its criteria are
  // distinct, is taken as it stands; a table equal to the space's maps onto itself.
  const bool first = m_criteria.empty() && DistinctIdentities(in_table);
  if (first || SameTable(m_criteria, in_table)) {
    if (first) m_criteria = in_table;
    IdentityRemap(in_table, out_remap);
    return S_OK;
  }
  // A merge only appends criteria and values and sets named-effectivity
  // flags, so sizes and flags are enough to undo one that fails halfway.
  struct Mark {
    // Both sizes are kept because keys grow with values for serial and tree criteria but not for
    // the other kinds.
    size_t values, keys;
    uint8_t flag;
  };
  std::vector<Mark> marks;
  marks.reserve(m_criteria.size());
  for (const PLMCfgFltCriterion& c : m_criteria) marks.push_back(Mark{c.values.size(), c.keys.size(), c.flag});
  // Filled locally and moved out at the end, so a failed merge leaves the caller's remap as it
  // was.
  Remap remap;
  HRESULT hr = MergeTable(m_criteria, in_table, remap);
  if (FAILED(hr)) {
    // Dropping the appended criteria first brings the table back to one criterion per mark, which
    // the loop below relies on. Cutting values and keys is enough, since a key that existed before
    // the merge is compared but not overwritten.
    m_criteria.resize(marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
      m_criteria[i].values.resize(marks[i].values);
      m_criteria[i].keys.resize(marks[i].keys);
      m_criteria[i].flag = marks[i].flag;
    }
    return hr;
  }
  out_remap = std::move(remap);
  return S_OK;
}

namespace {

// A literal of a merged table rewritten onto the space's table.
void RemapLiteral(const PLMCfgFltRemap& in_remap, PLMCfgFltLiteral& io_lit) {
  const std::vector<uint32_t>& vmap = in_remap.values[io_lit.criterion];
  // New indexes need not keep the old order, so the lists are sorted again. With vmap 4, 1 the
  // options 0, 1 become 4, 1 and then 1, 4.
  for (uint32_t& o : io_lit.options) o = vmap[o];
  std::sort(io_lit.options.begin(), io_lit.options.end());
  if (!vmap.empty() && io_lit.option < vmap.size()) io_lit.option = vmap[io_lit.option];
  for (auto& it : io_lit.items) it.first = vmap[it.first];
  std::sort(io_lit.items.begin(), io_lit.items.end());
  // Rewritten last, because until here the field still names the criterion of the merged table, by
  // which the remap is looked up.
  io_lit.criterion = in_remap.criterion[io_lit.criterion];
}

}  // namespace

void PLMCfgFltSpace::RemapSop(const PLMCfgFltSop& in_sop, const Remap& in_remap, PLMCfgFltSop& out_sop) {
  // The output is cleared before the input is read, so in_sop and out_sop must be different
  // objects.
  out_sop.clear();
  for (const PLMCfgFltCube& cube : in_sop) {
    PLMCfgFltCube c;
    for (PLMCfgFltLiteral lit : cube) {
      RemapLiteral(in_remap, lit);
      c.push_back(std::move(lit));
    }
    // Criteria can change their relative order in a merge, so the literals are put back in table
    // order. The stable sort keeps literals on the same criterion in the order they had.
    std::stable_sort(c.begin(), c.end(),
                     [](const PLMCfgFltLiteral& a, const PLMCfgFltLiteral& b) { return a.criterion < b.criterion; });
    out_sop.push_back(std::move(c));
  }
}

FormulaRef PLMCfgFltSpace::AddLiteral(Formula& io_f, const PLMCfgFltLiteral& in_lit) const {
  return AddLiteralAt(io_f, in_lit, in_lit.criterion);
}

// The atoms get in_criterion as their domain and the literal's own criterion field is ignored.
// This lets AddSop read a merged table's literal in place when only its criterion index differs.
FormulaRef PLMCfgFltSpace::AddLiteralAt(Formula& io_f, const PLMCfgFltLiteral& in_lit, uint32_t in_criterion) const {
  if (in_criterion >= m_criteria.size()) return kInvalidFormula;
  const PLMCfgFltCriterion& c = m_criteria[in_criterion];
  const uint32_t d = in_criterion;
  const size_t n = c.values.size();
  switch (c.kind) {
    case PLMCfgFltCriterion::kExclusiveFeature: {
      for (uint32_t o : in_lit.options)
        if (o >= n) return kInvalidFormula;
      // A choice among no options holds for none, so it is the constant False and not an atom with
      // an empty set.
      if (in_lit.options.empty()) return io_f.False();
      // One atom per thread, refilled: the formula keeps its own copy.
      thread_local Atom t_set;
      t_set.kind = AtomKind::kOptionSet;
      t_set.domain = d;
      t_set.options.assign(in_lit.options.begin(), in_lit.options.end());
      return io_f.AddAtom(t_set);
    }
    case PLMCfgFltCriterion::kFeature:
    case PLMCfgFltCriterion::kNamedEff: {
      // A named effectivity is encoded by Build as a feature with the single option 0, whatever
      // option the literal carries.
      uint32_t o = c.kind == PLMCfgFltCriterion::kNamedEff ? 0 : in_lit.option;
      if (c.kind == PLMCfgFltCriterion::kFeature && o >= n) return kInvalidFormula;
      FormulaRef a = io_f.AddAtom(Atom::Option(d, o));
      return in_lit.positive ? a : io_f.Not(a);
    }
    case PLMCfgFltCriterion::kTree: {
      std::vector<FormulaRef> alts;
      // An item holds for its element, and for the descendants too when its second member is set.
      // The literal is the Or of its items, and one index outside the table refuses it whole.
      for (const auto& it : in_lit.items) {
        if (it.first >= n) return kInvalidFormula;
        alts.push_back(io_f.AddAtom(Atom::Tree(d, it.first, it.second)));
      }
      return io_f.Or(alts);
    }
    default: {
      // The atom of one range; False when it holds for no value that exists.
      auto rangeAtom = [&](const PLMCfgFltRange& r) {
        if (r.hasTo && r.to < r.from) return io_f.False();  // an empty range
        // The first value after this end could not be represented in 64 bits, so such a closed end
        // is refused; an unbounded range must say so by clearing hasTo.
        if (r.hasTo && r.to == INT64_MAX) return kInvalidFormula;
        ValueRange vr;
        vr.from = r.from;
        if (r.hasTo) vr.to = r.to;
        // Normalizing before the atom is made means that Build later collects boundaries only at
        // values that exist. A range covering none of them becomes False and adds no boundary.
        if (!NormalizeRange(d, vr)) return io_f.False();
        return io_f.AddAtom(Atom::Range(d, vr));
      };
      if (in_lit.ranges.size() == 1) return rangeAtom(in_lit.ranges[0]);
      std::vector<FormulaRef> alts;
      for (const PLMCfgFltRange& r : in_lit.ranges) {
        const FormulaRef a = rangeAtom(r);
        // An invalid range spoils the whole literal, while a False one merely adds nothing to the
        // Or and is left out.
        if (a == kInvalidFormula) return kInvalidFormula;
        if (a != io_f.False()) alts.push_back(a);
      }
      return io_f.Or(alts);
    }
  }
}

namespace {

// The Or of the cubes' Ands, each literal's formula made by in_literal
// (kInvalidFormula from it makes the whole kInvalidFormula).
template <typename LiteralFormula>
FormulaRef OrOfAnds(Formula& io_f, const PLMCfgFltSop& in_sop, LiteralFormula in_literal) {
  std::vector<FormulaRef> cubes, lits;
  cubes.reserve(in_sop.size());
  for (const PLMCfgFltCube& cube : in_sop) {
    // The list is reused from cube to cube, so it has to be emptied or the literals of earlier
    // cubes would join this And.
    lits.clear();
    lits.reserve(cube.size());
    for (const PLMCfgFltLiteral& l : cube) {
      FormulaRef r = in_literal(l);
      if (r == kInvalidFormula) return kInvalidFormula;
      lits.push_back(r);
    }
    cubes.push_back(io_f.And(lits));
  }
  return io_f.Or(cubes);
}

}  // namespace

FormulaRef PLMCfgFltSpace::AddSop(Formula& io_f, const PLMCfgFltSop& in_sop) const {
  return OrOfAnds(io_f, in_sop, [&](const PLMCfgFltLiteral& l) { return AddLiteral(io_f, l); });
}

FormulaRef PLMCfgFltSpace::AddSop(Formula& io_f, const PLMCfgFltSop& in_sop, const Remap& in_remap) const {
  // Per merged criterion: 1 when its values keep their indexes (its literals
  // are read as they stand), 0 when they move (a literal is copied and
  // rewritten), -1 not looked at yet.
  std::vector<signed char> kept(in_remap.criterion.size(), -1);
  // The answer for a criterion is worked out at its first literal and reused for the later ones. A
  // value map 0, 1, 2 is kept, and 0, 2 is not because index 1 moves. The criterion index itself
  // may move in either case.
  return OrOfAnds(io_f, in_sop, [&](const PLMCfgFltLiteral& l) {
    if (l.criterion >= kept.size() || l.criterion >= in_remap.values.size()) return kInvalidFormula;
    signed char& k = kept[l.criterion];
    if (k < 0) {
      const std::vector<uint32_t>& vmap = in_remap.values[l.criterion];
      k = 1;
      for (uint32_t i = 0; i < vmap.size() && k; ++i) k = vmap[i] == i;
    }
    if (k) return AddLiteralAt(io_f, l, in_remap.criterion[l.criterion]);
    PLMCfgFltLiteral moved = l;
    RemapLiteral(in_remap, moved);
    return AddLiteral(io_f, moved);
  });
}

// Ranges that cover the same existing values come out identical. With serial keys 10, 20, 30 the
// range 12 to 25 becomes 20 to 29, the range 5 to 35 becomes open at both ends, and 11 to 19 gives
// false because the first key from 11 on is 20.
bool PLMCfgFltSpace::NormalizeRange(uint32_t in_criterion, ValueRange& io_r) const {
  if (in_criterion >= m_criteria.size()) return true;
  const PLMCfgFltCriterion& c = m_criteria[in_criterion];
  if (c.kind == PLMCfgFltCriterion::kUnit) {  // unit numbers are 32-bit: a bound at an end of that range is open
    if (io_r.from <= INT32_MIN) io_r.from = kNoLowerBound;
    if (io_r.to && *io_r.to >= INT32_MAX) io_r.to.reset();
    return !io_r.to || *io_r.to >= io_r.from;
  }
  std::vector<int64_t> points;  // the values that exist, ascending
  if (c.kind == PLMCfgFltCriterion::kSerial) {
    points = c.keys;
    // The keys follow the order in which revisions were added, so a sorted copy is needed for the
    // binary searches. Milestone positions are ascending as they are produced.
    std::sort(points.begin(), points.end());
  } else if (c.kind == PLMCfgFltCriterion::kMilestone) {
    for (size_t i = 0; i < c.values.size(); ++i) points.push_back(static_cast<int64_t>(i));
  } else {
    return true;
  }
  if (points.empty()) return false;
  // First value inside, and the first value after the range.
  auto first = std::lower_bound(points.begin(), points.end(), io_r.from);
  if (first == points.end()) return false;
  if (io_r.to) {
    if (*first > *io_r.to) return false;
    // upper_bound steps past a key equal to the end, so that revision stays inside: with keys 10,
    // 20, 30 an end at 20 becomes 29. With no key after it, the end is dropped.
    auto after = std::upper_bound(points.begin(), points.end(), *io_r.to);
    if (after == points.end()) io_r.to.reset();
    else io_r.to = *after - 1;
  }
  io_r.from = first == points.begin() ? kNoLowerBound : *first;
  return true;
}

HRESULT PLMCfgFltSpace::Build(const Formula& in_f, ValidityMode in_mode) {
  // One descriptor is pushed per criterion, in table order, which is what makes the descriptor's
  // index equal to the criterion's.
  std::vector<DomainDesc> descs;
  for (const PLMCfgFltCriterion& c : m_criteria) {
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
      // Ordered criteria start without boundaries and get them from the range atoms of in_f.
      // Functions must therefore be in the formula before Build, since a range added later may
      // need a boundary the encoding lacks.
      default: descs.push_back(DomainDesc::Ordered({})); break;
    }
  }
  CollectBoundaries(in_f, descs);
  // Built aside and moved in only on success, so a failure leaves the earlier encoding usable.
  Encoding enc;
  HRESULT hr = Encoding::Build(descs, in_mode, enc);
  if (FAILED(hr)) return hr;
  m_encoding = std::move(enc);
  return S_OK;
}

// Reads the formula directly, without a BDD or a solver. The point is checked against the table
// first, and out_holds is written only on success.
HRESULT PLMCfgFltSpace::Evaluate(const Formula& in_f, FormulaRef in_root, const PLMCfgFltPoint& in_point,
                                 bool& out_holds) const {
  if (!in_f.IsValid(in_root) || in_point.size() != m_criteria.size()) return E_INVALIDARG;
  // The mode decides how an exclusive feature's value is read: one flag per option in free mode,
  // otherwise the index of the one option taken. Points must be filled to match the mode given to
  // Build.
  const bool freeOptions = m_encoding.Mode() == ValidityMode::kFree;
  // Exclusive features read as switches, features and named effectivities: one flag per option.
  auto switches = [&](const PLMCfgFltCriterion& c) {
    return c.kind == PLMCfgFltCriterion::kFeature || c.kind == PLMCfgFltCriterion::kNamedEff ||
           (c.kind == PLMCfgFltCriterion::kExclusiveFeature && freeOptions);
  };
  for (uint32_t d = 0; d < m_criteria.size(); ++d) {
    const PLMCfgFltCriterion& c = m_criteria[d];
    const PLMCfgFltValue& v = in_point[d];
    const size_t n = c.kind == PLMCfgFltCriterion::kNamedEff ? 1 : c.values.size();
    if (switches(c) ? v.chosen.size() != n
                    : (c.kind == PLMCfgFltCriterion::kExclusiveFeature || c.kind == PLMCfgFltCriterion::kTree) &&
                          v.index >= n)
      return E_INVALIDARG;
  }
  auto atomHolds = [&](const Atom& a) {
    const PLMCfgFltCriterion& c = m_criteria[a.domain];
    const PLMCfgFltValue& v = in_point[a.domain];
    auto takes = [&](uint32_t o) { return switches(c) ? o < v.chosen.size() && v.chosen[o] : v.index == o; };
    bool r = false;
    switch (a.kind) {
      case AtomKind::kOption: r = takes(a.option); break;
      case AtomKind::kOptionSet:
        for (uint32_t o : a.options) r = r || takes(o);
        break;
      case AtomKind::kRange:
        r = (a.range.from == kNoLowerBound || v.value >= a.range.from) && (!a.range.to || v.value <= *a.range.to);
        break;
      case AtomKind::kTree: {
        // The element itself, or with its descendants one of them (parents walked up, at most once per element).
        int64_t e = v.index;
        // With keys -1, 0, 1 and a point at element 2, an atom on element 0 with descendants walks
        // 2, 1, 0 and holds; without descendants only the element itself is compared. The step
        // limit ends the walk even if the parents formed a loop.
        r = e == a.element;
        for (size_t steps = 0; !r && a.withDescendants && e >= 0 && static_cast<size_t>(e) < c.keys.size() &&
                               steps < c.keys.size();
             ++steps) {
          e = c.keys[static_cast<size_t>(e)];
          r = e == static_cast<int64_t>(a.element);
        }
        break;
      }
    }
    return r;
  };
  // Depth first from the root, each node once; an And or an Or stops at its first child that decides it.
  std::vector<signed char> value(in_f.Size(), -1);
  struct Frame {
    FormulaRef node;
    size_t next;  // the child to read next
  };
  std::vector<Frame> stack{{in_root, 0}};
  while (!stack.empty()) {
    const FormulaRef n = stack.back().node;
    if (value[n] >= 0) {
      stack.pop_back();
      continue;
    }
    const FormulaOp op = in_f.Op(n);
    const std::vector<FormulaRef>& kids = in_f.Children(n);
    signed char r = -1;
    if (op == FormulaOp::kFalse || op == FormulaOp::kTrue) {
      r = op == FormulaOp::kTrue;
    } else if (op == FormulaOp::kAtom) {
      const Atom& a = in_f.AtomOf(n);
      // Checked only when the atom is reached, so an atom skipped by an early stop is not looked
      // at.
      if (a.domain >= m_criteria.size()) return E_INVALIDARG;
      r = atomHolds(a);
    } else {
      size_t& next = stack.back().next;
      // Passes over the children already known. Not and Xor do not stop early, so they get all
      // their children computed. For And over 1, 0, x it stops at index 1, the And is false since
      // 1 differs from 3, and x is not computed.
      for (; next < kids.size() && value[kids[next]] >= 0; ++next) {
        const signed char k = value[kids[next]];
        if ((op == FormulaOp::kAnd && !k) || (op == FormulaOp::kOr && k)) break;
      }
      if (next < kids.size() && value[kids[next]] < 0) {
        // The push may move the stack's storage and leave next dangling, so control goes straight
        // back to the loop. The position saved in the frame makes this node resume at the same
        // child, whose value is then known.
        const FormulaRef child = kids[next];
        stack.push_back(Frame{child, 0});
        continue;
      }
      switch (op) {
        case FormulaOp::kNot: r = !value[kids[0]]; break;
        case FormulaOp::kXor: r = value[kids[0]] != value[kids[1]]; break;
        case FormulaOp::kAnd: r = next == kids.size(); break;  // stopped early: a child is false
        default: r = next < kids.size(); break;                 // kOr: stopped early: a child is true
      }
    }
    value[n] = r;
    stack.pop_back();
  }
  out_holds = value[in_root] != 0;
  return S_OK;
}

namespace {

// The engine's cubes as the compiled form's (their option lists moved out).
void WriteSop(std::vector<SemanticCube>& io_cubes, PLMCfgFltSop& out_sop) {
  // Appends to out_sop, so callers clear it first. The cubes passed in are spent afterwards, as
  // their option lists have been moved away.
  out_sop.reserve(io_cubes.size());
  for (SemanticCube& sc : io_cubes) {
    PLMCfgFltCube cube;
    cube.reserve(sc.size());
    for (DomainLiteral& dl : sc) {
      PLMCfgFltLiteral l;
      l.criterion = dl.domain;
      switch (dl.kind) {
        case LiteralKind::kOptionIn: l.options = std::move(dl.options); break;
        case LiteralKind::kOptionBit: l.option = dl.option; l.positive = dl.positive; break;
        case LiteralKind::kRangeIn:
          for (const ValueRange& vr : dl.ranges) {
            PLMCfgFltRange r;
            r.from = vr.from;
            r.hasTo = vr.to.has_value();
            // The 0 is only a filler for an open end; readers must look at hasTo before using to.
            r.to = vr.to.value_or(0);
            l.ranges.push_back(r);
          }
          break;
        case LiteralKind::kTreeIn:
          for (const TreeItem& it : dl.items) l.items.emplace_back(it.element, it.withDescendants);
          break;
      }
      cube.push_back(std::move(l));
    }
    out_sop.push_back(std::move(cube));
  }
}

}  // namespace

HRESULT PLMCfgFltSpace::SopOf(BddManager& io_mgr, BddRef in_f, size_t in_maxCubes, PLMCfgFltSop& out_sop,
                              const Formula* in_formula, FormulaRef in_root) const {
  // Wraps the caller's manager, so both overloads run the same code and in_f stays a reference
  // into the manager it came from.
  BddManagerOnDemand given(io_mgr);
  return SopOf(given, in_f, in_maxCubes, out_sop, in_formula, in_root);
}

HRESULT PLMCfgFltSpace::SopOf(BddManagerOnDemand& io_mgr, BddRef in_f, size_t in_maxCubes, PLMCfgFltSop& out_sop,
                              const Formula* in_formula, FormulaRef in_root) const {
  const bool rooted = in_formula && in_root != kInvalidFormula;
  // S_FALSE means the rows cannot serve as the cover, and is also the starting value when no root
  // is given. Any other code, success or failure, is final, so running out of budget on the rows
  // does not fall through to the BDD route.
  HRESULT hr = rooted ? RowSopOf(io_mgr, in_maxCubes, out_sop, *in_formula, in_root) : S_FALSE;
  if (hr != S_FALSE) return hr;
  // Not rows: the ISOP of the BDD, built now if not given.
  out_sop.clear();
  BddRef f = in_f;
  // A valid in_f is used as it is. Without a formula and root there is nothing to build from, so
  // the caller must then pass a valid in_f.
  if (!f.IsValid() && rooted && FAILED(hr = FormulaToBdd(m_encoding, io_mgr.Get(), *in_formula, in_root, f))) return hr;
  std::vector<SemanticCube> cubes;
  if (FAILED(hr = ComputeSemanticSop(m_encoding, io_mgr.Get(), f, in_maxCubes, cubes))) return hr;
  WriteSop(cubes, out_sop);
  return S_OK;
}

HRESULT PLMCfgFltSpace::RowSopOf(BddManagerOnDemand& io_mgr, size_t in_maxCubes, PLMCfgFltSop& out_sop,
                                 const Formula& in_formula, FormulaRef in_root) const {
  out_sop.clear();
  std::vector<SemanticCube> cubes;
  const HRESULT hr = ComputeRowSop(m_encoding, io_mgr, in_formula, in_root, in_maxCubes, cubes);
  // Both S_FALSE and failures leave here with out_sop empty, because cubes are written only after
  // the whole cover has been computed.
  if (hr != S_OK) return hr;
  WriteSop(cubes, out_sop);
  return S_OK;
}
