// The engine's decision space as the libraries above it use it: two tables
// merged (options listed in other orders), questions checked against a
// brute-force reading of each side over its own table, on both decision
// paths and in both validity modes; a merge that fails halfway; the states;
// dependencies and projection.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "PLMCfgFltDecisionSpace.h"

namespace {

PLMCfgInGuid G(unsigned char n) {
  unsigned char b[16] = {0xDE, 0xC1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  b[15] = n;
  return PLMCfgInGuid(b);
}

// These numbers only make GUIDs. The literals below use positions in a table instead: option 0 of
// F is kA in table A but kC in table B.
enum : unsigned char { kF = 1, kA, kB, kC, kGFeat, kX, kY, kModel, kTrack, kM1, kM2, kN };

PLMCfgFltCriterion Crit(uint8_t in_kind, unsigned char in_id, std::vector<unsigned char> in_values = {}) {
  PLMCfgFltCriterion c;
  c.kind = in_kind;
  c.id = G(in_id);
  // Only the unit kind gets its series here. A test that needs serial or tree criteria sets series
  // and keys on the result itself.
  if (in_kind == PLMCfgFltCriterion::kUnit) c.series = 13;
  for (unsigned char v : in_values) c.values.push_back(G(v));
  return c;
}

// The options are alternatives: In(0, {0, 1}) over table A reads "a or b". Over table B the same
// feature is criterion 1, and the same set is {1, 2}.
PLMCfgFltLiteral In(uint32_t in_crit, std::vector<uint32_t> in_options) {
  PLMCfgFltLiteral l;
  l.criterion = in_crit;
  l.options = in_options;
  return l;
}
PLMCfgFltLiteral Bit(uint32_t in_crit, uint32_t in_option, bool in_positive) {
  PLMCfgFltLiteral l;
  l.criterion = in_crit;
  l.option = in_option;
  l.positive = in_positive;
  return l;
}
PLMCfgFltLiteral Range(uint32_t in_crit, std::vector<std::pair<int64_t, int64_t>> in_ranges) {
  PLMCfgFltLiteral l;
  l.criterion = in_crit;
  // Each pair becomes a closed range with both ends included. Open-ended ranges cannot be made
  // with this helper.
  for (const auto& r : in_ranges) l.ranges.push_back(PLMCfgFltRange{r.first, true, r.second});
  return l;
}

// Table A: F {a, b, c} exclusive, G {x, y}, unit U. Table B lists them in
// another order, with other option orders: U, F {c, a, b}, G {y, x}.
const std::vector<PLMCfgFltCriterion> kTableA = {Crit(PLMCfgFltCriterion::kExclusiveFeature, kF, {kA, kB, kC}),
                                                 Crit(PLMCfgFltCriterion::kFeature, kGFeat, {kX, kY}),
                                                 Crit(PLMCfgFltCriterion::kUnit, kModel)};
const std::vector<PLMCfgFltCriterion> kTableB = {Crit(PLMCfgFltCriterion::kUnit, kModel),
                                                 Crit(PLMCfgFltCriterion::kExclusiveFeature, kF, {kC, kA, kB}),
                                                 Crit(PLMCfgFltCriterion::kFeature, kGFeat, {kY, kX})};

// One configuration, by GUID: the options that are on (mode 1: exactly one of F), the unit.
struct Config {
  std::set<PLMCfgInGuid> on;
  int64_t unit = 0;
};

// The oracle: a sum of products read over its own table.
bool Holds(const PLMCfgFltSop& in_sop, const std::vector<PLMCfgFltCriterion>& in_table, const Config& in_c) {
  for (const PLMCfgFltCube& cube : in_sop) {
    // Starts true, so a cube without literals holds, and a sum without cubes falls through to
    // false. The cases use both as constants.
    bool all = true;
    for (const PLMCfgFltLiteral& l : cube) {
      const PLMCfgFltCriterion& c = in_table[l.criterion];
      // Any kind other than the two feature kinds is read as a unit range, which is enough for
      // tables A and B but not for tables with other kinds. In mode 0 several options of F may be
      // on, and one listed option among them is enough.
      bool yes = false;
      if (c.kind == PLMCfgFltCriterion::kExclusiveFeature)
        for (uint32_t o : l.options) yes = yes || in_c.on.count(c.values[o]) > 0;
      else if (c.kind == PLMCfgFltCriterion::kFeature)
        yes = (in_c.on.count(c.values[l.option]) > 0) == l.positive;
      else
        for (const PLMCfgFltRange& r : l.ranges) yes = yes || (in_c.unit >= r.from && (!r.hasTo || in_c.unit <= r.to));
      all = all && yes;
    }
    if (all) return true;
  }
  return false;
}

// Every configuration of the world: F one of a, b, c (mode 1) or any subset
// (mode 0); any subset of G; units around every boundary the cases use.
void ForEachConfig(bool in_free, const std::function<void(const Config&)>& in_fn) {
  const PLMCfgInGuid f[3] = {G(kA), G(kB), G(kC)}, g[2] = {G(kX), G(kY)};
  for (int fm = 0; fm < 8; ++fm) {
    // fm is a bit mask over a, b and c; 1, 2 and 4 are the masks with exactly one bit. This leaves
    // 3 * 4 * 35 = 420 configurations in mode 1, against 8 * 4 * 35 = 1120 in mode 0.
    if (!in_free && fm != 1 && fm != 2 && fm != 4) continue;
    for (int gm = 0; gm < 4; ++gm)
      for (int64_t u = -2; u <= 32; ++u) {
        Config c;
        for (int i = 0; i < 3; ++i)
          if (fm & (1 << i)) c.on.insert(f[i]);
        for (int i = 0; i < 2; ++i)
          if (gm & (1 << i)) c.on.insert(g[i]);
        c.unit = u;
        in_fn(c);
      }
  }
}

struct PairCase {
  const char* name;
  PLMCfgFltSop a;  // over kTableA
  PLMCfgFltSop b;  // over kTableB
};

// The mode changes some answers. "a or b" against "c" cannot meet when exactly one option is on,
// but does in mode 0, where a and c may be on together. Likewise "true against every option" is an
// equivalence in mode 1 only, since mode 0 has a configuration with no option of F.
TEST(PLMCfgFltDecisionSpaceTest, QuestionsOnMergedTablesMatchTheOracle) {
  const std::vector<PairCase> cases = {
      {"same options, other order", {{In(0, {0, 1})}}, {{In(1, {1, 2})}}},
      {"other option", {{In(0, {0, 1})}}, {{In(1, {0})}}},
      {"narrower range", {{In(0, {0}), Range(2, {{10, 19}})}}, {{In(1, {1}), Range(0, {{12, 15}})}}},
      {"feature bits rewritten",
       {{Bit(1, 0, true)}, {Bit(1, 0, false), In(0, {0})}},
       {{Bit(2, 1, true)}, {In(1, {1})}}},
      {"ranges split", {{Range(2, {{0, 9}})}, {Range(2, {{10, 20}})}}, {{Range(0, {{0, 20}})}}},
      {"true against every option", {{}}, {{In(1, {0, 1, 2})}}},
      {"y without x against false", {{Bit(1, 1, true), Bit(1, 0, false)}}, {}},
  };
  for (const PairCase& c : cases)
    for (bool free : {false, true})
      for (size_t budget : {size_t(1) << 20, size_t(0)}) {
        SCOPED_TRACE(std::string(c.name) + (free ? ", mode 0" : ", mode 1") + (budget ? ", BDD" : ", SAT"));
        // The three "for all" answers start true and the "exists" answer false, so each pass can
        // only turn them the other way.
        bool equal = true, aImpliesB = true, bImpliesA = true, intersect = false;
        ForEachConfig(free, [&](const Config& k) {
          const bool a = Holds(c.a, kTableA, k), b = Holds(c.b, kTableB, k);
          equal = equal && a == b;
          aImpliesB = aImpliesB && (!a || b);
          bImpliesA = bImpliesA && (!b || a);
          intersect = intersect || (a && b);
        });

        PLMCfgFltDecisionSpace space;
        PLMCfgFltRemap ra, rb;
        ASSERT_EQ(space.Merge(kTableA, ra), S_OK);
        ASSERT_EQ(space.Merge(kTableB, rb), S_OK);
        // Criteria with the same GUID are joined, so two tables of three give three, not six.
        ASSERT_EQ(space.Criteria().size(), 3u);
        PLMCfgFltSop sa, sb;
        // Each side's literals hold positions of its own table, so they must go through the remap
        // of that table before they mean anything in the space. Swapping ra and rb would mix up
        // criteria and options.
        PLMCfgFltDecisionSpace::RemapSop(c.a, ra, sa);
        PLMCfgFltDecisionSpace::RemapSop(c.b, rb, sb);
        const PLMCfgFltFunction fa = space.Sop(sa), fb = space.Sop(sb);
        ASSERT_NE(fa, kInvalidFunction);
        ASSERT_NE(fb, kInvalidFunction);
        // The functions are made before this call and the questions asked after it; the space
        // refuses the other order.
        ASSERT_EQ(space.Build(free ? PLMCfgFltDecisionSpace::Validity::kFree : PLMCfgFltDecisionSpace::Validity::kValid),
                  S_OK);
        PLMCfgEeSemanticOptions opt;
        opt.nodeBudget = budget;
        // Both start as the opposite of what is expected, so a call that returned S_OK without
        // writing its outputs would be caught.
        bool yes = !equal, bySat = budget != 0;
        ASSERT_EQ(space.Equivalent(fa, fb, opt, yes, &bySat), S_OK);
        EXPECT_EQ(yes, equal);
        // A node budget of 0 must send the question down the SAT path, and the large one must stay
        // on the BDD path. Without this check both rounds could take the same path unnoticed.
        EXPECT_EQ(bySat, budget == 0);
        ASSERT_EQ(space.Implies(fa, fb, opt, yes), S_OK);
        EXPECT_EQ(yes, aImpliesB);
        ASSERT_EQ(space.Implies(fb, fa, opt, yes), S_OK);
        EXPECT_EQ(yes, bImpliesA);
        ASSERT_EQ(space.Intersects(fa, fb, opt, yes), S_OK);
        EXPECT_EQ(yes, intersect);
      }
}

// Evaluate reads a function at a point as the questions read it: at random
// points of a table of every kind, it answers whether the function meets
// the function that holds at that point alone, in both validity modes.
TEST(PLMCfgFltDecisionSpaceTest, EvaluateAnswersAsTheQuestionsAtEveryKindOfCriterion) {
  // The names are positions in the table below and are used as criterion numbers throughout, so
  // both must keep the same order. kCount is the number of criteria.
  enum : uint32_t { F, GF, U, S, M, T, N, kCount };
  std::vector<PLMCfgFltCriterion> table = {Crit(PLMCfgFltCriterion::kExclusiveFeature, kF, {kA, kB, kC}),
                                           Crit(PLMCfgFltCriterion::kFeature, kGFeat, {kX, kY}),
                                           Crit(PLMCfgFltCriterion::kUnit, kModel),
                                           Crit(PLMCfgFltCriterion::kSerial, kM1, {kA, kB, kC}),
                                           Crit(PLMCfgFltCriterion::kMilestone, kTrack, {kA, kB, kC}),
                                           Crit(PLMCfgFltCriterion::kTree, kM2, {kA, kB, kC, kX}),
                                           Crit(PLMCfgFltCriterion::kNamedEff, kN)};
  table[S].series = 12;
  // The serial criterion is compared by these keys, not by position: the range 15 to 25 picks the
  // second revision, whose key is 20.
  table[S].keys = {10, 20, 30};
  table[T].series = 18;
  // For the tree each key is the parent's position: element 0 is the root, 1 and 3 hang under it,
  // and 2 hangs under 1.
  table[T].keys = {-1, 0, 1, 0};
  const std::vector<std::pair<int64_t, int64_t>> ranges[] = {
      {{-5, 0}, {3, 9}}, {{15, 25}}, {{0, 1}}, {{2, 2}, {0, 0}}, {{INT64_MIN, 12}}, {{21, INT64_MAX - 1}}};
  // A fixed seed, so a failure comes back with the same functions and points on the next run.
  std::mt19937 rng(5);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  auto literal = [&](uint32_t c) {
    switch (c) {
      case F: return In(F, pick(2) ? std::vector<uint32_t>{pick(3)} : std::vector<uint32_t>{0, 2});
      case GF: return Bit(GF, pick(2), pick(2) == 0);
      case N: return Bit(N, 0, pick(2) == 0);
      case T: {
        PLMCfgFltLiteral l;
        l.criterion = T;
        l.items.emplace_back(pick(4), pick(2) == 0);
        return l;
      }
      // Units, revision keys and milestone positions share one pool of ranges. Some entries miss a
      // criterion completely, some list their parts out of order, and two come close to or reach
      // the limits of the 64-bit type.
      default: return Range(c, ranges[pick(6)]);
    }
  };
  for (bool free : {false, true}) {
    SCOPED_TRACE(free ? "mode 0" : "mode 1");
    PLMCfgFltDecisionSpace space;
    PLMCfgFltRemap r;
    ASSERT_EQ(space.Merge(table, r), S_OK);
    std::vector<PLMCfgFltFunction> fs;
    for (int k = 0; k < 12; ++k) {
      // One to three cubes, in which each criterion appears half of the time. A cube may stay
      // empty, which makes the whole function true.
      PLMCfgFltSop sop(1 + pick(3));
      for (PLMCfgFltCube& cube : sop)
        for (uint32_t c = 0; c < kCount; ++c)
          if (pick(2)) cube.push_back(literal(c));
      fs.push_back(space.Sop(sop));
    }
    // Points, each with the function true there alone.
    std::vector<PLMCfgFltPoint> points;
    std::vector<PLMCfgFltFunction> at;
    for (int k = 0; k < 40; ++k) {
      // One slot per criterion, and the kind decides which field counts: index for the exclusive
      // feature in mode 1 and for the tree, chosen for feature options and the named effectivity,
      // value for units, revisions and milestones.
      PLMCfgFltPoint p(kCount);
      std::vector<PLMCfgFltFunction> parts;
      if (free) {
        p[F].chosen = {pick(2) == 0, pick(2) == 0, pick(2) == 0};
        for (uint32_t o = 0; o < 3; ++o) {
          const PLMCfgFltFunction on = space.Literal(In(F, {o}));
          // In mode 0 the options of F are independent, so those that are off must be negated.
          // Otherwise the function would also hold at points with more options on.
          parts.push_back(p[F].chosen[o] ? on : space.Not(on));
        }
      } else {
        p[F].index = pick(3);
        // One literal is enough in mode 1, where the validity rule already keeps the other two
        // options off.
        parts.push_back(space.Literal(In(F, {p[F].index})));
      }
      p[GF].chosen = {pick(2) == 0, pick(2) == 0};
      for (uint32_t o = 0; o < 2; ++o) parts.push_back(space.Literal(Bit(GF, o, p[GF].chosen[o])));
      p[N].chosen = {pick(2) == 0};
      parts.push_back(space.Literal(Bit(N, 0, p[N].chosen[0])));
      p[U].value = static_cast<int64_t>(pick(40)) - 10;
      p[S].value = 10 * (1 + pick(3));  // a revision that exists
      p[M].value = pick(3);
      // A range from the value to itself pins the criterion to that value.
      for (uint32_t c : {U, S, M}) parts.push_back(space.Literal(Range(c, {{p[c].value, p[c].value}})));
      p[T].index = pick(4);
      PLMCfgFltLiteral element;
      element.criterion = T;
      // The flag is false so that the literal stands for this element alone and not for a whole
      // branch, which would let the function hold at other points too.
      element.items.emplace_back(p[T].index, false);
      parts.push_back(space.Literal(element));
      points.push_back(p);
      at.push_back(space.And(parts));
    }
    ASSERT_EQ(space.Build(free ? PLMCfgFltDecisionSpace::Validity::kFree : PLMCfgFltDecisionSpace::Validity::kValid),
              S_OK);
    // Counts how often each answer came up. If all of them were the same, the comparison of 480
    // pairs would prove little, so both must occur.
    int seen[2] = {0, 0};
    for (PLMCfgFltFunction f : fs)
      for (size_t k = 0; k < points.size(); ++k) {
        bool holds = false, meets = false;
        ASSERT_EQ(space.Evaluate(f, points[k], holds), S_OK);
        ASSERT_EQ(space.Intersects(f, at[k], PLMCfgEeSemanticOptions(), meets), S_OK);
        EXPECT_EQ(holds, meets) << "function " << (&f - fs.data()) << " point " << k;
        ++seen[holds];
      }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    // A point that does not fit the table.
    PLMCfgFltPoint bad = points[0];
    bool holds = false;
    // One slot fewer than there are criteria.
    bad.pop_back();
    EXPECT_EQ(space.Evaluate(fs[0], bad, holds), E_INVALIDARG);
    bad = points[0];
    // The tree has elements 0 to 3, so 4 is the first index out of range.
    bad[T].index = 4;
    EXPECT_EQ(space.Evaluate(fs[0], bad, holds), E_INVALIDARG);
  }
}

TEST(PLMCfgFltDecisionSpaceTest, MergeThatFailsLeavesTheTableAsItWas) {
  PLMCfgFltCriterion track = Crit(PLMCfgFltCriterion::kMilestone, kTrack, {kM1, kM2});
  const std::vector<PLMCfgFltCriterion> first = {Crit(PLMCfgFltCriterion::kExclusiveFeature, kF, {kA, kB}), track};
  PLMCfgFltDecisionSpace space;
  PLMCfgFltRemap r;
  ASSERT_EQ(space.Merge(first, r), S_OK);

  // F gains an option and N is added before the track is found in another order.
  PLMCfgFltCriterion swapped = Crit(PLMCfgFltCriterion::kMilestone, kTrack, {kM2, kM1});
  const std::vector<PLMCfgFltCriterion> second = {Crit(PLMCfgFltCriterion::kExclusiveFeature, kF, {kA, kC}),
                                                  Crit(PLMCfgFltCriterion::kFeature, kN, {kX}), swapped};
  PLMCfgFltRemap untouched;
  // A marker value: a failed merge must leave the caller's remap alone as well as the table.
  untouched.criterion = {7};
  // The track was merged with M1 before M2 and now lists them the other way round. Milestone
  // ranges are ranges of positions, so the two orders cannot share one list. For features another
  // order is accepted and remapped.
  EXPECT_EQ(space.Merge(second, untouched), E_FAIL);
  ASSERT_EQ(space.Criteria().size(), 2u);
  EXPECT_EQ(space.Criteria()[0].values, first[0].values);
  EXPECT_EQ(space.Criteria()[1].values, track.values);
  EXPECT_EQ(untouched.criterion, std::vector<uint32_t>{7});

  // The space is still usable: the same table without the clash merges.
  ASSERT_EQ(space.Merge({second[0], second[1]}, r), S_OK);
  // F keeps position 0, and N is appended after F and the track, at 2.
  EXPECT_EQ(r.criterion, (std::vector<uint32_t>{0, 2}));
  // Option a is still 0, while c is new and goes behind a and b, at 2. Existing positions never
  // move, so functions made from an earlier merge would keep their meaning.
  EXPECT_EQ(r.values[0], (std::vector<uint32_t>{0, 2}));
}

TEST(PLMCfgFltDecisionSpaceTest, CallsOutOfStateOrWithForeignFunctionsAreRefused) {
  PLMCfgFltDecisionSpace space;
  PLMCfgFltRemap r;
  ASSERT_EQ(space.Merge(kTableA, r), S_OK);
  EXPECT_EQ(space.Literal(In(3, {0})), kInvalidFunction);  // no such criterion
  EXPECT_EQ(space.Literal(In(0, {3})), kInvalidFunction);  // no such option
  EXPECT_EQ(space.Literal(Bit(1, 2, true)), kInvalidFunction);
  // An invalid function put into another one gives an invalid result, so a chain of calls can be
  // checked once at its end.
  EXPECT_EQ(space.Not(kInvalidFunction), kInvalidFunction);
  EXPECT_EQ(space.And({space.True(), 12345}), kInvalidFunction);
  const PLMCfgFltFunction f = space.Literal(In(0, {1}));
  ASSERT_NE(f, kInvalidFunction);

  const PLMCfgEeSemanticOptions opt;
  bool yes = true;
  std::vector<bool> deps;
  bool t = false, fl = false;
  // Before Build a question is a matter of state and gives E_FAIL; after it, an unknown function
  // gives E_INVALIDARG. In both cases the output keeps its value.
  EXPECT_EQ(space.Equivalent(f, f, opt, yes), E_FAIL);  // not built yet
  EXPECT_EQ(space.Dependencies(f, opt, deps, t, fl), E_FAIL);
  EXPECT_TRUE(yes);

  ASSERT_EQ(space.Build(), S_OK);
  EXPECT_TRUE(space.IsBuilt());
  EXPECT_EQ(space.Build(), E_FAIL);
  // Once built, the space takes neither criteria nor new functions, even a literal that would have
  // been accepted before.
  EXPECT_EQ(space.Merge(kTableB, r), E_FAIL);
  EXPECT_EQ(space.Literal(In(0, {0})), kInvalidFunction);
  EXPECT_EQ(space.Not(f), kInvalidFunction);
  EXPECT_EQ(space.Equivalent(f, 12345, opt, yes), E_INVALIDARG);
  EXPECT_EQ(space.Intersects(kInvalidFunction, f, opt, yes), E_INVALIDARG);
  EXPECT_TRUE(yes);
  ASSERT_EQ(space.Equivalent(f, f, opt, yes), S_OK);
  EXPECT_TRUE(yes);
}

TEST(PLMCfgFltDecisionSpaceTest, DependenciesAndProjectionReadTheFunctionNotItsText) {
  // B {b0, b1, b2} exclusive, X {x}.
  const std::vector<PLMCfgFltCriterion> table = {Crit(PLMCfgFltCriterion::kExclusiveFeature, kF, {kA, kB, kC}),
                                                 Crit(PLMCfgFltCriterion::kFeature, kGFeat, {kX})};
  PLMCfgFltDecisionSpace space;
  PLMCfgFltRemap r;
  ASSERT_EQ(space.Merge(table, r), S_OK);
  // (b0 and x) or (b1 and x) or (b2 and x): x alone.
  const PLMCfgFltFunction onlyX =
      space.Sop({{In(0, {0}), Bit(1, 0, true)}, {In(0, {1}), Bit(1, 0, true)}, {In(0, {2}), Bit(1, 0, true)}});
  // (b0 and x) or (b1 and not x).
  const PLMCfgFltFunction mixed = space.Sop({{In(0, {0}), Bit(1, 0, true)}, {In(0, {1}), Bit(1, 0, false)}});
  // Names x twice but is true either way, so it must depend on nothing. In the same way onlyX
  // names all options of B, and since one of them always holds, only x is left.
  const PLMCfgFltFunction yes = space.Or({space.Literal(Bit(1, 0, true)), space.Literal(Bit(1, 0, false))});
  const PLMCfgFltFunction no = space.Sop({});
  ASSERT_EQ(space.Build(), S_OK);
  const PLMCfgEeSemanticOptions opt;

  struct Row {
    PLMCfgFltFunction f;
    std::vector<bool> depends;
    bool isTrue, isFalse;
  };
  for (const Row& row : {Row{onlyX, {false, true}, false, false}, Row{mixed, {true, true}, false, false},
                         Row{yes, {false, false}, true, false}, Row{no, {false, false}, false, true}}) {
    std::vector<bool> deps;
    // Start as the opposite of the expected values, so that outputs left unwritten would fail the
    // checks.
    bool t = !row.isTrue, fl = !row.isFalse;
    ASSERT_EQ(space.Dependencies(row.f, opt, deps, t, fl), S_OK);
    EXPECT_EQ(deps, row.depends);
    EXPECT_EQ(t, row.isTrue);
    EXPECT_EQ(fl, row.isFalse);
  }

  PLMCfgFltSop sop;
  // The mask marks the criteria to keep, and the others are removed by "exists". With x gone, b0
  // and b1 each have a value of x that works, and the two must come back as one literal with two
  // options, not as two cubes.
  ASSERT_EQ(space.Project(mixed, {true, false}, opt, sop), S_OK);  // exists x: b0 or b1
  ASSERT_EQ(sop.size(), 1u);
  ASSERT_EQ(sop[0].size(), 1u);
  EXPECT_EQ(sop[0][0].criterion, 0u);
  EXPECT_EQ(sop[0][0].options, (std::vector<uint32_t>{0, 1}));
  // With B gone, x is reached through b0 and not x through b1, so nothing restricts x any more.
  ASSERT_EQ(space.Project(mixed, {false, true}, opt, sop), S_OK);  // exists B: TRUE, one empty cube
  ASSERT_EQ(sop.size(), 1u);
  EXPECT_TRUE(sop[0].empty());

  // Refusals leave the output alone.
  EXPECT_EQ(space.Project(mixed, {true}, opt, sop), E_INVALIDARG);
  PLMCfgEeSemanticOptions noBdd;
  noBdd.nodeBudget = 0;
  // Projection has no SAT path to fall back on, unlike the questions above, so a budget of 0 is an
  // error here. The checks after it still find the single empty cube from the last projection that
  // succeeded.
  EXPECT_EQ(space.Project(mixed, {true, false}, noBdd, sop), E_OUTOFMEMORY);
  ASSERT_EQ(sop.size(), 1u);
  EXPECT_TRUE(sop[0].empty());
}

}  // namespace
