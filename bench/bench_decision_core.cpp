// Decision core on table-shaped functions: rows over a few column features
// with ranges on two ordered criteria, plus out-of-column features, on a
// generated model of 200 exclusive features of 6 options and three ordered
// criteria. Reports the time per literal and the BDD node count, and the
// cost of the semantic sum of products and of one equivalence decision
// (table against its rows reversed) on each path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "PLMCfgCoreDecider.h"
#include "PLMCfgCoreEncoding.h"
#include "PLMCfgCoreFormula.h"
#include "PLMCfgCoreIsop.h"

using namespace PLMCfgCore;

namespace {

constexpr uint32_t kFeatures = 200, kOptions = 6;

struct Table {
  std::vector<DomainDesc> domains;
  Encoding enc;
  Formula f;
  FormulaRef table = kInvalidFormula, reversed = kInvalidFormula;
  size_t literals = 0;
};

Table MakeTable(size_t in_literals) {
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

void BM_BuildTable(benchmark::State& state) {
  Table t = MakeTable(static_cast<size_t>(state.range(0)));
  size_t nodes = 0, made = 0;
  for (auto _ : state) {
    BddManager mgr(t.enc.VarCount());
    BddRef b;
    if (FAILED(FormulaToBdd(t.enc, mgr, t.f, t.table, b))) {
      state.SkipWithError("over budget");
      return;
    }
    nodes = mgr.NodeCount(b);
    made = mgr.InternalNodes();
    benchmark::DoNotOptimize(b);
  }
  state.counters["literals"] = double(t.literals);
  state.counters["nodes"] = double(nodes);  // of the result
  state.counters["made"] = double(made);    // by the whole construction
  state.counters["per_literal"] =
      benchmark::Counter(double(t.literals), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SemanticSop(benchmark::State& state) {
  Table t = MakeTable(static_cast<size_t>(state.range(0)));
  BddManager mgr(t.enc.VarCount());
  BddRef b;
  if (FAILED(FormulaToBdd(t.enc, mgr, t.f, t.table, b))) {
    state.SkipWithError("over budget");
    return;
  }
  size_t cubes = 0;
  for (auto _ : state) {
    std::vector<SemanticCube> sop;
    if (FAILED(ComputeSemanticSop(t.enc, mgr, b, kDefaultMaxCubes, sop))) {
      state.SkipWithError("over the cube cap");
      return;
    }
    cubes = sop.size();
  }
  state.counters["literals"] = double(t.literals);
  state.counters["cubes"] = double(cubes);
}

void Equivalence(benchmark::State& state, size_t budget) {
  Table t = MakeTable(static_cast<size_t>(state.range(0)));
  DeciderOptions opt;
  opt.nodeBudget = budget;
  Decider dec(t.enc, opt);
  for (auto _ : state) {
    bool equal = false;
    if (FAILED(dec.Equivalent(t.f, t.table, t.reversed, equal)) || !equal) {
      state.SkipWithError("wrong or undecided");
      return;
    }
  }
  state.counters["literals"] = double(t.literals);
}

void BM_EquivalentByBdd(benchmark::State& state) { Equivalence(state, kDefaultNodeBudget); }
void BM_EquivalentBySat(benchmark::State& state) { Equivalence(state, 0); }

}  // namespace

BENCHMARK(BM_BuildTable)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SemanticSop)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EquivalentByBdd)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EquivalentBySat)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
