// Brute-force cross-check of the comparison services and the criteria
// classification: on random compiled binaries over a small universe
// (CompiledTestModels.h), every form, mode and view answers what enumerating
// every configuration of the models the two binaries record answers, through the BDD path and, with the node
// budget at zero, through the SAT path. Seeded; runs in seconds.
// The enumeration dominates the run time: it is compiled optimised even in
// debug builds.
#pragma GCC optimize("O2")

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "CompiledTestModels.h"
#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgInfraExpressionToolbox.h"
#include "PLMCfgFltDecisionSpace.h"

using namespace compiled_test;

namespace {

// In ascending criterion order. Cubes built by walking this list are therefore sorted by
// criterion, which the upper_bound insertion in the larger-pairs test relies on.
const std::vector<uint32_t> kAll{A, B, C, U, D, MD, T, N};

// A random binary: view 3 (entries of views 0..2) or one view; domain 2,
// sometimes 4 as well; functions for a random subset of M1, M2.
std::unique_ptr<Binary> RandomBinary(std::mt19937& rng) {
  // One binary in three holds a single view, 0, 1 or 2; the others hold all three, marked by 3.
  // The order of the rng calls in these helpers is part of the test data: adding or moving one
  // changes every later binary of the seeded run.
  const int compiled = rng() % 3 == 0 ? static_cast<int>(rng() % 3) : 3;
  std::vector<int> domains{2};
  if (rng() % 5 == 0) domains.push_back(4);
  std::vector<EntrySpec> specs;
  const int listed = static_cast<int>(rng() % 4);  // bit 0: M1, bit 1: M2
  for (int d : domains)
    for (int v = 0; v < 3; ++v) {
      if (compiled != 3 && v != compiled) continue;
      EntrySpec s;
      s.domain = d;
      s.view = v;
      // Without listed models the general function is always drawn. With listed models it is drawn
      // one time in four and otherwise stays empty, which is FALSE, so both kinds of remainder are
      // met.
      if (listed == 0 || rng() % 4 == 0) s.others = RandomSop(rng, kAll);
      for (unsigned char m : {kM1, kM2})
        if ((listed >> (m - 1)) & 1) s.models.emplace_back(m, RandomSop(rng, kAll));
      specs.push_back(s);
    }
  // The order in which the criteria table lists A's three options. It varies between binaries, so
  // equal option positions in two binaries need not mean the same option.
  std::vector<uint32_t> perm{0, 1, 2};
  std::shuffle(perm.begin(), perm.end(), rng);
  return Make(compiled, specs, perm);
}

// The same functions written over another order of A's options.
std::unique_ptr<Binary> Repermuted(const Binary& in, std::vector<uint32_t> perm) {
  auto b = std::make_unique<Binary>();
  b->eff = in.eff;
  b->permA = perm;
  // The table and the literals must change together: a literal stores positions in the table's
  // option list, so replacing only one of them would change the function's meaning.
  b->eff.Criteria() = Table(perm);
  for (PLMCfgFltEntry& e : b->eff.Entries())
    for (PLMCfgFltModelFunction& mf : e.models)
      for (PLMCfgFltCube& cube : mf.sop)
        for (PLMCfgFltLiteral& l : cube)
          if (l.criterion == A) {
            for (uint32_t& o : l.options) {
              // Goes from the old position to the option, then to that option's position in the
              // new order. With in.permA {0,1,2} and perm {2,0,1}, the literal {0,2} becomes
              // {1,0}, and the sort below turns it into {0,1}.
              uint32_t option = in.permA[o];
              o = static_cast<uint32_t>(std::find(perm.begin(), perm.end(), option) - perm.begin());
            }
            std::sort(l.options.begin(), l.options.end());
          }
  return b;
}

// A relative of a binary: the same meaning, one cube fewer, or one more.
std::unique_ptr<Binary> Relative(const Binary& in, std::mt19937& rng) {
  std::vector<uint32_t> perm{0, 1, 2};
  std::shuffle(perm.begin(), perm.end(), rng);
  std::unique_ptr<Binary> b = Repermuted(in, perm);
  // 0 keeps the meaning and changes only the option order, 1 removes a cube from each function
  // that has one, 2 adds a cube to each. Removal can only shrink a function and addition can only
  // widen it, so inclusion is met in both directions.
  const int how = static_cast<int>(rng() % 3);
  for (PLMCfgFltEntry& e : b->eff.Entries())
    for (PLMCfgFltModelFunction& mf : e.models) {
      // The empty check also keeps the modulo from dividing by zero.
      if (how == 1 && !mf.sop.empty()) mf.sop.erase(mf.sop.begin() + static_cast<long>(rng() % mf.sop.size()));
      // The drawn sum of products is thrown away; only its being empty or not decides whether the
      // new one-literal cube is on U or on B.
      if (how == 2) mf.sop.push_back(RandomSop(rng, {A, T}).empty() ? PLMCfgFltCube{RandomLiteral(rng, U)}
                                                                    : PLMCfgFltCube{RandomLiteral(rng, B)});
    }
  return b;
}

// The cast keeps the bit pattern and gives the builtin the unsigned operand it takes.
int Popcount(int64_t v) { return __builtin_popcountll(static_cast<unsigned long long>(v)); }

// A side's meaning on a configuration of the enumeration space.
bool Member(const Binary& b, int view, bool sideValid, bool spaceValid, const Config& c) {
  // Evaluates directly when the configuration is already in the form the side reads. What remains
  // is a side in valid mode met in the free space, where A and B hold one bit per option instead
  // of an option index.
  if (spaceValid || !sideValid) return Eval(b, view, c, spaceValid);
  if (Popcount(c.v[A]) != 1 || Popcount(c.v[B]) != 1) return false;  // not a valid configuration
  Config v = c;
  // Turns the single set bit into an option index: the mask 4 becomes option 2. The test above has
  // already rejected 0, for which the builtin is undefined, and masks such as 3 that take two
  // options at once.
  v.v[A] = __builtin_ctzll(static_cast<unsigned long long>(c.v[A]));
  v.v[B] = __builtin_ctzll(static_cast<unsigned long long>(c.v[B]));
  return Eval(b, view, v, true);
}

// Equality and inclusion hold until a configuration contradicts them, and intersection fails until
// one is found in both sides.
struct Expected {
  bool equal = true, includes = true, intersects = false;
};

// Membership of every configuration of the space, computed once per side.
typedef std::vector<char> Members;
// Entry i of the result belongs to space[i], so only vectors computed over the same space can be
// compared. Computing them once per side lets several comparisons share the costly evaluation.
Members MembersOf(const Binary& b, int view, bool sideValid, bool spaceValid, const std::vector<Config>& space) {
  Members m(space.size());
  for (size_t i = 0; i < space.size(); ++i) m[i] = Member(b, view, sideValid, spaceValid, space[i]);
  return m;
}

// The configurations a comparison of two binaries counts: those of the
// models either records, or, when neither records one, those of a model
// neither names (M3).
Members Counted(const Binary& a, const Binary& b, const std::vector<Config>& space) {
  // The inner loop starts at 1, past the entry's first function, which is not counted as a
  // recorded model. If a lists M1 and b lists M2, the configurations of both are counted and those
  // of M3 are not.
  std::set<int> models;
  for (const Binary* x : {&a, &b})
    for (const PLMCfgFltEntry& e : x->eff.Entries())
      for (size_t m = 1; m < e.models.size(); ++m) models.insert(e.models[m].model == G(kM1) ? kM1 : kM2);
  if (models.empty()) models.insert(kM3);
  Members counted(space.size());
  for (size_t i = 0; i < space.size(); ++i) counted[i] = models.count(space[i].model) != 0;
  return counted;
}

// Side a includes side b when no counted configuration is in b alone. For a = 1,1,0 and b = 1,0,0,
// all counted, the sides are not equal, a includes b, and they intersect through the first
// configuration.
Expected Compare(const Members& a, const Members& b, const Members& counted) {
  Expected x;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!counted[i]) continue;
    if (a[i] != b[i]) x.equal = false;
    if (b[i] && !a[i]) x.includes = false;
    if (a[i] && b[i]) x.intersects = true;
  }
  return x;
}

// Here 3 stands for a call that names no view: a binary with all views is then read at view 1, and
// a binary with a single view at that view.
int ViewRead(const Binary& b, int asked) {
  if (asked != 3) return asked;
  return b.eff.GetCompiledView() == 3 ? 1 : b.eff.GetCompiledView();
}

// Each round builds three binaries and compares the first with a list of the other two. The
// expected answers come from enumeration alone and are computed before the services are called, so
// one set of expectations serves both the BDD and the SAT options.
TEST(ComparisonCrossCheck, EveryFormModeAndViewEqualsEnumerationOnBothPaths) {
  const std::vector<Config> valid = AllConfigs(true), free = AllConfigs(false);
  std::mt19937 rng(20261227);
  PLMCfgEeSemanticOptions satOnly;
  satOnly.nodeBudget = 0;
  // Counts the true answers for equality, inclusion and intersection. Without it the test could
  // pass on random pairs that all answer false.
  int trueAnswers[3] = {0, 0, 0};
  for (int round = 0; round < 48; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::unique_ptr<Binary> a = RandomBinary(rng);
    // Half of the pairs are relatives, because two independent random functions are seldom equal
    // or included in one another.
    std::unique_ptr<Binary> b = rng() % 2 ? Relative(*a, rng) : RandomBinary(rng);
    std::unique_ptr<Binary> c = RandomBinary(rng);
    const ORXBinary ba = Bytes(*a), bb = Bytes(*b), bc = Bytes(*c);
    ORXListValORXBinary others;
    others.Append(bb);
    others.Append(bc);

    // Views asked: those every binary answers.
    auto viewFor = [&](const Binary& x) {
      return x.eff.GetCompiledView() == 3 ? static_cast<int>(rng() % 3) : x.eff.GetCompiledView();
    };
    const int v1 = viewFor(*a);
    int v2 = viewFor(*b);
    // One view, v2, is asked of both b and c. If c holds only another view, v2 moves to it when b
    // holds all views; otherwise c is replaced by a relative of b, which keeps b's view. With b at
    // view 0 and c at view 2, c is replaced.
    if (c->eff.GetCompiledView() != 3 && c->eff.GetCompiledView() != v2) {
      if (b->eff.GetCompiledView() == 3) v2 = c->eff.GetCompiledView();
      else c = Relative(*b, rng);
    }
    const ORXBinary bc2 = Bytes(*c);
    // The list counts from 1, so position 2 is c. Its bytes are written again because c may have
    // been replaced after the list was filled.
    others.Replace(2, bc2);

    const bool modes[4][2] = {{true, true}, {false, false}, {true, false}, {false, true}};
    for (const auto& m : modes) {
      // The switch space is large: its modes are checked on every sixth round.
      if (!(m[0] && m[1]) && round % 6 != 0) continue;
      const PLMCfgComparisonMode m1 = m[0] ? PLMCfgComparisonMode_ValidConfigurations : PLMCfgComparisonMode_Encoding;
      const PLMCfgComparisonMode m2 = m[1] ? PLMCfgComparisonMode_ValidConfigurations : PLMCfgComparisonMode_Encoding;
      // The valid space is enough only when both sides are in valid mode. As soon as one side is
      // in encoding mode, the free space is enumerated and Member tells a valid-mode side which of
      // its points are valid configurations.
      const bool sv = m[0] && m[1];
      const std::vector<Config>& space = sv ? valid : free;
      // ma answers the forms that name a view, mna those that do not.
      const Members ma = MembersOf(*a, v1, m[0], sv, space), mna = MembersOf(*a, ViewRead(*a, 3), m[0], sv, space);
      const Members ab = Counted(*a, *b, space), ac = Counted(*a, *c, space);
      const Expected xb = Compare(ma, MembersOf(*b, v2, m[1], sv, space), ab);
      const Expected xc = Compare(ma, MembersOf(*c, v2, m[1], sv, space), ac);
      const Expected nb = Compare(mna, MembersOf(*b, ViewRead(*b, 3), m[1], sv, space), ab);
      const Expected nc = Compare(mna, MembersOf(*c, ViewRead(*c, 3), m[1], sv, space), ac);
      trueAnswers[0] += xb.equal;
      trueAnswers[1] += xb.includes;
      trueAnswers[2] += xb.intersects;
      for (const PLMCfgEeSemanticOptions& opt : {PLMCfgEeSemanticOptions(), satOnly}) {
        SCOPED_TRACE(std::string("modes ") + (m[0] ? "1" : "0") + (m[1] ? "1" : "0") +
                     (opt.nodeBudget ? " BDD" : " SAT"));
        const PLMCfgExpressionView pv1 = static_cast<PLMCfgExpressionView>(v1);
        const PLMCfgExpressionView pv2 = static_cast<PLMCfgExpressionView>(v2);
        // One list serves all the calls, so the size check after each call also shows that earlier
        // answers were replaced and not added to.
        ORXListValORXBoolean ans;
        ASSERT_EQ(ORXCfgExpressionComparisonServices::IsEqual(ba, others, pv1, pv2, ans, m1, m2, opt), S_OK);
        ASSERT_EQ(ans.Size(), 2);
        EXPECT_EQ(ans[1], xb.equal ? 1 : 0);
        EXPECT_EQ(ans[2], xc.equal ? 1 : 0);
        ASSERT_EQ(ORXCfgExpressionComparisonServices::IsIncluding(ba, others, pv1, pv2, ans, m1, m2, opt), S_OK);
        ASSERT_EQ(ans.Size(), 2);
        EXPECT_EQ(ans[1], xb.includes ? 1 : 0);
        EXPECT_EQ(ans[2], xc.includes ? 1 : 0);
        ASSERT_EQ(ORXCfgExpressionComparisonServices::IsIntersect(ba, others, pv1, pv2, ans, m1, m2, opt), S_OK);
        ASSERT_EQ(ans.Size(), 2);
        EXPECT_EQ(ans[1], xb.intersects ? 1 : 0);
        EXPECT_EQ(ans[2], xc.intersects ? 1 : 0);
        ASSERT_EQ(ORXCfgExpressionComparisonServices::IsIntersect(ba, others, ans, m1, m2, opt), S_OK);
        ASSERT_EQ(ans.Size(), 2);
        EXPECT_EQ(ans[1], nb.intersects ? 1 : 0);
        EXPECT_EQ(ans[2], nc.intersects ? 1 : 0);
        if (m[0] == m[1]) {  // the pair forms take one mode
          // 7 is neither answer, so a service that returns S_OK without writing the result is
          // caught.
          unsigned char byte = 7;
          ASSERT_EQ(ORXCfgExpressionComparisonServices::IsEqual(ba, bb, m1, byte, opt), S_OK);
          EXPECT_EQ(byte, nb.equal ? 1 : 0);
          byte = 7;
          ASSERT_EQ(ORXCfgExpressionComparisonServices::IsIntersect(ba, bb, byte, m1, opt), S_OK);
          EXPECT_EQ(byte, nb.intersects ? 1 : 0);
        }
      }
    }
  }
  // The random pairs exercise both answers of every question.
  EXPECT_GT(trueAnswers[0], 0);
  EXPECT_GT(trueAnswers[1], 0);
  EXPECT_GT(trueAnswers[2], 0);
}

// Larger sums of products than enumeration can afford, in pairs the
// shortcuts answer (cubes reordered, dropped, added, options listed in
// another order) and pairs they mostly leave open (cubes split in two,
// another function): the services answer
// what the engine's decision answers on the same two functions.
TEST(ComparisonCrossCheck, ShortcutsAnswerAsTheDecisionOnLargerPairs) {
  std::mt19937 rng(4242);
  // Each criterion enters a cube with probability one half, in the order of kAll. About one cube
  // in 256 has no literal at all, and such a cube is TRUE.
  auto sopOf = [&](size_t in_cubes) {
    PLMCfgFltSop sop;
    while (sop.size() < in_cubes) {
      PLMCfgFltCube cube;
      for (uint32_t c : kAll)
        if (rng() % 2 == 0) cube.push_back(RandomLiteral(rng, c));
      sop.push_back(cube);
    }
    return sop;
  };
  int answers[3][2] = {};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PLMCfgFltSop sa = sopOf(4 + rng() % 24);
    // The round number picks the kind of pair: modulo 4, 0 keeps the same cubes, 1 drops one, 2
    // adds one and 3 draws an unrelated function. Rounds 4 and 7 modulo 8 refine this into split
    // cubes and into disjoint sides.
    PLMCfgFltSop sb = round % 4 == 3 ? sopOf(4 + rng() % 24) : sa;
    if (round % 8 == 7)  // options of B apart: disjoint in mode 1
      for (PLMCfgFltSop* sop : {&sa, &sb})
        for (PLMCfgFltCube& cube : *sop) {
          // The old literal on B goes first so that the cube does not end up with two of them; the
          // new one is inserted where the cube stays ordered by criterion.
          cube.erase(std::remove_if(cube.begin(), cube.end(), [](const PLMCfgFltLiteral& l) { return l.criterion == B; }),
                     cube.end());
          cube.insert(std::upper_bound(cube.begin(), cube.end(), B,
                                       [](uint32_t c, const PLMCfgFltLiteral& l) { return c < l.criterion; }),
                      Options(B, {sop == &sa ? 0u : 1u}));
        }
    std::vector<uint32_t> permB{0, 1, 2};
    if (round % 4 != 3) {
      std::shuffle(sb.begin(), sb.end(), rng);
      if (round % 8 == 4) {  // each cube split in two by a literal of several options: equal, no cube within one
        PLMCfgFltSop split;
        for (const PLMCfgFltCube& cube : sb) {
          auto at = std::find_if(cube.begin(), cube.end(), [](const PLMCfgFltLiteral& l) { return l.options.size() > 1; });
          if (at == cube.end()) {
            split.push_back(cube);
            continue;
          }
          // At least 1, since the literal has two or more options, so neither part is empty. Three
          // options are split into one and two; together the two cubes cover just what the
          // original covered.
          const size_t half = at->options.size() / 2;
          for (int part = 0; part < 2; ++part) {
            split.push_back(cube);
            // The iterator points into the original cube, so its offset is used to reach the same
            // literal in the copy.
            std::vector<uint32_t>& opts = split.back()[static_cast<size_t>(at - cube.begin())].options;
            opts = part == 0 ? std::vector<uint32_t>(opts.begin(), opts.begin() + static_cast<long>(half))
                             : std::vector<uint32_t>(opts.begin() + static_cast<long>(half), opts.end());
          }
        }
        sb = split;
      }
      // Side b still has at least four cubes here, as split rounds do not come this way, so the
      // modulo is never by zero.
      if (round % 4 == 1) sb.erase(sb.begin() + static_cast<long>(rng() % sb.size()));
      if (round % 4 == 2) sb.push_back(sopOf(1)[0]);
      if (round % 2 == 0) {  // A's options in another order on side b
        std::shuffle(permB.begin(), permB.end(), rng);
        for (PLMCfgFltCube& cube : sb)
          for (PLMCfgFltLiteral& l : cube)
            if (l.criterion == A) {
              // Side a lists A's options as 0,1,2, so the option number itself is looked up. With
              // permB {2,0,1}, option 0 becomes position 1.
              for (uint32_t& o : l.options) o = static_cast<uint32_t>(std::find(permB.begin(), permB.end(), o) - permB.begin());
              std::sort(l.options.begin(), l.options.end());
            }
      }
    }
    EntrySpec ea, eb;
    ea.others = sa;
    eb.others = sb;
    const ORXBinary ba = Bytes(*Make(0, {ea})), bb = Bytes(*Make(0, {eb}, permB));
    for (bool valid : {true, false}) {
      SCOPED_TRACE(valid ? "mode 1" : "mode 0");
      PLMCfgFltDecisionSpace space;
      PLMCfgFltRemap ra, rb;
      // Both tables go into one space, and each merge fills the remap used to express that side's
      // function in it. This makes the two functions comparable although A's options are ordered
      // differently.
      ASSERT_EQ(space.Merge(Table({0, 1, 2}), ra), S_OK);
      ASSERT_EQ(space.Merge(Table(permB), rb), S_OK);
      const PLMCfgFltFunction fa = space.Sop(sa, ra), fb = space.Sop(sb, rb);
      ASSERT_EQ(space.Build(valid ? PLMCfgFltDecisionSpace::Validity::kValid : PLMCfgFltDecisionSpace::Validity::kFree),
                S_OK);
      const PLMCfgEeSemanticOptions opt;
      bool expected[3] = {};
      ASSERT_EQ(space.Equivalent(fa, fb, opt, expected[0]), S_OK);
      // The arguments are swapped on purpose: a includes b exactly when b implies a.
      ASSERT_EQ(space.Implies(fb, fa, opt, expected[1]), S_OK);
      ASSERT_EQ(space.Intersects(fa, fb, opt, expected[2]), S_OK);
      const PLMCfgComparisonMode m = valid ? PLMCfgComparisonMode_ValidConfigurations : PLMCfgComparisonMode_Encoding;
      ORXListValORXBinary others;
      others.Append(bb);
      ORXListValORXBoolean ans;
      const PLMCfgExpressionView v = PLMCfgExpressionView_Source;
      ASSERT_EQ(ORXCfgExpressionComparisonServices::IsEqual(ba, others, v, v, ans, m, m, opt), S_OK);
      EXPECT_EQ(ans[1], expected[0] ? 1 : 0);
      ASSERT_EQ(ORXCfgExpressionComparisonServices::IsIncluding(ba, others, v, v, ans, m, m, opt), S_OK);
      EXPECT_EQ(ans[1], expected[1] ? 1 : 0);
      ASSERT_EQ(ORXCfgExpressionComparisonServices::IsIntersect(ba, others, v, v, ans, m, m, opt), S_OK);
      EXPECT_EQ(ans[1], expected[2] ? 1 : 0);
      // The expected answer is the second index: false counts in column 0, true in column 1.
      for (int q = 0; q < 3; ++q) ++answers[q][expected[q]];
    }
  }
  for (const auto& a : answers) {  // both answers of every question met
    EXPECT_GT(a[0], 0);
    EXPECT_GT(a[1], 0);
  }
}

// Whether a function depends on a criterion, by changing that criterion's
// value alone in every valid configuration.
std::vector<bool> Depends(const Binary& b, const PLMCfgFltSop& sop, const std::vector<Config>& configs) {
  // The zeros belong to U, D and MD, whose values come from their own lists below instead of a
  // range from 0.
  const int64_t counts[kCritCount] = {3, 2, 4, 0, 0, 0, 4, 2};
  std::vector<bool> dep(kCritCount, false);
  for (const Config& c : configs) {
    // The function is passed in directly and not looked up by model, so the configurations of one
    // model are used.
    if (c.model != 1) continue;
    const bool here = EvalSop(b, sop, c, true);
    for (uint32_t d = 0; d < kCritCount; ++d) {
      if (dep[d]) continue;
      std::vector<int64_t> alts;
      if (d == U) alts = kUnitValues;
      else if (d == D) alts = kDateValues;
      else if (d == MD) alts = kModelDateValues;
      else for (int64_t x = 0; x < counts[d]; ++x) alts.push_back(x);
      // The list also holds the configuration's current value, which is harmless: it gives the
      // same result and proves nothing. One change of result is enough to prove dependence, so the
      // search stops there.
      for (int64_t x : alts) {
        Config o = c;
        o.v[d] = x;
        if (EvalSop(b, sop, o, true) != here) {
          dep[d] = true;
          break;
        }
      }
    }
  }
  return dep;
}

// Called once for TRUE and once for FALSE, over the same configurations of model 1 as Depends. One
// differing configuration settles it.
bool IsConstant(const Binary& b, const PLMCfgFltSop& sop, const std::vector<Config>& configs, bool value) {
  for (const Config& c : configs)
    if (c.model == 1 && EvalSop(b, sop, c, true) != value) return false;
  return true;
}

// For each binary, dependence is worked out once per function by enumeration. Each question then
// gathers the functions it covers, joins their dependences and compares the result with the
// classification, exactly within the node budget and as a lower bound without one.
TEST(ComparisonCrossCheck, ClassificationEqualsEnumerationPerContextAndModel) {
  const std::vector<Config> valid = AllConfigs(true);
  std::mt19937 rng(7);
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::unique_ptr<Binary> b = RandomBinary(rng);
    const ORXBinary bytes = Bytes(*b);
    const int view = b->eff.GetCompiledView() == 3 ? static_cast<int>(rng() % 3) : b->eff.GetCompiledView();
    // Keyed by the address of each function inside b, so the entries must not be changed or moved
    // while the map is in use. The lookup for a model also relies on FunctionOf returning a
    // reference to one of these stored functions.
    std::map<const PLMCfgFltSop*, std::vector<bool>> dep;
    for (const PLMCfgFltEntry& e : b->eff.Entries())
      for (const PLMCfgFltModelFunction& mf : e.models) dep[&mf.sop] = Depends(*b, mf.sop, valid);

    struct Ask {
      int context;          // 1..3, or 0 for a model
      unsigned char model;  // for context 0
    };
    for (const Ask& ask : {Ask{1, 0}, Ask{2, 0}, Ask{3, 0}, Ask{0, kM1}, Ask{0, kM2}, Ask{0, kM3}}) {
      SCOPED_TRACE("context " + std::to_string(ask.context) + " model " + std::to_string(ask.model));
      std::vector<const PLMCfgFltSop*> fns;
      for (const PLMCfgFltEntry& e : b->eff.Entries()) {
        // Only domain 2 counts, matching the PLMCfgDomain_ConfigChange passed below. A binary that
        // also has domain 4 shows that the other domain does not leak into the answer.
        if (e.domain != 2 || e.view != view) continue;
        // A context covers the functions of all models in the entry, while a model question covers
        // only the one that applies to it. kM3 is never listed, so it tests the fallback.
        if (ask.context) for (const PLMCfgFltModelFunction& mf : e.models) fns.push_back(&mf.sop);
        else fns.push_back(&e.FunctionOf(G(ask.model)));
      }
      // Context 1 leaves out the model date and context 2 the global date. Context 3 and the model
      // questions count both, so a function that depends only on MD is dated in context 2 but not
      // in context 1.
      const bool globalDate = ask.context != 2, modelDate = ask.context != 1;
      // A flag is raised as soon as one covered function depends on such a criterion, whereas the
      // constant flags below need all of them to agree.
      bool var = false, evol = false, unit = false, state = false, date = false, named = false;
      bool allTrue = true, allFalse = true;
      for (const PLMCfgFltSop* f : fns) {
        const std::vector<bool>& d = dep[f];
        var = var || d[A] || d[B] || d[C];
        named = named || d[N];
        unit = unit || d[U];
        state = state || d[T];
        date = date || (globalDate && d[D]) || (modelDate && d[MD]);
        allTrue = allTrue && IsConstant(*b, *f, valid, true);
        allFalse = allFalse && IsConstant(*b, *f, valid, false);
      }
      // Named effectivity has its own flag and does not make a function evolve.
      evol = unit || state || date;
      for (size_t budget : {size_t(1) << 20, size_t(0)}) {
        PLMCfgEeSemanticOptions opt;
        opt.nodeBudget = budget;
        PLMCfgEVCClassification cls(0);
        HRESULT hr = ask.context
            ? ORXCfgInfraExpressionToolbox::GetClassificationFromEvalObject(
                  bytes, static_cast<ORXCfgInfraExpressionToolbox::ORXCfgContextSelection>(ask.context), cls,
                  PLMCfgDomain_ConfigChange, static_cast<PLMCfgExpressionView>(view), opt)
            : ORXCfgInfraExpressionToolbox::GetClassificationFromEvalObject(
                  bytes, G(ask.model), cls, PLMCfgDomain_ConfigChange, static_cast<PLMCfgExpressionView>(view), opt);
        ASSERT_EQ(hr, S_OK);
        if (budget == 0) {
          // Beyond the budget the criteria the forms name are reported: never
          // less than the function depends on (these random forms are not minimal).
          EXPECT_GE(cls.isVariant(), var);
          EXPECT_GE(cls.isEvolution(), evol);
          EXPECT_GE(cls.isEvolutionType(13), unit);
          EXPECT_GE(cls.isEvolutionType(12), state);
          EXPECT_GE(cls.isDate(), date);
          EXPECT_GE(cls.isNamedEff(), named);
          continue;
        }
        EXPECT_EQ(cls.isVariant(), var);
        EXPECT_EQ(cls.isEvolution(), evol);
        EXPECT_EQ(cls.isEvolutionType(13), unit);
        EXPECT_EQ(cls.isEvolutionType(12), state);
        // No criterion of these functions should raise type 14 or the milestone flag, so both must
        // stay at 0.
        EXPECT_EQ(cls.isEvolutionType(14), 0);
        EXPECT_EQ(cls.isDate(), date);
        EXPECT_EQ(cls.isMilestone(), 0);
        EXPECT_EQ(cls.isNamedEff(), named);
        EXPECT_EQ(cls.isTrue(), allTrue);
        EXPECT_EQ(cls.isFalse(), allFalse);
        EXPECT_EQ(cls.isBoolean(), allTrue || allFalse);
      }
    }
  }
}

}  // namespace

// Generated filters, compiled by the engine, select what their meaning says
// (enumeration of Bike's configurations), and compare equal to the
// effectivity that names the same options.
#include "../OrxCfgEngineLib/EngineTestModels.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgExpressionGenerationServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"

namespace {

// Compiles one expression under domain 2 with a single dictionary. EXPECT is used because the
// fatal ASSERT macros need a function returning void. Callers do not use the expression again
// after this call, which ends with DeleteAll on the map that holds it.
ORXBinary CompileAlone(PLMCfgEeExpression* in_expr, PLMCfgEeModelDico& in_model) {
  PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
  EXPECT_EQ(map.Put(PLMCfgInIntHolder(2), in_expr), S_OK);
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  dicos.Put(&in_model);
  PLMCfgBioBufferOut out;
  EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(map, out, dicos, 3), S_OK);
  map.DeleteAll();
  return ORXCfgTypesConversionServices::ConvertBinary(out);
}

TEST(ComparisonCrossCheck, GeneratedFiltersSelectWhatEnumerationSelects) {
  using namespace engine_test;
  typedef PLMCfgEeFilterExpression F;
  TwoModels m;
  const unsigned char options[] = {G_RED, G_BLUE, G_RADIO, G_RACK};
  // Bit i of the subset selects options[i]: 5 is red and radio. The 16 subsets include the empty
  // one and the contradictory pair red and blue.
  for (int subset = 0; subset < 16; ++subset)
    for (F::SELECTION_MODE mode : {F::SELECTED_BY_USER, F::SELECTED_BY_RULE, F::DISMISSED, F::INCOMPATIBLE}) {
      SCOPED_TRACE("subset " + std::to_string(subset) + " mode " + std::to_string(mode));
      PLMCfgInSet set(PLMCfgEeDicoObject::sType());
      for (int i = 0; i < 4; ++i)
        if ((subset >> i) & 1) set.Put(m.Option(options[i]));
      PLMCfgInMap index(PLMCfgInObjectVal::sType(), PLMCfgEeDicoObject::sType());
      F* flt = nullptr;
      ASSERT_EQ(PLMCfgExpressionGenerationServices::GenerateFilterExpression(*m.bike, set, index, mode, flt), S_OK);
      const ORXBinary bin = CompileAlone(flt, *m.bike);
      std::unique_ptr<PLMCfgBioBuffer> buf(ORXCfgTypesConversionServices::ConvertBinary(bin, 0));
      PLMCfgInObject* obj = nullptr;
      ASSERT_EQ(PLMCfgCompiledBinaryParser::Read(*buf, obj), S_OK);
      // Takes the parsed object over at once, so that a failing ASSERT, which returns from the
      // test, still frees it. eff below refers into this object and must not outlive it.
      std::unique_ptr<PLMCfgInObject> owner(obj);
      const PLMCfgFltEffectivity& eff = *PLMCfgFltEffectivity::cast(obj);
      // The two SELECTED modes require the listed options to be taken; the other two require them
      // to be absent.
      const bool positive = mode != F::DISMISSED && mode != F::INCOMPATIBLE;
      for (const PLMCfgFltEntry& e : eff.Entries()) {
        // Bike: colour (one of two) and any set of extras.
        for (int color = 0; color < 2; ++color)
          for (int extras = 0; extras < 4; ++extras) {
            // Eight configurations: one colour is always taken, bit 0 of extras adds radio and bit
            // 1 adds rack.
            const PLMCfgInGuid taken[3] = {Guid(color ? G_BLUE : G_RED), Guid(G_RADIO), Guid(G_RACK)};
            auto isTaken = [&](const PLMCfgInGuid& g) {
              return g == taken[0] || (g == taken[1] && (extras & 1)) || (g == taken[2] && (extras & 2));
            };
            bool expected = true;
            // Every listed option must agree with the mode. Subset 0 therefore selects all eight
            // configurations, and red with blue selects none in any mode, since exactly one colour
            // is taken.
            for (int i = 0; i < 4; ++i)
              if ((subset >> i) & 1) expected = expected && isTaken(Guid(options[i])) == positive;
            bool got = false;
            // Evaluates the compiled form by hand: one matching cube is enough, and a cube matches
            // when all its literals do. No cubes gives FALSE, and a cube without literals gives
            // TRUE.
            for (const PLMCfgFltCube& cube : e.FunctionOf(Guid(G_BIKE))) {
              bool all = true;
              for (const PLMCfgFltLiteral& l : cube) {
                const PLMCfgFltCriterion& c = eff.Criteria()[l.criterion];
                ASSERT_TRUE(c.kind == PLMCfgFltCriterion::kExclusiveFeature || c.kind == PLMCfgFltCriterion::kFeature);
                bool lit = false;
                // An exclusive criterion matches when one of its listed options is taken; a plain
                // feature names a single option and its sign says whether it must be taken or
                // absent.
                if (c.kind == PLMCfgFltCriterion::kExclusiveFeature)
                  for (uint32_t o : l.options) lit = lit || isTaken(c.values[o]);
                else
                  lit = isTaken(c.values[l.option]) == l.positive;
                all = all && lit;
              }
              got = got || all;
            }
            EXPECT_EQ(got, expected) << "color " << color << " extras " << extras;
          }
        EXPECT_TRUE(e.FunctionOf(Guid(G_CAR)).empty());  // FALSE on another model
      }
      if (subset == 1 && mode == F::SELECTED_BY_USER) {  // Red by the user = the effectivity "Bike: Color:Red"
        auto* eff2 = new PLMCfgEeEffectivityExpression;
        eff2->setModelCriteria(*m.bike, m.OptionLeaf(G_RED));
        const ORXBinary red = CompileAlone(eff2, *m.bike);
        // Starts at 0 while 1 is expected, so an unwritten result fails the check.
        unsigned char byte = 0;
        EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(bin, red, PLMCfgComparisonMode_ValidConfigurations, byte),
                  S_OK);
        EXPECT_EQ(byte, 1);
      }
    }
}

}  // namespace
