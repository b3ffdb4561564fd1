// The semantic services on their odd paths: refused arguments, budget
// overflow, reference cycles, filters, and the changes a compiled binary names.
#include <gtest/gtest.h>

#include "PLMCfgBioBufferOut.h"
#include "PLMCfgDnfVisitorGetChanges.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeSemanticServices.h"
#include "PLMCfgEeSemanticWorld.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"

using namespace semantic_test;

namespace {

PLMCfgEeNodeRef Opt(World& w, int color) {
  PLMCfgEeNodeRef n;
  PLMCfgEeOptionNode::Make(*w.color->getValues()[color], n);
  return n;
}

PLMCfgEeNodeRef Or2(const PLMCfgEeNodeRef& a, const PLMCfgEeNodeRef& b) { return PLMCfgEeNodeRef(new PLMCfgEeOr(a, b)); }

struct MapOf {
  PLMCfgInMap map{PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType()};
  explicit MapOf(PLMCfgEeExpression* e) { map.Put(PLMCfgInIntHolder(2), e); }
  ~MapOf() { map.DeleteAll(); }
};

TEST(PLMCfgEeSemanticServices, RefusedArgumentsChangeNothing) {
  World w;
  PLMCfgEeEffectivityExpression e;
  e.setModelCriteria(*w.models[0], Or2(Opt(w, 0), Opt(w, 1)));
  const std::string before = e.toString().str();
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  EXPECT_EQ(PLMCfgEeSemanticServices::TransformToView(e, 3, dicos, nullptr), S_FALSE);
  EXPECT_EQ(PLMCfgEeSemanticServices::TransformToView(e, 4, dicos, nullptr), E_INVALIDARG);
  EXPECT_EQ(PLMCfgEeSemanticServices::TransformToView(e, -1, dicos, nullptr), E_INVALIDARG);
  EXPECT_EQ(PLMCfgEeSemanticServices::ApplyOperation(e, 2, e, dicos), E_INVALIDARG);
  PLMCfgInSet notModels;  // any engine object
  notModels.Put(w.color);
  EXPECT_EQ(PLMCfgEeSemanticServices::ApplyOperation(e, 0, e, notModels), E_INVALIDARG);
  EXPECT_EQ(e.toString().str(), before);
}

TEST(PLMCfgEeSemanticServices, BudgetOverflowIsAResultAndChangesNothing) {
  World w;
  PLMCfgEeEffectivityExpression e;
  e.setGlobalCriteria(Or2(Opt(w, 0), PLMCfgEeNodeRef(new PLMCfgEeNot(Opt(w, 2)))));
  const std::string before = e.toString().str();
  PLMCfgEeSemanticOptions none;
  none.nodeBudget = 0;
  // Rows that overlap (Red; units from 10) need a BDD to be made irredundant.
  PLMCfgEeNodeRef units;
  ASSERT_EQ(S_OK, PLMCfgEeSerialRangeNode::MakeUnitRange(*w.units, 10, 0, false, units));
  PLMCfgEeEffectivityExpression overlapping;
  overlapping.setGlobalCriteria(Or2(Opt(w, 0), units));
  const std::string overlappingBefore = overlapping.toString().str();
  EXPECT_EQ(PLMCfgEeSemanticServices::Develop(overlapping, none), E_OUTOFMEMORY);
  EXPECT_EQ(PLMCfgEeSemanticServices::Simplify(overlapping, none), E_OUTOFMEMORY);
  EXPECT_EQ(overlapping.toString().str(), overlappingBefore);
  // The compiled form of rows that need no BDD is made without nodes; these need some.
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  PLMCfgBioBufferOut out;
  MapOf m(overlapping.clone());
  EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(m.map, out, dicos, 1, none), E_OUTOFMEMORY);
  EXPECT_EQ(out.GetSize(), 0u);
  MapOf rows(e.clone());
  EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(rows.map, out, dicos, 1, none), S_OK);
  // Too many cubes for the developed form is not a failure: the factored
  // form (one cube, Color in {Red, Green}) is kept instead.
  PLMCfgEeSemanticOptions few;
  few.maxCubes = 1;
  PLMCfgEeEffectivityExpression capped;
  capped.setGlobalCriteria(Or2(Opt(w, 0), PLMCfgEeNodeRef(new PLMCfgEeNot(Opt(w, 2)))));
  ASSERT_EQ(PLMCfgEeSemanticServices::Develop(capped, few), S_OK);
  EXPECT_EQ(capped.toString().str().find("NOT"), std::string::npos) << capped.toString().str();
  // Within the budget: Red or not Blue is "Red or Green".
  ASSERT_EQ(PLMCfgEeSemanticServices::Simplify(e), S_OK);
  EXPECT_EQ(e.toString().str().find("NOT"), std::string::npos) << e.toString().str();
}

// A budget that overflows half-way: the yes/no question is still answered (by SAT).
TEST(PLMCfgEeSemanticServices, DecouplingFallsBackToSatBeyondTheBudget) {
  World w;
  auto unitRange = [&w](int from, int to) {
    PLMCfgEeNodeRef n;
    PLMCfgEeSerialRangeNode::MakeUnitRange(*w.units, from, to, true, n);
    return n;
  };
  PLMCfgEeEffectivityExpression e;  // (Red and units 2..3) or (Green and units 4..5): does not split
  e.setModelCriteria(*w.models[0], Or2(PLMCfgEeNodeRef(new PLMCfgEeAnd(Opt(w, 0), unitRange(2, 3))),
                                       PLMCfgEeNodeRef(new PLMCfgEeAnd(Opt(w, 1), unitRange(4, 5)))));
  PLMCfgEeSemanticOptions small;
  small.nodeBudget = 3;
  PLMCfgEeEffectivityExpression* evo = nullptr;
  PLMCfgEeEffectivityExpression* var = nullptr;
  EXPECT_EQ(PLMCfgEeSemanticServices::ClassifyAndDecouple(e, evo, var, small), S_FALSE);
  EXPECT_EQ(evo, nullptr);
  EXPECT_EQ(var, nullptr);
  PLMCfgEeEffectivityExpression p;  // Red and units 2..3: splits, but its parts need more nodes
  p.setModelCriteria(*w.models[0], PLMCfgEeNodeRef(new PLMCfgEeAnd(Opt(w, 0), unitRange(2, 3))));
  EXPECT_EQ(PLMCfgEeSemanticServices::ClassifyAndDecouple(p, evo, var, small), E_OUTOFMEMORY);
  ASSERT_EQ(PLMCfgEeSemanticServices::ClassifyAndDecouple(p, evo, var), S_OK);
  std::unique_ptr<PLMCfgEeEffectivityExpression> he(evo), hv(var);
  EXPECT_NE(evo, nullptr);
  EXPECT_NE(var, nullptr);
}

TEST(PLMCfgEeSemanticServices, ReferenceCyclesAreRefused) {
  World w;
  auto* self = new PLMCfgEeEffectivityExpression;
  self->setGlobalCriteria(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*w.inh)));
  PLMCfgEeExpression* x = self;
  w.inh->setExpr(x);
  PLMCfgEeEffectivityExpression e;
  e.setGlobalCriteria(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*w.inh)));
  PLMCfgEeEffectivityExpression* evo = nullptr;
  PLMCfgEeEffectivityExpression* var = nullptr;
  EXPECT_EQ(PLMCfgEeSemanticServices::ClassifyAndDecouple(e, evo, var), E_FAIL);
  EXPECT_EQ(PLMCfgEeSemanticServices::SubstituteReferencedEffsByCriteria(e), E_FAIL);
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  PLMCfgBioBufferOut out;
  MapOf m(e.clone());
  EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(m.map, out, dicos, 1), E_FAIL);
  // Without resolution a reference is an atom: develop is fine.
  EXPECT_EQ(PLMCfgEeSemanticServices::Develop(e), S_OK);
}

// A filter selects Red and dismisses Radio on Bike, and nothing elsewhere.
TEST(PLMCfgEeSemanticServices, FilterCompilesToWhatItSelects) {
  World w;
  auto* f = new PLMCfgEeFilterExpression(w.models[0]);
  ASSERT_EQ(f->selectOption(*w.color->getValues()[0], PLMCfgEeFilterExpression::SELECTED_BY_USER), S_OK);
  ASSERT_EQ(f->selectOption(*w.extras->getOptionVars()[0], PLMCfgEeFilterExpression::DISMISSED), S_OK);
  MapOf m(f);
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  PLMCfgFltEffectivity eff;
  ASSERT_EQ(PLMCfgExpressionDBDataServices::Compile(m.map, dicos, 1, PLMCfgInGuid(), eff), S_OK);
  auto got = w.Table(w.Compiled(eff, 2, 1));
  auto expected = w.Table([](const Config& c) { return c.model == 0 && c.color == 0 && !(c.extras & 1); });
  EXPECT_EQ(w.Diff(expected, got), "");
}

TEST(PLMCfgEeSemanticServices, CompiledBinaryNamesTheChangesUsed) {
  World w;
  std::mt19937 rng(5);
  w.SetNamedExpressions(rng);
  PLMCfgEeEffectivityExpression e;
  e.setGlobalCriteria(Or2(Opt(w, 0), PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*w.changes[3]))));
  PLMCfgEePredefEff* c1 = w.changes[0];
  ASSERT_EQ(e.addOperation(PLMCfgEeExpressionOperation::CUT, c1, 0), S_OK);
  MapOf m(e.clone());
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  PLMCfgFltEffectivity eff;
  ASSERT_EQ(PLMCfgExpressionDBDataServices::Compile(m.map, dicos, 3, PLMCfgInGuid(), eff), S_OK);
  PLMCfgDnfVisitorGetChanges v;
  ASSERT_EQ(eff.visitDnf(v, PLMCfgInGuid(), 2, 1, 1, 0, 1), S_OK);
  EXPECT_EQ(v.GetChanges().size(), 2u);
  EXPECT_EQ(v.GetChanges().count(w.changes[0]->getGuid()), 1u);
  EXPECT_EQ(v.GetChanges().count(w.changes[3]->getGuid()), 1u);

  PLMCfgEeEffectivityExpression plain;
  plain.setGlobalCriteria(Opt(w, 1));
  MapOf m2(plain.clone());
  PLMCfgFltEffectivity eff2;
  ASSERT_EQ(PLMCfgExpressionDBDataServices::Compile(m2.map, dicos, 1, PLMCfgInGuid(), eff2), S_OK);
  PLMCfgDnfVisitorGetChanges none;
  ASSERT_EQ(eff2.visitDnf(none, PLMCfgInGuid(), 2, 1, 1, 0, 1), S_OK);
  EXPECT_TRUE(none.GetChanges().empty());
  // A single-view binary cannot answer for another view.
  EXPECT_EQ(eff2.visitDnf(none, PLMCfgInGuid(), 2, 2, 1, 0, 1), E_INVALIDARG);
}

}  // namespace

namespace {

// The projected view applies the operations of defined changes only: a
// change that is not defined (a DWS entry) leaves the effectivity as it is,
// while the same change defined cuts it.
TEST(PLMCfgEeSemanticServices, AnUndefinedChangeDoesNotApplyInTheProjectedView) {
  World w;
  auto change = [&w](unsigned char in_tag, bool in_defined) {
    auto* c = in_defined ? new PLMCfgEePredefEff(S("Def"), Guid(in_tag), PLMCfgEePredefEff::UNPUBLISHED,
                                                 PLMCfgEePredefEff::TYPE_GLOBAL)
                         : new PLMCfgEePredefEff(S("Undef"), Guid(in_tag), static_cast<unsigned char>(0),
                                                 PLMCfgEePredefEff::TYPE_GLOBAL);
    auto* x = new PLMCfgEeChangeExpression();
    x->setGlobalCriteria(Opt(w, 0));
    EXPECT_EQ(c->setExpr(x), S_OK);
    EXPECT_EQ(w.ctx.AddChangeRef(c), S_OK);
    return c;
  };
  PLMCfgEePredefEff* undefined = change(90, false);
  PLMCfgEePredefEff* defined = change(91, true);
  ASSERT_FALSE(undefined->isDefined());
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  auto projected = [&](PLMCfgEePredefEff* in_cut) {
    PLMCfgEeEffectivityExpression e;
    e.setGlobalCriteria(Or2(Opt(w, 0), Opt(w, 1)));
    if (in_cut) {
      EXPECT_EQ(e.addOperation(PLMCfgEeExpressionOperation::CUT, in_cut, 0), S_OK);
    }
    EXPECT_EQ(PLMCfgEeSemanticServices::TransformToView(e, 2, dicos, nullptr), S_OK);
    const std::string text = e.toString().str();
    return text.substr(0, text.find(" ops:"));
  };
  const std::string plain = projected(nullptr);
  EXPECT_EQ(projected(undefined), plain);
  EXPECT_NE(projected(defined), plain);
}

}  // namespace
