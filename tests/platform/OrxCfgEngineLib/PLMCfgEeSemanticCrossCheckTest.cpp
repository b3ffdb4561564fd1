// Brute-force cross-check: on a small world (PLMCfgEeSemanticWorld.h), for
// seeded random expressions, every semantic answer equals what enumerating
// every configuration gives -- through the BDD path and, where the answer is
// yes/no, with the budget forced to zero through the SAT path.
#include <gtest/gtest.h>

#include <list>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgEeSemanticServices.h"
#include "PLMCfgEeSemanticWorld.h"
#include "PLMCfgEeVisitor_GetCriteriaTypes.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgFltComparisonServices.h"
#include "PLMCfgFltObjectServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInMap.h"

using namespace semantic_test;

namespace {

constexpr int kSeeds = 10;

PLMCfgEeSemanticOptions SatOnly() {
  PLMCfgEeSemanticOptions o;
  o.nodeBudget = 0;
  return o;
}

std::unique_ptr<PLMCfgEeEffectivityExpression> Clone(const PLMCfgEeEffectivityExpression& e) {
  return std::unique_ptr<PLMCfgEeEffectivityExpression>(PLMCfgEeEffectivityExpression::cast(e.clone()));
}

// A map of one domain entry (the map takes a clone of the expression).
struct OneEntryMap {
  PLMCfgInMap map{PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType()};
  OneEntryMap(const PLMCfgEeExpression& e, int domain) { map.Put(PLMCfgInIntHolder(domain), e.clone()); }
  ~OneEntryMap() { map.DeleteAll(); }
};

// Compiles, writes and reads back; the re-written bytes must be the same.
std::unique_ptr<PLMCfgFltEffectivity> CompileRoundTrip(World& w, const PLMCfgEeExpression& e, int view,
                                                       std::vector<unsigned char>* out_bytes = nullptr) {
  OneEntryMap m(e, 2);
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());
  w.AllModels(dicos);
  PLMCfgBioBufferOut out;
  EXPECT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(m.map, out, dicos, view), S_OK);
  PLMCfgBioBuffer in(out);
  PLMCfgInObject* obj = nullptr;
  EXPECT_EQ(PLMCfgCompiledBinaryParser::Read(in, obj), S_OK);
  std::unique_ptr<PLMCfgFltEffectivity> eff(PLMCfgFltEffectivity::cast(obj));
  if (!eff) {
    delete obj;
    return eff;
  }
  PLMCfgBioBufferOut again;
  EXPECT_EQ(PLMCfgCompiledBinaryParser::Write(*eff, again), S_OK);
  EXPECT_EQ(std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetSize()),
            std::vector<unsigned char>(again.GetData(), again.GetData() + again.GetSize()));
  if (out_bytes) out_bytes->assign(out.GetData(), out.GetData() + out.GetSize());
  return eff;
}

class SemanticCrossCheck : public ::testing::TestWithParam<int> {
protected:
  void SetUp() override {
    rng.seed(static_cast<unsigned>(GetParam()) * 7919u + 1u);
    w.SetNamedExpressions(rng);
  }
  std::vector<bool> Truth(const PLMCfgEeExpression& e, int view) {
    return w.Table(w.Expr(e, view));
  }
  World w;
  std::mt19937 rng;
};

INSTANTIATE_TEST_SUITE_P(Seeds, SemanticCrossCheck, ::testing::Range(0, kSeeds));

// The compiled binary of view 3 holds the three views, each equal to the
// meaning on every model (Van is an "other" model of the expression).
TEST_P(SemanticCrossCheck, CompiledViewsEqualEnumeration) {
  auto e = w.RandomEffectivity(rng, static_cast<int>(rng() % 3));
  auto eff = CompileRoundTrip(w, *e, 3);
  ASSERT_TRUE(eff);
  for (int view = 0; view < 3; ++view) {
    auto compiled = w.Table(w.Compiled(*eff, 2, view));
    EXPECT_EQ(w.Diff(Truth(*e, view), compiled), "") << "view " << view << "\n" << e->toString().str();
  }
}

TEST_P(SemanticCrossCheck, TransformToViewEqualsEnumeration) {
  auto e = w.RandomEffectivity(rng, 1 + static_cast<int>(rng() % 2));
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());  // Bike only: Car and Van are covered all the same
  dicos.Put(w.models[0]);
  for (int view = 0; view < 3; ++view) {
    auto t = Clone(*e);
    ASSERT_EQ(PLMCfgEeSemanticServices::TransformToView(*t, view, dicos, nullptr), S_OK);
    // The rewritten criteria alone (source view) mean the view asked.
    EXPECT_EQ(w.Diff(Truth(*e, view), Truth(*t, 0)), "") << "view " << view << "\n" << e->toString().str();
  }
}

TEST_P(SemanticCrossCheck, ApplyOperationEqualsEnumeration) {
  auto e = w.RandomEffectivity(rng, 0);
  auto x = w.RandomEffectivity(rng, 0);
  PLMCfgInSet dicos(PLMCfgEeModelDico::sType());  // empty: every model is covered all the same
  const int kinds[3] = {PLMCfgEeExpressionOperation::CUT, PLMCfgEeExpressionOperation::CONSTRAIN,
                        PLMCfgEeExpressionOperation::EXTEND};
  auto te = Truth(*e, 0), tx = Truth(*x, 0);
  for (int kind : kinds) {
    auto r = Clone(*e);
    ASSERT_EQ(PLMCfgEeSemanticServices::ApplyOperation(*r, kind, *x, dicos), S_OK);
    std::vector<bool> expected(te.size());
    for (size_t i = 0; i < te.size(); ++i)
      expected[i] = kind == 0 ? te[i] && !tx[i] : kind == 1 ? te[i] && tx[i] : te[i] || tx[i];
    EXPECT_EQ(w.Diff(expected, Truth(*r, 0)), "") << "kind " << kind;
  }
  EXPECT_EQ(PLMCfgEeSemanticServices::ApplyOperation(*e, 2, *x, dicos), E_INVALIDARG);
}

namespace {
// Develop gives an Or of Ands of leaves (a leaf: an option, a range, a
// reference, or a negated non-exclusive option).
bool IsLeafOrNegatedLeaf(const PLMCfgEeNode& n) {
  if (n.getKind() == PLMCfgEeNode::NODE_NOT) return n.getChild(0)->getChildCount() == 0;
  return n.getChildCount() == 0 || n.getKind() == PLMCfgEeNode::NODE_TRUE;
}
bool IsConjunction(const PLMCfgEeNode& n) {
  if (n.getKind() != PLMCfgEeNode::NODE_AND) return IsLeafOrNegatedLeaf(n);
  for (int i = 0; i < n.getChildCount(); ++i)
    if (!IsLeafOrNegatedLeaf(*n.getChild(i))) return false;
  return true;
}
bool IsDnf(const PLMCfgEeNode& n) {
  if (n.getKind() != PLMCfgEeNode::NODE_OR) return IsConjunction(n);
  for (int i = 0; i < n.getChildCount(); ++i)
    if (!IsConjunction(*n.getChild(i))) return false;
  return true;
}
}  // namespace

TEST_P(SemanticCrossCheck, DevelopAndSimplifyKeepTheMeaning) {
  auto e = w.RandomEffectivity(rng, 0);
  auto truth = Truth(*e, 0);
  auto d = Clone(*e);
  ASSERT_EQ(PLMCfgEeSemanticServices::Develop(*d), S_OK);
  EXPECT_EQ(w.Diff(truth, Truth(*d, 0)), "") << e->toString().str() << "\n" << d->toString().str();
  PLMCfgEeNodeRef g;
  if (d->getGlobalCriteria(g) == S_OK) {
    EXPECT_TRUE(IsDnf(*g)) << g.toString().str();
  }
  for (const auto* mc : d->getAllModelCriteria()) EXPECT_TRUE(IsDnf(*mc->getCriteria())) << mc->toString().str();
  auto s = Clone(*e);
  ASSERT_EQ(PLMCfgEeSemanticServices::Simplify(*s), S_OK);
  EXPECT_EQ(w.Diff(truth, Truth(*s, 0)), "") << e->toString().str() << "\n" << s->toString().str();
}

// Decoupling answers by enumeration: E = (exists variant . E) and
// (exists evolution . E) on every model; the parts are those projections.
TEST_P(SemanticCrossCheck, DecouplingEqualsEnumeration) {
  std::unique_ptr<PLMCfgEeEffectivityExpression> e;
  if (GetParam() % 2) {
    e = w.RandomEffectivity(rng, 0);
  } else {  // a product of a variant and an evolution criterion, often decouplable
    e.reset(new PLMCfgEeEffectivityExpression);
    e->m_domain = 2;
    auto* a = new PLMCfgEeAnd;
    PLMCfgEeNodeRef h(a);
    PLMCfgEeNodeRef v, t;
    PLMCfgEeOptionNode::Make(*w.color->getValues()[rng() % 3], v);
    a->addChild(v);
    a->addChild(w.Leaf(rng, false));
    e->setModelCriteria(*w.models[rng() % 2], h);
  }
  auto f = Truth(*e, 0);
  auto evo = w.ExistsVariant(f), var = w.ExistsEvolution(f);
  bool decouplable = true;
  for (size_t i = 0; i < f.size(); ++i) decouplable = decouplable && f[i] == (evo[i] && var[i]);

  PLMCfgEeEffectivityExpression* pe = nullptr;
  PLMCfgEeEffectivityExpression* pv = nullptr;
  HRESULT hr = PLMCfgEeSemanticServices::ClassifyAndDecouple(*e, pe, pv);
  std::unique_ptr<PLMCfgEeEffectivityExpression> he(pe), hv(pv);
  ASSERT_EQ(hr, decouplable ? S_OK : S_FALSE) << e->toString().str();
  if (decouplable) {
    ASSERT_TRUE(pe || pv);
    if (pe) {
      EXPECT_EQ(pe->m_domain, 4);
      EXPECT_EQ(w.Diff(evo, Truth(*pe, 0)), "") << e->toString().str() << "\n" << pe->toString().str();
    }
    if (pv) {
      EXPECT_EQ(pv->m_domain, 5);
      EXPECT_EQ(w.Diff(var, Truth(*pv, 0)), "") << e->toString().str() << "\n" << pv->toString().str();
    }
  } else {
    EXPECT_FALSE(pe);
    EXPECT_FALSE(pv);
  }
  // SAT path: the yes/no answer is the same; the parts need a BDD, which a
  // constant function gets without any node.
  PLMCfgEeEffectivityExpression* se = nullptr;
  PLMCfgEeEffectivityExpression* sv = nullptr;
  hr = PLMCfgEeSemanticServices::ClassifyAndDecouple(*e, se, sv, SatOnly());
  std::unique_ptr<PLMCfgEeEffectivityExpression> hse(se), hsv(sv);
  if (decouplable) {
    EXPECT_TRUE(hr == E_OUTOFMEMORY || (hr == S_OK && (se || sv))) << std::hex << hr;
  } else {
    EXPECT_EQ(hr, S_FALSE);
  }
  if (hr != S_OK) {
    EXPECT_FALSE(se);
    EXPECT_FALSE(sv);
  }

  // The compiled binary lists the parts' domains for decoupling.
  auto eff = CompileRoundTrip(w, *e, 1);
  ASSERT_TRUE(eff);
  PLMCfgBioBufferOut out;
  ASSERT_EQ(PLMCfgCompiledBinaryParser::Write(*eff, out), S_OK);
  PLMCfgBioBuffer in(out);
  PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
  ASSERT_EQ(PLMCfgCompiledBinaryParser::GetValuatedDomainsForDecoupling(in, domains), S_OK);
  std::vector<int> listed;
  for (const PLMCfgInObjectVal* v : domains) listed.push_back(static_cast<const PLMCfgInIntHolder*>(v)->getValue());
  if (!decouplable) {
    EXPECT_EQ(listed, std::vector<int>{2});
  } else {
    EXPECT_TRUE(listed == std::vector<int>({4, 5}) || listed == std::vector<int>{4} || listed == std::vector<int>{5});
  }
}

// Questions on compiled binaries: models on which the function is false
// (BDD and SAT), the date criterion and its upper bound.
TEST_P(SemanticCrossCheck, CompiledQueriesEqualEnumeration) {
  auto e = w.RandomEffectivity(rng, static_cast<int>(rng() % 2));
  std::vector<unsigned char> bytes;
  auto eff = CompileRoundTrip(w, *e, 3, &bytes);
  ASSERT_TRUE(eff);
  for (int view = 0; view < 3; ++view) {
    auto truth = Truth(*e, view);
    std::list<PLMCfgInGuid> expected;
    std::vector<PLMCfgInGuid> sorted;
    for (PLMCfgEeModelDico* m : w.models) sorted.push_back(m->getGuid());
    std::sort(sorted.begin(), sorted.end());
    for (const PLMCfgInGuid& g : sorted) {
      bool any = false;
      for (size_t i = 0; i < truth.size(); ++i) any = any || (truth[i] && w.models[w.configs[i].model]->getGuid() == g);
      if (!any) expected.push_back(g);
    }
    for (const PLMCfgEeSemanticOptions& opt : {PLMCfgEeSemanticOptions(), SatOnly()}) {
      PLMCfgBioBuffer buf(bytes.data(), bytes.size());
      std::list<PLMCfgInGuid> found;
      ASSERT_EQ(PLMCfgFltComparisonServices::isEffectivityFalseOnModels(buf, 2, view, found, opt), S_OK);
      EXPECT_EQ(found, expected) << "view " << view << " budget " << opt.nodeBudget;
    }
    // The date: used when some configuration changes its answer with the date
    // alone; its upper bound is infinite when a date after every boundary is accepted.
    for (int m = 0; m < 3; ++m) {
      bool usesDate = false, infinite = false;
      for (size_t i = 0; i < truth.size(); ++i) {
        const Config& c = w.configs[i];
        if (c.model != m) continue;
        if (c.date == 250 && truth[i]) infinite = true;
        if (c.date != 50) continue;
        // The configurations that differ only by their date follow at a
        // stride of (milestones x opaque values) = 6 (World's loop order).
        for (size_t j = i + 6; j <= i + 12; j += 6) {
          const Config& d = w.configs[j];
          EXPECT_TRUE(d.model == c.model && d.plan == c.plan && d.milestone == c.milestone && d.c4 == c.c4);
          if (truth[j] != truth[i]) usesDate = true;
        }
      }
      PLMCfgEeVisitor_GetCriteriaTypes visitor(0, 0, 1);
      ASSERT_EQ(eff->accept(visitor, 2, view, w.models[m]->getGuid(), 1), S_OK);
      EXPECT_EQ(visitor.GetClassification().isDate() != 0, usesDate) << "model " << m << " view " << view;
      EXPECT_EQ(visitor.isDateUpperBoundInfinite() != 0, infinite) << "model " << m;
    }
  }
}

// Exclusive-or on evolution and intersection of two compiled binaries.
TEST_P(SemanticCrossCheck, XorAndIntersectionEqualEnumeration) {
  auto a = w.RandomEffectivity(rng, static_cast<int>(rng() % 2));
  auto b = w.RandomEffectivity(rng, static_cast<int>(rng() % 2));
  std::vector<unsigned char> ba, bb;
  auto ea = CompileRoundTrip(w, *a, 1, &ba);
  auto eb = CompileRoundTrip(w, *b, 1, &bb);
  ASSERT_TRUE(ea && eb);
  auto ta = Truth(*a, 1), tb = Truth(*b, 1);
  auto xa = w.ExistsVariant(ta), xb = w.ExistsVariant(tb);

  PLMCfgBioBuffer bufA(ba.data(), ba.size()), bufB(bb.data(), bb.size());
  PLMCfgFltEffectivity x;
  const PLMCfgInGuid bike = w.models[0]->getGuid();
  ASSERT_EQ(PLMCfgFltObjectServices::XorOnEvol(bufA, bufB, bike, x), S_OK);
  std::vector<bool> expected(ta.size()), got = w.Table(w.Compiled(x, 2, 1));
  for (size_t i = 0; i < ta.size(); ++i) expected[i] = w.configs[i].model == 0 && xa[i] != xb[i];
  EXPECT_EQ(w.Diff(expected, got), "");

  PLMCfgInList list(PLMCfgFltEffectivity::sType());
  list.PutBack(ea.get());
  list.PutBack(eb.get());
  PLMCfgFltEffectivity* inter = nullptr;
  ASSERT_EQ(PLMCfgFltObjectServices::GetIntersectionOfEffectivities(list, PLMCfgInGuid(), inter), S_OK);
  std::unique_ptr<PLMCfgFltEffectivity> hold(inter);
  got = w.Table(w.Compiled(*inter, 2, 1));
  for (size_t i = 0; i < ta.size(); ++i) expected[i] = ta[i] && tb[i];
  EXPECT_EQ(w.Diff(expected, got), "");

  // Beyond the budget a result that needs a BDD node comes back as a failure
  // code, the output null; only functions that need no node at all succeed.
  PLMCfgFltEffectivity* none = nullptr;
  HRESULT hr = PLMCfgFltObjectServices::GetIntersectionOfEffectivities(list, PLMCfgInGuid(), none, SatOnly());
  std::unique_ptr<PLMCfgFltEffectivity> holdNone(none);
  if (hr == S_OK) {
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->toString().str(), inter->toString().str());
  } else {
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_EQ(none, nullptr);
  }
}

TEST_P(SemanticCrossCheck, SubstitutionKeepsTheMeaning) {
  auto e = w.RandomEffectivity(rng, 0);
  auto s = Clone(*e);
  HRESULT hr = PLMCfgEeSemanticServices::SubstituteReferencedEffsByCriteria(*s);
  ASSERT_TRUE(hr == S_OK || hr == S_FALSE);
  auto before = Truth(*e, 0), after = Truth(*s, 0);
  EXPECT_EQ(w.Diff(before, after), "") << e->toString().str() << "\n" << s->toString().str();
  EXPECT_EQ(s->toString().str().find("@Inh"), std::string::npos);
}

}  // namespace
