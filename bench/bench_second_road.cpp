// The second road per expression: XML -> record (setEffectivitiesExpressionData)
// -> XML in the current view (GetXMLExpressionFromData), on generated models
// of 10 to 10^4 criteria, against what the same work needs at the least, in
// the same run: expat's bare parse of the same texts (the model dictionary
// and the effectivity) plus the decision core's build of the same function.
// The dictionary read (the engine context each service builds) is measured
// on its own, with its share of the road (two reads per road).
//
// Model of N criteria: N/10 features of 12 options, exclusive and not by
// turns. Effectivity: an Or of 10 Ands, And r taking option (r + f) % 12 of
// every feature f, so that it holds N option literals and no simplification
// folds it to a constant. Each road call builds its own engine context from
// the dictionary text, as every kernel service does.
#include <benchmark/benchmark.h>

#include "BenchExpatBare.h"
#include "BenchRatioReporter.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ORXCfgExpressionContext.h"
#include "ORXCfgExpressionData.h"
#include "ORXCfgExpressionKernelServices.h"
#include "ORXCfgExpressionTypes.h"
#include "PLMCfgCoreBdd.h"
#include "PLMCfgCoreEncoding.h"
#include "PLMCfgCoreFormula.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

constexpr int kOptions = 12;
constexpr int kRows = 10;
const int kSizes[] = {10, 100, 1000, 10000};

std::string Id(long n) {
  char b[64];
  std::snprintf(b, sizeof b, "00000000-0000-0000-0000-%012ld", n);
  return b;
}

bool Exclusive(int f) { return f % 2 == 0; }

struct Case {
  int features = 0;
  std::string dico, effectivity;
  ORXCfgExpressionContext records;

  explicit Case(int in_criteria) : features(in_criteria / kRows) {
    long id = 100;
    dico = "<ModelDictionary Name=\"M\" Id=\"" + Id(1) + "\">\n";
    for (int f = 0; f < features; ++f) {
      dico += "  <Feature Name=\"F" + std::to_string(f) + "\" Id=\"" + Id(id++) + "\" Exclusive=\"" +
              (Exclusive(f) ? "true" : "false") + "\">\n";
      for (int o = 0; o < kOptions; ++o)
        dico += "    <Option Name=\"O" + std::to_string(o) + "\" Id=\"" + Id(id++) + "\"/>\n";
      dico += "  </Feature>\n";
    }
    dico += "</ModelDictionary>\n";
    effectivity = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EffectivityExpression Domain=\"2\">\n"
                  "  <Context HolderType=\"Model\" HolderName=\"M\">\n    <Or>\n";
    for (int r = 0; r < kRows; ++r) {
      effectivity += "      <And>\n";
      for (int f = 0; f < features; ++f)
        effectivity += "        <Feature Type=\"ConfigFeature\" Name=\"F" + std::to_string(f) +
                       "\">\n          <Feature Type=\"ConfigFeature\" Name=\"O" +
                       std::to_string((r + f) % kOptions) + "\"/>\n        </Feature>\n";
      effectivity += "      </And>\n";
    }
    effectivity += "    </Or>\n  </Context>\n</EffectivityExpression>\n";
    records.listXMLDicos.push_back(ORXUnicodeString(dico));
  }
};

Case& Get(int in_criteria) {
  static std::map<int, Case> cases;
  auto it = cases.find(in_criteria);
  if (it == cases.end()) it = cases.emplace(in_criteria, in_criteria).first;
  return it->second;
}

std::string Code(const char* in_what, HRESULT in_rc) {
  char b[96];
  std::snprintf(b, sizeof b, "%s failed with 0x%08X", in_what, static_cast<unsigned>(in_rc));
  return b;
}

// XML -> record.
HRESULT ToRecord(const Case& c, std::vector<ORXCfgExpressionData>& out_records) {
  out_records.clear();
  return ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
      c.records, std::vector<ORXUnicodeString>{ORXUnicodeString(c.effectivity)}, CfgDomain_ConfigChange, out_records);
}

// Record -> XML in the current view.
HRESULT ToXML(const Case& c, const ORXCfgExpressionData& in_record, ORXUnicodeString& out_xml) {
  return ORXCfgExpressionKernelServices::GetXMLExpressionFromData(c.records, in_record, CfgDomain_ConfigChange,
                                                                  CfgEffectivityView_Current, out_xml);
}

void BM_SecondRoad(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  std::vector<ORXCfgExpressionData> records;
  ORXUnicodeString xml;
  for (auto _ : state) {
    HRESULT rc = ToRecord(c, records);
    if (FAILED(rc)) {
      state.SkipWithError(Code("setEffectivitiesExpressionData", rc).c_str());
      return;
    }
    rc = ToXML(c, records.front(), xml);
    if (FAILED(rc)) {
      state.SkipWithError(Code("GetXMLExpressionFromData", rc).c_str());
      return;
    }
    benchmark::DoNotOptimize(xml);
  }
  state.counters["xml_in_bytes"] = double(c.effectivity.size());
  state.counters["xml_out_bytes"] = double(xml.str().size());
}

void BM_XmlToRecord(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  std::vector<ORXCfgExpressionData> records;
  for (auto _ : state) {
    const HRESULT rc = ToRecord(c, records);
    if (FAILED(rc)) {
      state.SkipWithError(Code("setEffectivitiesExpressionData", rc).c_str());
      return;
    }
  }
}

void BM_RecordToXml(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  std::vector<ORXCfgExpressionData> records;
  HRESULT rc = ToRecord(c, records);
  if (FAILED(rc)) {
    state.SkipWithError(Code("setEffectivitiesExpressionData", rc).c_str());
    return;
  }
  for (auto _ : state) {
    ORXUnicodeString xml;
    rc = ToXML(c, records.front(), xml);
    if (FAILED(rc)) {
      state.SkipWithError(Code("GetXMLExpressionFromData", rc).c_str());
      return;
    }
    benchmark::DoNotOptimize(xml);
  }
}

// The engine context every road call builds from the dictionary text (the
// road builds it twice: once for each service).
void BM_DictionaryRead(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PLMCfgEeExpressionContext* pContext = nullptr;
    PLMCfgXMLV2IModelerContext* pModeler = nullptr;
    PLMCfgXMLV2ParserError error;
    PLMCfgInSet created(PLMCfgInObject::sType());
    const HRESULT rc =
        ORXCfgExpressionKernelServices::BuildEngineExpressionContext(c.records, pContext, error, created, pModeler, 1);
    created.DeleteAll();
    delete pContext;
    delete pModeler;
    if (FAILED(rc)) {
      state.SkipWithError(Code("BuildEngineExpressionContext", rc).c_str());
      return;
    }
  }
}

using bench_expat::BareParse;

// The dictionary and the effectivity, once each.
void BM_ExpatBare(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!BareParse(c.dico) || !BareParse(c.effectivity)) {
      state.SkipWithError("expat refused the text");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (c.dico.size() + c.effectivity.size())));
}

// The effectivity's function in the decision core: its domains, their
// encoding, the formula and its BDD.
void BM_CoreBuild(benchmark::State& state) {
  using namespace PLMCfgCore;
  const Case& c = Get(static_cast<int>(state.range(0)));
  size_t nodes = 0;
  for (auto _ : state) {
    std::vector<DomainDesc> domains;
    for (int f = 0; f < c.features; ++f)
      domains.push_back(Exclusive(f) ? DomainDesc::ExclusiveFeature(kOptions) : DomainDesc::Feature(kOptions));
    Encoding enc;
    if (FAILED(Encoding::Build(domains, ValidityMode::kValid, enc))) {
      state.SkipWithError("encoding refused");
      return;
    }
    Formula formula;
    std::vector<FormulaRef> rows;
    for (int r = 0; r < kRows; ++r) {
      std::vector<FormulaRef> row;
      for (int f = 0; f < c.features; ++f)
        row.push_back(formula.AddAtom(Atom::Option(uint32_t(f), uint32_t((r + f) % kOptions))));
      rows.push_back(formula.And(row));
    }
    const FormulaRef root = formula.Or(rows);
    BddManager mgr(enc.VarCount());
    BddRef bdd;
    if (FAILED(FormulaToBdd(enc, mgr, formula, root, bdd))) {
      state.SkipWithError("over budget");
      return;
    }
    nodes = mgr.NodeCount(bdd);
    benchmark::DoNotOptimize(bdd);
  }
  state.counters["nodes"] = double(nodes);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Repetitions(5);
}

BENCHMARK(BM_SecondRoad)->Apply(Sizes);
BENCHMARK(BM_XmlToRecord)->Apply(Sizes);
BENCHMARK(BM_RecordToXml)->Apply(Sizes);
BENCHMARK(BM_DictionaryRead)->Apply(Sizes);
BENCHMARK(BM_ExpatBare)->Apply(Sizes);
BENCHMARK(BM_CoreBuild)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = InterleavedArgs(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nSecond road per expression against expat's bare parse + the decision core's build (fastest of 5, ms)\n");
  std::printf("%9s %12s %12s %12s %12s %12s %10s %12s %10s\n", "criteria", "road", "xml->record", "record->xml",
              "expat", "core build", "ratio", "dictionary", "2 reads");
  for (int n : kSizes) {
    const std::string arg = "/" + std::to_string(n);
    const double* road = reporter.Find("BM_SecondRoad" + arg);
    const double* in = reporter.Find("BM_XmlToRecord" + arg);
    const double* out = reporter.Find("BM_RecordToXml" + arg);
    const double* bare = reporter.Find("BM_ExpatBare" + arg);
    const double* core = reporter.Find("BM_CoreBuild" + arg);
    auto cell = [](const double* t) {
      char b[32];
      if (t) std::snprintf(b, sizeof b, "%.3f", *t);
      else std::snprintf(b, sizeof b, "-");
      return std::string(b);
    };
    std::printf("%9d %12s %12s %12s %12s %12s", n, cell(road).c_str(), cell(in).c_str(), cell(out).c_str(),
                cell(bare).c_str(), cell(core).c_str());
    const double* dico = reporter.Find("BM_DictionaryRead" + arg);
    if (road && bare && core && *bare + *core > 0) std::printf(" %9.1fx", *road / (*bare + *core));
    else std::printf(" %10s", "-");
    std::printf(" %12s", cell(dico).c_str());
    if (road && dico && *road > 0) std::printf(" %9.0f%%\n", 200.0 * *dico / *road);
    else std::printf(" %10s\n", "-");
  }
  for (const auto& e : reporter.errors) std::printf("not measured: %s: %s\n", e.first.c_str(), e.second.c_str());
  benchmark::Shutdown();
  return 0;
}
