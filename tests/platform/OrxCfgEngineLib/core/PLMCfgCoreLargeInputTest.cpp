// Large encodings through the whole core on a 256 KB stack: nothing in the
// BDD operations, the formula translation, the covers or the SAT encoding
// may recurse once per bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "PLMCfgCoreDecider.h"
#include "PLMCfgCoreFormula.h"
#include "PLMCfgCoreIsop.h"
#include "SmallStackThread.h"

using namespace PLMCfgCore;

TEST(PLMCfgCoreLargeInput, EffectivityOverSixThousandFeaturesOnASmallStack) {
  // 6 000 two-option features (one bit each) and one non-exclusive feature
  // of 2 000 options: 8 000 bits. The effectivity fixes every feature and
  // asks for one of the 2 000 options; its other form is the same by De
  // Morgan in reverse order, so both paths must prove them equal.
  const uint32_t kFeatures = 6000, kWide = 2000;
  std::vector<DomainDesc> domains(kFeatures, DomainDesc::ExclusiveFeature(2));
  domains.push_back(DomainDesc::Feature(kWide));
  Encoding enc;
  ASSERT_EQ(S_OK, Encoding::Build(domains, ValidityMode::kValid, enc));
  ASSERT_EQ(kFeatures + kWide, enc.VarCount());
  Formula f;
  std::vector<uint32_t> all(kWide);
  for (uint32_t o = 0; o < kWide; ++o) all[o] = o;
  FormulaRef anyWide = f.AddAtom(Atom::OptionSet(kFeatures, all));
  std::vector<FormulaRef> fixed{anyWide}, negated;
  for (uint32_t d = 0; d < kFeatures; ++d) {
    FormulaRef a = f.AddAtom(Atom::Option(d, d % 2));
    fixed.push_back(a);
    negated.push_back(f.Not(a));
  }
  std::reverse(negated.begin(), negated.end());
  FormulaRef effectivity = f.And(fixed);
  FormulaRef other = f.And(f.Not(f.Or(negated)), anyWide);
  FormulaRef looser = f.And(f.Not(f.Or(std::vector<FormulaRef>(negated.begin(), negated.end() - 1))), anyWide);

  OrxTest::RunOnSmallStack([&] {
    BddManager mgr(enc.VarCount());
    std::vector<BddRef> b;
    ASSERT_EQ(S_OK, FormulaToBdd(enc, mgr, f, {effectivity, other, looser}, b));
    EXPECT_EQ(b[0], b[1]);
    EXPECT_EQ(size_t(kFeatures + kWide), mgr.NodeCount(b[0]));
    EXPECT_EQ(mgr.False(), mgr.AndNot(b[0], b[2]));
    EXPECT_NE(mgr.False(), mgr.AndNot(b[2], b[0]));
    std::vector<BddVar> featureVars(kFeatures);
    for (BddVar v = 0; v < kFeatures; ++v) featureVars[v] = v;
    BddRef wideOnly = mgr.Exists(b[0], mgr.VarSet(featureVars));
    ASSERT_TRUE(wideOnly.IsValid());
    EXPECT_EQ(size_t(kWide), mgr.NodeCount(wideOnly));
    std::vector<BddLiteral> choice;
    for (BddVar v = 0; v < kFeatures; ++v) choice.push_back(BddLiteral{v, v % 2 == 1});
    EXPECT_EQ(wideOnly, mgr.Restrict(b[0], mgr.Cube(choice)));
    EXPECT_EQ(mgr.True(), mgr.Or(b[0], mgr.Not(b[0])));
    EXPECT_EQ(S_OK, mgr.LastStatus());

    for (DecisionPath want : {DecisionPath::kBdd, DecisionPath::kSat}) {
      DeciderOptions opt;
      if (want == DecisionPath::kBdd) opt.satFirstFormulaNodes = SIZE_MAX;  // else by size
      Decider dec(enc, opt);
      bool answer = false;
      DecisionPath path;
      EXPECT_EQ(S_OK, dec.Equivalent(f, effectivity, other, answer, &path));
      EXPECT_TRUE(answer);
      EXPECT_EQ(want, path);
      EXPECT_EQ(S_OK, dec.Implies(f, looser, effectivity, answer, &path));
      EXPECT_FALSE(answer);
      EXPECT_EQ(S_OK, dec.Implies(f, effectivity, looser, answer, &path));
      EXPECT_TRUE(answer);
    }
  });
}

TEST(PLMCfgCoreLargeInput, CoversOfSixThousandLiteralRowsOnASmallStack) {
  // Two rows that each fix all 6 000 two-option features, disjoint: the
  // ISOP walks every bit below the other, and the rows are their own cover.
  const uint32_t kFeatures = 6000;
  Encoding enc;
  ASSERT_EQ(S_OK, Encoding::Build(std::vector<DomainDesc>(kFeatures, DomainDesc::ExclusiveFeature(2)),
                                  ValidityMode::kValid, enc));
  Formula f;
  std::vector<FormulaRef> rows;
  for (uint32_t r = 0; r < 2; ++r) {
    std::vector<FormulaRef> row;
    for (uint32_t d = 0; d < kFeatures; ++d) row.push_back(f.AddAtom(Atom::Option(d, (d + r) % 2)));
    rows.push_back(f.And(row));
  }
  const FormulaRef root = f.Or(rows);
  OrxTest::RunOnSmallStack([&] {
    BddManager mgr(enc.VarCount());
    BddRef b;
    ASSERT_EQ(S_OK, FormulaToBdd(enc, mgr, f, root, b));
    std::vector<SemanticCube> isop, own;
    ASSERT_EQ(S_OK, ComputeSemanticSop(enc, mgr, b, kDefaultMaxCubes, isop));
    ASSERT_EQ(S_OK, ComputeSemanticSop(enc, mgr, b, f, root, kDefaultMaxCubes, own));
    for (const auto* sop : {&isop, &own}) {
      ASSERT_EQ(2u, sop->size());
      EXPECT_EQ(size_t(kFeatures), (*sop)[0].size());
      EXPECT_EQ(size_t(kFeatures), (*sop)[1].size());
    }
  });
}
