// Compiling effectivities (ComputeCompiledBinary, current view) of 10, 100,
// 1 000 and 10 000 literals on a generated model of 200 exclusive features
// of 6 options, units and 10 product states. The effectivities are
// table-shaped: rows over three column features with a unit range and a
// product-state range, plus out-of-column features and references to named
// effectivities (inherited effectivities with an expression, and opaque
// changes). Reports the time per literal, the BDD nodes made and the size
// of the compiled binary.
#include <benchmark/benchmark.h>

#include <random>

#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"

namespace {

// Builds one synthetic configuration model, then times how long an effectivity expression over it
// takes to compile into a binary. Model's constructor fills the dictionary first, then the named
// effectivities, whose expressions already call Option and so need the features in place. Table
// draws on both to build an Or of And rows. The benchmark makes its table before the timing loop,
// so the loop measures ComputeCompiledBinary and its output buffer, not the generation.
constexpr int kFeatures = 200, kOptions = 6, kStates = 10, kNamed = 8;

// Spreads n over the last four bytes, lowest byte first, so distinct numbers give distinct ids:
// 258 gives 2, 1, 0, 0.
PLMCfgInGuid Guid(uint32_t n) {
  unsigned char b[16] = {0xBE, 0x4C};
  for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<unsigned char>(n >> (8 * i));
  return PLMCfgInGuid(b);
}

// The vectors hold plain pointers to objects also handed to ctx, and Model deletes none of them
// itself.
struct Model {
  PLMCfgEeExpressionContext ctx;
  PLMCfgEeModelDico* dico = nullptr;
  std::vector<PLMCfgEeSelectionVar*> features;
  std::vector<PLMCfgEeEffectivity*> named;

  Model() {
    // One counter numbers every object, so no id repeats. The dictionary takes 1, feature 0 takes
    // 2 and its options 3 to 8, feature 1 takes 9.
    uint32_t g = 1;
    dico = new PLMCfgEeModelDico(PLMCfgInString("Plant"), Guid(g++));
    dico->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_UNIT);
    dico->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
    ctx.AddModelDico(dico, 1);
    for (int f = 0; f < kFeatures; ++f) {
      std::string name = "F" + std::to_string(f);
      PLMCfgEeDicoObject* o = new PLMCfgEeSelectionVar(PLMCfgInString(name.c_str()), Guid(g++));
      ctx.AddConfigFeature(o, *dico);
      features.push_back(PLMCfgEeSelectionVar::cast(o));
      for (int v = 0; v < kOptions; ++v) {
        std::string on = name + "_" + std::to_string(v);
        ctx.AddConfigFeatureOption(PLMCfgInString(on.c_str()), Guid(g++), *o);
      }
    }
    for (int s = 0; s < kStates; ++s)
      ctx.AddRevision(*dico, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(g++), PLMCfgInString("S"),
                      PLMCfgInString("1"), s);
    std::mt19937 rng(7);
    for (int n = 0; n < kNamed; ++n) {
      std::string name = "N" + std::to_string(n);
      // Odd n gives an opaque change, even n an expression, so the eight names split four and
      // four.
      if (n % 2) {  // an opaque change
        auto* c = new PLMCfgEePredefEff(PLMCfgInString(name.c_str()), Guid(g++), PLMCfgEePredefEff::UNPUBLISHED,
                                        PLMCfgEePredefEff::TYPE_GLOBAL);
        ctx.AddChangeRef(c);
        named.push_back(c);
      } else {  // an inherited effectivity: one option of a feature
        auto* e = new PLMCfgEeBasicEff(PLMCfgInString(name.c_str()), Guid(g++));
        auto* x = new PLMCfgEeEffectivityExpression;
        x->setGlobalCriteria(Option(rng() % kFeatures, rng() % kOptions));
        PLMCfgEeExpression* px = x;
        e->setExpr(px);
        PLMCfgInList on(PLMCfgEeModelDico::sType());
        on.PutBack(dico);
        ctx.AddInheritedEff(e, on);
        named.push_back(e);
      }
    }
  }

  // Needs f below kFeatures and v below kOptions, as neither index is checked.
  PLMCfgEeNodeRef Option(uint32_t f, uint32_t v) {
    PLMCfgEeNodeRef n;
    PLMCfgEeOptionNode::Make(*features[f]->getValues()[v], n);
    return n;
  }

  // Rows of about five literals until in_literals are reached.
  PLMCfgEeEffectivityExpression* Table(size_t in_literals) {
    // Reseeded on each call, so a smaller table consists of the first rows of a larger one and
    // sizes stay comparable.
    std::mt19937 rng(42);
    // The bounds are inclusive, hence n - 1; n must be at least 1, since 0 would wrap to the
    // largest uint32_t.
    auto pick = [&rng](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
    auto* rows = new PLMCfgEeOr;
    PLMCfgEeNodeRef root(rows);
    size_t literals = 0;
    // Tested between rows only. A row adds 4 to 7 literals, so the total can pass the target by up
    // to 6: at 9 of 10, a full row ends at 16.
    while (literals < in_literals) {
      auto* row = new PLMCfgEeAnd;
      PLMCfgEeNodeRef r(row);
      for (uint32_t c = 0; c < 3; ++c) row->addChild(Option(c, pick(kOptions)));
      int from = static_cast<int>(pick(50));
      PLMCfgEeNodeRef units;
      // The upper bound is from plus 0 to 19, so it is never below from and reaches at most 49 +
      // 19 = 68.
      PLMCfgEeSerialRangeNode::MakeUnitRange(*dico->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT), from,
                                             from + static_cast<int>(pick(20)), true, units);
      row->addChild(units);
      literals += 4;
      if (pick(2)) {
        int s = static_cast<int>(pick(kStates));
        PLMCfgEeNodeRef st;
        PLMCfgEeSerialRangeNode::MakeRevisionRange(
            *dico->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE)->getRevision(s), nullptr, st);
        row->addChild(st);
        ++literals;
      }
      if (pick(4) == 0) {
        // Starting at 3 keeps this extra option off the row's three column features.
        row->addChild(Option(3 + pick(kFeatures - 3), pick(kOptions)));
        ++literals;
      }
      if (pick(8) == 0) {
        // A reference counts as one literal, whatever expression stands behind the name.
        row->addChild(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*named[pick(kNamed)])));
        ++literals;
      }
      rows->addChild(r);
    }
    auto* e = new PLMCfgEeEffectivityExpression;
    e->setModelCriteria(*dico, root);
    return e;
  }
};

void BM_CompileEffectivity(benchmark::State& state) {
  // Built on the first run and reused for every size, outside the timed loop.
  static Model* model = new Model;  // shared by the runs, never destroyed (benchmark process)
  const size_t literals = static_cast<size_t>(state.range(0));
  PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
  map.Put(PLMCfgInIntHolder(2), model->Table(literals));
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  dicos.Put(model->dico);
  size_t nodes = 0, bytes = 0;
  PLMCfgEeSemanticOptions opt;
  // opt keeps the address of this local, so nodes must outlive the calls that use opt.
  opt.outNodes = &nodes;
  opt.nodeBudget = size_t(1) << 24;
  opt.maxCubes = 1000000;
  for (auto _ : state) {
    // A new buffer per iteration keeps bytes the size of one binary, not a running sum.
    PLMCfgBioBufferOut out;
    HRESULT hr = PLMCfgExpressionDBDataServices::ComputeCompiledBinary(map, out, dicos, 1, opt);
    if (FAILED(hr)) {
      state.SkipWithError("ComputeCompiledBinary failed");
      // Leaves the loop instead of returning, so that DeleteAll below still runs.
      break;
    }
    bytes = out.GetSize();
  }
  // Comes after the loop because every iteration compiles the same expression held by map.
  map.DeleteAll();
  state.counters["literals"] = static_cast<double>(literals);
  state.counters["bdd_nodes"] = static_cast<double>(nodes);
  state.counters["binary_bytes"] = static_cast<double>(bytes);
  // The rate is literals times iterations over time, then inverted into seconds per literal: 1000
  // literals at 2 ms an iteration give 2 microseconds.
  state.counters["per_literal"] =
      benchmark::Counter(static_cast<double>(literals), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompileEffectivity)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
