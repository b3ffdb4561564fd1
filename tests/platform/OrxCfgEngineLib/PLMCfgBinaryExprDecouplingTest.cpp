// The decoupling-aware read of a binary expression: a domain-2 effectivity
// or change that factors into evolution x variant is given with its two
// parts under 4 and 5 (status 2); one that does not factor stays as written
// (status 3); a map that holds 4 or 5 is decoupled already (status 1). Parts are checked
// against the meaning of docs/engine.md by enumerating every configuration.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeRefuseEvolutionReviewer.h"
#include "PLMCfgEeRefuseVariantReviewer.h"
#include "PLMCfgEeSemanticWorld.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInMap.h"

using namespace semantic_test;

namespace {

typedef PLMCfgEeNodeRef Ref;
typedef PLMCfgBinaryExprParser P;

// GoogleTest builds a new fixture for each test, so a change a test makes to the world, such as
// giving Inh an expression, doesn't reach the next one. The helpers make atoms over w,
// WriteAndRead turns a map into bytes and back, and the truth tables then compare meanings where
// the texts may differ.
struct Decoupling : ::testing::Test {
  World w;

  // --- Criteria over the world ------------------------------------------------------
  Ref Color(int i) {
    Ref n;
    // EXPECT, since the ASSERT macros return without a value and can't be used in a function that
    // returns one. The same holds for the atom helpers below.
    EXPECT_EQ(S_OK, PLMCfgEeOptionNode::Make(*w.color->getValues()[i], n));
    return n;
  }
  Ref Extra(int i) {
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeOptionNode::Make(*w.extras->getOptionVars()[i], n));
    return n;
  }
  Ref Units(int from) {  // open above
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeSerialRangeNode::MakeUnitRange(*w.units, from, 0, false, n));
    return n;
  }
  Ref Units(int from, int to) {
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeSerialRangeNode::MakeUnitRange(*w.units, from, to, true, n));
    return n;
  }
  Ref States(int from) {
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeSerialRangeNode::MakeRevisionRange(*w.states->getRevision(from), nullptr, n));
    return n;
  }
  Ref Plan(int from) {  // the element and its descendants
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeTreeRangeNode::Make(*w.plans[from], nullptr, n));
    return n;
  }
  Ref Milestone(int i) {
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeMilestoneRangeNode::Make(*w.milestones[i], w.milestones[i], n));
    return n;
  }
  Ref Dates(long long from) {
    PLMCfgInDate f(from);
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeDateRangeNode::Make(f, nullptr, nullptr, n));
    return n;
  }
  static Ref Not(const Ref& a) { return Ref(new PLMCfgEeNot(a)); }
  static Ref And(const Ref& a, const Ref& b) { return Ref(new PLMCfgEeAnd(a, b)); }
  static Ref Or(const Ref& a, const Ref& b) { return Ref(new PLMCfgEeOr(a, b)); }

  typedef std::function<void(PLMCfgEeEffectivityExpression&)> Fill;
  // The domain is kept in the expression itself as well as in the map's key, so callers pass the
  // same number to both. The caller owns the result until it goes into a map that WriteAndRead
  // clears.
  static PLMCfgEeEffectivityExpression* Eff(int in_domain, const Fill& in_fill) {
    auto* e = new PLMCfgEeEffectivityExpression;
    e->m_domain = in_domain;
    in_fill(*e);
    return e;
  }

  // --- Bytes and the read --------------------------------------------------------------
  struct Read {
    // Members are destroyed in reverse order, after the destructor's body has deleted the map:
    // data, whose buffer is built from these bytes, goes before the bytes do.
    std::vector<unsigned char> bytes;
    std::unique_ptr<PLMCfgBinaryExprData> data;
    PLMCfgInMap* map = nullptr;
    P::PLMCfgEffectivityDecouplingStatus status = P::NotClassified;
    ~Read() {
      if (map) map->DeleteAll();
      delete map;
    }
    // Null when the domain has no entry; AOneSidedEffectivityIsDecouplable relies on this to skip
    // a part that wasn't given.
    const PLMCfgEeEffectivityExpression* At(int domain) const {
      return PLMCfgEeEffectivityExpression::cast(map->Get(PLMCfgInIntHolder(domain)));
    }
    // Keys come in the map's own iteration order, and the tests compare them with ascending lists
    // such as {2, 4, 5}, so order counts as well as content.
    std::vector<int> Domains() const {
      std::vector<int> r;
      for (const PLMCfgInMap::Entry& e : *map) r.push_back(static_cast<const PLMCfgInIntHolder*>(e.key)->getValue());
      return r;
    }
  };

  // Writes the map {domain: expression} (which it owns) and reads it back with
  // decoupling, in the world's context. Also gives the texts of what was written.
  void WriteAndRead(const std::vector<std::pair<int, PLMCfgEeExpression*>>& in_entries, Read& out,
                    std::vector<std::string>* out_written = nullptr) {
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
    for (const auto& e : in_entries) {
      ASSERT_EQ(S_OK, map.Put(PLMCfgInIntHolder(e.first), e.second));
      // The text has to be taken now, because the expressions are deleted right after the write.
      if (out_written) out_written->push_back(e.second->toString().str());
    }
    PLMCfgBinaryExprData none;
    PLMCfgBioBufferOut buffer;
    // The result is kept and checked only after DeleteAll: a failing ASSERT returns at once and
    // would otherwise leave the expressions undeleted.
    const HRESULT written = P::Write(map, none, buffer, 1);
    map.DeleteAll();
    ASSERT_EQ(S_OK, written);
    // The output buffer is local, so its bytes are copied to where they live as long as the data
    // read from them.
    out.bytes.assign(buffer.GetData(), buffer.GetData() + buffer.GetSize());
    out.data.reset(new PLMCfgBinaryExprData());
    out.data->m_pBinaryExpression = new PLMCfgBioBuffer(out.bytes.data(), out.bytes.size());
    // Ties the data to the world's context before the read, so that the stored GUIDs are found as
    // the world's own objects and the tables can be evaluated over the same world.
    ASSERT_EQ(S_OK, out.data->createVolatileCriteriaList(w.ctx));
    // 0 and -2 are values the read accepts here; ReadRefusesBadArguments in the parser test shows
    // 1 in the first place and 0 in the second refused.
    ASSERT_EQ(S_OK, P::Read(*out.data, out.map, out.status, 0, -2));
    ASSERT_NE(nullptr, out.map);
  }

  // Asks the data, not the map that was read, so comparing the answer with Domains() checks that
  // two separate ways to the domains agree.
  std::vector<int> DomainsForDecoupling(Read& in_read) {
    PLMCfgInListVal list(PLMCfgInIntHolder::sType());
    EXPECT_EQ(S_OK, P::GetValuatedDomainsForDecoupling(*in_read.data, list));
    std::vector<int> r;
    for (int i = 0; i < list.GetLength(); ++i) r.push_back(static_cast<const PLMCfgInIntHolder*>(list.Get(i))->getValue());
    return r;
  }

  // One truth value per configuration of the world, at the same index in each table, which is what
  // lets AndOf and Diff work entry by entry.
  std::vector<bool> Table(const PLMCfgEeExpression& in_expr) { return w.Table(w.Expr(in_expr, 0)); }
  static std::vector<bool> AndOf(const std::vector<bool>& a, const std::vector<bool>& b) {
    std::vector<bool> r(a.size());
    for (size_t i = 0; i < a.size(); ++i) r[i] = a[i] && b[i];
    return r;
  }

  // Status 2: beside the entry as written, the evolution part (exists variant
  // atoms . E) under 4 and the variant part (exists evolution atoms . E) under 5,
  // whose conjunction is E, each naming only atoms of its kind.
  void ExpectSplit(const char* in_what, const Fill& in_fill) {
    SCOPED_TRACE(in_what);
    Read r;
    std::vector<std::string> written;
    WriteAndRead({{2, Eff(2, in_fill)}}, r, &written);
    ASSERT_EQ(P::Decouplable, r.status);
    ASSERT_EQ((std::vector<int>{2, 4, 5}), r.Domains());
    EXPECT_EQ(written[0], r.At(2)->toString().str());
    const PLMCfgEeEffectivityExpression* evolution = r.At(4);
    const PLMCfgEeEffectivityExpression* variant = r.At(5);
    ASSERT_NE(nullptr, evolution);
    ASSERT_NE(nullptr, variant);
    EXPECT_EQ(4, evolution->m_domain);
    EXPECT_EQ(5, variant->m_domain);

    const std::vector<bool> e = Table(*r.At(2)), evo = Table(*evolution), var = Table(*variant);
    // Diff gives an empty string for equal tables. This check alone would accept weak splits: for
    // Red and units 4.., giving E itself as both parts also has E as its conjunction. The two
    // projections below settle what each part must be.
    EXPECT_EQ("", w.Diff(e, AndOf(evo, var))) << "evolution " << evolution->toString().str() << "\nvariant "
                                               << variant->toString().str();
    EXPECT_EQ("", w.Diff(w.ExistsVariant(e), evo)) << evolution->toString().str();
    EXPECT_EQ("", w.Diff(w.ExistsEvolution(e), var)) << variant->toString().str();
    PLMCfgInString why;
    PLMCfgEeRefuseVariantReviewer noVariant;
    PLMCfgEeRefuseEvolutionReviewer noEvolution;
    // Tables can't show which atoms an expression names: units 4.. and (Red or not Red) has the
    // same table as units 4.. alone. The reviewers check the expression itself for atoms of the
    // other kind.
    EXPECT_EQ(S_OK, noVariant.checkExpression(*evolution, why)) << why.str() << ": " << evolution->toString().str();
    EXPECT_EQ(S_OK, noEvolution.checkExpression(*variant, why)) << why.str() << ": " << variant->toString().str();
    EXPECT_EQ((std::vector<int>{2, 4, 5}), DomainsForDecoupling(r));
    // The parts are derived: a path that writes the map back deletes them.
    EXPECT_EQ(S_OK, P::RemoveDerivedParts(*r.map, r.status));
    // The status given to RemoveDerivedParts is what marks 4 and 5 as derived: with Decouplable
    // they go, while under Decoupled the same domains are stored data and stay.
    EXPECT_EQ((std::vector<int>{2}), r.Domains());
    EXPECT_EQ(written[0], r.At(2)->toString().str());
  }
};

TEST_F(Decoupling, AnEffectivityThatFactorsIsGivenWithItsTwoParts) {
  ExpectSplit("a product of atoms", [&](PLMCfgEeEffectivityExpression& e) {
    e.setModelCriteria(*w.models[0], And(Or(Color(0), Color(1)), And(Units(4), States(1))));
  });
  // No syntactic factor: (Red or Green) and (units 2..3 or state C), written out.
  ExpectSplit("a sum that factors", [&](PLMCfgEeEffectivityExpression& e) {
    Ref evo1 = Units(2, 3), evo2 = States(2);
    // With a for units 2..3 and b for state C, (Red and a) or (Red and b) or (a and Green) or
    // (Green and b) equals (Red or Green) and (a or b). The operands also change sides, so the
    // parts have to come from the meaning.
    e.setModelCriteria(*w.models[0], Or(Or(And(Color(0), evo1), And(Color(0), evo2)),
                                        Or(And(evo1, Color(1)), And(Color(1), evo2))));
  });
  ExpectSplit("global date, per-model criteria, tree and milestones", [&](PLMCfgEeEffectivityExpression& e) {
    e.setGlobalCriteria(Dates(100));
    e.setModelCriteria(*w.models[0], And(Extra(0), Not(Extra(1))));
    e.setModelCriteria(*w.models[1], And(Color(2), Or(Plan(1), Milestone(2))));
  });
  // A reference is resolved: Inh means "Rack" on Bike.
  auto* inh = new PLMCfgEeEffectivityExpression;
  // The expression has to be in place before the read, since the reference can only be split by
  // what Inh stands for on Bike.
  inh->setModelCriteria(*w.models[0], Extra(1));
  PLMCfgEeExpression* x = inh;
  w.inh->setExpr(x);
  ExpectSplit("a reference to a variant effectivity", [&](PLMCfgEeEffectivityExpression& e) {
    e.setModelCriteria(*w.models[0], And(Ref(new PLMCfgEeNamedEffNode(*w.inh)), Units(6)));
  });
}

// An effectivity that constrains one kind of atoms only splits too (its other
// part constrains nothing); it is given with the parts the decision core gives.
TEST_F(Decoupling, AOneSidedEffectivityIsDecouplable) {
  struct Case {
    const char* what;
    bool global;  // global criteria, else Bike's
    Ref criteria;
  };
  const Case cases[] = {{"variant only, on Bike", false, Or(Color(0), Extra(1))},
                        {"variant only, on every model", true, Color(0)},
                        {"evolution only, on Bike", false, And(Units(4), States(1))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read r;
    WriteAndRead({{2, Eff(2, [&](PLMCfgEeEffectivityExpression& e) {
                     if (c.global) e.setGlobalCriteria(c.criteria);
                     else e.setModelCriteria(*w.models[0], c.criteria);
                   })}},
                 r);
    ASSERT_EQ(P::Decouplable, r.status);
    const std::vector<int> domains = r.Domains();
    // Which domains appear for a one-sided effectivity is left open: a part that constrains
    // nothing may be given or left out.
    ASSERT_TRUE(domains == (std::vector<int>{2, 4}) || domains == (std::vector<int>{2, 5}) ||
                domains == (std::vector<int>{2, 4, 5}));
    // Starts all true, the neutral value of a conjunction, so that a missing part counts as one
    // that allows every configuration. With 5 alone the result is the table of 5.
    std::vector<bool> conjunction(w.configs.size(), true);
    for (int d : {4, 5})
      if (r.At(d)) conjunction = AndOf(conjunction, Table(*r.At(d)));
    EXPECT_EQ("", w.Diff(Table(*r.At(2)), conjunction));
    EXPECT_EQ(domains, DomainsForDecoupling(r));
    EXPECT_EQ(S_OK, P::RemoveDerivedParts(*r.map, r.status));
    EXPECT_EQ((std::vector<int>{2}), r.Domains());
  }
}

TEST_F(Decoupling, AnEffectivityThatDoesNotFactorStaysAsWritten) {
  const std::vector<std::pair<const char*, Fill>> cases = {
      {"(Red and units 4..) or (Blue and units below 4)",
       [&](PLMCfgEeEffectivityExpression& e) {
         // Red at unit 5 and Blue at unit 2 both hold. A product of an evolution and a variant
         // part that accepts both would also accept Red at unit 2, which this effectivity refuses,
         // so no split exists.
         e.setModelCriteria(*w.models[0], Or(And(Color(0), Units(4)), And(Color(2), Not(Units(4)))));
       }},
      {"a tree and a milestone crossed with options",
       [&](PLMCfgEeEffectivityExpression& e) {
         e.setModelCriteria(*w.models[1], Or(And(Color(2), Plan(1)), And(Color(0), Milestone(0))));
       }},
      // A variant atom or an evolution atom.
      {"global criteria that tie the kinds",
       [&](PLMCfgEeEffectivityExpression& e) { e.setGlobalCriteria(Or(Color(1), Dates(200))); }},
      // The views of a stack differ: no one split holds for all of them.
      {"an operation stack",
       [&](PLMCfgEeEffectivityExpression& e) {
         // Red and units 4.. is a plain product and would split by itself, so it is the operation
         // added below that makes this case undecouplable.
         e.setModelCriteria(*w.models[0], And(Color(0), Units(4)));
         PLMCfgEePredefEff* c = w.changes[0];
         EXPECT_EQ(S_OK, e.addOperation(PLMCfgEeExpressionOperation::CUT, c, 0));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    Read r;
    std::vector<std::string> written;
    WriteAndRead({{2, Eff(2, c.second)}}, r, &written);
    EXPECT_EQ(P::Undecouplable, r.status);
    ASSERT_EQ((std::vector<int>{2}), r.Domains());
    EXPECT_EQ(written[0], r.At(2)->toString().str());
    EXPECT_EQ((std::vector<int>{2}), DomainsForDecoupling(r));
  }
}

// A map holding 4 or 5 is decoupled: nothing is classified or added, even
// beside a domain-2 entry that would split. Without a domain-2 effectivity
// there is nothing to classify.
TEST_F(Decoupling, AMapHoldingAPartIsDecoupledAndReadAsWritten) {
  auto splits = [&](PLMCfgEeEffectivityExpression& e) { e.setModelCriteria(*w.models[0], And(Color(0), Units(4))); };
  auto evolution = [&](PLMCfgEeEffectivityExpression& e) { e.setModelCriteria(*w.models[0], Units(4)); };
  auto variant = [&](PLMCfgEeEffectivityExpression& e) { e.setModelCriteria(*w.models[0], Color(0)); };
  struct Case {
    const char* what;
    std::vector<std::pair<int, Fill>> entries;
    P::PLMCfgEffectivityDecouplingStatus status;
  };
  // Entries are listed by ascending domain, because the expected domains and texts are taken in
  // this order and compared with the order of the map that was read. The last case holds a product
  // that would split, but not under domain 2.
  const std::vector<Case> cases = {
      {"2 and 4", {{2, splits}, {4, evolution}}, P::Decoupled},
      {"2 and 5", {{2, splits}, {5, variant}}, P::Decoupled},
      {"4 and 5", {{4, evolution}, {5, variant}}, P::Decoupled},
      {"5 alone", {{5, variant}}, P::Decoupled},
      {"no domain 2", {{3, splits}}, P::NotClassified},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<int, PLMCfgEeExpression*>> entries;
    std::vector<int> domains;
    for (const auto& e : c.entries) {
      entries.emplace_back(e.first, Eff(e.first, e.second));
      domains.push_back(e.first);
    }
    Read r;
    std::vector<std::string> written;
    WriteAndRead(entries, r, &written);
    EXPECT_EQ(c.status, r.status);
    ASSERT_EQ(domains, r.Domains());
    for (size_t i = 0; i < domains.size(); ++i) EXPECT_EQ(written[i], r.At(domains[i])->toString().str());
    EXPECT_EQ(domains, DomainsForDecoupling(r));
    // Stored parts are no derived ones: they stay.
    EXPECT_EQ(S_FALSE, P::RemoveDerivedParts(*r.map, r.status));
    EXPECT_EQ(domains, r.Domains());
  }
}

// A change under domain 2 is classified as an effectivity is; its parts are
// changes. Deleting them gives back the bytes that were written.
TEST_F(Decoupling, AChangeIsSplitIntoChanges) {
  typedef std::function<void(PLMCfgEeChangeExpression&)> FillChange;
  struct Case {
    const char* what;
    FillChange fill;
    P::PLMCfgEffectivityDecouplingStatus status;
  };
  const std::vector<Case> cases = {
      {"a product of atoms",
       [&](PLMCfgEeChangeExpression& c) {
         c.setModelCriteria(*w.models[0], And(Or(Color(0), Color(1)), And(Units(4), States(1))));
       },
       P::Decouplable},
      {"global date, per-model criteria, tree and milestones",
       [&](PLMCfgEeChangeExpression& c) {
         c.setGlobalCriteria(Dates(100));
         c.setModelCriteria(*w.models[0], And(Extra(0), Not(Extra(1))));
         c.setModelCriteria(*w.models[1], And(Color(2), Or(Plan(1), Milestone(2))));
       },
       P::Decouplable},
      {"variant only, on every model", [&](PLMCfgEeChangeExpression& c) { c.setGlobalCriteria(Color(0)); },
       P::Decouplable},
      {"(Red and units 4..) or (Blue and units below 4)",
       [&](PLMCfgEeChangeExpression& c) {
         c.setModelCriteria(*w.models[0], Or(And(Color(0), Units(4)), And(Color(2), Not(Units(4)))));
       },
       P::Undecouplable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* change = new PLMCfgEeChangeExpression;
    c.fill(*change);
    Read r;
    std::vector<std::string> written;
    WriteAndRead({{2, change}}, r, &written);
    ASSERT_EQ(c.status, r.status);
    // At() casts to an effectivity, so a change has to be taken from the map and cast here.
    const PLMCfgEeExpression* whole = PLMCfgEeChangeExpression::cast(r.map->Get(PLMCfgInIntHolder(2)));
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(written[0], whole->toString().str());
    const std::vector<int> domains = r.Domains();
    if (c.status == P::Undecouplable) {
      EXPECT_EQ((std::vector<int>{2}), domains);
      continue;
    }
    ASSERT_TRUE(domains == (std::vector<int>{2, 4}) || domains == (std::vector<int>{2, 5}) ||
                domains == (std::vector<int>{2, 4, 5}));
    const std::vector<bool> e = Table(*whole);
    std::vector<bool> conjunction(w.configs.size(), true);
    PLMCfgInString why;
    PLMCfgEeRefuseVariantReviewer noVariant;
    PLMCfgEeRefuseEvolutionReviewer noEvolution;
    for (int d : {4, 5}) {
      const PLMCfgInObject* entry = r.map->Get(PLMCfgInIntHolder(d));
      if (!entry) continue;
      const PLMCfgEeChangeExpression* part = PLMCfgEeChangeExpression::cast(entry);
      ASSERT_NE(nullptr, part) << d;
      const std::vector<bool> table = Table(*part);
      conjunction = AndOf(conjunction, table);
      // Part 4 keeps what is left of the change once the variant atoms are quantified away, part 5
      // the same for the evolution atoms. A one-sided change is held to this too, whenever the
      // part is present.
      EXPECT_EQ("", w.Diff(d == 4 ? w.ExistsVariant(e) : w.ExistsEvolution(e), table)) << part->toString().str();
      // The two reviewers are different classes, and the conditional operator needs one common
      // type, hence the cast to their base.
      EXPECT_EQ(S_OK, (d == 4 ? static_cast<PLMCfgEeReviewer&>(noVariant) : noEvolution).checkExpression(*part, why))
          << why.str() << ": " << part->toString().str();
    }
    EXPECT_EQ("", w.Diff(e, conjunction));
    EXPECT_EQ(domains, DomainsForDecoupling(r));

    EXPECT_EQ(S_OK, P::RemoveDerivedParts(*r.map, r.status));
    EXPECT_EQ((std::vector<int>{2}), r.Domains());
    PLMCfgBinaryExprData none;
    PLMCfgBioBufferOut again;
    ASSERT_EQ(S_OK, P::Write(*r.map, none, again, 1));
    // Equal bytes show more than equal text: removal leaves the stored entry as it was, and no
    // trace of the parts gets into the object table or the entries.
    EXPECT_EQ(r.bytes, std::vector<unsigned char>(again.GetData(), again.GetData() + again.GetSize()));
  }
}

}  // namespace
