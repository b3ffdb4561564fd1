// Decider: BDD within the budget, SAT beyond it, and shared use from threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "PLMCfgCoreDecider.h"

using namespace PLMCfgCore;

namespace {

// x_i and y_i as two-option exclusive features (one bit each), all x
// before all y: the BDD of (x0 y0) or (x1 y1) or ... is exponential.
struct Crossed {
  explicit Crossed(uint32_t n) {
    std::vector<DomainDesc> d(2 * n, DomainDesc::ExclusiveFeature(2));
    EXPECT_EQ(S_OK, Encoding::Build(d, ValidityMode::kValid, enc));
    std::vector<FormulaRef> terms, reordered;
    for (uint32_t i = 0; i < n; ++i) {
      FormulaRef x = f.AddAtom(Atom::Option(i, 1)), y = f.AddAtom(Atom::Option(n + i, 1));
      terms.push_back(f.And(x, y));
      reordered.push_back(f.Not(f.Or(f.Not(y), f.Not(x))));
    }
    a = f.Or(terms);
    std::reverse(reordered.begin(), reordered.end());
    b = f.Or(reordered);                                            // equal to a
    c = f.And(a, f.AddAtom(Atom::Option(0, 0)));                    // implies a, not equal
    d0 = f.And(f.Not(a), f.AddAtom(Atom::Option(n, 1)));            // disjoint from a
  }
  Encoding enc;
  Formula f;
  FormulaRef a, b, c, d0;
};

}  // namespace

TEST(PLMCfgCoreDecider, PathByBudgetAndBySize) {
  // Over the budget the SAT path answers; a question of satFirstFormulaNodes
  // formula nodes or more asks the solver first, and the BDD path answers
  // when the solver is undecided (no conflict allowed).
  Crossed m(14);
  struct Case {
    const char* name;
    size_t budget;
    size_t satFirst;
    int conflicts;
    DecisionPath path;
  };
  const Case cases[] = {{"ample budget", kDefaultNodeBudget, SIZE_MAX, kDefaultConflictLimit, DecisionPath::kBdd},
                        {"small budget", 500, SIZE_MAX, kDefaultConflictLimit, DecisionPath::kSat},
                        {"no budget", 0, SIZE_MAX, kDefaultConflictLimit, DecisionPath::kSat},
                        {"large question", kDefaultNodeBudget, 1, kDefaultConflictLimit, DecisionPath::kSat},
                        {"large question, solver undecided", kDefaultNodeBudget, 1, 0, DecisionPath::kBdd}};
  for (const Case& c : cases) {
    DeciderOptions opt;
    opt.nodeBudget = c.budget;
    opt.satFirstFormulaNodes = c.satFirst;
    opt.conflictLimit = c.conflicts;
    Decider dec(m.enc, opt);
    bool answer = false;
    DecisionPath path;
    EXPECT_EQ(S_OK, dec.Equivalent(m.f, m.a, m.b, answer, &path)) << c.name;
    EXPECT_TRUE(answer) << c.name;
    EXPECT_EQ(c.path, path) << c.name;
    EXPECT_EQ(S_OK, dec.Equivalent(m.f, m.a, m.c, answer, &path)) << c.name;
    EXPECT_FALSE(answer) << c.name;
    EXPECT_EQ(S_OK, dec.Implies(m.f, m.c, m.a, answer, &path)) << c.name;
    EXPECT_TRUE(answer) << c.name;
    EXPECT_EQ(S_OK, dec.Implies(m.f, m.a, m.c, answer, &path)) << c.name;
    EXPECT_FALSE(answer) << c.name;
    EXPECT_EQ(S_OK, dec.Intersects(m.f, m.a, m.d0, answer, &path)) << c.name;
    EXPECT_FALSE(answer) << c.name;
    EXPECT_EQ(S_OK, dec.Satisfiable(m.f, m.d0, answer, &path)) << c.name;
    EXPECT_TRUE(answer) << c.name;
    EXPECT_EQ(S_OK, dec.Equivalent(m.f, m.a, m.b, answer, &path)) << c.name;
    EXPECT_EQ(c.path, path) << c.name;
  }
}

TEST(PLMCfgCoreDecider, FailuresComeBackAsCodes) {
  Crossed m(3);
  Decider dec(m.enc);
  bool answer = true;
  EXPECT_EQ(E_INVALIDARG, dec.Implies(m.f, m.a, kInvalidFormula, answer));
  EXPECT_FALSE(answer);
  Formula bad = m.f;
  FormulaRef wrong = bad.AddAtom(Atom::Range(0, ValueRange{1, 2}));
  EXPECT_EQ(E_INVALIDARG, dec.Satisfiable(bad, wrong, answer));
  DeciderOptions opt;
  opt.nodeBudget = 0;
  opt.conflictLimit = -1;
  EXPECT_EQ(E_INVALIDARG, Decider(m.enc, opt).Satisfiable(m.f, m.a, answer));
}

TEST(PLMCfgCoreDecider, OneDeciderServesSeveralThreads) {
  Crossed m(12);
  DeciderOptions opt;
  opt.nodeBudget = 300;  // some questions on each path
  const Decider dec(m.enc, opt);
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        bool eq = false, imp = true, sat = false;
        if (dec.Equivalent(m.f, m.a, m.b, eq) != S_OK || !eq) ++wrong[t];
        if (dec.Implies(m.f, m.a, m.c, imp) != S_OK || imp) ++wrong[t];
        if (dec.Satisfiable(m.f, m.c, sat) != S_OK || !sat) ++wrong[t];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(std::vector<int>(4, 0), wrong);
}

TEST(PLMCfgCoreDecider, ModesDifferOnExclusiveFeatures) {
  // F of three options: "F = 0 or F = 1" against "not F = 2".
  for (ValidityMode mode : {ValidityMode::kValid, ValidityMode::kFree}) {
    Encoding enc;
    ASSERT_EQ(S_OK, Encoding::Build({DomainDesc::ExclusiveFeature(3)}, mode, enc));
    Formula f;
    FormulaRef a = f.Or(f.AddAtom(Atom::Option(0, 0)), f.AddAtom(Atom::Option(0, 1)));
    FormulaRef b = f.Not(f.AddAtom(Atom::Option(0, 2)));
    FormulaRef both = f.And(f.AddAtom(Atom::Option(0, 0)), f.AddAtom(Atom::Option(0, 1)));
    for (size_t budget : {kDefaultNodeBudget, size_t(0)}) {
      DeciderOptions opt;
      opt.nodeBudget = budget;
      Decider dec(enc, opt);
      bool equal = false, twoAtOnce = false;
      ASSERT_EQ(S_OK, dec.Equivalent(f, a, b, equal));
      ASSERT_EQ(S_OK, dec.Satisfiable(f, both, twoAtOnce));
      EXPECT_EQ(mode == ValidityMode::kValid, equal);
      EXPECT_EQ(mode == ValidityMode::kFree, twoAtOnce);
    }
  }
}
