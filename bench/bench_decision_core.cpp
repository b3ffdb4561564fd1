// Decision core on table-shaped functions: rows over a few column features
// with ranges on two ordered criteria, plus out-of-column features, on a
// generated model of 200 exclusive features of 6 options and three ordered
// criteria. Reports the time per literal and the BDD node count, and the
// cost of the semantic sum of products and of one equivalence decision
// (table against its rows reversed) on each path.
#include <benchmark/benchmark.h>

#include "DecisionTable.h"
#include "PLMCfgCoreDecider.h"
#include "PLMCfgCoreIsop.h"

#include <cstdint>

using namespace PLMCfgCore;
using OrxBench::MakeTable;
using OrxBench::Table;

namespace {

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

void Equivalence(benchmark::State& state, size_t budget, size_t satFirst) {
  Table t = MakeTable(static_cast<size_t>(state.range(0)));
  DeciderOptions opt;
  opt.nodeBudget = budget;
  opt.satFirstFormulaNodes = satFirst;
  Decider dec(t.enc, opt);
  DecisionPath path = DecisionPath::kBdd;
  for (auto _ : state) {
    bool equal = false;
    if (FAILED(dec.Equivalent(t.f, t.table, t.reversed, equal, &path)) || !equal) {
      state.SkipWithError("wrong or undecided");
      return;
    }
  }
  state.counters["literals"] = double(t.literals);
  state.counters["formula_nodes"] = double(t.f.Reachable({t.table, t.reversed}).size());
  state.counters["by_sat"] = path == DecisionPath::kSat ? 1 : 0;
}

void BM_EquivalentByBdd(benchmark::State& state) { Equivalence(state, kDefaultNodeBudget, SIZE_MAX); }
void BM_EquivalentBySat(benchmark::State& state) { Equivalence(state, 0, SIZE_MAX); }
// The Decider's own choice of path (by the size of the question).
void BM_Equivalent(benchmark::State& state) {
  Equivalence(state, kDefaultNodeBudget, kDefaultSatFirstFormulaNodes);
}

}  // namespace

BENCHMARK(BM_BuildTable)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SemanticSop)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EquivalentByBdd)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Arg(6000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EquivalentBySat)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Arg(6000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Equivalent)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Arg(6000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
