// Reading a large effectivity into engine objects, against expat's bare
// parse of the same text with empty handlers, in the same run; and reading
// model dictionaries of 10^3 to 10^5 features.
//
// Both texts hold 10^4 option literals (100 features of 100 options, an Or
// of 100 Ands of 100 literals, in the Context of one model): with short
// names the text is about 1 MB, with names of about 450 characters about
// 10 MB. The ratio (our read / bare parse) is printed for each size.
#include <benchmark/benchmark.h>
#include "BenchExpatBare.h"
#include "BenchRatioReporter.h"

#include <cstdio>
#include <string>

#include "ORXCfgXMLExprParser.h"
#include "ORXCfgXMLModelDicoParser.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

constexpr int kFeatures = 100;
constexpr int kOptions = 100;

std::string Id(long n) {
  char b[64];
  snprintf(b, sizeof b, "00000000-0000-0000-0000-%012ld", n);
  return b;
}

std::string Name(const char* prefix, int i, int j, size_t pad) {
  std::string s = std::string(prefix) + std::to_string(i) + "_" + std::to_string(j);
  if (s.size() < pad) s.append(pad - s.size(), 'x');
  return s;
}

// One model, its dictionary, and the effectivity text over it.
struct Case {
  PLMCfgEeExpressionContext context;
  PLMCfgXMLV2IModelerContext* modeler = nullptr;
  PLMCfgXMLV2ExpressionData data;
  std::string text;

  explicit Case(size_t pad) {
    std::string dico = "<ModelDictionary Name=\"Car\" Id=\"" + Id(1) + "\">\n";
    long id = 100;
    for (int f = 0; f < kFeatures; ++f) {
      dico += "<Feature Name=\"" + Name("F", f, 0, pad) + "\" Id=\"" + Id(id++) + "\" Exclusive=\"true\">\n";
      for (int o = 0; o < kOptions; ++o)
        dico += "<Option Name=\"" + Name("O", f, o, pad) + "\" Id=\"" + Id(id++) + "\"/>\n";
      dico += "</Feature>\n";
    }
    dico += "</ModelDictionary>\n";
    PLMCfgEeModelDico* model = nullptr;
    PLMCfgXMLV2ParserError error;
    PLMCfgInSet created;
    if (FAILED(ORXCfgXMLModelDicoParser::Read(ORXUnicodeString(dico), context, model, error, modeler, created, 1)) ||
        FAILED(context.AddModelDico(model, 1))) {
      fprintf(stderr, "dictionary refused: %s\n", error.message.ConvertToChar());
      std::abort();
    }
    text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EffectivityExpression xmlns=\"urn:orx:cfg:xml:v2\">\n"
           "  <Context HolderType=\"Model\" HolderName=\"Car\">\n    <Or>\n";
    for (int a = 0; a < kFeatures; ++a) {
      text += "      <And>\n";
      for (int l = 0; l < kOptions; ++l) {
        int f = l, o = (a + l) % kOptions;  // each And takes one option of every feature
        text += "        <Feature Type=\"ConfigFeature\" Name=\"" + Name("F", f, 0, pad) +
                "\">\n          <Feature Type=\"ConfigFeature\" Name=\"" + Name("O", f, o, pad) +
                "\"/>\n        </Feature>\n";
      }
      text += "      </And>\n";
    }
    text += "    </Or>\n  </Context>\n</EffectivityExpression>\n";
  }
  ~Case() { delete modeler; }
};

Case& Get(int which) {
  static Case small(0);
  static Case large(450);
  return which == 0 ? small : large;
}

void BM_ExpatBare(benchmark::State& state) {
  const std::string& text = Get(static_cast<int>(state.range(0))).text;
  for (auto _ : state)
    if (!bench_expat::BareParse(text)) state.SkipWithError("expat refused the text");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadEffectivity(benchmark::State& state) {
  Case& c = Get(static_cast<int>(state.range(0)));
  ORXUnicodeString text(c.text);
  for (auto _ : state) {
    PLMCfgEeExpression* expr = nullptr;
    PLMCfgXMLV2ParserError error;
    if (FAILED(ORXCfgXMLExprParser::Read(text, c.context, c.data, c.modeler, expr, error, 0, 0, 1, 1)))
      state.SkipWithError(error.message.ConvertToChar());
    delete expr;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
}

// Reading one model dictionary of N features of 2 options (range 1 = 0), or of
// one feature of N options (range 1 = 1), into a new context: the time per
// object stays flat as N grows when reading is linear.
std::string DictionaryText(long in_count, bool in_oneFeature) {
  std::string dico = "<ModelDictionary Name=\"Big\" Id=\"" + Id(1) + "\">\n";
  long id = 100;
  auto option = [&](long f, long o) {
    dico += "<Option Name=\"O" + std::to_string(f) + "_" + std::to_string(o) + "\" Id=\"" + Id(id++) + "\"/>\n";
  };
  long features = in_oneFeature ? 1 : in_count;
  for (long f = 0; f < features; ++f) {
    dico += "<Feature Name=\"F" + std::to_string(f) + "\" Id=\"" + Id(id++) + "\" Exclusive=\"" +
            (f % 2 ? "false" : "true") + "\">\n";
    for (long o = 0; o < (in_oneFeature ? in_count : 2); ++o) option(f, o);
    dico += "</Feature>\n";
  }
  return dico + "</ModelDictionary>\n";
}

void BM_ReadDictionary(benchmark::State& state) {
  const ORXUnicodeString text(DictionaryText(state.range(0), state.range(1) != 0));
  for (auto _ : state) {
    PLMCfgEeExpressionContext context;
    PLMCfgEeModelDico* model = nullptr;
    PLMCfgXMLV2IModelerContext* modeler = nullptr;
    PLMCfgXMLV2ParserError error;
    PLMCfgInSet created;
    if (FAILED(ORXCfgXMLModelDicoParser::Read(text, context, model, error, modeler, created, 1)) ||
        FAILED(context.AddModelDico(model, 1)))
      state.SkipWithError(error.message.ConvertToChar());
    delete modeler;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Repeated, and compared on the fastest repetition of each, so that the load
// of a shared machine disturbs the ratio less.
BENCHMARK(BM_ExpatBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadEffectivity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ReadDictionary)
    ->Args({1000, 0})->Args({10000, 0})->Args({100000, 0})->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = InterleavedArgs(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int which = 0; which < 2; ++which) {
    std::string arg = "/" + std::to_string(which);
    const double* bare = reporter.Find("BM_ExpatBare" + arg);
    const double* ours = reporter.Find("BM_ReadEffectivity" + arg);
    if (!bare || !ours || *bare <= 0) continue;
    printf("text of %.1f MB, 10^4 literals: read into engine objects / bare expat parse = %.2fx\n",
           Get(which).text.size() / 1e6, *ours / *bare);
  }
  benchmark::Shutdown();
  return 0;
}
