/*
 * Checks the record that lists which objects an expression uses, sorted by the role they play. The
 * first test fills the lists by hand through the adders; the others put expressions in a map and
 * let ComputeBinaryExprData walk them and fill the lists. Objects named directly by an expression
 * and those reached through a referenced change's own expression land in separate lists. The
 * fixture supplies a fresh context and map for each test, so attaching an expression to the shared
 * change object in one test cannot affect another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprTestContext.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgCommonCoreServices.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"
#include "PLMCfgPLMModelExprDataMgr.h"

using namespace binexpr_test;

namespace {

using Objects = std::vector<const PLMCfgInObject*>;

// Copies the pointers in list order, so the comparisons below check identity, order and
// duplicates, not just membership.
Objects Of(const PLMCfgInList& list) { return Objects(list.begin(), list.end()); }

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a failed Make is
// reported and the test carries on.
PLMCfgEeNodeRef Opt(PLMCfgEeDicoObject* option) {
  PLMCfgEeNodeRef n;
  EXPECT_EQ(PLMCfgEeOptionNode::Make(*option, n), S_OK);
  return n;
}

class BinaryExprData : public ::testing::Test {
protected:
  void SetUp() override { BuildTestContext(t); }
  // The expressions put in the map are heap objects made by the tests. They are deleted here,
  // while the context objects they refer to still exist, and this also runs after a failed ASSERT
  // in the test body.
  void TearDown() override { map.DeleteAll(); }
  TestContext t;
  PLMCfgInMap map{PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType()};
};

TEST_F(BinaryExprData, AddersFillTheirListsAndCheckTypes) {
  PLMCfgBinaryExprData data;
  EXPECT_FALSE(data.hasExprCriteria());
  ASSERT_EQ(data.addExprCriteria(*t.red), S_OK);
  ASSERT_EQ(data.addExprCriteria(*t.red), S_OK);  // duplicates are kept
  ASSERT_EQ(data.addExprCriteriaRule(*t.sport), S_OK);
  ASSERT_EQ(data.addExprCriteriaDefault(*t.comfort), S_OK);
  ASSERT_EQ(data.addExprCriteriaDismissed(*t.blue), S_OK);
  ASSERT_EQ(data.addExprCriteriaIncompatible(*t.stateA), S_OK);
  ASSERT_EQ(data.addExprImpactingCriteria(*t.m1), S_OK);
  ASSERT_EQ(data.addCriteriaEeModel(*t.bike), S_OK);
  ASSERT_EQ(data.addInheritedEffectivity(*t.inherited), S_OK);
  ASSERT_EQ(data.addInheritedEffectivityModel(*t.trike), S_OK);
  // Model lists are lists of dictionary objects that take models only, the
  // inherited list filterable effectivities.
  EXPECT_TRUE(data.getListCriteriaEeModel().IsTypeAccepted(PLMCfgEeDicoObject::sType()));
  EXPECT_TRUE(data.getListInheritedEffectivityModel().IsTypeAccepted(PLMCfgEeDicoObject::sType()));
  // Red is a dictionary object, so the list's declared type alone would let it in; the adder must
  // itself insist on a model. The refused objects must also be absent from the exact list contents
  // checked below.
  EXPECT_EQ(data.addCriteriaEeModel(*t.red), E_INVALIDARG);
  EXPECT_EQ(data.addInheritedEffectivityModel(*t.change), E_INVALIDARG);
  EXPECT_EQ(data.addInheritedEffectivity(*t.change), E_INVALIDARG);

  EXPECT_EQ(Of(data.getListExprCriteria()), (Objects{t.red, t.red}));
  EXPECT_EQ(Of(data.getListExprCriteriaRule()), (Objects{t.sport}));
  EXPECT_EQ(Of(data.getListExprCriteriaDefault()), (Objects{t.comfort}));
  EXPECT_EQ(Of(data.getListExprCriteriaDismissed()), (Objects{t.blue}));
  EXPECT_EQ(Of(data.getListExprCriteriaIncompatible()), (Objects{t.stateA}));
  EXPECT_EQ(Of(data.getListExprImpactingCriteria()), (Objects{t.m1}));
  EXPECT_EQ(Of(data.getListCriteriaEeModel()), (Objects{t.bike}));
  EXPECT_EQ(Of(data.getListInheritedEffectivity()), (Objects{t.inherited}));
  EXPECT_EQ(Of(data.getListInheritedEffectivityModel()), (Objects{t.trike}));
  EXPECT_TRUE(data.hasExprCriteria() && data.hasExprCriteriaRule() && data.hasExprCriteriaDefault() &&
              data.hasExprCriteriaDismissed() && data.hasExprCriteriaIncompatible() &&
              data.hasExprImpactingCriteria() && data.hasCriteriaEeModel() && data.hasInheritedEffectivity() &&
              data.hasInheritedEffectivityModel());

  // The volatile list: each listed object once, and the context remembered.
  ASSERT_EQ(data.createVolatileCriteriaList(*t.ctx), S_OK);
  EXPECT_EQ(data.getExpressionContext(), t.ctx.get());
  // Ten objects were added above, but Red was added twice, which leaves nine distinct ones.
  EXPECT_EQ(data.getVolatileCriteriaList().GetLength(), 9);

  data.setDependenciesType(2);
  // A new buffer holds nothing, hence the "binary=0 bytes" expected in the text.
  data.m_pBinaryExpression = new PLMCfgBioBuffer();  // deleted with the data
  const std::string text = data.toString().str();
  EXPECT_NE(text.find("dependenciesType=2"), std::string::npos);
  EXPECT_NE(text.find("binary=0 bytes"), std::string::npos);
  EXPECT_NE(text.find("Red"), std::string::npos);
}

TEST_F(BinaryExprData, ComputedListsNameExactlyTheObjectsUsed) {
  // A change with its own expression, referred to by the effectivity.
  PLMCfgEeExpression* changeExpr = new PLMCfgEeEffectivityExpression();
  static_cast<PLMCfgEeEffectivityExpression*>(changeExpr)->setModelCriteria(*t.bike, Opt(t.comfort));
  ASSERT_EQ(t.change->setExpr(changeExpr), S_OK);

  auto* eff = new PLMCfgEeEffectivityExpression();
  // The global part is Red AND the inherited effectivity, so one tree holds both an option and a
  // reference to a named effectivity, which have to end up in different lists.
  eff->setGlobalCriteria(PLMCfgEeNodeRef(new PLMCfgEeAnd(Opt(t.red), PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*t.inherited)))));
  PLMCfgEeNodeRef plans;
  ASSERT_EQ(PLMCfgEeTreeRangeNode::Make(*t.plan1, t.plan11, plans), S_OK);
  eff->setModelCriteria(*t.trike, plans);
  PLMCfgEeNodeRef units;
  // Units 1 to 5 are plain numbers on a series, so this range is expected to add no entry to the
  // criteria list, unlike the plan range above, whose two ends are objects.
  ASSERT_EQ(PLMCfgEeSerialRangeNode::MakeUnitRange(*t.units, 1, 5, true, units), S_OK);
  eff->setModelCriteria(*t.bike, units);
  // The operation refers to the change, which brings in both the change itself and, through its
  // own expression, Comfort.
  ASSERT_EQ(eff->addOperation(PLMCfgEeExpressionOperation::CUT, t.change, 0), S_OK);
  ASSERT_EQ(map.Put(PLMCfgInIntHolder(2), eff), S_OK);

  auto* filter = new PLMCfgEeFilterExpression(t.bike);
  // The four selection reasons should each lead to a different list: Blue to the plain criteria,
  // Sport to the rule list, Comfort to the default list and Red to the incompatible list.
  filter->selectOption(*t.blue, PLMCfgEeFilterExpression::SELECTED_BY_USER);
  filter->selectOption(*t.sport, PLMCfgEeFilterExpression::SELECTED_BY_RULE);
  filter->selectOption(*t.comfort, PLMCfgEeFilterExpression::SELECTED_BY_DEFAULT);
  filter->selectOption(*t.red, PLMCfgEeFilterExpression::INCOMPATIBLE);
  PLMCfgInMap filterMap(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
  ASSERT_EQ(filterMap.Put(PLMCfgInIntHolder(2), filter), S_OK);

  PLMCfgBinaryExprData data;
  ASSERT_EQ(PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(map, *t.ctx, data, 0, 0), S_OK);
  // Red comes from the global part, plan1 and plan11 from the Trike range, and the change from the
  // CUT operation, in that order. Comfort is missing here because only the change's expression
  // names it, so it counts as impacting instead.
  EXPECT_EQ(Of(data.getListExprCriteria()), (Objects{t.red, t.plan1, t.plan11, t.change}));
  EXPECT_EQ(Of(data.getListExprImpactingCriteria()), (Objects{t.comfort}));
  // Red's feature is on both models; the per-model criteria add nothing new.
  EXPECT_EQ(Of(data.getListCriteriaEeModel()), (Objects{t.bike, t.trike}));
  EXPECT_EQ(Of(data.getListInheritedEffectivity()), (Objects{t.inherited}));
  EXPECT_EQ(Of(data.getListInheritedEffectivityModel()), (Objects{t.trike}));
  EXPECT_FALSE(data.hasExprCriteriaRule() || data.hasExprCriteriaDefault() || data.hasExprCriteriaDismissed() ||
               data.hasExprCriteriaIncompatible());
  EXPECT_EQ(data.getExpressionContext(), t.ctx.get());

  // The changes propagate over the expression's models and the change's own.
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  ASSERT_EQ(PLMCfgCommonCoreServices::computeSetDictionariesToPropagateForChanges(*t.ctx, data, dicos), S_OK);
  // Bike is used both by the expression and by the change's own expression, yet the set holds it
  // once, next to Trike.
  EXPECT_EQ(dicos.GetLength(), 2);
  EXPECT_TRUE(dicos.Contains(t.bike) && dicos.Contains(t.trike));

  PLMCfgBinaryExprData filterData;
  ASSERT_EQ(PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(filterMap, *t.ctx, filterData, 1, 0), S_OK);
  EXPECT_EQ(Of(filterData.getListExprCriteria()), (Objects{t.blue}));
  EXPECT_EQ(Of(filterData.getListExprCriteriaRule()), (Objects{t.sport}));
  EXPECT_EQ(Of(filterData.getListExprCriteriaDefault()), (Objects{t.comfort}));
  EXPECT_EQ(Of(filterData.getListExprCriteriaIncompatible()), (Objects{t.red}));
  EXPECT_EQ(Of(filterData.getListCriteriaEeModel()), (Objects{t.bike}));
  // This map is local, so TearDown does not reach it; its filter has to be deleted here.
  filterMap.DeleteAll();

  // A value that is no expression is refused.
  PLMCfgInMap bad(PLMCfgInIntHolder::sType(), nullptr);
  PLMCfgInIntHolder notAnExpression(3);
  bad.Put(PLMCfgInIntHolder(2), &notAnExpression);
  PLMCfgBinaryExprData badData;
  EXPECT_EQ(PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(bad, *t.ctx, badData, 0, 0), E_INVALIDARG);
  // The value is a local variable, so the entry is only removed. DeleteAll would try to delete an
  // object that was never allocated with new.
  bad.RemoveAll();
}

TEST_F(BinaryExprData, ReferenceCyclesBetweenEffectivitiesEnd) {
  // The change refers to itself through its own expression.
  PLMCfgEeExpression* selfRef = new PLMCfgEeEffectivityExpression();
  // The change's expression is "the change itself OR Blue", so following references leads straight
  // back to the start.
  static_cast<PLMCfgEeEffectivityExpression*>(selfRef)->setGlobalCriteria(
      PLMCfgEeNodeRef(new PLMCfgEeOr(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*t.change)), Opt(t.blue))));
  ASSERT_EQ(t.change->setExpr(selfRef), S_OK);
  auto* eff = new PLMCfgEeEffectivityExpression();
  eff->setGlobalCriteria(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*t.change)));
  ASSERT_EQ(map.Put(PLMCfgInIntHolder(2), eff), S_OK);
  PLMCfgBinaryExprData data;
  ASSERT_EQ(PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(map, *t.ctx, data, 0, 0), S_OK);
  EXPECT_EQ(Of(data.getListExprCriteria()), (Objects{t.change}));
  // The outer expression names the change directly, which makes it a criterion. Walking the
  // change's own expression then meets the change again and Blue, and both are listed as
  // impacting. The second meeting must not open that expression once more, or the walk would never
  // end.
  EXPECT_EQ(Of(data.getListExprImpactingCriteria()), (Objects{t.change, t.blue}));
}

}  // namespace
