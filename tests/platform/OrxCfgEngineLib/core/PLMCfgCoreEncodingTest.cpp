// Encoding: the prefix code, the variable order and what Build and
// AtomToBdd refuse.
#include <gtest/gtest.h>

#include "PLMCfgCoreEncoding.h"

using namespace PLMCfgCore;

// Builds each feature size from 1 to 10 on its own and runs through all bit patterns, checking the
// option BDDs and DecodePattern against each other. For n = 1 there are no bits, so the loop makes
// one pass with an empty pattern, which must still hold the single option.
TEST(PLMCfgCoreEncoding, PrefixCodeGivesEveryPatternExactlyOneOption) {
  // Indexed by n, with entry 0 as filler because the loop starts at 1. Each value is the smallest
  // number of bits giving at least n patterns: 5 options need 3 bits, since 2 bits give only 4
  // patterns.
  const uint32_t expectedBits[] = {0, 0, 1, 2, 2, 3, 3, 3, 3, 4, 4};
  for (uint32_t n = 1; n <= 10; ++n) {
    Encoding enc;
    ASSERT_EQ(S_OK, Encoding::Build({DomainDesc::ExclusiveFeature(n)}, ValidityMode::kValid, enc));
    ASSERT_EQ(expectedBits[n], enc.VarCount()) << n;
    BddManager mgr(enc.VarCount());
    std::vector<BddRef> option(n);
    for (uint32_t o = 0; o < n; ++o) ASSERT_EQ(S_OK, enc.AtomToBdd(mgr, Atom::Option(0, o), option[o]));
    std::vector<uint32_t> patternsOf(n, 0);
    for (uint32_t p = 0; p < (1u << enc.VarCount()); ++p) {
      std::vector<bool> bits(enc.VarCount());
      // Variable 0 takes the highest bit of p: with two variables, p = 1 gives {false, true}.
      for (uint32_t i = 0; i < bits.size(); ++i) bits[i] = (p >> (bits.size() - 1 - i)) & 1;  // MSB first
      uint32_t holding = 0;
      for (uint32_t o = 0; o < n; ++o)
        if (mgr.Evaluate(option[o], bits)) {
          ++holding;
          ++patternsOf[o];
          EXPECT_EQ(o, enc.DecodePattern(bits)[0].index);
        }
      EXPECT_EQ(1u, holding) << "n " << n << " pattern " << p;
    }
    // Spare patterns are shared out so that no option gets more than two. For n = 5 the 8 patterns
    // split into three options with two patterns and two with one.
    for (uint32_t o = 0; o < n; ++o) EXPECT_TRUE(patternsOf[o] == 1 || patternsOf[o] == 2) << n;
  }
}

TEST(PLMCfgCoreEncoding, VariantBitsComeFirstEachDomainTogether) {
  Encoding enc;
  ASSERT_EQ(S_OK, Encoding::Build({DomainDesc::Ordered({5, 9, 1}), DomainDesc::ExclusiveFeature(4),
                                   DomainDesc::Tree({-1, 0, 0, 1, 1}), DomainDesc::Feature(3)},
                                  ValidityMode::kValid, enc));
  // Variables are numbered across domains, not in the order of the list: domains 1 and 3
  // (features) take 0 to 4, then domains 0 and 2 (ordered and tree) take 5 to 9.
  EXPECT_EQ((std::vector<BddVar>{0, 1}), enc.DomainVars(1));
  EXPECT_EQ((std::vector<BddVar>{2, 3, 4}), enc.DomainVars(3));
  EXPECT_EQ((std::vector<BddVar>{5, 6}), enc.DomainVars(0));  // 4 positions
  EXPECT_EQ((std::vector<BddVar>{7, 8, 9}), enc.DomainVars(2));
  // The boundaries were passed as 5, 9, 1; Build keeps them sorted.
  EXPECT_EQ((std::vector<int64_t>{1, 5, 9}), enc.Desc(0).boundaries);
  EXPECT_TRUE(enc.IsEvolution(0));
  EXPECT_FALSE(enc.IsEvolution(1));
  // Free mode: an exclusive feature has one bit per option.
  Encoding free;
  ASSERT_EQ(S_OK, Encoding::Build({DomainDesc::ExclusiveFeature(4)}, ValidityMode::kFree, free));
  EXPECT_EQ(4u, free.VarCount());
}

TEST(PLMCfgCoreEncoding, BuildRefusesBadDescriptions) {
  struct Case {
    const char* name;
    std::vector<DomainDesc> domains;
  };
  const Case cases[] = {
      {"exclusive feature without options", {DomainDesc::ExclusiveFeature(0)}},
      {"feature without options", {DomainDesc::Feature(0)}},
      {"empty tree", {DomainDesc::Tree({})}},
      {"tree cycle", {DomainDesc::Tree({-1, 2, 1})}},
      {"tree parent out of range", {DomainDesc::Tree({-1, 5})}},
      {"tree element its own parent", {DomainDesc::Tree({0})}},
      {"tree size not its parent count", {DomainDesc{DomainKind::kTree, 3, {}, {-1}}}},
      {"too many variables", {DomainDesc::Feature(kMaxVariables), DomainDesc::Feature(1)}},
  };
  for (const Case& c : cases) {
    Encoding enc;
    // Starting from a successful Build makes the zero counts below meaningful: a refused Build
    // must clear what enc held before.
    ASSERT_EQ(S_OK, Encoding::Build({DomainDesc::Feature(2)}, ValidityMode::kValid, enc));
    EXPECT_EQ(E_INVALIDARG, Encoding::Build(c.domains, ValidityMode::kValid, enc)) << c.name;
    EXPECT_EQ(0u, enc.DomainCount()) << c.name;
    EXPECT_EQ(0u, enc.VarCount()) << c.name;
  }
}

TEST(PLMCfgCoreEncoding, AtomThatDoesNotFitItsDomainIsRefused) {
  Encoding enc;
  ASSERT_EQ(S_OK, Encoding::Build({DomainDesc::ExclusiveFeature(3), DomainDesc::Ordered({10, 20}),
                                   DomainDesc::Tree({-1, 0})},
                                  ValidityMode::kValid, enc));
  struct Case {
    const char* name;
    Atom atom;
  };
  // Range ends are inclusive, so an upper bound fits when the value after it is a boundary: 19
  // fits because of 20, while 20 would need a boundary at 21.
  const Case cases[] = {
      {"no such domain", Atom::Option(7, 0)},
      {"no such option", Atom::Option(0, 3)},
      {"no such option in a set", Atom::OptionSet(0, {1, 9})},
      {"option on an ordered criterion", Atom::Option(1, 0)},
      {"range on a feature", Atom::Range(0, ValueRange{10, 19})},
      {"lower bound not a boundary", Atom::Range(1, ValueRange{11, 19})},
      {"upper bound not a boundary", Atom::Range(1, ValueRange{10, 20})},
      {"no such element", Atom::Tree(2, 2, false)},
      {"tree atom on a feature", Atom::Tree(0, 0, true)},
  };
  for (const Case& c : cases) {
    BddManager mgr(enc.VarCount());
    // Starts out valid, so the check below proves that a refusal overwrites it.
    BddRef out = mgr.True();
    EXPECT_EQ(E_INVALIDARG, enc.AtomToBdd(mgr, c.atom, out)) << c.name;
    EXPECT_FALSE(out.IsValid()) << c.name;
  }
  // The atom itself fits domain 0, but that domain alone needs two variables and this manager has
  // one.
  BddManager tooSmall(1);
  BddRef out;
  EXPECT_EQ(E_INVALIDARG, enc.AtomToBdd(tooSmall, Atom::Option(0, 0), out));
  // Open ends and an empty range are fine.
  BddManager mgr(enc.VarCount());
  EXPECT_EQ(S_OK, enc.AtomToBdd(mgr, Atom::Range(1, ValueRange{kNoLowerBound, 9}), out));
  EXPECT_EQ(S_OK, enc.AtomToBdd(mgr, Atom::Range(1, ValueRange{20, std::nullopt}), out));
  // Both ends fit the boundaries, yet from lies above to, so the range is accepted and becomes
  // False.
  EXPECT_EQ(S_OK, enc.AtomToBdd(mgr, Atom::Range(1, ValueRange{20, 9}), out));
  EXPECT_EQ(mgr.False(), out);
}
