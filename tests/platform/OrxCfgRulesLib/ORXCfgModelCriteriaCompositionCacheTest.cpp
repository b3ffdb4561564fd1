// Composition cache: a child effectivity carried up to its parent's criteria
// through rule texts and builds, checked against enumeration on random child
// effectivities; rule texts that do not parse; the order of use.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "ORXCfgModelCriteriaCompositionCache.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSetVal.h"

namespace {

// The GUIDs made here differ only in their last byte, so the number passed must be unique across
// the fixture: 1 and 2 are the models, 10 to 42 the features and their options, 99 a model kept
// out of the context.
PLMCfgInGuid G(unsigned char n) {
  unsigned char b[16] = {0x7E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  b[15] = n;
  return PLMCfgInGuid(b);
}
PLMCfgInString S(const char* t) { return PLMCfgInString(t); }

// Parent Vehicle: Trim {Eco, Sport} (exclusive), Pack {Tow, Roof} (not exclusive).
// Child Powertrain: Engine {Petrol, Electric, Hybrid}, Gear {Manual, Auto}, units.
struct Composition {
  PLMCfgEeExpressionContext ctx;
  PLMCfgEeModelDico* parent = nullptr;
  PLMCfgEeModelDico* child = nullptr;
  std::vector<PLMCfgEeDicoObject*> trim, pack, engine, gear;  // options

  // Registers the feature first, then gives its options the GUIDs first, first + 1 and so on, and
  // looks each one up again by GUID to get its object. The result follows the order of names, so
  // its index is the number that Child, Parent and the filter literals use for the option.
  std::vector<PLMCfgEeDicoObject*> Feature(PLMCfgEeDicoObject* f, PLMCfgEeModelDico& m, unsigned char first,
                                           std::vector<const char*> names) {
    EXPECT_EQ(ctx.AddConfigFeature(f, m), S_OK);
    std::vector<PLMCfgEeDicoObject*> opts;
    for (size_t i = 0; i < names.size(); ++i) {
      const unsigned char g = static_cast<unsigned char>(first + i);
      EXPECT_EQ(ctx.AddConfigFeatureOption(S(names[i]), G(g), *f), S_OK);
      PLMCfgEeDicoObject* o = nullptr;
      ctx.GetConfigFeatureOption(G(g), o);
      opts.push_back(o);
    }
    return opts;
  }

  // Each dictionary joins the context before features are added to it. Checks here are EXPECT
  // because a fatal ASSERT returns from the function, which a constructor does not allow.
  Composition() {
    parent = new PLMCfgEeModelDico(S("Vehicle"), G(1));
    EXPECT_EQ(ctx.AddModelDico(parent, 1), S_OK);
    child = new PLMCfgEeModelDico(S("Powertrain"), G(2));
    // Only the child gets a unit series. The parent has options alone, which is why EvalNode
    // treats a range node as unexpected.
    child->enableEvolutionSeries(PLMCfgEeSerialVar::SERIAL_UNIT);
    EXPECT_EQ(ctx.AddModelDico(child, 1), S_OK);
    trim = Feature(new PLMCfgEeSelectionVar(S("Trim"), G(10)), *parent, 11, {"Eco", "Sport"});
    pack = Feature(new PLMCfgEeCategory(S("Pack"), G(20)), *parent, 21, {"Tow", "Roof"});
    engine = Feature(new PLMCfgEeSelectionVar(S("Engine"), G(30)), *child, 31, {"Petrol", "Electric", "Hybrid"});
    gear = Feature(new PLMCfgEeSelectionVar(S("Gear"), G(40)), *child, 41, {"Manual", "Auto"});
  }

  // rules and builds keyed by the child's GUID; targets: the parent.
  HRESULT AddRules(ORXCfgModelCriteriaCompositionCache& cache, const std::vector<const char*>& rules,
                   const std::vector<int>& builds) {
    PLMCfgInMap ruleMap(PLMCfgInGuid::sType(), PLMCfgInListVal::sType());
    PLMCfgInMap buildMap(PLMCfgInGuid::sType(), PLMCfgInSetVal::sType());
    auto* texts = new PLMCfgInListVal(PLMCfgInString::sType());
    for (const char* r : rules) texts->PutBack(PLMCfgInString(r));
    ruleMap.Put(child->getGuid(), texts);
    auto* set = new PLMCfgInSetVal(PLMCfgInIntHolder::sType());
    for (int b : builds) set->Put(PLMCfgInIntHolder(b));
    buildMap.Put(child->getGuid(), set);
    PLMCfgInList targets(PLMCfgEeModelDico::sType());
    targets.PutBack(parent);
    HRESULT hr = cache.addCompositionRulesForModels(ruleMap, buildMap, targets);
    ruleMap.DeleteAll();
    buildMap.DeleteAll();
    return hr;
  }
  // Names the child as the model whose effectivities will be carried up. It comes after AddRules:
  // a query made with rules but without this call answers E_FAIL.
  HRESULT Inputs(ORXCfgModelCriteriaCompositionCache& cache) {
    PLMCfgInList inputs(PLMCfgEeModelDico::sType());
    inputs.PutBack(child);
    return cache.computeCompositionDependenciesForModels(inputs);
  }
};

// Each rule ties child options to a parent option, so a constraint on Engine or Gear becomes one
// on Trim or Pack. Rules() restates these texts by hand; change both together.
const std::vector<const char*> kRules{"Trim:Eco <=> (Engine:Electric OR Engine:Hybrid)",
                                      "Gear:Manual => NOT Pack:Tow",
                                      "Engine:Petrol AND Gear:Auto => Pack:Roof"};
// The gap at 2 matters: treating the builds as the range 1 to 3 would let unit 2 through and
// differ from Rules().
const std::vector<int> kBuilds{1, 3};

// A child configuration and a parent configuration.
struct Child {
  int engine, gear, unit;
};
struct Parent {
  int trim, pack;  // pack: bit 0 Tow, bit 1 Roof
};

// The reference for the comparison, written without the parser or the cache. Example: Petrol with
// Auto at unit 1 forces Sport (trim 1) and Roof, so only pack 2 and pack 3 pass; the same child at
// unit 2 passes for no parent.
bool Rules(const Child& c, const Parent& p) {
  const bool eco = p.trim == 0, tow = p.pack & 1, roof = (p.pack >> 1) & 1;
  if (eco != (c.engine == 1 || c.engine == 2)) return false;
  if (c.gear == 0 && tow) return false;
  if (c.engine == 0 && c.gear == 1 && !roof) return false;
  return c.unit == 1 || c.unit == 3;
}

// Evaluates the answer's criteria on a parent configuration.
bool EvalNode(const PLMCfgEeNode& n, const Composition& m, const Parent& p) {
  switch (n.getKind()) {
    case PLMCfgEeNode::NODE_TRUE: return true;
    case PLMCfgEeNode::NODE_FALSE: return false;
    case PLMCfgEeNode::NODE_NOT: return !EvalNode(*n.getChild(0), m, p);
    case PLMCfgEeNode::NODE_AND:
      for (int i = 0; i < n.getChildCount(); ++i)
        if (!EvalNode(*n.getChild(i), m, p)) return false;
      return true;
    case PLMCfgEeNode::NODE_OR:
      for (int i = 0; i < n.getChildCount(); ++i)
        if (EvalNode(*n.getChild(i), m, p)) return true;
      return false;
    case PLMCfgEeNode::NODE_OPTION: {
      // Options are matched by address, so the answer must refer to the context's own objects.
      // Trim is exclusive and compares an index, while Pack tests one bit, since Tow and Roof can
      // hold together.
      const PLMCfgEeDicoObject* o = static_cast<const PLMCfgEeOptionNode&>(n).getOption();
      for (int i = 0; i < 2; ++i) {
        if (o == m.trim[static_cast<size_t>(i)]) return p.trim == i;
        if (o == m.pack[static_cast<size_t>(i)]) return (p.pack >> i) & 1;
      }
      ADD_FAILURE() << "a criterion that is not the parent's";
      return false;
    }
    default: ADD_FAILURE() << "unexpected node kind"; return false;
  }
}

// A compiled effectivity of the child: criteria Engine, Gear, units of the child.
struct ChildEff {
  // The sop member repeats the cubes stored inside eff, so EvalChild can work out the expected
  // value without reading the compiled form back.
  PLMCfgFltEffectivity eff;
  PLMCfgFltSop sop;
};
// Literals name their criterion by position in the criteria list: 0 Engine, 1 Gear, 2 units. That
// order and the order of the option values must stay in step with EvalChild and Child.
ChildEff RandomChildEff(const Composition& m, std::mt19937& rng) {
  ChildEff e;
  e.eff.SetCompiledView(0);
  PLMCfgFltCriterion engine, gear, unit;
  engine.kind = gear.kind = PLMCfgFltCriterion::kExclusiveFeature;
  engine.id = G(30);
  for (auto* o : m.engine) engine.values.push_back(o->getGuid());
  gear.id = G(40);
  for (auto* o : m.gear) gear.values.push_back(o->getGuid());
  unit.kind = PLMCfgFltCriterion::kUnit;
  unit.series = 13;
  unit.id = m.child->getGuid();
  e.eff.Criteria() = {engine, gear, unit};
  // Zero cubes is a wanted case: the effectivity is then never true. A cube that draws no literal
  // is the opposite case and is true for any child.
  const int cubes = static_cast<int>(rng() % 4);
  for (int k = 0; k < cubes; ++k) {
    PLMCfgFltCube cube;
    if (rng() % 2) {
      PLMCfgFltLiteral l;
      l.criterion = 0;
      for (uint32_t o = 0; o < 3; ++o)
        if (rng() % 2) l.options.push_back(o);
      // An empty option set is dropped, which leaves Engine unconstrained in this cube instead of
      // making the cube impossible.
      if (!l.options.empty()) cube.push_back(l);
    }
    if (rng() % 2) {
      PLMCfgFltLiteral l;
      l.criterion = 1;
      l.options = {static_cast<uint32_t>(rng() % 2)};
      cube.push_back(l);
    }
    if (rng() % 2) {
      PLMCfgFltLiteral l;
      l.criterion = 2;
      const int64_t from = static_cast<int64_t>(rng() % 4);
      // The upper bound is from or from + 1 and counts only when the flag is set. From 3 without
      // an upper bound keeps unit 3 of the builds; from 1 to 2 keeps unit 1. Braced initialisation
      // evaluates left to right, so the random draws keep a fixed order.
      l.ranges.push_back(PLMCfgFltRange{from, rng() % 2 == 0, from + static_cast<int64_t>(rng() % 2)});
      cube.push_back(l);
    }
    e.sop.push_back(cube);
  }
  PLMCfgFltEntry entry;
  entry.domain = 2;
  entry.view = 0;
  // A function under a default GUID with no cubes precedes the child's. The expected values come
  // from the child's function alone.
  entry.models.push_back(PLMCfgFltModelFunction{PLMCfgInGuid(), {}});
  entry.models.push_back(PLMCfgFltModelFunction{m.child->getGuid(), e.sop});
  e.eff.Entries().push_back(entry);
  return e;
}

// An OR over cubes of an AND over literals. An Engine literal can list several options and passes
// if the child's is among them; a Gear literal holds exactly one. Unit bounds are inclusive.
bool EvalChild(const PLMCfgFltSop& sop, const Child& c) {
  for (const PLMCfgFltCube& cube : sop) {
    bool all = true;
    for (const PLMCfgFltLiteral& l : cube) {
      if (l.criterion == 0) all = all && std::count(l.options.begin(), l.options.end(), uint32_t(c.engine)) > 0;
      if (l.criterion == 1) all = all && l.options[0] == uint32_t(c.gear);
      if (l.criterion == 2) all = all && c.unit >= l.ranges[0].from && (!l.ranges[0].hasTo || c.unit <= l.ranges[0].to);
    }
    if (all) return true;
  }
  return false;
}

// A parent configuration is expected to be true when at least one child configuration satisfies
// both the effectivity and the rules. Example: Petrol, Manual, unit 1 allows Sport without Tow, so
// 2 of the 8 parents are true. The fixed seed makes a failing round repeatable.
TEST(ORXCfgModelCriteriaCompositionCache, ParentCriteriaEqualEnumerationOfComposedConfigurations) {
  Composition m;
  ORXCfgModelCriteriaCompositionCache cache(m.ctx);
  ASSERT_EQ(m.AddRules(cache, kRules, kBuilds), S_OK);
  ASSERT_EQ(m.Inputs(cache), S_OK);
  std::mt19937 rng(11);
  int nonConstant = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ChildEff e = RandomChildEff(m, rng);
    PLMCfgEeEffectivityExpression* raw = nullptr;
    ASSERT_EQ(cache.getParentCompositionCriterias(e.eff, raw), S_OK);
    std::unique_ptr<PLMCfgEeEffectivityExpression> out(raw);
    EXPECT_EQ(out->m_domain, 2);
    ASSERT_EQ(out->getAllModelCriteria().size(), 1u);
    ASSERT_NE(out->getModelCriteria(*m.parent), nullptr);
    const PLMCfgEeNode& crit = *out->getModelCriteria(*m.parent)->getCriteria();
    int truths = 0;
    for (int trim = 0; trim < 2; ++trim)
      for (int pack = 0; pack < 4; ++pack) {
        const Parent p{trim, pack};
        bool expected = false;
        // Units run from -1 to 5, past both ends of the builds and of the random bounds, so the
        // reference does not assume which units count.
        for (int en = 0; en < 3; ++en)
          for (int ge = 0; ge < 2; ++ge)
            for (int u = -1; u <= 5; ++u) {
              const Child c{en, ge, u};
              expected = expected || (EvalChild(e.sop, c) && Rules(c, p));
            }
        EXPECT_EQ(EvalNode(crit, m, p), expected) << "trim " << trim << " pack " << pack;
        truths += expected;
      }
    // Counts rounds whose answer is true for 1 to 7 of the 8 parents. Without the minimum below, a
    // run of constant answers could pass while showing little.
    nonConstant += truths > 0 && truths < 8;
  }
  EXPECT_GT(nonConstant, 5);
}

TEST(ORXCfgModelCriteriaCompositionCache, RulesThatDoNotParseAreRefusedAndNothingIsKept) {
  Composition m;
  const char* bad[] = {"Trim:Eco =>", "Trim:", "Trim:Diesel", "Wheels:Big", "(Trim:Eco", "Trim:Eco Pack:Tow",
                       "NOT", "Trim:Eco AND OR Pack:Tow"};
  for (const char* r : bad) {
    SCOPED_TRACE(r);
    ORXCfgModelCriteriaCompositionCache cache(m.ctx);
    // A valid rule goes first, so the test shows that one bad text refuses the whole call and that
    // the good rule before it leaves nothing behind. Each text gets a new cache, so no earlier
    // round can affect it.
    EXPECT_EQ(m.AddRules(cache, {kRules[0], r}, {}), E_INVALIDARG);
    EXPECT_EQ(m.Inputs(cache), S_OK);
    PLMCfgEeEffectivityExpression* out = nullptr;
    EXPECT_EQ(cache.getParentCompositionCriterias(PLMCfgFltEffectivity(), out), E_FAIL);  // no target kept
    EXPECT_EQ(out, nullptr);
  }
  // Deep nesting is bounded, not a crash.
  std::string deep(5000, '(');
  // The parentheses balance and the inner term is valid, so the nesting depth is the only ground
  // for refusal.
  deep += "Trim:Eco" + std::string(5000, ')');
  ORXCfgModelCriteriaCompositionCache cache(m.ctx);
  EXPECT_EQ(m.AddRules(cache, {deep.c_str()}, {}), E_INVALIDARG);
}

TEST(ORXCfgModelCriteriaCompositionCache, OrderOfUseKnownModelsAndBudget) {
  Composition m;
  ORXCfgModelCriteriaCompositionCache cache(m.ctx);
  PLMCfgEeEffectivityExpression* out = nullptr;
  std::mt19937 rng(3);
  ChildEff e = RandomChildEff(m, rng);
  EXPECT_EQ(cache.getParentCompositionCriterias(e.eff, out), E_FAIL);  // nothing given yet
  ASSERT_EQ(m.AddRules(cache, kRules, kBuilds), S_OK);
  // S_FALSE is a success code: giving the same models again is reported but is not an error.
  EXPECT_EQ(m.AddRules(cache, kRules, kBuilds), S_FALSE);  // the same models again
  EXPECT_EQ(cache.getParentCompositionCriterias(e.eff, out), E_FAIL);  // no input models yet
  ASSERT_EQ(m.Inputs(cache), S_OK);

  // A target that is not in the context is refused.
  PLMCfgEeModelDico stranger(S("Stranger"), G(99));
  PLMCfgInList targets(PLMCfgEeModelDico::sType());
  targets.PutBack(&stranger);
  // The map is empty and serves as both rules and builds, which leaves the unknown target as the
  // reason for the refusal. The same list is then refused as input models.
  PLMCfgInMap none(PLMCfgInGuid::sType(), nullptr);
  EXPECT_EQ(cache.addCompositionRulesForModels(none, none, targets), E_INVALIDARG);
  EXPECT_EQ(cache.computeCompositionDependenciesForModels(targets), E_INVALIDARG);

  // The budget overflow is a result.
  PLMCfgEeSemanticOptions tiny;
  // A zero budget does not stop the two preparing calls; it shows only when the query runs, which
  // then leaves out null.
  tiny.nodeBudget = 0;
  ORXCfgModelCriteriaCompositionCache small(m.ctx, tiny);
  ASSERT_EQ(m.AddRules(small, kRules, kBuilds), S_OK);
  ASSERT_EQ(m.Inputs(small), S_OK);
  EXPECT_EQ(small.getParentCompositionCriterias(e.eff, out), E_OUTOFMEMORY);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
