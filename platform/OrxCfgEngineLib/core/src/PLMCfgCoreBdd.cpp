// Reduced ordered BDD manager: unique table, computed cache, budgeted
// recursive operations. A recursion returns kFail as soon as MakeNode hits
// the budget (or memory runs out); kFail is never cached and propagates up.
#include "PLMCfgCoreBdd.h"

#include <algorithm>
#include <new>
#include <utility>

namespace PLMCfgCore {

namespace {

inline uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

inline uint64_t Hash3(uint32_t a, uint32_t b, uint32_t c) {
  return Mix((uint64_t(a) << 40) ^ (uint64_t(b) << 20) ^ uint64_t(c) ^ (uint64_t(b) >> 44) ^
             (uint64_t(c) << 52));
}

}  // namespace

BddManager::BddManager(uint32_t in_varCount, size_t in_nodeBudget)
    : m_varCount(in_varCount <= kMaxVariables ? in_varCount : 0), m_budget(in_nodeBudget) {
  m_nodes.push_back(Node{kTerminalVar, 0, 0});
  m_nodes.push_back(Node{kTerminalVar, 1, 1});
  m_unique.assign(1024, kEmpty);
  m_cache.assign(kInitialCacheSize, CacheEntry{kOpNone, 0, 0, 0, 0});
}

BddRef BddManager::Fail(HRESULT hr) {
  if (SUCCEEDED(m_status)) m_status = hr;
  return BddRef();
}

// Runs one public operation: converts kFail and std::bad_alloc into an
// invalid ref with its status.
template <typename F>
BddRef BddManager::Guard(F&& body) {
  try {
    uint32_t r = body();
    if (r == kFail) return Fail(E_OUTOFMEMORY);
    return BddRef(r);
  } catch (const std::bad_alloc&) {
    return Fail(E_OUTOFMEMORY);
  }
}

uint32_t BddManager::MakeNode(uint32_t var, uint32_t low, uint32_t high) {
  if (low == high) return low;
  size_t mask = m_unique.size() - 1;
  size_t i = Hash3(var, low, high) & mask;
  while (m_unique[i] != kEmpty) {
    const Node& n = m_nodes[m_unique[i]];
    if (n.var == var && n.low == low && n.high == high) return m_unique[i];
    i = (i + 1) & mask;
  }
  if (m_nodes.size() - 2 >= m_budget || m_nodes.size() >= kFail - 1) {
    return kFail;
  }
  uint32_t id = static_cast<uint32_t>(m_nodes.size());
  m_nodes.push_back(Node{var, low, high});
  m_unique[i] = id;
  ++m_uniqueUsed;
  if (m_uniqueUsed * 2 > m_unique.size()) GrowUnique();
  // Keep the cache in proportion to the nodes (cleared when it grows).
  if (m_nodes.size() > m_cache.size() * 2 && m_cache.size() < kMaxCacheSize)
    m_cache.assign(m_cache.size() * 4 < kMaxCacheSize ? m_cache.size() * 4 : kMaxCacheSize,
                   CacheEntry{kOpNone, 0, 0, 0, 0});
  return id;
}

void BddManager::GrowUnique() {
  std::vector<uint32_t> table(m_unique.size() * 2, kEmpty);
  size_t mask = table.size() - 1;
  for (uint32_t id : m_unique) {
    if (id == kEmpty) continue;
    const Node& n = m_nodes[id];
    size_t i = Hash3(n.var, n.low, n.high) & mask;
    while (table[i] != kEmpty) i = (i + 1) & mask;
    table[i] = id;
  }
  m_unique.swap(table);
}

bool BddManager::CacheFind(uint32_t op, uint32_t a, uint32_t b, uint32_t c, uint32_t& out) const {
  const CacheEntry& e = m_cache[Hash3(a ^ (op << 27), b, c) & (m_cache.size() - 1)];
  if (e.op == op && e.a == a && e.b == b && e.c == c) {
    out = e.result;
    return true;
  }
  return false;
}

void BddManager::CacheStore(uint32_t op, uint32_t a, uint32_t b, uint32_t c, uint32_t r) {
  m_cache[Hash3(a ^ (op << 27), b, c) & (m_cache.size() - 1)] = CacheEntry{op, a, b, c, r};
}

BddRef BddManager::Var(BddVar in_var) {
  if (in_var >= m_varCount) return Fail(E_INVALIDARG);
  return Guard([&] { return MakeNode(in_var, 0, 1); });
}

BddRef BddManager::NotVar(BddVar in_var) {
  if (in_var >= m_varCount) return Fail(E_INVALIDARG);
  return Guard([&] { return MakeNode(in_var, 1, 0); });
}

BddVar BddManager::Top(BddRef f) const {
  if (!ValidRef(f) || IsTerminal(f)) return m_varCount;
  return m_nodes[f.Id()].var;
}

BddRef BddManager::Low(BddRef f) const {
  if (!ValidRef(f) || IsTerminal(f)) return f;
  return BddRef(m_nodes[f.Id()].low);
}

BddRef BddManager::High(BddRef f) const {
  if (!ValidRef(f) || IsTerminal(f)) return f;
  return BddRef(m_nodes[f.Id()].high);
}

// ---- Boolean operations ------------------------------------------------

uint32_t BddManager::NotRec(uint32_t f) {
  if (f < 2) return 1 - f;
  uint32_t r;
  if (CacheFind(kOpNot, f, 0, 0, r)) return r;
  const Node n = m_nodes[f];
  uint32_t lo = NotRec(n.low);
  if (lo == kFail) return kFail;
  uint32_t hi = NotRec(n.high);
  if (hi == kFail) return kFail;
  r = MakeNode(n.var, lo, hi);
  if (r != kFail) CacheStore(kOpNot, f, 0, 0, r);
  return r;
}

uint32_t BddManager::ApplyRec(uint32_t op, uint32_t f, uint32_t g) {
  switch (op) {
    case kOpAnd:
      if (f == 0 || g == 0) return 0;
      if (f == 1) return g;
      if (g == 1 || f == g) return f;
      break;
    case kOpOr:
      if (f == 1 || g == 1) return 1;
      if (f == 0) return g;
      if (g == 0 || f == g) return f;
      break;
    default:  // kOpXor
      if (f == g) return 0;
      if (f == 0) return g;
      if (g == 0) return f;
      if (f == 1) return NotRec(g);
      if (g == 1) return NotRec(f);
      break;
  }
  if (f > g) std::swap(f, g);  // all three are commutative
  uint32_t r;
  if (CacheFind(op, f, g, 0, r)) return r;
  const Node nf = m_nodes[f];
  const Node ng = m_nodes[g];
  uint32_t v = std::min(nf.var, ng.var);
  uint32_t f0 = nf.var == v ? nf.low : f, f1 = nf.var == v ? nf.high : f;
  uint32_t g0 = ng.var == v ? ng.low : g, g1 = ng.var == v ? ng.high : g;
  uint32_t lo = ApplyRec(op, f0, g0);
  if (lo == kFail) return kFail;
  uint32_t hi = ApplyRec(op, f1, g1);
  if (hi == kFail) return kFail;
  r = MakeNode(v, lo, hi);
  if (r != kFail) CacheStore(op, f, g, 0, r);
  return r;
}

uint32_t BddManager::IteRec(uint32_t f, uint32_t g, uint32_t h) {
  if (f == 1) return g;
  if (f == 0) return h;
  if (g == f) g = 1;
  if (h == f) h = 0;
  if (g == h) return g;
  if (g == 1 && h == 0) return f;
  if (g == 0 && h == 1) return NotRec(f);
  if (g == 1) return ApplyRec(kOpOr, f, h);
  if (h == 0) return ApplyRec(kOpAnd, f, g);
  uint32_t r;
  if (CacheFind(kOpIte, f, g, h, r)) return r;
  const Node nf = m_nodes[f], ng = m_nodes[g], nh = m_nodes[h];
  uint32_t v = std::min(nf.var, std::min(ng.var, nh.var));
  auto lo = [v](const Node& n, uint32_t id) { return n.var == v ? n.low : id; };
  auto hi = [v](const Node& n, uint32_t id) { return n.var == v ? n.high : id; };
  uint32_t r0 = IteRec(lo(nf, f), lo(ng, g), lo(nh, h));
  if (r0 == kFail) return kFail;
  uint32_t r1 = IteRec(hi(nf, f), hi(ng, g), hi(nh, h));
  if (r1 == kFail) return kFail;
  r = MakeNode(v, r0, r1);
  if (r != kFail) CacheStore(kOpIte, f, g, h, r);
  return r;
}

BddRef BddManager::Not(BddRef f) {
  if (!ValidRef(f)) return Fail(E_INVALIDARG);
  return Guard([&] { return NotRec(f.Id()); });
}

BddRef BddManager::And(BddRef f, BddRef g) {
  if (!ValidRef(f) || !ValidRef(g)) return Fail(E_INVALIDARG);
  return Guard([&] { return ApplyRec(kOpAnd, f.Id(), g.Id()); });
}

BddRef BddManager::Or(BddRef f, BddRef g) {
  if (!ValidRef(f) || !ValidRef(g)) return Fail(E_INVALIDARG);
  return Guard([&] { return ApplyRec(kOpOr, f.Id(), g.Id()); });
}

BddRef BddManager::Xor(BddRef f, BddRef g) {
  if (!ValidRef(f) || !ValidRef(g)) return Fail(E_INVALIDARG);
  return Guard([&] { return ApplyRec(kOpXor, f.Id(), g.Id()); });
}

BddRef BddManager::Ite(BddRef f, BddRef g, BddRef h) {
  if (!ValidRef(f) || !ValidRef(g) || !ValidRef(h)) return Fail(E_INVALIDARG);
  return Guard([&] { return IteRec(f.Id(), g.Id(), h.Id()); });
}

// ---- Cubes, quantification, cofactors -----------------------------------

BddRef BddManager::Cube(const std::vector<BddLiteral>& in_literals) {
  std::vector<BddLiteral> lits(in_literals);
  for (const BddLiteral& l : lits)
    if (l.var >= m_varCount) return Fail(E_INVALIDARG);
  std::sort(lits.begin(), lits.end(), [](const BddLiteral& a, const BddLiteral& b) {
    return a.var != b.var ? a.var > b.var : a.positive < b.positive;
  });
  return Guard([&]() -> uint32_t {
    uint32_t r = 1;
    for (size_t i = 0; i < lits.size(); ++i) {  // bottom variable first
      if (i + 1 < lits.size() && lits[i + 1].var == lits[i].var) {
        if (lits[i + 1].positive != lits[i].positive) return 0;
        continue;
      }
      r = lits[i].positive ? MakeNode(lits[i].var, 0, r) : MakeNode(lits[i].var, r, 0);
      if (r == kFail) return kFail;
    }
    return r;
  });
}

BddRef BddManager::VarSet(const std::vector<BddVar>& in_vars) {
  std::vector<BddLiteral> lits;
  lits.reserve(in_vars.size());
  for (BddVar v : in_vars) lits.push_back(BddLiteral{v, true});
  return Cube(lits);
}

uint32_t BddManager::ExistsRec(uint32_t f, uint32_t set) {
  if (f < 2) return f;
  uint32_t fv = m_nodes[f].var;
  while (set >= 2 && m_nodes[set].var < fv) set = m_nodes[set].high;
  if (set < 2) return f;
  uint32_t r;
  if (CacheFind(kOpExists, f, set, 0, r)) return r;
  const Node n = m_nodes[f];
  if (m_nodes[set].var == fv) {
    uint32_t rest = m_nodes[set].high;
    uint32_t lo = ExistsRec(n.low, rest);
    if (lo == kFail) return kFail;
    if (lo == 1) {
      r = 1;
    } else {
      uint32_t hi = ExistsRec(n.high, rest);
      if (hi == kFail) return kFail;
      r = ApplyRec(kOpOr, lo, hi);
    }
  } else {
    uint32_t lo = ExistsRec(n.low, set);
    if (lo == kFail) return kFail;
    uint32_t hi = ExistsRec(n.high, set);
    if (hi == kFail) return kFail;
    r = MakeNode(fv, lo, hi);
  }
  if (r != kFail) CacheStore(kOpExists, f, set, 0, r);
  return r;
}

BddRef BddManager::Exists(BddRef f, BddRef in_varSet) {
  if (!ValidRef(f) || !ValidRef(in_varSet) || in_varSet.Id() == 0) return Fail(E_INVALIDARG);
  for (uint32_t s = in_varSet.Id(); s >= 2; s = m_nodes[s].high)
    if (m_nodes[s].low != 0) return Fail(E_INVALIDARG);  // not a positive cube
  return Guard([&] { return ExistsRec(f.Id(), in_varSet.Id()); });
}

uint32_t BddManager::RestrictRec(uint32_t f, uint32_t cube) {
  if (f < 2) return f;
  uint32_t fv = m_nodes[f].var;
  auto next = [this](uint32_t c) { return m_nodes[c].low == 0 ? m_nodes[c].high : m_nodes[c].low; };
  while (cube >= 2 && m_nodes[cube].var < fv) cube = next(cube);
  if (cube < 2) return f;
  uint32_t r;
  if (CacheFind(kOpRestrict, f, cube, 0, r)) return r;
  const Node n = m_nodes[f];
  if (m_nodes[cube].var == fv) {
    bool positive = m_nodes[cube].low == 0;
    r = RestrictRec(positive ? n.high : n.low, next(cube));
  } else {
    uint32_t lo = RestrictRec(n.low, cube);
    if (lo == kFail) return kFail;
    uint32_t hi = RestrictRec(n.high, cube);
    if (hi == kFail) return kFail;
    r = MakeNode(fv, lo, hi);
  }
  if (r != kFail) CacheStore(kOpRestrict, f, cube, 0, r);
  return r;
}

BddRef BddManager::Restrict(BddRef f, BddRef in_cube) {
  if (!ValidRef(f) || !ValidRef(in_cube) || in_cube.Id() == 0) return Fail(E_INVALIDARG);
  for (uint32_t c = in_cube.Id(); c >= 2;) {  // each node must have one false child
    const Node& n = m_nodes[c];
    if (n.low != 0 && n.high != 0) return Fail(E_INVALIDARG);
    c = n.low == 0 ? n.high : n.low;
  }
  return Guard([&] { return RestrictRec(f.Id(), in_cube.Id()); });
}

// ---- Inspection ---------------------------------------------------------

std::vector<BddVar> BddManager::Support(BddRef f) const {
  std::vector<BddVar> vars;
  if (!ValidRef(f)) return vars;
  std::vector<bool> seen(m_nodes.size(), false), used(m_varCount, false);
  std::vector<uint32_t> stack{f.Id()};
  while (!stack.empty()) {
    uint32_t n = stack.back();
    stack.pop_back();
    if (n < 2 || seen[n]) continue;
    seen[n] = true;
    used[m_nodes[n].var] = true;
    stack.push_back(m_nodes[n].low);
    stack.push_back(m_nodes[n].high);
  }
  for (uint32_t v = 0; v < m_varCount; ++v)
    if (used[v]) vars.push_back(v);
  return vars;
}

size_t BddManager::NodeCount(const std::vector<BddRef>& in_roots) const {
  std::vector<bool> seen(m_nodes.size(), false);
  std::vector<uint32_t> stack;
  for (BddRef r : in_roots)
    if (ValidRef(r)) stack.push_back(r.Id());
  size_t count = 0;
  while (!stack.empty()) {
    uint32_t n = stack.back();
    stack.pop_back();
    if (n < 2 || seen[n]) continue;
    seen[n] = true;
    ++count;
    stack.push_back(m_nodes[n].low);
    stack.push_back(m_nodes[n].high);
  }
  return count;
}

size_t BddManager::NodeCount(BddRef f) const { return NodeCount(std::vector<BddRef>{f}); }

bool BddManager::Evaluate(BddRef f, const std::vector<bool>& in_values) const {
  if (!ValidRef(f)) return false;
  uint32_t n = f.Id();
  while (n >= 2) {
    const Node& node = m_nodes[n];
    bool v = node.var < in_values.size() && in_values[node.var];
    n = v ? node.high : node.low;
  }
  return n == 1;
}

}  // namespace PLMCfgCore
