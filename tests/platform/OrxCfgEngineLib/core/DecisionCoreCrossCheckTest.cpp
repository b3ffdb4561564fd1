// Brute-force cross-check of the decision core: on small random models,
// random formulas through the BDD, quantification, cofactors, support, ISOP,
// the semantic sum of products and every decision (BDD path and SAT path)
// against plain enumeration of the configurations with an evaluator of
// atoms written here from their meaning (tree ancestry by parent links, no
// preorder, no bits).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "PLMCfgCoreBdd.h"
#include "PLMCfgCoreDecider.h"
#include "PLMCfgCoreEncoding.h"
#include "PLMCfgCoreFormula.h"
#include "PLMCfgCoreIsop.h"
#include "PLMCfgCoreSat.h"

using namespace PLMCfgCore;

namespace {

// The enumeration reaches one step beyond the bounds on both sides, so it includes a value below
// every drawn bound (-1) and one above every drawn bound (5). Widening kMaxBound means widening
// kMaxValue with it.
constexpr int64_t kMinValue = -1, kMaxValue = 5;  // ordered values enumerated
constexpr int64_t kMaxBound = 4;                  // range bounds drawn from 0 .. kMaxBound

// The ordered domains in here carry no boundaries; CheckModel adds those to a copy, and the plain
// evaluator does without them.
struct Model {
  std::vector<DomainDesc> domains;
  ValidityMode mode;
};

// Tells which field of a DomainValue counts: true means a subset of options in v.chosen, false a
// single v.index. Enumeration and evaluation both ask this function, so they can't disagree on the
// representation. An exclusive feature switches to subsets in kFree mode.
bool ChosenOptions(const Model& m, uint32_t d) {
  return m.domains[d].kind == DomainKind::kFeature ||
         (m.domains[d].kind == DomainKind::kExclusiveFeature && m.mode == ValidityMode::kFree);
}

// Climbs from element to its root and stops at parent -1, hence the signed index. An element lies
// in its own subtree. The loop ends only if the parent links have no cycle, which MakeModel
// ensures.
bool InSubtree(const DomainDesc& tree, uint32_t element, uint32_t top) {
  for (int32_t e = static_cast<int32_t>(element); e >= 0; e = tree.parents[e])
    if (static_cast<uint32_t>(e) == top) return true;
  return false;
}

// The reference meaning of an atom. It uses none of the encoding, so a mistake there can't hide by
// showing up on both sides of the comparison.
bool AtomHolds(const Model& m, const Atom& a, const Configuration& c) {
  const DomainValue& v = c[a.domain];
  switch (a.kind) {
    case AtomKind::kOption:
      return ChosenOptions(m, a.domain) ? bool(v.chosen[a.option]) : v.index == a.option;
    case AtomKind::kOptionSet:
      // An empty option set falls through to false.
      for (uint32_t o : a.options)
        if (ChosenOptions(m, a.domain) ? bool(v.chosen[o]) : v.index == o) return true;
      return false;
    case AtomKind::kRange:
      // Both ends are inclusive and a missing end sets no limit. An inverted range such as 3 to 2
      // holds for no value.
      return (a.range.from == kNoLowerBound || v.value >= a.range.from) && (!a.range.to || v.value <= *a.range.to);
    case AtomKind::kTree:
      return a.withDescendants ? InSubtree(m.domains[a.domain], v.index, a.element) : v.index == a.element;
  }
  return false;
}

// Evaluates the formula by plain recursion. Not reads one child and Xor exactly two; And without
// children would be true and Or without children false.
bool Holds(const Model& m, const Formula& f, FormulaRef r, const Configuration& c) {
  const std::vector<FormulaRef>& k = f.Children(r);
  switch (f.Op(r)) {
    case FormulaOp::kFalse: return false;
    case FormulaOp::kTrue: return true;
    case FormulaOp::kAtom: return AtomHolds(m, f.AtomOf(r), c);
    case FormulaOp::kNot: return !Holds(m, f, k[0], c);
    case FormulaOp::kAnd:
      for (FormulaRef x : k)
        if (!Holds(m, f, x, c)) return false;
      return true;
    case FormulaOp::kOr:
      for (FormulaRef x : k)
        if (Holds(m, f, x, c)) return true;
      return false;
    case FormulaOp::kXor: return Holds(m, f, k[0], c) != Holds(m, f, k[1], c);
  }
  return false;
}

// Counterpart of AtomHolds for the literals the core gives back. kOptionIn reads the single index
// and kOptionBit one entry of v.chosen, which it can also require to be unset through positive =
// false.
bool LiteralHolds(const Model& m, const DomainLiteral& l, const Configuration& c) {
  const DomainValue& v = c[l.domain];
  switch (l.kind) {
    case LiteralKind::kOptionIn:
      return std::find(l.options.begin(), l.options.end(), v.index) != l.options.end();
    case LiteralKind::kOptionBit:
      return bool(v.chosen[l.option]) == l.positive;
    case LiteralKind::kRangeIn:
      for (const ValueRange& r : l.ranges)
        if ((r.from == kNoLowerBound || v.value >= r.from) && (!r.to || v.value <= *r.to)) return true;
      return false;
    case LiteralKind::kTreeIn:
      for (const TreeItem& t : l.items)
        if (t.withDescendants ? InSubtree(m.domains[l.domain], v.index, t.element) : v.index == t.element) return true;
      return false;
  }
  return false;
}

// Every value of one domain.
std::vector<DomainValue> DomainValues(const Model& m, uint32_t d) {
  std::vector<DomainValue> out;
  const DomainDesc& desc = m.domains[d];
  if (ChosenOptions(m, d)) {
    // Each mask is one subset, bit o standing for option o: size 2 gives the four values none,
    // {0}, {1} and {0, 1}. The shift needs a size below 32.
    for (uint32_t mask = 0; mask < (1u << desc.size); ++mask) {
      DomainValue v;
      for (uint32_t o = 0; o < desc.size; ++o) v.chosen.push_back((mask >> o) & 1);
      out.push_back(v);
    }
  } else if (desc.kind == DomainKind::kOrdered) {
    for (int64_t x = kMinValue; x <= kMaxValue; ++x) {
      DomainValue v;
      v.value = x;
      out.push_back(v);
    }
  } else {
    for (uint32_t i = 0; i < desc.size; ++i) {
      DomainValue v;
      v.index = i;
      out.push_back(v);
    }
  }
  return out;
}

// Builds the product of all domains, starting from one empty configuration and extending every
// entry by every value of the next domain. The last domain therefore varies fastest, and the
// strides in CheckModel depend on that order.
std::vector<Configuration> AllConfigurations(const Model& m) {
  std::vector<Configuration> all{Configuration()};
  for (uint32_t d = 0; d < m.domains.size(); ++d) {
    std::vector<Configuration> next;
    for (const Configuration& c : all)
      for (const DomainValue& v : DomainValues(m, d)) {
        next.push_back(c);
        next.back().push_back(v);
      }
    all.swap(next);
  }
  return all;
}

// Draws models and formulas from a single seeded engine. Adding, removing or moving a Pick call
// changes everything drawn after it for the same seed.
class Generator {
public:
  explicit Generator(uint32_t seed) : m_rng(seed) {}
  // Gives 0 to n - 1. n must be at least 1, because n - 1 would wrap around at 0.
  uint32_t Pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_rng); }

  // Domains declared interleaved, so the variable order has to reorder them.
  Model MakeModel(ValidityMode mode) {
    Model m;
    m.mode = mode;
    // A free exclusive feature has 2^size values instead of size, so its size is kept smaller to
    // bound the enumeration. The largest free model has 8 * 7 * 4 * 5 * 8 * 7 = 62720
    // configurations, the largest valid one 4 * 7 * 4 * 5 * 5 * 7 = 19600.
    bool free = mode == ValidityMode::kFree;
    m.domains.push_back(DomainDesc::ExclusiveFeature(1 + Pick(free ? 3 : 4)));
    m.domains.push_back(DomainDesc::Ordered({}));
    m.domains.push_back(DomainDesc::Feature(1 + Pick(2)));
    uint32_t n = 1 + Pick(5);
    std::vector<uint32_t> perm(n);
    for (uint32_t i = 0; i < n; ++i) perm[i] = i;
    std::shuffle(perm.begin(), perm.end(), m_rng);
    std::vector<int32_t> parents(n, -1);
    // An element takes its parent from those before it in perm, which rules out cycles while still
    // letting a parent have a higher number than its child: with perm {2, 0, 1}, element 0 can
    // hang under 2. perm[0] is always a root, and each later element becomes one with a chance of
    // 1 in 4.
    for (uint32_t i = 1; i < n; ++i)
      parents[perm[i]] = Pick(4) == 0 ? -1 : static_cast<int32_t>(perm[Pick(i)]);
    m.domains.push_back(DomainDesc::Tree(parents));
    m.domains.push_back(DomainDesc::ExclusiveFeature(2 + Pick(free ? 2 : 4)));
    m.domains.push_back(DomainDesc::Ordered({}));
    return m;
  }

  Atom MakeAtom(const Model& m) {
    uint32_t d = Pick(static_cast<uint32_t>(m.domains.size()));
    const DomainDesc& desc = m.domains[d];
    switch (desc.kind) {
      case DomainKind::kExclusiveFeature:
      case DomainKind::kFeature: {
        if (Pick(2) == 0) return Atom::Option(d, Pick(desc.size));
        // The set may come out empty or hold every option, so constant atoms occur as well.
        std::vector<uint32_t> set;
        for (uint32_t o = 0; o < desc.size; ++o)
          if (Pick(2)) set.push_back(o);
        return Atom::OptionSet(d, set);
      }
      case DomainKind::kOrdered: {
        ValueRange r;
        if (Pick(4) != 0) r.from = Pick(kMaxBound + 1);
        if (Pick(3) != 0) {
          // Without a lower bound the upper one is drawn from 0 up.
          int64_t lo = r.from == kNoLowerBound ? 0 : r.from;
          // Keeps the upper bound between lo and kMaxBound: lo = 3 gives Pick(2), so 3 or 4. As lo
          // is at most 4, Pick never gets 0.
          r.to = lo + Pick(static_cast<uint32_t>(kMaxBound - lo + 1));
          if (Pick(10) == 0 && lo > 0) r.to = lo - 1;  // empty range
        }
        return Atom::Range(d, r);
      }
      case DomainKind::kTree:
        return Atom::Tree(d, Pick(desc.size), Pick(2) == 1);
    }
    return Atom();
  }

  // Depth limits the nesting of operators. A leaf may also come early, 1 time in 4, and 1 leaf in
  // 20 is a constant, which brings in the simplifying cases.
  FormulaRef MakeFormula(const Model& m, Formula& f, int depth) {
    if (depth == 0 || Pick(4) == 0) {
      if (Pick(20) == 0) return Pick(2) ? f.True() : f.False();
      return f.AddAtom(MakeAtom(m));
    }
    switch (Pick(4)) {
      case 0: return f.Not(MakeFormula(m, f, depth - 1));
      case 1: {
        std::vector<FormulaRef> k;
        for (uint32_t i = 0, n = 2 + Pick(2); i < n; ++i) k.push_back(MakeFormula(m, f, depth - 1));
        return f.And(k);
      }
      case 2: {
        std::vector<FormulaRef> k;
        for (uint32_t i = 0, n = 2 + Pick(2); i < n; ++i) k.push_back(MakeFormula(m, f, depth - 1));
        return f.Or(k);
      }
      default: return f.Xor(MakeFormula(m, f, depth - 1), MakeFormula(m, f, depth - 1));
    }
  }

  // Random formulas, some derived from earlier ones so that equal,
  // implying and disjoint pairs occur.
  std::vector<FormulaRef> MakeFormulas(const Model& m, Formula& f, size_t count) {
    std::vector<FormulaRef> out;
    while (out.size() < count) {
      // The first three formulas are always fresh, so the derived ones have something to draw on.
      if (out.size() < 3 || Pick(3) != 0) {
        out.push_back(MakeFormula(m, f, 3));
        continue;
      }
      // a and b may be the same formula; the relations noted below hold then too.
      FormulaRef a = out[Pick(static_cast<uint32_t>(out.size()))];
      FormulaRef b = out[Pick(static_cast<uint32_t>(out.size()))];
      switch (Pick(4)) {
        case 0: out.push_back(f.Not(f.Not(a))); break;                          // equal to a
        case 1: out.push_back(f.Or(f.Not(f.And(a, b)), f.False())); break;      // De Morgan of the next
        case 2: out.push_back(f.And(f.Not(a), f.Not(b))); break;                // disjoint from a
        default: out.push_back(f.Or(a, f.AddAtom(MakeAtom(m)))); break;         // implied by a
      }
    }
    return out;
  }

private:
  std::mt19937 m_rng;
};

// Fills truth[formula][configuration] with the plain evaluator and then holds the results of the
// core against that table. A failing ASSERT leaves only this function, so the caller's remaining
// seeds still run, and the trace names the seed and mode needed to repeat the failure.
void CheckModel(uint32_t seed, ValidityMode mode) {
  SCOPED_TRACE(::testing::Message() << "seed " << seed << " mode " << int(mode));
  Generator gen(seed);
  Model model = gen.MakeModel(mode);
  Formula f;
  std::vector<FormulaRef> roots = gen.MakeFormulas(model, f, 12);
  // One function written in two ways. The pair is pushed last because the check for a shared node
  // finds it at nf - 2 and nf - 1.
  FormulaRef demorganA = f.Not(f.And(roots[0], roots[1]));
  FormulaRef demorganB = f.Or(f.Not(roots[0]), f.Not(roots[1]));
  roots.push_back(demorganA);
  roots.push_back(demorganB);

  // The bounds used in the formulas have to be in the domains before the encoding is built, since
  // it is made from this copy.
  std::vector<DomainDesc> domains = model.domains;
  CollectBoundaries(f, domains);
  Encoding enc;
  ASSERT_EQ(S_OK, Encoding::Build(domains, mode, enc));

  // A BddRef has meaning only in the manager that made it, so bdds goes with mgr and kept with
  // collecting throughout.
  BddManager mgr(enc.VarCount());
  std::vector<BddRef> bdds;
  ASSERT_EQ(S_OK, FormulaToBdd(enc, mgr, f, roots, bdds));
  // The same roots in a manager that collects garbage: they come back
  // protected, so a collection right after keeps all of them.
  BddManager collecting(enc.VarCount());
  collecting.SetAutoCollect(true);
  std::vector<BddRef> kept;
  ASSERT_EQ(S_OK, FormulaToBdd(enc, collecting, f, roots, kept));
  collecting.Collect();

  const std::vector<Configuration> configs = AllConfigurations(model);
  const size_t nf = roots.size(), nc = configs.size();
  std::vector<std::vector<char>> truth(nf, std::vector<char>(nc));  // char: fast in debug builds
  std::vector<std::vector<bool>> encoded(nc);
  for (size_t c = 0; c < nc; ++c) {
    ASSERT_EQ(S_OK, enc.EncodeConfiguration(configs[c], encoded[c]));
    for (size_t i = 0; i < nf; ++i) {
      truth[i][c] = Holds(model, f, roots[i], configs[c]);
      ASSERT_EQ(bool(truth[i][c]), mgr.Evaluate(bdds[i], encoded[c])) << "formula " << i << " config " << c;
      ASSERT_EQ(bool(truth[i][c]), collecting.Evaluate(kept[i], encoded[c])) << "collected, formula " << i;
    }
  }
  EXPECT_EQ(bdds[nf - 2], bdds[nf - 1]);  // De Morgan pair: one canonical node

  // Every bit pattern, canonical or not, means the configuration it decodes to.
  std::mt19937 rng(seed);
  for (int s = 0; s < 1000; ++s) {
    std::vector<bool> bits(enc.VarCount());
    for (size_t v = 0; v < bits.size(); ++v) bits[v] = rng() & 1;
    Configuration c = enc.DecodePattern(bits);
    for (size_t i = 0; i < nf; ++i) ASSERT_EQ(Holds(model, f, roots[i], c), mgr.Evaluate(bdds[i], bits));
  }

  // Support, quantification and cofactors, domain by domain. Configurations
  // are numbered in mixed radix, the last domain least significant, so the
  // configuration with domain d set to value v is found by arithmetic.
  std::vector<size_t> radix, stride(model.domains.size());
  for (uint32_t d = 0; d < model.domains.size(); ++d) radix.push_back(DomainValues(model, d).size());
  // Radices {4, 7, 2} give strides {14, 2, 1}. The test d-- > 0 compares before it decrements, so
  // the unsigned index stops after 0.
  for (size_t d = model.domains.size(), s = 1; d-- > 0;) {
    stride[d] = s;
    s *= radix[d];
  }
  for (uint32_t d = 0; d < model.domains.size(); ++d) {
    std::vector<BddVar> vars = enc.DomainVars(d);
    BddRef set = mgr.VarSet(vars);
    std::vector<DomainValue> values = DomainValues(model, d);
    // Takes out the digit of domain d and puts v in its place. With radices {4, 7, 2},
    // configuration 17 has the digits 1, 1, 1; giving domain 1 the value 5 yields 17 - 1 * 2 + 5 *
    // 2 = 25, digits 1, 5, 1.
    auto withValue = [&](size_t c, size_t v) { return c - ((c / stride[d]) % radix[d]) * stride[d] + v * stride[d]; };
    for (size_t i = 0; i < nf; ++i) {
      // Quantifies all bits of the domain at once, so the result must be true exactly where some
      // value of d makes the formula true, whatever value the configuration itself has there.
      BddRef ex = mgr.Exists(bdds[i], set);
      ASSERT_TRUE(ex.IsValid());
      // The fixed value moves on with the formula number, so the cofactors don't all test the same
      // value.
      const size_t fixed = i % values.size();
      // Configuration 0 only fills the other domains so that the encoder gets a complete one; just
      // the bits of domain d go into the cube.
      Configuration with = configs[0];
      with[d] = values[fixed];
      std::vector<bool> bits;
      ASSERT_EQ(S_OK, enc.EncodeConfiguration(with, bits));
      std::vector<BddLiteral> lits;
      for (BddVar v : vars) lits.push_back(BddLiteral{v, bool(bits[v])});
      BddRef rs = mgr.Restrict(bdds[i], mgr.Cube(lits));
      ASSERT_TRUE(rs.IsValid());
      bool depends = false;
      // For each configuration, every value of d is tried. depends becomes true as soon as one of
      // them changes the formula's result.
      for (size_t c = 0; c < nc; ++c) {
        bool any = false;
        for (size_t v = 0; v < values.size(); ++v) {
          bool t = truth[i][withValue(c, v)] != 0;
          any = any || t;
          depends = depends || t != truth[i][c];
        }
        ASSERT_EQ(any, mgr.Evaluate(ex, encoded[c])) << "exists, formula " << i << " domain " << d;
        ASSERT_EQ(bool(truth[i][withValue(c, fixed)]), mgr.Evaluate(rs, encoded[c]))
            << "restrict, formula " << i << " domain " << d;
      }
      std::vector<BddVar> support = mgr.Support(bdds[i]);
      bool usesDomain = std::any_of(support.begin(), support.end(), [&](BddVar v) {
        return std::find(vars.begin(), vars.end(), v) != vars.end();
      });
      // Checked in both directions: a support bit of a domain that never matters is as wrong as a
      // missing one.
      EXPECT_EQ(depends, usesDomain) << "support, formula " << i << " domain " << d;
    }
  }

  // ISOP (cover equal to f) and the semantic sum of products.
  for (size_t i = 0; i < nf; ++i) {
    std::vector<BitCube> cubes;
    BddRef cover;
    // Lower and upper bound are the same function, which leaves no freedom in between, so the
    // cover must be exactly bdds[i].
    ASSERT_EQ(S_OK, ComputeIsop(mgr, bdds[i], bdds[i], kDefaultMaxCubes, cubes, &cover));
    EXPECT_EQ(bdds[i], cover);
    BddRef rebuilt = mgr.False();
    std::vector<SemanticCube> readBack;
    for (const BitCube& cube : cubes) {
      // Joins the cubes again independently of the cover the function reported. Equal functions
      // share one node in a manager, so comparing the references below is a full comparison.
      rebuilt = mgr.Or(rebuilt, mgr.Cube(cube));
      readBack.emplace_back();
      ASSERT_EQ(S_OK, enc.CubeToLiterals(cube, readBack.back()));
    }
    EXPECT_EQ(bdds[i], rebuilt);
    std::vector<SemanticCube> sop;
    ASSERT_EQ(S_OK, ComputeSemanticSop(enc, mgr, bdds[i], kDefaultMaxCubes, sop));
    // Working on whole domains may merge cubes but must not need more of them than the bit-level
    // cover.
    EXPECT_LE(sop.size(), cubes.size());
    for (const std::vector<SemanticCube>* form : {&sop, &readBack})
      for (size_t c = 0; c < nc; ++c) {
        bool any = false;
        for (const SemanticCube& sc : *form) {
          // A cube without literals is true everywhere and a sum without cubes false, which is how
          // the constant formulas come out right.
          bool all = true;
          for (const DomainLiteral& l : sc) all = all && LiteralHolds(model, l, configs[c]);
          any = any || all;
        }
        ASSERT_EQ(bool(truth[i][c]), any) << "formula " << i << " config " << c;
      }
  }

  // Decisions: BDD path, SAT path (budget 0) and the SAT functions directly.
  Decider byBdd(enc);
  DeciderOptions satOnly;
  satOnly.nodeBudget = 0;
  Decider bySat(enc, satOnly);
  for (size_t i = 0; i < nf; ++i) {
    bool sat = std::find(truth[i].begin(), truth[i].end(), 1) != truth[i].end();
    for (const Decider* dec : {&byBdd, &bySat}) {
      // Starts as the wrong answer, so a call that returned S_OK without setting it would fail.
      bool answer = !sat;
      ASSERT_EQ(S_OK, dec->Satisfiable(f, roots[i], answer));
      EXPECT_EQ(sat, answer);
    }
    for (size_t j = 0; j < nf; ++j) {
      // A formula that holds nowhere implies every other and intersects none, itself included; the
      // start values give that without a special case.
      bool implies = true, intersects = false;
      for (size_t c = 0; c < nc; ++c) {
        if (truth[i][c] && !truth[j][c]) implies = false;
        if (truth[i][c] && truth[j][c]) intersects = true;
      }
      bool equal = truth[i] == truth[j];
      for (const Decider* dec : {&byBdd, &bySat}) {
        bool answer;
        DecisionPath path;
        // The path is recorded for Implies alone, and the check at the end of the loop refers to
        // this call.
        ASSERT_EQ(S_OK, dec->Implies(f, roots[i], roots[j], answer, &path));
        EXPECT_EQ(implies, answer) << i << " => " << j;
        ASSERT_EQ(S_OK, dec->Intersects(f, roots[i], roots[j], answer));
        EXPECT_EQ(intersects, answer) << i << " & " << j;
        ASSERT_EQ(S_OK, dec->Equivalent(f, roots[i], roots[j], answer));
        EXPECT_EQ(equal, answer) << i << " == " << j;
        // With no budget only constants built from constants stay on the BDD path.
        bool constants = mgr.IsTerminal(bdds[i]) && mgr.IsTerminal(bdds[j]);
        // With the default options these small models must be decided without falling back to SAT.
        if (dec == &byBdd) {
          EXPECT_EQ(DecisionPath::kBdd, path);
        } else if (!constants) {
          EXPECT_EQ(DecisionPath::kSat, path);
        }
      }
    }
  }
}

}  // namespace

// Here an exclusive feature takes exactly one of its options in every configuration.
TEST(DecisionCoreCrossCheck, ValidConfigurations) {
  for (uint32_t seed = 1; seed <= 4; ++seed) CheckModel(seed, ValidityMode::kValid);
}

// Here an exclusive feature may have none, one or several options chosen, so its atoms are no
// longer mutually exclusive.
TEST(DecisionCoreCrossCheck, FreeOptions) {
  for (uint32_t seed = 101; seed <= 104; ++seed) CheckModel(seed, ValidityMode::kFree);
}
