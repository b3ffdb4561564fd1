// Filter generation: the selection of every given option with the mode
// asked, and refusal of what is no option of the model. The meaning of the
// generated filters is checked against enumeration in the comparison
// cross-check (tests/platform/OrxCfgInfrastructureLib).
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestModels.h"
#include "PLMCfgExpressionGenerationServices.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInObjectVal.h"
#include "PLMCfgInSet.h"

using namespace engine_test;

namespace {

typedef PLMCfgEeFilterExpression F;

TEST(PLMCfgExpressionGenerationServices, SelectsEachOptionOnceWithTheMode) {
  TwoModels m;
  for (F::SELECTION_MODE mode : {F::SELECTED_BY_USER, F::SELECTED_BY_DEFAULT, F::SELECTED_BY_RULE, F::DISMISSED,
                                 F::INCOMPATIBLE}) {
    // The set and the map are made anew for each mode, so nothing carries over from the pass
    // before.
    PLMCfgInSet options(PLMCfgEeDicoObject::sType());
    options.Put(m.Option(G_RED));
    options.Put(m.Option(G_RADIO));
    options.Put(m.Option(G_RED));  // a second usage adds nothing
    PLMCfgInMap index(PLMCfgInObjectVal::sType(), PLMCfgEeDicoObject::sType());
    F* raw = nullptr;
    ASSERT_EQ(PLMCfgExpressionGenerationServices::GenerateFilterExpression(*m.bike, options, index, mode, raw), S_OK);
    // Takes over the generated filter right after the call succeeded, so a failing check below
    // does not leak it.
    std::unique_ptr<F> flt(raw);
    EXPECT_EQ(flt->getModel(), m.bike);
    ASSERT_EQ(flt->getSelections().size(), 2u);
    // The selections are expected in the order in which the options were put in, with the repeated
    // Red keeping its first place.
    EXPECT_EQ(flt->getSelections()[0].option, m.Option(G_RED));
    EXPECT_EQ(flt->getSelections()[1].option, m.Option(G_RADIO));
    for (const F::Selection& s : flt->getSelections()) EXPECT_EQ(s.mode, mode);
    EXPECT_TRUE(flt->getEvolutionValues().empty());
    // The map stays empty, as no entry is made for these plain options.
    EXPECT_EQ(index.GetLength(), 0);
  }
}

TEST(PLMCfgExpressionGenerationServices, EmptySetGivesAFilterWithoutSelection) {
  TwoModels m;
  PLMCfgInSet options(PLMCfgEeDicoObject::sType());
  PLMCfgInMap index(PLMCfgInObjectVal::sType(), PLMCfgEeDicoObject::sType());
  F* raw = nullptr;
  ASSERT_EQ(PLMCfgExpressionGenerationServices::GenerateFilterExpression(*m.car, options, index, F::SELECTED_BY_USER, raw),
            S_OK);
  std::unique_ptr<F> flt(raw);
  EXPECT_TRUE(flt->getSelections().empty());
}

TEST(PLMCfgExpressionGenerationServices, RefusesWhatIsNoOptionOfTheModel) {
  TwoModels m;
  struct Bad {
    const char* name;
    PLMCfgEeDicoObject* object;
    // A plain int, so that the table can hold 0 and 6, which the test expects to be refused as
    // modes; the cast happens only at the call.
    int mode;
  };
  const Bad bad[] = {
      {"an option of a feature the model lacks (Engine is Car's)", m.Option(G_PETROL), F::SELECTED_BY_USER},
      {"a feature, not an option", m.color, F::SELECTED_BY_USER},
      {"a model", m.car, F::SELECTED_BY_USER},
      {"mode 0", m.Option(G_RED), 0},
      {"mode 6", m.Option(G_RED), 6},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    PLMCfgInSet options(PLMCfgEeDicoObject::sType());
    // A good option goes in first, so the refusal must also hold when part of the set is
    // acceptable. One bad entry makes the whole call fail, with no partial filter returned.
    options.Put(m.Option(G_RADIO));
    options.Put(b.object);
    PLMCfgInMap index(PLMCfgInObjectVal::sType(), PLMCfgEeDicoObject::sType());
    F* out = reinterpret_cast<F*>(&options);  // must come back null
    EXPECT_EQ(PLMCfgExpressionGenerationServices::GenerateFilterExpression(
                  *m.bike, options, index, static_cast<F::SELECTION_MODE>(b.mode), out),
              E_INVALIDARG);
    EXPECT_EQ(out, nullptr);
  }
}

}  // namespace
