// Sums of products: how bit cubes come back as semantic literals, the cap,
// and the interval contract.
#include <gtest/gtest.h>

#include "PLMCfgCoreFormula.h"
#include "PLMCfgCoreIsop.h"

using namespace PLMCfgCore;

namespace {

struct Fixture {
  // 0: exclusive feature of 4 options; 1: ordered criterion; 2: tree
  // 0 -> {1, 2}, 2 -> {3}; 3: exclusive feature of 3 options.
  Fixture() {
    EXPECT_EQ(S_OK, Encoding::Build({DomainDesc::ExclusiveFeature(4), DomainDesc::Ordered({10, 20, 30}),
                                     DomainDesc::Tree({-1, 0, 0, 2}), DomainDesc::ExclusiveFeature(3)},
                                    ValidityMode::kValid, enc));
  }
  std::vector<SemanticCube> Sop(const Formula& f, FormulaRef r) {
    BddManager mgr(enc.VarCount());
    BddRef b;
    EXPECT_EQ(S_OK, FormulaToBdd(enc, mgr, f, r, b));
    std::vector<SemanticCube> out;
    EXPECT_EQ(S_OK, ComputeSemanticSop(enc, mgr, b, kDefaultMaxCubes, out));
    return out;
  }
  Encoding enc;
};

}  // namespace

TEST(PLMCfgCoreIsop, CubesAreReadBackPerDomain) {
  Fixture fx;
  {
    // Options 0 and 3 have codes 00 and 11: two bit cubes, one literal.
    Formula f;
    auto sop = fx.Sop(f, f.Or(f.AddAtom(Atom::Option(0, 0)), f.AddAtom(Atom::Option(0, 3))));
    ASSERT_EQ(1u, sop.size());
    ASSERT_EQ(1u, sop[0].size());
    EXPECT_EQ(LiteralKind::kOptionIn, sop[0][0].kind);
    EXPECT_EQ((std::vector<uint32_t>{0, 3}), sop[0][0].options);
  }
  {
    // Disjoint ranges on one criterion: one literal with both ranges.
    Formula f;
    auto sop = fx.Sop(f, f.Or(f.AddAtom(Atom::Range(1, ValueRange{10, 19})),
                              f.AddAtom(Atom::Range(1, ValueRange{30, std::nullopt}))));
    ASSERT_EQ(1u, sop.size());
    ASSERT_EQ(1u, sop[0].size());
    EXPECT_EQ((std::vector<ValueRange>{ValueRange{10, 19}, ValueRange{30, std::nullopt}}), sop[0][0].ranges);
  }
  {
    // A subtree stays one item; a node without its child is alone.
    Formula f;
    auto sop = fx.Sop(f, f.Or(f.AddAtom(Atom::Tree(2, 2, true)), f.AddAtom(Atom::Tree(2, 1, false))));
    ASSERT_EQ(1u, sop.size());
    EXPECT_EQ((std::vector<TreeItem>{TreeItem{1, false}, TreeItem{2, true}}), sop[0][0].items);
    Formula g;
    sop = fx.Sop(g, g.AddAtom(Atom::Tree(2, 2, false)));
    EXPECT_EQ((std::vector<TreeItem>{TreeItem{2, false}}), sop[0][0].items);
  }
  {
    // (F0 = 1 and F3 = 0) or (F0 = 2 and F3 = 0): one cube, two literals.
    Formula f;
    FormulaRef g = f.AddAtom(Atom::Option(3, 0));
    auto sop = fx.Sop(f, f.Or(f.And(f.AddAtom(Atom::Option(0, 1)), g), f.And(f.AddAtom(Atom::Option(0, 2)), g)));
    ASSERT_EQ(1u, sop.size());
    ASSERT_EQ(2u, sop[0].size());
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), sop[0][0].options);
    EXPECT_EQ(3u, sop[0][1].domain);
    EXPECT_EQ((std::vector<uint32_t>{0}), sop[0][1].options);
  }
  {
    Formula f;
    EXPECT_TRUE(fx.Sop(f, f.False()).empty());
    auto all = fx.Sop(f, f.True());
    ASSERT_EQ(1u, all.size());
    EXPECT_TRUE(all[0].empty());
  }
}

TEST(PLMCfgCoreIsop, CapAndIntervalAreEnforced) {
  BddManager mgr(8);
  BddRef parity = mgr.False();
  for (BddVar v = 0; v < 8; ++v) parity = mgr.Xor(parity, mgr.Var(v));
  std::vector<BitCube> cubes;
  ASSERT_EQ(S_OK, ComputeIsop(mgr, parity, parity, 128, cubes));
  EXPECT_EQ(128u, cubes.size());
  EXPECT_EQ(E_OUTOFMEMORY, ComputeIsop(mgr, parity, parity, 127, cubes));
  EXPECT_TRUE(cubes.empty());
  // Lower bound not below the upper one.
  EXPECT_EQ(E_INVALIDARG, ComputeIsop(mgr, mgr.Var(0), mgr.Var(1), 10, cubes));
  EXPECT_EQ(E_INVALIDARG, ComputeIsop(mgr, BddRef(), mgr.True(), 10, cubes));
  // Between x0 x1 and x0: the single cube x0.
  ASSERT_EQ(S_OK, ComputeIsop(mgr, mgr.And(mgr.Var(0), mgr.Var(1)), mgr.Var(0), 10, cubes));
  EXPECT_EQ((std::vector<BitCube>{BitCube{BddLiteral{0, true}}}), cubes);
  // The node budget is a failure too: no node beyond those made so far
  // (the cover of x0 or .. or x7 needs "none of x1 .. x7", not made yet).
  BddManager small(8);
  BddRef any = small.False();
  for (BddVar v = 0; v < 8; ++v) any = small.Or(any, small.Var(v));
  small.SetNodeBudget(small.InternalNodes());
  EXPECT_EQ(E_OUTOFMEMORY, ComputeIsop(small, any, any, 1000, cubes));
  EXPECT_TRUE(cubes.empty());
}
