/*
 * Checks the conversion of engine object lists into modeler lists and back, for five list kinds,
 * through a context that pairs objects of the two sides. Fixtures fill a session, snapshot the
 * modeler objects' reference counts, then pair objects with integer holders that play the engine
 * side; the tests convert lists by position and compare pointers, return codes and trace messages.
 * TearDown drops the context and compares the counts with the snapshot, so a test must release
 * what a successful conversion handed to it. The snapshot must come after the objects exist and
 * before the first pairing.
 */
#include "ORXCfgModelerContextHelper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgModelerToEngineContext.h"
#include "ORXRefPtr.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"

namespace {

const char* const kChannel = "ORXCfgModelerContextHelper";

// A context whose engine-to-modeler look-up fails for one engine object,
// as a broken pair makes it fail.
class ContextWithBrokenPair : public ORXCfgModelerToEngineContext {
public:
  // Matches by address, not by value, and leaves out_pObject untouched on the simulated failure.
  // The other objects go through the real look-up.
  HRESULT GetPCCObjectForEEObject(const PLMCfgInObject& in_object, IUnknown*& out_pObject) const override {
    if (&in_object == m_pBroken) return E_ACCESSDENIED;
    return ORXCfgModelerToEngineContext::GetPCCObjectForEEObject(in_object, out_pObject);
  }
  // Null breaks nothing, since the address of a reference never equals it. The pointer is only
  // compared, never followed.
  const PLMCfgInObject* m_pBroken = nullptr;
};

// Three session objects of each list kind; PLM entities are of mixed classes.
template <class Entry>
struct Kind;
template <>
struct Kind<ORXICfgChangeApplicability> {
  // The status of the Add call is dropped here and in the other kinds: if it makes nothing, out
  // becomes null and the ASSERT_NE in SetUp reports it. The index goes into the id, so the three
  // objects stay distinct.
  static void Make(ORXCfgMemSession& s, int i, ORXCfgMemObject*& out) {
    ORXCfgMemChange* p = nullptr;
    s.AddChange("ECO", ORXPLMID("plm:eco" + std::to_string(i)), ORXICfgChangeApplicability::UNPUBLISHED, p);
    out = p;
  }
};
template <>
struct Kind<ORXICfgDWSHistory> {
  static void Make(ORXCfgMemSession& s, int i, ORXCfgMemObject*& out) {
    ORXCfgMemDWSHistory* p = nullptr;
    s.AddDWSHistory("WS", ORXPLMID("plm:ws" + std::to_string(i)), false, p);
    out = p;
  }
};
template <>
struct Kind<ORXICfgDictionary> {
  static void Make(ORXCfgMemSession& s, int i, ORXCfgMemObject*& out) {
    ORXCfgMemModel* p = nullptr;
    s.AddModel("M" + std::to_string(i), ORXPLMID("plm:m" + std::to_string(i)), p);
    out = p;
  }
};
template <>
struct Kind<ORXICfgFilterable> {
  static void Make(ORXCfgMemSession& s, int i, ORXCfgMemObject*& out) {
    ORXCfgMemFilterable* p = nullptr;
    s.AddFilterable("F", ORXPLMID("plm:f" + std::to_string(i)), false, p);
    out = p;
  }
};
template <>
struct Kind<ORXICfgPLMEntity> {
  // Gives a model with id plm:m0, a change with id plm:eco1 and a filterable with id plm:f2, so
  // one list crosses three classes.
  static void Make(ORXCfgMemSession& s, int i, ORXCfgMemObject*& out) {
    if (i == 0) return Kind<ORXICfgDictionary>::Make(s, i, out);
    if (i == 1) return Kind<ORXICfgChangeApplicability>::Make(s, i, out);
    Kind<ORXICfgFilterable>::Make(s, i, out);
  }
};

// A session, a context in which objects 0 and 1 are paired with engine
// objects 0 and 1 (object 2 and engine object 2 are not paired). At the end
// every modeler object's count must be back where it started.
class ConverterFixture : public testing::Test {
protected:
  // The context goes first, so that references it holds on paired objects are given back before
  // the counts are read, and so that it does not outlive the engine holders, which are destroyed
  // before it in member order. An object added to the session after the snapshot would be compared
  // with 0, as start[object] inserts a zero.
  void TearDown() override {
    context.reset();
    for (ORXCfgMemObject* object : session->Objects())
      EXPECT_EQ(object->RefCount(), start[object]) << object->MemClassName() << " " << object->Name().str();
  }
  // A failed ASSERT leaves only this helper, so the caller goes on; when the caller is SetUp,
  // gtest then skips the test body.
  void Pair(ORXCfgMemObject& in_object, const PLMCfgInObject& in_engine) {
    ASSERT_EQ(context->RegisterEePccCouple(*in_object.Identity(), in_engine), S_OK);
  }
  std::map<ORXCfgMemObject*, unsigned long> Counts() const {
    std::map<ORXCfgMemObject*, unsigned long> counts;
    for (ORXCfgMemObject* object : session->Objects()) counts[object] = object->RefCount();
    return counts;
  }
  // A position may repeat: {1, 0, 1} gives three entries, the first and last being the same
  // holder. The const_cast is needed because this method is const while the list takes non-const
  // pointers.
  PLMCfgInList EngineList(std::initializer_list<int> in_positions) const {
    PLMCfgInList list;
    for (int i : in_positions) list.PutBack(const_cast<PLMCfgInIntHolder*>(&engine[i]));
    return list;
  }

  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXRefPtr<ContextWithBrokenPair> context = ORXRefPtr<ContextWithBrokenPair>::Adopt(new ContextWithBrokenPair);
  std::map<ORXCfgMemObject*, unsigned long> start;
  // The values matter to the trace tests: engine[0] shows up there as "10" and engine[2] as
  // "Object=12".
  PLMCfgInIntHolder engine[3] = {PLMCfgInIntHolder(10), PLMCfgInIntHolder(11), PLMCfgInIntHolder(12)};
};

template <class Entry>
class ListConverters : public ConverterFixture {
protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) Kind<Entry>::Make(*session, i, objects[i]);
    for (ORXCfgMemObject* object : objects) ASSERT_NE(object, nullptr);
    // Taken before the pairing, so whatever the context adds to a count is not part of the
    // expected value.
    start = Counts();
    Pair(*objects[0], engine[0]);
    Pair(*objects[1], engine[1]);
  }
  // Adds no reference. The cast goes from the session's object class to the interface under test
  // and gives null if the object lacks it.
  Entry* As(int i) const { return dynamic_cast<Entry*>(objects[i]); }
  // A negative position stands for a null entry, so {-1, -1} is a list of two nulls. The entries
  // carry no reference of their own; a test that will release such a list must add the references
  // first.
  ORXListPtr<Entry> ModelerList(std::initializer_list<int> in_positions) const {
    ORXListPtr<Entry> list;
    for (int i : in_positions) list.Append(i < 0 ? nullptr : As(i));
    return list;
  }

  ORXCfgMemObject* objects[3] = {};
};

using Entries = testing::Types<ORXICfgChangeApplicability, ORXICfgDWSHistory, ORXICfgDictionary, ORXICfgFilterable,
                               ORXICfgPLMEntity>;
// Runs each TYPED_TEST below once per entry type: four tests on five types make 20 runs.
TYPED_TEST_SUITE(ListConverters, Entries);

// For {1, 0, 1} object 1 must gain two references and object 0 one, so duplicates are neither
// merged nor share a reference. The way back is checked with {0, 1, 0} by comparing holder
// addresses.
TYPED_TEST(ListConverters, ConvertBothWaysInOrderWithOneReferencePerOccurrence) {
  auto before = this->Counts();
  ORXListPtr<TypeParam> modeler;
  EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*this->context, this->EngineList({1, 0, 1}), modeler),
            S_OK);
  EXPECT_EQ(modeler, this->ModelerList({1, 0, 1}));
  EXPECT_EQ(this->objects[1]->RefCount(), before[this->objects[1]] + 2);
  EXPECT_EQ(this->objects[0]->RefCount(), before[this->objects[0]] + 1);
  // Gives back the three references of the converted list; without it the count check in TearDown
  // fails.
  ORXCfgReleaseAll(modeler);

  PLMCfgInList engineObjects;
  ORXListPtr<TypeParam> input = this->ModelerList({0, 1, 0});
  EXPECT_EQ(ORXCfgModelerContextHelper::ConvertModelerToEngine(*this->context, input, engineObjects), S_OK);
  EXPECT_EQ(std::vector<PLMCfgInObject*>(engineObjects.begin(), engineObjects.end()),
            (std::vector<PLMCfgInObject*>{&this->engine[0], &this->engine[1], &this->engine[0]}));
}

// Nothing to convert is a success in both directions, not an invalid argument.
TYPED_TEST(ListConverters, EmptyInputGivesEmptyOutput) {
  ORXListPtr<TypeParam> modeler;
  EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*this->context, PLMCfgInList(), modeler), S_OK);
  EXPECT_EQ(modeler.Size(), 0);
  PLMCfgInList engineObjects;
  ORXListPtr<TypeParam> none;
  EXPECT_EQ(ORXCfgModelerContextHelper::ConvertModelerToEngine(*this->context, none, engineObjects), S_OK);
  EXPECT_EQ(engineObjects.GetLength(), 0);
}

TYPED_TEST(ListConverters, NonEmptyOutputIsRefusedUntouched) {
  // The caller's entry, with its reference.
  this->As(2)->AddRef();
  // Counted after the extra AddRef, so equality further down means that the refused call neither
  // released the caller's entry nor took a reference on object 0.
  auto before = this->Counts();
  ORXListPtr<TypeParam> modeler = this->ModelerList({2});
  {
    // The block ends this capture before the next one starts, so each direction is checked against
    // its own messages.
    CfgTraceCapture capture;
    EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*this->context, this->EngineList({0}), modeler),
              E_INVALIDARG);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: invalig argument."});
  }
  EXPECT_EQ(modeler, this->ModelerList({2}));
  EXPECT_EQ(this->Counts(), before);
  // Pays back the AddRef made at the top of the test.
  ORXCfgReleaseAll(modeler);

  PLMCfgInList engineObjects = this->EngineList({2});
  ORXListPtr<TypeParam> input = this->ModelerList({0});
  CfgTraceCapture capture;
  EXPECT_EQ(ORXCfgModelerContextHelper::ConvertModelerToEngine(*this->context, input, engineObjects), E_INVALIDARG);
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: invalig argument."});
  EXPECT_EQ(std::vector<PLMCfgInObject*>(engineObjects.begin(), engineObjects.end()),
            std::vector<PLMCfgInObject*>{&this->engine[2]});
}

// Towards the modeler the converted entries are given back and nulled; towards
// the engine what was converted stays.
TYPED_TEST(ListConverters, UnpairedThirdEntryFailsBothWays) {
  const auto before = this->Counts();
  ORXListPtr<TypeParam> modeler;
  {
    CfgTraceCapture capture;
    // Entries 0 and 1 convert, then engine object 2 has no partner. That is reported as a null
    // pointer with E_FAIL, unlike a look-up that fails, whose own code is passed on.
    EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*this->context, this->EngineList({0, 1, 2}), modeler),
              E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: NULL pointer"});
  }
  // Two entries, not three: the failing one is never appended, and the nulls keep a caller from
  // releasing the first two a second time.
  EXPECT_EQ(modeler, this->ModelerList({-1, -1}));
  EXPECT_EQ(this->Counts(), before);

  PLMCfgInList engineObjects;
  ORXListPtr<TypeParam> input = this->ModelerList({0, 1, 2});
  CfgTraceCapture capture;
  EXPECT_EQ(ORXCfgModelerContextHelper::ConvertModelerToEngine(*this->context, input, engineObjects), E_FAIL);
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: NULL pointer"});
  EXPECT_EQ(std::vector<PLMCfgInObject*>(engineObjects.begin(), engineObjects.end()),
            (std::vector<PLMCfgInObject*>{&this->engine[0], &this->engine[1]}));
}

// Failures of the modeler side, on the dictionary list.
class ModelerToEngineFailures : public ListConverters<ORXICfgDictionary> {};

TEST_F(ModelerToEngineFailures, NullEntryFailedLookUpAndRefusingListStopTheWalk) {
  // Stays in force for the whole test, but only the row {0, 1} reaches object 1.
  objects[1]->FailOn("GetPLMID", E_ACCESSDENIED);
  PLMCfgInList dicos(PLMCfgInList::sType());  // a list of lists refuses the paired int holders
  const struct {
    std::vector<int> input;
    PLMCfgInList* pOutput;
    HRESULT rc;
    const char* message;
    // Length of the output after the failure: entries converted before the bad one remain, as in
    // {0, -1}, which keeps 1.
    size_t kept;
  } rows[] = {
      {{0, -1}, nullptr, E_FAIL, "ERROR: NULL pointer", 1},
      {{0, 1}, nullptr, E_ACCESSDENIED, "ERROR: GetEEObjectForPCCObject FAILED.", 1},
      {{0}, &dicos, E_INVALIDARG, "ERROR: PutBack FAILED.", 0},
  };
  for (const auto& row : rows) {
    ORXListPtrORXICfgDictionary input;
    for (int i : row.input) input.Append(i < 0 ? nullptr : As(i));
    // Fresh on each pass, because an output that still held entries would be refused with
    // E_INVALIDARG before the walk began.
    PLMCfgInList any;
    PLMCfgInList& output = row.pOutput ? *row.pOutput : any;
    CfgTraceCapture capture;
    EXPECT_EQ(ORXCfgModelerContextHelper::ConvertModelerToEngine(*context, input, output), row.rc) << row.message;
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    // Guards back(), which is undefined on an empty vector. Only the last message is compared, so
    // earlier ones on the channel are tolerated.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), row.message);
    EXPECT_EQ(static_cast<size_t>(output.GetLength()), row.kept) << row.message;
  }
}

// A paired model, a paired filterable and a broken pair; each conversion
// fails on its second entry.
class EngineToModelerFailures : public ConverterFixture {
protected:
  // The filterable gets two engine partners, 1 and 2. Only the look-up of engine[2] is broken, so
  // the same object can be converted through one and fail through the other.
  void SetUp() override {
    ASSERT_EQ(session->AddModel("M", ORXPLMID("plm:m"), model), S_OK);
    ASSERT_EQ(session->AddFilterable("F", ORXPLMID("plm:f"), false, filterable), S_OK);
    start = Counts();
    Pair(*model, engine[0]);
    Pair(*filterable, engine[1]);
    Pair(*filterable, engine[2]);
    context->m_pBroken = &engine[2];
  }
  ORXCfgMemModel* model = nullptr;
  ORXCfgMemFilterable* filterable = nullptr;
};

TEST_F(EngineToModelerFailures, QueryAndLookUpFailuresGiveBackWhatWasConverted) {
  // The filterable is no dictionary; the broken pair fails its look-up;
  // a query that answers nothing is a null pointer.
  {
    ORXListPtrORXICfgDictionary dictionaries;
    CfgTraceCapture capture;
    EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*context, EngineList({0, 1}), dictionaries),
              E_NOINTERFACE);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: QueryInterface FAILED."});
    ASSERT_EQ(dictionaries.Size(), 1);
    // List positions count from 1: this is the sole entry, the converted model, released and
    // nulled.
    EXPECT_EQ(dictionaries[1], nullptr);
  }
  {
    ORXListPtrORXICfgFilterable filterables;
    CfgTraceCapture capture;
    EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*context, EngineList({1, 2}), filterables),
              E_ACCESSDENIED);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: GetPCCObjectForEEObject FAILED."});
    ASSERT_EQ(filterables.Size(), 1);
    EXPECT_EQ(filterables[1], nullptr);
  }
  // Must come last: it is not cleared, and the first block needs the model to answer this query.
  model->AnswerNothingOn("QueryInterface:ORXICfgDictionary");
  ORXListPtrORXICfgDictionary dictionaries;
  CfgTraceCapture capture;
  EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*context, EngineList({0}), dictionaries), E_FAIL);
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: NULL pointer"});
}

// Lines of the channel after the entry, as texts; errors included.
std::vector<std::string> Texts(const CfgTraceCapture& in_capture) {
  // Keeps the lines of level 0 and drops the others, so ordinary trace lines and error lines can
  // be compared as one sequence.
  std::vector<std::string> out;
  for (const PLMCfgInTraceLine& line : in_capture.Of(kChannel))
    if (line.level == 0) out.push_back(line.Text());
  return out;
}

TEST_F(EngineToModelerFailures, PLMEntityDiagnosticsNameTheObjectEvenWithTheChannelOff) {
  const std::string error = PLMCfgInTraceClass::GetError();
  const std::string indent = PLMCfgInTraceClass::GetErrorIndent();
  model->FailOn("QueryInterface:ORXICfgPLMEntity", E_NOINTERFACE);
  {
    ORXListPtrORXICfgPLMEntity entities;
    // With the channel off, the object line "10" and the closing "rc = ..." line are absent, while
    // the diagnostic and the error lines still come out.
    CfgTraceCapture capture(kChannel, false);
    EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*context, EngineList({1, 0}), entities),
              E_NOINTERFACE);
    EXPECT_EQ(Texts(capture), (std::vector<std::string>{"QI to ORXICfgPLMEntity failed on ORXCfgMemModel 'M' (plm:m)",
                                                        error, indent + "ERROR: QueryInterface FAILED."}));
    ASSERT_EQ(entities.Size(), 1);
    EXPECT_EQ(entities[1], nullptr);
  }
  // The refusal set above is not cleared. With this query refused too, the diagnostic no longer
  // gives class, name and id, only the interface that failed.
  model->FailOn("QueryInterface:ORXIPLMComponent", E_NOINTERFACE);
  {
    ORXListPtrORXICfgPLMEntity entities;
    CfgTraceCapture capture(kChannel, true);
    EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*context, EngineList({0}), entities),
              E_NOINTERFACE);
    // Each engine object is traced before its look-up.
    EXPECT_EQ(Texts(capture), (std::vector<std::string>{"10", "QI to ORXIPLMComponent failed", error,
                                                        indent + "ERROR: QueryInterface FAILED.", "rc = E_NOINTERFACE"}));
  }
  ORXListPtrORXICfgPLMEntity entities;
  CfgTraceCapture capture;
  EXPECT_EQ(ORXCfgModelerContextHelper::ConvertEngineToModeler(*context, EngineList({2}), entities), E_ACCESSDENIED);
  // For PLM entities the look-up message also ends with the engine object's value; the filterable
  // list above gets the same message without it.
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: GetPCCObjectForEEObject FAILED. Object=12"});
}

}  // namespace
