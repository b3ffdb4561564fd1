// Minato–Morreale ISOP on the interval [L, U], memoised on (L, U), the cover
// read from a formula's own rows, and the semantic grouping of cubes per
// encoding group.
#include "PLMCfgCoreIsop.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace PLMCfgCore {

namespace {

// The cubes are kept as a shared DAG while the recursion runs (one node per
// memoised interval, never a copied list), and written out once at the end
// when their count is within the cap.
struct IsopPart {
  BddRef cover;
  uint32_t cubes = 0;  // cover node: 0 no cube, 1 the empty cube, else m_nodes[id]
};

// A ref that names a node of mgr (a terminal, or a node not freed).
bool Live(const BddManager& mgr, BddRef f) {
  return f.IsValid() && (mgr.IsTerminal(f) || mgr.Top(f) < mgr.VarCount());
}

// Turns the manager's automatic collection off for a scope.
class NoCollection {
public:
  explicit NoCollection(BddManager& mgr) : m_mgr(mgr), m_was(mgr.AutoCollect()) { mgr.SetAutoCollect(false); }
  ~NoCollection() { m_mgr.SetAutoCollect(m_was); }
  NoCollection(const NoCollection&) = delete;
  NoCollection& operator=(const NoCollection&) = delete;

private:
  BddManager& m_mgr;
  bool m_was;
};

// f and not g, without the complement of g.
BddRef AndNot(BddManager& mgr, BddRef f, BddRef g) { return mgr.AndNot(f, g); }

struct PairHash {
  size_t operator()(const std::pair<uint32_t, uint32_t>& p) const {
    return std::hash<uint64_t>()((uint64_t(p.first) << 32) | p.second);
  }
};

class IsopRun {
public:
  IsopRun(BddManager& mgr, size_t maxCubes) : m_mgr(mgr), m_max(maxCubes) {
    m_nodes.push_back(CoverNode{0, 0, 0, 0, 0});
    m_nodes.push_back(CoverNode{0, 0, 0, 0, 1});
  }

  // Minato–Morreale on [L, U]: each interval is a frame on an explicit
  // stack that calls its three parts in turn; a finished part leaves its
  // result in `ret` for the frame below it.
  HRESULT Run(BddRef rootL, BddRef rootU, IsopPart& out) {
    std::vector<Frame> stack;
    IsopPart ret;
    HRESULT hr = Enter(rootL, rootU, stack, ret);
    while (SUCCEEDED(hr) && !stack.empty()) {
      Frame& fr = stack.back();
      switch (fr.stage++) {
        case 0: {
          BddRef a = AndNot(m_mgr, fr.L0, fr.U1);
          if (!a.IsValid()) return m_mgr.LastStatus();
          hr = Enter(a, fr.U0, stack, ret);
          break;
        }
        case 1: {
          fr.p0 = ret;
          BddRef b = AndNot(m_mgr, fr.L1, fr.U0);
          if (!b.IsValid()) return m_mgr.LastStatus();
          hr = Enter(b, fr.U1, stack, ret);
          break;
        }
        case 2: {
          fr.p1 = ret;
          BddRef ls = m_mgr.Or(AndNot(m_mgr, fr.L0, fr.p0.cover), AndNot(m_mgr, fr.L1, fr.p1.cover));
          BddRef us = m_mgr.And(fr.U0, fr.U1);
          if (!ls.IsValid() || !us.IsValid()) return m_mgr.LastStatus();
          hr = Enter(ls, us, stack, ret);
          break;
        }
        default: {
          const IsopPart ps = ret;
          // Every part's cubes are in the final cover, so a part over the
          // cap already decides the answer.
          uint64_t total = uint64_t(m_nodes[fr.p0.cubes].count) + m_nodes[fr.p1.cubes].count + m_nodes[ps.cubes].count;
          if (total > m_max) return E_OUTOFMEMORY;
          BddRef cover = m_mgr.Or(m_mgr.Ite(m_mgr.Var(fr.v), fr.p1.cover, fr.p0.cover), ps.cover);
          if (!cover.IsValid()) return m_mgr.LastStatus();
          m_nodes.push_back(CoverNode{fr.v, fr.p0.cubes, fr.p1.cubes, ps.cubes, total});
          ret = IsopPart{cover, static_cast<uint32_t>(m_nodes.size() - 1)};
          m_memo.emplace(std::make_pair(fr.L.Id(), fr.U.Id()), ret);
          stack.pop_back();
          break;
        }
      }
    }
    if (FAILED(hr)) return hr;
    out = ret;
    return S_OK;
  }


  // Writes the cubes of a cover node: those under "not v", under "v", then
  // those without v. Iterative, the prefix kept on an explicit stack.
  void Expand(uint32_t root, std::vector<BitCube>& out) const {
    out.reserve(m_nodes[root].count);
    struct Frame {
      uint32_t node;
      int stage;
    };
    std::vector<Frame> stack{{root, 0}};
    BitCube prefix;
    while (!stack.empty()) {
      Frame& fr = stack.back();
      const CoverNode& n = m_nodes[fr.node];
      if (fr.node == 0) {
        stack.pop_back();
        continue;
      }
      if (fr.node == 1) {
        out.push_back(prefix);
        stack.pop_back();
        continue;
      }
      switch (fr.stage++) {
        case 0:
          prefix.push_back(BddLiteral{n.var, false});
          stack.push_back({n.neg, 0});
          break;
        case 1:
          prefix.back().positive = true;
          stack.push_back({n.pos, 0});
          break;
        case 2:
          prefix.pop_back();
          stack.push_back({n.rest, 0});
          break;
        default:
          stack.pop_back();
          break;
      }
    }
  }

private:
  struct CoverNode {
    BddVar var;
    uint32_t neg, pos, rest;  // cover nodes, each made before this one
    uint64_t count;           // cubes below, at most the cap
  };
  struct Frame {
    BddRef L, U;
    BddVar v;
    BddRef L0, L1, U0, U1;  // cofactors on v
    int stage;
    IsopPart p0, p1;
  };

  // Answers [L, U] at once (terminal or memoised) in out, or pushes its frame.
  HRESULT Enter(BddRef L, BddRef U, std::vector<Frame>& io_stack, IsopPart& out) {
    if (L == m_mgr.False()) {
      out = IsopPart{m_mgr.False(), 0};
      return S_OK;
    }
    if (U == m_mgr.True()) {
      out = IsopPart{m_mgr.True(), 1};
      return m_max == 0 ? E_OUTOFMEMORY : S_OK;
    }
    auto it = m_memo.find(std::make_pair(L.Id(), U.Id()));
    if (it != m_memo.end()) {
      out = it->second;
      return S_OK;
    }
    Frame fr;
    fr.L = L;
    fr.U = U;
    fr.v = std::min(m_mgr.Top(L), m_mgr.Top(U));
    const bool lTop = m_mgr.Top(L) == fr.v, uTop = m_mgr.Top(U) == fr.v;
    fr.L0 = lTop ? m_mgr.Low(L) : L;
    fr.L1 = lTop ? m_mgr.High(L) : L;
    fr.U0 = uTop ? m_mgr.Low(U) : U;
    fr.U1 = uTop ? m_mgr.High(U) : U;
    fr.stage = 0;
    io_stack.push_back(fr);
    return S_OK;
  }

  BddManager& m_mgr;
  size_t m_max;
  std::unordered_map<std::pair<uint32_t, uint32_t>, IsopPart, PairHash> m_memo;
  std::vector<CoverNode> m_nodes;
};

// A cube over groups: (group index, allowed values packed 8 to a byte),
// sorted by group; a group absent allows every value. Packing keeps keys,
// unions and containment proportional to bytes, not to values.
struct GroupEntry {
  uint32_t group;
  std::string values;
  uint64_t hash;  // of group and values
};

uint64_t EntryHash(uint32_t group, const std::string& values) {
  uint64_t h = 1469598103934665603ULL ^ group;
  for (char c : values) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 32);
}

GroupEntry MakeEntry(uint32_t group, std::string values) {
  uint64_t h = EntryHash(group, values);
  return GroupEntry{group, std::move(values), h};
}

// The entries and the sum of their hashes: the key of the cube without one
// group is the sum less that group's hash, so a pass over one group costs
// a lookup per cube, not a walk of it.
struct GroupCube {
  std::vector<GroupEntry> entries;
  uint64_t sum = 0;
  uint64_t groups = 0;  // bit g % 64 for each group g constrained: a quick test of containment

  void Seal() {
    auto byGroup = [](const GroupEntry& x, const GroupEntry& y) { return x.group < y.group; };
    if (!std::is_sorted(entries.begin(), entries.end(), byGroup)) std::sort(entries.begin(), entries.end(), byGroup);
    sum = 0;
    groups = 0;
    for (const GroupEntry& e : entries) {
      sum += e.hash;
      groups |= uint64_t(1) << (e.group % 64);
    }
  }
  const GroupEntry* Find(uint32_t g) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), g,
                               [](const GroupEntry& e, uint32_t x) { return e.group < x; });
    return it != entries.end() && it->group == g ? &*it : nullptr;
  }
  uint64_t KeyWithout(uint32_t g) const {
    const GroupEntry* e = Find(g);
    return e ? sum - e->hash : sum;
  }
};

constexpr size_t kSubsumptionLimit = 4096;

std::string Pack(const std::vector<bool>& v) {
  std::string out((v.size() + 7) / 8, '\0');
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i]) out[i / 8] = char(out[i / 8] | (1 << (i % 8)));
  return out;
}

std::vector<bool> Unpack(const std::string& packed, uint32_t n) {
  std::vector<bool> v(n);
  for (uint32_t i = 0; i < n; ++i) v[i] = (packed[i / 8] >> (i % 8)) & 1;
  return v;
}

bool IsFull(const std::string& packed, uint32_t n) {
  for (uint32_t i = 0; i < n / 8; ++i)
    if (static_cast<unsigned char>(packed[i]) != 0xFF) return false;
  for (uint32_t i = n / 8 * 8; i < n; ++i)
    if (!((packed[i / 8] >> (i % 8)) & 1)) return false;
  return true;
}

bool IsEmpty(const std::string& packed) {
  for (char c : packed)
    if (c) return false;
  return true;
}

// a implies b: every group b constrains, a constrains to a subset. Both
// walked once, in group order.
bool Contained(const GroupCube& a, const GroupCube& b) {
  if (b.entries.size() > a.entries.size() || (b.groups & ~a.groups)) return false;
  size_t i = 0;
  for (const GroupEntry& eb : b.entries) {
    while (i < a.entries.size() && a.entries[i].group < eb.group) ++i;
    if (i == a.entries.size() || a.entries[i].group != eb.group) return false;
    const std::string& va = a.entries[i].values;
    for (size_t k = 0; k < va.size(); ++k)
      if (va[k] & ~eb.values[k]) return false;
  }
  return true;
}

// Whether a and b share a configuration: no group on which both constrain
// to disjoint values.
bool Overlap(const GroupCube& a, const GroupCube& b) {
  size_t i = 0, j = 0;
  while (i < a.entries.size() && j < b.entries.size()) {
    if (a.entries[i].group < b.entries[j].group) {
      ++i;
    } else if (b.entries[j].group < a.entries[i].group) {
      ++j;
    } else {
      const std::string& va = a.entries[i].values;
      const std::string& vb = b.entries[j].values;
      bool common = false;
      for (size_t k = 0; k < va.size() && !common; ++k) common = (va[k] & vb[k]) != 0;
      if (!common) return false;
      ++i;
      ++j;
    }
  }
  return true;
}

// Whether a and b have the same entries on every group but g.
bool EqualOutside(const GroupCube& a, const GroupCube& b, uint32_t g) {
  size_t i = 0, j = 0;
  while (true) {
    while (i < a.entries.size() && a.entries[i].group == g) ++i;
    while (j < b.entries.size() && b.entries[j].group == g) ++j;
    if (i == a.entries.size() || j == b.entries.size()) return i == a.entries.size() && j == b.entries.size();
    if (a.entries[i].group != b.entries[j].group || a.entries[i].values != b.entries[j].values) return false;
    ++i;
    ++j;
  }
}

// One pass over group g: cubes equal outside g become one cube with the
// union of their values on g. Returns whether anything was merged. Cubes
// are bucketed by their key without g, then split by exact comparison.
bool MergeOnGroup(std::vector<GroupCube>& cubes, uint32_t g, uint32_t valueCount) {
  // Most passes merge nothing: no two keys equal, no bucket needed.
  std::vector<uint64_t> keys;
  keys.reserve(cubes.size());
  for (const GroupCube& c : cubes) keys.push_back(c.KeyWithout(g));
  std::vector<uint64_t> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) return false;
  std::unordered_map<uint64_t, std::vector<std::vector<size_t>>> buckets;
  size_t classes = 0;
  std::vector<std::pair<uint64_t, size_t>> order;  // first appearance of each class
  for (size_t i = 0; i < cubes.size(); ++i) {
    std::vector<std::vector<size_t>>& bucket = buckets[keys[i]];
    bool placed = false;
    for (std::vector<size_t>& cls : bucket)
      if (EqualOutside(cubes[cls[0]], cubes[i], g)) {
        cls.push_back(i);
        placed = true;
        break;
      }
    if (!placed) {
      order.push_back({keys[i], bucket.size()});
      bucket.push_back({i});
      ++classes;
    }
  }
  if (classes == cubes.size()) return false;
  std::vector<GroupCube> merged;
  merged.reserve(classes);
  for (const auto& o : order) {
    const std::vector<size_t>& cls = buckets[o.first][o.second];
    if (cls.size() == 1) {
      merged.push_back(std::move(cubes[cls[0]]));
      continue;
    }
    GroupCube base;
    for (const GroupEntry& e : cubes[cls[0]].entries)
      if (e.group != g) base.entries.push_back(e);
    std::string values;
    bool full = false;
    for (size_t i : cls) {
      const GroupEntry* e = cubes[i].Find(g);
      if (!e) {
        full = true;
        break;
      }
      if (values.empty()) values.assign(e->values.size(), '\0');
      for (size_t k = 0; k < e->values.size(); ++k) values[k] = char(values[k] | e->values[k]);
    }
    if (!full && !IsFull(values, valueCount)) base.entries.push_back(MakeEntry(g, values));
    base.Seal();
    merged.push_back(std::move(base));
  }
  cubes.swap(merged);
  return true;
}

// The one group on which a and b differ (UINT32_MAX when they are equal);
// false when they differ on more than one.
bool DifferOnOne(const GroupCube& a, const GroupCube& b, uint32_t& out_g) {
  const size_t na = a.entries.size(), nb = b.entries.size();
  if (na > nb + 1 || nb > na + 1) return false;
  out_g = UINT32_MAX;
  size_t i = 0, j = 0;
  while (i < na || j < nb) {
    uint32_t g;
    if (j == nb || (i < na && a.entries[i].group < b.entries[j].group)) {
      g = a.entries[i++].group;
    } else if (i == na || b.entries[j].group < a.entries[i].group) {
      g = b.entries[j++].group;
    } else {
      const GroupEntry& x = a.entries[i++];
      const GroupEntry& y = b.entries[j++];
      if (x.hash == y.hash && x.values == y.values) continue;
      g = x.group;
    }
    if (out_g != UINT32_MAX) return false;
    out_g = g;
  }
  return true;
}

// The groups on which some two cubes differ alone, sorted; out_all when two
// cubes are equal (they merge on any group).
void MergeCandidates(const std::vector<GroupCube>& cubes, std::vector<uint32_t>& out, bool& out_all) {
  out.clear();
  out_all = false;
  for (size_t i = 0; i < cubes.size(); ++i)
    for (size_t j = i + 1; j < cubes.size(); ++j) {
      uint32_t g = 0;
      if (!DifferOnOne(cubes[i], cubes[j], g)) continue;
      if (g == UINT32_MAX) {
        out_all = true;
        return;
      }
      out.push_back(g);
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Group of each variable of the encoding.
std::vector<uint32_t> GroupOfVar(const Encoding& enc) {
  const std::vector<EncodingGroup>& groups = enc.Groups();
  std::vector<uint32_t> groupOfVar(enc.VarCount(), 0);
  for (uint32_t gi = 0; gi < groups.size(); ++gi)
    for (uint32_t b = 0; b < groups[gi].bits; ++b) groupOfVar[groups[gi].firstVar + b] = gi;
  return groupOfVar;
}

// The group cube of one bit cube (literals sorted by variable): each run of
// literals on one group is read on its own, so the cube is walked once.
HRESULT GroupCubeOf(const Encoding& enc, const std::vector<uint32_t>& groupOfVar, const BitCube& bc, GroupCube& out) {
  const std::vector<EncodingGroup>& groups = enc.Groups();
  out = GroupCube();
  BitCube run;
  for (size_t i = 0; i < bc.size();) {
    if (bc[i].var >= groupOfVar.size()) return E_INVALIDARG;  // f uses variables beyond the encoding
    const uint32_t gi = groupOfVar[bc[i].var];
    run.clear();
    for (; i < bc.size() && bc[i].var < groupOfVar.size() && groupOfVar[bc[i].var] == gi; ++i) run.push_back(bc[i]);
    std::vector<bool> values = enc.GroupValuesOfCube(groups[gi], run);
    if (std::find(values.begin(), values.end(), false) != values.end())
      out.entries.push_back(MakeEntry(gi, Pack(values)));
  }
  out.Seal();
  return S_OK;
}

// Merges cubes that differ on one group and drops contained ones until
// nothing changes, then writes them as semantic cubes.
void GroupAndWrite(const Encoding& enc, std::vector<GroupCube>& cubes, std::vector<SemanticCube>& out_cubes,
                   size_t in_pairwiseLimit = kPairwiseMergeLimit) {
  const std::vector<EncodingGroup>& groups = enc.Groups();
  for (bool changed = true; changed;) {
    changed = false;
    // A pass on group g merges only cubes that differ on g alone (or are
    // equal). With few cubes those groups are found pair by pair and only
    // they are tried, in order, found again after each merge; a merge never
    // makes two cubes equal (merged cubes keep their distinct entries
    // outside g), so equal cubes are known at the start of the round.
    // Otherwise every group some cube constrains is tried: cubes equal on
    // every group are already one.
    std::vector<uint32_t> candidates;
    bool all = cubes.size() > in_pairwiseLimit;
    if (!all) MergeCandidates(cubes, candidates, all);
    if (all) {
      std::vector<uint32_t> present;
      for (const GroupCube& gc : cubes)
        for (const GroupEntry& e : gc.entries) present.push_back(e.group);
      std::sort(present.begin(), present.end());
      present.erase(std::unique(present.begin(), present.end()), present.end());
      for (uint32_t gi : present) changed = MergeOnGroup(cubes, gi, groups[gi].valueCount) || changed;
    } else {
      for (size_t k = 0; k < candidates.size(); ++k) {
        const uint32_t gi = candidates[k];
        if (!MergeOnGroup(cubes, gi, groups[gi].valueCount)) continue;
        changed = true;
        bool equal = false;
        MergeCandidates(cubes, candidates, equal);
        k = static_cast<size_t>(std::upper_bound(candidates.begin(), candidates.end(), gi) - candidates.begin()) - 1;
      }
    }
    // Drop a cube that another one contains (the first of equal ones
    // stays); quadratic in cubes, so only on covers of moderate size.
    if (cubes.size() > kSubsumptionLimit) continue;
    std::vector<bool> dropped(cubes.size(), false);
    for (size_t i = 0; i < cubes.size(); ++i)
      for (size_t j = 0; j < cubes.size() && !dropped[i]; ++j)
        if (i != j && !dropped[j] && Contained(cubes[i], cubes[j]) && (!Contained(cubes[j], cubes[i]) || j < i))
          dropped[i] = true;
    std::vector<GroupCube> kept;
    for (size_t i = 0; i < cubes.size(); ++i)
      if (!dropped[i]) kept.push_back(std::move(cubes[i]));
    if (kept.size() != cubes.size()) changed = true;
    cubes.swap(kept);
  }
  out_cubes.reserve(cubes.size());
  for (const GroupCube& gc : cubes) {
    SemanticCube sc;
    sc.reserve(gc.entries.size());
    for (const GroupEntry& e : gc.entries) {
      const EncodingGroup& g = groups[e.group];
      const DomainKind kind = enc.Desc(g.domain).kind;
      if (g.optionBit) {  // as GroupLiteral reads them, without unpacking
        DomainLiteral lit;
        lit.domain = g.domain;
        lit.kind = LiteralKind::kOptionBit;
        lit.option = g.option;
        lit.positive = (e.values[0] >> 1) & 1;
        sc.push_back(std::move(lit));
      } else if (kind == DomainKind::kExclusiveFeature || kind == DomainKind::kFeature) {
        DomainLiteral lit;
        lit.domain = g.domain;
        lit.kind = LiteralKind::kOptionIn;
        size_t count = 0;
        for (char c : e.values) count += static_cast<size_t>(__builtin_popcount(static_cast<unsigned char>(c)));
        lit.options.reserve(count);
        for (uint32_t o = 0; o < g.valueCount; ++o)
          if ((e.values[o / 8] >> (o % 8)) & 1) lit.options.push_back(o);
        sc.push_back(std::move(lit));
      } else {
        sc.push_back(enc.GroupLiteral(g, Unpack(e.values, g.valueCount)));
      }
    }
    out_cubes.push_back(std::move(sc));
  }
}

// What a formula node allows on the groups: nothing, everything, or the
// values of one group (neither none nor all of them); kMixed when it reads
// on several groups or is not a Boolean combination of atoms on one.
struct GroupSet {
  enum State { kFalse, kTrue, kGroup, kMixed } state = kMixed;
  uint32_t group = 0;
  std::string values;
};

// Reads the disjuncts of a formula node as group cubes.
class RowReader {
public:
  RowReader(const Encoding& enc, const Formula& f) : m_enc(enc), m_f(f) {
    const std::vector<EncodingGroup>& groups = enc.Groups();
    m_firstGroup.assign(enc.DomainCount(), 0);
    for (uint32_t gi = groups.size(); gi-- > 0;) m_firstGroup[groups[gi].domain] = gi;
    m_setOf.assign(f.Size(), kNoSet);
    m_sets.reserve(std::min<size_t>(f.Size(), 64));
  }

  // The disjuncts of in_root (nested Ors flattened; FALSE ones left out),
  // each as a product of group sets; a product with one factor that is
  // itself an Or of such products (criteria under a TRUE or a common
  // factor) is distributed over it. out_factors gets the formula nodes
  // whose conjunction is each row. S_FALSE when a disjunct is not of that
  // shape; out_rows then means nothing.
  HRESULT Rows(FormulaRef in_root, size_t in_maxRows, std::vector<std::vector<FormulaRef>>& out_factors,
               std::vector<GroupCube>& out_rows) {
    out_factors.clear();
    out_rows.clear();
    std::vector<FormulaRef> disjuncts, inner;
    const GroupSet* whole = nullptr;
    HRESULT read = SetOf(in_root, whole);
    if (FAILED(read)) return read;
    if (whole->state == GroupSet::kGroup || whole->state == GroupSet::kTrue) {
      // One group (an Or of ranges, say): one row, however many values.
      disjuncts.push_back(in_root);
    } else {
      Flatten(in_root, FormulaOp::kOr, disjuncts);
    }
    for (FormulaRef d : disjuncts) {
      GroupCube common;
      FormulaRef mixed = kInvalidFormula;
      std::vector<FormulaRef> commonFactors;
      HRESULT hr = Product(d, common, mixed, &commonFactors);
      if (hr != S_OK) {
        if (FAILED(hr) || mixed != kInvalidFormula) return hr;  // not a product
        continue;  // FALSE
      }
      if (mixed == kInvalidFormula) {
        if (!Normalise(common)) continue;
        out_factors.push_back({d});
        out_rows.push_back(std::move(common));
      } else {
        inner.clear();
        Flatten(mixed, FormulaOp::kOr, inner);
        for (FormulaRef x : inner) {
          GroupCube row;
          FormulaRef again = kInvalidFormula;
          if ((hr = Product(x, row, again, nullptr)) != S_OK) {
            if (FAILED(hr) || again != kInvalidFormula) return hr;
            continue;  // FALSE
          }
          if (again != kInvalidFormula) return S_FALSE;
          row.entries.insert(row.entries.end(), common.entries.begin(), common.entries.end());
          if (!Normalise(row)) continue;
          out_factors.push_back(commonFactors);
          out_factors.back().push_back(x);
          out_rows.push_back(std::move(row));
          if (out_rows.size() > in_maxRows) return S_FALSE;
        }
      }
      if (out_rows.size() > in_maxRows) return S_FALSE;
    }
    return S_OK;
  }

private:
  // The operands of nested in_op nodes below n, in order; constants that
  // do not change in_op's result left out.
  void Flatten(FormulaRef n, FormulaOp in_op, std::vector<FormulaRef>& out) {
    const FormulaOp neutral = in_op == FormulaOp::kAnd ? FormulaOp::kTrue : FormulaOp::kFalse;
    std::vector<FormulaRef>& stack = m_flatten;
    stack.assign(1, n);
    while (!stack.empty()) {
      FormulaRef x = stack.back();
      stack.pop_back();
      if (m_f.Op(x) == in_op) {
        const std::vector<FormulaRef>& kids = m_f.Children(x);
        for (size_t i = kids.size(); i-- > 0;) stack.push_back(kids[i]);
      } else if (m_f.Op(x) != neutral) {
        out.push_back(x);
      }
    }
  }

  // The factors of n that read on one group, into io_row (unsorted). S_OK;
  // S_FALSE for a FALSE factor (out_mixed left invalid) or for a second
  // factor on several groups or one that is not an Or (out_mixed set);
  // out_mixed alone set: the one factor on several groups, an Or. The other
  // factors' nodes go to out_others when given.
  HRESULT Product(FormulaRef n, GroupCube& io_row, FormulaRef& out_mixed, std::vector<FormulaRef>* out_others) {
    std::vector<FormulaRef>& factors = m_factors;
    factors.clear();
    Flatten(n, FormulaOp::kAnd, factors);
    out_mixed = kInvalidFormula;
    io_row.entries.reserve(io_row.entries.size() + factors.size());
    for (FormulaRef x : factors) {
      const GroupSet* s = nullptr;
      HRESULT hr = SetOf(x, s);
      if (FAILED(hr)) return hr;
      if (s->state == GroupSet::kMixed) {
        const bool another = out_mixed != kInvalidFormula;
        out_mixed = x;
        if (another || m_f.Op(x) != FormulaOp::kOr) return S_FALSE;
      }
      if (s->state == GroupSet::kFalse) {
        out_mixed = kInvalidFormula;
        return S_FALSE;
      }
      if (s->state == GroupSet::kGroup) {
        io_row.entries.push_back(GroupEntry{s->group, s->values, 0});
        if (out_others) out_others->push_back(x);
      }
    }
    return S_OK;
  }

  // Factors on one group intersected, entries sorted; false when a group
  // is left without a value.
  bool Normalise(GroupCube& io_row) const {
    std::vector<GroupEntry>& entries = io_row.entries;
    auto byGroup = [](const GroupEntry& x, const GroupEntry& y) { return x.group < y.group; };
    if (!std::is_sorted(entries.begin(), entries.end(), byGroup)) std::sort(entries.begin(), entries.end(), byGroup);
    size_t kept = 0;  // entries[0, kept): one per group, in place
    for (size_t i = 0; i < entries.size(); ++i) {
      if (kept && entries[kept - 1].group == entries[i].group) {
        std::string& v = entries[kept - 1].values;
        for (size_t k = 0; k < v.size(); ++k) v[k] = char(v[k] & entries[i].values[k]);
        continue;
      }
      if (kept != i) entries[kept] = std::move(entries[i]);
      ++kept;
    }
    entries.resize(kept);
    for (GroupEntry& e : entries) {
      if (IsEmpty(e.values)) return false;
      e.hash = EntryHash(e.group, e.values);
    }
    io_row.Seal();
    return true;
  }

  // The group set of n, memoised; children first, on an explicit stack.
  HRESULT SetOf(FormulaRef in_n, const GroupSet*& out) {
    if (Known(in_n)) {  // a factor of a disjunct already read
      out = &Set(in_n);
      return S_OK;
    }
    std::vector<std::pair<FormulaRef, bool>>& stack = m_walk;
    stack.assign(1, {in_n, false});
    while (!stack.empty()) {
      auto [n, expanded] = stack.back();
      if (Known(n)) {
        stack.pop_back();
        continue;
      }
      const FormulaOp op = m_f.Op(n);
      const bool inner = op == FormulaOp::kNot || op == FormulaOp::kAnd || op == FormulaOp::kOr;
      if (inner && !expanded) {
        stack.back().second = true;
        for (FormulaRef c : m_f.Children(n))
          if (!Known(c)) stack.push_back({c, false});
        continue;
      }
      stack.pop_back();
      GroupSet s;
      HRESULT hr = Combine(n, s);
      if (FAILED(hr)) return hr;
      m_setOf[n] = static_cast<uint32_t>(m_sets.size());
      m_sets.push_back(std::move(s));
    }
    out = &Set(in_n);
    return S_OK;
  }

  bool Known(FormulaRef n) const { return m_setOf[n] != kNoSet; }
  const GroupSet& Set(FormulaRef n) const { return m_sets[m_setOf[n]]; }

  HRESULT Combine(FormulaRef n, GroupSet& out) {
    switch (m_f.Op(n)) {
      case FormulaOp::kFalse: out.state = GroupSet::kFalse; return S_OK;
      case FormulaOp::kTrue: out.state = GroupSet::kTrue; return S_OK;
      case FormulaOp::kAtom: return AtomSet(m_f.AtomOf(n), out);
      case FormulaOp::kNot: {
        const GroupSet& c = Set(m_f.Children(n)[0]);
        out = c;
        if (c.state == GroupSet::kFalse) out.state = GroupSet::kTrue;
        else if (c.state == GroupSet::kTrue) out.state = GroupSet::kFalse;
        else if (c.state == GroupSet::kGroup) {
          const uint32_t count = m_enc.Groups()[c.group].valueCount;
          for (uint32_t i = 0; i < count; ++i) out.values[i / 8] = char(out.values[i / 8] ^ (1 << (i % 8)));
        }
        return S_OK;
      }
      case FormulaOp::kAnd:
      case FormulaOp::kOr: {
        const bool conj = m_f.Op(n) == FormulaOp::kAnd;
        out.state = conj ? GroupSet::kTrue : GroupSet::kFalse;  // the neutral element
        for (FormulaRef k : m_f.Children(n)) {
          const GroupSet& c = Set(k);
          if (c.state == GroupSet::kMixed) {
            out.state = GroupSet::kMixed;
            return S_OK;
          }
          if (c.state == (conj ? GroupSet::kTrue : GroupSet::kFalse)) continue;
          if (c.state == (conj ? GroupSet::kFalse : GroupSet::kTrue)) {
            out.state = c.state;
            return S_OK;  // absorbing
          }
          if (out.state != GroupSet::kGroup) {
            out = c;
            continue;
          }
          if (out.group != c.group) {
            out.state = GroupSet::kMixed;
            return S_OK;
          }
          for (size_t i = 0; i < out.values.size(); ++i)
            out.values[i] = char(conj ? out.values[i] & c.values[i] : out.values[i] | c.values[i]);
          if (conj && IsEmpty(out.values)) {
            out.state = GroupSet::kFalse;
            return S_OK;
          }
          if (!conj && IsFull(out.values, m_enc.Groups()[out.group].valueCount)) {
            out.state = GroupSet::kTrue;
            return S_OK;
          }
        }
        return S_OK;
      }
      case FormulaOp::kXor: out.state = GroupSet::kMixed; return S_OK;
    }
    return S_OK;
  }

  // An atom's values on its group, read from the encoding's description of
  // its domain (as AtomToBdd does); kMixed for an atom on several groups (a
  // set of independent options) or one that does not fit its domain, which
  // the ISOP then reads or refuses.
  HRESULT AtomSet(const Atom& in_atom, GroupSet& out) {
    out.state = GroupSet::kMixed;
    const uint32_t d = in_atom.domain;
    if (d >= m_firstGroup.size()) return S_OK;
    const std::vector<EncodingGroup>& groups = m_enc.Groups();
    const EncodingGroup& g = groups[m_firstGroup[d]];
    const DomainDesc& desc = m_enc.Desc(d);
    std::string values((g.valueCount + 7) / 8, '\0');  // packed, as in GroupEntry
    auto set = [&values](uint32_t v) { values[v / 8] = char(values[v / 8] | (1 << (v % 8))); };
    switch (in_atom.kind) {
      case AtomKind::kOption:
      case AtomKind::kOptionSet: {
        if (desc.kind != DomainKind::kExclusiveFeature && desc.kind != DomainKind::kFeature) return S_OK;
        // The options, sorted and without repeats: one option read as it is.
        const uint32_t* first = &in_atom.option;
        size_t count = 1;
        std::vector<uint32_t> opts;
        if (in_atom.kind == AtomKind::kOptionSet) {
          opts = in_atom.options;
          std::sort(opts.begin(), opts.end());
          opts.erase(std::unique(opts.begin(), opts.end()), opts.end());
          first = opts.data();
          count = opts.size();
        }
        if (count && first[count - 1] >= desc.size) return S_OK;
        if (g.optionBit) {
          if (count > 1) return S_OK;  // several bits
          if (count) {
            out.group = m_firstGroup[d] + first[0];
            set(1);
          }
          break;
        }
        out.group = m_firstGroup[d];
        for (size_t i = 0; i < count; ++i) set(first[i]);
        break;
      }
      case AtomKind::kRange: {
        if (desc.kind != DomainKind::kOrdered) return S_OK;
        const std::vector<int64_t>& b = desc.boundaries;
        auto isPoint = [&b](int64_t v) { return std::binary_search(b.begin(), b.end(), v); };
        uint32_t lo = 0, hi = static_cast<uint32_t>(b.size());
        if (in_atom.range.from != kNoLowerBound) {
          if (!isPoint(in_atom.range.from)) return S_OK;
          lo = m_enc.PositionOf(d, in_atom.range.from);
        }
        if (in_atom.range.to && *in_atom.range.to != INT64_MAX) {
          if (!isPoint(*in_atom.range.to + 1)) return S_OK;
          hi = m_enc.PositionOf(d, *in_atom.range.to);
        }
        out.group = m_firstGroup[d];
        for (uint32_t p = lo; p <= hi && p < g.valueCount;) {
          if (p % 8 == 0 && p + 7 <= hi && p + 7 < g.valueCount) {
            values[p / 8] = char(0xFF);  // whole bytes at once
            p += 8;
          } else {
            set(p++);
          }
        }
        break;
      }
      case AtomKind::kTree: {
        if (desc.kind != DomainKind::kTree || in_atom.element >= desc.size) return S_OK;
        const std::vector<uint32_t>& pre = m_enc.TreePreorder(d);
        const uint32_t first = pre[in_atom.element];
        if (!in_atom.withDescendants) {
          set(in_atom.element);
          out.group = m_firstGroup[d];
          break;
        }
        const uint32_t end = first + m_enc.TreeSubtreeSize(d)[in_atom.element];
        out.group = m_firstGroup[d];
        for (uint32_t x = 0; x < desc.size; ++x)
          if (pre[x] >= first && pre[x] < end) set(x);
        break;
      }
    }
    if (IsEmpty(values)) {
      out.state = GroupSet::kFalse;
    } else if (IsFull(values, g.valueCount)) {
      out.state = GroupSet::kTrue;
    } else {
      out.state = GroupSet::kGroup;
      out.values = std::move(values);
    }
    return S_OK;
  }

  const Encoding& m_enc;
  const Formula& m_f;
  std::vector<uint32_t> m_firstGroup;  // of each domain
  // The group set of each formula node read, by node (kNoSet: not read).
  static constexpr uint32_t kNoSet = UINT32_MAX;
  std::vector<uint32_t> m_setOf;
  std::vector<GroupSet> m_sets;
  std::vector<FormulaRef> m_flatten, m_factors;  // scratch of Flatten and Product
  std::vector<std::pair<FormulaRef, bool>> m_walk;  // scratch of SetOf
};

// The rows of in_root as its cover: S_FALSE when they cannot be (not rows,
// or more than in_maxCubes of them).
HRESULT RowCover(const Encoding& enc, BddManagerOnDemand& in_mgr, const Formula& in_formula, FormulaRef in_root,
                 size_t in_maxCubes, std::vector<GroupCube>& out_cubes) {
  out_cubes.clear();
  RowReader reader(enc, in_formula);
  std::vector<std::vector<FormulaRef>> factors;
  std::vector<GroupCube> rows;
  HRESULT hr = reader.Rows(in_root, in_maxCubes, factors, rows);
  if (hr != S_OK) return hr;
  // A row that the rows overlapping it cover adds nothing: dropped, in
  // order, so that the union stays the same. Only rows that overlap another
  // need their BDD (the conjunction of their factors, all read in one
  // walk). Quadratic in rows, so only on covers of moderate size.
  std::vector<bool> dropped(rows.size(), false);
  if (rows.size() <= kSubsumptionLimit) {
    std::vector<std::vector<size_t>> overlaps(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
      for (size_t j = i + 1; j < rows.size(); ++j)
        if (Overlap(rows[i], rows[j])) {
          overlaps[i].push_back(j);
          overlaps[j].push_back(i);
        }
    std::vector<FormulaRef> nodes;
    std::vector<size_t> first(rows.size(), 0);
    for (size_t i = 0; i < rows.size(); ++i) {
      first[i] = nodes.size();
      if (!overlaps[i].empty()) nodes.insert(nodes.end(), factors[i].begin(), factors[i].end());
    }
    if (!nodes.empty()) {  // else no row overlaps another: none is dropped and no BDD is needed
      BddManager& mgr = in_mgr.Get();
      NoCollection pause(mgr);  // the overlapping rows' BDDs are kept across operations
      std::vector<BddRef> factorBdds, bdds(rows.size());
      if (FAILED(hr = FormulaToBdd(enc, mgr, in_formula, nodes, factorBdds))) return hr;
      for (size_t i = 0; i < rows.size(); ++i) {
        if (overlaps[i].empty()) continue;
        BddRef r = factorBdds[first[i]];
        for (size_t k = 1; k < factors[i].size(); ++k) r = mgr.And(r, factorBdds[first[i] + k]);
        if (!r.IsValid()) return mgr.LastStatus();
        bdds[i] = r;
      }
      for (size_t i = 0; i < rows.size(); ++i) {
        BddRef others = mgr.False();
        for (size_t j : overlaps[i])
          if (!dropped[j]) others = mgr.Or(others, bdds[j]);
        if (others == mgr.False()) continue;
        BddRef outside = AndNot(mgr, bdds[i], others);
        if (!outside.IsValid()) return mgr.LastStatus();
        dropped[i] = outside == mgr.False();
      }
    }
  }
  for (size_t i = 0; i < rows.size(); ++i)
    if (!dropped[i]) out_cubes.push_back(std::move(rows[i]));
  if (out_cubes.size() > in_maxCubes) {
    out_cubes.clear();
    return S_FALSE;
  }
  return S_OK;
}

HRESULT IsopCover(const Encoding& enc, BddManager& mgr, BddRef f, size_t in_maxCubes, std::vector<GroupCube>& out) {
  std::vector<BitCube> bitCubes;
  HRESULT hr = ComputeIsop(mgr, f, f, in_maxCubes, bitCubes);
  if (FAILED(hr)) return hr;
  const std::vector<uint32_t> groupOfVar = GroupOfVar(enc);
  out.resize(bitCubes.size());
  for (size_t i = 0; i < bitCubes.size(); ++i)
    if (FAILED(hr = GroupCubeOf(enc, groupOfVar, bitCubes[i], out[i]))) return hr;
  return S_OK;
}

}  // namespace

HRESULT ComputeIsop(BddManager& mgr, BddRef in_lower, BddRef in_upper, size_t in_maxCubes,
                    std::vector<BitCube>& out_cubes, BddRef* out_cover) {
  out_cubes.clear();
  if (out_cover) *out_cover = BddRef();
  if (!Live(mgr, in_lower) || !Live(mgr, in_upper)) return E_INVALIDARG;
  // The run keeps refs across operations without protecting them: no
  // automatic collection while it runs.
  NoCollection pause(mgr);
  BddRef outside = AndNot(mgr, in_lower, in_upper);
  if (!outside.IsValid()) return mgr.LastStatus();
  if (outside != mgr.False()) return E_INVALIDARG;
  try {
    IsopRun run(mgr, in_maxCubes);
    IsopPart part;
    HRESULT hr = run.Run(in_lower, in_upper, part);
    if (FAILED(hr)) return hr;
    run.Expand(part.cubes, out_cubes);
    if (out_cover) *out_cover = part.cover;
    return S_OK;
  } catch (const std::bad_alloc&) {
    out_cubes.clear();
    return E_OUTOFMEMORY;
  }
}

HRESULT ComputeSemanticSop(const Encoding& in_encoding, BddManager& mgr, BddRef f, size_t in_maxCubes,
                           std::vector<SemanticCube>& out_cubes) {
  out_cubes.clear();
  try {
    std::vector<GroupCube> cubes;
    HRESULT hr = IsopCover(in_encoding, mgr, f, in_maxCubes, cubes);
    if (FAILED(hr)) return hr;
    GroupAndWrite(in_encoding, cubes, out_cubes);
    return S_OK;
  } catch (const std::bad_alloc&) {
    out_cubes.clear();
    return E_OUTOFMEMORY;
  }
}

HRESULT ComputeRowSop(const Encoding& in_encoding, BddManager& mgr, const Formula& in_formula, FormulaRef in_root,
                      size_t in_maxCubes, std::vector<SemanticCube>& out_cubes) {
  return ComputeRowSop(in_encoding, mgr, in_formula, in_root, in_maxCubes, out_cubes, kPairwiseMergeLimit);
}

HRESULT ComputeRowSop(const Encoding& in_encoding, BddManager& mgr, const Formula& in_formula, FormulaRef in_root,
                      size_t in_maxCubes, std::vector<SemanticCube>& out_cubes, size_t in_pairwiseLimit) {
  BddManagerOnDemand given(mgr);
  return ComputeRowSop(in_encoding, given, in_formula, in_root, in_maxCubes, out_cubes, in_pairwiseLimit);
}

HRESULT ComputeRowSop(const Encoding& in_encoding, BddManagerOnDemand& mgr, const Formula& in_formula,
                      FormulaRef in_root, size_t in_maxCubes, std::vector<SemanticCube>& out_cubes,
                      size_t in_pairwiseLimit) {
  out_cubes.clear();
  if (!in_formula.IsValid(in_root)) return E_INVALIDARG;
  try {
    std::vector<GroupCube> cubes;
    HRESULT hr = RowCover(in_encoding, mgr, in_formula, in_root, in_maxCubes, cubes);
    if (hr != S_OK) return hr;
    GroupAndWrite(in_encoding, cubes, out_cubes, in_pairwiseLimit);
    return S_OK;
  } catch (const std::bad_alloc&) {
    out_cubes.clear();
    return E_OUTOFMEMORY;
  }
}

HRESULT ComputeSemanticSop(const Encoding& in_encoding, BddManager& mgr, BddRef f, const Formula& in_formula,
                           FormulaRef in_root, size_t in_maxCubes, std::vector<SemanticCube>& out_cubes) {
  HRESULT hr = ComputeRowSop(in_encoding, mgr, in_formula, in_root, in_maxCubes, out_cubes);
  if (hr != S_FALSE) return hr;
  return ComputeSemanticSop(in_encoding, mgr, f, in_maxCubes, out_cubes);
}

}  // namespace PLMCfgCore
