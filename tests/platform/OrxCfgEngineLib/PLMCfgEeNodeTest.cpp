// Criteria nodes: the range factories' checks, text forms, copies and the
// counting of handles.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <utility>

#include "EngineTestModels.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeConfig.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeSemanticServices.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"
#include "PLMCfgPLMModelExprDataMgr.h"

using namespace engine_test;

namespace {

// Fills a table with the result of each factory call and checks it in one loop afterwards. An
// accepted range must have the expected text and clone into an equal but separate node; a refused
// one must give E_INVALIDARG and an empty handle.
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

  // The text column doubles as the switch between the two cases: null means that the factory had
  // to refuse.
  struct Row {
    const char* what;
    HRESULT hr;
    PLMCfgEeNodeRef node;
    const char* text;  // null when refused
  } rows[4 * 4];
  int n = 0;
  // Appends a row and counts it in n, so that the loop below skips unused places. There is no
  // check against the size of the table, which is 16, so the table has to grow with the number of
  // calls.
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
  // The upper value 0 does not make this a reversed range: the flag false says that there is no
  // upper bound, and the text ends after the dots.
  hr = PLMCfgEeSerialRangeNode::MakeUnitRange(units, 5, 0, false, r);
  add("units open", hr, r, "Bike.Unit[5..]");
  // The handle still holds the node of the call before. It must be empty in the stored row, so a
  // factory has to clear its output when it refuses.
  hr = PLMCfgEeSerialRangeNode::MakeUnitRange(units, 5, 4, true, r);
  add("units reversed", hr, r, nullptr);
  hr = PLMCfgEeSerialRangeNode::MakeUnitRange(states, 1, 2, true, r);
  add("units on a revision series", hr, r, nullptr);
  hr = PLMCfgEeSerialRangeNode::MakeRevisionRange(*a, c, r);
  add("revisions", hr, r, "Bike.ProductState[A..C]");
  hr = PLMCfgEeSerialRangeNode::MakeRevisionRange(*c, a, r);
  add("revisions reversed", hr, r, nullptr);
  // Valid because S3 at {1, 1, 1} lies below S1 at {1}, on one path from the root.
  hr = PLMCfgEeTreeRangeNode::Make(*s1, s3, r);
  add("tree path", hr, r, "Car.Tree18[S1..S3]");
  hr = PLMCfgEeTreeRangeNode::Make(*s2, nullptr, r);
  add("tree open", hr, r, "Car.Tree18[S2..]");
  // S4 at {1, 2} is a sibling of S2 at {1, 1}, not below it, so no path joins them.
  hr = PLMCfgEeTreeRangeNode::Make(*s2, s4, r);
  add("tree bound off the branch", hr, r, nullptr);
  hr = PLMCfgEeMilestoneRangeNode::Make(*m1, m3, r);
  add("milestones", hr, r, "Dev[M1..M3]");
  hr = PLMCfgEeMilestoneRangeNode::Make(*m3, m1, r);
  add("milestones reversed", hr, r, nullptr);
  hr = PLMCfgEeDateRangeNode::Make(d1, &d2, nullptr, r);
  // The dates are given in seconds from the start of 1970: 1000 s is 16 min 40 s, and 2000 s is 33
  // min 20 s.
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

// Nodes count their handles and die with the last one. The test checks these counts after sharing,
// moving, refusing and copying, as a wrong count would mean a leak or a node freed too early.
TEST(PLMCfgEeNode, TreeTextAndHandles) {
  TwoModels m;
  PLMCfgEeNodeRef red = m.OptionLeaf(G_RED);
  auto* orNode = new PLMCfgEeOr(m.OptionLeaf(G_RADIO), PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*m.ca1)));
  // A handle made from the plain pointer keeps the Or node alive after the tree is gone, so the
  // raw pointer can still be used at the end.
  PLMCfgEeNodeRef orRef = orNode->getNodeRef();
  PLMCfgEeNodeRef tree(new PLMCfgEeAnd(red, PLMCfgEeNodeRef(new PLMCfgEeNot(orRef))));
  EXPECT_EQ(tree->toString(), S("(Color:Red AND NOT (Extras:Radio OR @CA1))"));
  EXPECT_EQ(tree->getKind(), PLMCfgEeNode::NODE_AND);
  ASSERT_EQ(tree->getChildCount(), 2);
  EXPECT_EQ(tree->getChild(1)->getChild(0), orNode);
  // An index past the last child gives null, not an error.
  EXPECT_EQ(tree->getChild(2), nullptr);
  EXPECT_EQ(orNode->getRefCount(), 2);  // orRef and the Not
  // With no children, each gives the value that changes nothing in its operation: TRUE for And,
  // FALSE for Or.
  EXPECT_EQ(PLMCfgEeAnd().toString(), S("TRUE"));
  EXPECT_EQ(PLMCfgEeOr().toString(), S("FALSE"));
  EXPECT_EQ(orNode->addChild(PLMCfgEeNodeRef()), E_INVALIDARG);
  // A child given by move passes its handle's share on; given by reference it adds one.
  PLMCfgEeNodeRef given = m.OptionLeaf(G_RED);
  PLMCfgEeNode* leaf = given.getNode();
  auto* both = new PLMCfgEeAnd();
  PLMCfgEeNodeRef bothRef(both);
  EXPECT_EQ(both->addChild(given), S_OK);
  EXPECT_EQ(both->addChild(std::move(given)), S_OK);
  EXPECT_TRUE(given.IsNull());
  // One share came from the call by reference and one was passed on by the move. If the move had
  // copied, the count would be 3 or the given handle would not be empty.
  EXPECT_EQ(leaf->getRefCount(), 2);
  EXPECT_EQ(both->getChildCount(), 2);
  // Children given by the list: all taken after those there, or none when one is null.
  std::vector<PLMCfgEeNodeRef> more{m.OptionLeaf(G_RACK), PLMCfgEeNodeRef()};
  // std::move only allows the list to be taken. As one entry is null, nothing may be taken, and
  // the caller's list keeps both entries for another try.
  EXPECT_EQ(both->addChildren(std::move(more)), E_INVALIDARG);
  EXPECT_EQ(both->getChildCount(), 2);
  EXPECT_EQ(more.size(), 2u);
  more.pop_back();
  EXPECT_EQ(both->addChildren(std::move(more)), S_OK);
  EXPECT_TRUE(more.empty());
  EXPECT_EQ(both->toString(), S("(Color:Red AND Color:Red AND Extras:Rack)"));
  auto* fresh = new PLMCfgEeOr();
  PLMCfgEeNodeRef freshRef(fresh);
  std::vector<PLMCfgEeNodeRef> pair{m.OptionLeaf(G_RADIO), m.OptionLeaf(G_RACK)};
  EXPECT_EQ(fresh->addChildren(std::move(pair)), S_OK);
  EXPECT_TRUE(pair.empty());
  EXPECT_EQ(fresh->toString(), S("(Extras:Radio OR Extras:Rack)"));

  PLMCfgEeNodeRef copy = tree->clone();
  EXPECT_TRUE(copy->isSameAs(*tree));
  EXPECT_FALSE(copy->isSameAs(*tree->getChild(0)));
  tree.Reset();  // the copy shares nothing with the original
  EXPECT_EQ(copy->toString(), S("(Color:Red AND NOT (Extras:Radio OR @CA1))"));
  // Dropping the tree destroyed the Not and released its share, which leaves only orRef. The clone
  // has its own Or node and does not count here.
  EXPECT_EQ(orNode->getRefCount(), 1);

  auto* opt = static_cast<PLMCfgEeOptionNode*>(red.getNode());
  // Color is a selection feature, so its options exclude each other. Rack below belongs to the
  // category Extras, where options can be combined.
  EXPECT_TRUE(opt->isExclusive());
  EXPECT_EQ(opt->getFeature(), m.color);
  EXPECT_FALSE(static_cast<PLMCfgEeOptionNode*>(m.OptionLeaf(G_RACK).getNode())->isExclusive());
}

// Covers what a filter accepts: options with a mode, and range nodes as evolution values. A
// feature in place of an option, a mode outside the enumeration and an option node as evolution
// value are refused.
TEST(PLMCfgEeFilterExpression, SelectionsAndEvolutionValues) {
  TwoModels m;
  PLMCfgEeFilterExpression filter(m.bike);
  EXPECT_EQ(filter.m_view, 3);
  EXPECT_EQ(filter.selectOption(*m.Option(G_RED), PLMCfgEeFilterExpression::SELECTED_BY_USER), S_OK);
  EXPECT_EQ(filter.selectOption(*m.Option(G_RADIO), PLMCfgEeFilterExpression::SELECTED_BY_RULE), S_OK);
  // Choosing an option again is answered with S_FALSE but still replaces the mode: the text at the
  // end shows Radio as Dismissed, once.
  EXPECT_EQ(filter.selectOption(*m.Option(G_RADIO), PLMCfgEeFilterExpression::DISMISSED), S_FALSE);
  EXPECT_EQ(filter.selectOption(*m.color, PLMCfgEeFilterExpression::SELECTED_BY_USER), E_INVALIDARG);
  EXPECT_EQ(filter.selectOption(*m.Option(G_RED), static_cast<PLMCfgEeFilterExpression::SELECTION_MODE>(9)),
            E_INVALIDARG);
  PLMCfgEeNodeRef unit;
  PLMCfgEeSerialRangeNode::MakeUnitRange(*m.bike->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT), 7, 7, true, unit);
  EXPECT_EQ(filter.addEvolutionValue(unit), S_OK);
  EXPECT_EQ(filter.addEvolutionValue(m.OptionLeaf(G_BLUE)), E_INVALIDARG);
  // Moved away from its starting value 3, so that the text of the clone proves that the view is
  // copied too.
  filter.m_view = 1;
  std::unique_ptr<PLMCfgEeExpression> copy(filter.clone());
  EXPECT_EQ(copy->toString(), S("Filter Bike view=1: Color:Red(User), Extras:Radio(Dismissed); Bike.Unit[7..7]"));
}

// Runs in_body on a thread with a 256 KB stack, as a caller's thread may have.
void OnSmallStack(const std::function<void()>& in_body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  pthread_t thread;
  // pthread_create takes a plain function, so this lambda captures nothing and receives the body
  // through its argument.
  auto run = [](void* in_arg) -> void* {
    (*static_cast<const std::function<void()>*>(in_arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&in_body)), 0);
  // Waiting here keeps the body and the locals it refers to alive for as long as the thread runs.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// The depth counts the leaf: a depth of 1 gives the leaf itself, and 50000 gives 49999 Not nodes
// above it.
PLMCfgEeNodeRef NotChain(const PLMCfgEeNodeRef& in_leaf, int in_depth) {
  PLMCfgEeNodeRef n = in_leaf;
  for (int i = 1; i < in_depth; ++i) n = PLMCfgEeNodeRef(new PLMCfgEeNot(n));
  return n;
}

// Criteria nested 50 000 deep are copied, compared, written as text and
// destroyed without recursion; every walker that recurses refuses them
// with a failure code. Criteria at the stored forms' limit still work.
TEST(PLMCfgEeNode, DeepCriteriaAreSafeOnASmallStack) {
  TwoModels m;
  OnSmallStack([&m] {
    const int deep = 50000;
    PLMCfgEeNodeRef chain = NotChain(m.OptionLeaf(G_RED), deep);
    PLMCfgEeNodeRef andChain = m.OptionLeaf(G_RED);
    // Each round puts the former chain in as the second child, so the depth grows by one and Red
    // ends up at the bottom. This tests nodes with two children, where a walker has to remember
    // what is still to be visited.
    for (int i = 1; i < deep; ++i) andChain = PLMCfgEeNodeRef(new PLMCfgEeAnd(m.OptionLeaf(G_BLUE), andChain));
    PLMCfgEeNodeRef copy = chain->clone();
    EXPECT_TRUE(copy->isSameAs(*chain));
    EXPECT_TRUE(andChain->clone()->isSameAs(*andChain));
    EXPECT_FALSE(copy->isSameAs(*andChain));
    const std::string text = copy->toString().str();
    // Each of the 49999 Not nodes writes the four characters of "NOT ", and the leaf adds nine:
    // 199996 + 9 = 200005.
    EXPECT_EQ(text.size(), 4u * (deep - 1) + std::string("Color:Red").size());
    EXPECT_EQ(text.substr(text.size() - 13), "NOT Color:Red");
    EXPECT_EQ(PLMCfgEeNode::CheckDepth(*chain), E_INVALIDARG);
    EXPECT_EQ(PLMCfgEeNode::CheckDepth(*andChain), E_INVALIDARG);

    auto* eff = new PLMCfgEeEffectivityExpression();
    // The expression shares the chain through its handle. The map then owns the expression, and
    // DeleteAll below frees it on the small stack.
    eff->setModelCriteria(*m.bike, chain);
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(2), eff), S_OK);
    PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
    EXPECT_EQ(PLMCfgEeSemanticServices::Develop(*eff), E_INVALIDARG);
    EXPECT_EQ(PLMCfgEeSemanticServices::TransformToView(*eff, 1, dicos, nullptr), E_INVALIDARG);
    PLMCfgBinaryExprData data;
    EXPECT_EQ(PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(map, m.ctx, data, 0, 0), E_INVALIDARG);
    PLMCfgBioBufferOut out;
    EXPECT_EQ(PLMCfgBinaryExprParser::Write(map, data, out, 1), E_INVALIDARG);
    EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(map, out, dicos, 1), E_INVALIDARG);
    // Both calls above were given this buffer, so its size of 0 shows that neither wrote a part
    // before refusing.
    EXPECT_EQ(out.GetSize(), 0u);
    map.DeleteAll();

    // At the limit: stored, read back and computed on.
    auto* atLimit = new PLMCfgEeEffectivityExpression();
    // The limit includes the leaf, so this is the deepest chain the stored forms accept.
    atLimit->setModelCriteria(*m.bike, NotChain(m.OptionLeaf(G_RED), PLMCfgEe_MaxCriteriaDepth));
    PLMCfgInMap limitMap(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
    ASSERT_EQ(limitMap.Put(PLMCfgInIntHolder(2), atLimit), S_OK);
    PLMCfgBinaryExprData limitData;
    PLMCfgBioBufferOut written;
    EXPECT_EQ(PLMCfgBinaryExprParser::Write(limitMap, limitData, written, 1), S_OK);
    PLMCfgBioBufferOut compiled;
    EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(limitMap, compiled, dicos, 1), S_OK);
    // Comes after both writes because it changes the expression in place and would otherwise alter
    // what they store.
    EXPECT_EQ(PLMCfgEeSemanticServices::Simplify(*atLimit), S_OK);
    limitMap.DeleteAll();
    PLMCfgBinaryExprData read;
    read.m_pBinaryExpression = new PLMCfgBioBuffer(written.GetData(), written.GetSize());
    read.createVolatileCriteriaList(m.ctx);
    PLMCfgInMap* back = nullptr;
    EXPECT_EQ(PLMCfgBinaryExprParser::Read(read, back), S_OK);
    // The EXPECT above does not stop the test, so a failed read can arrive here with a null map.
    if (back) {
      back->DeleteAll();
      delete back;
    }
  });
}

}  // namespace
