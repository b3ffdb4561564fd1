// End to end: the comparisons between real effectivity, filter and change
// expressions on random conditions over the car (two colours, three product
// states) answer what enumerating its six configurations answers, for every
// view of the effectivity. Seeded; runs in about a second.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "ComparisonTestSupport.h"

namespace {

using namespace cmp_test;

// A configuration of the car: colour 0 Red, 1 Blue; state 0 A, 1 B, 2 C.
struct Config {
  // The state numbers follow the revision order, which lets a range be tested by comparing
  // integers.
  int color, state;
};
// Indexed by the numbers in Config, so the order of both arrays must match that numbering.
const char* const kColors[] = {"Red", "Blue"};
const char* const kStates[] = {"A", "B", "C"};

// A random condition: its XML body and its meaning.
struct Condition {
  // Both members must be built from the same draws. If they drifted apart, the enumeration would
  // judge a different condition from the one compiled.
  std::string xml;
  std::function<bool(const Config&)> holds;
};

// With depth left, five shapes are possible; at depth 0 only the two leaves, colour and range, so
// the recursion ends. A depth of 2 gives at most four leaves, as in an Or of two Ands.
Condition Random(std::mt19937& rng, int in_depth) {
  const int pick = static_cast<int>(rng() % (in_depth > 0 ? 5 : 2));
  if (pick == 0) {
    const int color = static_cast<int>(rng() % 2);
    return {Color(kColors[color]), [color](const Config& c) { return c.color == color; }};
  }
  if (pick == 1) {
    int from = static_cast<int>(rng() % 3), to = static_cast<int>(rng() % 3);
    // Ordered bounds keep the range from being inverted: draws of 2 and 0 become A to C, and equal
    // draws give a single state.
    if (from > to) std::swap(from, to);
    // Both bounds are inclusive in the predicate, so A to B holds for states 0 and 1.
    return {std::string("<SerialSeries Type=\"ProductState\" Name=\"Car\"><Range From=\"Car\" FromRevision=\"") +
                kStates[from] + "\" To=\"Car\" ToRevision=\"" + kStates[to] + "\"/></SerialSeries>",
            [from, to](const Config& c) { return c.state >= from && c.state <= to; }};
  }
  if (pick == 2) {
    // The operand is captured by value below because the returned predicate outlives this local.
    Condition a = Random(rng, in_depth - 1);
    return {"<Not>" + a.xml + "</Not>", [a](const Config& c) { return !a.holds(c); }};
  }
  // Separate declarators fix the order of the draws, a before b. Two calls inside one expression
  // could be evaluated in either order and give other conditions for the same seed.
  Condition a = Random(rng, in_depth - 1), b = Random(rng, in_depth - 1);
  if (pick == 3)
    return {"<And>" + a.xml + b.xml + "</And>", [a, b](const Config& c) { return a.holds(c) && b.holds(c); }};
  return {"<Or>" + a.xml + b.xml + "</Or>", [a, b](const Config& c) { return a.holds(c) || b.holds(c); }};
}

// A random filter: one colour, and a product state or none.
struct FilterCondition {
  int color, state;  // state -1: none
  // Without a state the filter accepts three of the six configurations, with a state exactly one.
  bool holds(const Config& c) const { return c.color == color && (state < 0 || c.state == state); }
};

struct Verdict {
  // Equality and inclusion hold until a counterexample is met, intersection fails until a common
  // configuration is met. A condition b that never holds is therefore included in any a but
  // intersects none.
  int equal = 1, includes = 1, intersects = 0;  // includes: b => a
};
template <class A, class B>
Verdict Enumerate(const A& a, const B& b) {
  Verdict v;
  for (int color = 0; color < 2; ++color)
    for (int state = 0; state < 3; ++state) {
      const Config c{color, state};
      const bool ia = a(c), ib = b(c);
      if (ia != ib) v.equal = 0;
      // Only a configuration in b and outside a breaks the inclusion, so the order of the
      // arguments matters.
      if (ib && !ia) v.includes = 0;
      if (ia && ib) v.intersects = 1;
    }
  return v;
}

class ComparisonsCrossCheck : public ComparisonFixture {};

TEST_F(ComparisonsCrossCheck, RealExpressionsAgreeWithEnumerationInEveryView) {
  // The fixed seed makes a failing round repeatable. Reducing the raw numbers with a modulo, not a
  // library distribution, keeps the draws equal on every standard library.
  std::mt19937 rng(20261227);
  int seen[3] = {0, 0, 0};
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Every third round the second condition is the first one written otherwise.
    const auto second = [&](const Condition& in_first) {
      // Rounds 0, 3, up to 21 take the double negation, so at least eight rounds have equal pairs,
      // which independent draws might seldom give.
      return round % 3 == 0 ? Condition{"<Not><Not>" + in_first.xml + "</Not></Not>", in_first.holds} : Random(rng, 2);
    };
    const Condition effA = Random(rng, 2), effB = second(effA), chgA = Random(rng, 2), chgB = second(chgA);
    // The modulo gives 0 to 3, and subtracting 1 gives -1 to 2, where -1 means no state. The cast
    // comes first so that 0 minus 1 is computed on a signed number.
    const FilterCondition fltA{static_cast<int>(rng() % 2), static_cast<int>(rng() % 4) - 1};
    const FilterCondition fltB{static_cast<int>(rng() % 2), static_cast<int>(rng() % 4) - 1};
    SCOPED_TRACE(effA.xml + " / " + effB.xml + " / " + chgA.xml + " / " + chgB.xml);
    const auto filter = [&](const FilterCondition& f) {
      return Filter<ORXCfgFilterExpression>(kColors[f.color], f.state < 0 ? nullptr : kStates[f.state]);
    };
    // The filter is copied into the returned predicate, which would otherwise refer to an argument
    // of a finished call.
    const auto holds = [](const FilterCondition& f) { return [f](const Config& c) { return f.holds(c); }; };
    ORXRefPtr<ORXCfgFilterExpression> fa = filter(fltA), fb = filter(fltB);
    ORXRefPtr<ORXCfgChangeExpression> ca = Change<ORXCfgChangeExpression>(chgA.xml);
    ORXRefPtr<ORXCfgChangeExpression> cb = Change<ORXCfgChangeExpression>(chgB.xml);
    ORXRefPtr<ORXICfgExpressionAnalysis> faA = AnalysisOf(*fa), fbA = AnalysisOf(*fb);
    ORXRefPtr<ORXICfgExpressionAnalysis> caA = AnalysisOf(*ca), cbA = AnalysisOf(*cb);

    for (PLMCfgExpressionView view : {PLMCfgExpressionView_Source, PLMCfgExpressionView_Current,
                                      PLMCfgExpressionView_Projected, PLMCfgExpressionView_None}) {
      SCOPED_TRACE("view " + std::to_string(view));
      // The view is given at construction, so the effectivities are rebuilt for each view, while
      // filters and changes are built once per round.
      ORXRefPtr<ORXCfgEffectivityExpression> ea = Effectivity<ORXCfgEffectivityExpression>(effA.xml, view);
      ORXRefPtr<ORXCfgEffectivityExpression> eb = Effectivity<ORXCfgEffectivityExpression>(effB.xml, view);
      ORXRefPtr<ORXICfgExpressionAnalysis> ebA = AnalysisOf(*eb);
      // The expected verdict does not depend on the view, so the four views must give the same
      // answers. Its arguments stand in the order of the calls: b included in a matches ea
      // including eb.
      const Verdict ee = Enumerate(effA.holds, effB.holds);
      // -1 is no possible verdict, so a first call that succeeds without writing is noticed.
      int result = -1;
      ASSERT_EQ(ea->IsEqual(*ebA, result), S_OK);
      EXPECT_EQ(result, ee.equal);
      ASSERT_EQ(ea->IsIncluding(*ebA, result), S_OK);
      EXPECT_EQ(result, ee.includes);
      ASSERT_EQ(ea->IsIntersect(*ebA, result), S_OK);
      EXPECT_EQ(result, ee.intersects);
      seen[0] += ee.equal;
      seen[1] += ee.includes;
      seen[2] += ee.intersects;

      // Effectivity and filter intersect the same way from either side.
      const Verdict ef = Enumerate(effA.holds, holds(fltA));
      ASSERT_EQ(ea->IsIntersect(*faA, result), S_OK);
      EXPECT_EQ(result, ef.intersects);
      ORXRefPtr<ORXICfgExpressionAnalysis> eaA = AnalysisOf(*ea);
      ASSERT_EQ(fa->IsIntersect(*eaA, result), S_OK);
      EXPECT_EQ(result, ef.intersects);
    }

    // These pairs involve no effectivity and so no view, and run once per round. The filter's
    // intersection with another filter is left out because it answers E_NOTIMPL.
    int result = -1;
    ASSERT_EQ(fa->IsEqual(*fbA, result), S_OK);
    EXPECT_EQ(result, Enumerate(holds(fltA), holds(fltB)).equal);
    ASSERT_EQ(fa->IsIntersect(*caA, result), S_OK);
    EXPECT_EQ(result, Enumerate(holds(fltA), chgA.holds).intersects);
    ASSERT_EQ(ca->IsIntersect(*fbA, result), S_OK);
    EXPECT_EQ(result, Enumerate(chgA.holds, holds(fltB)).intersects);
    ASSERT_EQ(ca->IsEqual(*cbA, result), S_OK);
    EXPECT_EQ(result, Enumerate(chgA.holds, chgB.holds).equal);
  }
  // The rounds met both answers of each question.
  for (int n : seen) {
    // Each counter can reach 96, 24 rounds times 4 views. Both extremes are refused, since an
    // implementation giving a constant answer could then pass. The bound must follow the number of
    // rounds and views.
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 24 * 4);
  }
}

}  // namespace
