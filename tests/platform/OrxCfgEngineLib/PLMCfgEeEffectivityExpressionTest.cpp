#include <gtest/gtest.h>

#include <memory>

#include "EngineTestModels.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgInSet.h"

using namespace engine_test;

namespace {

TEST(PLMCfgEeEffectivityExpression, OperationStackKeepsOrderAndRefusesOtherKinds) {
  TwoModels m;
  PLMCfgEeEffectivityExpression eff;
  EXPECT_EQ(eff.getOperationStack(), nullptr);
  std::vector<std::vector<PLMCfgEeExpressionOperation*>> stacks(3);
  EXPECT_EQ(eff.getOperationStack(stacks), S_OK);
  EXPECT_TRUE(stacks.empty());

  ASSERT_EQ(eff.addOperation(PLMCfgEeExpressionOperation::EXTEND, m.ca1, 0), S_OK);
  ASSERT_EQ(eff.addOperation(PLMCfgEeExpressionOperation::CUT, m.ca2, 0), S_OK);
  ASSERT_EQ(eff.addOperation(PLMCfgEeExpressionOperation::CONSTRAIN, m.dws1, 1), S_OK);
  EXPECT_EQ(eff.addOperation(static_cast<PLMCfgEeExpressionOperation::OperationKind>(2), m.ca1, 0), E_INVALIDARG);
  PLMCfgEePredefEff* none = nullptr;
  EXPECT_EQ(eff.addOperation(PLMCfgEeExpressionOperation::CUT, none, 0), E_INVALIDARG);
  EXPECT_EQ(m.ca1->GetContext(), &m.ctx);  // referred to, not taken

  struct Expected {
    PLMCfgEeExpressionOperation::OperationKind kind;
    PLMCfgEePredefEff* change;
    bool rejected;
  } expected[] = {
      {PLMCfgEeExpressionOperation::EXTEND, m.ca1, false},
      {PLMCfgEeExpressionOperation::CUT, m.ca2, true},  // CA2 is a rejected change
      {PLMCfgEeExpressionOperation::CONSTRAIN, m.dws1, true},  // recorded as rejected
  };
  const PLMCfgInList* stack = eff.getOperationStack();
  ASSERT_NE(stack, nullptr);
  ASSERT_EQ(stack->GetLength(), 3);
  for (int i = 0; i < 3; ++i) {
    auto* op = PLMCfgEeExpressionOperation::cast(stack->Get(i));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->getKind(), expected[i].kind) << i;
    EXPECT_EQ(op->getOperationInput(), expected[i].change) << i;
    EXPECT_EQ(op->isRejected() != 0, expected[i].rejected) << i;
  }
  ASSERT_EQ(eff.getOperationStack(stacks), S_OK);
  ASSERT_EQ(stacks.size(), 1u);
  ASSERT_EQ(stacks[0].size(), 3u);
  EXPECT_EQ(stacks[0][2]->getChange(), m.dws1);

  // A clone keeps criteria, domain and operations; the copy is independent.
  eff.setGlobalCriteria(m.OptionLeaf(G_BLUE));
  eff.m_domain = 4;
  std::unique_ptr<PLMCfgEeExpression> copy(eff.clone());
  auto* copied = PLMCfgEeEffectivityExpression::cast(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->m_domain, 4);
  EXPECT_EQ(copied->toString(), eff.toString());
  EXPECT_EQ(eff.toString(),
            S("Effectivity{global: Color:Blue} ops: EXTEND CA1, CUT CA2, CONSTRAIN DWS1 (rejected)"));
}

TEST(PLMCfgEeEffectivityExpression, SemanticOperationsNeverClaimSuccessBeforeTheCoreIsThere) {
  TwoModels m;
  PLMCfgEeEffectivityExpression eff;
  eff.setGlobalCriteria(m.OptionLeaf(G_RED));
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  PLMCfgEeEffectivityExpression* evolution = &eff;
  PLMCfgEeEffectivityExpression* variant = &eff;
  EXPECT_TRUE(FAILED(eff.develop()));
  EXPECT_TRUE(FAILED(eff.simplify()));
  EXPECT_TRUE(FAILED(eff.transformToView(1, dicos, nullptr)));
  EXPECT_TRUE(FAILED(eff.classifyAndDecouple(evolution, variant)));
  EXPECT_EQ(evolution, nullptr);
  EXPECT_EQ(variant, nullptr);
  EXPECT_TRUE(FAILED(eff.substituteReferencedEffsByCriteria()));
  EXPECT_TRUE(FAILED(eff.applyOperation(PLMCfgEeExpressionOperation::CUT, eff, dicos)));
  EXPECT_EQ(eff.toString(), S("Effectivity{global: Color:Red}"));  // untouched
}

}  // namespace
