#pragma once
// PLMCfgCore::BddManager: a reduced ordered BDD package, one instance per
// operation or context. There is no process-global state: two managers share
// nothing, so callers on different threads each use their own. One manager is
// not itself safe for concurrent use.
//
// Nodes are complement-free: the terminals are the nodes 0 (false) and 1
// (true); every other node is (var, low, high) with low != high, reduced and
// unique, so two functions are equal exactly when their BddRef are equal.
// Variables are 0 .. VarCount()-1 and the order is their index (0 on top).
//
// Ownership: a BddRef is a plain index into the manager that made it; it is
// valid as long as that manager lives and means nothing in another manager.
// Garbage (nodes no kept ref reaches) is freed only when the caller allows it
// (see Collect and SetAutoCollect); until then nodes live until the manager
// is destroyed and count against the node budget.
//
// Every operation runs with explicit stacks on the heap, never recursing per
// variable, so it runs on a thread of any stack size.
//
//   PLMCfgCore::BddManager mgr(vars, budget);
//   BddRef f = mgr.And(mgr.Var(0), mgr.Not(mgr.Var(3)));
//   if (!f.IsValid()) return mgr.LastStatus();   // budget exceeded, bad input
//
// Failure: an operation that would need more internal nodes than the budget,
// that is handed an invalid BddRef or variable, or that runs out of memory,
// returns an invalid BddRef and records LastStatus() (E_OUTOFMEMORY for budget
// and memory, E_INVALIDARG for bad input). The nodes already made stay valid;
// an invalid argument yields an invalid result, so a chain of operations can
// be checked once at its end. Nothing aborts.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgCoreConfig.h"

namespace PLMCfgCore {

typedef uint32_t BddVar;

class BddRef {
public:
  static constexpr uint32_t kInvalidId = 0xFFFFFFFFu;
  BddRef() = default;
  explicit BddRef(uint32_t in_id) : m_id(in_id) {}
  bool IsValid() const { return m_id != kInvalidId; }
  uint32_t Id() const { return m_id; }
  bool operator==(const BddRef& o) const { return m_id == o.m_id; }
  bool operator!=(const BddRef& o) const { return m_id != o.m_id; }

private:
  uint32_t m_id = kInvalidId;
};

// One literal of a cube: the variable and its required value.
struct BddLiteral {
  BddVar var = 0;
  bool positive = true;
  bool operator==(const BddLiteral& o) const { return var == o.var && positive == o.positive; }
};

class BddManager {
public:
  // in_varCount above kMaxVariables is clamped to 0 variables: every Var()
  // call then fails with E_INVALIDARG.
  explicit BddManager(uint32_t in_varCount, size_t in_nodeBudget = kDefaultNodeBudget);
  BddManager(const BddManager&) = delete;
  BddManager& operator=(const BddManager&) = delete;

  uint32_t VarCount() const { return m_varCount; }
  size_t NodeBudget() const { return m_budget; }
  void SetNodeBudget(size_t in_budget) { m_budget = in_budget; }
  size_t InternalNodes() const { return m_held; }  // held now (garbage included until collected)
  // S_OK, or the first failure since construction or the last ClearStatus()
  // (later failures, such as invalid refs made by that first one, do not
  // overwrite it).
  HRESULT LastStatus() const { return m_status; }
  void ClearStatus() { m_status = S_OK; }

  BddRef False() const { return BddRef(0); }
  BddRef True() const { return BddRef(1); }
  BddRef Var(BddVar in_var);     // the function "in_var is 1"
  BddRef NotVar(BddVar in_var);  // the function "in_var is 0"

  BddRef Not(BddRef f);
  BddRef And(BddRef f, BddRef g);
  BddRef Or(BddRef f, BddRef g);
  BddRef Xor(BddRef f, BddRef g);
  BddRef Implies(BddRef f, BddRef g) { return Or(Not(f), g); }
  // f and not g, without making the complement of g.
  BddRef AndNot(BddRef f, BddRef g);
  BddRef Ite(BddRef f, BddRef g, BddRef h);

  // The conjunction of the literals (need not be sorted; a variable given
  // twice with both signs gives False).
  BddRef Cube(const std::vector<BddLiteral>& in_literals);
  // The positive cube of the variables, as the set argument of Exists.
  BddRef VarSet(const std::vector<BddVar>& in_vars);
  // Existential quantification of f over the variables of in_varSet (a
  // positive cube from VarSet).
  BddRef Exists(BddRef f, BddRef in_varSet);
  // The cofactor of f for the partial assignment given by in_cube (a cube of
  // literals from Cube): f with those variables fixed.
  BddRef Restrict(BddRef f, BddRef in_cube);

  // Node inspection (f valid, not terminal, for Top/Low/High; otherwise Top
  // answers VarCount(), Low/High answer f itself).
  bool IsTerminal(BddRef f) const { return f.Id() < 2; }
  BddVar Top(BddRef f) const;
  BddRef Low(BddRef f) const;
  BddRef High(BddRef f) const;

  // The variables f depends on, ascending. Empty for an invalid ref.
  std::vector<BddVar> Support(BddRef f) const;
  // Internal nodes reachable from f (or from all of in_roots, shared nodes
  // counted once). 0 for terminals and invalid refs.
  size_t NodeCount(BddRef f) const;
  size_t NodeCount(const std::vector<BddRef>& in_roots) const;
  // f under a full assignment (in_values[v] for variable v; missing ones
  // read as 0). False for an invalid ref.
  bool Evaluate(BddRef f, const std::vector<bool>& in_values) const;

  // Garbage collection. A node is kept when a protected ref reaches it;
  // collecting frees every other node for reuse (a freed id may later name
  // another function) and drops the cache entries that name it. It runs
  //   - when Collect() is called;
  //   - with SetAutoCollect(true), at the start of an operation once the
  //     nodes held have tripled since the last collection, and when an
  //     operation hits the node budget (it then runs once more), so garbage
  //     counts neither against memory nor the budget.
  // The operands of the operation that collects are kept. Under either, a
  // ref kept across operations must be protected first; protection is
  // counted (one Unprotect per Protect). Terminals and invalid refs are
  // ignored. Off by default: nothing is freed unless asked.
  void Protect(BddRef f);
  void Unprotect(BddRef f);
  void SetAutoCollect(bool in_on) { m_autoCollect = in_on; }
  bool AutoCollect() const { return m_autoCollect; }
  size_t Collect() { return CollectKeeping(nullptr, 0); }  // nodes freed

private:
  struct Node {
    uint32_t var;  // kTerminalVar for the two terminals, kFreeVar, else < m_varCount
    uint32_t low;  // invariant for internal nodes: low != high, both below
    uint32_t high; // this node in the order (var of child > var)
    uint32_t next; // next node of its unique-table chain, or of the free list
  };
  // 16 bytes: the operation shares its word with the third operand (node
  // ids stay below kMaxNodeId). An empty entry has key 0 (no operation).
  struct CacheEntry {
    uint32_t a, b, key, result;  // key = op << kOpShift | c
  };
  static constexpr uint32_t kOpShift = 28;
  static constexpr uint32_t kMaxNodeId = (uint32_t(1) << kOpShift) - 1;
  enum Op : uint32_t { kOpNone = 0, kOpAnd, kOpOr, kOpXor, kOpNot, kOpIte, kOpExists, kOpRestrict, kOpAndNot };
  // One pending step of an operation on the explicit stack.
  struct Frame {
    uint32_t op, f, g, h;  // the step's operation and operands (its cache key)
    uint32_t f1, g1, h1;   // operands of the high branch, run after the low one
    uint32_t var, lo, stage;
  };
  static constexpr uint32_t kTerminalVar = 0xFFFFFFFFu;
  static constexpr uint32_t kFreeVar = 0xFFFFFFFEu;  // a freed node, next links the free list
  static constexpr uint32_t kMarkBit = 0x80000000u;  // in var, only while collecting
  // The cache grows once the nodes held exceed this many per entry.
  static constexpr size_t kNodesPerCacheEntry = 16;
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  static constexpr uint32_t kFail = 0xFFFFFFFFu;

  uint32_t VarOf(uint32_t n) const { return m_nodes[n].var; }
  uint32_t MakeNode(uint32_t var, uint32_t low, uint32_t high);
  uint32_t AddNode(uint32_t var, uint32_t low, uint32_t high, uint32_t in_bucket);
  uint32_t Bucket(uint32_t var, uint32_t low, uint32_t high) const;
  void RebuildBuckets(size_t in_size);
  void GrowCache();
  void SetCacheSize(size_t in_size);
  size_t CacheSlot(uint32_t a, uint32_t b, uint32_t key) const;
  bool CacheFind(uint32_t op, uint32_t a, uint32_t b, uint32_t c, uint32_t& out) const;
  void CacheStore(uint32_t op, uint32_t a, uint32_t b, uint32_t c, uint32_t r);
  bool ValidRef(BddRef f) const {
    return f.IsValid() && f.Id() < m_nodes.size() && m_nodes[f.Id()].var != kFreeVar;
  }
  BddRef Fail(HRESULT hr);
  template <typename F> BddRef Guard(const uint32_t* in_keep, size_t in_count, F&& body);
  BddRef Run(uint32_t op, uint32_t f, uint32_t g, uint32_t h);
  bool Reduce(Frame& fr, uint32_t& out) const;
  bool Resolve(Frame& fr, uint32_t& out) const;
  uint32_t Execute(uint32_t op, uint32_t f, uint32_t g, uint32_t h);
  uint32_t ExecuteAndOr(uint32_t op, uint32_t f, uint32_t g);
  size_t CollectKeeping(const uint32_t* in_keep, size_t in_count);

  uint32_t m_varCount;
  size_t m_budget;
  HRESULT m_status = S_OK;
  std::vector<Node> m_nodes;          // [0] false, [1] true, then internal or freed
  std::vector<uint32_t> m_refs;       // protection count per node
  std::vector<uint32_t> m_buckets;    // unique table: first node of each chain, size a power of two
  uint32_t m_bucketShift;             // 64 - log2 of the buckets' count
  std::vector<CacheEntry> m_cache;    // lossy, size a power of two
  uint32_t m_cacheShift;              // 64 - log2 of its size
  size_t m_cacheGrowAt;               // held nodes that make it grow
  std::vector<Frame> m_stack;         // reused by every operation
  struct AndOrStep {
    uint32_t f, g, lo, var;  // var's top bit: the low branch is done
  };
  std::vector<AndOrStep> m_andOr;     // ExecuteAndOr's steps
  std::vector<uint32_t> m_marks;      // the collection's nodes to visit
  size_t m_held = 0;                  // internal nodes not freed
  uint32_t m_free;                    // first freed node, kEmpty if none
  bool m_autoCollect = false;
  size_t m_collectAt;                 // held nodes that start the next automatic collection
};

// A manager for a call that may need no BDD at all (a cover read from its
// rows, say): made by the first Get, or one the caller gives.
class BddManagerOnDemand {
public:
  BddManagerOnDemand(uint32_t in_varCount, size_t in_nodeBudget) : m_varCount(in_varCount), m_budget(in_nodeBudget) {}
  explicit BddManagerOnDemand(BddManager& io_given) : m_mgr(&io_given) {}
  BddManagerOnDemand(const BddManagerOnDemand&) = delete;
  BddManagerOnDemand& operator=(const BddManagerOnDemand&) = delete;

  BddManager& Get() {
    if (!m_mgr) m_mgr = &m_own.emplace(m_varCount, m_budget);
    return *m_mgr;
  }
  // The manager, null while none was needed.
  BddManager* IfMade() const { return m_mgr; }

private:
  uint32_t m_varCount = 0;
  size_t m_budget = 0;
  std::optional<BddManager> m_own;
  BddManager* m_mgr = nullptr;
};

}  // namespace PLMCfgCore
