#pragma once
// The table-shaped functions of the decision-core benchmarks: rows over
// three column features with ranges on two ordered criteria, a third of
// them with one out-of-column feature, on 200 exclusive features of 6
// options and three ordered criteria.
#include <algorithm>
#include <random>

#include "PLMCfgCoreEncoding.h"
#include "PLMCfgCoreFormula.h"

namespace OrxBench {

using namespace PLMCfgCore;

constexpr uint32_t kFeatures = 200, kOptions = 6;

struct Table {
  std::vector<DomainDesc> domains;
  Encoding enc;
  Formula f;
  FormulaRef table = kInvalidFormula, reversed = kInvalidFormula;
  size_t literals = 0;
};

inline Table MakeTable(size_t in_literals) {
  Table t;
  for (uint32_t i = 0; i < kFeatures; ++i) t.domains.push_back(DomainDesc::ExclusiveFeature(kOptions));
  for (int c = 0; c < 3; ++c) t.domains.push_back(DomainDesc::Ordered({}));
  std::mt19937 rng(42);
  auto pick = [&rng](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
  std::vector<FormulaRef> rows;
  while (t.literals < in_literals) {
    std::vector<FormulaRef> row;
    row.push_back(t.f.AddAtom(Atom::Option(0, pick(kOptions))));
    row.push_back(t.f.AddAtom(Atom::OptionSet(1, {pick(kOptions), pick(kOptions)})));
    row.push_back(t.f.AddAtom(Atom::Option(2, pick(kOptions))));
    int64_t from = 10 * pick(50);
    row.push_back(t.f.AddAtom(Atom::Range(kFeatures, ValueRange{from, from + 10 * (1 + pick(20)) - 1})));
    int64_t day = 20000 + pick(2000);
    row.push_back(t.f.AddAtom(Atom::Range(kFeatures + 1, ValueRange{day, std::nullopt})));
    t.literals += 5;
    if (pick(3) == 0) {  // an out-of-column feature
      FormulaRef other = t.f.AddAtom(Atom::Option(3 + pick(kFeatures - 3), pick(kOptions)));
      row.push_back(pick(2) ? other : t.f.Not(other));
      ++t.literals;
    }
    rows.push_back(t.f.And(row));
  }
  t.table = t.f.Or(rows);
  std::reverse(rows.begin(), rows.end());
  t.reversed = t.f.Or(rows);
  CollectBoundaries(t.f, t.domains);
  Encoding::Build(t.domains, ValidityMode::kValid, t.enc);
  return t;
}

}  // namespace OrxBench
