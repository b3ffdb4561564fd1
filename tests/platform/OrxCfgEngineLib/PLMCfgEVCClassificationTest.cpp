// The classification's questions and how fills combine (construction flag).
#include <gtest/gtest.h>

#include "PLMCfgEVCClassification.h"

namespace {

PLMCfgEVCClassification One(unsigned char state, unsigned char plan, unsigned char unit, unsigned char t,
                            unsigned char f) {
  PLMCfgEVCClassification c;
  c.isProductState_ = state;
  c.isManufPlan_ = plan;
  c.isUnit_ = unit;
  c.isEvolution_ = state | plan | unit;
  c.isTrue_ = t;
  c.isFalse_ = f;
  return c;
}

TEST(PLMCfgEVCClassification, SeriesQuestionsAndConstantsOverSeveralFunctions) {
  PLMCfgEVCClassification c(0);
  EXPECT_EQ(c.isTrue() | c.isFalse() | c.isBoolean() | c.hasContent(), 0);  // nothing classified
  c.BeginFill();
  c.AddFunction(One(1, 0, 0, 0, 1));
  EXPECT_EQ(c.isFalse(), 1);
  c.AddFunction(One(0, 0, 1, 1, 0));
  EXPECT_EQ(c.isEvolutionType(12), 1);
  EXPECT_EQ(c.isEvolutionType(13), 1);
  EXPECT_EQ(c.isEvolutionType(14), 0);
  EXPECT_EQ(c.isEvolutionType(18), 0);  // a series number, not a tree: 12 covers trees 18
  EXPECT_EQ(c.isFalse() | c.isTrue() | c.isBoolean(), 0);  // one FALSE and one TRUE function: not constant
  c.BeginFill();  // flag 0: a new fill starts afresh
  EXPECT_EQ(c.isEvolution() | c.hasContent(), 0);

  PLMCfgEVCClassification acc(1);
  acc.BeginFill();
  acc.AddFunction(One(0, 1, 0, 1, 0));
  acc.BeginFill();  // flag 1: adds
  acc.AddFunction(One(0, 0, 0, 1, 0));
  EXPECT_EQ(acc.isEvolutionType(14), 1);
  EXPECT_EQ(acc.isTrue(), 1);
  EXPECT_EQ(acc.isBoolean(), 1);
  acc.clear();
  EXPECT_EQ(acc.isEvolutionType(14) | acc.isTrue() | acc.hasContent(), 0);
  EXPECT_EQ(acc.accumulates(), 1);
}

}  // namespace
