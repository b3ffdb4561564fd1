// The three reviewer checks on one table of expressions: each refuses
// exactly what it is for, with 0x80090126 and a reason, and passes the rest.
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestModels.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeRefuseEvolutionReviewer.h"
#include "PLMCfgEeRefuseNotReviewer.h"
#include "PLMCfgEeRefuseVariantReviewer.h"

using namespace engine_test;

namespace {

// Builds a table of expressions, each tagged with bits for the kinds of criteria it holds, and
// runs the three reviewers over every row. A reviewer has to refuse exactly the rows whose tag
// shares its bit, so the expected result is computed from the tag instead of being written out for
// each pair. A second test covers the engine's casts and an expression that reaches itself through
// a reference. The values are separate powers of two so that one row can carry several kinds.
enum Holds { kNone = 0, kNot = 1, kEvol = 2, kVar = 4 };

struct Case {
  const char* name;
  int holds;
  std::unique_ptr<PLMCfgEeExpression> expr;
};

PLMCfgEeNodeRef StateFromB(TwoModels& m) {
  PLMCfgEeSerialVarValue* b = nullptr;
  b = m.bike->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE)->getRevision(1);
  PLMCfgEeNodeRef r;
  EXPECT_EQ(PLMCfgEeSerialRangeNode::MakeRevisionRange(*b, nullptr, r), S_OK);
  return r;
}

// The rows refer to options, models and named effectivities of m, so m has to outlive the returned
// vector.
std::vector<Case> Cases(TwoModels& m) {
  std::vector<Case> cs;
  auto eff = [&](const char* name, int holds, PLMCfgEeNodeRef global, PLMCfgEeNodeRef bike) {
    auto* e = new PLMCfgEeEffectivityExpression;
    // A null reference means that the criterion is not set at all, which differs from setting a
    // constant such as PLMCfgEeTrue.
    if (!global.IsNull()) e->setGlobalCriteria(global);
    if (!bike.IsNull()) e->setModelCriteria(*m.bike, bike);
    cs.push_back(Case{name, holds, std::unique_ptr<PLMCfgEeExpression>(e)});
  };
  PLMCfgEeNodeRef none;
  eff("empty", kNone, none, none);
  eff("constants only", kNone, PLMCfgEeNodeRef(new PLMCfgEeTrue), PLMCfgEeNodeRef(new PLMCfgEeFalse));
  eff("variant atom", kVar, none, m.OptionLeaf(G_RADIO));
  eff("evolution atom", kEvol, none, StateFromB(m));
  // The tag is 1 | 4 = 5, so the negation and variant reviewers must both refuse this row, while 5
  // & 2 = 0 lets the evolution reviewer pass it.
  eff("negation of a variant atom, deep in an Or",
      kNot | kVar, PLMCfgEeNodeRef(new PLMCfgEeOr(PLMCfgEeNodeRef(new PLMCfgEeFalse),
                                                   PLMCfgEeNodeRef(new PLMCfgEeNot(m.OptionLeaf(G_RED))))),
      none);
  eff("variant and evolution", kVar | kEvol, m.OptionLeaf(G_RED), StateFromB(m));
  // CA1 means Color:Red: its reference is a variant criterion; DWS1 has no
  // expression and is an opaque atom, neither variant nor evolution.
  eff("reference to a change with an expression", kVar, PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*m.ca1)), none);
  eff("reference to an opaque named effectivity", kNone, PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*m.dws1)), none);

  auto* flt = new PLMCfgEeFilterExpression(m.bike);
  // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
  // function that returns a vector.
  EXPECT_EQ(flt->selectOption(*m.Option(G_RED), PLMCfgEeFilterExpression::SELECTED_BY_USER), S_OK);
  cs.push_back(Case{"filter selecting an option", kVar, std::unique_ptr<PLMCfgEeExpression>(flt)});
  auto* fltEvol = new PLMCfgEeFilterExpression(m.bike);
  EXPECT_EQ(fltEvol->addEvolutionValue(StateFromB(m)), S_OK);
  cs.push_back(Case{"filter with an evolution value", kEvol, std::unique_ptr<PLMCfgEeExpression>(fltEvol)});
  return cs;
}

TEST(PLMCfgEeRefuseReviewers, EachRefusesWhatItIsForWith0x80090126) {
  TwoModels m;
  struct Check {
    int refuses;
    std::unique_ptr<PLMCfgEeReviewer> reviewer;
    const char* reason;
  };
  Check checks[] = {
      {kNot, std::make_unique<PLMCfgEeRefuseNotReviewer>(), "The expression contains a negation"},
      {kEvol, std::make_unique<PLMCfgEeRefuseEvolutionReviewer>(), "The expression contains evolution criteria"},
      {kVar, std::make_unique<PLMCfgEeRefuseVariantReviewer>(), "The expression contains variant criteria"},
  };
  for (Case& c : Cases(m)) {
    for (Check& ch : checks) {
      SCOPED_TRACE(std::string(c.name) + " / " + ch.reason);
      // The marker text shows whether a passing check leaves the caller's message alone; an empty
      // string could not tell that from a message being cleared.
      PLMCfgInString message("untouched");
      HRESULT hr = ch.reviewer->checkExpression(*c.expr, message);
      if (c.holds & ch.refuses) {
        // The cast gives the unsigned literal the signed type of HRESULT, so both sides compare as
        // the same type.
        EXPECT_EQ(hr, static_cast<HRESULT>(0x80090126u));
        EXPECT_EQ(message, PLMCfgInString(ch.reason));
      } else {
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(message, PLMCfgInString("untouched"));
      }
    }
  }
}

TEST(PLMCfgEeRefuseReviewers, ChecksAreEngineObjectsAndSeeReferencesOnce) {
  TwoModels m;
  std::unique_ptr<PLMCfgEeReviewer> r(new PLMCfgEeRefuseVariantReviewer);
  EXPECT_NE(PLMCfgEeRefuseVariantReviewer::cast(r.get()), nullptr);
  EXPECT_EQ(PLMCfgEeRefuseNotReviewer::cast(r.get()), nullptr);

  // An effectivity whose expression refers to itself is walked once (no loop).
  auto* self = new PLMCfgEePredefEff(S("Loop"), Guid(G_UNUSED), PLMCfgEePredefEff::OFFICIALIZED,
                                     PLMCfgEePredefEff::TYPE_IN_CONTEXT);
  std::unique_ptr<PLMCfgEePredefEff> owner(self);
  auto* loopExpr = new PLMCfgEeChangeExpression;
  // The negation sits only inside the referenced effectivity, so a refusal of e below proves that
  // the reviewer follows references.
  loopExpr->setGlobalCriteria(PLMCfgEeNodeRef(new PLMCfgEeNot(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*self)))));
  ASSERT_EQ(self->setExpr(loopExpr), S_OK);
  PLMCfgEeEffectivityExpression e;
  e.setGlobalCriteria(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*self)));
  PLMCfgInString message;
  EXPECT_EQ(PLMCfgEeRefuseNotReviewer().checkExpression(e, message), static_cast<HRESULT>(0x80090126u));
  // Nothing here is a variant criterion, so this reviewer finds no reason to stop early and must
  // get through the cycle to answer S_OK.
  EXPECT_EQ(r->checkExpression(e, message), S_OK);
}

}  // namespace
