/*
 * Checks the conversions of view and domain constants between the effectivity side and the engine
 * side, then the ownership rules of the expression handler. Views go through a pairing with a
 * fallback for unknown numbers, while domains keep their number. The handler test relies on a leak
 * checker to notice an internal object that is never deleted.
 */
#include "ORXCfgConstantsConversion.h"

#include <gtest/gtest.h>

#include "ORXCfgEffectivityExpressionHandler.h"

namespace {

struct ViewRow {
  int effectivityView;
  int engineView;
};

// Each effectivity view and its engine view; the pairs go both ways.
const ViewRow kViews[] = {{CfgEffectivityView_Unset, PLMCfgExpressionView_None},
                          {CfgEffectivityView_Source, PLMCfgExpressionView_Source},
                          {CfgEffectivityView_Current, PLMCfgExpressionView_Current},
                          {CfgEffectivityView_Projected, PLMCfgExpressionView_Projected}};

TEST(ORXCfgConstantsConversion, ViewsMapBothWays) {
  for (const ViewRow& row : kViews) {
    SCOPED_TRACE(row.effectivityView);
    // The rows hold plain ints, so the cast to one enum or the other is what selects the
    // ApplyingView overload, and with it the direction.
    EXPECT_EQ(ORXCfgConstantsConversion::ApplyingView(ORXCfgEffectivityView(row.effectivityView)), row.engineView);
    EXPECT_EQ(ORXCfgConstantsConversion::ApplyingView(PLMCfgExpressionView(row.engineView)), row.effectivityView);
  }
}

TEST(ORXCfgConstantsConversion, UnknownViewsGiveNoView) {
  for (int value : {-1, 4, 99}) {
    EXPECT_EQ(ORXCfgConstantsConversion::ApplyingView(ORXCfgEffectivityView(value)), PLMCfgExpressionView_None);
    EXPECT_EQ(ORXCfgConstantsConversion::ApplyingView(PLMCfgExpressionView(value)), CfgEffectivityView_Unset);
  }
}

TEST(ORXCfgConstantsConversion, DomainsKeepTheirNumbers) {
  // Even -1 must come through unchanged, whereas an unknown view is replaced by the no-view value.
  for (int value : {0, 1, 2, 3, 4, 5, 6, -1})
    EXPECT_EQ(int(ORXCfgConstantsConversion::DiversityDomain(ORXCfgDiversityDomain(value))), value);
}

TEST(ORXCfgEffectivityExpressionHandler, OwnsItsInternalObject) {
  const unsigned char bytes[] = {1, 2, 3};
  ORXBinary compiled(bytes, sizeof bytes);
  ORXCfgEffectivityExpressionHandler handler;
  EXPECT_EQ(handler.GetInternal(), nullptr);
  // From setInternal on, the handler deletes this object, so the test must not.
  auto* pFirst = new ORXCfgEffectivityExpressionHandlerInternal(compiled);
  handler.setInternal(pFirst);
  handler.setInternal(pFirst);  // the same object again is kept, not deleted
  // Emptying the source first proves that the internal object holds its own copy of the bytes.
  compiled.Clear();
  ASSERT_EQ(handler.GetInternal(), pFirst);
  EXPECT_EQ(handler.GetInternal()->GetCompiledBinary(), ORXBinary(bytes, sizeof bytes));
  // Replacing deletes the first; the handler deletes the second (LSan checks both).
  handler.setInternal(new ORXCfgEffectivityExpressionHandlerInternal(ORXBinary()));
  EXPECT_TRUE(handler.GetInternal()->GetCompiledBinary().IsEmpty());
}

}  // namespace
