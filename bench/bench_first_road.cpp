// The first road per pair of expressions: a transaction over the in-memory
// modeler's dictionary, two effectivities made from XML by the expression
// factory (reached by its late type; each creation sets the object from its
// text, SetXMLExpression), their comparisons (equal, including,
// intersecting) and the first one's XML (GetXMLExpression), on generated
// models of 10 to 10^4 criteria, against what the same work needs at the
// least, in the same run: expat's bare parse of the same texts (the model
// dictionary and the two effectivities) plus the decision core's build of
// the two functions and the three decisions between them.
//
// Model of N criteria: N/10 features of 12 options, exclusive and not by
// turns, and one product state. Effectivity A: an Or of 10 Ands, And r taking option (r + f) % 12 of
// every feature f (N option literals); B: the same without its last And, so
// that A includes B, intersects it and is not equal to it. Every answer is
// checked: a wrong one ends the benchmark with an error.
//
//   bench_first_road                          the table of the README
//   bench_first_road --benchmark_filter=/10$  one size (CI runs the two smallest briefly)
#include <benchmark/benchmark.h>

#include "BenchExpatBare.h"
#include "BenchRatioReporter.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ORXCfgExpressionFactory.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgXMLContentError.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgPrivateExpressionFactoryImpl.h"
#include "ORXRefPtr.h"
#include "PLMCfgCoreBdd.h"
#include "PLMCfgCoreEncoding.h"
#include "PLMCfgCoreFormula.h"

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

std::string Effectivity(int in_features, int in_rows) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EffectivityExpression Domain=\"2\">\n"
                     "  <Context HolderType=\"Model\" HolderName=\"M\">\n    <Or>\n";
  for (int r = 0; r < in_rows; ++r) {
    text += "      <And>\n";
    for (int f = 0; f < in_features; ++f)
      text += "        <Feature Type=\"ConfigFeature\" Name=\"F" + std::to_string(f) +
              "\">\n          <Feature Type=\"ConfigFeature\" Name=\"O" + std::to_string((r + f) % kOptions) +
              "\"/>\n        </Feature>\n";
    text += "      </And>\n";
  }
  return text + "    </Or>\n  </Context>\n</EffectivityExpression>\n";
}

// One generated model in its own modeler session, and the two texts.
struct Case {
  int features = 0;
  std::string dico, a, b;
  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXListPtrORXICfgDictionary dictionaries;
  HRESULT loaded = E_FAIL;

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
    // One product state, which uses every feature (the modeler's features
    // enter a context through the product states that use them).
    dico += "  <SerialSeries Type=\"ProductState\">\n    <Revision Name=\"M\" Revision=\"A\" Id=\"" + Id(id++) +
            "\"/>\n  </SerialSeries>\n</ModelDictionary>\n";
    a = Effectivity(features, kRows);
    b = Effectivity(features, kRows - 1);
    ORXCfgMemModel* pModel = nullptr;
    if (session) loaded = session->LoadModelXML(ORXUnicodeString(dico), pModel);
    if (SUCCEEDED(loaded)) dictionaries.Append(pModel);
  }
};

Case& Get(int in_criteria) {
  static std::map<int, std::unique_ptr<Case>> cases;
  std::unique_ptr<Case>& c = cases[in_criteria];
  if (!c) c.reset(new Case(in_criteria));
  c->session->Activate();  // the session the transaction reads
  return *c;
}

std::string Code(const std::string& in_what, HRESULT in_rc) {
  char b[160];
  std::snprintf(b, sizeof b, "%s failed with 0x%08X", in_what.c_str(), static_cast<unsigned>(in_rc));
  return b;
}

using Effectivities = std::pair<ORXRefPtr<ORXICfgEffectivityExpression>, ORXRefPtr<ORXICfgEffectivityExpression>>;

// A transaction on the case's dictionary and the two effectivities made in
// it by the factory; an empty text on failure, else the failing call.
std::string Create(const Case& c, ORXICfgPrivateExpressionFactoryImpl& in_factory, Effectivities& out_pair) {
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
      ORXCfgExpressionTransactionFactory::GetExpressionTransaction(c.dictionaries, nullptr));
  if (!transaction) return "GetExpressionTransaction made none";
  for (auto* p : {&c.a, &c.b}) {
    ORXCfgXMLContentError error;
    ORXICfgEffectivityExpression* pNew = nullptr;
    const HRESULT rc = in_factory.CreateEffectivityExpression(CfgDomain_ConfigChange, ORXUnicodeString(*p), "",
                                                              c.dictionaries, ORXListPtrORXICfgFilterable(), error,
                                                              pNew, transaction.get());
    (p == &c.a ? out_pair.first : out_pair.second) = ORXRefPtr<ORXICfgEffectivityExpression>::Adopt(pNew);
    if (FAILED(rc)) return Code("CreateEffectivityExpression", rc) + " " + error.m_Message.str();
  }
  return "";
}

// A is not equal to B, includes it and intersects it.
std::string Compare(const Effectivities& in_pair) {
  ORXRefPtr<ORXICfgExpressionAnalysis> a, b;
  HRESULT rc = in_pair.first->QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(a));
  if (SUCCEEDED(rc)) rc = in_pair.second->QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(b));
  if (FAILED(rc) || !a || !b) return Code("QueryInterface (ORXICfgExpressionAnalysis)", FAILED(rc) ? rc : E_FAIL);
  int equal = -1, including = -1, intersecting = -1;
  if (FAILED(rc = a->IsEqual(*b, equal))) return Code("IsEqual", rc);
  if (FAILED(rc = a->IsIncluding(*b, including))) return Code("IsIncluding", rc);
  if (FAILED(rc = a->IsIntersect(*b, intersecting))) return Code("IsIntersect", rc);
  if (equal != 0 || including != 1 || intersecting != 1)
    return "wrong answers: equal " + std::to_string(equal) + ", including " + std::to_string(including) +
           ", intersecting " + std::to_string(intersecting);
  return "";
}

std::string Write(const ORXICfgEffectivityExpression& in_expression, ORXUnicodeString& out_xml) {
  ORXCfgOwnedList<ORXICfgFilterable> filterables;
  ORXCfgOwnedList<ORXICfgPLMEntity> entities;
  const HRESULT rc = in_expression.GetXMLExpression(out_xml, filterables.list, entities.list,
                                                    ORXICfgEffectivityExpression::NO_CRITERIA_FILTER, 0, nullptr, nullptr);
  return FAILED(rc) ? Code("GetXMLExpression", rc) : "";
}

ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl> Factory() {
  return ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl>::Adopt(ORXCfgExpressionFactory::GetExpressionFactory());
}

void BM_FirstRoad(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  if (FAILED(c.loaded)) return state.SkipWithError(Code("LoadModelXML", c.loaded).c_str());
  ORXUnicodeString xml;
  for (auto _ : state) {
    ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl> factory = Factory();
    if (!factory) return state.SkipWithError("GetExpressionFactory made none");
    Effectivities pair;
    std::string failure = Create(c, *factory, pair);
    if (failure.empty()) failure = Compare(pair);
    if (failure.empty()) failure = Write(*pair.first, xml);
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    benchmark::DoNotOptimize(xml);
  }
  state.counters["xml_out_bytes"] = double(xml.str().size());
}

// The road's parts, each on its own: the creations (with the transaction),
// the three comparisons, the XML output.
void BM_Create(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  if (FAILED(c.loaded)) return state.SkipWithError(Code("LoadModelXML", c.loaded).c_str());
  ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl> factory = Factory();
  if (!factory) return state.SkipWithError("GetExpressionFactory made none");
  for (auto _ : state) {
    Effectivities pair;
    const std::string failure = Create(c, *factory, pair);
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
  }
}

void BM_Compare(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  if (FAILED(c.loaded)) return state.SkipWithError(Code("LoadModelXML", c.loaded).c_str());
  ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl> factory = Factory();
  if (!factory) return state.SkipWithError("GetExpressionFactory made none");
  Effectivities pair;
  std::string failure = Create(c, *factory, pair);
  if (!failure.empty()) return state.SkipWithError(failure.c_str());
  for (auto _ : state)
    if (!(failure = Compare(pair)).empty()) return state.SkipWithError(failure.c_str());
}

void BM_Write(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  if (FAILED(c.loaded)) return state.SkipWithError(Code("LoadModelXML", c.loaded).c_str());
  ORXRefPtr<ORXICfgPrivateExpressionFactoryImpl> factory = Factory();
  if (!factory) return state.SkipWithError("GetExpressionFactory made none");
  Effectivities pair;
  std::string failure = Create(c, *factory, pair);
  if (!failure.empty()) return state.SkipWithError(failure.c_str());
  for (auto _ : state) {
    ORXUnicodeString xml;
    if (!(failure = Write(*pair.first, xml)).empty()) return state.SkipWithError(failure.c_str());
    benchmark::DoNotOptimize(xml);
  }
}

using bench_expat::BareParse;

// The dictionary and the two effectivities, once each.
void BM_ExpatBare(benchmark::State& state) {
  const Case& c = Get(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!BareParse(c.dico) || !BareParse(c.a) || !BareParse(c.b)) return state.SkipWithError("expat refused the text");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (c.dico.size() + c.a.size() + c.b.size())));
}

// The two functions in the decision core (domains, encoding, formulas, BDDs)
// and the three decisions between them.
void BM_CoreBuildCompare(benchmark::State& state) {
  using namespace PLMCfgCore;
  const Case& c = Get(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<DomainDesc> domains;
    for (int f = 0; f < c.features; ++f)
      domains.push_back(Exclusive(f) ? DomainDesc::ExclusiveFeature(kOptions) : DomainDesc::Feature(kOptions));
    Encoding enc;
    if (FAILED(Encoding::Build(domains, ValidityMode::kValid, enc))) return state.SkipWithError("encoding refused");
    Formula formula;
    std::vector<FormulaRef> rows;
    for (int r = 0; r < kRows; ++r) {
      std::vector<FormulaRef> row;
      for (int f = 0; f < c.features; ++f)
        row.push_back(formula.AddAtom(Atom::Option(uint32_t(f), uint32_t((r + f) % kOptions))));
      rows.push_back(formula.And(row));
    }
    const FormulaRef a = formula.Or(rows);
    rows.pop_back();
    const FormulaRef b = formula.Or(rows);
    BddManager mgr(enc.VarCount());
    BddRef fa, fb;
    if (FAILED(FormulaToBdd(enc, mgr, formula, a, fa)) || FAILED(FormulaToBdd(enc, mgr, formula, b, fb)))
      return state.SkipWithError("over budget");
    const bool equal = fa == fb;
    const bool including = mgr.AndNot(fb, fa) == mgr.False();
    const bool intersecting = mgr.And(fa, fb) != mgr.False();
    if (equal || !including || !intersecting) return state.SkipWithError("wrong decisions");
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FirstRoad)->Apply(Sizes);
BENCHMARK(BM_Create)->Apply(Sizes);
BENCHMARK(BM_Compare)->Apply(Sizes);
BENCHMARK(BM_Write)->Apply(Sizes);
BENCHMARK(BM_ExpatBare)->Apply(Sizes);
BENCHMARK(BM_CoreBuildCompare)->Apply(Sizes);

}  // namespace

// Exits 1 when a benchmark failed (a refused call or a wrong answer).
int main(int argc, char** argv) {
  std::vector<char*> args = InterleavedArgs(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nFirst road per pair against expat's bare parse + the decision core's build and decisions (fastest, ms)\n");
  std::printf("%9s %12s %12s %12s %12s %12s %12s %10s\n", "criteria", "road", "create", "compare", "xml out", "expat",
              "core", "ratio");
  auto cell = [](const double* t) {
    char b[32];
    if (t) std::snprintf(b, sizeof b, "%.3f", *t);
    else std::snprintf(b, sizeof b, "-");
    return std::string(b);
  };
  for (int n : kSizes) {
    const std::string arg = "/" + std::to_string(n);
    const double* road = reporter.Find("BM_FirstRoad" + arg);
    const double* bare = reporter.Find("BM_ExpatBare" + arg);
    const double* core = reporter.Find("BM_CoreBuildCompare" + arg);
    std::printf("%9d %12s %12s %12s %12s %12s %12s", n, cell(road).c_str(),
                cell(reporter.Find("BM_Create" + arg)).c_str(), cell(reporter.Find("BM_Compare" + arg)).c_str(),
                cell(reporter.Find("BM_Write" + arg)).c_str(), cell(bare).c_str(), cell(core).c_str());
    if (road && bare && core && *bare + *core > 0) std::printf(" %9.1fx\n", *road / (*bare + *core));
    else std::printf(" %10s\n", "-");
  }
  for (const auto& e : reporter.errors) std::printf("not measured: %s: %s\n", e.first.c_str(), e.second.c_str());
  benchmark::Shutdown();
  return reporter.errors.empty() ? 0 : 1;
}
