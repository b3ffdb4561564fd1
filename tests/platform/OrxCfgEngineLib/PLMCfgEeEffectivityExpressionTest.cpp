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

// The members hand their work to the decision core; its answers are checked
// against enumeration elsewhere. Here: the view members apply and then drop
// the operation stack, and decoupling answers through the member.
TEST(PLMCfgEeEffectivityExpression, ViewMembersApplyTheStackAndDropIt) {
  TwoModels m;
  PLMCfgEeEffectivityExpression eff;
  eff.setGlobalCriteria(m.OptionLeaf(G_RED));
  ASSERT_EQ(eff.addOperation(PLMCfgEeExpressionOperation::CUT, m.ca1, 0), S_OK);  // CA1 is official
  std::unique_ptr<PLMCfgEeEffectivityExpression> source(
      static_cast<PLMCfgEeEffectivityExpression*>(eff.clone()));
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());

  ASSERT_EQ(source->transformToView(0, dicos, nullptr), S_OK);
  EXPECT_EQ(source->getOperationStack(), nullptr);
  EXPECT_EQ(source->toString(), S("Effectivity{global: Color:Red}"));  // no operation counts in the source view

  ASSERT_EQ(eff.transformToView(1, dicos, nullptr), S_OK);
  EXPECT_EQ(eff.getOperationStack(), nullptr);
  EXPECT_NE(eff.toString(), S("Effectivity{global: Color:Red}"));  // Red and not CA1 differs on Bike

  EXPECT_EQ(eff.transformToView(7, dicos, nullptr), E_INVALIDARG);

  PLMCfgEeEffectivityExpression red;
  red.setGlobalCriteria(m.OptionLeaf(G_RED));
  PLMCfgEeEffectivityExpression* evolution = nullptr;
  PLMCfgEeEffectivityExpression* variant = nullptr;
  ASSERT_EQ(red.classifyAndDecouple(evolution, variant), S_OK);
  EXPECT_NE(variant, nullptr);
  delete evolution;
  delete variant;
}

}  // namespace
