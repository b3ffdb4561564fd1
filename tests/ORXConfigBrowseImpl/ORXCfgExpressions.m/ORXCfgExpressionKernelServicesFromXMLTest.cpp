// Records filled from XML: effectivities one text per record or one text for
// all, with the rules for decoupled binaries, and filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ORXCfgExpressionKernelServicesTestSupport.h"
#include "ORXCfgXMLExprParser.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgXMLV2ExpressionData.h"

using namespace kernel_test;
using Records = std::vector<ORXCfgExpressionData>;
using Texts = std::vector<ORXUnicodeString>;
using Predicate = std::function<bool(const Config&)>;
using KS = ORXCfgExpressionKernelServices;

namespace {

// kRed and kBlue pick two options of one feature, kBell an option of another feature and kPetrol
// one of another model. Each has a predicate below with the same meaning, so a record that kept or
// lost the wrong entry fails its check.
const ORXUnicodeString kRed = Eff(Ctx("Bike", Opt("Color", "Red")));
const ORXUnicodeString kBlue = Eff(Ctx("Bike", Opt("Color", "Blue")));
const ORXUnicodeString kBell = Eff(Ctx("Bike", Opt("Extras", "Bell")));
const ORXUnicodeString kPetrol = Eff(Ctx("Car", Opt("Engine", "Petrol")));
// Global criteria on variant options only. Kept under a domain other than 2,
// a binary of these is never classified for decoupling: it is read back as
// written (under domain 2 it would be read with its variant part beside it).
const ORXUnicodeString kGlobalRed = Eff("<Global>" + Opt("Color", "Red") + "</Global>");
const ORXUnicodeString kGlobalPetrol = Eff("<Global>" + Opt("Engine", "Petrol") + "</Global>");
// The model test is part of the meaning: the texts put their criteria under a named Context, so
// the effectivity must be false for a configuration of the other model.
const Predicate kIsRed = [](const Config& c) { return On(c, "Bike") && Takes(c, "Red"); };
const Predicate kIsBlue = [](const Config& c) { return On(c, "Bike") && Takes(c, "Blue"); };
const Predicate kIsBell = [](const Config& c) { return On(c, "Bike") && Takes(c, "Bell"); };
const Predicate kIsPetrol = [](const Config& c) { return On(c, "Car") && Takes(c, "Petrol"); };

// The services under test and the context used for reading back are built from the same
// dictionaries, so the identifiers stored in a binary resolve on both sides.
ORXCfgExpressionContext BikeAndCar() { return Dicos({"Bike.xml", "Car.xml"}); }

// Checks one record: the domains its binary holds, what each means, and that
// its lists and compiled binary were written with it.
void ExpectRecord(const PLMCfgEeExpressionContext& in_ctx, const ORXCfgExpressionData& in_record,
                  const std::vector<std::pair<int, Predicate>>& in_domains) {
  // The ASSERT macros return from this helper only, not from the calling test, and they compile
  // only because it returns void.
  ReadBack back(in_record, in_ctx);
  ASSERT_EQ(back.rc, S_OK);
  // The domains are compared as an ordered list, so callers must give them in the order in which
  // the read lists them, 4 before 5. A domain left over in the binary fails here as surely as one
  // that is absent.
  std::vector<int> expected;
  for (const auto& d : in_domains) expected.push_back(d.first);
  EXPECT_EQ(back.Domains(), expected);
  for (const auto& d : in_domains) {
    const PLMCfgEeMultiModelExpression* expr = back.Domain(d.first);
    ASSERT_NE(expr, nullptr) << d.first;
    EXPECT_TRUE(Means(in_ctx, *expr, 0, d.second)) << "domain " << d.first;
  }
  EXPECT_FALSE(in_record.m_expressionCriteria.empty());
  EXPECT_FALSE(in_record.m_expressionCriteriaDictionaries.empty());
  EXPECT_FALSE(in_record.compiledBin.IsEmpty());
}

// A record holding, domain by domain, the given texts (set one after the other).
ORXCfgExpressionData RecordOf(const std::vector<std::pair<int, ORXUnicodeString>>& in_entries) {
  // The same record goes through every call, so each text meets what the earlier ones stored. For
  // {4, Red} then {5, Blue}, the first call fills an empty record and the second adds domain 5
  // beside domain 4. A domain that does not combine with the stored ones would replace them
  // instead.
  Records records(1);
  for (const auto& e : in_entries)
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), Texts{e.second}, ORXCfgDiversityDomain(e.first), records),
              S_OK);
  // EXPECT is used above because ASSERT cannot be used in a function that returns a value; a
  // failed write therefore still returns the record as it stands.
  return records[0];
}

}  // namespace

TEST(ORXCfgExpressionKernelServicesFromXML, OneTextPerRecord) {
  // This context serves only to read and evaluate results. The service receives the dictionaries
  // again at each call and shares no object with it. ctx refers into oracle, which must stay alive
  // as long as ctx is used.
  BuiltContext oracle(BikeAndCar());
  ASSERT_EQ(oracle.rc, S_OK);
  const PLMCfgEeExpressionContext& ctx = *oracle.pContext;

  {  // An empty vector gets one record per text, each with only domain D.
    Records records;
    ASSERT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), Texts{kRed, kBell, kPetrol}, CfgDomain_ConfigChange,
                                                 records),
              S_OK);
    // This has to stop the test on a wrong size, since the lines after it index the vector.
    ASSERT_EQ(records.size(), 3u);
    ExpectRecord(ctx, records[0], {{2, kIsRed}});
    ExpectRecord(ctx, records[1], {{2, kIsBell}});
    ExpectRecord(ctx, records[2], {{2, kIsPetrol}});
    // The criteria list is searched, not compared whole, so it may hold more than the option named
    // in the text. The dictionary list of the third record is compared whole: a text that names
    // only Car must list only Car.
    EXPECT_NE(std::find(records[0].m_expressionCriteria.begin(), records[0].m_expressionCriteria.end(),
                        ORXUnicodeString(kBikeRed)),
              records[0].m_expressionCriteria.end());
    EXPECT_EQ(records[2].m_expressionCriteriaDictionaries, std::vector<ORXUnicodeString>{kCar});
  }

  // Existing records: what the new entry replaces, by the decoupling rules.
  const ORXCfgExpressionData plain = RecordOf({{3, kGlobalRed}});
  // Two stored entries make this record decoupled. The next one has domain 5 alone, which leaves
  // room for a domain 4 without replacing anything.
  const ORXCfgExpressionData decoupled = RecordOf({{4, kRed}, {5, kBlue}});
  const ORXCfgExpressionData variantOnly = RecordOf({{5, kBlue}});
  // Domain 2 alone, read with the parts 4 and 5 that the read derives beside
  // it (status decouplable). The parts are not stored, so the record counts
  // as not decoupled: any domain replaces it as a whole.
  const ORXCfgExpressionData decouplable = RecordOf({{2, kRed}});
  const ORXCfgExpressionData decouplableVariantOnly = RecordOf({{2, kGlobalRed}});
  // The rows below rely on this status. Without the check, a change in classification would let
  // them pass as plain records and no longer exercise the decouplable case.
  ASSERT_EQ(DecouplingStatusOf(decouplable, ctx), PLMCfgBinaryExprParser::Decouplable);
  ASSERT_EQ(DecouplingStatusOf(decouplableVariantOnly, ctx), PLMCfgBinaryExprParser::Decouplable);
  struct Row {
    const char* label;
    ORXCfgExpressionData record;
    int domain;
    HRESULT rc;
    // A refused write and an untouched record go together, so an empty list here selects the
    // comparison of binaries in place of the check by meaning.
    std::vector<std::pair<int, Predicate>> after;  // empty: the record untouched
    std::vector<std::string> errors;
    const char* traced;
  };
  // These two messages tell a whole replacement from a partial one. They are kept as pointers
  // because the loop compares them by address.
  const char* kErased =
      "The expression of this effectivity will be completely erased and replaced by the input expression.";
  const char* kReplacesEvolution =
      "The effectivity to update already contains expression on evolution that will be replaced by the input "
      "expression";
  // Example: a record {4: Red, 5: Blue} given Bell for domain 4 becomes {4: Bell, 5: Blue} and
  // reports that its evolution part was replaced. Given Bell for domain 5 it becomes {4: Red, 5:
  // Bell} with no such report. With domain 5 alone, adding domain 4 replaces nothing, so no report
  // is expected either. Domains 2 and 3 cannot stand beside 4 and 5 and are refused.
  const Row rows[] = {
      {"not decoupled, domain 3: everything replaced", plain, 3, S_OK, {{3, kIsBell}}, {}, kErased},
      {"not decoupled, domain 0", plain, 0, S_OK, {{0, kIsBell}}, {}, kErased},
      {"decouplable, domain 2: everything replaced", decouplable, 2, S_OK, {{2, kIsBell}}, {}, kErased},
      {"decouplable, domain 4: everything replaced", decouplable, 4, S_OK, {{4, kIsBell}}, {}, kErased},
      {"decouplable, domain 5: everything replaced", decouplable, 5, S_OK, {{5, kIsBell}}, {}, kErased},
      {"decouplable, domain 0", decouplable, 0, S_OK, {{0, kIsBell}}, {}, kErased},
      {"decouplable, domain 1", decouplable, 1, S_OK, {{1, kIsBell}}, {}, kErased},
      {"decouplable, domain 3", decouplable, 3, S_OK, {{3, kIsBell}}, {}, kErased},
      {"decouplable variant only, domain 3", decouplableVariantOnly, 3, S_OK, {{3, kIsBell}}, {}, kErased},
      {"decoupled, domain 4 keeps domain 5", decoupled, 4, S_OK, {{4, kIsBell}, {5, kIsBlue}}, {},
       kReplacesEvolution},
      {"decoupled, domain 5 keeps domain 4", decoupled, 5, S_OK, {{4, kIsRed}, {5, kIsBell}}, {}, nullptr},
      {"variant only, domain 4 added beside it", variantOnly, 4, S_OK, {{4, kIsBell}, {5, kIsBlue}}, {}, nullptr},
      {"decoupled, domain 2 refused", decoupled, 2, E_FAIL, {},
       {"ERROR: Uncompatible inputs. Impossible to update a decoupled effectivity by adding an expression for domain "
        "config change."},
       nullptr},
      {"decoupled, domain 3 refused", decoupled, 3, E_FAIL, {}, {"ERROR: Unspported domain"}, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // The service writes in place, so it works on a copy and row.record stays available as the
    // reference for an untouched record.
    Records records{row.record};
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), Texts{kBell}, ORXCfgDiversityDomain(row.domain),
                                                 records),
              row.rc);
    // The whole list of errors is compared, so a row that succeeds also proves that no error was
    // traced.
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    if (row.traced) { EXPECT_TRUE(HasLine(capture, kChannel, row.traced)); }
    // This compares pointers, not text. It works because the rows store kReplacesEvolution itself;
    // writing the same sentence as a new literal in a row could break the test.
    if (row.traced != kReplacesEvolution) { EXPECT_FALSE(HasLine(capture, kChannel, kReplacesEvolution)); }
    // After a refusal the binary must be identical, not merely equal in meaning.
    if (row.after.empty())
      EXPECT_EQ(records[0].expressionBin, row.record.expressionBin);
    else
      ExpectRecord(ctx, records[0], row.after);
  }
}

// Failures: the records before the failing one are rewritten, the others untouched.
TEST(ORXCfgExpressionKernelServicesFromXML, FailuresOfOneTextPerRecord) {
  const ORXCfgExpressionData decoupled = RecordOf({{4, kRed}, {5, kBlue}});
  const ORXCfgExpressionData plain = RecordOf({{3, kGlobalRed}});
  {
    // Three texts for two records: the sizes are compared before anything is written, so even the
    // first record, which has a text of its own, keeps its binary.
    Records records{plain, plain};
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), Texts{kBell, kBell, kBell}, CfgDomain_ConfigChange,
                                                 records),
              E_INVALIDARG);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{"ERROR: Inputs are invalid: the list of effectivities to update must have "
                                       "the same size that the list of XML."});
    EXPECT_EQ(records[0].expressionBin, plain.expressionBin);
  }
  // A domain outside 0..5, by each service that stores one: refused before
  // any record is touched.
  for (int domain : {-1, 6, 99}) {
    // The values lie just below the range, just above it and far from it. The cast is needed
    // because none of them has an enumerator.
    const auto bad = static_cast<ORXCfgDiversityDomain>(domain);
    const std::string error = "ERROR: Unknown diversity domain " + std::to_string(domain) + ".";
    Records records{plain};
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), Texts{kBell}, bad, records), E_INVALIDARG);
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), ORXUnicodeString(kBell), bad, records), E_INVALIDARG);
    // The filter service refuses a list that already holds records, so an empty one is passed here
    // to reach the check of the domain.
    Records filters;
    EXPECT_EQ(KS::setFilterExpressionData(BikeAndCar(), Texts{kBell}, bad, CfgEffectivityView_Current, filters),
              E_INVALIDARG);
    // One capture spans the three calls, so the same message is expected once from each of them,
    // with the number in it, such as "Unknown diversity domain -1."
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>(3, error));
    EXPECT_EQ(records[0].expressionBin, plain.expressionBin);
    EXPECT_TRUE(filters.empty());
  }
  {
    // No text and no record is a valid call: an empty output vector is sized to the number of
    // texts, here zero.
    Records records;
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), Texts{}, CfgDomain_ConfigChange, records), S_OK);
    EXPECT_TRUE(records.empty());
  }
  {  // The second record refuses domain 3; the first is already rewritten.
    // Records are handled in order and the loop stops at the first failure, so the third record is
    // not reached although it would accept the domain. A caller that needs all or nothing must
    // keep its own copy.
    Records records{plain, decoupled, plain};
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), Texts{kBell, kBell, kBell},
                                                 CfgDomain_EngineeringActivation, records),
              E_FAIL);
    EXPECT_NE(records[0].expressionBin, plain.expressionBin);
    EXPECT_EQ(records[1].expressionBin, decoupled.expressionBin);
    EXPECT_EQ(records[2].expressionBin, plain.expressionBin);
  }
  {  // A content error in the XML; an empty vector keeps the records made.
    // The vector already has its two records when the second text fails, so the second one exists
    // but is empty. Positions in messages count from 1. The column counts from the start of the
    // whole text, so a change to the wrapper made by Eff moves it.
    Records records;
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), Texts{kRed, Eff(Ctx("Bike", Opt("Color", "Green")))},
                                                 CfgDomain_ConfigChange, records),
              E_INVALIDARG);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              (std::vector<std::string>{"ERROR: ORXCfgXMLExprParser::Read FAILED.",
                                        "ERROR: unknown option \"Green\" of feature \"Color\" (line 1, column 113 of the "
                                        "effectivity at position 2)"}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0].expressionBin.IsEmpty());
    EXPECT_TRUE(records[1].expressionBin.IsEmpty());
  }
}

TEST(ORXCfgExpressionKernelServicesFromXML, OneTextForEveryRecord) {
  BuiltContext oracle(BikeAndCar());
  ASSERT_EQ(oracle.rc, S_OK);
  const PLMCfgEeExpressionContext& ctx = *oracle.pContext;
  {  // No record: the text is still parsed.
    // With no record to write, the result depends on the parse alone: a valid text succeeds and an
    // unknown root element is still refused.
    Records records;
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), kRed, CfgDomain_ConfigChange, records), S_OK);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), ORXUnicodeString("<Nope/>"), CfgDomain_ConfigChange,
                                                 records),
              E_INVALIDARG);
  }
  {  // Each record is merged with its own other domains (a decouplable one
     // has none stored); the shared expression is deleted once (the
     // sanitizers watch).
    Records records{RecordOf({{4, kRed}, {5, kBlue}}), RecordOf({{3, kGlobalPetrol}}), ORXCfgExpressionData(),
                    RecordOf({{2, kRed}})};
    // Domain 5 receives Bell in all four. Only the first record has a stored entry that can stay
    // beside it, its domain 4. The domain 3 entry and the domain 2 entry are replaced, and the
    // parts derived from the latter do not survive as entries.
    ASSERT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), kBell, CfgDomain_ConfigChange_Variant, records), S_OK);
    ExpectRecord(ctx, records[0], {{4, kIsRed}, {5, kIsBell}});
    ExpectRecord(ctx, records[1], {{5, kIsBell}});
    ExpectRecord(ctx, records[2], {{5, kIsBell}});
    ExpectRecord(ctx, records[3], {{5, kIsBell}});
  }
  {  // A failing record in the middle: the shared expression is taken back first.
    // The middle record holds domain 4 and so refuses domain 2, after the first one has been
    // written and before the third is reached.
    Records records{RecordOf({{2, kPetrol}}), RecordOf({{4, kRed}}), RecordOf({{2, kPetrol}})};
    const ORXUnicodeString third = records[2].expressionBin;
    EXPECT_EQ(KS::setEffectivitiesExpressionData(BikeAndCar(), kBell, CfgDomain_ConfigChange, records), E_FAIL);
    // Reading the first record after the failure shows that its contents are complete in its own
    // texts and do not depend on the expression shared during the call.
    ExpectRecord(ctx, records[0], {{2, kIsBell}});
    EXPECT_EQ(records[2].expressionBin, third);
  }
}

TEST(ORXCfgExpressionKernelServicesFromXML, Filters) {
  BuiltContext oracle(BikeAndCar());
  ASSERT_EQ(oracle.rc, S_OK);
  const ORXUnicodeString noView = Filter("Bike", Opt("Color", "Red", "User"));
  const ORXUnicodeString withView = Filter("Bike", Opt("Color", "Red", "User"), "2");
  // Gives the view of the filter stored under domain 2, the domain used by the filter calls here,
  // or -1 when the record has no readable map or the entry is not a filter. The number is copied
  // out because the read result ends with the lambda.
  auto viewOf = [&](const ORXCfgExpressionData& in_record) {
    ReadBack back(in_record, *oracle.pContext);
    const auto* f = back.pMap ? PLMCfgEeFilterExpression::cast(back.pMap->Get(PLMCfgInIntHolder(2))) : nullptr;
    return f ? f->m_view : -1;
  };
  {
    Records records;
    ASSERT_EQ(KS::setFilterExpressionData(BikeAndCar(), Texts{noView, withView}, CfgDomain_ConfigChange,
                                          CfgEffectivityView_Current, records),
              S_OK);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(viewOf(records[0]), 1);  // given the converted view
    EXPECT_EQ(viewOf(records[1]), 2);  // keeps its own
    EXPECT_FALSE(records[0].compiledBin.IsEmpty());
    // Round trip: the filter's XML, read back, is the same selection with its view.
    ORXUnicodeString xml;
    // The export asks for the projected view, yet the filter read back below still has view 1: the
    // view stored in the filter is the one written.
    ASSERT_EQ(KS::GetXMLExpressionFromData(BikeAndCar(), records[0], CfgDomain_ConfigChange,
                                           CfgEffectivityView_Projected, xml),
              S_OK);
    PLMCfgXMLV2ExpressionData data;
    PLMCfgEeExpression* pRead = nullptr;
    PLMCfgXMLV2ParserError error;
    ASSERT_EQ(ORXCfgXMLExprParser::Read(xml, *oracle.pContext, data, oracle.pModelerCtxt, pRead, error, 1, 0, 1, 1),
              S_OK)
        << xml.str();
    // The parser hands over a raw pointer, which is owned from here on. The cast below only looks
    // at the same object and must not be deleted separately.
    std::unique_ptr<PLMCfgEeExpression> read(pRead);
    const auto* filter = PLMCfgEeFilterExpression::cast(pRead);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->m_view, 1);
    ASSERT_EQ(filter->getSelections().size(), 1u);
    // Comparing addresses is valid because the text was parsed in the oracle context, the one in
    // which the expected option is looked up.
    EXPECT_EQ(filter->getSelections()[0].option, ObjectOf(*oracle.pContext, kBikeRed));
    EXPECT_EQ(filter->getSelections()[0].mode, PLMCfgEeFilterExpression::SELECTED_BY_USER);
    Records unset;
    ASSERT_EQ(KS::setFilterExpressionData(BikeAndCar(), Texts{noView}, CfgDomain_ConfigChange,
                                          CfgEffectivityView_Unset, unset),
              S_OK);
    // An unset view is stored as 3 when the text has none of its own.
    EXPECT_EQ(viewOf(unset[0]), 3);
  }
  struct Row {
    const char* label;
    size_t recordsIn;
    Texts texts;
    // Kept as an int so that a row can hold 4, a value outside the range of views.
    int view;
    HRESULT rc;
    size_t recordsOut;
    std::vector<std::string> errors;
  };
  // The point of failure decides what is left: a wrong view is found before the vector is sized
  // and leaves it empty, while a refused text leaves one record per text. In the last row
  // <FilterExpression/> takes 19 characters, so the stray x is at column 20.
  const Row rows[] = {
      {"records given", 1, {noView}, 2, E_INVALIDARG, 1,
       {"ERROR: Inputs are invalid: the output list of filter must be empty as we create the filters"}},
      {"view out of range", 0, {noView}, 4, E_FAIL, 0,
       {"ERROR: Incorrect/Unexpected case", "ERROR: ConvertExpressionView_Id_To_Enum FAILED."}},
      {"second text refused", 0, {noView, ORXUnicodeString("<FilterExpression/>x")}, 2, E_INVALIDARG, 2,
       {"ERROR: ORXCfgXMLExprParser::Read FAILED.",
        "ERROR: malformed XML: junk after document element (line 1, column 20 of the filter at position 2)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Records records(row.recordsIn);
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(KS::setFilterExpressionData(BikeAndCar(), row.texts, CfgDomain_ConfigChange,
                                          ORXCfgEffectivityView(row.view), records),
              row.rc);
    EXPECT_EQ(records.size(), row.recordsOut);
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    // Only the row with a refused second text ends with two records: the first is complete and the
    // second was never filled.
    if (row.recordsOut == 2) {
      EXPECT_FALSE(records[0].expressionBin.IsEmpty());
      EXPECT_TRUE(records[1].expressionBin.IsEmpty());
    }
  }
}
