// The engine call-back context: its roads from an engine object (or a PLM
// identifier) to the modeler's answer, each failure point of those roads, and
// expression XML written through it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ORXCfgAttributeNames.h"
#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgEeExpressionModelerContextImpl.h"
#include "ORXCfgMemSession.h"
#include "ORXCfgModelerToEngineContext.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

// Trace channel whose lines the tests read back to see which errors the context reported.
const char* const kChannel = "ORXCfgEeExpressionModelerContextImpl";

// The owner's side the call-back context uses: engine object -> modeler
// identity, each pair holding one reference. Only the look-up is answered;
// unlike a modeler-to-engine context's, it can be made to fail, and it
// pairs engine objects of every kind without loading a model.
class PairsContext : public ORXICfgModelerToEngineContext {
public:
  ~PairsContext() override = default;
  // The map is keyed by the engine object's address, so the object must stay where it is while
  // paired. Pairing the same object again replaces the earlier modeler identity.
  void Pair(const PLMCfgInObject& in_engine, ORXCfgMemObject& in_modeler) {
    m_pairs[&in_engine] = ORXRefPtr<ORXBaseUnknown>::Share(in_modeler.Identity());
  }
  // The look-up of in_pEngine fails (null: none does).
  void FailLookUp(const PLMCfgInObject* in_pEngine) { m_failing = in_pEngine; }

  // The armed failure is tested first, so that a paired object can fail too. An object without a
  // pair gives S_FALSE, which SUCCEEDED accepts, and leaves out_pObject alone; a caller therefore
  // has to test the pointer as well as the result. The pointer handed out is borrowed from the
  // pair, with no reference added for the caller.
  HRESULT GetPCCObjectForEEObject(const PLMCfgInObject& in_object, IUnknown*& out_pObject) const override {
    if (&in_object == m_failing) return E_INVALIDARG;
    auto it = m_pairs.find(&in_object);
    if (it == m_pairs.end()) return S_FALSE;
    out_pObject = it->second.get();
    return S_OK;
  }

  HRESULT QueryInterface(const IID&, void**) override { return E_NOTIMPL; }
  // References are not counted: the fixture holds this object as a plain member, so a Release must
  // not delete it.
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  ORXMetaClass* GetMetaObject() const override { return nullptr; }
  HRESULT Init(const ORXListPtrORXICfgDictionary&, const ORXRawCollint*) override { return E_NOTIMPL; }
  HRESULT AddFilterableEff(const ORXICfgFilterable&) override { return E_NOTIMPL; }
  HRESULT AddChange(const ORXICfgChangeApplicability&, NAMEDEFF_MODE) override { return E_NOTIMPL; }
  HRESULT ActivateDate() override { return E_NOTIMPL; }
  HRESULT AddDWS(const ORXICfgDWSHistory&) override { return E_NOTIMPL; }
  HRESULT AddElements(const ORXListPtrORXBaseUnknown&, NAMEDEFF_MODE) override { return E_NOTIMPL; }
  HRESULT AddElements(const ORXListPtrORXICfgDictionary&) override { return E_NOTIMPL; }
  HRESULT AddElements(const ORXListPtrORXICfgPLMEntity&, NAMEDEFF_MODE) override { return E_NOTIMPL; }
  HRESULT AddElements(const ORXListPtrORXICfgFilterable&, NAMEDEFF_MODE) override { return E_NOTIMPL; }
  HRESULT AddElement(const ORXICfgDictionary&) override { return E_NOTIMPL; }
  HRESULT GetEEObjectForPCCObject(const ORXBaseUnknown&, PLMCfgInObject*&) const override { return E_NOTIMPL; }
  HRESULT GetModelerContextForEeEngine(const PLMCfgXMLV2IModelerContext*&) override { return E_NOTIMPL; }
  // The interface wants a reference, so an empty context is kept as a member just to have
  // something to return.
  const PLMCfgEeExpressionContext& GetEeExpressionContext() const override { return m_none; }
  HRESULT SetDictionaries(const ORXPLMID&, const ORXListPtrORXICfgDictionary&) override { return E_NOTIMPL; }
  HRESULT GetDictionaries(ORXListPtrORXICfgDictionary&) const override { return E_NOTIMPL; }
  HRESULT GetDictionaries(const ORXPLMID&, ORXListPtrORXICfgDictionary&) const override { return E_NOTIMPL; }

private:
  std::map<const PLMCfgInObject*, ORXRefPtr<ORXBaseUnknown>> m_pairs;
  const PLMCfgInObject* m_failing = nullptr;
  PLMCfgEeExpressionContext m_none;
};

// Derives the engine GUID from the modeler object's physical identifier, so that both sides agree
// on identity. A failed conversion is recorded but does not stop the test, because ASSERT macros
// cannot be used in a function that returns a value.
PLMCfgInGuid GuidOf(ORXCfgMemObject& in_object) {
  unsigned char bytes[16] = {};
  EXPECT_EQ(S_OK, ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*in_object.Identity(), bytes));
  return PLMCfgInGuid(bytes);
}

// Two models sharing the option Red: Car (states A, B; features Color with
// Red and Blue, Extras with Sunroof) and Van (state A; Color with Red); and a
// model Bare whose feature Trim no product state uses. The engine objects of
// Car are paired with their modeler objects; Van and Bare only by their
// features and options.
class EeModelerContextTest : public ::testing::Test {
public:  // the rows of the tables arm their failures through the fixture
  // Builds from the modeler outwards: session objects first, since GuidOf reads them, then the
  // engine objects, the pairs and the call-back context, and the reference counts last. An ASSERT
  // that fails in here ends SetUp and the test body is skipped, but TearDown still runs.
  void SetUp() override {
    session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
    ASSERT_TRUE(session);
    ASSERT_EQ(S_OK, session->AddModel("Car", ORXPLMID("plm:car"), car));
    ASSERT_EQ(S_OK, session->AddProductState(*car, nullptr, "Car", "A", ORXPLMID("plm:car/A"), stateA));
    ASSERT_EQ(S_OK, session->AddProductState(*car, stateA, "Car", "B", ORXPLMID("plm:car/B"), stateB));
    // The order in which features and options are added gives the sequence orders expected later:
    // Color 1 and Extras 2 within Car, Red 1 and Blue 2 within Color, Sunroof 1 within Extras.
    ASSERT_EQ(S_OK, session->AddFeature(*car, "Color", true, ORXPLMID("plm:car/color", "plm:color"), color));
    ASSERT_EQ(S_OK, session->AddOption(*color, "Red", ORXPLMID("plm:red"), red));
    ASSERT_EQ(S_OK, session->AddOption(*color, "Blue", ORXPLMID("plm:blue"), blue));
    ASSERT_EQ(S_OK, session->AddFeature(*car, "Extras", false, ORXPLMID("plm:car/extras"), extras));
    ASSERT_EQ(S_OK, session->AddOption(*extras, "Sunroof", ORXPLMID("plm:sunroof"), sunroof));
    ASSERT_EQ(S_OK, session->AddModel("Van", ORXPLMID("plm:van"), van));
    ORXCfgMemProductState* vanA = nullptr;
    ASSERT_EQ(S_OK, session->AddProductState(*van, nullptr, "Van", "A", ORXPLMID("plm:van/A"), vanA));
    ORXCfgMemFeature* vanColor = nullptr;
    ASSERT_EQ(S_OK, session->AddFeature(*van, "Color", true, ORXPLMID("plm:van/color", "plm:color"), vanColor));
    ORXCfgMemOption* sharedRed = nullptr;
    ASSERT_EQ(S_OK, session->AddOption(*vanColor, "Red", ORXPLMID("plm:red"), sharedRed));
    // Adding an option under an identifier already in the session answers the existing object. Red
    // is thereby used by two models, which is what makes its sequence order ambiguous in the
    // failure table.
    ASSERT_EQ(sharedRed, red);
    ORXCfgMemModel* bare = nullptr;
    ASSERT_EQ(S_OK, session->AddModel("Bare", ORXPLMID("plm:bare"), bare));
    ASSERT_EQ(S_OK, session->AddFeature(*bare, "Trim", true, ORXPLMID("plm:bare/trim"), trim));
    // The text form joins the physical and logical identifiers with a bar, as in
    // plm:car/color|plm:color, so an identifier that contains a bar itself cannot be written as
    // text.
    ASSERT_EQ(S_OK, session->AddModel("Odd", ORXPLMID("plm:odd|no text form"), odd));
    // The context finds modeler objects through the active session; rows that deactivate this one,
    // or activate another, break exactly that step.
    session->Activate();

    PLMCfgEeModelDico* dico = new PLMCfgEeModelDico(PLMCfgInString("Car"), GuidOf(*car));
    ASSERT_EQ(S_OK, eeContext.AddModelDico(dico, 1));
    eeCar = dico;
    // Color, added to the session with true, becomes a PLMCfgEeSelectionVar, and Extras, added
    // with false, a PLMCfgEeCategory, so the feature calls meet both engine classes.
    eeColor = AddFeature(new PLMCfgEeSelectionVar(PLMCfgInString("Color"), GuidOf(*color)), *eeCar);
    eeExtras = AddFeature(new PLMCfgEeCategory(PLMCfgInString("Extras"), GuidOf(*extras)), *eeCar);
    // Trim belongs to Bare in the modeler, but hangs below Car here because Car is the one engine
    // model the fixture makes.
    eeTrim = AddFeature(new PLMCfgEeSelectionVar(PLMCfgInString("Trim"), GuidOf(*trim)), *eeCar);
    eeRed = AddOption("Red", *red, *eeColor);
    eeBlue = AddOption("Blue", *blue, *eeColor);
    eeSunroof = AddOption("Sunroof", *sunroof, *eeExtras);
    pairs.Pair(*eeCar, *car);
    pairs.Pair(*eeColor, *color);
    pairs.Pair(*eeExtras, *extras);
    pairs.Pair(*eeTrim, *trim);
    pairs.Pair(*eeRed, *red);
    pairs.Pair(*eeBlue, *blue);
    pairs.Pair(*eeSunroof, *sunroof);
    // Product states are paired with plain engine strings: the look-up goes by address, so the
    // kind of engine object does not matter to it.
    pairs.Pair(eeStateA, *stateA);
    pairs.Pair(eeStateB, *stateB);
    pairs.Pair(eeOdd, *odd);
    ASSERT_EQ(S_OK, ORXCfgEeExpressionModelerContextImpl::BuildEeModelerContext(pairs, callback));
    ASSERT_NE(callback, nullptr);
    // Taken after the pairing, so the references held by the pairs belong to the baseline that
    // TearDown compares with.
    for (ORXCfgMemObject* o : session->Objects()) counts[o] = o->RefCount();
  }

  // Runs while the session and the pairs are still alive, so their own references are still
  // counted. After a SetUp that stopped early the map is empty and the loop checks nothing.
  void TearDown() override {
    // Every reference a call took is released, on every path.
    for (const auto& [object, count] : counts) EXPECT_EQ(object->RefCount(), count) << object->MemClassName();
    // The fixture owns the context it got from BuildEeModelerContext. It is deleted before the
    // members it was built on are destroyed; a null pointer from an incomplete SetUp does no harm.
    delete callback;
  }

  // Returns its argument, so that SetUp can create, register and keep a feature in one statement.
  PLMCfgEeDicoObject* AddFeature(PLMCfgEeDicoObject* in_feature, PLMCfgEeModelDico& in_model) {
    EXPECT_EQ(S_OK, eeContext.AddConfigFeature(in_feature, in_model));
    return in_feature;
  }
  // The engine context creates the option itself from name and GUID, so the new object has to be
  // fetched back by that GUID. If the look-up fails, the result stays null and the failure is
  // recorded.
  PLMCfgEeDicoObject* AddOption(const char* in_name, ORXCfgMemObject& in_option, PLMCfgEeDicoObject& in_feature) {
    const PLMCfgInGuid guid = GuidOf(in_option);
    EXPECT_EQ(S_OK, eeContext.AddConfigFeatureOption(PLMCfgInString(in_name), guid, in_feature));
    PLMCfgEeDicoObject* option = nullptr;
    EXPECT_EQ(S_OK, eeContext.GetConfigFeatureOption(guid, option));
    return option;
  }

  // Collects the messages of the error pairs: a marker line followed by an indented message line.
  // The bound i + 1 < size keeps a marker at the very end from reading past the lines, and an
  // empty trace from wrapping around as size - 1 would. The indent is then cut off, so callers
  // compare with the bare message.
  static std::vector<std::string> Errors(const CfgTraceCapture& in_trace) {
    std::vector<std::string> out;
    const auto lines = in_trace.Of(kChannel);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
      if (lines[i].Text() == PLMCfgInTraceClass::GetError()) out.push_back(lines[i + 1].Text());
    for (std::string& e : out) e = e.substr(std::string(PLMCfgInTraceClass::GetErrorIndent()).size());
    return out;
  }
  // Searches the whole list, because a failing call may leave other errors beside the one looked
  // for.
  static bool Has(const std::vector<std::string>& in_errors, const std::string& in_message) {
    for (const std::string& e : in_errors)
      if (e == in_message) return true;
    return false;
  }

  // Declared before the pairs, and therefore destroyed after them: the pairs give back their
  // references while the session still exists.
  ORXRefPtr<ORXCfgMemSession> session;
  ORXRefPtr<ORXCfgMemSession> other;  // a second session, made active by some rows
  // Raw pointers to session objects; the fixture deletes none of them and relies on the session to
  // keep them alive.
  ORXCfgMemModel* car = nullptr;
  ORXCfgMemModel* van = nullptr;
  ORXCfgMemModel* odd = nullptr;  // its identifier has no text form
  ORXCfgMemProductState* stateA = nullptr;
  ORXCfgMemProductState* stateB = nullptr;
  ORXCfgMemFeature* color = nullptr;
  ORXCfgMemFeature* extras = nullptr;
  ORXCfgMemFeature* trim = nullptr;
  ORXCfgMemOption* red = nullptr;
  ORXCfgMemOption* blue = nullptr;
  ORXCfgMemOption* sunroof = nullptr;

  // Holds the engine model and its features and options, which the raw engine pointers below refer
  // to.
  PLMCfgEeExpressionContext eeContext;
  PLMCfgEeModelDico* eeCar = nullptr;
  PLMCfgEeDicoObject* eeColor = nullptr;
  PLMCfgEeDicoObject* eeExtras = nullptr;
  PLMCfgEeDicoObject* eeTrim = nullptr;
  PLMCfgEeDicoObject* eeRed = nullptr;
  PLMCfgEeDicoObject* eeBlue = nullptr;
  PLMCfgEeDicoObject* eeSunroof = nullptr;
  PLMCfgInString eeStateA{"state A"};  // stand for the engine revisions
  PLMCfgInString eeStateB{"state B"};
  PLMCfgInString eeOdd{"odd"};
  // Never passed to Pair, so its look-up ends in S_FALSE with no object.
  PLMCfgInObject eeUnpaired;

  PairsContext pairs;
  ORXCfgEeExpressionModelerContextImpl* callback = nullptr;
  std::map<ORXCfgMemObject*, unsigned long> counts;
};

TEST_F(EeModelerContextTest, EngineTypeIsMadeAtLoadUnderTheCallBackInterface) {
  PLMCfgInObjectTypeClass* type = ORXCfgEeExpressionModelerContextImpl::sType();
  ASSERT_NE(type, nullptr);
  EXPECT_STREQ(type->GetName(), "ORXCfgEeExpressionModelerContextImpl");
  EXPECT_EQ(type->GetParent(), PLMCfgXMLV2IModelerContext::sType());
  EXPECT_EQ(callback->dType(), type);
  // The static_cast hides the concrete class, so the cast has to recover it from the object's own
  // engine type.
  EXPECT_EQ(ORXCfgEeExpressionModelerContextImpl::cast(static_cast<PLMCfgInObject*>(callback)), callback);
}

// What each operation answers when every step succeeds.
TEST_F(EeModelerContextTest, AnswersComeFromTheModelerObjects) {
  car->SetAttribute("Display Name", ORXUnicodeString("Car 2027"));
  car->SetAttribute("CurrentState", ORXUnicodeString("Released"));
  stateB->m_marketingName = "Grand Tour";
  stateB->m_currentState = "Frozen";
  // Naming the channel switches its tracing on, which the search for the CurrentState line at the
  // end depends on.
  CfgTraceCapture trace(kChannel);
  PLMCfgInString answer;
  EXPECT_EQ(S_OK, callback->GetPLMID(*eeCar, answer));
  EXPECT_EQ(answer.str(), "plm:car");
  EXPECT_EQ(S_OK, callback->GetPLMID(*eeColor, answer));
  EXPECT_EQ(answer.str(), "plm:car/color|plm:color");  // the logical identifier rides along
  EXPECT_EQ(S_OK, callback->GetDisplayName(*eeCar, answer));
  EXPECT_EQ(answer.str(), "Car 2027");
  EXPECT_EQ(S_OK, callback->GetModelCurrentState(*eeCar, answer));
  EXPECT_EQ(answer.str(), "Released");
  // The manufacturing plan road reads the same CurrentState attribute as the model road, hence the
  // same answer for Car.
  EXPECT_EQ(S_OK, callback->GetManufacturingPlanCurrentState(*eeCar, answer));
  EXPECT_EQ(answer.str(), "Released");
  EXPECT_EQ(S_OK, callback->GetProductStateRevision(eeStateB, answer));
  EXPECT_EQ(answer.str(), "B");
  EXPECT_EQ(S_OK, callback->GetProductStateMarketingName(eeStateB, answer));
  EXPECT_EQ(answer.str(), "Grand Tour");
  EXPECT_EQ(S_OK, callback->GetProductStateCurrentState(eeStateB, answer));
  EXPECT_EQ(answer.str(), "Frozen");
  EXPECT_EQ(S_OK, callback->GetNameForPLMID(PLMCfgInString("plm:car/color|plm:color"), answer));
  EXPECT_EQ(answer.str(), "Color");

  // Starts at -1, which is no order expected here, so an answer that was never written cannot
  // pass.
  PLMCfgInIntHolder order(-1);
  // Blue was added after Red, so it is second in Color; Sunroof is the first option of Extras. The
  // count starts again for each feature.
  EXPECT_EQ(S_OK, callback->GetOptionSequenceOrder(*eeBlue, order));
  EXPECT_EQ(order.getValue(), 2);
  EXPECT_EQ(S_OK, callback->GetOptionSequenceOrder(*eeSunroof, order));
  EXPECT_EQ(order.getValue(), 1);
  PLMCfgInString model("car");  // compared without case
  EXPECT_EQ(S_OK, callback->GetFeatureSequenceOrder(*eeExtras, model, order));
  EXPECT_EQ(order.getValue(), 2);
  EXPECT_TRUE(Errors(trace).empty());

  // The line may stand anywhere among the entry and exit lines, so all of them are scanned and the
  // matches are joined with or.
  bool stateLine = false;
  for (const PLMCfgInTraceLine& l : trace.Of(kChannel)) stateLine |= l.Text() == "CurrentState: Released";
  EXPECT_TRUE(stateLine);
}

// One row per failure point of the roads: the operation, what is broken, the
// result and the error line; the answer is left as it was.
TEST_F(EeModelerContextTest, EachFailurePointLeavesTheAnswerAndNamesTheStep) {
  enum Op { PLMID, DisplayName, ModelState, Revision, OptionOrder, FeatureOrder, NameForPLMID };
  // A row breaks one step through arm, which also returns the object to ask. Taking the fixture as
  // a parameter lets arm reach the session, the pairs and the modeler objects of the running test.
  struct Row {
    const char* what;
    Op op;
    std::function<const PLMCfgInObject*(EeModelerContextTest&)> arm;  // the object asked
    HRESULT rc;
    const char* error;
  };
  // Two rules show in the expected results. A failing call's own code reaches the caller
  // unchanged, such as E_INVALIDARG from the pair look-up or E_ACCESSDENIED from an attribute
  // read. A call that succeeds but delivers no object becomes E_FAIL, because the S_FALSE or S_OK
  // it gave would look like an answer.
  const Row rows[] = {
      {"unpaired", PLMID, [](auto& t) { return &t.eeUnpaired; }, E_FAIL, "ERROR: NULL pointer."},
      {"owner fails", PLMID,
       [](auto& t) {
         // Car is paired all the same; the look-up itself answers E_INVALIDARG, unlike the
         // unpaired object of the row before.
         t.pairs.FailLookUp(t.eeCar);
         return static_cast<const PLMCfgInObject*>(t.eeCar);
       },
       E_INVALIDARG, "ERROR: GetPCCObjectForEEObject FAILED."},
      {"no identifier", PLMID,
       [](auto& t) {
         t.car->FailOn("GetPLMID", E_FAIL);
         return static_cast<const PLMCfgInObject*>(t.eeCar);
       },
       E_FAIL, "ERROR: GetPLMID FAILED."},
      {"identifier without text", PLMID, [](auto& t) { return static_cast<const PLMCfgInObject*>(&t.eeOdd); },
       E_INVALIDARG, "ERROR: ConvertPLMIDToPLMString FAILED."},
      {"no session", DisplayName,
       [](auto& t) {
         t.session->Deactivate();
         return static_cast<const PLMCfgInObject*>(t.eeCar);
       },
       E_FAIL, "ERROR: GetResolutionSpace failed"},
      {"not in the session", DisplayName,
       [](auto& t) {
         // The new session is active but empty, so the resolution space is found and the component
         // is not. The fixture member keeps this session alive for the call that follows.
         t.other = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
         t.other->Activate();
         return static_cast<const PLMCfgInObject*>(t.eeCar);
       },
       E_FAIL, "ERROR: pPLMComponent is NULL"},
      {"attribute access fails", ModelState,
       [](auto& t) {
         // The part after the colon narrows the failure to one interface, so the queries needed to
         // get this far still succeed.
         t.car->FailOn("QueryInterface:ORXICfgPrivateAttrAccess", E_FAIL);
         return static_cast<const PLMCfgInObject*>(t.eeCar);
       },
       E_FAIL, "ERROR: QueryInterface failed"},
      {"no attribute access", ModelState,
       [](auto& t) {
         t.car->AnswerNothingOn("QueryInterface:ORXICfgPrivateAttrAccess");
         return static_cast<const PLMCfgInObject*>(t.eeCar);
       },
       E_FAIL, "ERROR: pAttrAccess is NULL"},
      {"both reads fail", ModelState,
       [](auto& t) {
         // The context reads the attribute twice before it gives up, so two failures are armed.
         // With one, the second read would meet the attribute that is not set and end in E_FAIL,
         // as in the next row.
         t.car->FailOn("GetAttribute:CurrentState", E_ACCESSDENIED, 2);
         return static_cast<const PLMCfgInObject*>(t.eeCar);
       },
       E_ACCESSDENIED, "ERROR: GetAttribute FAILED"},
      {"no current state", ModelState, [](auto& t) { return static_cast<const PLMCfgInObject*>(t.eeCar); }, E_FAIL,
       "ERROR: GetAttribute FAILED"},
      {"state not in session", Revision,
       [](auto& t) {
         // The same missing session as in the display name row, but this road reports it as a
         // missing object.
         t.session->Deactivate();
         return static_cast<const PLMCfgInObject*>(&t.eeStateA);
       },
       E_FAIL, "ERROR: pBaseUnkown is NULL"},
      {"entity query fails", Revision,
       [](auto& t) {
         // The messages are compared whole, so the double space and the absent prefix belong to
         // the expected text.
         t.stateA->FailOn("QueryInterface:ORXIPLMClientCoreSpecializedEntity", E_NOINTERFACE);
         return static_cast<const PLMCfgInObject*>(&t.eeStateA);
       },
       E_NOINTERFACE, "QueryInterface on Specialized_Entity  failed!"},
      {"no entity", Revision,
       [](auto& t) {
         t.stateA->AnswerNothingOn("QueryInterface:ORXIPLMClientCoreSpecializedEntity");
         return static_cast<const PLMCfgInObject*>(&t.eeStateA);
       },
       E_FAIL, "ERROR: NULL pointer"},
      {"a model is no product state", Revision, [](auto& t) { return static_cast<const PLMCfgInObject*>(t.eeCar); },
       E_NOINTERFACE, "ERROR: GetSpecializedEntity failed"},
      {"no product state", Revision,
       [](auto& t) {
         t.stateA->AnswerNothingOn("GetSpecializedEntity");
         return static_cast<const PLMCfgInObject*>(&t.eeStateA);
       },
       E_FAIL, "ERROR: pState is NULL"},
      {"revision unreadable", Revision,
       [](auto& t) {
         t.stateA->FailOn("GetRevision", E_FAIL);
         return static_cast<const PLMCfgInObject*>(&t.eeStateA);
       },
       E_FAIL, "ERROR: GetRevision failed"},
      {"feature asked as option", OptionOrder, [](auto& t) { return static_cast<const PLMCfgInObject*>(t.eeColor); },
       E_FAIL, "ERROR: Given PLMCfgObject is not a Configuration Option."},
      {"option query fails", OptionOrder,
       [](auto& t) {
         // Blue is used because a single model has it; with Red, the clash of two models could
         // decide the result instead of the armed step.
         t.blue->FailOn("QueryInterface:ORXICfgConfigurationOptionFeature", E_FAIL);
         return static_cast<const PLMCfgInObject*>(t.eeBlue);
       },
       E_FAIL, "ERROR: QueryInterface failed"},
      {"no option", OptionOrder,
       [](auto& t) {
         t.blue->AnswerNothingOn("QueryInterface:ORXICfgConfigurationOptionFeature");
         return static_cast<const PLMCfgInObject*>(t.eeBlue);
       },
       E_FAIL, "ERROR: pOption is NULL"},
      {"option of two models", OptionOrder, [](auto& t) { return static_cast<const PLMCfgInObject*>(t.eeRed); },
       E_FAIL, "ERROR: this error can happen when having multiple models having same options"},
      {"option without usage", OptionOrder,
       [](auto& t) {
         // No usage at all ends in the same message as the two models of Red. With nothing armed,
         // Blue has an answer, which is 2.
         t.blue->AnswerNothingOn("GetOptionFeatureUsages");
         return static_cast<const PLMCfgInObject*>(t.eeBlue);
       },
       E_FAIL, "ERROR: this error can happen when having multiple models having same options"},
      {"option asked as feature", FeatureOrder, [](auto& t) { return static_cast<const PLMCfgInObject*>(t.eeRed); },
       E_FAIL, "ERROR: Given PLMCfgObject is not a Configuration Feature."},
      {"no feature", FeatureOrder,
       [](auto& t) {
         // The engine object is a feature and passes the type check; only the modeler side then
         // delivers nothing for the feature interface.
         t.color->AnswerNothingOn("QueryInterface:ORXICfgConfigurationFeature");
         return static_cast<const PLMCfgInObject*>(t.eeColor);
       },
       E_FAIL, "ERROR: pFeature is NULL"},
      {"bad identifier text", NameForPLMID, [](auto&) { return static_cast<const PLMCfgInObject*>(nullptr); },
       E_INVALIDARG, "ERROR: ConvertStringToPLMID FAILED."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Every row starts from a whole modeler.
    session->Activate();
    // Released only after the fixture's session is active again, so the session that goes away is
    // not the active one.
    other = nullptr;
    // Armed failures stay on their objects between rows, and many rows share Car, state A or Blue,
    // so a leftover would break a later row at the wrong step.
    for (ORXCfgMemObject* o : session->Objects()) o->ClearFailures();
    pairs.FailLookUp(nullptr);
    // Arming comes after the reset, which would undo it, and before the capture, which then holds
    // just the lines of the call under test.
    const PLMCfgInObject* asked = row.arm(*this);
    CfgTraceCapture trace;  // channel off: the error pair is written all the same
    // Recognizable start values: a road that wrote its output before failing would change them.
    // Both are checked in each row, though the operation takes only one of them.
    PLMCfgInString answer("untouched");
    PLMCfgInIntHolder order(-7);
    PLMCfgInString model("Car");
    HRESULT rc = S_OK;
    switch (row.op) {
      case PLMID: rc = callback->GetPLMID(*asked, answer); break;
      case DisplayName: rc = callback->GetDisplayName(*asked, answer); break;
      case ModelState: rc = callback->GetModelCurrentState(*asked, answer); break;
      case Revision: rc = callback->GetProductStateRevision(*asked, answer); break;
      case OptionOrder: rc = callback->GetOptionSequenceOrder(*asked, order); break;
      case FeatureOrder: rc = callback->GetFeatureSequenceOrder(*asked, model, order); break;
      // This operation takes a text, so the null pointer its row returns is never dereferenced.
      // The text ends right after the bar, with no logical identifier behind it, and is refused.
      case NameForPLMID: rc = callback->GetNameForPLMID(PLMCfgInString("plm:car|"), answer); break;
    }
    EXPECT_EQ(rc, row.rc);
    EXPECT_EQ(answer.str(), "untouched");
    EXPECT_EQ(order.getValue(), -7);
    EXPECT_TRUE(Has(Errors(trace), row.error)) << row.error;
    // Applies to Color asked as an option and Red asked as a feature: a single error shows that
    // the road stopped at the type check.
    if (std::string(row.error).find("Given PLMCfgObject") != std::string::npos) {
      EXPECT_EQ(Errors(trace).size(), 1u) << "no session call before the type check";
    }
    for (const PLMCfgInTraceLine& l : trace.Of(kChannel)) EXPECT_EQ(l.level, 0) << "channel off: no entry or exit";
  }
  // The reset at the head of the loop runs before each row, so the state left by the last row
  // needs one of its own.
  session->Activate();
  other = nullptr;
  for (ORXCfgMemObject* o : session->Objects()) o->ClearFailures();
}

// A first attribute read that fails is tried once more; a second success answers.
TEST_F(EeModelerContextTest, AttributeReadIsRetriedOnce) {
  car->SetAttribute("Display Name", ORXUnicodeString("Car 2027"));
  // Only the first read fails. The second finds the value, and the empty error list shows that the
  // first attempt was not reported.
  car->FailOn("GetAttribute:Display Name", E_FAIL, 1);
  CfgTraceCapture trace;
  PLMCfgInString answer;
  EXPECT_EQ(S_OK, callback->GetDisplayName(*eeCar, answer));
  EXPECT_EQ(answer.str(), "Car 2027");
  EXPECT_TRUE(Errors(trace).empty());
}

// The name behind an identifier: "name", else A_PLM_ExternalID, and for a
// component without attribute access the instance's A_PLM_ExternalID value.
TEST_F(EeModelerContextTest, NameForPLMIDFallsBackToTheExternalIdentifier) {
  // Set for all rows and different from the model's name, so the answer tells which road produced
  // it: Car from the name, CAR-EXT from the fallback.
  car->SetAttribute(A_PLM_ExternalID, ORXUnicodeString("CAR-EXT"));
  struct Row {
    const char* what;
    std::function<void(ORXCfgMemModel&)> arm;
    HRESULT rc;
    const char* answer;  // or the error line
  };
  const Row rows[] = {
      {"name", [](ORXCfgMemModel&) {}, S_OK, "Car"},
      {"name unreadable", [](ORXCfgMemModel& m) { m.FailOn("GetAttribute:name", E_FAIL); }, S_OK, "CAR-EXT"},
      {"neither readable",
       [](ORXCfgMemModel& m) {
         // The two reads fail with different codes, which shows that the caller gets the one from
         // the fallback, E_ACCESSDENIED, and not the E_FAIL of the name.
         m.FailOn("GetAttribute:name", E_FAIL);
         m.FailOn(std::string("GetAttribute:") + A_PLM_ExternalID, E_ACCESSDENIED);
       },
       E_ACCESSDENIED, "ERROR: GetAttribute FAILED"},
      {"no attribute access: instance",
       [](ORXCfgMemModel& m) {
         // E_NOINTERFACE is the one code that leads on to the instance; the row with E_FAIL on the
         // same query ends there with that code.
         m.FailOn("QueryInterface:ORXICfgPrivateAttrAccess", E_NOINTERFACE);
         m.FailOn("GetAttribute:name", E_FAIL);  // not read on this road
       },
       S_OK, "CAR-EXT"},
      {"attribute access fails otherwise",
       [](ORXCfgMemModel& m) { m.FailOn("QueryInterface:ORXICfgPrivateAttrAccess", E_FAIL); }, E_FAIL,
       "ERROR: QueryInterface failed"},
      {"no instance either",
       [](ORXCfgMemModel& m) {
         // With both interfaces refused no road is left, and the code of the second query is
         // returned.
         m.FailOn("QueryInterface:ORXICfgPrivateAttrAccess", E_NOINTERFACE);
         m.FailOn("QueryInterface:ORXIInstance", E_NOINTERFACE);
       },
       E_NOINTERFACE, "ERROR: QueryInterface failed"},
      {"instance without value",
       [](ORXCfgMemModel& m) {
         m.FailOn("QueryInterface:ORXICfgPrivateAttrAccess", E_NOINTERFACE);
         // The instance is reached but delivers no value, so a success without a result again
         // becomes E_FAIL.
         m.AnswerNothingOn("GetValue");
       },
       E_FAIL, "ERROR: pNameValue is NULL"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    car->ClearFailures();
    row.arm(*car);
    CfgTraceCapture trace;
    PLMCfgInString answer("untouched");
    EXPECT_EQ(row.rc, callback->GetNameForPLMID(PLMCfgInString("plm:car"), answer));
    // The answer column holds the expected name in rows that succeed and the expected error line
    // in those that fail.
    if (SUCCEEDED(row.rc)) {
      EXPECT_EQ(answer.str(), row.answer);
    } else {
      EXPECT_EQ(answer.str(), "untouched");
      EXPECT_TRUE(Has(Errors(trace), row.answer));
    }
  }
  car->ClearFailures();
}

// The four operations the modeler does not support answer at once and write
// nothing; GetDescription answers S_OK without an answer.
TEST_F(EeModelerContextTest, UnsupportedOperationsAreSilent) {
  // The channel is switched on, so an empty trace means that the calls wrote nothing, not that
  // tracing was off.
  CfgTraceCapture trace(kChannel);
  PLMCfgInString answer("untouched");
  EXPECT_EQ(E_NOTIMPL, callback->GetModelMarketingName(*eeCar, answer));
  EXPECT_EQ(E_NOTIMPL, callback->GetManufacturingPlanRevision(*eeCar, answer));
  EXPECT_EQ(E_NOTIMPL, callback->GetManufacturingPlanDisplayName(*eeCar, answer));
  EXPECT_EQ(E_NOTIMPL, callback->GetFeatureRevision(*eeColor, answer));
  EXPECT_TRUE(trace.Of(kChannel).empty());
  EXPECT_EQ(S_OK, callback->GetDescription(*eeCar, answer));
  EXPECT_EQ(answer.str(), "untouched");
  EXPECT_FALSE(trace.Of(kChannel).empty());  // traced like every other operation
}

// The feature order is its first usage's: a feature without usage keeps the
// order; a usage that lacks a part is reported by the model check, which
// changes nothing.
TEST_F(EeModelerContextTest, FeatureOrderIsTheFirstUsagesWhatTheModelCheckSays) {
  PLMCfgInString model("Car");
  PLMCfgInIntHolder order(-7);
  {
    CfgTraceCapture trace;
    // S_OK alone does not tell whether an order was found: Bare has no product state, so Trim has
    // no usage and the holder keeps its -7. A caller needs a start value it can recognize.
    EXPECT_EQ(S_OK, callback->GetFeatureSequenceOrder(*eeTrim, model, order));
    EXPECT_EQ(order.getValue(), -7);
    EXPECT_TRUE(Errors(trace).empty());
  }
  struct Row {
    const char* failing;
    const char* error;
  };
  const Row rows[] = {{"GetParentProductState", "ERROR: GetParentProductState Failed"},
                      {"GetModel", "ERROR: GetModel Failed"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failing);
    // Extras was added when Car had states A and B, so it has a usage for each. Breaking the
    // second leaves the first intact, and that one supplies the order.
    ORXCfgMemFeatureUsage* second = extras->m_featureUsages.at(1);  // state B's usage
    // The model is asked of the usage's product state, not of the usage, so this failure has to be
    // armed on state B.
    if (std::string(row.failing) == "GetModel")
      stateB->FailOn("GetModel", E_FAIL);
    else
      second->FailOn(row.failing, E_FAIL);
    CfgTraceCapture trace;
    // Set back for each row; otherwise the 2 left by the first row would let the second pass
    // without any answer.
    order.setValue(-7);
    EXPECT_EQ(S_OK, callback->GetFeatureSequenceOrder(*eeExtras, model, order));
    EXPECT_EQ(order.getValue(), 2);
    EXPECT_TRUE(Has(Errors(trace), row.error));
    // Either object may be the armed one, so both are cleared.
    second->ClearFailures();
    stateB->ClearFailures();
  }
  // Another model's name is no failure either: the order stays the first usage's.
  PLMCfgInString van("Van");
  CfgTraceCapture trace;
  // The engine object is paired with Car's Color, whose first usage has order 1; naming Van does
  // not switch to Van's own Color feature.
  EXPECT_EQ(S_OK, callback->GetFeatureSequenceOrder(*eeColor, van, order));
  EXPECT_EQ(order.getValue(), 1);
  EXPECT_TRUE(Errors(trace).empty());
}

// Expression XML written through the call-back context of a modeler-to-engine
// context names each object by the modeler's identifier, and reading it back
// by identifier finds the same objects; the context's pairs go with it.
TEST_F(EeModelerContextTest, ExpressionXMLNamesObjectsAsTheModelerDoes) {
  // Uses a real modeler-to-engine context with pairs of its own instead of the fixture's. It is
  // released at the end of the test body, before TearDown compares the counts, so a reference it
  // failed to give back would be noticed.
  ORXRefPtr<ORXCfgModelerToEngineContext> context =
      ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
  ASSERT_EQ(S_OK, context->AddModelCriteria(*car, 1));
  ASSERT_EQ(S_OK, context->AddConfigFeature(*car, *color));
  ASSERT_EQ(S_OK, context->AddConfigFeature(*car, *extras));
  // Built at the first request, the same object afterwards; the context deletes it.
  const PLMCfgXMLV2IModelerContext* pCallback = nullptr;
  ASSERT_EQ(S_OK, context->GetModelerContextForEeEngine(pCallback));
  ASSERT_NE(pCallback, nullptr);
  EXPECT_NE(ORXCfgEeExpressionModelerContextImpl::cast(pCallback), nullptr);
  const PLMCfgXMLV2IModelerContext* pAgain = nullptr;
  ASSERT_EQ(S_OK, context->GetModelerContextForEeEngine(pAgain));
  EXPECT_EQ(pAgain, pCallback);
  // A reference into the context, valid only as long as the context lives.
  const PLMCfgEeExpressionContext& eeCtx = context->GetEeExpressionContext();

  // Names the objects by name alone, so the identifiers found in the written text must have come
  // from the call-back context.
  const std::string text =
      "<EffectivityExpression xmlns=\"urn:orx:cfg:xml:v2\" Domain=\"2\">"
      "<Context HolderType=\"Model\" HolderName=\"Car\"><And>"
      "<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Blue\"/></Feature>"
      "<Feature Type=\"ConfigFeature\" Name=\"Extras\"><Feature Type=\"ConfigFeature\" Name=\"Sunroof\"/></Feature>"
      "</And></Context></EffectivityExpression>";
  PLMCfgXMLV2ExpressionData readData;
  PLMCfgEeExpression* expr = nullptr;
  PLMCfgXMLV2ParserError err;
  // The second of the four trailing numbers is 0 for this text without identifiers and 1 in the
  // two later reads, which go by identifier.
  ASSERT_EQ(S_OK, ORXCfgXMLExprParser::Read(ORXUnicodeString(text), eeCtx, readData, pCallback, expr, err, 0, 0, 1, 1))
      << err.message.str();
  ORXUnicodeString written;
  PLMCfgXMLV2ExpressionData writeData;
  const HRESULT rc = ORXCfgXMLExprParser::Write(*expr, pCallback, written, writeData, 0, 0, 1, 1, 1);
  // Deleted before the result is asserted: a failing ASSERT returns from the test at once and
  // would leak the expression.
  delete expr;
  ASSERT_EQ(S_OK, rc);
  for (const char* plmid : {"PLMID=\"plm:car\"", "PLMID=\"plm:car/color|plm:color\"", "PLMID=\"plm:blue\"",
                            "PLMID=\"plm:car/extras\"", "PLMID=\"plm:sunroof\""})
    EXPECT_NE(written.str().find(plmid), std::string::npos) << plmid << " in " << written.str();

  PLMCfgXMLV2ExpressionData backData;
  PLMCfgEeExpression* back = nullptr;
  // EXPECT instead of ASSERT, so the delete below is reached on failure too; deleting a null
  // pointer is harmless.
  EXPECT_EQ(S_OK, ORXCfgXMLExprParser::Read(written, eeCtx, backData, pCallback, back, err, 0, 1, 1, 1))
      << err.message.str();
  delete back;

  // An identifier that is not the modeler's is refused on the way in.
  std::string wrong = written.str();
  // Replaces the 8 characters of plm:blue with an identifier that no object has, and leaves the
  // name Blue as it was. A reader that went by name would still accept the text, so the refusal
  // shows that the identifier decides.
  wrong.replace(wrong.find("plm:blue"), 8, "plm:red!");
  PLMCfgEeExpression* refused = nullptr;
  PLMCfgXMLV2ExpressionData refusedData;
  EXPECT_EQ(E_INVALIDARG, ORXCfgXMLExprParser::Read(ORXUnicodeString(wrong), eeCtx, refusedData, pCallback, refused,
                                                    err, 0, 1, 1, 1));
  // A refused text must leave the output pointer null, so there is nothing for the caller to
  // delete.
  EXPECT_EQ(refused, nullptr);
}

}  // namespace
