// Expression objects rebuilt from stored forms by the kind tag of the binary
// expression: the object made, what it holds (checked by its reads and by
// the references its record takes), and the roads and refusals of the
// domain look-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ExpressionHelperStoredForms.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgInfraServices.h"
#include "ORXICfgChangeExpression.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgPrivateEffectivityExpression.h"
#include "ORXICfgPrivateExpression.h"

namespace {

using helper_test::OwnedMap;
using helper_test::StoredForms;
using kernel_test::Takes;

const char* const kChannel = "ORXCfgExpressionHelper";
const unsigned char kGarbage[] = {'e', 'b', 'e', 1, 0xff, 0xff, 0, 0, 1, 2, 3, 4, 5};

enum class Kind { None, Effectivity, Change, Filter };

Kind KindOf(ORXICfgPrivateExpression* in_pExpression) {
  if (!in_pExpression) return Kind::None;
  const std::pair<const IID*, Kind> kinds[] = {{&IID_ORXICfgEffectivityExpression, Kind::Effectivity},
                                               {&IID_ORXICfgChangeExpression, Kind::Change},
                                               {&IID_ORXICfgFilterExpression, Kind::Filter}};
  for (const auto& [iid, kind] : kinds) {
    void* pAsked = nullptr;
    if (in_pExpression->QueryInterface(*iid, &pAsked) == S_OK && pAsked) {
      static_cast<ORXBaseUnknown*>(pAsked)->Release();
      return kind;
    }
  }
  return Kind::None;
}

// The same bytes under another kind tag (the checksum covers the body only).
ORXBinary Retagged(const ORXBinary& in_binary, const char* in_tag) {
  std::vector<unsigned char> bytes(in_binary.Data(), in_binary.Data() + in_binary.Size());
  for (int i = 0; i < 3; ++i) bytes[i] = static_cast<unsigned char>(in_tag[i]);
  return ORXBinary(bytes.data(), bytes.size());
}

using Expression = ORXRefPtr<ORXICfgPrivateExpression>;

class FromData : public helper_test::StoredFormsFixture {
protected:
  HRESULT Create(const ORXICfgModelerToEngineContext* in_pContext, const StoredForms& in_stored,
                 const ORXBinary& in_compiled, ORXCfgDiversityDomain in_domain, Expression& out,
                 const ORXListPtrORXICfgDictionary* in_pDictionaries = nullptr,
                 ORXCfgEffectivityView in_view = CfgEffectivityView_Current) {
    ORXICfgPrivateExpression* pExpression = nullptr;
    const HRESULT rc = ORXCfgExpressionHelper::CreateExpressionFromData(
        in_pContext, in_stored.binary, in_stored.dependencies, in_compiled, in_domain, pExpression, in_pDictionaries,
        in_view);
    out = Expression::Adopt(pExpression);
    return rc;
  }

  // The reference count of every session object.
  std::map<const ORXCfgMemObject*, unsigned long> Counts() const {
    std::map<const ORXCfgMemObject*, unsigned long> out;
    for (ORXCfgMemObject* o : session->Objects()) out[o] = o->RefCount();
    return out;
  }
  // The objects whose count grew since in_before, each with what it gained.
  std::map<std::string, unsigned long> Gained(const std::map<const ORXCfgMemObject*, unsigned long>& in_before) const {
    std::map<std::string, unsigned long> out;
    for (const auto& [o, count] : Counts())
      if (count != in_before.at(o)) out[o->Name().str()] = count - in_before.at(o);
    return out;
  }

  // The object's engine expression, read within the fixture's context; the
  // predicate must hold exactly on the configurations it selects.
  ::testing::AssertionResult ReadsAs(ORXICfgPrivateExpression& in_expression,
                                     const std::function<bool(const kernel_test::Config&)>& in_expected) {
    ORXICfgModelerToEngineContext* pContext = context.get();
    PLMCfgEeExpression* pRead = nullptr;
    const HRESULT rc = in_expression.GetEeExpression(pContext, pRead);
    std::unique_ptr<PLMCfgEeExpression> read(pRead);
    if (rc != S_OK) return ::testing::AssertionFailure() << "read: " << static_cast<long>(rc);
    const auto* multi = PLMCfgEeMultiModelExpression::cast(pRead);
    if (!multi) return ::testing::AssertionFailure() << "not a multi-model expression";
    return kernel_test::Means(context->GetEeExpressionContext(), *multi, 0, in_expected);
  }

  static bool RedOnBike(const kernel_test::Config& c) { return kernel_test::On(c, "Bike") && Takes(c, "Red"); }
};

}  // namespace

// Each tag makes its kind of object holding the given forms: the compiled
// binary byte for byte, the binary expression read back as stored, and the
// record's lists each entry with one more reference, until it goes.
TEST_F(FromData, EachTagMakesItsObjectWithTheStoredForms) {
  OwnedMap compiledFrom;
  compiledFrom.Put(PLMCfgInIntHolder(2), Effectivity(*car, Leaf(*blue)).release());
  const ORXBinary unrelatedCompiled = Compiled(compiledFrom, 3);  // copied, never checked
  const struct {
    const char* name;
    StoredForms& stored;
    Kind kind;
    std::map<std::string, unsigned long> gained;  // by the rebuilt object's record
  } rows[] = {
      {"ebe", Store(2, Effectivity(*bike, Leaf(*red))), Kind::Effectivity, {{"Red", 1}, {"Bike", 1}}},
      {"cbe", Store(2, ChangeExpression(*bike, Leaf(*red))), Kind::Change, {{"Red", 1}, {"Bike", 1}}},
      {"fbe", Store(2, Filter(*bike, *red)), Kind::Filter, {{"Red", 1}, {"Bike", 1}}},
  };
  for (const auto& row : rows) {
    const auto before = Counts();
    Expression expression;
    ASSERT_EQ(Create(nullptr, row.stored, unrelatedCompiled, CfgDomain_ConfigChange, expression), S_OK) << row.name;
    ASSERT_TRUE(expression) << row.name;
    EXPECT_EQ(KindOf(expression.get()), row.kind) << row.name;
    EXPECT_EQ(Gained(before), row.gained) << row.name;
    ORXCfgDiversityDomain domain = CfgDomain_Unset;
    EXPECT_EQ(expression->GetDiversityDomain(domain), S_OK);
    EXPECT_EQ(domain, CfgDomain_ConfigChange) << row.name;
    ORXBinary compiled;
    EXPECT_EQ(expression->GetCompiledBinaryCache(compiled), S_OK) << row.name;
    EXPECT_EQ(compiled, unrelatedCompiled) << row.name;
    if (row.kind == Kind::Filter) {
      ORXICfgModelerToEngineContext* pContext = context.get();
      PLMCfgEeExpression* pRead = nullptr;
      ASSERT_EQ(expression->GetEeExpression(pContext, pRead), S_OK);
      std::unique_ptr<PLMCfgEeExpression> read(pRead);
      const auto* filter = PLMCfgEeFilterExpression::cast(pRead);
      ASSERT_NE(filter, nullptr);
      EXPECT_EQ(filter->getModel(), Model(*bike));
      ASSERT_EQ(filter->getSelections().size(), 1u);
      EXPECT_EQ(filter->getSelections()[0].option, Engine<PLMCfgEeDicoObject>(*red));
    } else if (row.kind == Kind::Change) {
      // Red on Bike factors into Bike and Red: a change's read gives the evolution part.
      EXPECT_TRUE(ReadsAs(*expression, [](const kernel_test::Config& c) { return kernel_test::On(c, "Bike"); }));
    } else {
      EXPECT_TRUE(ReadsAs(*expression, RedOnBike)) << row.name;
    }
    expression = Expression();
    EXPECT_TRUE(Gained(before).empty()) << row.name << ": the object's references go with it";
  }
}

// The effectivity takes the dictionaries to propagate when a list is given,
// and the view asked for.
TEST_F(FromData, EffectivityTakesTheDictionariesToPropagateAndTheView) {
  const StoredForms& stored = Store(2, Effectivity(*bike, Leaf(*red)));
  const ORXListPtrORXICfgDictionary dictionaries = Dictionaries({car});
  for (const ORXListPtrORXICfgDictionary* pDictionaries : {&dictionaries, static_cast<const ORXListPtrORXICfgDictionary*>(nullptr)}) {
    Expression expression;
    ASSERT_EQ(Create(nullptr, stored, ORXBinary(), CfgDomain_ConfigChange, expression, pDictionaries,
                     CfgEffectivityView_Projected),
              S_OK);
    ORXRefPtr<ORXICfgPrivateEffectivityExpression> effectivity;
    ASSERT_EQ(expression->QueryInterface(IID_ORXICfgPrivateEffectivityExpression, getter_AddRefs(effectivity)), S_OK);
    ORXCfgOwnedList<ORXICfgDictionary> propagated;
    EXPECT_TRUE(SUCCEEDED(effectivity->GetValidDictionariesToPropagate(propagated.list)));
    EXPECT_EQ(propagated.list.Size(), pDictionaries ? 1 : 0);
    if (pDictionaries && propagated.list.Size() == 1) {
      EXPECT_EQ(propagated.list[1], dictionaries[1]);
    }
    ORXCfgEffectivityView view = CfgEffectivityView_Unset;
    EXPECT_EQ(effectivity->GetEffectivityView(view), S_OK);
    EXPECT_EQ(view, CfgEffectivityView_Projected);
  }
}

// A domain the binary expression does not hold: S_FALSE, a null output and
// no object; a null context is accepted on the plain road. The entry trace
// names the switches and the domain; no result line is written.
TEST_F(FromData, ADomainNotHeldGivesNoObject) {
  const StoredForms& stored = Store(2, Effectivity(*bike, Leaf(*red)));
  const auto before = Counts();
  CfgTraceCapture capture(kChannel);
  ORXICfgPrivateExpression* pExpression = reinterpret_cast<ORXICfgPrivateExpression*>(&capture);  // never read
  const ORXICfgModelerToEngineContext* pNone = nullptr;
  EXPECT_EQ(ORXCfgExpressionHelper::CreateExpressionFromData(pNone, stored.binary, stored.dependencies, ORXBinary(),
                                                             CfgDomain_ConfigChange_Evolution, pExpression, nullptr,
                                                             CfgEffectivityView_Current),
            S_FALSE);
  EXPECT_EQ(pExpression, nullptr);
  EXPECT_TRUE(Gained(before).empty());
  for (const char* line : {"_Decoupling = FALSE", "_SmoothMigration = TRUE",
                           "in_diversityDomain = CfgDomain_ConfigChange_Evolution",
                           "INFO : Input Domain is not valuated inside this expression"})
    EXPECT_TRUE(kernel_test::HasLine(capture, kChannel, line)) << line;
  EXPECT_FALSE(kernel_test::HasLineStartingWith(capture, kChannel, "rc"));
}

// Bytes from coexistence: an effectivity only for domains 2 and 5 in the
// current view, a filter only for domain 2 (any view); either carries the
// binary expression alone.
TEST_F(FromData, CoexistenceBinariesTakeOnlyTheirDomainsAndView) {
  OwnedMap parts;
  parts.Put(PLMCfgInIntHolder(4), Effectivity(*bike, States(*stateB), 4).release());
  parts.Put(PLMCfgInIntHolder(5), Effectivity(*bike, Leaf(*red), 5).release());
  StoredForms& effectivities = Store(parts);
  effectivities.binary = Retagged(effectivities.binary, "cxe");
  StoredForms& filter = Store(2, Filter(*bike, *red));
  filter.binary = Retagged(filter.binary, "cxf");
  const ORXBinary compiled(kGarbage, sizeof kGarbage);
  const struct {
    const char* name;
    const StoredForms& stored;
    ORXCfgDiversityDomain domain;
    ORXCfgEffectivityView view;
    Kind kind;  // None: refused
  } rows[] = {
      {"cxe, domain 4", effectivities, CfgDomain_ConfigChange_Evolution, CfgEffectivityView_Current, Kind::None},
      {"cxe, domain 5, source", effectivities, CfgDomain_ConfigChange_Variant, CfgEffectivityView_Source, Kind::None},
      {"cxe, domain 5, current", effectivities, CfgDomain_ConfigChange_Variant, CfgEffectivityView_Current,
       Kind::Effectivity},
      {"cxf, source", filter, CfgDomain_ConfigChange, CfgEffectivityView_Source, Kind::Filter},
      {"cxf, projected", filter, CfgDomain_ConfigChange, CfgEffectivityView_Projected, Kind::Filter},
  };
  for (const auto& row : rows) {
    const auto before = Counts();
    CfgTraceCapture capture;
    Expression expression;
    const HRESULT rc = Create(nullptr, row.stored, compiled, row.domain, expression, nullptr, row.view);
    EXPECT_EQ(KindOf(expression.get()), row.kind) << row.name;
    EXPECT_TRUE(Gained(before).empty()) << row.name << ": no dependencies taken";
    if (row.kind == Kind::None) {
      EXPECT_EQ(rc, E_FAIL) << row.name;
      EXPECT_EQ(ErrorMessages(capture, kChannel),
                std::vector<std::string>{"ERROR: Domain and/or view not supported for ExprBinary coming from coexistence"})
          << row.name;
      continue;
    }
    EXPECT_EQ(rc, S_OK) << row.name;
    ORXBinary noCompiled;
    EXPECT_EQ(expression->GetCompiledBinaryCache(noCompiled), E_FAIL) << row.name << ": no compiled binary";
  }
  Expression variant;
  ASSERT_EQ(Create(nullptr, effectivities, compiled, CfgDomain_ConfigChange_Variant, variant), S_OK);
  EXPECT_TRUE(ReadsAs(*variant, RedOnBike)) << "the binary expression is carried";
}

// Refusals before any object is made; the caller's output stays as it was.
TEST_F(FromData, RefusalsMakeNoObject) {
  StoredForms& unknown = Store(2, Effectivity(*bike, Leaf(*red)));
  unknown.binary = Retagged(unknown.binary, "xbe");
  StoredForms garbage;
  garbage.binary = ORXBinary(kGarbage, sizeof kGarbage);
  const struct {
    const char* name;
    const StoredForms& stored;
    HRESULT expected;
    const char* error;
  } rows[] = {
      {"no binary expression", garbage, E_FAIL, "ERROR : GetValuatedDomain FAILED"},
      {"unknown tag", unknown, E_FAIL, "ERROR : GetValuatedDomain FAILED"},
  };
  for (const auto& row : rows) {
    CfgTraceCapture capture;
    const auto before = Counts();
    ORXICfgPrivateExpression* pExpression = reinterpret_cast<ORXICfgPrivateExpression*>(&capture);  // never read
    const ORXICfgModelerToEngineContext* pNone = nullptr;
    EXPECT_EQ(ORXCfgExpressionHelper::CreateExpressionFromData(pNone, row.stored.binary, row.stored.dependencies,
                                                               ORXBinary(), CfgDomain_ConfigChange, pExpression,
                                                               nullptr, CfgEffectivityView_Current),
              row.expected)
        << row.name;
    EXPECT_EQ(pExpression, reinterpret_cast<ORXICfgPrivateExpression*>(&capture)) << row.name;
    EXPECT_TRUE(Gained(before).empty()) << row.name;
    const auto errors = ErrorMessages(capture, kChannel);
    ASSERT_FALSE(errors.empty()) << row.name;
    EXPECT_EQ(errors.back(), row.error) << row.name;
  }
}

// The decoupling road is taken only with decoupling and smooth migration on
// and a configuration domain: there the context is required and the parts
// of a decouplable entry count as held. Each row runs a fresh copy of this
// program with the settings read at its load.
TEST_F(FromData, DecouplingRoadPerTheSwitches) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Saved {
    std::map<std::string, std::string> values;
    Saved() {
      for (const char* name : {"CFG_DECOUPLING", "NotSmoothMigration"})
        if (const char* v = std::getenv(name)) values[name] = v;
    }
    ~Saved() {
      for (const char* name : {"CFG_DECOUPLING", "NotSmoothMigration"}) unsetenv(name);
      for (const auto& [name, v] : values) setenv(name.c_str(), v.c_str(), 1);
    }
  } saved;
  const struct {
    const char* name;
    bool decoupling;
    bool smoothMigration;
    // With the fixture's context, domain 4 of a decouplable domain-2 entry;
    // without context, domain 2 and domain 3 (no configuration domain).
    HRESULT part, nullContext, notConfig;
  } rows[] = {
      {"decoupling, smooth migration", true, true, S_OK, E_INVALIDARG, S_FALSE},
      {"decoupling alone", true, false, S_FALSE, S_OK, S_FALSE},
      {"neither", false, true, S_FALSE, S_OK, S_FALSE},
  };
  for (const auto& row : rows) {
    unsetenv("CFG_DECOUPLING");
    unsetenv("NotSmoothMigration");
    if (row.decoupling) setenv("CFG_DECOUPLING", "1", 1);
    if (!row.smoothMigration) setenv("NotSmoothMigration", "1", 1);
    EXPECT_EXIT(
        {
          std::string report;
          const auto check = [&](const char* what, HRESULT got, HRESULT expected) {
            if (got != expected)
              report += std::string(what) + ": " + std::to_string(static_cast<long>(got)) + " expected " +
                        std::to_string(static_cast<long>(expected)) + "\n";
          };
          const StoredForms& stored = Store(2, Effectivity(*bike, And(Leaf(*red), States(*stateB))));
          Expression expression;
          check("part", Create(context.get(), stored, ORXBinary(), CfgDomain_ConfigChange_Evolution, expression),
                row.part);
          check("part kind", KindOf(expression.get()) == Kind::Effectivity ? S_OK : S_FALSE, row.part);
          expression = Expression();
          check("null context", Create(nullptr, stored, ORXBinary(), CfgDomain_ConfigChange, expression),
                row.nullContext);
          expression = Expression();
          check("not a configuration domain",
                Create(nullptr, stored, ORXBinary(), CfgDomain_EngineeringActivation, expression), row.notConfig);
          expression = Expression();
          std::fprintf(stderr, "%s", report.c_str());
          std::exit(report.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << row.name;
  }
}

// On the decoupling road the look-up's failures are the caller's: a context
// without the record's objects fails the look-up, and nothing is made.
TEST_F(FromData, DecouplingLookUpFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* const saved = std::getenv("CFG_DECOUPLING");
  setenv("CFG_DECOUPLING", "1", 1);
  EXPECT_EXIT(
      {
        const StoredForms& stored = Store(2, Effectivity(*bike, Leaf(*red)));
        ORXRefPtr<ORXCfgModelerToEngineContext> empty =
            ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
        CfgTraceCapture capture;
        Expression expression;
        const HRESULT rc = Create(empty.get(), stored, ORXBinary(), CfgDomain_ConfigChange, expression);
        const auto errors = ErrorMessages(capture, kChannel);
        const bool ok = rc == E_FAIL && !expression && !errors.empty() &&
                        errors.back() == "ERROR : GetDecouplingDomains FAILED";
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  if (saved)
    setenv("CFG_DECOUPLING", saved, 1);
  else
    unsetenv("CFG_DECOUPLING");
}
