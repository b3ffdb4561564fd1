// The check of an XML operand of performOperation ("SelectedBy=" on a
// Feature) against the parse of the same operand, on an operand of about
// 400 KB, in the same run.
//
// The check runs inside performOperation, so it is measured as the
// difference of two calls on no record: performOperation (context, check,
// parse) and setEffectivitiesExpressionData with one text for every record
// (context, parse). The parse is that call less the context build alone.
//
// Model: 100 features of 12 options, exclusive and not by turns. Operand: an
// Or of 35 Ands, And r taking option (r + f) % 12 of every feature f.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BenchRatioReporter.h"
#include "ORXCfgExpressionContext.h"
#include "ORXCfgExpressionData.h"
#include "ORXCfgExpressionKernelServices.h"
#include "ORXCfgExpressionTypes.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

constexpr int kFeatures = 100;
constexpr int kOptions = 12;
constexpr int kRows = 35;

std::string Id(long n) {
  char b[64];
  std::snprintf(b, sizeof b, "00000000-0000-0000-0000-%012ld", n);
  return b;
}

struct Case {
  std::string operand;
  ORXCfgExpressionContext records;

  Case() {
    long id = 100;
    std::string dico = "<ModelDictionary Name=\"M\" Id=\"" + Id(1) + "\">\n";
    for (int f = 0; f < kFeatures; ++f) {
      dico += "  <Feature Name=\"F" + std::to_string(f) + "\" Id=\"" + Id(id++) + "\" Exclusive=\"" +
              (f % 2 == 0 ? "true" : "false") + "\">\n";
      for (int o = 0; o < kOptions; ++o)
        dico += "    <Option Name=\"O" + std::to_string(o) + "\" Id=\"" + Id(id++) + "\"/>\n";
      dico += "  </Feature>\n";
    }
    dico += "</ModelDictionary>\n";
    records.listXMLDicos.push_back(ORXUnicodeString(dico));
    operand = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EffectivityExpression>\n"
              "  <Context HolderType=\"Model\" HolderName=\"M\">\n    <Or>\n";
    for (int r = 0; r < kRows; ++r) {
      operand += "      <And>\n";
      for (int f = 0; f < kFeatures; ++f)
        operand += "        <Feature Type=\"ConfigFeature\" Name=\"F" + std::to_string(f) +
                   "\">\n          <Feature Type=\"ConfigFeature\" Name=\"O" + std::to_string((r + f) % kOptions) +
                   "\"/>\n        </Feature>\n";
      operand += "      </And>\n";
    }
    operand += "    </Or>\n  </Context>\n</EffectivityExpression>\n";
  }
};

const Case& Get() {
  static const Case c;
  return c;
}

std::string Code(const char* in_what, HRESULT in_rc) {
  char b[96];
  std::snprintf(b, sizeof b, "%s failed with 0x%08X", in_what, static_cast<unsigned>(in_rc));
  return b;
}

// Context, check and parse.
void BM_OperationOnNoRecord(benchmark::State& state) {
  const Case& c = Get();
  const ORXUnicodeString operand(c.operand);
  for (auto _ : state) {
    std::vector<ORXCfgExpressionData> none;
    const HRESULT rc = ORXCfgExpressionKernelServices::performOperation(c.records, operand,
                                                                        PLMCfgEeExpressionOperation::CUT, none, 0);
    if (FAILED(rc)) {
      state.SkipWithError(Code("performOperation", rc).c_str());
      return;
    }
  }
  state.counters["operand_bytes"] = double(c.operand.size());
}

// Context and parse.
void BM_SetOnNoRecord(benchmark::State& state) {
  const Case& c = Get();
  const ORXUnicodeString operand(c.operand);
  for (auto _ : state) {
    std::vector<ORXCfgExpressionData> none;
    const HRESULT rc =
        ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(c.records, operand, CfgDomain_ConfigChange, none);
    if (FAILED(rc)) {
      state.SkipWithError(Code("setEffectivitiesExpressionData", rc).c_str());
      return;
    }
  }
}

// Context alone.
void BM_BuildContext(benchmark::State& state) {
  const Case& c = Get();
  for (auto _ : state) {
    PLMCfgEeExpressionContext* pContext = nullptr;
    PLMCfgXMLV2IModelerContext* pModelerCtxt = nullptr;
    PLMCfgXMLV2ParserError error;
    PLMCfgInSet created(PLMCfgInObject::sType());
    const HRESULT rc =
        ORXCfgExpressionKernelServices::BuildEngineExpressionContext(c.records, pContext, error, created, pModelerCtxt, 1);
    created.DeleteAll();
    delete pContext;
    delete pModelerCtxt;
    if (FAILED(rc)) {
      state.SkipWithError(Code("BuildEngineExpressionContext", rc).c_str());
      return;
    }
  }
}

BENCHMARK(BM_OperationOnNoRecord)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SetOnNoRecord)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_BuildContext)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& e : reporter.errors) std::printf("not measured: %s: %s\n", e.first.c_str(), e.second.c_str());
  const auto& t = reporter.times;
  if (t.count("BM_OperationOnNoRecord") && t.count("BM_SetOnNoRecord") && t.count("BM_BuildContext")) {
    const double check = t.at("BM_OperationOnNoRecord") - t.at("BM_SetOnNoRecord");
    const double parse = t.at("BM_SetOnNoRecord") - t.at("BM_BuildContext");
    std::printf("\nOperand check against its parse, %zu-byte operand (fastest of 5, ms)\n", Get().operand.size());
    std::printf("%12s %12s %10s %s\n", "check", "parse", "ratio", "bound");
    std::printf("%12.3f %12.3f %9.2fx %s\n", check, parse, parse > 0 ? check / parse : 0.0,
                parse > 0 && check <= 2 * parse ? "within 2x" : "NOT within 2x");
  }
  benchmark::Shutdown();
  return 0;
}
