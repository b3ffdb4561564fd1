// Reduced ordered BDD manager: unique table, computed cache, budgeted
// operations on an explicit stack, garbage collection at operation
// boundaries. An operation ends with kFail as soon as MakeNode hits the
// budget; kFail is never cached.
#include "PLMCfgCoreBdd.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace PLMCfgCore {

namespace {

// Multiplicative hashing of two ids and a third word: the product's top
// bits (shift = 64 - log2 of the table's size) index the table.
inline size_t Hash3(uint32_t a, uint32_t b, uint32_t c, uint32_t in_shift) {
  const uint64_t h = (uint64_t(a) << 32 | b) * 0x9E3779B97F4A7C15ULL + uint64_t(c) * 0xC2B2AE3D27D4EB4FULL;
  return static_cast<size_t>(h >> in_shift);
}

uint32_t ShiftFor(size_t in_size) {
  uint32_t bits = 0;
  while ((size_t(1) << bits) < in_size) ++bits;
  return 64 - bits;
}

// The first automatic collection waits for this many held nodes: below it a
// collection costs more than the memory it saves.
constexpr size_t kMinCollectAt = size_t(1) << 14;
// An automatic collection is due once the held nodes are this many times
// those left by the last one: fewer collections, each freeing more.
constexpr size_t kCollectGrowth = 3;

// First sizes of the node table (and its chains' heads) and of the cache:
// small, so that a manager for a small function costs little to make; both
// grow with the nodes.
constexpr size_t kInitialNodes = 64;

// Chain heads per node slot: two, so that looking for a node that is not
// there (as most new steps do) reads half a node on average.
constexpr size_t kBucketsPerNode = 2;

}  // namespace

BddManager::BddManager(uint32_t in_varCount, size_t in_nodeBudget)
    : m_varCount(in_varCount <= kMaxVariables ? in_varCount : 0),
      m_budget(in_nodeBudget),
      m_free(kEmpty),
      m_collectAt(kMinCollectAt) {
  m_nodes.reserve(kInitialNodes);
  m_refs.reserve(kInitialNodes);
  m_nodes.push_back(Node{kTerminalVar, 0, 0, kEmpty});
  m_nodes.push_back(Node{kTerminalVar, 1, 1, kEmpty});
  m_refs.assign(2, 0);
  m_buckets.assign(kInitialNodes * kBucketsPerNode, kEmpty);
  m_bucketShift = ShiftFor(kInitialNodes * kBucketsPerNode);
  m_cache.assign(kInitialCacheSize, CacheEntry{0, 0, 0, 0});
  SetCacheSize(kInitialCacheSize);
}

BddRef BddManager::Fail(HRESULT hr) {
  if (SUCCEEDED(m_status)) m_status = hr;
  return BddRef();
}

// Runs one public operation at an operation boundary: collects first when
// automatic collection is due, and once more (then runs the body again)
// when the body hits the budget with garbage to free. kFail and
// std::bad_alloc become an invalid ref with its status. in_keep lists the
// operands, kept by any collection.
template <typename F>
BddRef BddManager::Guard(const uint32_t* in_keep, size_t in_count, F&& body) {
  try {
    if (m_autoCollect && m_held >= m_collectAt) CollectKeeping(in_keep, in_count);
    uint32_t r = body();
    if (r == kFail && m_autoCollect && CollectKeeping(in_keep, in_count) > 0) r = body();
    if (r == kFail) return Fail(E_OUTOFMEMORY);
    return BddRef(r);
  } catch (const std::bad_alloc&) {
    m_stack.clear();
    return Fail(E_OUTOFMEMORY);
  }
}

inline uint32_t BddManager::Bucket(uint32_t var, uint32_t low, uint32_t high) const {
  return static_cast<uint32_t>(Hash3(low, high, var, m_bucketShift));
}

// The unique table: one chain per bucket, linked through the nodes' next
// field, at most half a node per bucket on average (the buckets double
// with the node table); AddNode makes a missing node.
uint32_t BddManager::MakeNode(uint32_t var, uint32_t low, uint32_t high) {
  if (low == high) return low;
  const uint32_t b = Bucket(var, low, high);
  for (uint32_t id = m_buckets[b]; id != kEmpty;) {
    const Node& n = m_nodes[id];
    if (n.low == low && n.high == high && n.var == var) return id;
    id = n.next;
  }
  return AddNode(var, low, high, b);
}

uint32_t BddManager::AddNode(uint32_t var, uint32_t low, uint32_t high, uint32_t in_bucket) {
  if (m_held >= m_budget) return kFail;
  uint32_t id;
  if (m_free != kEmpty) {
    id = m_free;
    m_free = m_nodes[id].next;
    m_nodes[id] = Node{var, low, high, m_buckets[in_bucket]};
    m_buckets[in_bucket] = id;
  } else {
    if (m_nodes.size() > kMaxNodeId) return kFail;
    id = static_cast<uint32_t>(m_nodes.size());
    m_refs.push_back(0);  // first: if the node's push throws, m_refs is only longer
    m_nodes.push_back(Node{var, low, high, m_buckets[in_bucket]});
    m_buckets[in_bucket] = id;
    if (m_nodes.size() * kBucketsPerNode > m_buckets.size()) RebuildBuckets(m_buckets.size() * 2);
  }
  if (++m_held > m_cacheGrowAt) GrowCache();
  return id;
}

void BddManager::RebuildBuckets(size_t in_size) {
  m_buckets.assign(in_size, kEmpty);
  m_bucketShift = ShiftFor(in_size);
  for (uint32_t id = 2; id < m_nodes.size(); ++id) {
    Node& n = m_nodes[id];
    if (n.var == kFreeVar) continue;
    uint32_t& head = m_buckets[Bucket(n.var, n.low, n.high)];
    n.next = head;
    head = id;
  }
}

inline size_t BddManager::CacheSlot(uint32_t a, uint32_t b, uint32_t key) const { return Hash3(a, b, key, m_cacheShift); }

// Keeps the cache in proportion to the nodes; its entries move to the new
// table (a computed result stays found after the growth).
void BddManager::GrowCache() {
  const size_t size = std::min(m_cache.size() * 4, kMaxCacheSize);
  std::vector<CacheEntry> table(size, CacheEntry{0, 0, 0, 0});
  m_cache.swap(table);
  SetCacheSize(size);
  for (const CacheEntry& e : table)
    if (e.key != 0) m_cache[CacheSlot(e.a, e.b, e.key)] = e;
}

void BddManager::SetCacheSize(size_t in_size) {
  m_cacheShift = ShiftFor(in_size);
  m_cacheGrowAt = in_size < kMaxCacheSize ? in_size * kNodesPerCacheEntry : SIZE_MAX;
}

inline bool BddManager::CacheFind(uint32_t op, uint32_t a, uint32_t b, uint32_t c, uint32_t& out) const {
  const uint32_t key = op << kOpShift | c;
  const CacheEntry& e = m_cache[CacheSlot(a, b, key)];
  if (e.key == key && e.a == a && e.b == b) {
    out = e.result;
    return true;
  }
  return false;
}

void BddManager::CacheStore(uint32_t op, uint32_t a, uint32_t b, uint32_t c, uint32_t r) {
  const uint32_t key = op << kOpShift | c;
  m_cache[CacheSlot(a, b, key)] = CacheEntry{a, b, key, r};
}

// ---- Garbage collection --------------------------------------------------

void BddManager::Protect(BddRef f) {
  if (ValidRef(f) && !IsTerminal(f)) ++m_refs[f.Id()];
}

void BddManager::Unprotect(BddRef f) {
  if (ValidRef(f) && !IsTerminal(f) && m_refs[f.Id()] > 0) --m_refs[f.Id()];
}

// Marks (a bit in the node's var) from the protected nodes and in_keep;
// one pass then frees the rest, drops the free nodes at the table's end,
// relinks the survivors' chains and rebuilds the free list (ascending, so
// new nodes fill the table from its start); last, the cache entries naming
// a freed node are dropped. The next automatic collection waits until the
// held nodes have tripled.
size_t BddManager::CollectKeeping(const uint32_t* in_keep, size_t in_count) {
  std::vector<uint32_t>& todo = m_marks;
  todo.clear();
  // Each node is pushed at most once, when marked: with this room no push
  // can fail halfway and leave marks in the nodes.
  todo.reserve(m_nodes.size());
  auto mark = [this, &todo](uint32_t id) {
    uint32_t& var = m_nodes[id].var;
    if (id >= 2 && !(var & kMarkBit)) {  // free nodes read as marked: never reached from a live one
      var |= kMarkBit;
      todo.push_back(id);
    }
  };
  const uint32_t size = static_cast<uint32_t>(m_nodes.size());
  // Few nodes are protected: the scan skips eight counts at a time.
  const uint32_t* refs = m_refs.data();
  uint32_t id = 2;
  for (; id < size && (id & 7); ++id)
    if (refs[id] > 0) mark(id);
  for (; id + 8 <= size; id += 8) {
    uint64_t w[4];
    std::memcpy(w, refs + id, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) == 0) continue;
    for (uint32_t k = id; k < id + 8; ++k)
      if (refs[k] > 0) mark(k);
  }
  for (; id < size; ++id)
    if (refs[id] > 0) mark(id);
  for (size_t k = 0; k < in_count; ++k)
    if (in_keep[k] < size) mark(in_keep[k]);
  while (!todo.empty()) {
    const Node& n = m_nodes[todo.back()];
    todo.pop_back();
    mark(n.low);
    mark(n.high);
  }
  std::fill(m_buckets.begin(), m_buckets.end(), kEmpty);
  m_free = kEmpty;
  uint32_t end = 2;  // one past the last survivor
  size_t freed = 0;
  for (uint32_t id = size; id-- > 2;) {
    Node& n = m_nodes[id];
    if (!(n.var & kMarkBit) || n.var == kFreeVar) {
      freed += n.var != kFreeVar;
      n.var = kFreeVar;
      if (end > 2) {  // else past the end: dropped below
        n.next = m_free;
        m_free = id;
      }
      continue;
    }
    if (end == 2) end = id + 1;
    n.var &= ~kMarkBit;
    uint32_t& head = m_buckets[Bucket(n.var, n.low, n.high)];
    n.next = head;
    head = id;
  }
  m_nodes.resize(end);
  m_refs.resize(end);
  m_held -= freed;
  m_collectAt = std::max(kMinCollectAt, kCollectGrowth * m_held);
  if (freed == 0) return 0;
  // Every node an entry names was held before this collection: it is dead
  // now when it is past the end or free.
  auto dead = [this, end](uint32_t id) { return id >= end || m_nodes[id].var == kFreeVar; };
  for (CacheEntry& e : m_cache)
    if (e.key != 0 && (dead(e.a) || dead(e.b) || dead(e.key & kMaxNodeId) || dead(e.result))) e = CacheEntry{0, 0, 0, 0};
  return freed;
}

BddRef BddManager::Var(BddVar in_var) {
  if (in_var >= m_varCount) return Fail(E_INVALIDARG);
  return Guard(nullptr, 0, [&] { return MakeNode(in_var, 0, 1); });
}

BddRef BddManager::NotVar(BddVar in_var) {
  if (in_var >= m_varCount) return Fail(E_INVALIDARG);
  return Guard(nullptr, 0, [&] { return MakeNode(in_var, 1, 0); });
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

// ---- Operations on the explicit stack -------------------------------------

// Terminal cases and normal forms of one step: true with out set when the
// step needs no node; otherwise the step is left in normal form (operands
// of commutative operations ordered, Ite reduced to a simpler operation
// where one applies, quantified and fixed variables above f skipped).
bool BddManager::Reduce(Frame& fr, uint32_t& out) const {
  for (;;) {
    uint32_t f = fr.f, g = fr.g, h = fr.h;
    switch (fr.op) {
      case kOpNot:
        if (f < 2) return out = 1 - f, true;
        return false;
      case kOpAnd:
        if (f == 0 || g == 0) return out = 0, true;
        if (f == 1) return out = g, true;
        if (g == 1 || f == g) return out = f, true;
        break;
      case kOpOr:
        if (f == 1 || g == 1) return out = 1, true;
        if (f == 0) return out = g, true;
        if (g == 0 || f == g) return out = f, true;
        break;
      case kOpXor:
        if (f == g) return out = 0, true;
        if (f == 0) return out = g, true;
        if (g == 0) return out = f, true;
        if (f == 1 || g == 1) {
          fr.op = kOpNot;
          fr.f = f == 1 ? g : f;
          fr.g = 0;
          continue;
        }
        break;
      case kOpAndNot:
        if (f == 0 || g == 1 || f == g) return out = 0, true;
        if (g == 0) return out = f, true;
        if (f == 1) {
          fr.op = kOpNot;
          fr.f = g;
          fr.g = 0;
          continue;
        }
        return false;  // not commutative
      case kOpIte:
        if (f == 1) return out = g, true;
        if (f == 0) return out = h, true;
        if (g == f) g = 1;
        if (h == f) h = 0;
        if (g == h) return out = g, true;
        if (g == 1 && h == 0) return out = f, true;
        fr.h = 0;
        if (g == 0 && h == 1) {
          fr.op = kOpNot, fr.g = 0;
          continue;
        }
        if (g == 1) {
          fr.op = kOpOr, fr.g = h;
          continue;
        }
        if (h == 0) {
          fr.op = kOpAnd, fr.g = g;
          continue;
        }
        if (g == 0) {  // h and not f
          fr.op = kOpAndNot, fr.f = h, fr.g = f;
          continue;
        }
        fr.g = g, fr.h = h;
        return false;
      case kOpExists: {
        if (f < 2) return out = f, true;
        uint32_t fv = m_nodes[f].var;
        while (g >= 2 && m_nodes[g].var < fv) g = m_nodes[g].high;
        if (g < 2) return out = f, true;
        fr.g = g;
        return false;
      }
      case kOpRestrict: {
        if (f < 2) return out = f, true;
        uint32_t fv = m_nodes[f].var;
        while (g >= 2 && m_nodes[g].var < fv) g = m_nodes[g].low == 0 ? m_nodes[g].high : m_nodes[g].low;
        if (g < 2) return out = f, true;
        fr.g = g;
        return false;
      }
      default:
        return false;
    }
    if (f > g) std::swap(fr.f, fr.g);  // And, Or, Xor are commutative
    return false;
  }
}

// A step answered without new nodes: a terminal case or a cache hit.
inline bool BddManager::Resolve(Frame& fr, uint32_t& out) const {
  return Reduce(fr, out) || CacheFind(fr.op, fr.f, fr.g, fr.h, out);
}

// One operation to its end: each step either is a terminal case, is found
// in the cache, or splits on its top variable into a low and a high step
// whose results make its node. Exists joins the two branches of a
// quantified variable with an Or (ExecuteAndOr); Restrict takes the fixed
// branch only. A step is resolved (terminal or cached) before it is pushed, so the
// stack holds only steps that make nodes. kFail (budget, too many nodes)
// ends the whole operation.
uint32_t BddManager::Execute(uint32_t op, uint32_t f, uint32_t g, uint32_t h) {
  enum : uint32_t { kStart, kLowDone, kHighDone, kForward };
  Frame step{op, f, g, h, 0, 0, 0, 0, 0, kStart};
  uint32_t ret;
  if (Resolve(step, ret)) return ret;
  m_stack.clear();
  m_stack.push_back(step);
  while (!m_stack.empty()) {
    Frame& fr = m_stack.back();
    switch (fr.stage) {
      case kStart: {
        const Node nf = m_nodes[fr.f];
        step = Frame{fr.op, fr.f, fr.g, fr.h, 0, 0, 0, 0, 0, kStart};
        fr.f1 = fr.f, fr.g1 = fr.g, fr.h1 = fr.h;
        switch (fr.op) {
          case kOpNot:
            fr.var = nf.var, step.f = nf.low, fr.f1 = nf.high;
            break;
          case kOpExists:
            fr.var = nf.var, step.f = nf.low, fr.f1 = nf.high;
            if (m_nodes[fr.g].var == nf.var) step.g = fr.g1 = m_nodes[fr.g].high;
            break;
          case kOpRestrict: {
            const Node nc = m_nodes[fr.g];
            if (nc.var == nf.var) {  // fixed: the result is the chosen branch's
              step.f = nc.low == 0 ? nf.high : nf.low;
              step.g = nc.low == 0 ? nc.high : nc.low;
              if (Resolve(step, ret)) {
                CacheStore(fr.op, fr.f, fr.g, fr.h, ret);
                m_stack.pop_back();
              } else {
                fr.stage = kForward;
                m_stack.push_back(step);
              }
              continue;
            }
            fr.var = nf.var, step.f = nf.low, fr.f1 = nf.high;
            break;
          }
          default: {  // binary operations and Ite
            const Node ng = m_nodes[fr.g], nh = m_nodes[fr.h];
            uint32_t v = std::min(nf.var, ng.var);
            if (fr.op == kOpIte) v = std::min(v, nh.var);
            fr.var = v;
            if (nf.var == v) step.f = nf.low, fr.f1 = nf.high;
            if (ng.var == v) step.g = ng.low, fr.g1 = ng.high;
            if (fr.op == kOpIte && nh.var == v) step.h = nh.low, fr.h1 = nh.high;
            break;
          }
        }
        if (!Resolve(step, ret)) {
          fr.stage = kLowDone;
          m_stack.push_back(step);
          continue;
        }
      }
        [[fallthrough]];
      case kLowDone: {
        fr.lo = ret;
        if (ret == 1 && fr.op == kOpExists && m_nodes[fr.g].var == fr.var) {  // Or with True
          CacheStore(fr.op, fr.f, fr.g, fr.h, 1);
          m_stack.pop_back();
          continue;
        }
        step = Frame{fr.op, fr.f1, fr.g1, fr.h1, 0, 0, 0, 0, 0, kStart};
        if (!Resolve(step, ret)) {
          fr.stage = kHighDone;
          m_stack.push_back(step);
          continue;
        }
      }
        [[fallthrough]];
      case kHighDone:
        // A quantified variable joins its branches by Or, on Or's own loop
        // and stack.
        ret = fr.op == kOpExists && m_nodes[fr.g].var == fr.var ? ExecuteAndOr(kOpOr, fr.lo, ret)
                                                                  : MakeNode(fr.var, fr.lo, ret);
        if (ret == kFail) {
          m_stack.clear();
          return kFail;
        }
        CacheStore(fr.op, fr.f, fr.g, fr.h, ret);
        m_stack.pop_back();
        break;
      default:  // kForward: ret is this step's result
        CacheStore(fr.op, fr.f, fr.g, fr.h, ret);
        m_stack.pop_back();
        break;
    }
  }
  return ret;
}

// And and Or, the bulk of every build, on a leaner loop than Execute's:
// their steps never change operation, so a step is its two operands, its
// variable, its low result and its stage (16 bytes).
uint32_t BddManager::ExecuteAndOr(uint32_t op, uint32_t f, uint32_t g) {
  const bool conj = op == kOpAnd;
  // Terminal cases (operands ordered), else the cache.
  auto resolve = [this, conj, op](uint32_t& a, uint32_t& b, uint32_t& out) {
    if (a > b) std::swap(a, b);
    if (a < 2) {  // a terminal (and a <= b)
      out = (a == 1) == conj ? b : a;
      return true;
    }
    if (a == b) {
      out = a;
      return true;
    }
    return CacheFind(op, a, b, 0, out);
  };
  typedef AndOrStep Step;
  constexpr uint32_t kLowDone = 0x80000000u;
  uint32_t ret = 0;
  if (resolve(f, g, ret)) return ret;
  // A literal above the other operand (as when a cube or an interval is
  // built from its last variable up) makes one node over that operand.
  for (int k = 0; k < 2; ++k) {
    const uint32_t lit = k ? g : f, other = k ? f : g;
    const Node& n = m_nodes[lit];
    if (n.low + n.high == 1 && n.var < m_nodes[other].var) {
      auto child = [conj, other](uint32_t c) { return conj ? (c == 1 ? other : 0) : (c == 0 ? other : 1); };
      return MakeNode(n.var, child(n.low), child(n.high));
    }
  }
  if (m_andOr.capacity() == 0) m_andOr.reserve(std::min<size_t>(size_t(m_varCount) + 1, 64));
  m_andOr.clear();
  m_andOr.push_back(Step{f, g, 0, 0});
  bool fresh = true;  // the top step was just pushed
  while (!m_andOr.empty()) {
    Step& st = m_andOr.back();
    const Node nf = m_nodes[st.f], ng = m_nodes[st.g];
    const uint32_t v = std::min(nf.var, ng.var);
    if (fresh) {
      st.var = v;
      uint32_t a = nf.var == v ? nf.low : st.f, b = ng.var == v ? ng.low : st.g;
      if (!resolve(a, b, ret)) {
        m_andOr.push_back(Step{a, b, 0, 0});
        continue;
      }
    }
    if (!(st.var & kLowDone)) {
      st.lo = ret;
      st.var |= kLowDone;
      uint32_t a = nf.var == v ? nf.high : st.f, b = ng.var == v ? ng.high : st.g;
      if (!resolve(a, b, ret)) {
        fresh = true;
        m_andOr.push_back(Step{a, b, 0, 0});
        continue;
      }
    }
    ret = MakeNode(v, st.lo, ret);
    if (ret == kFail) {
      m_andOr.clear();
      return kFail;
    }
    CacheStore(op, st.f, st.g, 0, ret);
    m_andOr.pop_back();
    fresh = false;
  }
  return ret;
}

BddRef BddManager::Run(uint32_t op, uint32_t f, uint32_t g, uint32_t h) {
  const uint32_t keep[3] = {f, g, h};
  if (op == kOpAnd || op == kOpOr) return Guard(keep, 2, [&] { return ExecuteAndOr(op, f, g); });
  return Guard(keep, 3, [&] { return Execute(op, f, g, h); });
}

BddRef BddManager::Not(BddRef f) {
  if (!ValidRef(f)) return Fail(E_INVALIDARG);
  return Run(kOpNot, f.Id(), 0, 0);
}

BddRef BddManager::And(BddRef f, BddRef g) {
  if (!ValidRef(f) || !ValidRef(g)) return Fail(E_INVALIDARG);
  return Run(kOpAnd, f.Id(), g.Id(), 0);
}

BddRef BddManager::Or(BddRef f, BddRef g) {
  if (!ValidRef(f) || !ValidRef(g)) return Fail(E_INVALIDARG);
  return Run(kOpOr, f.Id(), g.Id(), 0);
}

BddRef BddManager::Xor(BddRef f, BddRef g) {
  if (!ValidRef(f) || !ValidRef(g)) return Fail(E_INVALIDARG);
  return Run(kOpXor, f.Id(), g.Id(), 0);
}

BddRef BddManager::AndNot(BddRef f, BddRef g) {
  if (!ValidRef(f) || !ValidRef(g)) return Fail(E_INVALIDARG);
  return Run(kOpAndNot, f.Id(), g.Id(), 0);
}

BddRef BddManager::Ite(BddRef f, BddRef g, BddRef h) {
  if (!ValidRef(f) || !ValidRef(g) || !ValidRef(h)) return Fail(E_INVALIDARG);
  const Node& nf = m_nodes[f.Id()];
  if (!IsTerminal(f) && nf.low == 0 && nf.high == 1 && nf.var < VarOf(g.Id()) && nf.var < VarOf(h.Id())) {
    // f is a variable above g and h: the result is its node over h and g.
    const uint32_t v = nf.var, keep[2] = {g.Id(), h.Id()};
    return Guard(keep, 2, [&] { return MakeNode(v, h.Id(), g.Id()); });
  }
  return Run(kOpIte, f.Id(), g.Id(), h.Id());
}

// ---- Cubes, quantification, cofactors -----------------------------------

BddRef BddManager::Cube(const std::vector<BddLiteral>& in_literals) {
  std::vector<BddLiteral> lits(in_literals);
  for (const BddLiteral& l : lits)
    if (l.var >= m_varCount) return Fail(E_INVALIDARG);
  std::sort(lits.begin(), lits.end(), [](const BddLiteral& a, const BddLiteral& b) {
    return a.var != b.var ? a.var > b.var : a.positive < b.positive;
  });
  return Guard(nullptr, 0, [&]() -> uint32_t {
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

BddRef BddManager::Exists(BddRef f, BddRef in_varSet) {
  if (!ValidRef(f) || !ValidRef(in_varSet) || in_varSet.Id() == 0) return Fail(E_INVALIDARG);
  for (uint32_t s = in_varSet.Id(); s >= 2; s = m_nodes[s].high)
    if (m_nodes[s].low != 0) return Fail(E_INVALIDARG);  // not a positive cube
  return Run(kOpExists, f.Id(), in_varSet.Id(), 0);
}

BddRef BddManager::Restrict(BddRef f, BddRef in_cube) {
  if (!ValidRef(f) || !ValidRef(in_cube) || in_cube.Id() == 0) return Fail(E_INVALIDARG);
  for (uint32_t c = in_cube.Id(); c >= 2;) {  // each node must have one false child
    const Node& n = m_nodes[c];
    if (n.low != 0 && n.high != 0) return Fail(E_INVALIDARG);
    c = n.low == 0 ? n.high : n.low;
  }
  return Run(kOpRestrict, f.Id(), in_cube.Id(), 0);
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
