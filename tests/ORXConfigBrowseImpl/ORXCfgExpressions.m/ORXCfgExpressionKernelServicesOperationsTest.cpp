// Change operations (cut, constrain, extend) applied to records in place.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ORXCfgExpressionKernelServicesTestSupport.h"
#include "ORXCfgXMLExprParser.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgXMLV2ExpressionData.h"

using namespace kernel_test;
using Records = std::vector<ORXCfgExpressionData>;
using Texts = std::vector<ORXUnicodeString>;
using Predicate = std::function<bool(const Config&)>;
using KS = ORXCfgExpressionKernelServices;
using Kind = PLMCfgEeExpressionOperation::OperationKind;

namespace {

// Operands and starting contents for the operations. Red and Bell belong to different features, so
// a Bike can have both, and cut, constrain and extend each give a different result.
const ORXUnicodeString kRed = Eff(Ctx("Bike", Opt("Color", "Red")));
const ORXUnicodeString kBlue = Eff(Ctx("Bike", Opt("Color", "Blue")));
const ORXUnicodeString kBell = Eff(Ctx("Bike", Opt("Extras", "Bell")));

// The change C1 (OFFICIALIZED) whose expression is Bell on Bike, written by
// the engine in a scratch context of the same dictionaries.
ORXCfgChangeRefData BellChange(const char* in_name, const char* in_uuid) {
  // The context is built from the dictionaries alone. Calling Records_() here would recurse
  // without end, since it calls this function to make its change.
  BuiltContext scratch(Dicos({"Bike.xml", "Car.xml"}));
  OwnedMap map;
  auto* e = new PLMCfgEeChangeExpression();
  // Bell is set on the model Bike and not as global criteria, so the change means the same as the
  // predicate IsBell, against which the results are checked.
  e->setModelCriteria(*ObjectOf<PLMCfgEeModelDico>(*scratch.pContext, kBike), Option(*scratch.pContext, kBikeBell));
  map.Put(PLMCfgInIntHolder(2), e);
  // Only the binary text of the expression is given; the other parts of the record are left empty.
  return ORXCfgChangeRefData(in_name, "", in_uuid, ORXCfgExpressionData(BinaryText(map, *scratch.pContext), {}, {}, {}),
                             ORXICfgChangeApplicability::OFFICIALIZED, 0);
}

const char* const kC1 = "00000000-0000-0000-0000-0000000cc001";

// C1 is the first change in the list, and the tests reach it as listChangeRefs[0]. Further changes
// have to be appended after it.
ORXCfgExpressionContext Records_() {
  ORXCfgExpressionContext r = Dicos({"Bike.xml", "Car.xml"});
  r.listChangeRefs.push_back(BellChange("C1", kC1));
  return r;
}

// Each entry is written into the same record, so {4, Red} followed by {5, Blue} gives a decoupled
// record with both domains. Changes are present in the context but the texts do not use them.
ORXCfgExpressionData RecordOf(const std::vector<std::pair<int, ORXUnicodeString>>& in_entries) {
  Records records(1);
  for (const auto& e : in_entries)
    EXPECT_EQ(KS::setEffectivitiesExpressionData(Records_(), Texts{e.second}, ORXCfgDiversityDomain(e.first), records),
              S_OK);
  return records[0];
}

bool IsRed(const Config& c) { return On(c, "Bike") && Takes(c, "Red"); }
bool IsBlue(const Config& c) { return On(c, "Bike") && Takes(c, "Blue"); }
bool IsBell(const Config& c) { return On(c, "Bike") && Takes(c, "Bell"); }

// E op X for E and X given as predicates.
Predicate Operated(Kind in_kind, Predicate in_e, Predicate in_x) {
  // The operands are captured by value because the returned function outlives the parameters. For
  // Red cut by Bell, a red Bike without the bell is in and a red Bike with it is out; constrain
  // gives the reverse for these two, and extend takes both.
  return [=](const Config& c) {
    switch (in_kind) {
      case PLMCfgEeExpressionOperation::CUT: return in_e(c) && !in_x(c);
      case PLMCfgEeExpressionOperation::CONSTRAIN: return in_e(c) && in_x(c);
      default: return in_e(c) || in_x(c);
    }
  };
}

}  // namespace

// One starting record with what the operation must do to it: target is the domain that changes,
// before its meaning beforehand, and kept the entries that must come through unchanged.
struct DomainRow {
  const char* label;
  ORXCfgExpressionData record;
  unsigned char evolution;
  int target;
  Predicate before;  // E
  std::vector<std::pair<int, Predicate>> kept;
};

// Records of domains 2 and 4, decoupled and not, empty or not.
std::vector<DomainRow> DomainRows() {
  // A record with no expression applies everywhere. Cutting Bell from it thus leaves every
  // configuration without Bell, constraining leaves Bell alone, and extending changes nothing.
  const Predicate anything = [](const Config&) { return true; };
  // The target depends on the flag and on the stored domains. Domain 4 is taken when the record is
  // decoupled, whatever the flag, and also when the record is empty and the flag is set; otherwise
  // it is domain 2. A domain 2 entry that is merely decouplable is left out with the flag set,
  // because that call fails.
  return {
      {"domain 2", RecordOf({{2, kRed}}), 0, 2, IsRed, {}},
      {"empty record, domain 2", ORXCfgExpressionData(), 0, 2, anything, {}},
      {"decoupled record, flag clear: domain 4", RecordOf({{4, kRed}, {5, kBlue}}), 0, 4, IsRed, {{5, IsBlue}}},
      {"decoupled record, evolution flag: domain 4", RecordOf({{4, kRed}, {5, kBlue}}), 1, 4, IsRed, {{5, IsBlue}}},
      {"empty record, evolution flag: domain 4", ORXCfgExpressionData(), 1, 4, anything, {}},
  };
}

// The supported kinds only. The value 2 is not among them and is used below as the unsupported
// one.
const Kind kKinds[] = {PLMCfgEeExpressionOperation::CUT, PLMCfgEeExpressionOperation::CONSTRAIN,
                       PLMCfgEeExpressionOperation::EXTEND};

// With a change operand the changed entry means E op X in the projected
// view and E in the source view; the other entries are kept.
TEST(ORXCfgExpressionKernelServicesOperations, ChangeOperandOnEachDomain) {
  const ORXCfgExpressionContext records = Records_();
  // The oracle is built with the change in it, because the record refers to C1 and its meaning
  // cannot be worked out without that change.
  BuiltContext oracle(records);
  ASSERT_EQ(oracle.rc, S_OK);
  const PLMCfgEeExpressionContext& ctx = *oracle.pContext;
  for (Kind kind : kKinds) {
    for (const DomainRow& row : DomainRows()) {
      SCOPED_TRACE(std::string(row.label) + ", kind " + std::to_string(kind));
      // The operation writes in place, so each run starts from a copy.
      Records byChange{row.record};
      ASSERT_EQ(KS::performOperation(records, records.listChangeRefs[0], kind, byChange, row.evolution), S_OK);
      ReadBack back(byChange[0], ctx);
      ASSERT_EQ(back.rc, S_OK);
      const PLMCfgEeMultiModelExpression* changed = back.Domain(row.target);
      ASSERT_NE(changed, nullptr);
      // For domain 2 holding Red and a cut, view 2 must give Red without Bell while view 0 still
      // gives Red. Checking both shows that the change was recorded beside the old expression and
      // did not overwrite it.
      EXPECT_TRUE(Means(ctx, *changed, 2, Operated(kind, row.before, IsBell)));
      EXPECT_TRUE(Means(ctx, *changed, 0, row.before));
      for (const auto& k : row.kept) {
        ASSERT_NE(back.Domain(k.first), nullptr);
        // The kept entry is read in the projected view, where a change applied to it by mistake
        // would show; the source view would hide it.
        EXPECT_TRUE(Means(ctx, *back.Domain(k.first), 2, k.second));
      }
    }
  }
}

// With an XML operand the changed entry means E op X itself on the models of
// the two expressions (here Bike), over which the engine applies it.
TEST(ORXCfgExpressionKernelServicesOperations, XMLOperandOnEachDomain) {
  const ORXCfgExpressionContext records = Records_();
  BuiltContext oracle(records);
  ASSERT_EQ(oracle.rc, S_OK);
  const PLMCfgEeExpressionContext& ctx = *oracle.pContext;
  for (Kind kind : kKinds) {
    for (const DomainRow& row : DomainRows()) {
      SCOPED_TRACE(std::string(row.label) + ", kind " + std::to_string(kind));
      Records byXML{row.record};
      // The text operand selects the overload that parses XML. It leaves no change behind, so the
      // result is checked below in view 0, where a change operand would have had no effect.
      ASSERT_EQ(KS::performOperation(records, kBell, kind, byXML, row.evolution), S_OK);
      ReadBack back(byXML[0], ctx);
      ASSERT_EQ(back.rc, S_OK);
      ASSERT_NE(back.Domain(row.target), nullptr);
      // The comparison is limited to Bike. An empty record applies to Car as well, but the
      // operation covers only the models named by the two sides, so the plain predicate would not
      // describe the result on Car.
      EXPECT_TRUE(Means(ctx, *back.Domain(row.target), 0, Operated(kind, row.before, IsBell), "Bike"));
      for (const auto& k : row.kept) {
        ASSERT_NE(back.Domain(k.first), nullptr);
        EXPECT_TRUE(Means(ctx, *back.Domain(k.first), 0, k.second));
      }
    }
  }
}

// A change that the context does not hold is made from the record for the
// call (and deleted after it); the records then refer to it by identifier.
TEST(ORXCfgExpressionKernelServicesOperations, ChangeOutsideTheContext) {
  // Both the name and the identifier differ from those of C1, so the change is not found in the
  // context given to the call.
  const ORXCfgChangeRefData c9 = BellChange("C9", "00000000-0000-0000-0000-0000000cc009");
  Records records{RecordOf({{2, kRed}})};
  CfgTraceCapture capture(kChannel);
  ASSERT_EQ(KS::performOperation(Records_(), c9, PLMCfgEeExpressionOperation::CUT, records, 0), S_OK);
  EXPECT_TRUE(HasLine(capture, kChannel, "Change not found in ctxt, computing it"));
  // The change made for the call is gone by now and the record holds only its identifier, so
  // reading it takes a context that includes C9.
  ORXCfgExpressionContext withC9 = Records_();
  withC9.listChangeRefs.push_back(c9);
  BuiltContext oracle(withC9);
  ReadBack back(records[0], *oracle.pContext);
  ASSERT_EQ(back.rc, S_OK);
  EXPECT_TRUE(Means(*oracle.pContext, *back.Domain(2), 2, Operated(PLMCfgEeExpressionOperation::CUT, IsRed, IsBell)));
}

TEST(ORXCfgExpressionKernelServicesOperations, Failures) {
  const ORXCfgExpressionContext ctx = Records_();
  // A reference into ctx, which must stay alive and keep its list of changes unmodified while the
  // rows use it.
  const ORXCfgChangeRefData& c1 = ctx.listChangeRefs[0];
  // Domain 2 alone: the decoupling-aware read derives the parts 4 and 5
  // beside it, which are not stored, so the evolution flag finds no domain 4.
  const ORXCfgExpressionData red = RecordOf({{2, kRed}});
  {
    BuiltContext oracle(ctx);
    // This fixes the premise of the two evolution flag rows: the record can be split, but the
    // split is not stored.
    ASSERT_EQ(DecouplingStatusOf(red, *oracle.pContext), PLMCfgBinaryExprParser::Decouplable);
  }
  const ORXCfgExpressionData variantOnly = RecordOf({{5, kBlue}});
  // A record whose domain 2 entry is a change and not an effectivity. The services that read XML
  // are not used to make it, so the map is built by hand and turned into a binary here.
  const ORXCfgExpressionData change = [&] {
    BuiltContext scratch(Dicos({"Bike.xml", "Car.xml"}));
    OwnedMap map;
    auto* e = new PLMCfgEeChangeExpression();
    e->setGlobalCriteria(Option(*scratch.pContext, kBikeRed));
    map.Put(PLMCfgInIntHolder(2), e);
    return ORXCfgExpressionData(BinaryText(map, *scratch.pContext), {}, {}, {});
  }();
  // The identifier is not a GUID, so making the change fails at the conversion, before its empty
  // expressions matter.
  const ORXCfgChangeRefData badUuid("C7", "", "not-a-uuid", ORXUnicodeString(""), ORXUnicodeString(""), {}, {}, {},
                                    ORXICfgChangeApplicability::OFFICIALIZED, 0);
  // Names that no XML could carry: refused before any record is written.
  auto named = [](std::string in_name) {
    // The name is taken as std::string so that a NUL inside it is carried along; a plain C string
    // would end there.
    return ORXCfgChangeRefData(ORXUnicodeString(std::move(in_name)), "", "00000000-0000-0000-0000-0000000cc00a",
                               ORXUnicodeString(""), ORXUnicodeString(""), {}, {}, {},
                               ORXICfgChangeApplicability::OFFICIALIZED, 0);
  };
  // The bytes C1 81 spell the letter A in two bytes where one is enough, a form that UTF-8
  // forbids. The second name is built with its length of 3, since without it the string would stop
  // at the NUL and become the valid name "C".
  const ORXCfgChangeRefData overlongName = named("C\xC1\x81"), nulName = named(std::string("C\0X", 3));
  const std::vector<std::string> badName = {
      "ERROR: The change name is not valid UTF-8 text (or holds a NUL or control character).",
      "ERROR: Unable to compute PLMCfgEePredefEff."};
  struct Row {
    const char* label;
    // A null pointer selects the overload with the XML operand, and then the text in xml is used.
    const ORXCfgChangeRefData* change;  // null: the XML operand below
    ORXUnicodeString xml;
    int kind;
    Records records;
    unsigned char evolution;
    HRESULT rc;
    std::vector<std::string> errors;
  };
  // The first row has no record and still fails, so the kind is checked before the records are
  // visited. The change and the XML operand are likewise prepared first, which is why their errors
  // name no record. The remaining rows fail on the contents of the record itself.
  const Row rows[] = {
      {"unsupported kind, no record", &c1, "", 2, {}, 0, E_FAIL, {"ERROR: Unexpected operation type : 2"}},
      {"unsupported kind", &c1, "", 2, {red}, 0, E_FAIL, {"ERROR: Unexpected operation type : 2"}},
      {"change that cannot be made", &badUuid, "", 0, {red}, 0, E_INVALIDARG,
       {"ERROR: ConvertStringToGuid FAILED !", "ERROR: Unable to compute PLMCfgEePredefEff."}},
      {"change name of invalid UTF-8", &overlongName, "", 0, {red}, 0, E_INVALIDARG, badName},
      {"change name with a NUL", &nulName, "", 0, {red}, 0, E_INVALIDARG, badName},
      {"target is no effectivity", &c1, "", 0, {change}, 0, E_FAIL,
       {"ERROR : it is unexpected to perform an operation with a change on another object than effectivity."}},
      {"no domain 2 nor 4", &c1, "", 0, {variantOnly}, 0, E_FAIL,
       {"ERROR : unexpected not to have domains config change and evolution valuated"}},
      {"evolution flag, decouplable domain 2 only", &c1, "", 0, {red}, 1, E_FAIL,
       {"ERROR : unexpected not to have that domain valuated"}},
      {"evolution flag, XML operand, decouplable domain 2 only", nullptr, kBell, 0, {red}, 1, E_FAIL,
       {"ERROR : unexpected not to have that domain valuated"}},
      {"operand is a filter", nullptr, Filter("Bike", Opt("Color", "Red")), 0, {red}, 0, E_FAIL,
       {"ERROR: Retrieved OperationExpression from XML Expression isn't a PLMCfgEeEffectivityExpression."}},
      {"operand refused by the parser", nullptr, Eff(Ctx("Bike", Opt("Color", "Green"))), 0, {red}, 0, E_INVALIDARG,
       {"ERROR: ORXCfgXMLExprParser::Read FAILED.",
        "ERROR: unknown option \"Green\" of feature \"Color\" (line 1, column 113 of the operation's effectivity)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Records records = row.records;
    CfgTraceCapture capture(kChannel);
    const HRESULT rc = row.change ? KS::performOperation(ctx, *row.change, Kind(row.kind), records, row.evolution)
                                  : KS::performOperation(ctx, row.xml, Kind(row.kind), records, row.evolution);
    EXPECT_EQ(rc, row.rc);
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    ASSERT_EQ(records.size(), row.records.size());
    // Whatever the cause, a failing call on a single record must leave its binary as it was.
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].expressionBin, row.records[i].expressionBin);
  }

  // Not atomic: the first record keeps its new contents, the others are untouched.
  Records three{red, variantOnly, red};
  // The second record has only domain 5, so neither possible target exists in it. The loop ends
  // there, after the first record was written and before the third.
  EXPECT_EQ(KS::performOperation(ctx, c1, PLMCfgEeExpressionOperation::CUT, three, 0), E_FAIL);
  EXPECT_NE(three[0].expressionBin, red.expressionBin);
  EXPECT_EQ(three[1].expressionBin, variantOnly.expressionBin);
  EXPECT_EQ(three[2].expressionBin, red.expressionBin);
}

// "SelectedBy=" inside a Feature element refuses the operand before any
// record is read; outside every Feature, or after an unclosed one, it is the
// parser's to judge.
TEST(ORXCfgExpressionKernelServicesOperations, SelectedByOnFeatures) {
  const ORXCfgExpressionContext ctx = Records_();
  const std::string refused = "ERROR : SelectedBy is not supported on Java side.";
  struct Row {
    const char* label;
    std::string text;
    // Tells only whether the scan of the text refuses it. The other texts may still be refused by
    // the parser, so for them the result code is not checked.
    bool refusedByScan;
  };
  // The scan has to treat a Feature found at index 0 as found, and has to go on past the first
  // Feature, which is clean in the third row. In the fourth, the attribute sits between two closed
  // Features and so belongs to neither.
  const Row rows[] = {
      {"at position 0", "<Feature SelectedBy=\"User\"></Feature>", true},
      {"on a child of a Feature", Eff(Ctx("Bike", Opt("Color", "Red", "User"))).str(), true},
      {"on a later Feature", Eff(Ctx("Bike", And(Opt("Color", "Red"), Opt("Extras", "Bell", "User")))).str(), true},
      {"between two Features", "<A><Feature></Feature><B SelectedBy=\"x\"/><Feature></Feature></A>", false},
      {"after the last Feature", "<A><Feature></Feature><B SelectedBy=\"x\"/></A>", false},
      {"unclosed Feature", "<A><Feature SelectedBy=\"x\"/></A>", false},
      {"no Feature", "<A SelectedBy=\"x\"/>", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // With no record, an error can come only from the scan or from the parser.
    Records none;
    CfgTraceCapture capture(kChannel);
    const HRESULT rc = KS::performOperation(ctx, ORXUnicodeString(row.text), PLMCfgEeExpressionOperation::CUT, none, 0);
    const auto errors = ErrorMessages(capture, kChannel);
    // The scan comes first, so its message must be the first error. The test for an empty list
    // protects the access to errors[0].
    const bool scanRefused = !errors.empty() && errors[0] == refused;
    EXPECT_EQ(scanRefused, row.refusedByScan);
    if (row.refusedByScan) { EXPECT_EQ(rc, E_INVALIDARG); }
  }
  Records none;  // an accepted operand and no record: the parse's result
  EXPECT_EQ(KS::performOperation(ctx, kBell, PLMCfgEeExpressionOperation::CUT, none, 0), S_OK);
}

// Evolution flag: an undecouplable record is changed on its domain-2 entry;
// the empty record after it gets its own domain-4 entry (the status of one
// record does not carry over to the next).
TEST(ORXCfgExpressionKernelServicesOperations, UndecouplableRecordKeepsDomain2) {
  const ORXCfgExpressionContext ctx = Records_();
  auto units = [](const char* in_from, const char* in_to) {
    return std::string("<SerialSeries Type=\"Unit\" Name=\"Bike\"><Range From=\"") + in_from + "\" To=\"" + in_to +
           "\"/></SerialSeries>";
  };
  // (Red and units 1..5) or (Blue and units 6..9): no product of a variant
  // and an evolution part.
  const ORXUnicodeString mixed =
      Eff(Ctx("Bike", Or(And(Opt("Color", "Red"), units("1", "5")), And(Opt("Color", "Blue"), units("6", "9")))));
  // Splitting this into (Red or Blue) and (units 1 to 9) would let in a red Bike at unit 7, which
  // the expression excludes. That is why the record cannot be decoupled and must be changed as a
  // whole on domain 2.
  Records records{RecordOf({{2, mixed}}), ORXCfgExpressionData()};
  BuiltContext oracle(ctx);
  {
    PLMCfgBinaryExprData data;
    ASSERT_EQ(records[0].generateCfgBinaryExprData(*oracle.pContext, data), S_OK);
    PLMCfgInMap* pMap = nullptr;
    // Starts from a value other than the expected one, so the check below passes only if the read
    // sets the status.
    PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
    ASSERT_EQ(PLMCfgBinaryExprParser::Read(data, pMap, status, 0, -2), S_OK);
    // The contents are deleted first and then the map; deleting the map alone is not relied on to
    // free its entries.
    pMap->DeleteAll();
    delete pMap;
    ASSERT_EQ(status, PLMCfgBinaryExprParser::Undecouplable);
  }
  ASSERT_EQ(KS::performOperation(ctx, ctx.listChangeRefs[0], PLMCfgEeExpressionOperation::CUT, records, 1), S_OK);
  // Gives the number of operations stacked on an entry, or -1 when the domain is absent, is not an
  // effectivity or has no stack. The return type is written out because both a length and a
  // constant are returned.
  auto stackOf = [&](const ORXCfgExpressionData& in_record, int in_domain) -> int {
    ReadBack back(in_record, *oracle.pContext);
    const auto* eff = PLMCfgEeEffectivityExpression::cast(back.Domain(in_domain));
    return eff && eff->getOperationStack() ? eff->getOperationStack()->GetLength() : -1;
  };
  // One cut was applied, so the stack has length 1 on the domain that was changed: 2 for the mixed
  // record, 4 for the empty one. The other domain must give -1, which shows that no second entry
  // was added.
  EXPECT_EQ(stackOf(records[0], 2), 1);
  EXPECT_EQ(stackOf(records[0], 4), -1);
  EXPECT_EQ(stackOf(records[1], 4), 1);
  EXPECT_EQ(stackOf(records[1], 2), -1);
}

// Removing the models whose criteria became explicitly false keeps the
// meaning: when they were every model's criteria, the record stays FALSE on
// every model (not TRUE), in its text, its binaries and its XML, whatever
// the change's status; also through an XML operand.
TEST(ORXCfgExpressionKernelServicesOperations, RemovingEveryFalseModelLeavesFalse) {
  ORXCfgExpressionContext ctx = Records_();
  // The rejected change is added before the rows take addresses in the list; adding one later
  // could move the elements and leave those pointers dangling.
  ctx.listChangeRefs.push_back(
      Change("C3", "00000000-0000-0000-0000-0000000cc003", ORXICfgChangeApplicability::REJECTED));
  BuiltContext oracle(ctx);
  ASSERT_EQ(oracle.rc, S_OK);
  // Car is the only model named. Once its false criteria are removed no model is left, and an
  // expression without criteria would otherwise apply everywhere.
  const ORXCfgExpressionData falseOnCar = RecordOf({{2, Eff(Ctx("Car", "<False/>"))}});
  struct Row {
    const char* label;
    const ORXCfgChangeRefData* change;  // null: the XML operand
    ORXUnicodeString operand;
    ORXCfgExpressionData record;
  };
  // FALSE stays FALSE whatever is cut from it, so the status of the change must not matter. In the
  // last row the empty record applies everywhere, and cutting TRUE from both models makes each of
  // them false.
  const Row rows[] = {
      {"Car: FALSE cut by an officialized change", &ctx.listChangeRefs[0], "", falseOnCar},
      {"Car: FALSE cut by a rejected change", &ctx.listChangeRefs[1], "", falseOnCar},
      {"TRUE cut by TRUE on each model", nullptr, Eff(Ctx("Bike", "<True/>") + Ctx("Car", "<True/>")),
       ORXCfgExpressionData()},
  };
  const auto never = [](const Config&) { return false; };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Records records{row.record};
    CfgTraceCapture capture(kChannel);
    ASSERT_EQ(row.change ? KS::performOperation(ctx, *row.change, PLMCfgEeExpressionOperation::CUT, records, 0)
                         : KS::performOperation(ctx, row.operand, PLMCfgEeExpressionOperation::CUT, records, 0),
              S_OK);
    EXPECT_TRUE(HasLine(capture, kChannel, "Models with False expression were deleted from the effectivity"));
    ReadBack back(records[0], *oracle.pContext);
    ASSERT_NE(back.Domain(2), nullptr);
    // All three views are checked, since a change can give each view its own result and here none
    // of them may become true.
    for (int view : {0, 1, 2}) EXPECT_TRUE(Means(*oracle.pContext, *back.Domain(2), view, never)) << view;

    ORXUnicodeString xml;
    ASSERT_EQ(KS::GetXMLExpressionFromData(ctx, records[0], CfgDomain_ConfigChange, CfgEffectivityView_Projected, xml),
              S_OK);
    PLMCfgXMLV2ExpressionData xmlData;
    PLMCfgEeExpression* pRead = nullptr;
    PLMCfgXMLV2ParserError error;
    // The exported text is parsed again so that it is judged by meaning and not by its wording.
    ASSERT_EQ(ORXCfgXMLExprParser::Read(xml, *oracle.pContext, xmlData, oracle.pModelerCtxt, pRead, error, 1, 0, 1, 1),
              S_OK);
    std::unique_ptr<PLMCfgEeExpression> read(pRead);
    EXPECT_TRUE(Means(*oracle.pContext, *PLMCfgEeMultiModelExpression::cast(pRead), 0, never)) << xml.str();

    PLMCfgBioBuffer* pCompiled = nullptr;
    // The compiled form is stored as text, while the query below takes bytes, so it is converted
    // first. The buffer belongs to the caller and must outlive the query that uses its data.
    ASSERT_EQ(PLMCfgConversionServices::ConvertStringToBinary(PLMCfgInString(records[0].compiledBin), pCompiled), S_OK);
    std::unique_ptr<PLMCfgBioBuffer> compiled(pCompiled);
    std::list<PLMCfgInGuid> models;
    ASSERT_EQ(KS::isEffectivityFalseOnModels(ORXBinary(compiled->GetData(), compiled->GetSize()),
                                             CfgDomain_ConfigChange, CfgEffectivityView_Current, models),
              S_OK);
    // Both models are reported although the first two records named only Car: the result is false
    // on every model of the context, not just on those in the text. The list is compared in order.
    EXPECT_EQ(models, (std::list<PLMCfgInGuid>{GuidOf(kBike), GuidOf(kCar)}));
  }
}

// With neither the record nor the operand naming a model, the operation is
// applied over every model of the context: exact on each of them.
TEST(ORXCfgExpressionKernelServicesOperations, XMLOperandWithoutModels) {
  const ORXCfgExpressionContext ctx = Records_();
  BuiltContext oracle(ctx);
  ASSERT_EQ(oracle.rc, S_OK);
  // Global criteria name no model, so this record and the operand below leave the choice of models
  // to the context.
  const ORXCfgExpressionData globalRed = RecordOf({{2, Eff("<Global>" + Opt("Color", "Red") + "</Global>")}});
  const ORXUnicodeString globalBell = Eff("<Global>" + Opt("Extras", "Bell") + "</Global>");
  // No test on the model here, unlike IsRed and IsBell, because global criteria hold for any
  // model.
  const Predicate red = [](const Config& c) { return Takes(c, "Red"); };
  const Predicate bell = [](const Config& c) { return Takes(c, "Bell"); };
  for (Kind kind : kKinds) {
    SCOPED_TRACE(kind);
    Records records{globalRed};
    ASSERT_EQ(KS::performOperation(ctx, globalBell, kind, records, 0), S_OK);
    ReadBack back(records[0], *oracle.pContext);
    ASSERT_NE(back.Domain(2), nullptr);
    // The comparison is not limited to one model as it is for an operand on Bike: here the
    // operation covers every model, so the result must match on all of them.
    EXPECT_TRUE(Means(*oracle.pContext, *back.Domain(2), 0, Operated(kind, red, bell)));
  }
}

// A model whose expression the operation makes FALSE is removed from the
// record (the expression means the same without it); the trace tells
// whether one was.
TEST(ORXCfgExpressionKernelServicesOperations, ExplicitlyFalseModelsAreRemoved) {
  const ORXCfgExpressionContext ctx = Records_();
  BuiltContext oracle(ctx);
  ASSERT_EQ(oracle.rc, S_OK);
  // The model object comes from the oracle context because it is the key for looking up criteria
  // in an expression read in that same context.
  const PLMCfgEeModelDico* car = ObjectOf<PLMCfgEeModelDico>(*oracle.pContext, kCar);
  ASSERT_NE(car, nullptr);
  const ORXCfgExpressionData redOrPetrol =
      RecordOf({{2, Eff(Ctx("Bike", Opt("Color", "Red")) + Ctx("Car", Opt("Engine", "Petrol")))}});
  const Predicate petrol = [](const Config& c) { return On(c, "Car") && Takes(c, "Petrol"); };
  struct Row {
    const char* label;
    ORXUnicodeString operand;
    Predicate operandMeans;
    // Whether Car still has criteria of its own after the cut.
    bool carKept;
    const char* traced;
  };
  // Cutting Petrol from Car leaves nothing on Car, so the model goes and Bike keeps Red. Cutting
  // Bell from Bike leaves Red without Bell, which is not false, and Car is not touched, so both
  // models stay.
  const Row rows[] = {
      {"Car cut to FALSE", Eff(Ctx("Car", Opt("Engine", "Petrol"))), petrol, false,
       "Models with False expression were deleted from the effectivity"},
      {"no model FALSE", kBell, IsBell, true, "There is no model with False expression to delete"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    Records records{redOrPetrol};
    CfgTraceCapture capture(kChannel);
    ASSERT_EQ(KS::performOperation(ctx, row.operand, PLMCfgEeExpressionOperation::CUT, records, 0), S_OK);
    EXPECT_TRUE(HasLine(capture, kChannel, row.traced));
    ReadBack back(records[0], *oracle.pContext);
    const PLMCfgEeMultiModelExpression* cut = back.Domain(2);
    ASSERT_NE(cut, nullptr);
    // A null result means that the model has no entry in the expression. The expression is printed
    // on failure because the flag alone would not show what was kept.
    EXPECT_EQ(cut->getModelCriteria(*car) != nullptr, row.carKept) << cut->toString().str();
    const Predicate before = [&](const Config& c) { return IsRed(c) || petrol(c); };
    // The meaning is compared on both models, so the removal of Car must not turn it true there
    // nor alter Bike.
    EXPECT_TRUE(Means(*oracle.pContext, *cut, 0, Operated(PLMCfgEeExpressionOperation::CUT, before, row.operandMeans)));
  }
}
