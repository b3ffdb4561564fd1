// Criteria of multi-model expressions: global and per-model criteria set,
// replaced, removed and cloned, with the records' ownership.
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestModels.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgInSet.h"

using namespace engine_test;

namespace {

TEST(PLMCfgEeMultiModelExpression, SetReplaceRemoveAndClone) {
  TwoModels m;
  PLMCfgEeChangeExpression expr;
  EXPECT_EQ(expr.toString(), S("Change{empty}"));
  PLMCfgEeNodeRef global;
  EXPECT_EQ(expr.getGlobalCriteria(global), S_FALSE);
  EXPECT_TRUE(global.IsNull());
  EXPECT_EQ(expr.setGlobalCriteria(PLMCfgEeNodeRef()), E_INVALIDARG);

  ASSERT_EQ(expr.setGlobalCriteria(m.OptionLeaf(G_RED)), S_OK);
  ASSERT_EQ(expr.setModelCriteria(*m.bike, m.OptionLeaf(G_RADIO)), S_OK);
  ASSERT_EQ(expr.setModelCriteria(*m.car, m.OptionLeaf(G_PETROL)), S_OK);
  // Replacing Bike's criteria keeps the order of the models.
  auto* replacement = new PLMCfgEeMultiModelExpression::ModelCriteria(m.bike, m.OptionLeaf(G_RACK));
  ASSERT_EQ(expr.setModelCriteria(replacement), S_OK);
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(expr.toString(), S("Change{global: Color:Red; Bike: Extras:Rack; Car: Engine:Petrol}"));

  // A clone is deep: changing the original leaves it alone.
  std::unique_ptr<PLMCfgEeExpression> copy(expr.clone());
  ASSERT_NE(PLMCfgEeChangeExpression::cast(copy.get()), nullptr);
  auto* copied = static_cast<PLMCfgEeChangeExpression*>(copy.get());
  EXPECT_NE(copied->getModelCriteria(*m.bike)->getCriteria().getNode(),
            expr.getModelCriteria(*m.bike)->getCriteria().getNode());
  EXPECT_TRUE(copied->getModelCriteria(*m.bike)->getCriteria()->isSameAs(*expr.getModelCriteria(*m.bike)->getCriteria()));

  PLMCfgEeMultiModelExpression::ModelCriteria* removed = nullptr;
  ASSERT_EQ(expr.removeModelCriteria(*m.bike, removed), S_OK);
  std::unique_ptr<PLMCfgEeMultiModelExpression::ModelCriteria> owned(removed);
  EXPECT_EQ(removed->getModel(), m.bike);
  EXPECT_EQ(expr.removeModelCriteria(*m.bike, removed), S_FALSE);
  EXPECT_EQ(removed, nullptr);
  EXPECT_EQ(expr.deleteGlobalCriteria(), S_OK);
  EXPECT_EQ(expr.deleteGlobalCriteria(), S_FALSE);
  EXPECT_EQ(expr.toString(), S("Change{Car: Engine:Petrol}"));
  EXPECT_EQ(copied->toString(), S("Change{global: Color:Red; Bike: Extras:Rack; Car: Engine:Petrol}"));

  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  ASSERT_EQ(copied->getContextDictionaries(dicos), S_OK);
  EXPECT_EQ(dicos.GetLength(), 2);
  EXPECT_TRUE(dicos.Contains(m.bike) && dicos.Contains(m.car));
}

TEST(PLMCfgEeMultiModelExpression, RefusedRecordsAreDeleted) {
  TwoModels m;
  PLMCfgEeEffectivityExpression expr;
  struct Row {
    const char* what;
    PLMCfgEeMultiModelExpression::ModelCriteria* record;
  } rows[] = {
      {"no model", new PLMCfgEeMultiModelExpression::ModelCriteria(nullptr, PLMCfgEeNodeRef(new PLMCfgEeTrue))},
      {"no criteria", new PLMCfgEeMultiModelExpression::ModelCriteria(m.bike, PLMCfgEeNodeRef())},
      {"null record", nullptr},
  };
  for (Row& row : rows) {
    EXPECT_EQ(expr.setModelCriteria(row.record), E_INVALIDARG) << row.what;
    EXPECT_EQ(row.record, nullptr) << row.what;
  }
  EXPECT_FALSE(expr.hasModelCriteria());

  // More models than allowed.
  std::vector<std::unique_ptr<PLMCfgEeModelDico>> models;
  const unsigned int max = PLMCfgEeMultiModelExpression::getMaximumModelCriteriaNumberAllowed();
  for (unsigned int i = 0; i <= max; ++i) {
    models.emplace_back(new PLMCfgEeModelDico(S("M"), Guid(1)));
    HRESULT hr = expr.setModelCriteria(*models.back(), PLMCfgEeNodeRef(new PLMCfgEeTrue));
    EXPECT_EQ(hr, i < max ? S_OK : E_CFG_TOO_MANY_MODELS) << i;
  }
  EXPECT_EQ(expr.getAllModelCriteria().size(), max);
}

TEST(PLMCfgEeMultiModelExpression, ExplicitFalseAndInheritedCriteriaAreDropped) {
  TwoModels m;
  PLMCfgEeEffectivityExpression expr;
  expr.setModelCriteria(*m.bike, PLMCfgEeNodeRef(new PLMCfgEeFalse));
  expr.setModelCriteria(*m.car, PLMCfgEeNodeRef(new PLMCfgEeNot(PLMCfgEeNodeRef(new PLMCfgEeFalse))));
  EXPECT_EQ(expr.deleteExplicitFalseModelCriteria(), S_OK);
  EXPECT_FALSE(expr.hasModelCriteria(*m.bike));
  EXPECT_TRUE(expr.hasModelCriteria(*m.car));  // NOT FALSE is not the node FALSE
  EXPECT_EQ(expr.deleteExplicitFalseModelCriteria(), S_FALSE);

  // Inherited references become TRUE and fold away; others stay.
  PLMCfgEeNodeRef filt(new PLMCfgEeNamedEffNode(*m.filt1));
  PLMCfgEeNodeRef change(new PLMCfgEeNamedEffNode(*m.ca1));
  struct Row {
    const char* what;
    PLMCfgEeNodeRef criteria;
    const char* after;
    HRESULT hr;
  } rows[] = {
      {"conjunct", PLMCfgEeNodeRef(new PLMCfgEeAnd(filt, m.OptionLeaf(G_RED))), "Color:Red", S_OK},
      {"disjunct", PLMCfgEeNodeRef(new PLMCfgEeOr(filt, m.OptionLeaf(G_RED))), "TRUE", S_OK},
      {"negated", PLMCfgEeNodeRef(new PLMCfgEeNot(filt)), "FALSE", S_OK},
      {"alone", filt, "TRUE", S_OK},
      {"a change stays", PLMCfgEeNodeRef(new PLMCfgEeAnd(change, m.OptionLeaf(G_RED))), "(@CA1 AND Color:Red)",
       S_FALSE},
  };
  for (Row& row : rows) {
    PLMCfgEeChangeExpression e;
    e.setModelCriteria(*m.bike, row.criteria);
    EXPECT_EQ(e.deleteInheritedCriteria(), row.hr) << row.what;
    EXPECT_EQ(e.getModelCriteria(*m.bike)->getCriteria().toString(), S(row.after)) << row.what;
  }
}

}  // namespace
