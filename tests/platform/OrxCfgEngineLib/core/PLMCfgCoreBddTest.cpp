// BddManager against 64-bit truth tables over 6 variables, its node budget
// and its refusal of bad input.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "PLMCfgCoreBdd.h"
#include "SmallStackThread.h"

using namespace PLMCfgCore;

namespace {

constexpr uint32_t kVars = 6;

uint64_t VarTable(uint32_t v) {
  uint64_t t = 0;
  for (uint32_t a = 0; a < 64; ++a)
    if ((a >> v) & 1) t |= uint64_t(1) << a;
  return t;
}

std::vector<bool> Assignment(uint32_t a) {
  std::vector<bool> bits(kVars);
  for (uint32_t v = 0; v < kVars; ++v) bits[v] = (a >> v) & 1;
  return bits;
}

uint64_t TableOf(const BddManager& mgr, BddRef f) {
  uint64_t t = 0;
  for (uint32_t a = 0; a < 64; ++a)
    if (mgr.Evaluate(f, Assignment(a))) t |= uint64_t(1) << a;
  return t;
}

// Quantifying / fixing variable v in a truth table.
uint64_t Cofactor(uint64_t t, uint32_t v, bool value) {
  uint64_t r = 0;
  for (uint32_t a = 0; a < 64; ++a) {
    uint32_t b = value ? (a | (1u << v)) : (a & ~(1u << v));
    if ((t >> b) & 1) r |= uint64_t(1) << a;
  }
  return r;
}

}  // namespace

TEST(PLMCfgCoreBdd, OperationsMatchTruthTablesAndAreCanonical) {
  BddManager mgr(kVars);
  std::mt19937 rng(7);
  std::vector<std::pair<BddRef, uint64_t>> pool{{mgr.False(), 0}, {mgr.True(), ~uint64_t(0)}};
  for (uint32_t v = 0; v < kVars; ++v) pool.push_back({mgr.Var(v), VarTable(v)});
  std::map<uint64_t, BddRef> byTable;
  for (int step = 0; step < 3000; ++step) {
    auto& a = pool[rng() % pool.size()];
    auto& b = pool[rng() % pool.size()];
    auto& c = pool[rng() % pool.size()];
    BddRef r;
    uint64_t t = 0;
    switch (rng() % 8) {
      case 7: r = mgr.AndNot(a.first, b.first); t = a.second & ~b.second; break;
      case 0: r = mgr.And(a.first, b.first); t = a.second & b.second; break;
      case 1: r = mgr.Or(a.first, b.first); t = a.second | b.second; break;
      case 2: r = mgr.Xor(a.first, b.first); t = a.second ^ b.second; break;
      case 3: r = mgr.Not(a.first); t = ~a.second; break;
      case 4: r = mgr.Ite(a.first, b.first, c.first); t = (a.second & b.second) | (~a.second & c.second); break;
      case 5: {
        std::vector<BddVar> vars;
        t = a.second;
        for (uint32_t v = 0; v < kVars; ++v)
          if (rng() % 3 == 0) {
            vars.push_back(v);
            t = Cofactor(t, v, false) | Cofactor(t, v, true);
          }
        r = mgr.Exists(a.first, mgr.VarSet(vars));
        break;
      }
      default: {
        std::vector<BddLiteral> lits;
        t = a.second;
        for (uint32_t v = 0; v < kVars; ++v)
          if (rng() % 3 == 0) {
            bool value = rng() & 1;
            lits.push_back(BddLiteral{v, value});
            t = Cofactor(t, v, value);
          }
        r = mgr.Restrict(a.first, mgr.Cube(lits));
        break;
      }
    }
    ASSERT_TRUE(r.IsValid());
    ASSERT_EQ(t, TableOf(mgr, r)) << "step " << step;
    auto seen = byTable.emplace(t, r);
    ASSERT_EQ(seen.first->second, r) << "two nodes for one function";
    std::vector<BddVar> expected;
    for (uint32_t v = 0; v < kVars; ++v)
      if (Cofactor(t, v, false) != Cofactor(t, v, true)) expected.push_back(v);
    ASSERT_EQ(expected, mgr.Support(r));
    pool.push_back({r, t});
  }
  EXPECT_EQ(S_OK, mgr.LastStatus());
}

TEST(PLMCfgCoreBdd, NodeCountOfParityAndConflictingCube) {
  BddManager mgr(10);
  BddRef parity = mgr.False();
  for (BddVar v = 0; v < 10; ++v) parity = mgr.Xor(parity, mgr.Var(v));
  EXPECT_EQ(19u, mgr.NodeCount(parity));  // complement-free: two nodes per level but the top
  EXPECT_EQ(mgr.False(), mgr.Cube({{3, true}, {3, false}}));
  EXPECT_EQ(mgr.Var(3), mgr.Cube({{3, true}, {3, true}}));
}

TEST(PLMCfgCoreBdd, BudgetOverflowIsAResult) {
  // x0 y0 + x1 y1 + ... with every x above every y: exponential in n.
  const uint32_t n = 14;
  BddManager mgr(2 * n, 2000);
  BddRef small = mgr.And(mgr.Var(0), mgr.Var(n));
  ASSERT_TRUE(small.IsValid());
  BddRef f = mgr.False();
  for (uint32_t i = 0; i < n && f.IsValid(); ++i) f = mgr.Or(f, mgr.And(mgr.Var(i), mgr.Var(n + i)));
  EXPECT_FALSE(f.IsValid());
  EXPECT_EQ(E_OUTOFMEMORY, mgr.LastStatus());
  EXPECT_LE(mgr.InternalNodes(), 2000u);
  // What was made before stays usable; operations needing no new node work.
  EXPECT_TRUE(mgr.Evaluate(small, std::vector<bool>(2 * n, true)));
  EXPECT_EQ(small, mgr.And(small, mgr.True()));
  // A larger budget lets the same construction finish.
  mgr.ClearStatus();
  mgr.SetNodeBudget(kDefaultNodeBudget);
  f = mgr.False();
  for (uint32_t i = 0; i < n; ++i) f = mgr.Or(f, mgr.And(mgr.Var(i), mgr.Var(n + i)));
  ASSERT_TRUE(f.IsValid());
  EXPECT_GT(mgr.NodeCount(f), 2000u);
  // Budget 0: not even a variable.
  BddManager none(4, 0);
  EXPECT_FALSE(none.Var(0).IsValid());
  EXPECT_EQ(E_OUTOFMEMORY, none.LastStatus());
  EXPECT_EQ(none.True(), none.Not(none.False()));
}

TEST(PLMCfgCoreBdd, BadInputIsRefused) {
  struct Case {
    const char* name;
    BddRef (*run)(BddManager&);
  };
  const Case cases[] = {
      {"variable out of range", [](BddManager& m) { return m.Var(4); }},
      {"negated variable out of range", [](BddManager& m) { return m.NotVar(99); }},
      {"invalid ref", [](BddManager& m) { return m.And(BddRef(), m.True()); }},
      {"ref from nowhere", [](BddManager& m) { return m.Or(BddRef(12345), m.True()); }},
      {"cube variable out of range", [](BddManager& m) { return m.Cube({{7, true}}); }},
      {"quantify over a non-positive cube", [](BddManager& m) { return m.Exists(m.Var(0), m.NotVar(1)); }},
      {"quantify over False", [](BddManager& m) { return m.Exists(m.Var(0), m.False()); }},
      {"restrict by a non-cube", [](BddManager& m) { return m.Restrict(m.Var(0), m.Or(m.Var(0), m.Var(1))); }},
  };
  for (const Case& c : cases) {
    BddManager mgr(4);
    EXPECT_FALSE(c.run(mgr).IsValid()) << c.name;
    EXPECT_EQ(E_INVALIDARG, mgr.LastStatus()) << c.name;
  }
  BddManager tooMany(kMaxVariables + 1);
  EXPECT_EQ(0u, tooMany.VarCount());
  EXPECT_FALSE(tooMany.Var(0).IsValid());
}

TEST(PLMCfgCoreBdd, LargestVariableCountRunsOnASmallStack) {
  // The deepest functions of the largest encoding, one node per variable
  // on every path, on a thread with a 256 KB stack.
  OrxTest::RunOnSmallStack([] {
    BddManager mgr(kMaxVariables);
    BddRef all = mgr.True(), parity = mgr.False();
    for (BddVar v = kMaxVariables; v-- > 0;) {
      all = mgr.And(mgr.Var(v), all);
      parity = mgr.Xor(mgr.Var(v), parity);
    }
    BddRef g = mgr.Or(all, mgr.Not(parity));
    ASSERT_TRUE(g.IsValid());
    EXPECT_EQ(2 * size_t(kMaxVariables) - 1, mgr.NodeCount(parity));
    BddRef top = mgr.Exists(g, mgr.VarSet({0}));
    ASSERT_TRUE(top.IsValid());
    EXPECT_EQ(mgr.True(), mgr.Exists(g, mgr.VarSet(mgr.Support(g))));
    std::vector<BddLiteral> allButLast;
    for (BddVar v = 0; v + 1 < kMaxVariables; ++v) allButLast.push_back(BddLiteral{v, true});
    EXPECT_EQ(mgr.Var(kMaxVariables - 1), mgr.Restrict(all, mgr.Cube(allButLast)));
    EXPECT_EQ(mgr.False(), mgr.AndNot(all, g));
    EXPECT_EQ(mgr.Not(parity), mgr.Ite(parity, mgr.False(), mgr.True()));
    EXPECT_EQ(mgr.Xor(all, parity), mgr.Ite(all, mgr.Not(parity), parity));
  });
}

TEST(PLMCfgCoreBdd, CollectionKeepsProtectedFunctionsAndFreesTheRest) {
  // Random operations as in the truth-table test, on a manager that
  // collects whenever the budget is hit and every 25 steps; the pool's
  // functions are protected and a third of them are dropped as they go.
  // Freed ids are reused, so a stale cache entry or a lost node shows as a
  // wrong table or as two refs for one function.
  BddManager mgr(kVars, 300);
  mgr.SetAutoCollect(true);
  std::mt19937 rng(11);
  std::vector<std::pair<BddRef, uint64_t>> pool{{mgr.False(), 0}, {mgr.True(), ~uint64_t(0)}};
  for (uint32_t v = 0; v < kVars; ++v) {
    pool.push_back({mgr.Var(v), VarTable(v)});
    mgr.Protect(pool.back().first);
  }
  size_t freed = 0;
  for (int step = 0; step < 3000; ++step) {
    const auto a = pool[rng() % pool.size()], b = pool[rng() % pool.size()], c = pool[rng() % pool.size()];
    BddRef r;
    uint64_t t = 0;
    switch (rng() % 5) {
      case 0: r = mgr.And(a.first, b.first); t = a.second & b.second; break;
      case 1: r = mgr.Xor(a.first, b.first); t = a.second ^ b.second; break;
      case 2: r = mgr.AndNot(a.first, b.first); t = a.second & ~b.second; break;
      case 3: r = mgr.Ite(a.first, b.first, c.first); t = (a.second & b.second) | (~a.second & c.second); break;
      default: {
        uint32_t v = rng() % kVars;
        r = mgr.Exists(a.first, mgr.VarSet({v}));
        t = Cofactor(a.second, v, false) | Cofactor(a.second, v, true);
        break;
      }
    }
    ASSERT_TRUE(r.IsValid()) << "step " << step;
    ASSERT_EQ(t, TableOf(mgr, r)) << "step " << step;
    mgr.Protect(r);
    pool.push_back({r, t});
    if (pool.size() > 40) {
      size_t drop = 2 + rng() % (pool.size() - 2);
      mgr.Unprotect(pool[drop].first);
      pool.erase(pool.begin() + drop);
    }
    if (step % 25 == 0) freed += mgr.Collect();
    ASSERT_LE(mgr.InternalNodes(), 300u);
  }
  EXPECT_GT(freed, 100u);  // by the explicit collections alone
  // Canonical after all the reuse: rebuilding a pool function from its
  // minterms gives the same ref.
  for (const auto& e : pool) {
    BddRef rebuilt = mgr.False();
    for (uint32_t a = 0; a < 64; ++a) {
      if (!((e.second >> a) & 1)) continue;
      std::vector<BddLiteral> lits;
      for (uint32_t v = 0; v < kVars; ++v) lits.push_back(BddLiteral{v, ((a >> v) & 1) != 0});
      mgr.Protect(rebuilt);
      BddRef next = mgr.Or(rebuilt, mgr.Cube(lits));
      mgr.Unprotect(rebuilt);
      rebuilt = next;
    }
    ASSERT_EQ(e.first, rebuilt);
  }
  EXPECT_EQ(S_OK, mgr.LastStatus());
}

TEST(PLMCfgCoreBdd, GarbageDoesNotCountAgainstTheBudget) {
  // A chain of conjunctions in which each step's large operand is garbage
  // right after it: x_i y_(i+k) summed over i, with every x above every y,
  // is exponential; each is cut down by a cube of the x's to a small piece.
  // The pieces' disjunction is small; without collection the discarded
  // operands would exceed the budget many times over.
  const uint32_t n = 9;
  auto build = [n](BddManager& mgr, bool protect) {
    auto keep = [&](BddRef r) {
      if (protect) mgr.Protect(r);
      return r;
    };
    auto drop = [&](BddRef r) {
      if (protect) mgr.Unprotect(r);
    };
    std::vector<BddRef> vars;
    for (BddVar v = 0; v < 2 * n; ++v) vars.push_back(keep(mgr.Var(v)));
    BddRef acc = mgr.False();
    for (uint32_t k = 0; k < 3 * n; ++k) {
      BddRef big = mgr.False();
      for (uint32_t i = 0; i < n; ++i) {
        BddRef next = keep(mgr.Or(big, mgr.And(vars[i], vars[n + (i + k) % n])));
        drop(big);
        big = next;
      }
      std::vector<BddLiteral> xs;
      for (uint32_t i = 0; i < n; ++i) xs.push_back(BddLiteral{i, i == k % n});
      BddRef piece = keep(mgr.And(big, mgr.Cube(xs)));
      drop(big);
      BddRef next = keep(mgr.Or(acc, piece));
      drop(acc);
      drop(piece);
      acc = next;
    }
    return acc;
  };
  BddManager unbounded(2 * n);
  BddRef expected = build(unbounded, false);
  ASSERT_TRUE(expected.IsValid());
  const size_t budget = 1500;
  ASSERT_GT(unbounded.InternalNodes(), 4 * budget);  // what the chain makes
  ASSERT_LT(unbounded.NodeCount(expected), budget / 20);

  BddManager plain(2 * n, budget);
  EXPECT_FALSE(build(plain, false).IsValid());
  EXPECT_EQ(E_OUTOFMEMORY, plain.LastStatus());

  BddManager collecting(2 * n, budget);
  collecting.SetAutoCollect(true);
  BddRef got = build(collecting, true);
  ASSERT_TRUE(got.IsValid()) << std::hex << collecting.LastStatus();
  EXPECT_LE(collecting.InternalNodes(), budget);
  // Same function: equal on every assignment.
  for (uint32_t a = 0; a < (1u << (2 * n)); a += 7) {
    std::vector<bool> bits(2 * n);
    for (uint32_t v = 0; v < 2 * n; ++v) bits[v] = (a >> v) & 1;
    ASSERT_EQ(unbounded.Evaluate(expected, bits), collecting.Evaluate(got, bits)) << a;
  }
  EXPECT_EQ(unbounded.NodeCount(expected), collecting.NodeCount(got));
}
