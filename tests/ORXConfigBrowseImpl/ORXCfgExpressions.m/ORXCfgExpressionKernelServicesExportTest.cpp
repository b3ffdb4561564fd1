// The XML export of a record's expression and the view conversion.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgExpressionKernelServicesTestSupport.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "ORXCfgXMLExprParser.h"

using namespace kernel_test;

// Table-driven check of both outputs of the conversion: the return code and the value written
// through the reference. A failing row must also leave that reference alone.
TEST(ORXCfgExpressionKernelServicesExport, ConvertsViews) {
  struct Row {
    int view;
    HRESULT rc;
    int engineView;  // after the call (-1: left as it was)
  };
  // The two enumerations are numbered differently: 1, 2 and 3 move down by one, while 0 goes to 3,
  // so a plain cast between them would give the wrong view. The values 4 and -1 lie just outside
  // the range at either end and must be refused.
  const Row rows[] = {{0, S_OK, 3}, {1, S_OK, 0}, {2, S_OK, 1}, {3, S_OK, 2}, {4, E_FAIL, -1}, {-1, E_FAIL, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.view);
    // -1 is none of the engine values 0 to 3, so a call that returned S_OK without writing its
    // result would fail the check below.
    PLMCfgExpressionView out = PLMCfgExpressionView(-1);
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(ORXCfgExpressionKernelServices::convertView_ORXtoPLM(ORXCfgEffectivityView(row.view), out), row.rc);
    EXPECT_EQ(static_cast<int>(out), row.engineView);
    // The whole list is compared, so a failure must trace exactly this one error line and a
    // success none at all.
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              FAILED(row.rc) ? std::vector<std::string>{"ERROR: Incorrect/Unexpected case"}
                             : std::vector<std::string>{});
  }
}

namespace {

// A record written by the engine from a map built in a scratch context of
// the same dictionaries (only its binary is needed for the export).
struct RecordFixture {
  // Holds the engine context that the expressions are built in. Tests assert that its rc is S_OK
  // before anything else, because ctx() dereferences pContext without a check.
  BuiltContext scratch{Dicos({"Bike.xml", "Car.xml"})};
  const PLMCfgEeExpressionContext& ctx() const { return *scratch.pContext; }
  // Looks the model up in the scratch context. Callers dereference the result at once, so the uuid
  // has to be one of a model in the two dictionaries.
  PLMCfgEeModelDico* Model(const char* in_uuid) const { return ObjectOf<PLMCfgEeModelDico>(ctx(), in_uuid); }

  // Lets the caller fill a map, then keeps just its binary text, so the record no longer depends
  // on the map once this returns. The compiled binary and the criteria lists are not computed
  // here; a test that needs them has to go through the kernel services.
  ORXCfgExpressionData Record(const std::function<void(PLMCfgInMap&)>& in_fill) const {
    OwnedMap map;
    in_fill(map);
    return ORXCfgExpressionData(BinaryText(map, ctx()), {}, {}, {});
  }
};

}  // namespace

// Failures leave the output text as it was; the codes and error lines are
// those of the failing step.
TEST(ORXCfgExpressionKernelServicesExport, FailuresLeaveTheOutputUntouched) {
  RecordFixture f;
  // Stops the test here if the context was not built, since the lambdas below would otherwise
  // dereference a missing one.
  ASSERT_EQ(f.scratch.rc, S_OK);
  // The map key is the domain number. This record has an entry for domain 2 and no other, which is
  // what the row asking for domain 3 relies on.
  const ORXCfgExpressionData effectivity = f.Record([&](PLMCfgInMap& m) {
    auto* e = new PLMCfgEeEffectivityExpression();
    e->setModelCriteria(*f.Model(kBike), Option(f.ctx(), kBikeRed));
    m.Put(PLMCfgInIntHolder(2), e);
  });
  ASSERT_FALSE(effectivity.expressionBin.IsEmpty());
  const ORXCfgExpressionData unreadable(ORXUnicodeString("A*=="), {}, {}, {});
  const std::string unknownModel =
      std::string("The model ") + kUnknown + " was not found in the context and thus will not be found in the effectivity.";

  struct Row {
    const char* label;
    const char* dico;  // second dictionary text (Car.xml or a broken one)
    const ORXCfgExpressionData* record;
    int domain;
    int view;
    std::vector<const char*> models;
    HRESULT rc;
    // Compared as a complete, ordered list, so an additional error line fails the row just as a
    // missing one does.
    std::vector<std::string> errors;
    // A line that must be traced without counting as an error; left empty when the row has none to
    // look for.
    std::string traced;
  };
  // Each row spoils one step and keeps the rest valid, apart from the unknown model, which is
  // paired with view 7. There the model line is traced and the call still goes on to fail at the
  // view, which shows that an unknown model does not end the export by itself. Note that S_FALSE
  // passes a SUCCEEDED test although no text was written, so callers have to tell it apart from
  // S_OK.
  const Row rows[] = {
      {"no entry for the domain", "Car.xml", &effectivity, 3, 2, {}, S_FALSE, {},
       "The expression was not found for the given domain."},
      {"view out of range on domain 2", "Car.xml", &effectivity, 2, 4, {}, E_FAIL,
       {"ERROR: Incorrect/Unexpected case",
        "ERRROR: Failed to convert View from ORXCfgExpressionView to PLMCfgExpressionView."},
       ""},
      {"unknown model is only traced", "Car.xml", &effectivity, 2, 7, {kUnknown}, E_FAIL,
       {"ERROR: Incorrect/Unexpected case",
        "ERRROR: Failed to convert View from ORXCfgExpressionView to PLMCfgExpressionView."},
       unknownModel},
      {"unconvertible binary", "Car.xml", &unreadable, 2, 2, {}, E_INVALIDARG,
       {"ERROR: generateCfgBinaryExprData failed"}, ""},
      {"engine context cannot be built", "Malformed.xml", &effectivity, 2, 2, {}, E_INVALIDARG,
       {"ERROR: ORXCfgXMLModelDicoParser::Read FAILED !",
        "ERROR: bad value \"maybe\" of attribute \"Exclusive\" on \"Feature\": expected true or false "
        "(line 3, column 3 of the dictionary of model Broken at position 2)",
        "ERROR: BuildEngineExpressionContext failed"},
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::vector<PLMCfgInGuid> models;
    for (const char* m : row.models) models.push_back(GuidOf(m));
    // A recognisable starting text: an output that was cleared or half written would differ from
    // it, whereas an empty start could not reveal clearing.
    ORXUnicodeString xml("unchanged");
    CfgTraceCapture capture(kChannel);
    // The context is rebuilt for each row because the second dictionary varies. The record itself
    // was written with the good Car.xml, so in the last row the dictionary is the sole cause of
    // failure.
    EXPECT_EQ(ORXCfgExpressionKernelServices::GetXMLExpressionFromData(Dicos({"Bike.xml", row.dico}), *row.record,
                                                                       ORXCfgDiversityDomain(row.domain),
                                                                       ORXCfgEffectivityView(row.view), models, xml),
              row.rc);
    EXPECT_EQ(xml, ORXUnicodeString("unchanged"));
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    // Looked up separately because ErrorMessages does not report these lines: the first row
    // expects an empty error list together with a traced text.
    if (!row.traced.empty()) { EXPECT_TRUE(HasLine(capture, kChannel, row.traced)); }
  }
}

// An expression that is no effectivity is written as it is, whatever the
// view and models; the form without models says the same.
TEST(ORXCfgExpressionKernelServicesExport, WritesOtherExpressionsUnchanged) {
  RecordFixture f;
  ASSERT_EQ(f.scratch.rc, S_OK);
  // The change has criteria on both models, so that dropping the unlisted Car would be visible in
  // the written text.
  const ORXCfgExpressionData change = f.Record([&](PLMCfgInMap& m) {
    auto* e = new PLMCfgEeChangeExpression();
    e->setModelCriteria(*f.Model(kBike), Option(f.ctx(), kBikeRed));
    e->setModelCriteria(*f.Model(kCar), Option(f.ctx(), kCarPetrol));
    m.Put(PLMCfgInIntHolder(2), e);
  });
  const ORXCfgExpressionContext records = Dicos({"Bike.xml", "Car.xml"});
  std::vector<PLMCfgInGuid> bikeOnly{GuidOf(kBike)};
  ORXUnicodeString withModels, withoutModels;
  // View 9 is out of range and would make an effectivity fail with E_FAIL. S_OK here shows that
  // the view is not converted for a change, and the list naming Bike alone must not remove Car
  // either.
  ASSERT_EQ(ORXCfgExpressionKernelServices::GetXMLExpressionFromData(records, change, CfgDomain_ConfigChange,
                                                                     ORXCfgEffectivityView(9), bikeOnly, withModels),
            S_OK);
  ASSERT_EQ(ORXCfgExpressionKernelServices::GetXMLExpressionFromData(records, change, CfgDomain_ConfigChange,
                                                                     CfgEffectivityView_Current, withoutModels),
            S_OK);
  // Equality alone would also hold for two texts that are wrong in the same way, so the content is
  // searched as well.
  EXPECT_EQ(withModels, withoutModels);
  const std::string xml = withModels.str();
  EXPECT_NE(xml.find("ChangeExpression"), std::string::npos) << xml;
  EXPECT_NE(xml.find("\"Car\""), std::string::npos) << xml;  // no model dropped
  EXPECT_NE(xml.find("\"Petrol\""), std::string::npos) << xml;
}

// The record is written only when every step succeeded.
TEST(ORXCfgExpressionKernelServicesExport, ComputationLeavesTheRecordUntouchedOnFailure) {
  RecordFixture f;
  ASSERT_EQ(f.scratch.rc, S_OK);
  // All five fields start out filled, so that a failing computation that overwrote or emptied one
  // of them would show up in the comparison with this record.
  const ORXCfgExpressionData old(ORXUnicodeString("OLD"), ORXUnicodeString("OLDC"), {"c"}, {"i"}, {"m"});
  // A change whose expression refers to itself: its dependencies are listed
  // (each effectivity followed once) and it is written, but it has no meaning
  // to compile.
  PLMCfgEePredefEff loop(PLMCfgInString("Loop"), GuidOf("00000000-0000-0000-0000-0000000cc0ff"),
                         PLMCfgEePredefEff::OFFICIALIZED, PLMCfgEePredefEff::TYPE_IN_CONTEXT);
  {
    // Closes the cycle in two steps: the node refers to loop, then the expression holding that
    // node becomes the expression of loop. Declared outside the table, loop stays alive while the
    // rows that refer to it are run.
    auto* self = new PLMCfgEeChangeExpression();
    self->setModelCriteria(*f.Model(kBike), PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(loop)));
    ASSERT_EQ(loop.setExpr(self), S_OK);
  }
  // Makes a new object on every call, because each map needs an expression of its own.
  const auto red = [&] {
    auto* e = new PLMCfgEeEffectivityExpression();
    e->setModelCriteria(*f.Model(kBike), Option(f.ctx(), kBikeRed));
    return e;
  };
  struct Row {
    const char* label;
    std::function<void(PLMCfgInMap&)> fill;
    HRESULT rc;
    std::string error;
  };
  // The rows fail at successive steps: listing the dependencies, writing the binary, compiling it.
  // The later the failure, the more results already exist that must not reach the record.
  const Row rows[] = {
      {"a value that is no expression", [](PLMCfgInMap& m) { m.Put(PLMCfgInIntHolder(2), new PLMCfgInIntHolder(3)); },
       E_INVALIDARG, "ERROR: PLMCfgPLMModelExprDataMgr::ComputeBinaryExprData FAILED."},
      {"expressions of two kinds",
       [&](PLMCfgInMap& m) {
         // Both entries are valid expressions, so the first step accepts them. It is the mixture
         // of an effectivity under 2 and a change under 4 that cannot be written as one binary.
         m.Put(PLMCfgInIntHolder(2), red());
         auto* c = new PLMCfgEeChangeExpression();
         c->setModelCriteria(*f.Model(kBike), Option(f.ctx(), kBikeBell));
         m.Put(PLMCfgInIntHolder(4), c);
       },
       E_INVALIDARG, "ERROR: PLMCfgBinaryExprParser::Write FAILED."},
      {"a reference cycle",
       [&](PLMCfgInMap& m) {
         // The effectivity itself is sound; its global criteria lead into the cycle, so the
         // failure comes from following the reference.
         auto* e = red();
         e->setGlobalCriteria(PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(loop)));
         m.Put(PLMCfgInIntHolder(2), e);
       },
       E_FAIL, "ERROR: PLMCfgExpressionDBDataServices::ComputeCompiledBinary FAILED."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    OwnedMap map;
    row.fill(map);
    // A fresh copy for each row, so that damage done by one row cannot hide in or spill over to
    // the next.
    ORXCfgExpressionData record(old);
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(ORXCfgExpressionKernelServicesTestPeer::computeORXCfgExpressionData(f.ctx(), map, record), row.rc);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.error});
    EXPECT_EQ(record.toString(), old.toString());
  }

  OwnedMap good;  // and the five fields once it succeeds
  auto* e = new PLMCfgEeEffectivityExpression();
  e->setModelCriteria(*f.Model(kBike), Option(f.ctx(), kBikeRed));
  good.Put(PLMCfgInIntHolder(2), e);
  ORXCfgExpressionData record(old);
  ASSERT_EQ(ORXCfgExpressionKernelServicesTestPeer::computeORXCfgExpressionData(f.ctx(), good, record), S_OK);
  // Serialising the same map again gives the expected text, so no binary has to be spelled out in
  // the test.
  EXPECT_EQ(record.expressionBin, BinaryText(good, f.ctx()));
  EXPECT_EQ(record.m_expressionCriteria, std::vector<ORXUnicodeString>{kBikeRed});
  EXPECT_TRUE(record.m_expressionImpactingCriteria.empty());
  EXPECT_EQ(record.m_expressionCriteriaDictionaries, std::vector<ORXUnicodeString>{kBike});
  // The compiled binary is checked just for being present and for having replaced the old one;
  // what it means is judged by the tests further down.
  EXPECT_FALSE(record.compiledBin.IsEmpty());
  EXPECT_NE(record.compiledBin, old.compiledBin);
}

// Round trip of the second road: records from XML, then their XML in each
// view, with and without a model list, read back and judged by the oracle.
TEST(ORXCfgExpressionKernelServicesExport, RoundTripThroughViewsAndModels) {
  ORXCfgExpressionContext records = Dicos({"Bike.xml", "Car.xml"});
  {  // C1: OFFICIALIZED, its expression is Bell on Bike.
    // Fixture and map can end with this block, because the change keeps the binary text and not
    // the objects it was written from.
    RecordFixture f;
    OwnedMap map;
    auto* c = new PLMCfgEeChangeExpression();
    c->setModelCriteria(*f.Model(kBike), Option(f.ctx(), kBikeBell));
    map.Put(PLMCfgInIntHolder(2), c);
    records.listChangeRefs.push_back(ORXCfgChangeRefData("C1", "", "00000000-0000-0000-0000-0000000cc001",
                                                         ORXCfgExpressionData(BinaryText(map, f.ctx()), {}, {}, {}),
                                                         ORXICfgChangeApplicability::OFFICIALIZED, 0));
  }
  // E: Red on Bike, Petrol on Car, then cut by C1 (data[0]: domain 2).
  std::vector<ORXCfgExpressionData> data;
  ASSERT_EQ(ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
                records,
                std::vector<ORXUnicodeString>{Eff(Ctx("Bike", Opt("Color", "Red")) + Ctx("Car", Opt("Engine", "Petrol")))},
                CfgDomain_ConfigChange, data),
            S_OK);
  ASSERT_EQ(data.size(), 1u);
  // C1 has criteria on Bike alone, so the cut takes Bell away from the Bike part and leaves Car as
  // it was.
  ASSERT_EQ(ORXCfgExpressionKernelServices::performOperation(records, records.listChangeRefs[0],
                                                             PLMCfgEeExpressionOperation::CUT, data, 0),
            S_OK);
  // The same in a decoupled record: evolution (4, cut by C1) and variant (5).
  const ORXUnicodeString both = Eff(Ctx("Bike", Opt("Color", "Red")) + Ctx("Car", Opt("Engine", "Petrol")));
  // Both calls below fill the same vector, and decoupled[0] then answers for domain 4 as well as
  // domain 5. The cut must reach the evolution and not the variant, which is why the rows expect
  // different meanings for the two.
  std::vector<ORXCfgExpressionData> decoupled;
  ASSERT_EQ(ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(records, std::vector<ORXUnicodeString>{both},
                                                                           CfgDomain_ConfigChange_Evolution, decoupled),
            S_OK);
  ASSERT_EQ(ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(records, both,
                                                                           CfgDomain_ConfigChange_Variant, decoupled),
            S_OK);
  ASSERT_EQ(ORXCfgExpressionKernelServices::performOperation(records, records.listChangeRefs[0],
                                                             PLMCfgEeExpressionOperation::CUT, decoupled, 1),
            S_OK);
  // The rows address records by position: 0 is the coupled one, 1 this decoupled one and 2 the one
  // on Bike that is added next. Changing the order of these calls means changing the rows.
  data.push_back(decoupled[0]);
  // TRUE on Bike only (so FALSE on Car).
  std::vector<ORXCfgExpressionData> onBike;
  ASSERT_EQ(ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
                records, std::vector<ORXUnicodeString>{Eff(Ctx("Bike", "<True/>"))}, CfgDomain_ConfigChange, onBike),
            S_OK);
  data.push_back(onBike[0]);
  // Built once C1 is in the records, so that the written texts are read back in a context made
  // from the same changes they were exported with.
  BuiltContext oracle(records);
  ASSERT_EQ(oracle.rc, S_OK);
  // With two dictionaries loaded, a configuration that is not on Bike is on Car. As an example, a
  // Bike with Red and Bell satisfies source but not cut, while a Car with Petrol satisfies both.
  auto source = [](const Config& c) { return On(c, "Bike") ? Takes(c, "Red") : Takes(c, "Petrol"); };
  auto cut = [](const Config& c) { return On(c, "Bike") ? Takes(c, "Red") && !Takes(c, "Bell") : Takes(c, "Petrol"); };
  struct Row {
    size_t record;
    int domain;
    ORXCfgEffectivityView view;
    std::vector<const char*> models;
    std::function<bool(const Config&)> means;
  };
  // Source leaves the cut out, Current and Projected include it. A model list turns the unlisted
  // models FALSE: with Car and the unknown model listed, a Petrol Car still holds and a Red Bike
  // no longer does. The unknown entry does not make the call fail.
  const Row rows[] = {
      {0, 2, CfgEffectivityView_Source, {}, source},
      {0, 2, CfgEffectivityView_Current, {}, cut},
      {0, 2, CfgEffectivityView_Projected, {}, cut},
      {0, 2, CfgEffectivityView_Projected, {kBike}, [&](const Config& c) { return On(c, "Bike") && cut(c); }},
      {0, 2, CfgEffectivityView_Source, {kCar, kUnknown}, [&](const Config& c) { return On(c, "Car") && source(c); }},
      {1, 4, CfgEffectivityView_Projected, {}, cut},
      {1, 4, CfgEffectivityView_Source, {kBike}, [&](const Config& c) { return On(c, "Bike") && source(c); }},
      // Domain 5 is neither projected nor limited to the listed models.
      {1, 5, CfgEffectivityView_Projected, {kBike}, source},
      // A listed model without criteria stays FALSE.
      {2, 2, CfgEffectivityView_Current, {kCar}, [](const Config&) { return false; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("domain " + std::to_string(row.domain) + ", view " + std::to_string(row.view) + ", " +
                 std::to_string(row.models.size()) + " models");
    std::vector<PLMCfgInGuid> models;
    for (const char* m : row.models) models.push_back(GuidOf(m));
    ORXUnicodeString xml;
    const HRESULT rc = ORXCfgExpressionKernelServices::GetXMLExpressionFromData(
        records, data[row.record], ORXCfgDiversityDomain(row.domain), row.view, models, xml);
    ASSERT_EQ(rc, S_OK);
    PLMCfgXMLV2ExpressionData xmlData;
    PLMCfgEeExpression* pRead = nullptr;
    PLMCfgXMLV2ParserError error;
    // The text is judged by reading it back and not by comparing strings, so the export may
    // arrange its XML differently as long as the meaning stays the same.
    ASSERT_EQ(ORXCfgXMLExprParser::Read(xml, *oracle.pContext, xmlData, oracle.pModelerCtxt, pRead, error, 1, 0, 1, 1),
              S_OK)
        << xml.str();
    // Read hands back a raw pointer; owning it from here on frees the expression even when an
    // assertion below leaves the test.
    std::unique_ptr<PLMCfgEeExpression> read(pRead);
    const auto* multi = PLMCfgEeMultiModelExpression::cast(pRead);
    ASSERT_NE(multi, nullptr);
    // Compares the expression read back with the row's predicate, which was written independently
    // of the engine's own operations.
    EXPECT_TRUE(Means(*oracle.pContext, *multi, 0, row.means)) << xml.str();
  }
}

namespace {

// A change record whose expression is the given change XML, written by the
// kernel services in a context of the same dictionaries.
ORXCfgChangeRefData ChangeOf(const char* in_name, const char* in_uuid,
                             ORXICfgChangeApplicability::PublicationStatus in_status, const std::string& in_xml) {
  std::vector<ORXCfgExpressionData> data;
  // EXPECT and not ASSERT, because the fatal form returns from the function without a value and so
  // compiles only in void functions. The test therefore goes on after a failure.
  EXPECT_EQ(ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
                Dicos({"Bike.xml", "Car.xml"}),
                std::vector<ORXUnicodeString>{ORXUnicodeString("<ChangeExpression>" + in_xml + "</ChangeExpression>")},
                CfgDomain_ConfigChange, data),
            S_OK);
  // Guards data[0] against an empty result when the call above has failed; the change then carries
  // an empty record.
  return ORXCfgChangeRefData(in_name, "", in_uuid, data.empty() ? ORXCfgExpressionData() : data[0], in_status, 0);
}

// Takes the caller's records and not just the dictionaries, since the XML may name changes such as
// ECO-3 in its operations. Those changes have to be in the list beforehand.
ORXCfgExpressionData RecordOf(const ORXCfgExpressionContext& in_records, const ORXUnicodeString& in_xml) {
  std::vector<ORXCfgExpressionData> data;
  EXPECT_EQ(ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
                in_records, std::vector<ORXUnicodeString>{in_xml}, CfgDomain_ConfigChange, data),
            S_OK);
  return data.empty() ? ORXCfgExpressionData() : data[0];
}

// Callers pass the day alone; the time is fixed at midnight UTC, so equal days always give the
// same text.
std::string Date(const char* in_day) {
  return std::string("<Dates><Single Name=\"") + in_day + "T00:00:00Z\"/></Dates>";
}

}  // namespace

// What a record's XML says, read again, compiles to what the record means:
// the view keeps the global criteria only when the models it does not list
// imply them too, and a unit range open below reads back open.
TEST(ORXCfgExpressionKernelServicesExport, WrittenTextReadsBackToTheSameFunction) {
  ORXCfgExpressionContext records = Dicos({"Bike.xml", "Car.xml"});
  // Both changes are added before any row is compiled, because the first row refers to them by
  // name. This one is TRUE on every Bike and says nothing about Car.
  records.listChangeRefs.push_back(ChangeOf("ECO-1", "00000000-0000-0000-0000-0000000ec001",
                                            ORXICfgChangeApplicability::OFFICIALIZED, Ctx("Bike", "<True/>")));
  // Unpublished and made of global criteria alone, so it bears on both models. The expected result
  // of the first row includes it in the Projected view.
  records.listChangeRefs.push_back(ChangeOf("ECO-3", "00000000-0000-0000-0000-0000000ec003",
                                            ORXICfgChangeApplicability::UNPUBLISHED,
                                            "<Global>" + Date("2026-01-30") + "</Global>"));
  // Has no upper end. Its negation means the units below 5, a range without a lower end, which is
  // the form the second row wants written and read back.
  const std::string unitsFrom5 = "<SerialSeries Type=\"Unit\" Name=\"Bike\"><Range From=\"5\"/></SerialSeries>";
  struct Row {
    const char* label;
    ORXUnicodeString original;
    ORXCfgEffectivityView view;
    ORXUnicodeString expected;  // the original's meaning in the view, without operations
  };
  // If the 24th stayed as global criteria over the whole written expression, a Car on the 30th
  // would be refused although ECO-3 lets it in. The expected text therefore states the dates
  // within the Car criteria.
  const Row rows[] = {
      // Extended by ECO-3 (the 30th), then cut by ECO-1 (every Bike): Car holds on the 24th or the 30th.
      {"global criteria not implied on the other models",
       Eff("<Global>" + Date("2026-01-24") + "</Global><Operation Type=\"Extend\" Change=\"ECO-3\"/>"
           "<Operation Type=\"Cut\" Change=\"ECO-1\"/>"),
       CfgEffectivityView_Projected, Eff(Ctx("Bike", "<False/>") + Ctx("Car", Or(Date("2026-01-24"), Date("2026-01-30"))))},
      {"unit range open below", Eff(Ctx("Bike", Not(unitsFrom5))), CfgEffectivityView_Current,
       Eff(Ctx("Bike", Not(unitsFrom5)))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ORXUnicodeString xml;
    ASSERT_EQ(ORXCfgExpressionKernelServices::GetXMLExpressionFromData(records, RecordOf(records, row.original),
                                                                       CfgDomain_ConfigChange, row.view, xml),
              S_OK);
    // Both sides go through the same road from XML to compiled binary, so a difference can come
    // only from what the two texts say.
    const ORXBinary written = Bytes(RecordOf(records, xml).compiledBin), expected = Bytes(RecordOf(records, row.expected).compiledBin);
    for (PLMCfgComparisonMode mode : {PLMCfgComparisonMode_Encoding, PLMCfgComparisonMode_ValidConfigurations}) {
      // 7 is neither of the two answers, so a comparison that returned S_OK without setting the
      // result would be noticed.
      unsigned char equal = 7;
      EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(written, expected, mode, equal), S_OK);
      EXPECT_EQ(equal, 1) << "mode " << mode << "\n" << xml.str();
      ORXListValORXBinary other;
      other.Append(expected);
      ORXListValORXBoolean including;
      // Neither expression is expected to carry operations any more, so the Current view serves
      // for both sides. Equal functions must also include one another, which checks the second
      // service against the first.
      EXPECT_EQ(ORXCfgExpressionComparisonServices::IsIncluding(written, other, PLMCfgExpressionView_Current,
                                                                PLMCfgExpressionView_Current, including, mode, mode),
                S_OK);
      // The list is read from 1: this is the answer for the single expression appended above.
      EXPECT_EQ(including[1], 1);
    }
  }
}
