// SAT decisions: the conflict limit, refused input, and the solver's
// API-trace variable, which must not end the process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "PLMCfgCoreSat.h"

using namespace PLMCfgCore;

namespace {

// Pigeons (exclusive features over the holes) in pairwise different holes:
// unsatisfiable with more pigeons than holes, and hard for propagation.
struct Pigeonhole {
  Pigeonhole(uint32_t pigeons, uint32_t holes) {
    std::vector<DomainDesc> d(pigeons, DomainDesc::ExclusiveFeature(holes));
    EXPECT_EQ(S_OK, Encoding::Build(d, ValidityMode::kValid, enc));
    std::vector<FormulaRef> apart;
    for (uint32_t h = 0; h < holes; ++h)
      for (uint32_t i = 0; i < pigeons; ++i)
        for (uint32_t j = i + 1; j < pigeons; ++j)
          apart.push_back(f.Not(f.And(f.AddAtom(Atom::Option(i, h)), f.AddAtom(Atom::Option(j, h)))));
    root = f.And(apart);
  }
  Encoding enc;
  Formula f;
  FormulaRef root = kInvalidFormula;
};

}  // namespace

TEST(PLMCfgCoreSat, ConflictLimitGivesUndecided) {
  Pigeonhole php(7, 6);
  bool answer = true;
  EXPECT_EQ(E_FAIL, SatSatisfiable(php.enc, php.f, php.root, 0, answer));
  EXPECT_FALSE(answer);
  EXPECT_EQ(S_OK, SatSatisfiable(php.enc, php.f, php.root, kDefaultConflictLimit, answer));
  EXPECT_FALSE(answer);
  Pigeonhole fits(5, 5);
  EXPECT_EQ(S_OK, SatSatisfiable(fits.enc, fits.f, fits.root, kDefaultConflictLimit, answer));
  EXPECT_TRUE(answer);
}

TEST(PLMCfgCoreSat, BadInputIsRefused) {
  Pigeonhole php(3, 2);
  Formula bad = php.f;
  FormulaRef wrongAtom = bad.AddAtom(Atom::Option(0, 5));
  bool answer = true;
  EXPECT_EQ(E_INVALIDARG, SatSatisfiable(php.enc, php.f, php.root, -1, answer));
  EXPECT_EQ(E_INVALIDARG, SatSatisfiable(php.enc, php.f, kInvalidFormula, 100, answer));
  EXPECT_EQ(E_INVALIDARG, SatImplies(php.enc, php.f, php.root, 99999, 100, answer));
  EXPECT_EQ(E_INVALIDARG, SatIntersects(php.enc, bad, php.root, wrongAtom, 100, answer));
  EXPECT_FALSE(answer);
  EXPECT_EQ(kInvalidFormula, bad.And({php.root, 4242}));
  // No conjunct: the empty conjunction is satisfiable.
  EXPECT_EQ(S_OK, SatConjunctionSatisfiable(php.enc, php.f, {}, 100, answer));
  EXPECT_TRUE(answer);
}

TEST(PLMCfgCoreSat, ApiTraceVariableCannotEndTheProcess) {
  // Set, the solver would open this unwritable path and end the process, or
  // end it as soon as two solvers live at once.
  ASSERT_EQ(0, setenv("CADICAL_API_TRACE", "/nonexistent-dir/trace.txt", 1));
  ASSERT_EQ(0, setenv("CADICALAPITRACE", "/nonexistent-dir/trace.txt", 1));
  Pigeonhole php(6, 5);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&php, &wrong, t] {
      for (int i = 0; i < 5; ++i) {
        bool answer = true;
        if (SatSatisfiable(php.enc, php.f, php.root, kDefaultConflictLimit, answer) != S_OK || answer) ++wrong[t];
      }
    });
  for (std::thread& t : threads) t.join();
  unsetenv("CADICAL_API_TRACE");
  unsetenv("CADICALAPITRACE");
  EXPECT_EQ(std::vector<int>(4, 0), wrong);
}
