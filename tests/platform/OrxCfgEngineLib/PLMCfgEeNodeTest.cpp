// Criteria nodes: the range factories' checks, text forms, copies and the
// counting of handles.
#include <gtest/gtest.h>

#include "EngineTestModels.h"
#include "PLMCfgEeFilterExpression.h"

using namespace engine_test;

namespace {

TEST(PLMCfgEeNode, RangeFactoriesCheckTheirBounds) {
  TwoModels m;
  PLMCfgEeSerialVar& units = *m.bike->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT);
  PLMCfgEeSerialVar& states = *m.bike->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
  PLMCfgEeSerialVarValue* a = states.getRevision(0);
  PLMCfgEeSerialVarValue* c = states.getRevision(2);
  PLMCfgEeTreeSeriesVar& tree = *m.car->getTreeSeriesVariable(18);
  PLMCfgEeTreeSeriesElement *s1, *s2, *s3, *s4;
  tree.getElement(PLMCfgInTreeEvalIndex({1}), s1);
  tree.getElement(PLMCfgInTreeEvalIndex({1, 1}), s2);
  tree.getElement(PLMCfgInTreeEvalIndex({1, 1, 1}), s3);
  tree.getElement(PLMCfgInTreeEvalIndex({1, 2}), s4);
  PLMCfgEeMilestone *m1, *m3;
  m.ctx.RetrieveMilestone(*m.track, S("M1"), m1);
  m.ctx.RetrieveMilestone(*m.track, S("M3"), m3);
  PLMCfgInDate d1(1000), d2(2000);

  struct Row {
    const char* what;
    HRESULT hr;
    PLMCfgEeNodeRef node;
    const char* text;  // null when refused
  } rows[4 * 4];
  int n = 0;
  auto add = [&](const char* what, HRESULT hr, const PLMCfgEeNodeRef& node, const char* text) {
    rows[n].what = what;
    rows[n].hr = hr;
    rows[n].node = node;
    rows[n].text = text;
    ++n;
  };
  PLMCfgEeNodeRef r;
  HRESULT hr = PLMCfgEeSerialRangeNode::MakeUnitRange(units, 5, 10, true, r);
  add("units", hr, r, "Bike.Unit[5..10]");
  hr = PLMCfgEeSerialRangeNode::MakeUnitRange(units, 5, 0, false, r);
  add("units open", hr, r, "Bike.Unit[5..]");
  hr = PLMCfgEeSerialRangeNode::MakeUnitRange(units, 5, 4, true, r);
  add("units reversed", hr, r, nullptr);
  hr = PLMCfgEeSerialRangeNode::MakeUnitRange(states, 1, 2, true, r);
  add("units on a revision series", hr, r, nullptr);
  hr = PLMCfgEeSerialRangeNode::MakeRevisionRange(*a, c, r);
  add("revisions", hr, r, "Bike.ProductState[A..C]");
  hr = PLMCfgEeSerialRangeNode::MakeRevisionRange(*c, a, r);
  add("revisions reversed", hr, r, nullptr);
  hr = PLMCfgEeTreeRangeNode::Make(*s1, s3, r);
  add("tree path", hr, r, "Car.Tree18[S1..S3]");
  hr = PLMCfgEeTreeRangeNode::Make(*s2, nullptr, r);
  add("tree open", hr, r, "Car.Tree18[S2..]");
  hr = PLMCfgEeTreeRangeNode::Make(*s2, s4, r);
  add("tree bound off the branch", hr, r, nullptr);
  hr = PLMCfgEeMilestoneRangeNode::Make(*m1, m3, r);
  add("milestones", hr, r, "Dev[M1..M3]");
  hr = PLMCfgEeMilestoneRangeNode::Make(*m3, m1, r);
  add("milestones reversed", hr, r, nullptr);
  hr = PLMCfgEeDateRangeNode::Make(d1, &d2, nullptr, r);
  add("dates", hr, r, "Date[1970-01-01T00:16:40Z..1970-01-01T00:33:20Z]");
  hr = PLMCfgEeDateRangeNode::Make(d2, &d1, nullptr, r);
  add("dates reversed", hr, r, nullptr);
  hr = PLMCfgEeOptionNode::Make(*m.bike, r);
  add("a model is no option", hr, r, nullptr);

  for (int i = 0; i < n; ++i) {
    const Row& row = rows[i];
    if (row.text) {
      EXPECT_EQ(row.hr, S_OK) << row.what;
      ASSERT_FALSE(row.node.IsNull()) << row.what;
      EXPECT_EQ(row.node->toString(), S(row.text)) << row.what;
      PLMCfgEeNodeRef copy = row.node->clone();
      EXPECT_NE(copy.getNode(), row.node.getNode()) << row.what;
      EXPECT_TRUE(copy->isSameAs(*row.node)) << row.what;
    } else {
      EXPECT_EQ(row.hr, E_INVALIDARG) << row.what;
      EXPECT_TRUE(row.node.IsNull()) << row.what;
    }
  }
}

TEST(PLMCfgEeNode, TreeTextAndHandles) {
  TwoModels m;
  PLMCfgEeNodeRef red = m.OptionLeaf(G_RED);
  auto* orNode = new PLMCfgEeOr(m.OptionLeaf(G_RADIO), PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*m.ca1)));
  PLMCfgEeNodeRef orRef = orNode->getNodeRef();
  PLMCfgEeNodeRef tree(new PLMCfgEeAnd(red, PLMCfgEeNodeRef(new PLMCfgEeNot(orRef))));
  EXPECT_EQ(tree->toString(), S("(Color:Red AND NOT (Extras:Radio OR @CA1))"));
  EXPECT_EQ(tree->getKind(), PLMCfgEeNode::NODE_AND);
  ASSERT_EQ(tree->getChildCount(), 2);
  EXPECT_EQ(tree->getChild(1)->getChild(0), orNode);
  EXPECT_EQ(tree->getChild(2), nullptr);
  EXPECT_EQ(orNode->getRefCount(), 2);  // orRef and the Not
  EXPECT_EQ(PLMCfgEeAnd().toString(), S("TRUE"));
  EXPECT_EQ(PLMCfgEeOr().toString(), S("FALSE"));
  EXPECT_EQ(orNode->addChild(PLMCfgEeNodeRef()), E_INVALIDARG);

  PLMCfgEeNodeRef copy = tree->clone();
  EXPECT_TRUE(copy->isSameAs(*tree));
  EXPECT_FALSE(copy->isSameAs(*tree->getChild(0)));
  tree.Reset();  // the copy shares nothing with the original
  EXPECT_EQ(copy->toString(), S("(Color:Red AND NOT (Extras:Radio OR @CA1))"));
  EXPECT_EQ(orNode->getRefCount(), 1);

  auto* opt = static_cast<PLMCfgEeOptionNode*>(red.getNode());
  EXPECT_TRUE(opt->isExclusive());
  EXPECT_EQ(opt->getFeature(), m.color);
  EXPECT_FALSE(static_cast<PLMCfgEeOptionNode*>(m.OptionLeaf(G_RACK).getNode())->isExclusive());
}

TEST(PLMCfgEeFilterExpression, SelectionsAndEvolutionValues) {
  TwoModels m;
  PLMCfgEeFilterExpression filter(m.bike);
  EXPECT_EQ(filter.m_view, 3);
  EXPECT_EQ(filter.selectOption(*m.Option(G_RED), PLMCfgEeFilterExpression::SELECTED_BY_USER), S_OK);
  EXPECT_EQ(filter.selectOption(*m.Option(G_RADIO), PLMCfgEeFilterExpression::SELECTED_BY_RULE), S_OK);
  EXPECT_EQ(filter.selectOption(*m.Option(G_RADIO), PLMCfgEeFilterExpression::DISMISSED), S_FALSE);
  EXPECT_EQ(filter.selectOption(*m.color, PLMCfgEeFilterExpression::SELECTED_BY_USER), E_INVALIDARG);
  EXPECT_EQ(filter.selectOption(*m.Option(G_RED), static_cast<PLMCfgEeFilterExpression::SELECTION_MODE>(9)),
            E_INVALIDARG);
  PLMCfgEeNodeRef unit;
  PLMCfgEeSerialRangeNode::MakeUnitRange(*m.bike->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT), 7, 7, true, unit);
  EXPECT_EQ(filter.addEvolutionValue(unit), S_OK);
  EXPECT_EQ(filter.addEvolutionValue(m.OptionLeaf(G_BLUE)), E_INVALIDARG);
  filter.m_view = 1;
  std::unique_ptr<PLMCfgEeExpression> copy(filter.clone());
  EXPECT_EQ(copy->toString(), S("Filter Bike view=1: Color:Red(User), Extras:Radio(Dismissed); Bike.Unit[7..7]"));
}

}  // namespace
