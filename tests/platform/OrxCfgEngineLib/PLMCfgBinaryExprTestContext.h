/*
 * Builds one fixed set of configuration objects for tests to share. BuildTestContext fills a
 * TestContext by adding objects to its expression context, then looking many of them up again by
 * GUID, index or name to keep typed pointers. Every call that returns a status goes through Check,
 * so a failed step shows up as a test failure. The build order matters: models come before their
 * features, features before options, series before revisions, and a parent element or milestone
 * before the one that refers to it.
 */
#pragma once
// A small expression context for the binary-expression tests: two models with
// exclusive and non-exclusive features, serial and tree series, a milestone
// track, a change and a filterable's effectivity. Every GUID is fixed, so two
// builds give two independent contexts holding the same objects.
#include <gtest/gtest.h>

#include <memory>

#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgInList.h"

namespace binexpr_test {

// Makes a GUID whose first two bytes and zero middle are the same for every object, so only the
// tag in the last byte tells two objects apart. Guid(10) ends in 0x0a, and tags run from 0 to 255.
// BuildTestContext spaces its tags by kind: 1 and 2 for models, 10 to 12 for Color, 20 to 22 for
// Pack and so on up to 70. A new object needs an unused tag, or it would share its identity with
// an existing one.
inline PLMCfgInGuid Guid(unsigned char in_tag) {
  unsigned char bytes[16] = {0x5a, 0x17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bytes[15] = in_tag;
  return PLMCfgInGuid(bytes);
}

// The raw pointers are shortcuts to objects registered with ctx; nothing here deletes them. They
// stay null until BuildTestContext sets them.
struct TestContext {
  std::unique_ptr<PLMCfgEeExpressionContext> ctx;
  PLMCfgEeModelDico* bike = nullptr;   // series 12 (states), 13 (units), a milestone track
  PLMCfgEeModelDico* trike = nullptr;  // tree series 19 (plans)
  PLMCfgEeSelectionVar* color = nullptr;  // exclusive, on both models
  PLMCfgEeSelectionValue* red = nullptr;
  PLMCfgEeSelectionValue* blue = nullptr;
  PLMCfgEeCategory* pack = nullptr;  // non-exclusive, on bike
  PLMCfgEeCatOptionVar* sport = nullptr;
  PLMCfgEeCatOptionVar* comfort = nullptr;
  PLMCfgEeSerialVar* states = nullptr;
  PLMCfgEeSerialVarValue* stateA = nullptr;
  PLMCfgEeSerialVarValue* stateB = nullptr;
  // The unit series is enabled but gets no revisions, unlike states.
  PLMCfgEeSerialVar* units = nullptr;
  PLMCfgEeTreeSeriesVar* plans = nullptr;
  PLMCfgEeTreeSeriesElement* plan1 = nullptr;
  // Child of plan1, at tree index {1, 1}.
  PLMCfgEeTreeSeriesElement* plan11 = nullptr;
  PLMCfgEeMilestonesVar* track = nullptr;
  PLMCfgEeMilestone* m1 = nullptr;
  PLMCfgEeMilestone* m2 = nullptr;
  PLMCfgEePredefEff* change = nullptr;
  PLMCfgEeBasicEff* inherited = nullptr;
};

// ASSERT_TRUE needs a function returning void, which is why the test sits in its own helper. On
// failure it leaves Check alone, and the result is printed in hex.
inline void Check(HRESULT hr) { ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr; }

inline void BuildTestContext(TestContext& t) {
  t.ctx.reset(new PLMCfgEeExpressionContext());
  PLMCfgEeExpressionContext& ctx = *t.ctx;
  t.bike = new PLMCfgEeModelDico(PLMCfgInString("Bike"), Guid(1));
  Check(ctx.AddModelDico(t.bike, 1));
  t.trike = new PLMCfgEeModelDico(PLMCfgInString("Trike"), Guid(2));
  Check(ctx.AddModelDico(t.trike, 1));

  // One Color object is added to both models, so a test that uses t.color means the same variable
  // on bike and trike. The base-class pointer serves the context calls, and the cast gives the
  // test its concrete type.
  PLMCfgEeDicoObject* color = new PLMCfgEeSelectionVar(PLMCfgInString("Color"), Guid(10));
  Check(ctx.AddConfigFeature(color, *t.bike));
  Check(ctx.AddConfigFeature(color, *t.trike));
  t.color = PLMCfgEeSelectionVar::cast(color);
  Check(ctx.AddConfigFeatureOption(PLMCfgInString("Red"), Guid(11), *color));
  Check(ctx.AddConfigFeatureOption(PLMCfgInString("Blue"), Guid(12), *color));
  // Reused for every option lookup below, so each result is cast and stored before the next call
  // overwrites it.
  PLMCfgEeDicoObject* option = nullptr;
  Check(ctx.GetConfigFeatureOption(Guid(11), option));
  t.red = PLMCfgEeSelectionValue::cast(option);
  Check(ctx.GetConfigFeatureOption(Guid(12), option));
  t.blue = PLMCfgEeSelectionValue::cast(option);

  PLMCfgEeDicoObject* pack = new PLMCfgEeCategory(PLMCfgInString("Pack"), Guid(20));
  Check(ctx.AddConfigFeature(pack, *t.bike));
  t.pack = PLMCfgEeCategory::cast(pack);
  Check(ctx.AddConfigFeatureOption(PLMCfgInString("Sport"), Guid(21), *pack));
  Check(ctx.AddConfigFeatureOption(PLMCfgInString("Comfort"), Guid(22), *pack));
  // Options of a category come back as variables of their own, while those of Color are values of
  // a single variable.
  Check(ctx.GetConfigFeatureOption(Guid(21), option));
  t.sport = PLMCfgEeCatOptionVar::cast(option);
  Check(ctx.GetConfigFeatureOption(Guid(22), option));
  t.comfort = PLMCfgEeCatOptionVar::cast(option);

  Check(t.bike->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE));
  Check(t.bike->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_UNIT));
  // The last argument, 0 for A and 1 for B, is the same number getRevision is given below to fetch
  // them.
  Check(ctx.AddRevision(*t.bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(30), PLMCfgInString("PS"),
                        PLMCfgInString("A"), 0));
  Check(ctx.AddRevision(*t.bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(31), PLMCfgInString("PS"),
                        PLMCfgInString("B"), 1));
  t.states = t.bike->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
  t.stateA = t.states->getRevision(0);
  t.stateB = t.states->getRevision(1);
  t.units = t.bike->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT);

  Check(t.trike->enableEvolutionTreeSeries(19, 0));
  // A null parent puts plan 1 at the top of the tree. It must be fetched before the next
  // AddRevision, which takes it as the parent of 1.1.
  Check(ctx.AddRevision(*t.trike, 19, nullptr, Guid(40), PLMCfgInString("MP"), PLMCfgInString("1"),
                        PLMCfgInTreeEvalIndex({1}), 0));
  t.plans = t.trike->getTreeSeriesVariable(19);
  Check(t.plans->getElement(PLMCfgInTreeEvalIndex({1}), t.plan1));
  Check(ctx.AddRevision(*t.trike, 19, t.plan1, Guid(41), PLMCfgInString("MP"), PLMCfgInString("1.1"),
                        PLMCfgInTreeEvalIndex({1, 1}), 0));
  Check(t.plans->getElement(PLMCfgInTreeEvalIndex({1, 1}), t.plan11));

  Check(ctx.AddMilestonesTrack(*t.bike, Guid(50), PLMCfgInString("Track"), PLMCfgInString("Design"), 0));
  Check(t.bike->getMilestonesTrack(Guid(50), t.track));
  Check(ctx.AddMilestone(*t.track, Guid(51), PLMCfgInString("M1"), PLMCfgInTreeEvalIndex({1}), nullptr, nullptr));
  Check(ctx.RetrieveMilestone(*t.track, PLMCfgInString("M1"), t.m1));
  // M1 is passed as the last argument here, so it has to be retrieved first; M1 itself was added
  // with null in that place.
  Check(ctx.AddMilestone(*t.track, Guid(52), PLMCfgInString("M2"), PLMCfgInTreeEvalIndex({2}), nullptr, t.m1));
  Check(ctx.RetrieveMilestone(*t.track, PLMCfgInString("M2"), t.m2));
  Check(ctx.ActivateDate());

  t.change = new PLMCfgEePredefEff(PLMCfgInString("CHG-1"), Guid(60), PLMCfgEePredefEff::OFFICIALIZED,
                                   PLMCfgEePredefEff::TYPE_IN_CONTEXT);
  Check(ctx.AddChangeRef(t.change));
  t.inherited = new PLMCfgEeBasicEff(PLMCfgInString("Frame"), Guid(70));
  // The list is typed for models and holds trike alone, so the inherited effectivity is registered
  // for trike and not for bike.
  PLMCfgInList models(PLMCfgEeModelDico::sType());
  models.PutBack(t.trike);
  Check(ctx.AddInheritedEff(t.inherited, models));
}

}  // namespace binexpr_test
