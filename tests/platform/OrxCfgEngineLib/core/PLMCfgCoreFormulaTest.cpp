// FormulaToBdd on a manager that collects garbage: the intermediate values
// of a large Or of rows are garbage once combined and must not count
// against the node budget.
#include <gtest/gtest.h>

#include <random>

#include "PLMCfgCoreFormula.h"

using namespace PLMCfgCore;

TEST(PLMCfgCoreFormula, GarbageOfABuildDoesNotCountAgainstTheBudget) {
  // Rows over three column features and a range of one ordered criterion,
  // one in three with an out-of-column feature, as effectivity tables are.
  std::vector<DomainDesc> domains(40, DomainDesc::ExclusiveFeature(6));
  domains.push_back(DomainDesc::Ordered({}));
  Formula f;
  std::mt19937 gen(3);
  auto rng = [&gen] { return uint32_t(gen()); };
  std::vector<FormulaRef> rows;
  for (int r = 0; r < 300; ++r) {
    int64_t from = 10 * (rng() % 40);
    std::vector<FormulaRef> row{f.AddAtom(Atom::Option(0, rng() % 6)), f.AddAtom(Atom::OptionSet(1, {rng() % 6, rng() % 6})),
                                f.AddAtom(Atom::Option(2, rng() % 6)),
                                f.AddAtom(Atom::Range(40, ValueRange{from, from + 10 * (1 + rng() % 10) - 1}))};
    if (rng() % 3 == 0) row.push_back(f.Not(f.AddAtom(Atom::Option(3 + rng() % 37, rng() % 6))));
    rows.push_back(f.And(row));
  }
  FormulaRef table = f.Or(rows);
  CollectBoundaries(f, domains);
  Encoding enc;
  ASSERT_EQ(S_OK, Encoding::Build(domains, ValidityMode::kValid, enc));

  BddManager unbounded(enc.VarCount());
  BddRef expected;
  ASSERT_EQ(S_OK, FormulaToBdd(enc, unbounded, f, table, expected));
  const size_t result = unbounded.NodeCount(expected), made = unbounded.InternalNodes();
  ASSERT_GT(made, 4 * result);  // the build's garbage
  // The rows are all alive before the last Or (about three times the
  // result); the discarded halves of the balanced Or come on top.
  const size_t budget = made * 2 / 3;

  BddManager plain(enc.VarCount(), budget);
  BddRef none;
  EXPECT_EQ(E_OUTOFMEMORY, FormulaToBdd(enc, plain, f, table, none));

  BddManager collecting(enc.VarCount(), budget);
  collecting.SetAutoCollect(true);
  BddRef got;
  ASSERT_EQ(S_OK, FormulaToBdd(enc, collecting, f, table, got));
  collecting.Collect();
  EXPECT_EQ(result, collecting.InternalNodes());  // only the protected result is left
  std::mt19937 pick(9);
  for (int s = 0; s < 2000; ++s) {
    std::vector<bool> bits(enc.VarCount());
    for (size_t v = 0; v < bits.size(); ++v) bits[v] = pick() & 1;
    ASSERT_EQ(unbounded.Evaluate(expected, bits), collecting.Evaluate(got, bits));
  }
}
