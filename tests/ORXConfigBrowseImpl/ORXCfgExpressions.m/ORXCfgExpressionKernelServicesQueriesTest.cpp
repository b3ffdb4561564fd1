// Queries on a compiled binary alone: revision information, valuated domains,
// changes used, models where it is false, exclusive-or on evolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgExpressionKernelServicesTestSupport.h"
#include "ORXCfgTypesConversionServices.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgFltEffectivity.h"

using namespace kernel_test;

namespace {

// A compiled binary holding, for engine view 1, one entry per domain given
// (each FALSE on every model).
ORXBinary Compiled(const std::vector<int>& in_domains) {
  PLMCfgFltEffectivity eff;
  eff.SetCompiledView(1);
  for (int domain : in_domains) {
    PLMCfgFltEntry entry;
    entry.domain = domain;
    entry.view = 1;
    entry.models.push_back(PLMCfgFltModelFunction{});
    eff.Entries().push_back(entry);
  }
  PLMCfgBioBufferOut out;
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value; a failed write is recorded and the caller still receives whatever bytes came out.
  EXPECT_EQ(PLMCfgCompiledBinaryParser::Write(eff, out), S_OK);
  return ORXCfgTypesConversionServices::ConvertBinary(out);
}

std::vector<int> Values(const ORXRawCollint& in_coll) {
  std::vector<int> out;
  // The collection is read from index 1 up to Size() inclusive, so one holding 2 and 5 gives 2 at
  // index 1 and 5 at index 2. Order and duplicates are kept, which lets the tests check both.
  for (int i = 1; i <= in_coll.Size(); ++i) out.push_back(in_coll[i]);
  return out;
}

}  // namespace

// The revision pointer points into the caller's binary; a refused binary
// leaves both outputs as the caller set them.
TEST(ORXCfgExpressionKernelServicesQueries, RevisionInformationPointsIntoTheCallersBinary) {
  // Keep this a named local: pRevision does not own what it points to, so a temporary binary would
  // leave it dangling in the checks below.
  const ORXBinary compiled = Compiled({2});
  const unsigned char* pRevision = nullptr;
  // Neither 0 nor 1, so the check for 1 proves that the call wrote the flag.
  unsigned char readValid = 7;
  EXPECT_EQ(ORXCfgExpressionKernelServices::GetConfigurationRevisionInfo(compiled, pRevision, readValid), S_OK);
  EXPECT_EQ(readValid, 1);
  // Fatal, since the range checks that follow do arithmetic on this pointer.
  ASSERT_NE(pRevision, nullptr);
  EXPECT_GE(pRevision, compiled.Data());
  // The 16 bytes starting at pRevision must also end inside the buffer: in a buffer of N bytes,
  // the offset can be at most N - 16.
  EXPECT_LE(pRevision + 16, compiled.Data() + compiled.Size());

  // 21 is the length of the text without its terminating zero.
  const ORXBinary garbage("not a compiled binary", 21);
  const ORXBinary empty;
  for (const ORXBinary* bad : {&garbage, &empty}) {
    const unsigned char* pKept = reinterpret_cast<const unsigned char*>("kept");
    unsigned char kept = 7;
    // A new capture for each binary, so each call is judged by its own messages. Comparing the
    // whole vector also fails if a second error is logged.
    CfgTraceCapture capture(kChannel);
    EXPECT_TRUE(FAILED(ORXCfgExpressionKernelServices::GetConfigurationRevisionInfo(*bad, pKept, kept)));
    EXPECT_EQ(kept, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pKept)), "kept");
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR : ReadConfigRev FAILED"});
  }
}

// Domains are appended after what the collection held; unreadable bytes
// fail with the reader's code and append nothing.
TEST(ORXCfgExpressionKernelServicesQueries, ValuatedDomainsAreAppended) {
  const ORXBinary compiled = Compiled({2, 5});
  ORXRawCollint domains;
  EXPECT_EQ(ORXCfgExpressionKernelServices::GetValuatedDomainsFromCPBin(compiled, domains, 0), S_OK);
  EXPECT_EQ(Values(domains), (std::vector<int>{2, 5}));
  // The collection is deliberately not cleared between the calls: 2 and 5 appear twice, which
  // shows that the reader neither resets the output nor drops duplicates.
  EXPECT_EQ(ORXCfgExpressionKernelServices::GetValuatedDomainsFromCPBin(compiled, domains, 1), S_OK);
  EXPECT_EQ(Values(domains), (std::vector<int>{2, 5, 2, 5}));  // 5 held already: no split of 2

  const ORXBinary garbage("\x01\x02\x03", 3);
  // Both values of the switch must fail alike, with the same single message.
  for (unsigned char decoupling : {0, 1}) {
    ORXRawCollint kept;
    // With an empty collection the test could not tell an untouched output from a cleared one.
    kept.Append(9);
    CfgTraceCapture capture(kChannel);
    EXPECT_TRUE(FAILED(ORXCfgExpressionKernelServices::GetValuatedDomainsFromCPBin(garbage, kept, decoupling)));
    EXPECT_EQ(Values(kept), std::vector<int>{9});
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{"ERROR, PLMCfgCompiledBinaryParser::GetValuatedDomains FAILED"});
  }
}

// --- On compiled binaries that the kernel services compute from real expressions.

namespace {

// Input context shared by the tests below: two models and one change. The change needs its
// expression as binary text, which can only be produced against a built context, so a scratch one
// is first built from the same dictionaries without the change.
ORXCfgExpressionContext WithChange() {
  ORXCfgExpressionContext r = Dicos({"Bike.xml", "Car.xml"});
  // C1: OFFICIALIZED, its expression is Bell on Bike.
  BuiltContext scratch(Dicos({"Bike.xml", "Car.xml"}));
  OwnedMap map;
  auto* e = new PLMCfgEeChangeExpression();
  // The model and the option come from the scratch context, and the same context is passed to
  // BinaryText below, so the expression and its text are resolved against the same objects.
  e->setModelCriteria(*ObjectOf<PLMCfgEeModelDico>(*scratch.pContext, kBike), Option(*scratch.pContext, kBikeBell));
  map.Put(PLMCfgInIntHolder(2), e);
  r.listChangeRefs.push_back(ORXCfgChangeRefData("C1", "", "00000000-0000-0000-0000-0000000cc001",
                                                 ORXCfgExpressionData(BinaryText(map, *scratch.pContext), {}, {}, {}),
                                                 ORXICfgChangeApplicability::OFFICIALIZED, 0));
  return r;
}

// Runs one effectivity XML through the service and returns the resulting record, whose compiledBin
// most tests then read. The context is rebuilt on each call, so records from different calls share
// no state.
ORXCfgExpressionData Record(const ORXUnicodeString& in_xml, int in_domain = 2) {
  std::vector<ORXCfgExpressionData> records;
  EXPECT_EQ(ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
                WithChange(), std::vector<ORXUnicodeString>{in_xml}, ORXCfgDiversityDomain(in_domain), records),
            S_OK);
  // If the service failed, the failure is already recorded; an empty record is returned so that
  // index 0 is not read from an empty vector.
  return records.empty() ? ORXCfgExpressionData() : records[0];
}

// Gives the identifiers in the text form of kBike and kCar. List order is kept, so comparing with
// a vector checks the order too.
std::vector<std::string> Uuids(const std::list<PLMCfgInGuid>& in_ids) {
  std::vector<std::string> out;
  for (const PLMCfgInGuid& g : in_ids) {
    PLMCfgInString t;
    PLMCfgConversionServices::ConvertGuidToString(g, t);
    out.push_back(t.str());
  }
  return out;
}

// Each of these two names a single model. The other model of the context then comes out false, and
// the xor and domain tests rely on that.
const ORXUnicodeString kRedOnBike = Eff(Ctx("Bike", Opt("Color", "Red")));
const ORXUnicodeString kPetrolOnCar = Eff(Ctx("Car", Opt("Engine", "Petrol")));

}  // namespace

TEST(ORXCfgExpressionKernelServicesQueries, ChangesUsedByACompiledBinary) {
  std::vector<ORXCfgExpressionData> records{Record(kRedOnBike)};
  const ORXUnicodeString plain = records[0].compiledBin;
  ORXCfgExpressionKernelServices::ChangeIdSet changes{GuidOf(kUnknown)};
  EXPECT_EQ(ORXCfgExpressionKernelServices::GetChangesFromCPBin(plain, changes), S_OK);
  EXPECT_TRUE(changes.empty());  // replaced, not appended to

  const ORXCfgExpressionContext ctx = WithChange();
  // The operation rewrites the record in place, so compiledBin has to be read again from
  // records[0] afterwards; the copy in plain still holds the text from before the cut.
  ASSERT_EQ(ORXCfgExpressionKernelServices::performOperation(ctx, ctx.listChangeRefs[0],
                                                             PLMCfgEeExpressionOperation::CUT, records, 0),
            S_OK);
  EXPECT_EQ(ORXCfgExpressionKernelServices::GetChangesFromCPBin(records[0].compiledBin, changes), S_OK);
  EXPECT_EQ(changes, (ORXCfgExpressionKernelServices::ChangeIdSet{GuidOf("00000000-0000-0000-0000-0000000cc001")}));

  struct Row {
    const char* label;
    ORXUnicodeString text;
    HRESULT rc;
    std::string error;
  };
  // The rows fail at different stages: the first text is refused while being converted to bytes,
  // the second gets through that conversion and is refused when the bytes are read.
  const Row rows[] = {
      {"not a binary text", "A*==", E_INVALIDARG, "ERROR: Failed to ConvertStringToBinary"},
      {"not a compiled binary", "AAAA", E_FAIL, "ERROR, PLMCfgBioBuffer::read FAILED"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    ORXCfgExpressionKernelServices::ChangeIdSet kept{GuidOf(kUnknown)};
    CfgTraceCapture capture(kChannel);
    const HRESULT rc = ORXCfgExpressionKernelServices::GetChangesFromCPBin(row.text, kept);
    EXPECT_TRUE(FAILED(rc));
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.error});
    // Still one element, so the failing call neither cleared the set nor added to it.
    EXPECT_EQ(kept.size(), 1u);
  }
}

// False on exactly the models whose criteria are unsatisfiable in the view.
TEST(ORXCfgExpressionKernelServicesQueries, FalseOnModels) {
  // Car asks for Petrol and not Petrol at once, so it is false by contradiction and not through a
  // written False; this makes the service evaluate the criteria. Bike only asks for Red, which can
  // be met, so Car alone is expected.
  const ORXBinary compiled =
      Bytes(Record(Eff(Ctx("Bike", Opt("Color", "Red")) + Ctx("Car", And(Opt("Engine", "Petrol"),
                                                                          Not(Opt("Engine", "Petrol"))))))
                .compiledBin);
  std::list<PLMCfgInGuid> models;
  ASSERT_EQ(ORXCfgExpressionKernelServices::isEffectivityFalseOnModels(compiled, CfgDomain_ConfigChange,
                                                                       CfgEffectivityView_Current, models),
            S_OK);
  EXPECT_EQ(Uuids(models), std::vector<std::string>{kCar});

  struct Row {
    const char* label;
    int domain;
    int view;
    std::vector<std::string> errors;
  };
  // Each row has one bad argument, the other being valid, so the messages can be traced to it. The
  // bad view logs two errors, the inner conversion first and then its caller.
  const Row rows[] = {
      {"view out of range", 2, 4,
       {"ERROR: Incorrect/Unexpected case",
        "ERRROR: Failed to convert View from ORXCfgExpressionView to PLMCfgExpressionView."}},
      {"domain out of range", 7, 2, {"ERROR: convertEEDiversityDomainToORXENUM failed"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    std::list<PLMCfgInGuid> kept{GuidOf(kUnknown)};
    CfgTraceCapture capture(kChannel);
    EXPECT_TRUE(FAILED(ORXCfgExpressionKernelServices::isEffectivityFalseOnModels(
        compiled, ORXCfgDiversityDomain(row.domain), ORXCfgEffectivityView(row.view), kept)));
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    EXPECT_EQ(Uuids(kept), std::vector<std::string>{kUnknown});
  }
}

// The xor on evolution of a binary with itself is false; of two binaries
// whose evolution parts differ on a model, it is not false there.
TEST(ORXCfgExpressionKernelServicesQueries, XorOnEvolution) {
  const ORXBinary onBike = Bytes(Record(kRedOnBike).compiledBin);
  const ORXBinary onCar = Bytes(Record(kPetrolOnCar).compiledBin);
  // Lists the models on which a xor result is false, that is, where the two operands agree. The
  // checks below look for a model in this list instead of comparing bytes.
  auto falseOn = [](const ORXBinary& in_xor) {
    std::list<PLMCfgInGuid> models;
    EXPECT_EQ(ORXCfgExpressionKernelServices::isEffectivityFalseOnModels(in_xor, CfgDomain_ConfigChange,
                                                                         CfgEffectivityView_Current, models),
              S_OK);
    return Uuids(models);
  };
  for (const char* model : {kBike, kCar}) {
    SCOPED_TRACE(model);
    ORXBinary same, differ;
    ASSERT_EQ(ORXCfgExpressionKernelServices::computeXorEvolution(onBike, onBike, model, same), S_OK);
    ASSERT_EQ(ORXCfgExpressionKernelServices::computeXorEvolution(onBike, onCar, model, differ), S_OK);
    const std::vector<std::string> sameFalse = falseOn(same), differFalse = falseOn(differ);
    // On Bike the first operand's evolution is true and the second's false; on Car it is the other
    // way round. The operands therefore disagree on both models, and neither may be listed as
    // false.
    EXPECT_EQ(std::count(differFalse.begin(), differFalse.end(), model), 0);
    // Guards against a xor that gives the same answer whatever its operands are.
    EXPECT_NE(sameFalse, differFalse);
  }

  // On unit ranges of Bike: [1..5] xor [3..9] is [1..2] or [6..9], judged by
  // the xor of the result with that expected binary being false on Bike.
  auto units = [](const char* in_from, const char* in_to) {
    return std::string("<SerialSeries Type=\"Unit\" Name=\"Bike\"><Range From=\"") + in_from + "\" To=\"" + in_to +
           "\"/></SerialSeries>";
  };
  const ORXBinary a = Bytes(Record(Eff(Ctx("Bike", units("1", "5")))).compiledBin);
  const ORXBinary b = Bytes(Record(Eff(Ctx("Bike", units("3", "9")))).compiledBin);
  // Units 1 and 2 are only in a, 3 to 5 are in both and cancel out, and 6 to 9 are only in b.
  const ORXBinary expected = Bytes(Record(Eff(Ctx("Bike", Or(units("1", "2"), units("6", "9"))))).compiledBin);
  // Control value: it differs from the expected ranges only on units 3 to 5. Without it, a xor
  // that always came out false would pass the check against expected.
  const ORXBinary wrong = Bytes(Record(Eff(Ctx("Bike", units("1", "9")))).compiledBin);
  ORXBinary ab, check, checkWrong;
  ASSERT_EQ(ORXCfgExpressionKernelServices::computeXorEvolution(a, b, kBike, ab), S_OK);
  // A xor result is itself a compiled binary and can be an operand again. Being false on Bike here
  // means that ab and expected cover the same units.
  ASSERT_EQ(ORXCfgExpressionKernelServices::computeXorEvolution(ab, expected, kBike, check), S_OK);
  ASSERT_EQ(ORXCfgExpressionKernelServices::computeXorEvolution(ab, wrong, kBike, checkWrong), S_OK);
  const std::vector<std::string> checked = falseOn(check), checkedWrong = falseOn(checkWrong);
  EXPECT_EQ(std::count(checked.begin(), checked.end(), kBike), 1);
  EXPECT_EQ(std::count(checkedWrong.begin(), checkedWrong.end(), kBike), 0);

  struct Row {
    const char* label;
    const char* uuid;
    const ORXBinary* first;
    HRESULT rc;
    std::string error;
  };
  const ORXBinary garbage("xyz", 3);
  // The first two rows pair good bytes with a bad identifier, the third a good identifier with bad
  // bytes. The second operand is onCar throughout, so only the varied argument can cause the
  // failure.
  const Row rows[] = {
      {"identifier without value", "00000000-0000-0000-0000-000000000000", &onBike, E_FAIL,
       "ERROR : ConvertStringToGuid Failed"},
      {"unreadable identifier", "bike", &onBike, E_INVALIDARG, "ERROR: ConvertStringToGuid FAILED !"},
      {"unreadable bytes", kBike, &garbage, E_UNABLE_TO_READ_COMPILED_FORM, "ERROR : XorOnEvol FAILED"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Filled beforehand so that a failing call which clears or partly writes the result is
    // noticed.
    ORXBinary result("kept", 4);
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(ORXCfgExpressionKernelServices::computeXorEvolution(*row.first, onCar, row.uuid, result), row.rc);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.error});
    EXPECT_EQ(result, ORXBinary("kept", 4));
  }
}

// On a real compiled binary: the valuated domains with and without the
// decoupling switch.
TEST(ORXCfgExpressionKernelServicesQueries, ValuatedDomainsOfComputedBinaries) {
  std::vector<ORXCfgExpressionData> records{Record(kRedOnBike, 4)};
  // Passing the vector that already holds the domain 4 record makes the service add the variant
  // domain to that record, so its binary ends up with domains 4 and 5.
  ASSERT_EQ(ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
                WithChange(), std::vector<ORXUnicodeString>{kPetrolOnCar}, CfgDomain_ConfigChange_Variant, records),
            S_OK);
  ORXRawCollint plain, decoupling;
  ASSERT_EQ(ORXCfgExpressionKernelServices::GetValuatedDomainsFromCPBin(Bytes(records[0].compiledBin), plain, 0), S_OK);
  EXPECT_EQ(Values(plain), (std::vector<int>{4, 5}));
  // Domain 2 only; it splits into an evolution part (false on Car) and a
  // variant part (Red), which the decoupling reader lists instead.
  const ORXBinary domain2 = Bytes(Record(kRedOnBike).compiledBin);
  ORXRawCollint two;
  ASSERT_EQ(ORXCfgExpressionKernelServices::GetValuatedDomainsFromCPBin(domain2, two, 0), S_OK);
  EXPECT_EQ(Values(two), (std::vector<int>{2}));
  // This binary holds no domain 5 yet, unlike the hand-built one with 2 and 5 in
  // ValuatedDomainsAreAppended, so here the switch does split domain 2.
  ASSERT_EQ(ORXCfgExpressionKernelServices::GetValuatedDomainsFromCPBin(domain2, decoupling, 1), S_OK);
  EXPECT_EQ(Values(decoupling), (std::vector<int>{4, 5}));
}

// A compiled binary records every model of the context it was compiled in:
// comparisons count those models only, and false-on-models answers for each
// of them, in every view; the changes of a binary are those of its
// expression in whatever view it was compiled for, FALSE everywhere too.
TEST(ORXCfgExpressionKernelServicesQueries, BinariesAnswerOverTheModelsOfTheirContext) {
  // The range has a start and no end, so it stays open towards the future.
  const std::string from24 = "<Dates><Range From=\"2026-01-24T00:00:00Z\"/></Dates>";
  struct Pair {
    const char* label;
    ORXUnicodeString a, b;
  };
  // The context has only Bike and Car, so a condition written on both covers as much as a global
  // one, and TRUE on both restricts nothing, just like an empty effectivity.
  const Pair equal[] = {
      {"global date against the same date on each model", Eff("<Global>" + from24 + "</Global>"),
       Eff(Ctx("Bike", from24) + Ctx("Car", from24))},
      {"TRUE on each model against no criteria", Eff(Ctx("Bike", "<True/>") + Ctx("Car", "<True/>")), Eff("")},
  };
  for (const Pair& p : equal) {
    SCOPED_TRACE(p.label);
    const ORXBinary a = Bytes(Record(p.a).compiledBin), b = Bytes(Record(p.b).compiledBin);
    for (PLMCfgComparisonMode mode : {PLMCfgComparisonMode_Encoding, PLMCfgComparisonMode_ValidConfigurations}) {
      // Reset for each mode, so that a 1 left by the previous comparison cannot pass for an
      // answer.
      unsigned char answer = 7;
      EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(a, b, mode, answer), S_OK);
      EXPECT_EQ(answer, 1) << "mode " << mode;
    }
  }

  const ORXCfgExpressionContext ctx = WithChange();
  // Cutting a FALSE expression leaves it FALSE on both models, yet the expression now refers to
  // C1. This is the case where a binary that is false everywhere must still report a change.
  std::vector<ORXCfgExpressionData> cut{Record(Eff(Ctx("Car", "<False/>")))};
  ASSERT_EQ(ORXCfgExpressionKernelServices::performOperation(ctx, ctx.listChangeRefs[0],
                                                             PLMCfgEeExpressionOperation::CUT, cut, 0),
            S_OK);
  struct Row {
    const char* label;
    ORXCfgExpressionData record;
    ORXCfgExpressionKernelServices::ChangeIdSet changes;
  };
  const Row rows[] = {
      {"global FALSE", Record(Eff("<Global><False/></Global>")), {}},
      {"FALSE on Car, so on Bike too", Record(Eff(Ctx("Car", "<False/>"))), {}},
      {"cut down to FALSE everywhere", cut[0], {GuidOf("00000000-0000-0000-0000-0000000cc001")}},
  };
  // Built from the context that includes the change, because the expression of the cut record
  // refers to C1 and is read back against this context.
  BuiltContext built(ctx);
  ASSERT_EQ(built.rc, S_OK);
  const std::vector<std::string> both{kBike, kCar};
  for (const Row& row : rows) {
    // Turns the record back into an expression map once per row; the same map is then compiled for
    // each of the four views.
    ReadBack back(row.record, *built.pContext);
    ASSERT_EQ(back.rc, S_OK);
    for (int view : {0, 1, 2, 3}) {  // engine views; 3: the three of them
      SCOPED_TRACE(std::string(row.label) + ", compiled for view " + std::to_string(view));
      PLMCfgBioBufferOut out;
      ASSERT_EQ(PLMCfgExpressionDBDataServices::ComputeCompiledBinary(*back.pMap, *built.pContext, out,
                                                                      PLMCfgInSet(PLMCfgEeModelDico::sType()), view),
                S_OK);
      const ORXBinary compiled = ORXCfgTypesConversionServices::ConvertBinary(out);
      // The record's own binary is the one of view 1.
      if (view == 1) { EXPECT_EQ(compiled, Bytes(row.record.compiledBin)); }
      // The service numbers views one higher than the engine: 0, 1 and 2 are asked for as 1, 2 and
      // 3. Engine view 3, which combines them, has no such counterpart and is asked for as Unset.
      const ORXCfgEffectivityView asked = view == 3 ? CfgEffectivityView_Unset : ORXCfgEffectivityView(view + 1);
      std::list<PLMCfgInGuid> models;
      ASSERT_EQ(ORXCfgExpressionKernelServices::isEffectivityFalseOnModels(compiled, CfgDomain_ConfigChange, asked,
                                                                           models),
                S_OK);
      // Compared as an ordered list, so Bike has to come before Car.
      EXPECT_EQ(Uuids(models), both);
      PLMCfgInString text;
      // GetChangesFromCPBin takes the text form and not the bytes, so the same output buffer is
      // converted a second time.
      ASSERT_EQ(PLMCfgConversionServices::ConvertBinaryToString(PLMCfgBioBuffer(out), text), S_OK);
      // Starts with an unrelated identifier, so the rows that expect no change pass only if the
      // set is really replaced.
      ORXCfgExpressionKernelServices::ChangeIdSet changes{GuidOf(kUnknown)};
      EXPECT_EQ(ORXCfgExpressionKernelServices::GetChangesFromCPBin(text.ToUnicodeString(), changes), S_OK);
      EXPECT_EQ(changes, row.changes);
    }
  }
}
