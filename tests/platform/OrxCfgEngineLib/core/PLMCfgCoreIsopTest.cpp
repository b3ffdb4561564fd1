// Sums of products: how bit cubes come back as semantic literals, the cap,
// the interval contract, and covers read from a formula's own rows.
#include <gtest/gtest.h>

#include <random>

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

// A semantic sum of products back as a formula, to compare meanings.
FormulaRef FormulaOf(Formula& f, const std::vector<SemanticCube>& in_sop) {
  std::vector<FormulaRef> cubes;
  for (const SemanticCube& c : in_sop) {
    std::vector<FormulaRef> lits;
    for (const DomainLiteral& l : c) {
      std::vector<FormulaRef> alts;
      switch (l.kind) {
        case LiteralKind::kOptionIn: alts.push_back(f.AddAtom(Atom::OptionSet(l.domain, l.options))); break;
        case LiteralKind::kOptionBit: {
          FormulaRef a = f.AddAtom(Atom::Option(l.domain, l.option));
          alts.push_back(l.positive ? a : f.Not(a));
          break;
        }
        case LiteralKind::kRangeIn:
          for (const ValueRange& r : l.ranges) alts.push_back(f.AddAtom(Atom::Range(l.domain, r)));
          break;
        case LiteralKind::kTreeIn:
          for (const TreeItem& t : l.items) alts.push_back(f.AddAtom(Atom::Tree(l.domain, t.element, t.withDescendants)));
          break;
      }
      lits.push_back(f.Or(alts));
    }
    cubes.push_back(f.And(lits));
  }
  return f.Or(cubes);
}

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

TEST(PLMCfgCoreIsop, RowsOfTheFormulaAreTheCoverWhenTheyCanBe) {
  Fixture fx;
  Formula f;
  auto opt = [&f](uint32_t d, uint32_t o) { return f.AddAtom(Atom::Option(d, o)); };
  const FormulaRef r1019 = f.AddAtom(Atom::Range(1, ValueRange{10, 19}));
  const FormulaRef sub2 = f.AddAtom(Atom::Tree(2, 2, true));
  constexpr size_t kAny = ~size_t(0);
  struct Case {
    const char* what;
    FormulaRef root;
    size_t cubes;  // expected cover size (kAny: the ISOP's)
  };
  const Case cases[] = {
      {"a row containing the others", f.Or({f.And(opt(0, 1), opt(3, 0)), f.And(opt(0, 2), opt(3, 0)),
                                            f.AddAtom(Atom::OptionSet(0, {1, 2}))}), 1},
      // The third row lies in the union of the two it overlaps, in neither alone.
      {"a consensus row", f.Or({f.And(opt(0, 1), r1019), f.And(f.Not(opt(0, 1)), opt(3, 0)), f.And(r1019, opt(3, 0))}), 2},
      {"rows under TRUE and a common factor", f.And({f.True(), opt(3, 0), f.Or(f.And(opt(0, 1), sub2), f.And(opt(0, 2), sub2))}), 1},
      {"factors on one group intersected", f.Or(f.And({opt(0, 1), f.Or(opt(0, 1), opt(0, 2)), r1019}),
                                                f.And(opt(0, 1), opt(0, 2))), 1},
      {"a negated range and a tree path", f.Or(f.Not(r1019), f.Or(f.AddAtom(Atom::Tree(2, 3, false)), sub2)), 2},
      {"not rows (exclusive-or)", f.Xor(opt(0, 1), opt(3, 0)), 2},
      {"TRUE and FALSE", f.Or(f.False(), f.And(opt(0, 1), f.Not(opt(0, 1)))), 0},
      {"a FALSE factor", f.Or(f.And(opt(0, 1), f.False()), opt(0, 2)), 1},
      // A factor on several groups that is not an Or: the ISOP, never a row lost.
      {"an exclusive-or factor", f.Or(f.And(opt(0, 1), f.Xor(opt(3, 0), r1019)), opt(0, 2)), kAny},
      {"a negated product factor", f.Or(f.And(opt(0, 1), f.Not(f.And(opt(3, 0), r1019))), opt(0, 2)), kAny},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BddManager mgr(fx.enc.VarCount());
    BddRef b;
    ASSERT_EQ(S_OK, FormulaToBdd(fx.enc, mgr, f, c.root, b));
    std::vector<SemanticCube> rows, isop;
    ASSERT_EQ(S_OK, ComputeSemanticSop(fx.enc, mgr, b, f, c.root, kDefaultMaxCubes, rows));
    ASSERT_EQ(S_OK, ComputeSemanticSop(fx.enc, mgr, b, kDefaultMaxCubes, isop));
    EXPECT_EQ(c.cubes == kAny ? isop.size() : c.cubes, rows.size());
    EXPECT_LE(rows.size(), std::max<size_t>(isop.size(), 1));
    Formula back;
    BddRef again;
    ASSERT_EQ(S_OK, FormulaToBdd(fx.enc, mgr, back, FormulaOf(back, rows), again));
    EXPECT_EQ(b, again);
  }
  // The rows themselves, not the ISOP (F0 = 1 or F3 = 0): under TRUE, the
  // first row keeps its second literal.
  BddManager mgr(fx.enc.VarCount());
  BddRef b;
  const FormulaRef kept = f.And(f.True(), f.Or(f.And(opt(0, 1), f.Not(opt(3, 0))), opt(3, 0)));
  ASSERT_EQ(S_OK, FormulaToBdd(fx.enc, mgr, f, kept, b));
  std::vector<SemanticCube> own;
  ASSERT_EQ(S_OK, ComputeSemanticSop(fx.enc, mgr, b, f, kept, kDefaultMaxCubes, own));
  ASSERT_EQ(2u, own.size());
  EXPECT_EQ(2u, own[0].size());
  EXPECT_EQ((std::vector<uint32_t>{1, 2}), own[0][1].options);
  // Not rows: said so, with nothing written.
  EXPECT_EQ(S_FALSE, ComputeRowSop(fx.enc, mgr, f, f.Xor(opt(0, 1), opt(3, 0)), kDefaultMaxCubes, own));
  EXPECT_TRUE(own.empty());
  std::vector<SemanticCube> sop;
  // More rows than the cap, none of them redundant: the ISOP's answer.
  std::vector<FormulaRef> many;
  for (uint32_t o = 0; o < 4; ++o) many.push_back(f.And(opt(0, o), f.AddAtom(Atom::Tree(2, o, false))));
  const FormulaRef wide = f.Or(many);
  ASSERT_EQ(S_OK, FormulaToBdd(fx.enc, mgr, f, wide, b));
  EXPECT_EQ(E_OUTOFMEMORY, ComputeSemanticSop(fx.enc, mgr, b, f, wide, 3, sop));
  EXPECT_TRUE(sop.empty());
}

TEST(PLMCfgCoreIsop, RunsOnACollectingManager) {
  // f made after garbage, then the garbage collected: f's id lies beyond the
  // nodes held, and the cover's own intermediate refs must not be freed.
  BddManager mgr(8);
  mgr.SetAutoCollect(true);
  for (BddVar v = 0; v + 1 < 8; ++v) mgr.Xor(mgr.Var(v), mgr.Var(v + 1));
  BddRef f = mgr.Or(mgr.And(mgr.Var(6), mgr.Var(0)), mgr.Var(7));
  mgr.Protect(f);
  EXPECT_LT(0u, mgr.Collect());
  std::vector<BitCube> cubes;
  BddRef cover;
  ASSERT_EQ(S_OK, ComputeIsop(mgr, f, f, 10, cubes, &cover));
  EXPECT_EQ(2u, cubes.size());
  EXPECT_EQ(f, cover);
  EXPECT_TRUE(mgr.AutoCollect());
  mgr.Unprotect(f);
}

// Merging with the groups found pair by pair gives the cubes, in the order,
// that trying every group on each pass gives; on random rows, many of them
// one factor away from an earlier row so that merges happen in chains.
TEST(PLMCfgCoreIsop, PairwiseMergeGivesTheCubesOfEveryGroupTried) {
  Encoding enc;
  ASSERT_EQ(S_OK, Encoding::Build({DomainDesc::ExclusiveFeature(4), DomainDesc::Feature(3),
                                   DomainDesc::Ordered({10, 20, 30}), DomainDesc::Tree({-1, 0, 0, 2})},
                                  ValidityMode::kValid, enc));
  auto same = [](const DomainLiteral& a, const DomainLiteral& b) {
    return a.kind == b.kind && a.domain == b.domain && a.options == b.options && a.option == b.option &&
           a.positive == b.positive && a.ranges == b.ranges && a.items == b.items;
  };
  std::mt19937 rng(20);
  size_t merged = 0, made = 0, unmade = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Formula f;
    auto factor = [&](uint32_t d) {
      switch (d) {
        case 0: {
          std::vector<uint32_t> opts;
          for (uint32_t o = 0; o < 4; ++o)
            if (rng() % 2) opts.push_back(o);
          if (opts.empty()) opts.push_back(rng() % 4);
          return f.AddAtom(Atom::OptionSet(0, opts));
        }
        case 1: {
          FormulaRef a = f.AddAtom(Atom::Option(1, rng() % 3));
          return rng() % 2 ? a : f.Not(a);
        }
        case 2: {
          // Ranges on the boundaries 10, 20, 30, so that they read on their group.
          const int64_t bounds[] = {10, 20, 30};
          const uint32_t i = rng() % 4;
          ValueRange r;
          r.from = i == 0 ? kNoLowerBound : bounds[i - 1];
          if (i < 3 && rng() % 2) r.to = bounds[i + rng() % (3 - i)] - 1;
          return f.AddAtom(Atom::Range(2, r));
        }
        default: return f.AddAtom(Atom::Tree(3, rng() % 4, rng() % 2 != 0));
      }
    };
    std::vector<std::vector<FormulaRef>> rows;  // one factor per domain, or none
    const size_t count = 2 + rng() % 12;
    for (size_t i = 0; i < count; ++i) {
      std::vector<FormulaRef> row(4, kInvalidFormula);
      if (!rows.empty() && rng() % 3 != 0) {
        row = rows[rng() % rows.size()];
        const uint32_t d = rng() % 4;
        row[d] = rng() % 4 ? factor(d) : kInvalidFormula;
      } else {
        for (uint32_t d = 0; d < 4; ++d)
          if (rng() % 2) row[d] = factor(d);
      }
      rows.push_back(row);
    }
    std::vector<FormulaRef> products;
    for (const auto& row : rows) {
      std::vector<FormulaRef> kept;
      for (FormulaRef x : row)
        if (x != kInvalidFormula) kept.push_back(x);
      products.push_back(f.And(kept));
    }
    const FormulaRef root = f.Or(products);
    BddManager mgr(enc.VarCount());
    std::vector<SemanticCube> pairwise, every;
    ASSERT_EQ(S_OK, ComputeRowSop(enc, mgr, f, root, kDefaultMaxCubes, pairwise));
    ASSERT_EQ(S_OK, ComputeRowSop(enc, mgr, f, root, kDefaultMaxCubes, every, 0));
    ASSERT_EQ(every.size(), pairwise.size());
    for (size_t c = 0; c < every.size(); ++c) {
      ASSERT_EQ(every[c].size(), pairwise[c].size());
      for (size_t l = 0; l < every[c].size(); ++l) EXPECT_TRUE(same(every[c][l], pairwise[c][l])) << c << " " << l;
    }
    if (every.size() < rows.size()) ++merged;
    // A manager made on demand gives the same cubes; it is made only for
    // the inputs whose products overlap (they are then built as BDDs).
    BddManagerOnDemand onDemand(enc.VarCount(), kDefaultNodeBudget);
    std::vector<SemanticCube> lazily;
    ASSERT_EQ(S_OK, ComputeRowSop(enc, onDemand, f, root, kDefaultMaxCubes, lazily));
    ASSERT_EQ(pairwise.size(), lazily.size());
    for (size_t c = 0; c < lazily.size(); ++c) {
      ASSERT_EQ(pairwise[c].size(), lazily[c].size());
      for (size_t l = 0; l < lazily[c].size(); ++l) EXPECT_TRUE(same(pairwise[c][l], lazily[c][l])) << c << " " << l;
    }
    if (onDemand.IfMade()) ++made;
    else ++unmade;
    BddRef b, back;
    ASSERT_EQ(S_OK, FormulaToBdd(enc, mgr, f, root, b));
    Formula g;
    ASSERT_EQ(S_OK, FormulaToBdd(enc, mgr, g, FormulaOf(g, pairwise), back));
    EXPECT_EQ(b, back);
  }
  EXPECT_GT(merged, 100u);  // the cases do merge
  EXPECT_GT(made, 0u);
  EXPECT_GT(unmade, 0u);
}
