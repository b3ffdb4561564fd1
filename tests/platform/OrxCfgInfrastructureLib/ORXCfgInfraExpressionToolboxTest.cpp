// Criteria classification of compiled binaries: the contexts' dates, the
// model form, functions that only seem to use a criterion, and refusals. The
// random cross-check is in ComparisonCrossCheckTest.cpp.
#include <gtest/gtest.h>

#include "CompiledTestModels.h"
#include "ORXCfgInfraExpressionToolbox.h"

using namespace compiled_test;
typedef ORXCfgInfraExpressionToolbox TB;

namespace {

const PLMCfgDiversityDomain kD2 = PLMCfgDomain_ConfigChange;
const PLMCfgExpressionView kV0 = PLMCfgExpressionView_Source;

// M1: global date and units; M2: M1's contextual date (a function may name
// any criterion); others: FALSE.
ORXBinary Dated() {
  EntrySpec s;
  s.models.emplace_back(kM1, PLMCfgFltSop{{Range(U, 1, false, 0), Range(D, 10, false, 0)}});
  s.models.emplace_back(kM2, PLMCfgFltSop{{Options(B, {1}), Range(MD, 100, false, 0)}});
  return Bytes(*Make(0, {s}));
}

TEST(ORXCfgInfraExpressionToolbox, ContextsSeeTheirDatesAndModelsTheirFunction) {
  const ORXBinary bin = Dated();
  struct Row {
    const char* name;
    int context;          // 0: model form
    unsigned char model;  // model form only
    int date, unit, variant;
  };
  const Row rows[] = {
      {"global", TB::Context_Global, 0, 1, 1, 1},  {"model", TB::Context_Model, 0, 1, 1, 1},
      {"all", TB::Context_All, 0, 1, 1, 1},        {"M1", 0, kM1, 1, 1, 0},
      {"M2", 0, kM2, 1, 0, 1},                     {"M3 (unlisted: FALSE)", 0, kM3, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PLMCfgEVCClassification c(0);
    ASSERT_EQ(r.context ? TB::GetClassificationFromEvalObject(bin, static_cast<TB::ORXCfgContextSelection>(r.context),
                                                              c, kD2, kV0)
                        : TB::GetClassificationFromEvalObject(bin, G(r.model), c, kD2, kV0),
              S_OK);
    EXPECT_EQ(c.isDate(), r.date);
    EXPECT_EQ(c.isEvolutionType(13), r.unit);
    EXPECT_EQ(c.isVariant(), r.variant);
    EXPECT_EQ(c.isFalse(), r.model == kM3 ? 1 : 0);
  }
  // Only the global date is seen in the global context, only M1's in the model context.
  EntrySpec g, m;
  g.others = {{Range(D, 10, false, 0)}};
  m.others = {{Range(MD, 100, false, 0)}};
  for (const auto& t : {std::make_pair(g, TB::Context_Model), std::make_pair(m, TB::Context_Global)}) {
    PLMCfgEVCClassification c(0);
    ASSERT_EQ(TB::GetClassificationFromEvalObject(Bytes(*Make(0, {t.first})), t.second, c, kD2, kV0), S_OK);
    EXPECT_EQ(c.isDate(), 0);
    EXPECT_EQ(c.isEvolution(), 0);
  }
}

TEST(ORXCfgInfraExpressionToolbox, ReportsWhatTheFunctionDependsOnNotWhatItNames) {
  // (b0 and t1..) or (b1 and t1..) names B but is "t1 and its descendants".
  EntrySpec s;
  s.others = {{Options(B, {0}), TreeItem(1, true)}, {Options(B, {1}), TreeItem(1, true)}};
  PLMCfgEVCClassification c(0);
  ASSERT_EQ(TB::GetClassificationFromEvalObject(Bytes(*Make(0, {s})), TB::Context_All, c, kD2, kV0), S_OK);
  EXPECT_EQ(c.isVariant(), 0);
  EXPECT_EQ(c.isEvolutionType(12), 1);  // tree 18 is a product-state series
  EXPECT_EQ(c.isBoolean(), 0);
  // Beyond the budget the named criteria are reported.
  PLMCfgEeSemanticOptions tiny;
  tiny.nodeBudget = 0;
  ASSERT_EQ(TB::GetClassificationFromEvalObject(Bytes(*Make(0, {s})), TB::Context_All, c, kD2, kV0, tiny), S_OK);
  EXPECT_EQ(c.isVariant(), 1);

  // "b0 or b1" is TRUE; a named effectivity is its own kind.
  EntrySpec t, n;
  t.others = {{Options(B, {0})}, {Options(B, {1})}};
  n.others = {{Bit(N, 0, false)}};
  ASSERT_EQ(TB::GetClassificationFromEvalObject(Bytes(*Make(0, {t})), TB::Context_All, c, kD2, kV0), S_OK);
  EXPECT_EQ(c.isTrue(), 1);
  EXPECT_EQ(c.isBoolean(), 1);
  EXPECT_EQ(c.isVariant(), 0);
  ASSERT_EQ(TB::GetClassificationFromEvalObject(Bytes(*Make(0, {n})), TB::Context_All, c, kD2, kV0), S_OK);
  EXPECT_EQ(c.isNamedEff(), 1);
  EXPECT_EQ(c.isVariant() | c.isEvolution() | c.isBoolean(), 0);
}

TEST(ORXCfgInfraExpressionToolbox, FlagAccumulatesAndFailuresLeaveTheClassification) {
  EntrySpec var, evol;
  var.others = {{Options(B, {0})}};
  evol.others = {{Range(U, 1, false, 0)}};
  const ORXBinary bv = Bytes(*Make(0, {var})), be = Bytes(*Make(0, {evol}));
  PLMCfgEVCClassification fresh(0), adding(1);
  for (PLMCfgEVCClassification* c : {&fresh, &adding}) {
    ASSERT_EQ(TB::GetClassificationFromEvalObject(bv, TB::Context_All, *c, kD2, kV0), S_OK);
    ASSERT_EQ(TB::GetClassificationFromEvalObject(be, TB::Context_All, *c, kD2, kV0), S_OK);
  }
  EXPECT_EQ(fresh.isVariant(), 0);
  EXPECT_EQ(adding.isVariant(), 1);
  EXPECT_EQ(adding.isEvolutionType(13), 1);
  adding.clear();
  EXPECT_EQ(adding.isVariant() | adding.isEvolution(), 0);
  EXPECT_EQ(adding.accumulates(), 1);

  // Domain not held: S_FALSE, nothing classified.
  PLMCfgEVCClassification c(0);
  ASSERT_EQ(TB::GetClassificationFromEvalObject(bv, TB::Context_All, c, PLMCfgDomain_ConfigChange_Variant, kV0),
            S_FALSE);
  EXPECT_EQ(c.isFalse() | c.isTrue() | c.isVariant(), 0);

  ASSERT_EQ(TB::GetClassificationFromEvalObject(bv, TB::Context_All, c, kD2, kV0), S_OK);
  const ORXBinary truncated(bv.Data(), bv.Size() - 3);
  EXPECT_EQ(TB::GetClassificationFromEvalObject(ORXBinary(), TB::Context_All, c, kD2, kV0),
            E_UNABLE_TO_READ_COMPILED_FORM);
  EXPECT_EQ(TB::GetClassificationFromEvalObject(truncated, TB::Context_All, c, kD2, kV0), E_UNABLE_TO_READ_COMPILED_FORM);
  EXPECT_EQ(TB::GetClassificationFromEvalObject(bv, static_cast<TB::ORXCfgContextSelection>(4), c, kD2, kV0),
            E_INVALIDARG);
  EXPECT_EQ(TB::GetClassificationFromEvalObject(bv, PLMCfgInGuid(), c, kD2, kV0), E_INVALIDARG);
  EXPECT_EQ(TB::GetClassificationFromEvalObject(bv, TB::Context_All, c, kD2, PLMCfgExpressionView_Current),
            E_INVALIDARG);  // compiled for view 0 only
  EXPECT_EQ(c.isVariant(), 1);
}

}  // namespace
