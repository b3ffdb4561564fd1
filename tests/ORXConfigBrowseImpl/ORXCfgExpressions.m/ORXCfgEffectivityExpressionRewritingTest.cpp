// The effectivity's decoupling (classification, parts stored beside the
// whole) and rewriting (develop and simplify flags, inherited effectivities
// substituted, one domain unset). Meaning is checked through the decision
// core on compiled binaries.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CfgTraceCapture.h"
#include "EffectivityTestSupport.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgPLMModelExprDataMgr.h"

namespace {

using namespace eff_test;

// A second model beside the fixture's car, with one exclusive Paint feature and a single product
// state revision, A. Expressions on it depend on another dictionary than expressions on the car,
// which lets the unset test see a dictionary leave the record.
const char* const kVanXml = R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Van" Id="00000000-0000-0000-0000-0000000000d1">
  <Feature Name="Paint" Id="00000000-0000-0000-0000-0000000000d2" Exclusive="true">
    <Option Name="Black" Id="00000000-0000-0000-0000-0000000000d3"/>
    <Option Name="White" Id="00000000-0000-0000-0000-0000000000d4"/>
  </Feature>
  <SerialSeries Type="ProductState">
    <Revision Name="Van" Revision="A" Id="00000000-0000-0000-0000-0000000000d5"/>
  </SerialSeries>
</ModelDictionary>)";

// One range on the car's product states, both ends included in the text as revisions. Equal ends
// name a single state: States("A", "A") is revision A alone.
std::string States(const char* in_from, const char* in_to) {
  return std::string("<SerialSeries Type=\"ProductState\" Name=\"Car\"><Range From=\"Car\" FromRevision=\"") + in_from +
         "\" To=\"Car\" ToRevision=\"" + in_to + "\"/></SerialSeries>";
}
std::string Or(const std::string& a, const std::string& b) { return "<Or>" + a + b + "</Or>"; }
// Builds a complete expression text on the van. The number goes into the Domain attribute only;
// the key an expression is stored under is passed separately, so callers give the same number
// twice, as in {5, OnVan(5, kBlackVan)}.
std::string OnVan(int in_domain, const std::string& in_body) {
  return "<EffectivityExpression xmlns=\"urn:orx:cfg:xml:v2\" Domain=\"" + std::to_string(in_domain) +
         "\"><Context HolderType=\"Model\" HolderName=\"Van\">" + in_body + "</Context></EffectivityExpression>";
}
const std::string kBlackVan =
    "<Feature Type=\"ConfigFeature\" Name=\"Paint\"><Feature Type=\"ConfigFeature\" Name=\"Black\"/></Feature>";

// Red from A to B splits into states A to B (evolution) and red (variant);
// red from A to A or blue on C does not split.
const std::string kMixed = And(kRed, kStatesAToB);
const std::string kUnsplittable = Or(And(kRed, States("A", "A")), And(kBlue, States("C", "C")));

// Copies the list into a vector so that gtest can compare and print it. The collection counts from
// 1, hence the loop from 1 up to and including Size().
std::vector<int> Items(const ORXRawCollint& in_list) {
  std::vector<int> out;
  for (int pos = 1; pos <= in_list.Size(); ++pos) out.push_back(in_list[pos]);
  return out;
}

// Adds to the base fixture a transaction over two dictionaries, car and van, and its context.
// Objects made by Holding use this transaction, so the expressions parsed here and the objects
// under test work on the same engine objects.
class EffectivityRewriting : public EffectivityFixture {
protected:
  void SetUp() override {
    // Must come first: session and car, used in the lines below, are the base fixture's.
    EffectivityFixture::SetUp();
    ASSERT_EQ(session->LoadModelXML(kVanXml, van), S_OK);
    ORXListPtrORXICfgDictionary dicos;
    dicos.Append(car);
    dicos.Append(van);
    // The factory hands over a reference, and Adopt takes it without adding one, so the reset in
    // TearDown gives back exactly what was received.
    transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
        ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dicos, nullptr));
    ASSERT_TRUE(transaction);
    context = ContextOf(*transaction);
  }
  void TearDown() override {
    // The context and its transaction are built on the dictionaries of the base fixture's session,
    // so both are let go before the base tears down.
    context.reset();
    transaction.reset();
    EffectivityFixture::TearDown();
  }

  // An object of the domain holding each (domain, text) entry given.
  ORXRefPtr<ORXCfgEffectivityExpression> Holding(ORXCfgDiversityDomain in_own,
                                                 const std::vector<std::pair<int, std::string>>& in_entries) {
    ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(in_own, transaction.get());
    // Entries are stored in the order given, each under its own key. An empty list gives an object
    // with nothing stored, which several tests rely on. The checks are EXPECT rather than ASSERT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    for (const auto& [domain, xml] : in_entries) {
      std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, xml);
      EXPECT_TRUE(expr);
      if (expr) {
        EXPECT_EQ(eff->SetEeExpression(*context, *expr, static_cast<ORXCfgDiversityDomain>(domain)), S_OK);
      }
    }
    return eff;
  }

  // What a read of the domain gives: "S_FALSE", "same" when it means the
  // text (compared under one key), "different", or the failure.
  std::string Reads(const ORXCfgEffectivityExpression& in_eff, int in_domain, const std::string& in_xml) {
    // Passing a context makes the read use it as it is, without adding a reference, so there is
    // nothing to release afterwards. ReadMeaning in the other test program passes null instead and
    // has to adopt what comes back.
    ORXICfgModelerToEngineContext* pGiven = context.get();
    PLMCfgEeExpression* pRead = nullptr;
    const HRESULT rc = in_eff.GetEeExpression(pGiven, pRead, static_cast<ORXCfgDiversityDomain>(in_domain));
    // Ownership is taken before the code is looked at, so an expression returned together with
    // S_FALSE or a failure is freed too, and can be reported.
    std::unique_ptr<PLMCfgEeExpression> read(pRead);
    if (rc == S_FALSE) return read ? "S_FALSE with an expression" : "S_FALSE";
    if (rc != S_OK || !read) return "failed " + std::to_string(rc);
    // The given text is parsed only after a successful read. Callers that expect "S_FALSE" may
    // therefore pass a text with an empty body.
    std::unique_ptr<PLMCfgEeExpression> expected = Parse(*context, in_xml);
    return SameMeaning(*context, *read, *expected, 2) ? "same" : "different";
  }

  // Lists the recorded dictionaries as bare addresses, good for comparing identity and not for
  // use. The return code is not looked at, because an object without dependencies answers S_FALSE
  // and simply yields an empty vector.
  static std::vector<const void*> Dictionaries(const ORXCfgEffectivityExpression& in_eff) {
    ORXCfgOwnedList<ORXICfgDictionary> list;
    in_eff.GetDictionaries(list.list);
    std::vector<const void*> out;
    for (int pos = 1; pos <= list.list.Size(); ++pos) out.push_back(list.list[pos]);
    return out;
  }
  // Needs an object with at least one stored entry: on an object that has had no store the call
  // answers E_FAIL, and the expectation here reports it.
  static ORXBinary CompiledOf(const ORXCfgEffectivityExpression& in_eff) {
    ORXBinary compiled;
    EXPECT_EQ(in_eff.GetCompiledBinaryCache(compiled), S_OK);
    return compiled;
  }
  // Compares what two binaries mean, by the valid configurations they accept, so different
  // encodings of one condition are equal. Tests that want the stored bytes untouched compare with
  // == instead. The result starts at 0, so a failing call reads as not equal.
  static bool SameCompiled(const ORXBinary& in_a, const ORXBinary& in_b) {
    unsigned char equal = 0;
    EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(in_a, in_b, PLMCfgComparisonMode_ValidConfigurations, equal),
              S_OK);
    return equal == 1;
  }

  ORXCfgMemModel* van = nullptr;
  ORXRefPtr<ORXICfgExpressionTransaction> transaction;
  // The very context that the transaction gives to each object made on it. What a test adds here,
  // such as the Bracket filterable, is therefore visible to those objects as well.
  ORXRefPtr<ORXICfgModelerToEngineContext> context;
};

// ---- decoupling -----------------------------------------------------------------

// Classified once: each call appends the domains found again, and answers
// S_FALSE for a decoupled or decouplable expression; the informational line
// is written in Latin-1.
TEST_F(EffectivityRewriting, ClassificationIsMadeOnceAndAppendedEachTime) {
  struct Row {
    const char* name;
    ORXCfgDiversityDomain own;
    std::string body;  // car criteria stored under the own domain
    HRESULT rc;
    std::vector<int> domains;
    const char* line;  // the classification's line, or null
  };
  // The literals are cut after \xE9 because a hexadecimal escape takes in as many hex digits as
  // follow, and the c of the next letters is one. An expression whose own domain is 5 is already a
  // part and adds no domain; the mixed one adds 4 and 5; the one that cannot be split adds its own
  // domain, 2; the activation domain is not classified, so it adds none and has no line.
  const Row rows[] = {
      {"variant part", CfgDomain_ConfigChange_Variant, kRed, S_FALSE, {}, "d\xE9" "coupl\xE9"},
      {"mixed", CfgDomain_ConfigChange, kMixed, S_FALSE, {4, 5}, "d\xE9" "couplable"},
      {"unsplittable", CfgDomain_ConfigChange, kUnsplittable, S_OK, {2}, "non d\xE9" "couplable"},
      {"engineering activation", CfgDomain_EngineeringActivation, kMixed, S_OK, {}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto eff = Holding(row.own, {{row.own, OnCar(row.own, row.body)}});
    ORXRawCollint domains;
    domains.Append(9);  // the caller's: kept
    std::vector<int> expected{9};
    // Two passes on one object tell the kept result from a new classification. For the mixed row
    // the list is 9, 4, 5 after the first pass and 9, 4, 5, 4, 5 after the second, while the line
    // appears in the first pass alone.
    for (int pass = 0; pass < 2; ++pass) {
      CfgTraceCapture capture(kChannel);
      EXPECT_EQ(eff->AreEvolutionAndVariantMixed(domains), row.rc);
      expected.insert(expected.end(), row.domains.begin(), row.domains.end());
      EXPECT_EQ(Items(domains), expected);
      bool written = false;
      for (const PLMCfgInTraceLine& line : capture.Of(kChannel)) written = written || (row.line && line.Text() == row.line);
      EXPECT_EQ(written, row.line && pass == 0) << "pass " << pass;  // the engine is asked once
    }
  }
}

TEST_F(EffectivityRewriting, ClassificationOfAnEmptyObjectFailsAndIsMadeLater) {
  const auto eff = Holding(CfgDomain_ConfigChange, {});
  ORXRawCollint domains;
  {
    CfgTraceCapture capture;
    EXPECT_EQ(eff->AreEvolutionAndVariantMixed(domains), E_FAIL);
    const auto errors = ErrorMessages(capture, kChannel);
    // Stops the test here if nothing was written, since back() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "ERROR: pEeExpression is a null pointer");
  }
  EXPECT_EQ(domains.Size(), 0);
  std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, OnCar(2, kMixed));
  // Storing under CfgDomain_Unset means the object's own domain, here 2. The same object now
  // classifies normally, so the earlier failure was not kept as its classification.
  ASSERT_EQ(eff->SetEeExpression(*context, *expr, CfgDomain_Unset), S_OK);
  EXPECT_EQ(eff->AreEvolutionAndVariantMixed(domains), S_FALSE);
  EXPECT_EQ(Items(domains), (std::vector<int>{4, 5}));
}

// The parts become stored entries beside the whole (a plain read finds
// them), and together they mean the whole.
TEST_F(EffectivityRewriting, DecoupleStoresThePartsBesideTheWhole) {
  struct Row {
    const char* name;
    std::string body;
    HRESULT rc;
    const char* evolution;  // what the entry 4 means, or null: none stored
    const char* variant;
  };
  const Row rows[] = {
      {"mixed", kMixed, S_OK, kStatesAToB, kRed},
      {"unsplittable", kUnsplittable, S_FALSE, nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto eff = Holding(CfgDomain_ConfigChange, {{CfgDomain_ConfigChange, OnCar(2, row.body)}});
    // S_FALSE for the expression that cannot be split goes with no new entry: the reads below
    // still find domain 2 and nothing under 4 and 5.
    EXPECT_EQ(eff->Decouple(), row.rc);
    EXPECT_EQ(Reads(*eff, 2, OnCar(2, row.body)), "same");
    // The empty body stands in only where "S_FALSE" is expected, and Reads returns before parsing
    // it in that case.
    EXPECT_EQ(Reads(*eff, 4, OnCar(4, row.evolution ? row.evolution : "")), row.evolution ? "same" : "S_FALSE");
    EXPECT_EQ(Reads(*eff, 5, OnCar(5, row.variant ? row.variant : "")), row.variant ? "same" : "S_FALSE");
  }

  // The conjunction of the stored parts is the whole.
  const auto eff = Holding(CfgDomain_ConfigChange, {{CfgDomain_ConfigChange, OnCar(2, kMixed)}});
  ASSERT_EQ(eff->Decouple(), S_OK);
  // Receives copies of the two parts under 4 and 5 and nothing under 2, so its compiled binary can
  // draw its meaning from the parts alone.
  const auto parts = Holding(CfgDomain_ConfigChange, {});
  for (int domain : {4, 5}) {
    ORXICfgModelerToEngineContext* pGiven = context.get();
    PLMCfgEeExpression* pPart = nullptr;
    ASSERT_EQ(eff->GetEeExpression(pGiven, pPart, static_cast<ORXCfgDiversityDomain>(domain)), S_OK);
    std::unique_ptr<PLMCfgEeExpression> part(pPart);
    ASSERT_EQ(parts->SetEeExpression(*context, *part, static_cast<ORXCfgDiversityDomain>(domain)), S_OK);
  }
  // A fresh object is needed for the comparison, because eff now holds 2, 4 and 5 together. One
  // side is red under 5 with A to B under 4, the other is red and A to B under 2; both must accept
  // the same configurations.
  const auto whole = Holding(CfgDomain_ConfigChange, {{CfgDomain_ConfigChange, OnCar(2, kMixed)}});
  EXPECT_TRUE(SameCompiled(CompiledOf(*parts), CompiledOf(*whole)));
}

TEST_F(EffectivityRewriting, DecoupleHasNothingToDoOutsideAStoredConfigChange) {
  // The content could be split, being red and A to B, but it is stored under 4 in an object whose
  // own domain is 4. The call answers S_FALSE and leaves no variant part behind.
  const auto evolution = Holding(CfgDomain_ConfigChange_Evolution, {{4, OnCar(4, kMixed)}});
  EXPECT_EQ(evolution->Decouple(), S_FALSE);
  EXPECT_EQ(Reads(*evolution, 5, OnCar(5, kRed)), "S_FALSE");
  // An empty object gives S_FALSE here, whereas asking it for its classification is a failure.
  EXPECT_EQ(Holding(CfgDomain_ConfigChange, {})->Decouple(), S_FALSE);
}

// ---- rewriting ------------------------------------------------------------------

// The XML text of the object (every model, no filter).
std::string Exported(const ORXCfgEffectivityExpression& in_eff) {
  ORXUnicodeString text;
  ORXListPtrORXICfgFilterable filterables;
  ORXListPtrORXICfgPLMEntity entities;
  EXPECT_EQ(in_eff.GetXMLExpression(text, filterables, entities, ORXICfgEffectivityExpression::NO_CRITERIA_FILTER, 0,
                                    nullptr, nullptr),
            S_OK);
  // The export fills both lists with references that belong to the caller, so they are given back
  // before the text is returned.
  ORXCfgReleaseAll(filterables);
  ORXCfgReleaseAll(entities);
  return text.str();
}

// The flags change what every later export writes, never what is stored:
// each export means the stored expression.
TEST_F(EffectivityRewriting, DevelopAndSimplifyRewriteTheExportOnly) {
  // The two stored texts mean the same thing in opposite shapes: (red or blue) and A to B is the
  // factored form, (red and A to B) or (blue and A to B) the expanded one. Each row thus starts
  // from a shape that its rewriting has something to change in.
  const struct {
    const char* name;
    std::string stored;
    HRESULT (ORXCfgEffectivityExpression::*ask)() const;
  } rows[] = {
      {"develop", OnCar(2, And(Or(kRed, kBlue), kStatesAToB)), &ORXCfgEffectivityExpression::Develop},
      {"simplify", OnCar(2, Or(And(kRed, kStatesAToB), And(kBlue, kStatesAToB))), &ORXCfgEffectivityExpression::Simplify},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto eff = Holding(CfgDomain_ConfigChange, {{2, row.stored}});
    // The compiled bytes and the plain export are taken before the flag is set, as the baseline
    // for the checks after it.
    const ORXBinary compiled = CompiledOf(*eff);
    const std::string plain = Exported(*eff);
    EXPECT_EQ(((*eff).*row.ask)(), S_OK);
    // The second pass shows that the flag lasts: it is not used up by the first export.
    for (int pass = 0; pass < 2; ++pass) {
      const std::string rewritten = Exported(*eff);
      EXPECT_NE(rewritten, plain) << "pass " << pass;
      // The rewritten text is read back in the same context as the stored one, so both expressions
      // refer to the same engine objects and can be compared by meaning.
      std::unique_ptr<PLMCfgEeExpression> read = Parse(*context, rewritten);
      std::unique_ptr<PLMCfgEeExpression> stored = Parse(*context, row.stored);
      ASSERT_TRUE(read && stored);
      EXPECT_TRUE(SameMeaning(*context, *read, *stored, 2)) << rewritten;
    }
    EXPECT_EQ(CompiledOf(*eff), compiled);
    EXPECT_EQ(Reads(*eff, 2, row.stored), "same");
  }
}

// Whether the expression still refers to an inherited effectivity.
bool RefersToInherited(const ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expr) {
  // The expression is lent to a map with one entry, key 2, from which the binary data is computed;
  // the flag is read from that data. The cast is needed because the map takes a non-const pointer.
  PLMCfgInMap map(PLMCfgInIntHolder::sType(), nullptr);
  EXPECT_EQ(map.Put(PLMCfgInIntHolder(2), const_cast<PLMCfgEeExpression*>(&in_expr)), S_OK);
  PLMCfgBinaryExprData data;
  EXPECT_EQ(PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData(map, in_context.GetEeExpressionContext(), data, 0, 0), S_OK);
  // The expression belongs to the caller, so its entry is taken out before the map is destroyed.
  map.RemoveAll();
  return data.hasInheritedEffectivity() != 0;
}

TEST_F(EffectivityRewriting, SubstitutionReplacesInheritedEffectivitiesByTheirCriteria) {
  ORXCfgMemFilterable* pBracket = nullptr;
  ASSERT_EQ(session->AddFilterable("Bracket", ORXPLMID("plm:bracket"), true, pBracket), S_OK);
  // Bracket's own effectivity is red on the car. Substituting it in "Bracket and A to B" must
  // therefore give red and A to B, which is kMixed.
  pBracket->m_pEffectivity->m_expression.m_xml = OnCar(2, kRed).c_str();
  pBracket->m_pEffectivity->m_expression.m_models = {car};
  ORXListPtrORXICfgFilterable inherited;
  inherited.Append(pBracket);
  // Bracket has to be in the context before a text that names it is parsed further down. Success
  // codes such as S_OK and S_FALSE are not negative and failures are, hence the test against 0.
  ASSERT_GE(context->AddElements(inherited, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), 0);

  const std::string withBracket = OnCar(2, And("<InheritedEffectivity Name=\"Bracket\"/>", kStatesAToB));
  // The second text names no inherited effectivity. Substitution must succeed on it too and leave
  // its meaning alone, so both turns can expect the same result.
  for (const std::string& stored : {withBracket, OnCar(2, kMixed)}) {
    SCOPED_TRACE(stored);
    const auto eff = Holding(CfgDomain_ConfigChange, {{2, stored}});
    const ORXBinary before = CompiledOf(*eff);
    ASSERT_EQ(eff->SubstituteFilterableEffsByTheirCriteria(), S_OK);
    // The comparison is by meaning: the binary compiled with the reference to Bracket already
    // accepted the same configurations as the one compiled from its criteria.
    EXPECT_TRUE(SameCompiled(CompiledOf(*eff), before));
    EXPECT_EQ(Reads(*eff, 2, OnCar(2, kMixed)), "same");
    ORXICfgModelerToEngineContext* pGiven = context.get();
    PLMCfgEeExpression* pRead = nullptr;
    ASSERT_EQ(eff->GetEeExpression(pGiven, pRead, CfgDomain_Unset), S_OK);
    std::unique_ptr<PLMCfgEeExpression> read(pRead);
    EXPECT_FALSE(RefersToInherited(*context, *read));
  }
  // The counterpart of the check in the loop: before substitution the same question answers true,
  // so the false above comes from the substitution and not from a test that cannot see references.
  std::unique_ptr<PLMCfgEeExpression> parsed = Parse(*context, withBracket);
  EXPECT_TRUE(RefersToInherited(*context, *parsed));  // what was substituted
}

// The failures: their code and line, recorded as the consistency status,
// with the stored forms as they were.
TEST_F(EffectivityRewriting, FailuresOfSubstitutionAndUnset) {
  struct Row {
    const char* name;
    bool stored;  // the object holds Red under its own domain 2
    std::function<HRESULT(ORXCfgEffectivityExpression&)> run;
    const char* message;
  };
  // In the last row CfgDomain_Unset is taken literally as key 0. Store and read turn it into the
  // object's own domain, but the unset does not: with Red stored under 2 it looks for 0, finds
  // nothing and fails.
  const Row rows[] = {
      {"substitution on nothing", false, [](ORXCfgEffectivityExpression& e) { return e.SubstituteFilterableEffsByTheirCriteria(); },
       "ERROR: NULL pointer."},
      {"unset on nothing", false, [](ORXCfgEffectivityExpression& e) { return e.UnsetDomain(CfgDomain_ConfigChange); },
       "No binary expression"},
      {"unset of key 0", true, [](ORXCfgEffectivityExpression& e) { return e.UnsetDomain(CfgDomain_Unset); },
       "ERROR: Unable to retrieve EeExpression for domain 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto eff = Holding(CfgDomain_ConfigChange, {});
    if (row.stored) {
      std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, OnCar(2, kRed));
      ASSERT_EQ(eff->SetEeExpression(*context, *expr, CfgDomain_Unset), S_OK);
    }
    {
      CfgTraceCapture capture;
      EXPECT_EQ(row.run(*eff), E_FAIL);
      const auto errors = ErrorMessages(capture, kChannel);
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.back(), row.message);
    }
    // The failing call returned E_FAIL and the object keeps that code as its status, while the
    // entry under 2 can still be read.
    EXPECT_EQ(eff->GetConsistencyStatus(), E_FAIL);
    if (row.stored) {
      EXPECT_EQ(Reads(*eff, 2, OnCar(2, kRed)), "same");
    }
  }
}

// After an unset the three forms agree: the entries left read back, the
// record names only the models they use, and the compiled binary is the one
// of an object that was given those entries alone.
TEST_F(EffectivityRewriting, UnsetLeavesFormsThatAgree) {
  const std::vector<std::pair<int, std::string>> kept = {{2, OnCar(2, kRed)}, {4, OnCar(4, kStatesAToB)}};
  std::vector<std::pair<int, std::string>> all = kept;
  // The entry under 5 is the one that uses the van, so the record holds two dictionaries now and
  // must fall back to the car alone once 5 is unset.
  all.push_back({5, OnVan(5, kBlackVan)});
  const auto eff = Holding(CfgDomain_ConfigChange, all);
  EXPECT_EQ(Dictionaries(*eff).size(), 2u);

  ASSERT_EQ(eff->UnsetDomain(CfgDomain_ConfigChange_Variant), S_OK);
  EXPECT_EQ(Reads(*eff, 5, OnVan(5, kBlackVan)), "S_FALSE");
  EXPECT_EQ(Reads(*eff, 2, OnCar(2, kRed)), "same");
  EXPECT_EQ(Reads(*eff, 4, OnCar(4, kStatesAToB)), "same");
  // The record holds interface pointers, and a cast to a base class may shift the address.
  // Converting car to the same interface first makes the two addresses comparable.
  EXPECT_EQ(Dictionaries(*eff), std::vector<const void*>{static_cast<ORXICfgDictionary*>(car)});
  EXPECT_TRUE(SameCompiled(CompiledOf(*eff), CompiledOf(*Holding(CfgDomain_ConfigChange, kept))));

  // The last entries go too: an empty map, no dependencies.
  ASSERT_EQ(eff->UnsetDomain(CfgDomain_ConfigChange), S_OK);
  // Taking out the last entry is a success like the others. The record of dictionaries is then
  // empty and the status stays S_OK.
  ASSERT_EQ(eff->UnsetDomain(CfgDomain_ConfigChange_Evolution), S_OK);
  EXPECT_EQ(Reads(*eff, 4, OnCar(4, kStatesAToB)), "S_FALSE");
  EXPECT_TRUE(Dictionaries(*eff).empty());
  EXPECT_EQ(eff->GetConsistencyStatus(), S_OK);
}

// A failure in the held context, while it is fed or while the reduced map is
// written back, ends the unset with the three forms as they were.
TEST_F(EffectivityRewriting, UnsetFailingInItsContextChangesNothing) {
  // The first row breaks the loading of entities into the context, the second the conversion from
  // engine objects back to modeler objects. Each breaks a different stage of the same unset.
  const struct {
    const char* name;
    const char* failAdd;
    bool failReverse;
    const char* message;
  } rows[] = {
      {"feed", "entities", false, "ERROR: Unable to Add impacting criterias to modelerContext."},
      {"write back", "", true, "ERROR: SetBinaryExpression failed"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ORXRefPtr<ContextDouble> dbl = CarDouble();
    // The object is made on the double seen as a transaction, so the context it holds is the
    // double itself. That is how the failures set below reach an unset that is given no context.
    ORXRefPtr<ORXICfgExpressionTransaction> held;
    ASSERT_EQ(dbl->QueryInterface(IID_ORXICfgExpressionTransaction, getter_AddRefs(held)), S_OK);
    const auto eff = Make(CfgDomain_ConfigChange, held.get());
    for (const auto& [domain, xml] : {std::make_pair(2, OnCar(2, kRed)), std::make_pair(4, OnCar(4, kStatesAToB))}) {
      std::unique_ptr<PLMCfgEeExpression> expr = Parse(*dbl, xml);
      ASSERT_TRUE(expr);
      ASSERT_EQ(eff->SetEeExpression(*dbl, *expr, static_cast<ORXCfgDiversityDomain>(domain)), S_OK);
    }
    const ORXBinary compiled = CompiledOf(*eff);
    const auto dictionaries = Dictionaries(*eff);

    // The failures are switched on only after both stores, which go through the same double and
    // have to succeed.
    dbl->failAdd = row.failAdd;
    dbl->failReverse = row.failReverse;
    {
      CfgTraceCapture capture;
      // E_ACCESSDENIED comes from the double. It must arrive unchanged as the return code, and
      // below as the consistency status.
      EXPECT_EQ(eff->UnsetDomain(CfgDomain_ConfigChange_Evolution), E_ACCESSDENIED);
      const auto errors = ErrorMessages(capture, kChannel);
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.back(), row.message);
    }
    dbl->failAdd.clear();
    dbl->failReverse = false;
    EXPECT_EQ(eff->GetConsistencyStatus(), E_ACCESSDENIED);
    // Compared by bytes and not by meaning: a failed unset must not even write an equivalent
    // binary.
    EXPECT_EQ(CompiledOf(*eff), compiled);
    EXPECT_EQ(Dictionaries(*eff), dictionaries);
    EXPECT_EQ(Reads(*eff, 4, OnCar(4, kStatesAToB)), "same");
    EXPECT_EQ(Reads(*eff, 2, OnCar(2, kRed)), "same");
  }
}

}  // namespace
