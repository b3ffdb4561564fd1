// Minato–Morreale ISOP on the interval [L, U], memoised on (L, U), and the
// semantic grouping of its cubes per encoding group.
#include "PLMCfgCoreIsop.h"

#include <algorithm>
#include <map>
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
  uint32_t cubes;  // cover node: 0 no cube, 1 the empty cube, else m_nodes[id]
};

class IsopRun {
public:
  IsopRun(BddManager& mgr, size_t maxCubes) : m_mgr(mgr), m_max(maxCubes) {
    m_nodes.push_back(CoverNode{0, 0, 0, 0, 0});
    m_nodes.push_back(CoverNode{0, 0, 0, 0, 1});
  }

  HRESULT Run(BddRef L, BddRef U, IsopPart& out) {
    if (L == m_mgr.False()) {
      out = IsopPart{m_mgr.False(), 0};
      return S_OK;
    }
    if (U == m_mgr.True()) {
      out = IsopPart{m_mgr.True(), 1};
      return m_max == 0 ? E_OUTOFMEMORY : S_OK;
    }
    auto key = std::make_pair(L.Id(), U.Id());
    auto it = m_memo.find(key);
    if (it != m_memo.end()) {
      out = it->second;
      return S_OK;
    }
    BddVar v = std::min(m_mgr.Top(L), m_mgr.Top(U));
    BddRef L0 = m_mgr.Top(L) == v ? m_mgr.Low(L) : L, L1 = m_mgr.Top(L) == v ? m_mgr.High(L) : L;
    BddRef U0 = m_mgr.Top(U) == v ? m_mgr.Low(U) : U, U1 = m_mgr.Top(U) == v ? m_mgr.High(U) : U;

    IsopPart p0, p1, ps;
    BddRef a = m_mgr.And(L0, m_mgr.Not(U1));
    if (!a.IsValid()) return m_mgr.LastStatus();
    HRESULT hr = Run(a, U0, p0);
    if (FAILED(hr)) return hr;
    BddRef b = m_mgr.And(L1, m_mgr.Not(U0));
    if (!b.IsValid()) return m_mgr.LastStatus();
    hr = Run(b, U1, p1);
    if (FAILED(hr)) return hr;
    BddRef ls = m_mgr.Or(m_mgr.And(L0, m_mgr.Not(p0.cover)), m_mgr.And(L1, m_mgr.Not(p1.cover)));
    BddRef us = m_mgr.And(U0, U1);
    if (!ls.IsValid() || !us.IsValid()) return m_mgr.LastStatus();
    hr = Run(ls, us, ps);
    if (FAILED(hr)) return hr;

    // Every part's cubes are in the final cover, so a part over the cap
    // already decides the answer.
    uint64_t total = uint64_t(m_nodes[p0.cubes].count) + m_nodes[p1.cubes].count + m_nodes[ps.cubes].count;
    if (total > m_max) return E_OUTOFMEMORY;
    BddRef cover = m_mgr.Or(m_mgr.Ite(m_mgr.Var(v), p1.cover, p0.cover), ps.cover);
    if (!cover.IsValid()) return m_mgr.LastStatus();
    m_nodes.push_back(CoverNode{v, p0.cubes, p1.cubes, ps.cubes, total});
    out = IsopPart{cover, static_cast<uint32_t>(m_nodes.size() - 1)};
    m_memo.emplace(key, out);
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

  BddManager& m_mgr;
  size_t m_max;
  std::map<std::pair<uint32_t, uint32_t>, IsopPart> m_memo;
  std::vector<CoverNode> m_nodes;
};

// A cube over groups: (group index, allowed values packed 8 to a byte),
// sorted by group; a group absent allows every value. Packing keeps keys,
// unions and containment proportional to bytes, not to values.
struct GroupEntry {
  uint32_t group;
  std::string values;
  uint64_t hash;  // of group and values; a cube's key is the sum over its entries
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
typedef std::vector<GroupEntry> GroupCube;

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

const std::string* Find(const GroupCube& c, uint32_t g) {
  for (const GroupEntry& e : c)
    if (e.group == g) return &e.values;
  return nullptr;
}

// a implies b: every group b constrains, a constrains to a subset.
bool Contained(const GroupCube& a, const GroupCube& b) {
  for (const GroupEntry& eb : b) {
    const std::string* va = Find(a, eb.group);
    if (!va) return false;
    for (size_t i = 0; i < va->size(); ++i)
      if ((*va)[i] & ~eb.values[i]) return false;
  }
  return true;
}

// Whether a and b have the same entries on every group but g.
bool EqualOutside(const GroupCube& a, const GroupCube& b, uint32_t g) {
  size_t i = 0, j = 0;
  while (true) {
    while (i < a.size() && a[i].group == g) ++i;
    while (j < b.size() && b[j].group == g) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i].group != b[j].group || a[i].values != b[j].values) return false;
    ++i;
    ++j;
  }
}

// One pass over group g: cubes equal outside g become one cube with the
// union of their values on g. Returns whether anything was merged. Cubes
// are bucketed by the sum of their entry hashes without g's, then split by
// exact comparison.
bool MergeOnGroup(std::vector<GroupCube>& cubes, uint32_t g, uint32_t valueCount) {
  // Most passes merge nothing: no two keys equal, no bucket needed.
  std::vector<uint64_t> keys;
  keys.reserve(cubes.size());
  for (const GroupCube& c : cubes) {
    uint64_t key = 0;
    for (const GroupEntry& e : c)
      if (e.group != g) key += e.hash;
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  if (std::adjacent_find(keys.begin(), keys.end()) == keys.end()) return false;
  std::unordered_map<uint64_t, std::vector<std::vector<size_t>>> buckets;
  size_t classes = 0;
  std::vector<std::pair<uint64_t, size_t>> order;  // first appearance of each class
  for (size_t i = 0; i < cubes.size(); ++i) {
    uint64_t key = 0;
    for (const GroupEntry& e : cubes[i])
      if (e.group != g) key += e.hash;
    std::vector<std::vector<size_t>>& bucket = buckets[key];
    bool placed = false;
    for (std::vector<size_t>& cls : bucket)
      if (EqualOutside(cubes[cls[0]], cubes[i], g)) {
        cls.push_back(i);
        placed = true;
        break;
      }
    if (!placed) {
      order.push_back({key, bucket.size()});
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
    for (const GroupEntry& e : cubes[cls[0]])
      if (e.group != g) base.push_back(e);
    std::string values;
    bool full = false;
    for (size_t i : cls) {
      const std::string* v = Find(cubes[i], g);
      if (!v) {
        full = true;
        break;
      }
      if (values.empty()) values.assign(v->size(), '\0');
      for (size_t k = 0; k < v->size(); ++k) values[k] = char(values[k] | (*v)[k]);
    }
    if (!full && !IsFull(values, valueCount)) {
      base.push_back(MakeEntry(g, values));
      std::sort(base.begin(), base.end(), [](const GroupEntry& x, const GroupEntry& y) { return x.group < y.group; });
    }
    merged.push_back(std::move(base));
  }
  cubes.swap(merged);
  return true;
}

}  // namespace

HRESULT ComputeIsop(BddManager& mgr, BddRef in_lower, BddRef in_upper, size_t in_maxCubes,
                    std::vector<BitCube>& out_cubes, BddRef* out_cover) {
  out_cubes.clear();
  if (out_cover) *out_cover = BddRef();
  if (!in_lower.IsValid() || !in_upper.IsValid() || in_lower.Id() >= mgr.InternalNodes() + 2 ||
      in_upper.Id() >= mgr.InternalNodes() + 2)
    return E_INVALIDARG;
  BddRef outside = mgr.And(in_lower, mgr.Not(in_upper));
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
  std::vector<BitCube> bitCubes;
  HRESULT hr = ComputeIsop(mgr, f, f, in_maxCubes, bitCubes);
  if (FAILED(hr)) return hr;
  try {
    const std::vector<EncodingGroup>& groups = in_encoding.Groups();
    // Group of each variable.
    std::vector<uint32_t> groupOfVar(in_encoding.VarCount(), 0);
    for (uint32_t gi = 0; gi < groups.size(); ++gi)
      for (uint32_t b = 0; b < groups[gi].bits; ++b) groupOfVar[groups[gi].firstVar + b] = gi;
    std::vector<GroupCube> cubes;
    cubes.reserve(bitCubes.size());
    for (const BitCube& bc : bitCubes) {
      std::vector<uint32_t> touched;
      for (const BddLiteral& l : bc) {
        if (l.var >= groupOfVar.size()) return E_INVALIDARG;  // f uses variables beyond the encoding
        touched.push_back(groupOfVar[l.var]);
      }
      std::sort(touched.begin(), touched.end());
      touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
      GroupCube gc;
      for (uint32_t gi : touched) {
        std::vector<bool> values = in_encoding.GroupValuesOfCube(groups[gi], bc);
        if (std::find(values.begin(), values.end(), false) != values.end()) gc.push_back(MakeEntry(gi, Pack(values)));
      }
      cubes.push_back(std::move(gc));
    }
    for (bool changed = true; changed;) {
      changed = false;
      // Only groups some cube constrains can merge anything: cubes equal on
      // every group are already one (ISOP cubes are distinct, and merging
      // keeps them so).
      std::vector<uint32_t> present;
      for (const GroupCube& gc : cubes)
        for (const GroupEntry& e : gc) present.push_back(e.group);
      std::sort(present.begin(), present.end());
      present.erase(std::unique(present.begin(), present.end()), present.end());
      for (uint32_t gi : present) changed = MergeOnGroup(cubes, gi, groups[gi].valueCount) || changed;
      // Drop a cube that another one contains (the first of equal ones
      // stays); quadratic, so only on covers of moderate size.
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
    for (const GroupCube& gc : cubes) {
      SemanticCube sc;
      for (const GroupEntry& e : gc)
        sc.push_back(in_encoding.GroupLiteral(groups[e.group], Unpack(e.values, groups[e.group].valueCount)));
      out_cubes.push_back(std::move(sc));
    }
    return S_OK;
  } catch (const std::bad_alloc&) {
    out_cubes.clear();
    return E_OUTOFMEMORY;
  }
}

}  // namespace PLMCfgCore
