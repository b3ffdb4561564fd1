/*
 * Fills an engine context with a fixed set of models, features, series, milestones and changes, so
 * that tests can start from known data. Constructing a TwoModels does all the work, in dependency
 * order: a model exists before its features, a feature before its options, and an option before
 * the change expression that names it. Tests then reach the objects through the stored pointers or
 * look them up in the context by Guid(n). Steps are checked with EXPECT, because the ASSERT macros
 * return from the function and cannot be used in a constructor, so a failed step is reported and
 * building goes on.
 */
#pragma once
// A small context used by the engine tests: two models sharing one feature.
//
//   Bike {2}: Color (exclusive: Red, Blue), Extras (non-exclusive: Radio, Rack),
//             units (13), product states (12: A#0, B#1, C#2), track Dev (M1, M2, M3)
//   Car  {3}: Color (shared with Bike), Engine (exclusive: Petrol, Electric),
//             tree product states (18: S1 > S2 > S3, S1 > S4)
//   changes CA1 (OFFICIALIZED, an expression), CA2 (REJECTED), DWS1 (DWS entry),
//   inherited effectivity Filt1 on Bike.
// Every object has the GUID Guid(n) with n as listed in kGuid.
#include <gtest/gtest.h>

#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"

namespace engine_test {

// Only the last byte varies, so the same n gives the same GUID in every test and different values
// of n never collide.
inline PLMCfgInGuid Guid(unsigned char n) {
  unsigned char bytes[16] = {0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  bytes[15] = n;
  return PLMCfgInGuid(bytes);
}

// Values count up from 2, so G_COLOR is 4, G_RED is 5 and G_FILT1 is 27. Inserting a name in the
// middle shifts all that follow up to G_FILT1. G_UNUSED is given to no object here, which suits
// lookups that must find nothing.
enum kGuid : unsigned char {
  G_BIKE = 2, G_CAR, G_COLOR, G_RED, G_BLUE, G_EXTRAS, G_RADIO, G_RACK, G_ENGINE, G_PETROL, G_ELECTRIC,
  G_STATE_A, G_STATE_B, G_STATE_C, G_TRACK, G_M1, G_M2, G_M3, G_S1, G_S2, G_S3, G_S4,
  G_CA1, G_CA2, G_DWS1, G_FILT1, G_UNUSED = 200
};

inline PLMCfgInString S(const char* t) { return PLMCfgInString(t); }

// Builds the context through the adders that the bridge uses.
struct TwoModels {
  // The pointers that follow are plain shortcuts to objects added to this context; the struct
  // itself deletes none of them.
  PLMCfgEeExpressionContext ctx;
  PLMCfgEeModelDico* bike = nullptr;
  PLMCfgEeModelDico* car = nullptr;
  PLMCfgEeSelectionVar* color = nullptr;
  PLMCfgEeCategory* extras = nullptr;
  PLMCfgEeSelectionVar* engine = nullptr;
  PLMCfgEeMilestonesVar* track = nullptr;
  PLMCfgEePredefEff* ca1 = nullptr;
  PLMCfgEePredefEff* ca2 = nullptr;
  PLMCfgEePredefEff* dws1 = nullptr;
  PLMCfgEeBasicEff* filt1 = nullptr;

  // The result code is dropped, so a failed lookup can show only through the pointer, which starts
  // out null.
  PLMCfgEeDicoObject* Option(unsigned char n) {
    PLMCfgEeDicoObject* o = nullptr;
    ctx.GetConfigFeatureOption(Guid(n), o);
    return o;
  }
  // Dereferences the lookup result unchecked, so n must be an option that is already in the
  // context.
  PLMCfgEeNodeRef OptionLeaf(unsigned char n) {
    PLMCfgEeNodeRef r;
    PLMCfgEeOptionNode::Make(*Option(n), r);
    return r;
  }

  TwoModels() {
    bike = new PLMCfgEeModelDico(S("Bike"), Guid(G_BIKE));
    // Both series are enabled before the AddRevision calls further down, which put A, B and C into
    // the product state series.
    bike->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_UNIT);
    bike->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
    EXPECT_EQ(ctx.AddModelDico(bike, 1), S_OK);
    car = new PLMCfgEeModelDico(S("Car"), Guid(G_CAR));
    car->enableEvolutionTreeSeries(18, 0);
    EXPECT_EQ(ctx.AddModelDico(car, 1), S_OK);

    // One base-typed pointer serves each feature in turn, and the typed member is taken from it by
    // cast. It must still point to Color when Car is given the same feature, so Extras may be
    // assigned only after that.
    PLMCfgEeDicoObject* f = new PLMCfgEeSelectionVar(S("Color"), Guid(G_COLOR));
    EXPECT_EQ(ctx.AddConfigFeature(f, *bike), S_OK);
    color = PLMCfgEeSelectionVar::cast(f);
    EXPECT_EQ(ctx.AddConfigFeature(f, *car), S_OK);  // shared: attached only
    EXPECT_EQ(ctx.AddConfigFeatureOption(S("Red"), Guid(G_RED), *color), S_OK);
    EXPECT_EQ(ctx.AddConfigFeatureOption(S("Blue"), Guid(G_BLUE), *color), S_OK);
    f = new PLMCfgEeCategory(S("Extras"), Guid(G_EXTRAS));
    EXPECT_EQ(ctx.AddConfigFeature(f, *bike), S_OK);
    extras = PLMCfgEeCategory::cast(f);
    EXPECT_EQ(ctx.AddConfigFeatureOption(S("Radio"), Guid(G_RADIO), *extras), S_OK);
    EXPECT_EQ(ctx.AddConfigFeatureOption(S("Rack"), Guid(G_RACK), *extras), S_OK);
    f = new PLMCfgEeSelectionVar(S("Engine"), Guid(G_ENGINE));
    EXPECT_EQ(ctx.AddConfigFeature(f, *car), S_OK);
    engine = PLMCfgEeSelectionVar::cast(f);
    EXPECT_EQ(ctx.AddConfigFeatureOption(S("Petrol"), Guid(G_PETROL), *engine), S_OK);
    EXPECT_EQ(ctx.AddConfigFeatureOption(S("Electric"), Guid(G_ELECTRIC), *engine), S_OK);

    // The last argument is the sequence number that gives A#0, B#1 and C#2. A and B share the
    // revision text "1", so that text alone does not identify a state.
    EXPECT_EQ(ctx.AddRevision(*bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(G_STATE_A), S("A"), S("1"), 0), S_OK);
    EXPECT_EQ(ctx.AddRevision(*bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(G_STATE_B), S("B"), S("1"), 1), S_OK);
    EXPECT_EQ(ctx.AddRevision(*bike, PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, Guid(G_STATE_C), S("C"), S("2"), 2), S_OK);

    PLMCfgEeTreeSeriesVar* tree = car->getTreeSeriesVariable(18);
    PLMCfgEeTreeSeriesElement* s1 = nullptr;
    PLMCfgEeTreeSeriesElement* s2 = nullptr;
    // Each index extends its parent's: S1 is {1}, S2 is {1, 1}, S3 is {1, 1, 1}, and S4 is {1, 2},
    // the second child of S1. A child is added with a pointer to its parent, so the parent has to
    // be added and fetched first.
    EXPECT_EQ(ctx.AddRevision(*car, 18, nullptr, Guid(G_S1), S("S1"), S("A"), PLMCfgInTreeEvalIndex({1}), 0), S_OK);
    tree->getElement(PLMCfgInTreeEvalIndex({1}), s1);
    EXPECT_EQ(ctx.AddRevision(*car, 18, s1, Guid(G_S2), S("S2"), S("B"), PLMCfgInTreeEvalIndex({1, 1}), 0), S_OK);
    tree->getElement(PLMCfgInTreeEvalIndex({1, 1}), s2);
    EXPECT_EQ(ctx.AddRevision(*car, 18, s2, Guid(G_S3), S("S3"), S("C"), PLMCfgInTreeEvalIndex({1, 1, 1}), 0), S_OK);
    EXPECT_EQ(ctx.AddRevision(*car, 18, s1, Guid(G_S4), S("S4"), S("D"), PLMCfgInTreeEvalIndex({1, 2}), 0), S_OK);

    EXPECT_EQ(ctx.AddMilestonesTrack(*bike, Guid(G_TRACK), S("Dev"), S("Design"), 0), S_OK);
    bike->getMilestonesTrack(Guid(G_TRACK), track);
    PLMCfgEeMilestone* m1 = nullptr;
    PLMCfgEeMilestone* m2 = nullptr;
    // Milestones go in from first to last, each passing the one before it as the last argument,
    // which is why M1 and M2 are fetched by name in between. Only M3 gets a date.
    EXPECT_EQ(ctx.AddMilestone(*track, Guid(G_M1), S("M1"), PLMCfgInTreeEvalIndex({1}), nullptr, nullptr), S_OK);
    ctx.RetrieveMilestone(*track, S("M1"), m1);
    EXPECT_EQ(ctx.AddMilestone(*track, Guid(G_M2), S("M2"), PLMCfgInTreeEvalIndex({2}), nullptr, m1), S_OK);
    ctx.RetrieveMilestone(*track, S("M2"), m2);
    PLMCfgInDate date(1700000000);
    EXPECT_EQ(ctx.AddMilestone(*track, Guid(G_M3), S("M3"), PLMCfgInTreeEvalIndex({3}), &date, m2), S_OK);
    EXPECT_EQ(ctx.ActivateDate(), S_OK);

    ca1 = new PLMCfgEePredefEff(S("CA1"), Guid(G_CA1), PLMCfgEePredefEff::OFFICIALIZED,
                                PLMCfgEePredefEff::TYPE_IN_CONTEXT);
    auto* caExpr = new PLMCfgEeChangeExpression;
    // The criteria are set while caExpr is still usable, as setExpr leaves it null. CA1 then
    // stands for Red on Bike.
    caExpr->setModelCriteria(*bike, OptionLeaf(G_RED));
    EXPECT_EQ(ca1->setExpr(caExpr), S_OK);  // takes it
    EXPECT_EQ(caExpr, nullptr);
    EXPECT_EQ(ctx.AddChangeRef(ca1), S_OK);
    ca2 = new PLMCfgEePredefEff(S("CA2"), Guid(G_CA2), PLMCfgEePredefEff::REJECTED, PLMCfgEePredefEff::TYPE_IN_CONTEXT);
    EXPECT_EQ(ctx.AddChangeRef(ca2), S_OK);
    dws1 = new PLMCfgEePredefEff(S("DWS1"), Guid(G_DWS1), static_cast<unsigned char>(0),
                                 PLMCfgEePredefEff::TYPE_GLOBAL);
    EXPECT_EQ(ctx.AddChangeRef(dws1), S_OK);
    filt1 = new PLMCfgEeBasicEff(S("Filt1"), Guid(G_FILT1));
    // The list names the models that the effectivity is attached to; Car is left out, so Filt1
    // belongs to Bike alone.
    PLMCfgInList models(PLMCfgEeModelDico::sType());
    models.PutBack(bike);
    EXPECT_EQ(ctx.AddInheritedEff(filt1, models), S_OK);
  }
};

}  // namespace engine_test
