// Engine expression context from records, the UUID conversions, and the
// record's own conversion into binary expression data.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ORXCfgExpressionKernelServicesTestSupport.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgXMLV2ModelerContextImpl.h"

using namespace kernel_test;
using Texts = std::vector<ORXUnicodeString>;
using Status = ORXICfgChangeApplicability::PublicationStatus;

namespace {

// A text that can't be read is a non-fatal failure naming that text, so the caller carries on with
// whatever the conversion left in the GUID.
PLMCfgInGuid Guid(const char* in_uuid) {
  PLMCfgInGuid guid;
  EXPECT_EQ(PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(in_uuid), guid), S_OK) << in_uuid;
  return guid;
}

// The names come in the order in which the context hands out its dictionaries, so comparing with a
// row's list checks load order as well as content.
std::vector<std::string> ModelNames(const PLMCfgEeExpressionContext& in_context) {
  std::vector<std::string> names;
  for (const PLMCfgEeModelDico* dico : in_context.GetModelDicos()) names.push_back(dico->getName().str());
  return names;
}

// The status is the engine's, not the record's, and the two numberings are kept apart on purpose:
// record value 2 is expected as OFFICIALIZED, 3 as REJECTED, and 0, 1 and 4 all as UNPUBLISHED.
struct ExpectedChange {
  const char* name;
  const char* uuid;
  PLMCfgEePredefEff::PublicationStatus status;
};

// The status is fixed to OFFICIALIZED, so rows using this helper differ only in the stored
// expression data, and a later status check has one known answer.
ORXCfgChangeRefData ChangeWithData(const char* in_name, const char* in_uuid, const ORXCfgExpressionData& in_data) {
  return ORXCfgChangeRefData(in_name, "", in_uuid, in_data, ORXICfgChangeApplicability::OFFICIALIZED, 0);
}

}  // namespace

// One row per record context: what the engine context holds afterwards, or
// which failure with which error lines (outputs null, nothing leaked).
TEST(ORXCfgExpressionKernelServicesContext, BuildsEngineContextsFromRecords) {
  // The error lines are compared whole and in order, so an additional line fails a row just as a
  // lost one does. The models and changes are read only for rows that succeed.
  struct Row {
    const char* label;
    // A function rather than a value: the loop makes each row's records only when it reaches that
    // row, under that row's trace label.
    std::function<ORXCfgExpressionContext()> records;
    HRESULT rc;
    std::vector<std::string> models;
    std::vector<ExpectedChange> changes;
    std::vector<std::string> errors;
  };
  // The binary text must not be empty. A record with an empty binary has none of its UUID lists
  // read, so the unknown criterion would go unnoticed and the row would succeed.
  const ORXCfgExpressionData unknownCriterion(ORXUnicodeString("AAAA"), Texts{kUnknown}, Texts{}, Texts{});
  const Row rows[] = {
      {"no dictionary, no change", [] { return ORXCfgExpressionContext(); }, S_OK, {}, {}, {}},
      {"one dictionary", [] { return Dicos({"Bike.xml"}); }, S_OK, {"Bike"}, {}, {}},
      {"two dictionaries", [] { return Dicos({"Bike.xml", "Car.xml"}); }, S_OK, {"Bike", "Car"}, {}, {}},
      {"the same dictionary twice", [] { return Dicos({"Bike.xml", "Bike.xml"}); }, S_OK, {"Bike"}, {}, {}},
      {"changes of every status",
       [] {
         ORXCfgExpressionContext r = Dicos({"Bike.xml"});
         r.listChangeRefs.push_back(Change("C1", "00000000-0000-0000-0000-0000000cc001", Status(2)));
         r.listChangeRefs.push_back(Change("C2", "00000000-0000-0000-0000-0000000cc002", Status(3)));
         r.listChangeRefs.push_back(Change("C3", "00000000-0000-0000-0000-0000000cc003", Status(1)));
         r.listChangeRefs.push_back(Change("C4", "00000000-0000-0000-0000-0000000cc004", Status(0)));
         r.listChangeRefs.push_back(Change("C5", "00000000-0000-0000-0000-0000000cc005", Status(4)));
         return r;
       },
       S_OK,
       {"Bike"},
       {{"C1", "00000000-0000-0000-0000-0000000cc001", PLMCfgEePredefEff::OFFICIALIZED},
        {"C2", "00000000-0000-0000-0000-0000000cc002", PLMCfgEePredefEff::REJECTED},
        {"C3", "00000000-0000-0000-0000-0000000cc003", PLMCfgEePredefEff::UNPUBLISHED},
        {"C4", "00000000-0000-0000-0000-0000000cc004", PLMCfgEePredefEff::UNPUBLISHED},
        {"C5", "00000000-0000-0000-0000-0000000cc005", PLMCfgEePredefEff::UNPUBLISHED}},
       {}},
      {"duplicate change names keep the first",
       [] {
         ORXCfgExpressionContext r;
         r.listChangeRefs.push_back(Change("C1", "00000000-0000-0000-0000-0000000cc001", Status(2)));
         // The UUID and the status both differ from the first C1, so the checks below can tell
         // which of the two was kept: only the first gives cc001 with OFFICIALIZED.
         r.listChangeRefs.push_back(Change("C1", "00000000-0000-0000-0000-0000000cc009", Status(3)));
         return r;
       },
       S_OK,
       {},
       {{"C1", "00000000-0000-0000-0000-0000000cc001", PLMCfgEePredefEff::OFFICIALIZED}},
       {}},
      {"a DWS record",
       [] {
         // The dictionary and the change are both good, so the failure comes from the DWS record
         // alone, and the outputs are still expected to be null.
         ORXCfgExpressionContext r = Dicos({"Bike.xml"});
         r.listChangeRefs.push_back(Change("C1", "00000000-0000-0000-0000-0000000cc001", Status(2)));
         r.listDWSRefs.push_back(ORXCfgDWSRefData("D1", Guid("00000000-0000-0000-0000-0000000dd001")));
         return r;
       },
       E_NOTIMPL,
       {},
       {},
       {"ERROR: processing DWSRefData is not implemented yet."}},
      // The parser's message follows, naming the dictionary's model and position.
      {"malformed dictionary", [] { return Dicos({"Malformed.xml"}); }, E_INVALIDARG, {}, {},
       {"ERROR: ORXCfgXMLModelDicoParser::Read FAILED !",
        "ERROR: bad value \"maybe\" of attribute \"Exclusive\" on \"Feature\": expected true or false "
        "(line 3, column 3 of the dictionary of model Broken at position 1)"}},
      {"malformed second dictionary", [] { return Dicos({"Bike.xml", "Malformed.xml"}); }, E_INVALIDARG, {}, {},
       {"ERROR: ORXCfgXMLModelDicoParser::Read FAILED !",
        "ERROR: bad value \"maybe\" of attribute \"Exclusive\" on \"Feature\": expected true or false "
        "(line 3, column 3 of the dictionary of model Broken at position 2)"}},
      {"dictionary without a model name",
       [] {
         ORXCfgExpressionContext r;
         r.listXMLDicos.push_back(
             ORXUnicodeString("<?xml version=\"1.0\"?>\n<ModelDictionary Id=\"x\" Names=\"Van\"/>"));
         return r;
       },
       E_INVALIDARG,
       {},
       {},
       {"ERROR: ORXCfgXMLModelDicoParser::Read FAILED !",
        "ERROR: unknown attribute \"Names\" on \"ModelDictionary\" (line 2, column 1 of the dictionary at position 1)"}},
      {"unreadable change UUID",
       [] {
         ORXCfgExpressionContext r;
         r.listChangeRefs.push_back(Change("C1", "not-a-uuid", Status(2)));
         return r;
       },
       E_INVALIDARG,
       {},
       {},
       {"ERROR: ConvertStringToGuid FAILED !", "ERROR: Unable to compute PLMCfgEePredefEff."}},
      {"change expression naming an unknown UUID",
       [&] {
         // The lambda takes unknownCriterion by reference, which holds because the rows are run
         // before the test body ends. The three expected lines go from the innermost failure, the
         // UUID lookup, out to the computation of the effectivity.
         ORXCfgExpressionContext r = Dicos({"Bike.xml"});
         r.listChangeRefs.push_back(ChangeWithData("C1", "00000000-0000-0000-0000-0000000cc001", unknownCriterion));
         return r;
       },
       E_FAIL,
       {},
       {},
       {std::string("ERROR: Object with UUID ") + kUnknown + " not found into context",
        "ERROR: Unable to generate PLMCfgBinaryExprData from ORXCfgChangeRefData::ORXCfgExpressionData",
        "ERROR: Unable to compute PLMCfgEePredefEff."}},
      // The context refuses these named effectivities and deletes them itself.
      {"change GUID held by a model",
       [] {
         ORXCfgExpressionContext r = Dicos({"Bike.xml"});
         // The change takes the identifier of the Bike model, which the dictionary has already
         // brought into the context, so the effectivity itself can be computed and it is the
         // adding that fails.
         r.listChangeRefs.push_back(Change("C1", kBike, Status(2)));
         return r;
       },
       E_INVALIDARG,
       {},
       {},
       {"ERROR: Unable to add ChangeRef to ExpressionContext."}},
      {"change GUID without value",
       [] {
         ORXCfgExpressionContext r;
         r.listChangeRefs.push_back(Change("C1", "00000000-0000-0000-0000-000000000000", Status(2)));
         return r;
       },
       E_INVALIDARG,
       {},
       {},
       {"ERROR: Unable to add ChangeRef to ExpressionContext."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const ORXCfgExpressionContext records = row.records();
    // The capture has to exist before BuiltContext, whose construction runs the build. Swapped,
    // the error lines would be gone before anything listened.
    CfgTraceCapture capture(kChannel);
    BuiltContext built(records);
    EXPECT_EQ(built.rc, row.rc);
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    // A failed build must leave both outputs null, also where an earlier record was good, as with
    // Bike.xml before Malformed.xml. The row ends here because everything below dereferences them.
    if (FAILED(row.rc)) {
      EXPECT_EQ(built.pContext, nullptr);
      EXPECT_EQ(built.pModelerCtxt, nullptr);
      continue;
    }
    ASSERT_NE(built.pContext, nullptr);
    ASSERT_NE(built.pModelerCtxt, nullptr);
    // Date handling is expected to be on after any successful build, including the row with no
    // dictionary and no change at all.
    EXPECT_TRUE(built.pContext->IsDateActivated());
    EXPECT_EQ(ModelNames(*built.pContext), row.models);
    // The loop below looks up expected names only and would not notice an additional change, so
    // the count is what rules one out. With the duplicate C1 records it is 1, not 2.
    ASSERT_EQ(built.pContext->GetNamedEffectivities().size(), row.changes.size());
    for (const ExpectedChange& c : row.changes) {
      PLMCfgEePredefEff* pChange = nullptr;
      ASSERT_EQ(built.pContext->GetChange(PLMCfgInString(c.name), pChange), S_OK) << c.name;
      EXPECT_EQ(pChange->getGuid(), Guid(c.uuid)) << c.name;
      EXPECT_EQ(pChange->getPublicationStatus(), c.status) << c.name;
      // The changes of the succeeding rows are expected to carry no expression, and the handler
      // type is then TYPE_IN_CONTEXT. The types that follow from a stored expression are checked
      // further down, in ChangeExpressionsGiveTheNamedEffectivity.
      EXPECT_EQ(pChange->getOperationHandlerType(), PLMCfgEePredefEff::TYPE_IN_CONTEXT) << c.name;
      EXPECT_FALSE(pChange->hasExpr()) << c.name;
    }
  }
}

// With dictionaries the modeler context is the parser's (it knows the
// models' PLM identifiers); without, a default one that knows nothing.
TEST(ORXCfgExpressionKernelServicesContext, ModelerContextIsTheParsersOrTheDefault) {
  {
    BuiltContext built(Dicos({"Bike.xml"}));
    ASSERT_EQ(built.rc, S_OK);
    PLMCfgEeModelDico* pBike = nullptr;
    // The identifier is asked for with the context's own dictionary object, the one the parser
    // made, so the lookup below goes through what the parser recorded.
    ASSERT_EQ(built.pContext->GetModelDico(PLMCfgInString("Bike"), pBike), S_OK);
    PLMCfgInString plmid;
    EXPECT_EQ(built.pModelerCtxt->GetPLMID(*pBike, plmid), S_OK);
    EXPECT_EQ(plmid.str(), "plm-bike");
  }
  {
    // The braces matter: with round brackets, BuiltContext built(ORXCfgExpressionContext()) would
    // declare a function instead of an object.
    BuiltContext built{ORXCfgExpressionContext()};
    ASSERT_EQ(built.rc, S_OK);
    EXPECT_NE(PLMCfgXMLV2ModelerContextImpl::cast(built.pModelerCtxt), nullptr);
    // The dictionary has the name and GUID of the real Bike but was made by hand, so a default
    // modeler context has no PLM identifier to give for it.
    PLMCfgEeModelDico other(PLMCfgInString("Bike"), Guid(kBike));
    PLMCfgInString plmid;
    EXPECT_TRUE(FAILED(built.pModelerCtxt->GetPLMID(other, plmid)));
  }
}

// The trace of a duplicate change and of a malformed dictionary's position.
TEST(ORXCfgExpressionKernelServicesContext, TracesDuplicateChangesAndReportsParserErrors) {
  {
    ORXCfgExpressionContext records;
    records.listChangeRefs.push_back(Change("C1", "00000000-0000-0000-0000-0000000cc001", Status(2)));
    records.listChangeRefs.push_back(Change("C1", "00000000-0000-0000-0000-0000000cc002", Status(2)));
    CfgTraceCapture capture(kChannel);
    BuiltContext built(records);
    ASSERT_EQ(built.rc, S_OK);
    EXPECT_TRUE(HasLineStartingWith(capture, kChannel, "Change already in the context, do not add. pNamedEff : "));
    // The traced number is that of the change records, 2, although the second one is not added. It
    // must not be read as the number of changes held by the context.
    EXPECT_TRUE(HasLine(capture, kChannel, "nb chg = 2"));
    EXPECT_TRUE(HasLine(capture, kChannel, "rc = S_OK"));
  }
  {
    BuiltContext built(Dicos({"Malformed.xml"}));
    EXPECT_EQ(built.rc, E_INVALIDARG);
    EXPECT_NE(built.error.status, PLMCfgXMLV2ParserError::NoContentError);
    EXPECT_EQ(built.error.line, 3u);
    EXPECT_FALSE(built.error.message.IsEmpty());
  }
}

// A non-null output pointer is refused and the caller's objects stay usable.
TEST(ORXCfgExpressionKernelServicesContext, RefusesNonNullOutputsWithoutTouchingThem) {
  auto* pMine = new PLMCfgEeExpressionContext();
  auto* pMyModeler = new PLMCfgXMLV2ModelerContextImpl();
  // The service gets separate pointer variables, and pMine and pMyModeler keep the original
  // addresses. Comparing the two afterwards shows whether an output was overwritten.
  PLMCfgEeExpressionContext* pContext = pMine;
  PLMCfgXMLV2IModelerContext* pModeler = pMyModeler;
  PLMCfgXMLV2ParserError error;
  PLMCfgInSet created;
  {
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(ORXCfgExpressionKernelServices::BuildEngineExpressionContext(Dicos({"Bike.xml"}), pContext, error,
                                                                          created, pModeler, 1),
              E_FAIL);
    // Both outputs are non-null, yet a single line is expected, the one about the expression
    // context.
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{
                  "ERROR : Input pointer on PLMCfgEeExpressionContext isn't null, content may be lost."});
  }
  EXPECT_EQ(pContext, pMine);
  EXPECT_EQ(pModeler, pMyModeler);
  EXPECT_TRUE(pMine->GetModelDicos().empty());  // still alive, still empty
  // The caller still owns both objects after the refusal. Had the service deleted them, these
  // lines would delete them a second time.
  delete pMine;
  delete pMyModeler;

  BuiltContext built{ORXCfgExpressionContext()};
  ASSERT_EQ(built.rc, S_OK);
  auto* pEff = new PLMCfgEePredefEff(PLMCfgInString("Mine"), Guid(kUnknown), PLMCfgEePredefEff::OFFICIALIZED,
                                     PLMCfgEePredefEff::TYPE_GLOBAL);
  PLMCfgEePredefEff* pOut = pEff;
  {
    CfgTraceCapture capture(kChannel);
    // This refusal answers E_INVALIDARG, while the one above answers E_FAIL, so a caller can't
    // test for one common code.
    EXPECT_EQ(ORXCfgExpressionKernelServices::computePLMCfgEePredefEff(
                  *built.pContext, *built.pModelerCtxt, Change("C1", kUnknown, Status(2)), pOut),
              E_INVALIDARG);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{"ERROR: Output PredefEff pointer isn't null."});
  }
  EXPECT_EQ(pOut, pEff);
  EXPECT_EQ(pEff->getName().str(), "Mine");
  delete pEff;
}

// UUID texts to the context's dictionary objects: appended in order; any
// failure clears the whole list, elements from before the call included.
TEST(ORXCfgExpressionKernelServicesContext, ConvertsUUIDsToDictionaryObjects) {
  BuiltContext built(Dicos({"Bike.xml", "Car.xml"}));
  ASSERT_EQ(built.rc, S_OK);
  const PLMCfgEeExpressionContext& ctx = *built.pContext;
  PLMCfgInObject* pBike = nullptr;
  ctx.GetEEObject(Guid(kBike), pBike);
  ASSERT_NE(pBike, nullptr);

  struct Row {
    const char* label;
    const PLMCfgInObjectTypeClass* listType;
    // The list type says what the list is declared to accept and the held type narrows what it
    // really holds. The criteria-models case needs both: declared for dictionary objects, it
    // passes the check on the list, then refuses an option when it is put in.
    const PLMCfgInObjectTypeClass* heldType;  // null: the list type
    Texts uuids;
    HRESULT rc;
    std::vector<std::string> names;  // of the list afterwards ("Bike" was in it before)
    std::vector<std::string> errors;
  };
  const Row rows[] = {
      {"no text", nullptr, nullptr, {}, S_OK, {"Bike"}, {}},
      {"appended in order", nullptr, nullptr, {kBikeRed, kCar, kBikeColor}, S_OK, {"Bike", "Red", "Car", "Color"}, {}},
      {"one unknown among several", nullptr, nullptr, {kBikeRed, kUnknown, kCar}, E_FAIL, {},
       {std::string("ERROR: Object with UUID ") + kUnknown + " not found into context"}},
      {"unreadable text", nullptr, nullptr, {kBikeRed, "{nope}"}, E_INVALIDARG, {},
       {"ERROR: ConvertStringToGuid FAILED !"}},
      // A list of dictionary objects that holds models only, as the
      // criteria-models list of the binary expression data.
      {"models list given models", PLMCfgEeDicoObject::sType(), PLMCfgEeModelDico::sType(), {kCar}, S_OK,
       {"Bike", "Car"}, {}},
      {"models list given an option", PLMCfgEeDicoObject::sType(), PLMCfgEeModelDico::sType(), {kCar, kBikeRed},
       E_FAIL, {}, {"ERROR : unexpected cast FAILED."}},
      // A list whose element type is narrower than the dictionary object is
      // refused before any text is read.
      {"list typed for models", PLMCfgEeModelDico::sType(), nullptr, {kCar}, E_INVALIDARG, {},
       {"ERROR: The output list does not accept PLMCfgEeDicoObject elements."}},
      {"list of another type", PLMCfgEeExpression::sType(), nullptr, {kCar}, E_INVALIDARG, {},
       {"ERROR: The output list does not accept PLMCfgEeDicoObject elements."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    PLMCfgInList list(row.listType, row.heldType);
    // Bike goes in first so that a cleared list can be told from one that was never filled. A list
    // that doesn't accept models is left empty here, since putting a model into it would not hold.
    if (list.IsTypeAccepted(PLMCfgEeModelDico::sType())) list.PutBack(pBike);
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(ORXCfgExpressionKernelServices::convertUUIDsToDicoObject(row.uuids, ctx, list), row.rc);
    std::vector<std::string> names;
    // The cast is unchecked and relies on the list holding dictionary objects only, which is so
    // because Bike and the converted objects are all that can get in.
    for (PLMCfgInObject* o : list) names.push_back(static_cast<PLMCfgEeDicoObject*>(o)->getName().str());
    EXPECT_EQ(names, row.names);
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
  }
}

TEST(ORXCfgExpressionKernelServicesContext, ConvertsDictionaryObjectsToUUIDs) {
  BuiltContext built(Dicos({"Bike.xml"}));
  ASSERT_EQ(built.rc, S_OK);
  PLMCfgInObject* pBike = nullptr;
  PLMCfgInObject* pRed = nullptr;
  built.pContext->GetEEObject(Guid(kBike), pBike);
  built.pContext->GetEEObject(Guid(kBikeRed), pRed);
  // An engine object that is not a dictionary object, for the failing conversion below. It is
  // declared before the list that points to it and so outlives that list.
  PLMCfgInIntHolder notADicoObject(7);

  // The leftover text shows that the output is cleared even when there is nothing to convert.
  Texts out{"stale"};
  PLMCfgInList empty;
  EXPECT_EQ(ORXCfgExpressionKernelServicesTestPeer::ConvertEEObjectsToUUID(empty, out), S_OK);
  EXPECT_TRUE(out.empty());

  PLMCfgInList list;
  list.PutBack(pRed);
  list.PutBack(pBike);
  EXPECT_EQ(ORXCfgExpressionKernelServicesTestPeer::ConvertEEObjectsToUUID(list, out), S_OK);
  EXPECT_EQ(out, (Texts{kBikeRed, kBike}));

  // The list is now Red, Bike, the integer, Red. The conversion stops at the third element, so two
  // texts remain: the last Red is not reached, and the two texts of the previous call are
  // replaced, since keeping them would give four. Unlike the opposite direction, a failure here
  // keeps what was made.
  list.PutBack(&notADicoObject);
  list.PutBack(pRed);
  CfgTraceCapture capture(kChannel);
  EXPECT_EQ(ORXCfgExpressionKernelServicesTestPeer::ConvertEEObjectsToUUID(list, out), E_INVALIDARG);
  EXPECT_EQ(out, (Texts{kBikeRed, kBike}));  // the texts made before the failing element
  EXPECT_EQ(ErrorMessages(capture, kChannel),
            std::vector<std::string>{
                "ERROR: Unable to cast element from input EeObjects list into PLMCfgEeDicoObject."});
}

// The record's conversion: an empty binary reads no list; a failing list
// stops before the next ones; a good record fills all three in order.
TEST(ORXCfgExpressionKernelServicesContext, RecordBecomesBinaryExpressionData) {
  BuiltContext built(Dicos({"Bike.xml", "Car.xml"}));
  ASSERT_EQ(built.rc, S_OK);
  const PLMCfgEeExpressionContext& ctx = *built.pContext;
  auto names = [](const PLMCfgInList& in_list) {
    std::vector<std::string> out;
    for (PLMCfgInObject* o : in_list) out.push_back(static_cast<PLMCfgEeDicoObject*>(o)->getName().str());
    return out;
  };
  {
    // Each list holds an unknown UUID, so reading any one of them would fail the call. S_OK shows
    // that none was read.
    ORXCfgExpressionData record(ORXUnicodeString(""), Texts{kUnknown}, Texts{kUnknown}, Texts{kUnknown});
    PLMCfgBinaryExprData data;
    EXPECT_EQ(record.generateCfgBinaryExprData(ctx, data), S_OK);
    EXPECT_EQ(data.getDependenciesType(), 1);
    EXPECT_EQ(data.m_pBinaryExpression, nullptr);
    EXPECT_FALSE(data.hasExprCriteria());
    EXPECT_EQ(data.getExpressionContext(), nullptr);  // no volatile list built
  }
  {
    // Only the first list is bad. The other two hold UUIDs that would convert, so finding them
    // empty shows that the conversion stopped, not that it tried them and failed.
    ORXCfgExpressionData record(ORXUnicodeString("AAAA"), Texts{kUnknown}, Texts{kBikeRed}, Texts{kBike});
    PLMCfgBinaryExprData data;
    // The capture listens to the record's own channel. The line naming the unknown UUID is written
    // by the kernel services on theirs, so just the record's summary line is expected.
    CfgTraceCapture capture("ORXCfgExpressionData");
    EXPECT_EQ(record.generateCfgBinaryExprData(ctx, data), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, "ORXCfgExpressionData"),
              std::vector<std::string>{"ERROR : ConvertUUIDToEEObjects for m_expressionCriteria FAILED"});
    EXPECT_FALSE(data.hasExprImpactingCriteria());
    EXPECT_FALSE(data.hasCriteriaEeModel());
  }
  {  // The criteria-models list takes models only.
    // Bike would fit the models list and Red, an option, does not. The list must end without Bike
    // too, because the failed UUID conversion clears what it had put in.
    ORXCfgExpressionData record(ORXUnicodeString("AAAA"), Texts{kBikeRed}, Texts{}, Texts{kBike, kBikeRed});
    PLMCfgBinaryExprData data;
    CfgTraceCapture capture("ORXCfgExpressionData");
    EXPECT_EQ(record.generateCfgBinaryExprData(ctx, data), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, "ORXCfgExpressionData"),
              std::vector<std::string>{"ERROR : ConvertUUIDToEEObjects for m_expressionCriteriaDictionaries FAILED"});
    EXPECT_FALSE(data.hasCriteriaEeModel());
  }
  {
    // The asterisk is outside the base64 alphabet, so decoding fails before any list matters. The
    // message joins the text straight onto "expressionBin", without a space.
    ORXCfgExpressionData record(ORXUnicodeString("A*=="), Texts{}, Texts{}, Texts{});
    PLMCfgBinaryExprData data;
    CfgTraceCapture capture("ORXCfgExpressionData");
    EXPECT_EQ(record.generateCfgBinaryExprData(ctx, data), E_INVALIDARG);
    EXPECT_EQ(ErrorMessages(capture, "ORXCfgExpressionData"),
              std::vector<std::string>{"ERROR: Failed to convert expressionBinA*== to PLMCfgBioBuffer."});
  }
  {
    // The four base64 characters decode to three bytes, hence the size of 3 below. The criteria
    // come from both models, Red from Bike and Petrol from Car, and must keep the order of the
    // record.
    ORXCfgExpressionData record(ORXUnicodeString("AAAA"), Texts{kBikeRed, kCarPetrol}, Texts{kBikeBell},
                                Texts{kBike, kCar});
    PLMCfgBinaryExprData data;
    CfgTraceCapture capture("ORXCfgExpressionData");
    EXPECT_EQ(record.generateCfgBinaryExprData(ctx, data), S_OK);
    ASSERT_NE(data.m_pBinaryExpression, nullptr);
    EXPECT_EQ(data.m_pBinaryExpression->GetSize(), 3u);
    EXPECT_EQ(names(data.getListExprCriteria()), (std::vector<std::string>{"Red", "Petrol"}));
    EXPECT_EQ(names(data.getListExprImpactingCriteria()), (std::vector<std::string>{"Bell"}));
    EXPECT_EQ(names(data.getListCriteriaEeModel()), (std::vector<std::string>{"Bike", "Car"}));
    EXPECT_EQ(data.getExpressionContext(), &ctx);
    EXPECT_TRUE(HasLine(capture, "ORXCfgExpressionData", "Converting 2 expression Criteria"));
    EXPECT_TRUE(HasLine(capture, "ORXCfgExpressionData", "Converting 1 expression Impacting Criteria"));
    EXPECT_TRUE(HasLine(capture, "ORXCfgExpressionData", "Converting 2 expression Criteria Dictionaries"));
  }
}

// A change's stored expression: domain 2, else domain 4; its criteria decide
// the handler type (global only: TYPE_GLOBAL). Other maps are refused.
TEST(ORXCfgExpressionKernelServicesContext, ChangeExpressionsGiveTheNamedEffectivity) {
  // This context serves only to make the expressions and turn them into binary text. Each row then
  // builds another context from records, so what is checked has been through the text and resolved
  // again by UUID.
  BuiltContext scratch(Dicos({"Bike.xml"}));
  ASSERT_EQ(scratch.rc, S_OK);
  const PLMCfgEeExpressionContext& ctx = *scratch.pContext;
  PLMCfgEeModelDico* pBike = ObjectOf<PLMCfgEeModelDico>(ctx, kBike);
  ASSERT_NE(pBike, nullptr);
  auto global = [&](const char* in_option) {
    auto* e = new PLMCfgEeChangeExpression();
    e->setGlobalCriteria(Option(ctx, in_option));
    return e;
  };
  auto perModel = [&](const char* in_option) {
    auto* e = new PLMCfgEeChangeExpression();
    e->setModelCriteria(*pBike, Option(ctx, in_option));
    return e;
  };
  struct Row {
    const char* label;
    std::function<void(PLMCfgInMap&)> fill;
    HRESULT rc;
    // For the failing rows this value and the null text are mere fillers: the loop leaves the row
    // before reading them.
    PLMCfgEePredefEff::OperationHandlerType type;
    const char* exprHolds;  // a text the taken expression's text contains
    std::vector<std::string> errors;
    const char* traced;
  };
  const Row rows[] = {
      {"global criteria only", [&](PLMCfgInMap& m) { m.Put(PLMCfgInIntHolder(2), global(kBikeRed)); }, S_OK,
       PLMCfgEePredefEff::TYPE_GLOBAL, "Red", {}, nullptr},
      {"model criteria", [&](PLMCfgInMap& m) { m.Put(PLMCfgInIntHolder(2), perModel(kBikeRed)); }, S_OK,
       PLMCfgEePredefEff::TYPE_IN_CONTEXT, "Red", {}, nullptr},
      {"no criteria", [&](PLMCfgInMap& m) { m.Put(PLMCfgInIntHolder(2), new PLMCfgEeChangeExpression()); }, S_OK,
       PLMCfgEePredefEff::TYPE_IN_CONTEXT, "Change", {}, nullptr},
      {"decoupled change: domain 4 only", [&](PLMCfgInMap& m) { m.Put(PLMCfgInIntHolder(4), global(kBikeBlue)); },
       S_OK, PLMCfgEePredefEff::TYPE_GLOBAL, "Blue", {},
       "Decoupling is activated and change expression on domain ConfigChangeEvolution is taken."},
      {"domains 2 and 4: domain 2",
       [&](PLMCfgInMap& m) {
         // The two domains get different options so that the resulting text tells which one was
         // taken: "Red" means domain 2, and "Blue" would mean the fallback was used although
         // domain 2 was there.
         m.Put(PLMCfgInIntHolder(2), global(kBikeRed));
         m.Put(PLMCfgInIntHolder(4), global(kBikeBlue));
       },
       S_OK, PLMCfgEePredefEff::TYPE_GLOBAL, "Red", {}, nullptr},
      {"domain 5 only", [&](PLMCfgInMap& m) { m.Put(PLMCfgInIntHolder(5), global(kBikeRed)); }, E_FAIL,
       PLMCfgEePredefEff::TYPE_IN_CONTEXT, nullptr,
       {"ERROR: Null pointer on returned PLMCfgInObject for domain Config-Change (NOR Config-Change-Evolution if "
        "decoupling activated).",
        "ERROR: Unable to compute PLMCfgEePredefEff."},
       nullptr},
      {"an effectivity, not a change expression",
       [&](PLMCfgInMap& m) { m.Put(PLMCfgInIntHolder(2), new PLMCfgEeEffectivityExpression()); }, E_FAIL,
       PLMCfgEePredefEff::TYPE_IN_CONTEXT, nullptr,
       {"ERROR: Unable to cast element from map into PLMCfgEeExpression for the domain.",
        "ERROR: Unable to compute PLMCfgEePredefEff."},
       nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    OwnedMap map;
    row.fill(map);
    const ORXUnicodeString bin = BinaryText(map, ctx);
    // An empty binary would be taken as a change without expression, and the row would no longer
    // exercise the map, so the test stops here.
    ASSERT_FALSE(bin.IsEmpty());
    ORXCfgExpressionContext records = Dicos({"Bike.xml"});
    // The three UUID lists stay empty, also for expressions that do use Red or Blue, and the build
    // is still expected to succeed: the criteria are found from the binary itself.
    records.listChangeRefs.push_back(
        ChangeWithData("C1", "00000000-0000-0000-0000-0000000cc001", ORXCfgExpressionData(bin, {}, {}, {})));
    CfgTraceCapture capture(kChannel);
    BuiltContext built(records);
    EXPECT_EQ(built.rc, row.rc);
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    // Only a row that names a trace line checks for one. The other rows don't assert that the
    // decoupling line is absent.
    if (row.traced) { EXPECT_TRUE(HasLine(capture, kChannel, row.traced)); }
    if (FAILED(row.rc)) continue;
    PLMCfgEePredefEff* pChange = nullptr;
    ASSERT_EQ(built.pContext->GetChange(PLMCfgInString("C1"), pChange), S_OK);
    EXPECT_EQ(pChange->getOperationHandlerType(), row.type);
    EXPECT_EQ(pChange->getPublicationStatus(), PLMCfgEePredefEff::OFFICIALIZED);
    ASSERT_TRUE(pChange->hasExpr());
    EXPECT_NE(PLMCfgEeChangeExpression::cast(pChange->getExpr()), nullptr);
    EXPECT_NE(pChange->getExpr()->toString().str().find(row.exprHolds), std::string::npos)
        << pChange->getExpr()->toString().str();
  }
}

// A second dictionary that only partly matches a held one (same identifier,
// other name; same name, other identifier) fails the build and names both;
// the same dictionary twice is one model.
TEST(ORXCfgExpressionKernelServicesContext, RefusesADictionaryThatClashesWithAHeldOne) {
  // The leading space belongs to the message format, where the identifier follows the model name,
  // so the same piece can be appended after either name.
  const std::string bike = std::string(" ") + kBike;
  const struct {
    const char* label;
    std::string second;
    HRESULT rc;
    std::vector<std::string> errors;
  } rows[] = {
      {"same identifier, other name", "<ModelDictionary Name=\"Bicycle\" Id=\"" + std::string(kBike) + "\"/>",
       E_INVALIDARG,
       {"ERROR: The model dictionary Bicycle" + bike + " clashes with the model dictionary Bike" + bike +
        " already in the context."}},
      {"same name, other identifier", "<ModelDictionary Name=\"Bike\" Id=\"" + std::string(kCar) + "\"/>",
       E_INVALIDARG,
       {"ERROR: The model dictionary Bike " + std::string(kCar) + " clashes with the model dictionary Bike" + bike +
        " already in the context."}},
      {"the same dictionary", Data("Bike.xml").str(), S_OK, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    ORXCfgExpressionContext records = Dicos({"Bike.xml"});
    records.listXMLDicos.push_back(ORXUnicodeString(row.second));
    CfgTraceCapture capture(kChannel);
    BuiltContext built(records);
    EXPECT_EQ(built.rc, row.rc);
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    // A clash must not hand out a context holding just the first dictionary: the pointer is
    // non-null exactly when the build succeeds.
    EXPECT_EQ(built.pContext != nullptr, row.rc == S_OK);
  }
}
