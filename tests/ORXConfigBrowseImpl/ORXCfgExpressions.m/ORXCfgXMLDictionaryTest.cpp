/*
 * Checks that the XML dictionary gathers an expression context from filterables, XML texts,
 * changes, dictionaries and configurations, and hands it out through GetContext. An in-memory
 * session supplies the modeler objects, which can be told to fail on a named call. A typical test
 * calls one Init overload, compares the return code, reads the carried context back as model and
 * change names, and matches the error lines captured on the trace channel. The fixture records the
 * reference count of every session object after set-up and compares it at the end, so a leaked or
 * doubly released reference fails whichever test caused it.
 */
#include "ORXCfgXMLDictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "CfgTraceCapture.h"
#include "ORXCfgDependenciesUID.h"
#include "ORXCfgExpressionData.h"
#include "ORXCfgExpressionKernelServices.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgModelerServices.h"
#include "ORXICfgModelerToEngineContext.h"
#include "ORXOmxMlkTracker.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

// Serves both as the trace channel to capture and as the class name by which the tracker observer
// picks out its events.
const char* const kChannel = "ORXCfgXMLDictionary";

// The models' JSON text of the identifiers, as a record names models.
ORXUnicodeString Json(const char* in_id) {
  // One identifier goes in and one text comes out, read at index 1 because these lists count from
  // 1. The check is the non-fatal kind, as a fatal one cannot be used in a function that returns a
  // value.
  ORXListValORXPLMID ids;
  ids.Append(ORXPLMID(in_id));
  ORXListValORXUnicodeString texts;
  EXPECT_EQ(ORXCfgModelerServices::BuildJsonList(ids, texts), S_OK);
  return texts[1];
}

// The smallest expression that depends on a model: Init has to find the model by this name. The
// tests pass X, which the session does not have, to get E_MODEL_NOT_FOUND.
ORXUnicodeString Naming(const char* in_model) {
  return ORXUnicodeString("<ChangeExpression><Context HolderType=\"Model\" HolderName=\"") + in_model +
         "\"><True/></Context></ChangeExpression>";
}

// What a carried context holds, by names.
struct Names {
  // Both lists are compared in order, so a test that expects M then N fails on N then M. The order
  // in which the dictionary gathers its sources is thereby fixed too.
  std::vector<std::string> models, changes;
  bool operator==(const Names& o) const { return models == o.models && changes == o.changes; }
};
// Lets the test framework print the names when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Names& n) {
  os << "models:";
  for (const auto& m : n.models) os << " " << m;
  os << " changes:";
  for (const auto& c : n.changes) os << " " << c;
  return os;
}
Names NamesOf(const ORXCfgExpressionContext& in_context) {
  Names names;
  // The blank before Name makes the pattern match that whole attribute and not the end of a longer
  // one such as HolderName. The expression is static so that it is compiled once.
  static const std::regex model("<ModelDictionary[^>]* Name=\"([^\"]*)\"");
  std::smatch m;
  // A dictionary text in which the pattern finds nothing adds no name, so it shows up as a missing
  // model in the comparison.
  for (const ORXUnicodeString& dico : in_context.listXMLDicos)
    if (std::regex_search(dico.str(), m, model)) names.models.push_back(m[1]);
  for (const ORXCfgChangeRefData& change : in_context.listChangeRefs) names.changes.push_back(change.m_name.str());
  return names;
}

// Models M and N, change ECO-1, filterables with data naming M (withData),
// with an effectivity but no data (noData), without effectivity (bare); a
// product configuration on M whose data names M. A new XML dictionary per
// test. At the end every modeler object's count must be back where it was.
class XMLDictionary : public testing::Test {
protected:
  // The product state is made before the configuration, which takes it by reference. The boolean
  // given to AddFilterable decides whether there is an effectivity; only withData then gets
  // expression data, so the three filterables cover data, effectivity alone and neither.
  void SetUp() override {
    ORXCfgMemProductState* state = nullptr;
    ASSERT_EQ(session->AddModel("M", ORXPLMID("plm:M"), M), S_OK);
    ASSERT_EQ(session->AddProductState(*M, nullptr, "M", "1", ORXPLMID("plm:M1"), state), S_OK);
    ASSERT_EQ(session->AddModel("N", ORXPLMID("plm:N"), N), S_OK);
    ASSERT_EQ(session->AddChange("ECO-1", ORXPLMID("plm:ECO-1"), ORXICfgChangeApplicability::OFFICIALIZED, change),
              S_OK);
    ASSERT_EQ(session->AddFilterable("withData", ORXPLMID("plm:withData"), true, withData), S_OK);
    ASSERT_EQ(session->AddFilterable("noData", ORXPLMID("plm:noData"), true, noData), S_OK);
    ASSERT_EQ(session->AddFilterable("bare", ORXPLMID("plm:bare"), false, bare), S_OK);
    ASSERT_EQ(session->AddProductConfiguration("PC", ORXPLMID("plm:PC"), *M, *state, configuration), S_OK);
    withData->m_pEffectivity->m_expression.m_pData = std::make_unique<ORXCfgExpressionData>();
    withData->m_pEffectivity->m_expression.m_pData->m_expressionCriteriaDictionaries.push_back(Json("plm:M"));
    configuration->m_expression.m_pData = std::make_unique<ORXCfgExpressionData>();
    configuration->m_expression.m_pData->m_expressionCriteriaDictionaries.push_back(Json("plm:M"));
    // The snapshot comes last, so the references taken during set-up belong to the starting
    // counts.
    session->Activate();
    Snapshot();
  }
  // A test that adds objects of its own has to call this again. Otherwise the look-up in TearDown
  // would insert a zero for the new object and the comparison would fail without any leak.
  void Snapshot() {
    for (ORXCfgMemObject* object : session->Objects()) start[object] = object->RefCount();
  }
  void TearDown() override {
    // The dictionary goes first, because references it still holds would otherwise be counted as
    // leaks.
    dictionary.reset();
    for (ORXCfgMemObject* object : session->Objects())
      EXPECT_EQ(object->RefCount(), start[object]) << object->MemClassName() << " " << object->Name().str();
  }

  // Reads into a new record each time, so nothing from an earlier call can mix with the names.
  Names Carried() const {
    ORXCfgExpressionContext context;
    EXPECT_EQ(dictionary->GetContext(context), S_OK);
    return NamesOf(context);
  }
  // Null entries are passed on as they are, which lets a test hand Init a list with a hole in it.
  ORXListPtrORXICfgFilterable Filterables(std::initializer_list<ORXCfgMemFilterable*> in_list) const {
    ORXListPtrORXICfgFilterable list;
    for (ORXCfgMemFilterable* p : in_list) list.Append(p);
    return list;
  }
  static ORXListValORXUnicodeString Texts(std::initializer_list<const char*> in_models) {
    ORXListValORXUnicodeString texts;
    for (const char* model : in_models) texts.Append(Naming(model));
    return texts;
  }

  // Adopt takes over the reference the object is created with. Members are destroyed in reverse
  // order, so the dictionary declared last never outlives the session.
  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel *M = nullptr, *N = nullptr;
  ORXCfgMemChange* change = nullptr;
  ORXCfgMemFilterable *withData = nullptr, *noData = nullptr, *bare = nullptr;
  ORXCfgMemProductConfiguration* configuration = nullptr;
  std::map<ORXCfgMemObject*, unsigned long> start;
  ORXRefPtr<ORXCfgXMLDictionary> dictionary = ORXRefPtr<ORXCfgXMLDictionary>::Adopt(new ORXCfgXMLDictionary);
};

TEST_F(XMLDictionary, IsATransactionThatAnswersItsContextThroughItsAdapter) {
  const ORXMetaClass* meta = fct_FindMetaObject("ORXCfgXMLDictionary");
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_Implementation);
  EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), "ORXICfgExpressionTransaction");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXNull");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  EXPECT_EQ(meta->GetInstanceSize(), sizeof(ORXCfgXMLDictionary));
  // The create function exists but gives null without an object, so a dictionary comes only from
  // the constructor.
  EXPECT_EQ(CreateBOAORXICfgExpressionTransactionORXCfgXMLDictionary(nullptr), nullptr) << "not made by name";

  ORXRefPtr<ORXICfgModelerToEngineContext> notAContext;
  // The class offers its context under ORXICfgXMLData only; the similar modeler-to-engine
  // interface has to be refused.
  EXPECT_EQ(dictionary->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(notAContext)),
            E_NOINTERFACE);
  ORXRefPtr<ORXICfgXMLData> data;
  ASSERT_EQ(dictionary->QueryInterface(IID_ORXICfgXMLData, getter_AddRefs(data)), S_OK);
  // The interface belongs to a separate adapter object. Both sides are turned into void pointers
  // because their types are unrelated.
  EXPECT_NE(static_cast<void*>(data.get()), static_cast<void*>(dictionary.get()));

  // A new object carries an empty context; the caller's record is replaced.
  ORXCfgExpressionContext context;
  // The caller's record starts with entries in two of its lists, so the test sees whether
  // GetContext empties it or adds to it.
  context.listXMLDicos.push_back("caller's");
  context.listDWSRefs.emplace_back("WS", PLMCfgInGuid());
  EXPECT_EQ(data->GetContext(context), S_OK);
  EXPECT_TRUE(context.listXMLDicos.empty());
  EXPECT_TRUE(context.listDWSRefs.empty());

  ASSERT_EQ(dictionary->Init(Texts({"N", "M"})), S_OK);
  ORXCfgExpressionContext first, second;
  second.listXMLDicos.push_back("caller's");
  EXPECT_EQ(data->GetContext(first), S_OK);
  EXPECT_EQ(data->GetContext(second), S_OK);
  // The models come in the order of the texts, N before M, not sorted. Comparing the second record
  // with the first shows that reading does not use up the context.
  EXPECT_EQ(NamesOf(first), (Names{{"N", "M"}, {}}));
  EXPECT_EQ(first.listXMLDicos, second.listXMLDicos);
  // The adapter keeps the object alive.
  dictionary.reset();
  EXPECT_EQ(data->GetContext(first), S_OK);
  EXPECT_EQ(first.listXMLDicos, second.listXMLDicos);
}

// Keeps the tracker's events for one class. The tracker reports other classes as well, so each
// callback filters by class name before it stores anything.
struct TrackerObserver : ORXOmxMlkTracker::ConstructionObserver, ORXOmxMlkTracker::ReferenceObserver {
  static bool Ours(int in_classId) { return ORXOmxMlkTracker::GetClassName(in_classId) == std::string(kChannel); }
  void OnConstruction(int in_classId, const void* in_pObject, uint64_t in_number) override {
    if (Ours(in_classId)) constructed[in_pObject] = in_number;
  }
  void OnDestruction(int in_classId, const void* in_pObject) override {
    if (Ours(in_classId)) destroyed.push_back(in_pObject);
  }
  void OnReference(int in_classId, const void* in_pObject, ORXOmxMlkTracker::ReferenceCall in_call,
                   unsigned long in_count) override {
    if (Ours(in_classId)) references.emplace_back(in_pObject, in_call, in_count);
  }
  std::map<const void*, uint64_t> constructed;
  std::vector<const void*> destroyed;
  std::vector<std::tuple<const void*, ORXOmxMlkTracker::ReferenceCall, unsigned long>> references;
};

TEST_F(XMLDictionary, ConstructionsAndReferencesAreReportedToTheTracker) {
  TrackerObserver observer;
  ORXOmxMlkTracker::SetConstructionObserver(&observer);
  ORXOmxMlkTracker::SetReferenceObserver(&observer);
  // A raw pointer is used so that each reference call below is written out and none comes from a
  // smart pointer.
  auto* pNew = new ORXCfgXMLDictionary;
  // The address is kept for comparison only; after the second Release the object is gone and it
  // must not be dereferenced.
  const void* address = pNew;
  pNew->AddRef();
  pNew->Release();
  pNew->Release();
  // The observers are removed before the checks, since the tracker holds pointers to a local
  // object that dies when a failed fatal check leaves the test.
  ORXOmxMlkTracker::UnsetReferenceObserver();
  ORXOmxMlkTracker::UnsetConstructionObserver();

  ASSERT_EQ(observer.constructed.count(address), 1u);
  // Numbers count constructions of the class, and the fixture has already made one. Tests run
  // earlier in the same process may have raised it further, hence at least 2 and not exactly 2.
  EXPECT_GE(observer.constructed[address], 2u) << "the fixture's object came first";
  EXPECT_EQ(observer.destroyed, std::vector<const void*>{address});
  using Call = std::tuple<const void*, ORXOmxMlkTracker::ReferenceCall, unsigned long>;
  // The count reported is the one before the call: a new object has 1, so AddRef reports 1, the
  // first Release 2 and the last Release 1, after which the object is destroyed.
  EXPECT_EQ(observer.references, (std::vector<Call>{Call{address, ORXOmxMlkTracker::Call_AddRef, 1},
                                                    Call{address, ORXOmxMlkTracker::Call_Release, 2},
                                                    Call{address, ORXOmxMlkTracker::Call_Release, 1}}));
}

// Filterables, XML expressions and a change. Each object first carries N
// (from a text), so that an early S_FALSE shows the context left as it was
// and a computed one shows it replaced.
TEST_F(XMLDictionary, FilterablesKeepOnlyExactlySOKDataAndTheChangeAddsItsRecord) {
  ORXCfgMemFilterable* positive = nullptr;  // answers a success code that is not S_OK, with no data
  ASSERT_EQ(session->AddFilterable("positive", ORXPLMID("plm:positive"), true, positive), S_OK);
  // The value has its top bit clear, so it counts as success, yet it differs from S_OK. A test for
  // mere success would take this filterable as having data.
  positive->FailOn("GetExpressionData", static_cast<HRESULT>(0x00090134));
  Snapshot();
  // A change does not count as input by itself: with no filterables and no texts the answer is
  // S_FALSE and N stays. With a filterable in the list, even one without data, the change is
  // enough for S_OK, and N gives way to ECO-1 alone.
  const struct {
    const char* name;
    std::vector<ORXCfgMemFilterable*> filterables;
    std::vector<const char*> texts;
    bool withChange;
    HRESULT rc;
    Names carried;
    const char* line;  // a body line the call must write
  } rows[] = {
      {"nothing at all", {}, {}, true, S_FALSE, {{"N"}, {}}, "no filterables nor expressions"},
      {"no data", {noData, bare, positive}, {}, false, S_FALSE, {{"N"}, {}}, "no effectivities found: no context"},
      {"the change alone", {noData, positive}, {}, true, S_OK, {{}, {"ECO-1"}}, "Change"},
      {"texts without data", {noData}, {"M"}, false, S_OK, {{"M"}, {}}, "nbExp = 1"},
      {"data and change", {withData, noData}, {}, true, S_OK, {{"M"}, {"ECO-1"}}, "nbFilterables = 2"},
  };
  // The change's identifier is asked for only when there is something to compute.
  for (const auto& row : rows) {
    // Each row starts from a new object that carries N, so the rows do not depend on their order.
    dictionary = ORXRefPtr<ORXCfgXMLDictionary>::Adopt(new ORXCfgXMLDictionary);
    ASSERT_EQ(dictionary->Init(Texts({"N"})), S_OK);
    ORXListPtrORXICfgFilterable filterables;
    for (ORXCfgMemFilterable* p : row.filterables) filterables.Append(p);
    ORXListValORXUnicodeString texts;
    for (const char* model : row.texts) texts.Append(Naming(model));
    // In the row that passes a change, asking for its identifier would now turn the expected
    // S_FALSE into E_ACCESSDENIED.
    if (row.rc == S_FALSE) change->FailOn("GetPLMID", E_ACCESSDENIED);
    CfgTraceCapture capture(kChannel);
    ORXICfgChangeApplicability* pChange = row.withChange ? change : nullptr;
    // Without texts the shorter overload is called, so the table covers both entry points.
    const HRESULT rc = row.texts.empty() ? dictionary->Init(filterables, pChange)
                                         : dictionary->Init(filterables, texts, pChange);
    // Cleared before the next row, where the same change must answer with its identifier again.
    change->ClearFailures();
    EXPECT_EQ(rc, row.rc) << row.name;
    EXPECT_EQ(Carried(), row.carried) << row.name;
    EXPECT_TRUE(ErrorMessages(capture, kChannel).empty()) << row.name;
    bool found = false;
    // The whole text of a line has to match, and one such line anywhere in the call is enough.
    for (const PLMCfgInTraceLine& line : capture.Of(kChannel)) found = found || line.Text() == row.line;
    EXPECT_TRUE(found) << row.name << ": " << row.line;
  }
}

TEST_F(XMLDictionary, FilterableAndChangeFailuresStopWithTheirCode) {
  ORXCfgMemFilterable *noQuery = nullptr, *nothing = nullptr, *failing = nullptr;
  ASSERT_EQ(session->AddFilterable("noQuery", ORXPLMID("plm:noQuery"), true, noQuery), S_OK);
  ASSERT_EQ(session->AddFilterable("nothing", ORXPLMID("plm:nothing"), true, nothing), S_OK);
  ASSERT_EQ(session->AddFilterable("failing", ORXPLMID("plm:failing"), true, failing), S_OK);
  Snapshot();
  noQuery->FailOn("QueryInterface:ORXICfgPrivateFilterable", E_NOINTERFACE);
  // The query reports success but leaves the pointer null. Init has to check both, and answers
  // E_FAIL since there is no failing code to pass on.
  nothing->AnswerNothingOn("QueryInterface:ORXICfgPrivateFilterable");
  failing->FailOn("GetExpressionData", E_ACCESSDENIED);
  // In the first row withData comes before the null entry, so a failure after a good item still
  // stops the call. The last row gives two messages: the full overload writes its own, then the
  // shorter one that called it adds that Init failed.
  const struct {
    std::vector<ORXCfgMemFilterable*> filterables;
    std::vector<const char*> texts;
    HRESULT rc;
    std::vector<std::string> errors;
  } rows[] = {
      {{withData, nullptr}, {"M"}, E_FAIL, {"ERROR: pInst is a null pointer"}},
      {{noQuery}, {"M"}, E_NOINTERFACE, {"ERROR: QueryInterface on ORXICfgPrivateFilterable failed"}},
      {{nothing}, {"M"}, E_FAIL, {"ERROR: pPrivate is a null pointer"}},
      {{failing}, {"M"}, E_ACCESSDENIED, {"ERROR: GetExpressionData failed"}},
      {{withData}, {"X"}, E_MODEL_NOT_FOUND, {"ERROR: GetExpressionContext failed"}},
      // Without texts through the overload that calls the full one.
      {{failing}, {}, E_ACCESSDENIED, {"ERROR: GetExpressionData failed", "ERROR: Init failed"}},
  };
  for (const auto& row : rows) {
    ORXListPtrORXICfgFilterable filterables;
    for (ORXCfgMemFilterable* p : row.filterables) filterables.Append(p);
    ORXListValORXUnicodeString texts;
    for (const char* model : row.texts) texts.Append(Naming(model));
    CfgTraceCapture capture;
    const HRESULT rc =
        row.texts.empty() ? dictionary->Init(filterables, nullptr) : dictionary->Init(filterables, texts, nullptr);
    EXPECT_EQ(rc, row.rc) << row.errors[0];
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
  }
  // The filterable has data, so the call gets as far as the change's identifier and its code comes
  // back unchanged.
  change->FailOn("GetPLMID", E_ACCESSDENIED);
  CfgTraceCapture capture;
  EXPECT_EQ(dictionary->Init(Filterables({withData}), change), E_ACCESSDENIED);
  EXPECT_EQ(ErrorMessages(capture, kChannel), (std::vector<std::string>{"ERROR: GetPLMID failed", "ERROR: Init failed"}));
}

// Dictionaries (or their identifiers) and a configuration: one record, the
// configuration's data with the models' JSON text.
TEST_F(XMLDictionary, DictionariesJoinTheConfigurationsRecord) {
  ORXListPtrORXICfgDictionary dictionaries;
  // An empty list of dictionaries is accepted, unlike a null configuration, which a later test
  // shows to be refused.
  EXPECT_EQ(dictionary->Init(dictionaries, configuration), S_OK);
  EXPECT_EQ(Carried(), (Names{{"M"}, {}})) << "the configuration's record alone";

  dictionaries.Append(N);
  EXPECT_EQ(dictionary->Init(dictionaries, configuration), S_OK);
  // The configuration's own model stands first and the listed dictionary follows.
  EXPECT_EQ(Carried(), (Names{{"M", "N"}, {}}));

  // No data: the record goes on with the models alone.
  configuration->FailOn("GetExpressionData", S_FALSE);
  ORXListValORXPLMID ids;
  ids.Append(ORXPLMID("plm:N"));
  // This overload takes the identifiers directly. The failure set above is not cleared, as the
  // configuration is made anew for each test.
  EXPECT_EQ(dictionary->Init(ids, configuration), S_OK);
  EXPECT_EQ(Carried(), (Names{{"N"}, {}}));
}

TEST_F(XMLDictionary, DictionaryAndConfigurationFailuresStopWithTheirCode) {
  const std::string initFailed = "ERROR: Init failed";
  // Each value picks one thing to break before the call; None leaves only the null configuration
  // of its row.
  enum Setup { None, NullDictionary, DictionaryWithoutId, NoCore, NullCore, DataFails, UnknownModel };
  // The first three failures give a single message, since they are found in the called overload
  // itself. The others arise in the overload it hands over to, so the caller adds its own line
  // after the first.
  const struct {
    Setup setup;
    bool nullConfiguration;
    HRESULT rc;
    std::vector<std::string> errors;
  } rows[] = {
      {None, true, E_INVALIDARG, {"ERROR: in_pConfiguration is a null pointer"}},
      {NullDictionary, false, E_FAIL, {"ERROR: pDic is a null pointer"}},
      {DictionaryWithoutId, false, E_ACCESSDENIED, {"ERROR: GetPLMID failed"}},
      {NoCore, false, E_NOINTERFACE, {"ERROR: QueryInterface on ORXICfgCoreExpression failed", initFailed}},
      {NullCore, false, E_FAIL, {"ERROR: pCore is a null pointer", initFailed}},
      {DataFails, false, E_ACCESSDENIED, {"ERROR: GetExpressionData failed", initFailed}},
      {UnknownModel, false, E_MODEL_NOT_FOUND, {"ERROR: GetExpressionContext failed", initFailed}},
  };
  for (const auto& row : rows) {
    ORXListPtrORXICfgDictionary dictionaries;
    dictionaries.Append(M);
    if (row.setup == NullDictionary) dictionaries.Append(nullptr);
    // M is in the list for every row, so breaking it is enough; the null entry of the other setup
    // follows it.
    if (row.setup == DictionaryWithoutId) M->FailOn("GetPLMID", E_ACCESSDENIED);
    if (row.setup == NoCore) configuration->FailOn("QueryInterface:ORXICfgCoreExpression", E_NOINTERFACE);
    if (row.setup == NullCore) configuration->AnswerNothingOn("QueryInterface:ORXICfgCoreExpression");
    if (row.setup == DataFails) configuration->FailOn("GetExpressionData", E_ACCESSDENIED);
    // This adds to the configuration's data for good, and ClearFailures does not undo it, so the
    // row that uses it has to stay last in the table.
    if (row.setup == UnknownModel)
      configuration->m_expression.m_pData->m_expressionCriteriaDictionaries.push_back(Json("plm:X"));
    CfgTraceCapture capture;
    EXPECT_EQ(dictionary->Init(dictionaries, row.nullConfiguration ? nullptr : configuration), row.rc)
        << row.errors[0];
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    // Undoes the failures set above, so each row breaks one thing only.
    M->ClearFailures();
    configuration->ClearFailures();
  }
  CfgTraceCapture capture;
  // An empty list of identifiers does not make up for the missing configuration: the answer is
  // E_INVALIDARG, as in the overload above.
  EXPECT_EQ(dictionary->Init(ORXListValORXPLMID(), nullptr), E_INVALIDARG);
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: in_pConfiguration is a null pointer"});
}

// One expression and the identifiers of its dependencies: the context built
// is the one the kernel services build an engine context from.
TEST_F(XMLDictionary, OneExpressionWithDependenciesGivesAContextTheKernelServicesAccept) {
  ORXCfgDependenciesUID dependencies;
  dependencies.Models.Append(ORXPLMID("plm:M"));
  dependencies.ChangeActions.Append(ORXPLMID("plm:ECO-1"));
  ASSERT_EQ(dictionary->Init(Naming("N"), dependencies), S_OK);
  ORXCfgExpressionContext context;
  ASSERT_EQ(dictionary->GetContext(context), S_OK);
  // The models of the dependencies come first, then those the expression names: M was given by
  // identifier, N only in the text.
  EXPECT_EQ(NamesOf(context), (Names{{"M", "N"}, {"ECO-1"}}));

  PLMCfgEeExpressionContext* pEngine = nullptr;
  PLMCfgXMLV2IModelerContext* pModeler = nullptr;
  PLMCfgXMLV2ParserError error;
  // Collects the engine objects that the build creates, so that the test can delete them at the
  // end.
  PLMCfgInSet created(PLMCfgInObject::sType());
  ASSERT_EQ(ORXCfgExpressionKernelServices::BuildEngineExpressionContext(context, pEngine, error, created, pModeler, 1),
            S_OK)
      << error.message.str();
  // The raw results are taken over only after the fatal check has passed, when both are known to
  // be built.
  std::unique_ptr<PLMCfgEeExpressionContext> engine(pEngine);
  std::unique_ptr<PLMCfgXMLV2IModelerContext> modeler(pModeler);
  for (const char* name : {"M", "N"}) {
    PLMCfgEeModelDico* pDico = nullptr;
    // Finding both names shows that the dictionary texts can be read by the engine and are not
    // just present in the record.
    EXPECT_EQ(engine->GetModelDico(PLMCfgInString(name), pDico), S_OK) << name;
  }
  PLMCfgEePredefEff* pChange = nullptr;
  EXPECT_EQ(engine->GetChange(PLMCfgInString("ECO-1"), pChange), S_OK);
  // Done after the last look-up, since the models and the change found above are no longer usable
  // once the set is emptied. The context objects are destroyed after this, at the end of the test.
  created.DeleteAll();
}

TEST_F(XMLDictionary, OneExpressionPassesEvenEmptyWithEmptyDependencies) {
  {
    // The inner block ends this capture before the rows below open their own.
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(dictionary->Init(ORXUnicodeString(), ORXCfgDependenciesUID()), S_OK);
    ASSERT_GE(capture.Of(kChannel).size(), 2u);
    EXPECT_EQ(capture.Of(kChannel)[1].Text(), "in_XMLExpression = NULL");
  }
  EXPECT_EQ(Carried(), Names{});

  // Each row adds one empty identifier, to the models or to the changes. Both give E_INVALIDARG,
  // so only the message tells which list was refused.
  const struct {
    bool badModel;
    HRESULT rc;
    const char* error;
  } rows[] = {
      {true, E_INVALIDARG, "ERROR: BuildJsonList Dictionaries failed"},
      {false, E_INVALIDARG, "ERROR: BuildJsonList Change Actions failed"},
  };
  for (const auto& row : rows) {
    ORXCfgDependenciesUID dependencies;
    (row.badModel ? dependencies.Models : dependencies.ChangeActions).Append(ORXPLMID());
    CfgTraceCapture capture;
    EXPECT_EQ(dictionary->Init(Naming("M"), dependencies), row.rc) << row.error;
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.error});
  }
  CfgTraceCapture capture;
  // The overload that takes only texts reports an unknown model with one message, with no second
  // line from a caller.
  EXPECT_EQ(dictionary->Init(Texts({"X"})), E_MODEL_NOT_FOUND);
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: GetExpressionContext failed"});
}

}  // namespace
