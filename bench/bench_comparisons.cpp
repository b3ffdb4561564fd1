// Comparisons of compiled binaries (ORXCfgExpressionComparisonServices) on
// table-shaped effectivities: rows over three column features with a unit
// range and a date range, a third of the rows with one out-of-column
// feature, on a generated model of 200 exclusive features of 6 options.
// Pairs: related (the same rows in reverse order, one row dropped, one row
// added, each row split in two by its second column's options: equal, though
// no row of the first lies within one row of the second) and unrelated
// (another random table), at 50, 200, 500 and 2 000 literals. Each question is measured three ways in one run:
//   Service     the service on the two compiled binaries (read, merge, build, the
//               shortcuts and witnesses of docs/comparisons.md, else decide);
//   ServiceSat  the same with the node budget at zero (the SAT path alone);
//   Bare        the decision alone, on functions of an engine decision space
//               (PLMCfgFltDecisionSpace) built beforehand.
// Read measures one binary read afresh, which the comparisons' per-thread
// reading cache spares after a thread's first read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>

#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgTypesConversionServices.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltDecisionSpace.h"
#include "PLMCfgFltEffectivity.h"

namespace {

constexpr uint32_t kFeatures = 200, kOptions = 6, kUnit = kFeatures, kDate = kFeatures + 1;

PLMCfgInGuid Guid(uint32_t a, uint32_t b) {
  unsigned char bytes[16] = {0xBE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bytes[12] = static_cast<unsigned char>(a >> 8);
  bytes[13] = static_cast<unsigned char>(a);
  bytes[15] = static_cast<unsigned char>(b);
  return PLMCfgInGuid(bytes);
}
const PLMCfgInGuid kModel = Guid(9999, 1);

std::vector<PLMCfgFltCriterion> Criteria() {
  std::vector<PLMCfgFltCriterion> t;
  for (uint32_t f = 0; f < kFeatures; ++f) {
    PLMCfgFltCriterion c;
    c.kind = PLMCfgFltCriterion::kExclusiveFeature;
    c.id = Guid(f, 0);
    for (uint32_t o = 0; o < kOptions; ++o) c.values.push_back(Guid(f, 1 + o));
    t.push_back(c);
  }
  PLMCfgFltCriterion unit;
  unit.kind = PLMCfgFltCriterion::kUnit;
  unit.series = 13;
  unit.id = kModel;
  t.push_back(unit);
  PLMCfgFltCriterion date;
  date.kind = PLMCfgFltCriterion::kDate;
  t.push_back(date);
  return t;
}

PLMCfgFltCube Row(std::mt19937& rng, size_t& io_literals) {
  auto pick = [&rng](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
  PLMCfgFltCube cube;
  for (uint32_t col = 0; col < 3; ++col) {
    PLMCfgFltLiteral l;
    l.criterion = col;
    l.options = {pick(kOptions)};
    if (col == 1) l.options.push_back((l.options[0] + 1 + pick(kOptions - 1)) % kOptions);
    std::sort(l.options.begin(), l.options.end());
    cube.push_back(l);
  }
  if (pick(3) == 0) {
    PLMCfgFltLiteral l;
    l.criterion = 3 + pick(kFeatures - 3);
    l.options = {pick(kOptions)};
    cube.push_back(l);
    ++io_literals;
  }
  PLMCfgFltLiteral unit;
  unit.criterion = kUnit;
  const int64_t from = 10 * pick(50);
  unit.ranges.push_back(PLMCfgFltRange{from, true, from + 10 * (1 + pick(20)) - 1});
  cube.push_back(unit);
  PLMCfgFltLiteral date;
  date.criterion = kDate;
  date.ranges.push_back(PLMCfgFltRange{20000 + pick(2000), false, 0});
  cube.push_back(date);
  io_literals += 5;
  return cube;
}

PLMCfgFltSop Table(size_t in_literals, unsigned in_seed) {
  std::mt19937 rng(in_seed);
  PLMCfgFltSop sop;
  size_t n = 0;
  while (n < in_literals) sop.push_back(Row(rng, n));
  return sop;
}

enum Kind { kRewritten, kDropped, kSuperset, kUnrelated, kSplit };
const char* kKindNames[] = {"rewritten", "dropped", "superset", "unrelated", "split"};
enum Q { kEqual, kInclude, kIntersect };
const char* kQNames[] = {"equal", "include", "intersect"};

PLMCfgFltSop Other(const PLMCfgFltSop& in_a, Kind in_kind, size_t in_literals) {
  PLMCfgFltSop b = in_a;
  switch (in_kind) {
    case kRewritten: std::reverse(b.begin(), b.end()); break;
    case kDropped: b.erase(b.begin() + static_cast<long>(b.size() / 2)); break;
    case kSuperset: {
      std::mt19937 rng(7);
      size_t n = 0;
      b.push_back(Row(rng, n));
      break;
    }
    case kUnrelated: b = Table(in_literals, 4242); break;
    case kSplit:
      b.clear();
      for (const PLMCfgFltCube& row : in_a)
        for (uint32_t o : row[1].options) {
          b.push_back(row);
          b.back()[1].options = {o};
        }
      break;
  }
  return b;
}

PLMCfgFltEffectivity Effectivity(const PLMCfgFltSop& in_sop) {
  PLMCfgFltEffectivity eff;
  eff.SetCompiledView(0);
  eff.Criteria() = Criteria();
  PLMCfgFltEntry e;
  e.domain = 2;
  e.view = 0;
  e.models.push_back(PLMCfgFltModelFunction{PLMCfgInGuid(), {}});
  e.models.push_back(PLMCfgFltModelFunction{kModel, in_sop});
  eff.Entries().push_back(e);
  return eff;
}

ORXBinary Bytes(const PLMCfgFltEffectivity& in_eff) {
  PLMCfgBioBufferOut out;
  PLMCfgCompiledBinaryParser::Write(in_eff, out);
  return ORXCfgTypesConversionServices::ConvertBinary(out);
}

struct Pair {
  ORXBinary a, b;
  // Pre-built forms for the bare decision.
  PLMCfgFltDecisionSpace space;
  PLMCfgFltFunction fa = kInvalidFunction, fb = kInvalidFunction, fx = kInvalidFunction;
};

Pair& GetPair(size_t in_literals, Kind in_kind) {
  static std::map<std::pair<size_t, int>, std::unique_ptr<Pair>> cache;
  std::unique_ptr<Pair>& p = cache[{in_literals, in_kind}];
  if (!p) {
    p = std::make_unique<Pair>();
    const PLMCfgFltSop a = Table(in_literals, 1), b = Other(a, in_kind, in_literals);
    p->a = Bytes(Effectivity(a));
    p->b = Bytes(Effectivity(b));
    PLMCfgFltRemap r;
    p->space.Merge(Criteria(), r);
    p->fa = p->space.Sop(a);
    p->fb = p->space.Sop(b);
    p->fx = p->space.Xor(p->fa, p->fb);
    p->space.Build();
  }
  return *p;
}

void Service(benchmark::State& state, Q in_q, Kind in_kind, size_t in_budget) {
  Pair& p = GetPair(static_cast<size_t>(state.range(0)), in_kind);
  PLMCfgEeSemanticOptions opt;
  opt.nodeBudget = in_budget;
  ORXListValORXBinary list;
  list.Append(p.b);
  ORXListValORXBoolean ans;
  const PLMCfgExpressionView v = PLMCfgExpressionView_Source;
  const PLMCfgComparisonMode m = PLMCfgComparisonMode_ValidConfigurations;
  for (auto _ : state) {
    HRESULT hr = in_q == kEqual     ? ORXCfgExpressionComparisonServices::IsEqual(p.a, list, v, v, ans, m, m, opt)
                 : in_q == kInclude ? ORXCfgExpressionComparisonServices::IsIncluding(p.a, list, v, v, ans, m, m, opt)
                                    : ORXCfgExpressionComparisonServices::IsIntersect(p.a, list, v, v, ans, m, m, opt);
    if (FAILED(hr)) state.SkipWithError("comparison failed");
    benchmark::DoNotOptimize(ans);
  }
  state.counters["answer"] = ans.Size() == 1 ? ans[1] : -1;
}

void Bare(benchmark::State& state, Q in_q, Kind in_kind) {
  Pair& p = GetPair(static_cast<size_t>(state.range(0)), in_kind);
  const PLMCfgEeSemanticOptions opt;
  bool yes = false, bySat = false;
  for (auto _ : state) {
    HRESULT hr = in_q == kEqual     ? p.space.Equivalent(p.fa, p.fb, opt, yes, &bySat)
                 : in_q == kInclude ? p.space.Implies(p.fb, p.fa, opt, yes, &bySat)
                                    : p.space.Intersects(p.fa, p.fb, opt, yes, &bySat);
    if (FAILED(hr)) state.SkipWithError("decision failed");
    benchmark::DoNotOptimize(yes);
  }
  state.counters["answer"] = yes;
  state.counters["sat"] = bySat;
  // Nodes a BDD decision makes for this pair (both sides and their exclusive-or).
  size_t nodes = 0;
  state.counters["nodes"] = SUCCEEDED(p.space.NodeCount({p.fx}, opt, nodes)) ? static_cast<double>(nodes) : -1;
}

// One compiled binary read afresh (checksum, table digest, parse): what a
// comparison pays for a binary its thread has not read lately.
void Read(benchmark::State& state) {
  Pair& p = GetPair(static_cast<size_t>(state.range(0)), kRewritten);
  for (auto _ : state) {
    std::unique_ptr<PLMCfgBioBuffer> buf(PLMCfgBioBuffer::CreateView(p.a.Data(), p.a.Size()));
    PLMCfgInObject* obj = nullptr;
    if (FAILED(PLMCfgCompiledBinaryParser::Read(*buf, obj))) state.SkipWithError("read failed");
    delete obj;
  }
}

int Register() {
  benchmark::RegisterBenchmark("Read", Read)->Arg(50)->Arg(2000)->Unit(benchmark::kMicrosecond);
  for (int q = 0; q < 3; ++q)
    for (int k = 0; k < 5; ++k) {
      const std::string name = std::string(kQNames[q]) + "/" + kKindNames[k];
      auto args = [](benchmark::internal::Benchmark* b) {
        for (int n : {50, 200, 500, 2000}) b->Arg(n);
        b->Unit(benchmark::kMicrosecond);
      };
      args(benchmark::RegisterBenchmark(("Service/" + name).c_str(),
                                        [q, k](benchmark::State& s) { Service(s, Q(q), Kind(k), size_t(1) << 20); }));
      args(benchmark::RegisterBenchmark(("ServiceSat/" + name).c_str(),
                                        [q, k](benchmark::State& s) { Service(s, Q(q), Kind(k), 0); }));
      args(benchmark::RegisterBenchmark(("Bare/" + name).c_str(),
                                        [q, k](benchmark::State& s) { Bare(s, Q(q), Kind(k)); }));
    }
  return 0;
}
const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
