// Changes and DWS histories entering a modeler-to-engine context as named
// effectivities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ModelerContextFixture.h"
#include "ORXCfgBasicInfraServices.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEePredefEff.h"

namespace {

// Error messages are read from this channel alone, so what other channels trace does not affect
// the comparisons.
const char* const kChannel = "ORXCfgModelerToEngineContext";

// The names Car, Color and Red are repeated in kRedCar, which refers to the model, feature and
// option by name. Renaming one here without the other leaves the expression unreadable.
const char* const kCarXml = R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Car" Id="00000000-0000-0000-0000-000000000001">
  <Feature Name="Color" Id="00000000-0000-0000-0000-000000000010" Exclusive="true">
    <Option Name="Red" Id="00000000-0000-0000-0000-000000000011"/>
    <Option Name="Blue" Id="00000000-0000-0000-0000-000000000012"/>
  </Feature>
  <SerialSeries Type="ProductState">
    <Revision Name="Car" Revision="A" Id="00000000-0000-0000-0000-000000000031"/>
  </SerialSeries>
</ModelDictionary>)";

// Red on the car: reads only once the model and its feature are in the context.
const char* const kRedCar =
    "<ChangeExpression><Context HolderType=\"Model\" HolderName=\"Car\"><Feature Type=\"ConfigFeature\" "
    "Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Red\"/></Feature></Context></ChangeExpression>";

// Puts one car model in the session and offers two views of the result of an add: Paired asks the
// context's object pairs, Held asks the engine context by GUID. The tests compare both, since an
// effectivity could be registered in one place and not in the other.
class ChangesAndDWS : public ModelerContextFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(session->LoadModelXML(kCarXml, car), S_OK);
    session->Activate();
  }

  // A change on the car whose expression is valued in in_domain (none: no text).
  ORXCfgMemChange* MakeChange(const char* in_name, int in_domain = CfgDomain_ConfigChange,
                              ORXICfgChangeApplicability::PublicationStatus in_status =
                                  ORXICfgChangeApplicability::OFFICIALIZED) {
    // Checks with EXPECT because ASSERT cannot be used in a function that returns a value. The id
    // is derived from the name, so each change in a test needs its own name.
    ORXCfgMemChange* change = nullptr;
    EXPECT_EQ(session->AddChange(in_name, ORXPLMID(std::string("plm:") + in_name), in_status, change), S_OK);
    ORXCfgMemExpressionContent& content = change->m_pApplicability->m_expression;
    // The dependency on the car is set even when no text follows, so a full add has a model to
    // load in either case.
    content.m_models.push_back(car);
    if (in_domain != CfgDomain_Unset) {
      content.m_xml = kRedCar;
      // The domain arrives as an int so that the test tables can name domains by plain number.
      content.m_domain = static_cast<ORXCfgDiversityDomain>(in_domain);
    }
    return change;
  }
  ORXCfgMemDWSHistory* MakeDWS(const char* in_name, bool in_empty = false) {
    ORXCfgMemDWSHistory* dws = nullptr;
    EXPECT_EQ(session->AddDWSHistory(in_name, ORXPLMID(std::string("plm:") + in_name), in_empty, dws), S_OK);
    return dws;
  }

  HRESULT Add(ORXCfgMemChange& in_change, ORXICfgModelerToEngineContext::NAMEDEFF_MODE in_mode) {
    return context->AddChange(in_change, in_mode);
  }

  // The named effectivity paired with the object, or null.
  PLMCfgEePredefEff* Paired(ORXCfgMemObject& in_object) const {
    // An object without a partner is an answer, not an error: the call still has to succeed and
    // pEngine stays null.
    PLMCfgInObject* pEngine = nullptr;
    EXPECT_TRUE(SUCCEEDED(context->GetEEObjectForPCCObject(*in_object.Identity(), pEngine)));
    return PLMCfgEePredefEff::cast(pEngine);
  }
  // The named effectivity that the engine context holds under the object's GUID, or null.
  PLMCfgEePredefEff* Held(ORXCfgMemObject& in_object) const {
    // Computes the GUID from the object's identity again, so a failure set on GetPLMID must be
    // cleared before this is called. The result of GetChange is not looked at; pEff stays null
    // when nothing is found.
    unsigned char bytes[16] = {0};
    EXPECT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*in_object.Identity(), bytes), S_OK);
    PLMCfgEePredefEff* pEff = nullptr;
    context->GetEeExpressionContext().GetChange(PLMCfgInGuid(bytes), pEff);
    return pEff;
  }
  // The size is read before the release, and the release is needed because the list comes back
  // with references. The only model in these tests is the car, so the answer is 0 or 1.
  int ModelsLoaded() const {
    ORXListPtrORXICfgDictionary dictionaries;
    EXPECT_EQ(context->GetDictionaries(dictionaries), S_OK);
    const int n = dictionaries.Size();
    ORXCfgReleaseAll(dictionaries);
    return n;
  }
  // False for a null effectivity, for one without an expression and for one whose expression is of
  // another class.
  bool HasChangeExpression(const PLMCfgEePredefEff* in_pEff) const {
    return in_pEff && PLMCfgEeChangeExpression::cast(in_pEff->getExpr()) != nullptr;
  }

  ORXCfgMemModel* car = nullptr;
};

// The engine status is one less than the modeler's: 1, 2 and 3 become 0, 1 and 2. The values just
// outside, 0 and 4, make the add fail with E_FAIL.
TEST_F(ChangesAndDWS, OnlyModeMakesAPairedNamedEffectivityWithItsStatusAndNoExpression) {
  struct Row {
    int status;  // the applicability's
    HRESULT rc;
    int engineStatus;  // -1: nothing made
  };
  const Row rows[] = {{1, S_OK, 0}, {2, S_OK, 1}, {3, S_OK, 2}, {0, E_FAIL, -1}, {4, E_FAIL, -1}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE("status " + std::to_string(row.status));
    ORXCfgMemChange* change = MakeChange(("ECO-" + std::to_string(++n)).c_str());
    // Written straight into the applicability, replacing the status MakeChange gave it, because 0
    // and 4 have to get in as well.
    change->m_pApplicability->m_status = static_cast<ORXICfgChangeApplicability::PublicationStatus>(row.status);
    // ONLY asks nothing of the change's expression.
    change->m_pApplicability->FailOn("GetDefinitionDependencies", E_ACCESSDENIED);
    change->m_pApplicability->FailOn("GetValuatedDomains", E_ACCESSDENIED);
    CfgTraceCapture capture;
    EXPECT_EQ(Add(*change, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY), row.rc);
    PLMCfgEePredefEff* pEff = Paired(*change);
    if (row.engineStatus < 0) {
      // A status that cannot be translated stops the add before anything is made, so neither the
      // pairing nor the engine context knows the change.
      EXPECT_EQ(pEff, nullptr);
      EXPECT_EQ(Held(*change), nullptr);
      EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: GetPublicationStatus FAILED."});
      continue;
    }
    ASSERT_NE(pEff, nullptr);
    EXPECT_EQ(Held(*change), pEff);
    EXPECT_EQ(pEff->getName().str(), change->Name().str());
    EXPECT_EQ(static_cast<int>(pEff->getPublicationStatus()), row.engineStatus);
    EXPECT_EQ(pEff->getOperationHandlerType(), PLMCfgEePredefEff::TYPE_IN_CONTEXT);
    EXPECT_EQ(pEff->getExpr(), nullptr);
  }
  // Three changes that depend on the car were added, and still no model was loaded: that is left
  // to the full mode.
  EXPECT_EQ(ModelsLoaded(), 0);

  // A name that cannot be read stays empty.
  ORXCfgMemChange* unnamed = MakeChange("ECO-X");
  // Unlike a bad status, an unreadable name does not stop the add of a change. A DWS history is
  // stricter: there the same failure ends the add.
  unnamed->FailOn("GetName", E_ACCESSDENIED);
  EXPECT_EQ(Add(*unnamed, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY), S_OK);
  ASSERT_NE(Held(*unnamed), nullptr);
  EXPECT_EQ(Held(*unnamed)->getName().str(), "");
}

TEST_F(ChangesAndDWS, FullModeLoadsTheModelsAndTakesTheExpressionOfDomainTwoElseFour) {
  struct Row {
    int domain;  // where the change's expression is valued; 0: nowhere
    bool expression;
  };
  // Domains 2 and 4 supply an expression. A text valued in 5 is passed over just like no text at
  // all, and the add still answers S_OK.
  const Row rows[] = {{2, true}, {4, true}, {5, false}, {0, false}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE("domain " + std::to_string(row.domain));
    ORXCfgMemChange* change = MakeChange(("ECO-" + std::to_string(++n)).c_str(), row.domain);
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(Add(*change, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), S_OK);
    PLMCfgEePredefEff* pEff = Paired(*change);
    ASSERT_NE(pEff, nullptr);
    EXPECT_EQ(HasChangeExpression(pEff), row.expression);
    // Looks through all captured lines, since the notice is an ordinary trace line and not an
    // error; it must appear exactly when no expression was taken.
    bool traced = false;
    for (const PLMCfgInTraceLine& line : capture.Of(kChannel)) traced |= line.Text() == "no applicability defined";
    EXPECT_EQ(traced, !row.expression);
    // Stays 1 from the first row to the last, although each row adds another change that depends
    // on the car.
    EXPECT_EQ(ModelsLoaded(), 1);
  }
}

TEST_F(ChangesAndDWS, KnownChangeAnswersAtOnceAndOnlyThenFullGivesTheSameEffectivityItsExpression) {
  ORXCfgMemChange* change = MakeChange("ECO-1");
  ASSERT_EQ(Add(*change, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY), S_OK);
  PLMCfgEePredefEff* pEff = Paired(*change);
  ASSERT_NE(pEff, nullptr);
  EXPECT_EQ(Add(*change, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY), S_OK);
  EXPECT_EQ(pEff->getExpr(), nullptr);

  ASSERT_EQ(Add(*change, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), S_OK);
  // The expression is put into the effectivity that exists already. The pointer must not change,
  // as it is both paired and held, and a second object would split the two views.
  EXPECT_EQ(Paired(*change), pEff);
  EXPECT_EQ(Held(*change), pEff);
  EXPECT_TRUE(HasChangeExpression(pEff));
  EXPECT_EQ(ModelsLoaded(), 1);

  // Known with its expression: nothing is asked of the change again.
  change->FailOn("QueryInterface:ORXICfgApplicabilityHandler", E_ACCESSDENIED);
  for (auto mode : {ORXICfgModelerToEngineContext::NAMEDEFF_FULL, ORXICfgModelerToEngineContext::NAMEDEFF_ONLY})
    EXPECT_EQ(Add(*change, mode), S_OK);
  EXPECT_EQ(Held(*change), pEff);
}

TEST_F(ChangesAndDWS, ExpressionObjectsThatGiveNoEngineExpression) {
  struct Row {
    const char* what;
    HRESULT answer;    // of GetPrivateExpression or GetEeExpression
    // When true, answer goes only into the scope message and the call yields a null result instead
    // of that code.
    bool nothing;      // AnswerNothingOn in place of FailOn
    HRESULT rc;
    const char* error;  // null: none
  };
  // S_FALSE means different things in the two calls: from GetPrivateExpression it says there is no
  // expression and the add succeeds, from GetEeExpression it leaves a null pointer and the add
  // ends with E_FAIL.
  const Row rows[] = {
      {"GetPrivateExpression", S_FALSE, false, S_OK, nullptr},
      {"GetPrivateExpression", S_OK, true, E_FAIL, "ERROR: Call to GetPrivateExpression returns a null pointer."},
      {"GetPrivateExpression", E_ACCESSDENIED, false, E_ACCESSDENIED, "ERROR: GetPrivateExpression FAILED."},
      {"GetEeExpression", S_FALSE, false, E_FAIL, "ERROR: Call to GetEeExpression returns a null pointer."},
      {"GetEeExpression", S_OK, true, E_FAIL, "ERROR: Call to GetEeExpression returns a null pointer."},
      {"GetEeExpression", E_ACCESSDENIED, false, E_ACCESSDENIED, "ERROR: GetEeExpression FAILED."},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + " " + std::to_string(static_cast<long>(row.answer)));
    ORXCfgMemChange* change = MakeChange(("ECO-" + std::to_string(++n)).c_str());
    if (row.nothing)
      change->m_pApplicability->AnswerNothingOn(row.what);
    else
      change->m_pApplicability->FailOn(row.what, row.answer);
    CfgTraceCapture capture;
    EXPECT_EQ(Add(*change, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), row.rc);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              row.error ? std::vector<std::string>{row.error} : std::vector<std::string>{});
    // The effectivity is made and paired before its expression is read, so it survives these
    // failures without one.
    PLMCfgEePredefEff* pEff = Paired(*change);
    ASSERT_NE(pEff, nullptr);
    EXPECT_EQ(pEff->getExpr(), nullptr);

    // The held named effectivity gets its expression at a later full add.
    change->m_pApplicability->ClearFailures();
    EXPECT_EQ(Add(*change, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), S_OK);
    EXPECT_EQ(Held(*change), pEff);
    EXPECT_TRUE(HasChangeExpression(pEff));
  }
}

TEST_F(ChangesAndDWS, FailuresOfTheChangeAndItsModelsEndTheAddWithTheirCode) {
  struct Row {
    const char* object;  // "change", "applicability" or "car"
    const char* operation;
    bool nothing;
    // Used twice: as the code the failing operation returns and as the code expected from the add.
    // In the rows with nothing set, only the second use applies, and it is E_FAIL.
    HRESULT rc;
    const char* error;
    bool paired;  // the named effectivity was made before the failure
  };
  // The effectivity is made once the publication status has been read. Failures up to and
  // including GetPublicationStatus leave nothing behind; those of the dependencies, the models and
  // the valued domains leave it paired and held.
  const Row rows[] = {
      {"change", "GetPLMID", false, E_ACCESSDENIED, "ERROR: GenerateUuidFromPLMPhysicalId failed.", false},
      {"change", "QueryInterface:ORXICfgApplicabilityHandler", false, E_NOINTERFACE,
       "ERROR: QueryInterface on ORXICfgApplicabilityHandler failed.", false},
      {"change", "QueryInterface:ORXICfgApplicabilityHandler", true, E_FAIL,
       "ERROR: QueryInterface returns a null pointer on ORXICfgApplicabilityHandler.", false},
      {"change", "GetApplicability", false, E_ACCESSDENIED, "ERROR: GetApplicability failed.", false},
      {"change", "GetApplicability", true, E_FAIL, "ERROR: GetApplicability returns a null pointer.", false},
      {"applicability", "QueryInterface:ORXICfgCoreExpression", false, E_NOINTERFACE,
       "ERROR: QueryInterface on ORXICfgCoreExpression failed.", false},
      {"applicability", "QueryInterface:ORXICfgCoreExpression", true, E_FAIL,
       "ERROR: QueryInterface returns a null pointer on ORXICfgCoreExpression.", false},
      {"applicability", "GetPublicationStatus", false, E_ACCESSDENIED, "ERROR: GetPublicationStatus FAILED.", false},
      {"applicability", "GetDefinitionDependencies", false, E_ACCESSDENIED,
       "ERROR: GetDefinitionDependencies FAILED.", true},
      {"car", "QueryInterface:ORXICfgModel", false, E_NOINTERFACE, "ERROR: QueryInterface FAILED.", true},
      {"car", "QueryInterface:ORXICfgModel", true, E_FAIL, "ERROR: NULL pointer.", true},
      {"applicability", "GetValuatedDomains", false, E_ACCESSDENIED, "ERROR: GetValuatedDomains failed", true},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.object) + " " + row.operation);
    ORXCfgMemChange* change = MakeChange(("ECO-" + std::to_string(++n)).c_str());
    const std::string object = row.object;
    // The car is the default target and is shared by all rows, while the change and its
    // applicability are new in each.
    ORXCfgMemObject* target = car;
    if (object == "change") target = change;
    if (object == "applicability") target = change->m_pApplicability;
    if (row.nothing)
      target->AnswerNothingOn(row.operation);
    else
      target->FailOn(row.operation, row.rc);
    CfgTraceCapture capture;
    EXPECT_EQ(Add(*change, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), row.rc);
    // Needed before the checks below, because Held reads the change's id again and would trip over
    // the GetPLMID failure; it also frees the car for the next row.
    target->ClearFailures();
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.error});
    EXPECT_EQ(Held(*change) != nullptr, row.paired);
    EXPECT_EQ(Paired(*change) != nullptr, row.paired);
  }
}

TEST_F(ChangesAndDWS, ModelLoadFailureEndsTheAddWithItsCode) {
  ORXCfgMemChange* change = MakeChange("ECO-1");
  car->FailOn("QueryInterface:ORXICfgPrivateModelLoadingStatus", E_ACCESSDENIED);
  CfgTraceCapture capture;
  EXPECT_EQ(Add(*change, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), E_ACCESSDENIED);
  // Loading the model may trace errors of its own first, so only the last message is compared,
  // while the code returned is the one the car gave.
  const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "ERROR: AddModelWithContent FAILED.");
  ASSERT_NE(Paired(*change), nullptr);
  EXPECT_EQ(Paired(*change)->getExpr(), nullptr);
}

// Differs from a change: the handler type is global instead of in-context, the effectivity is not
// defined, and it carries no expression. Adding it also turns on date activation in the engine
// context.
TEST_F(ChangesAndDWS, DWSHistoryBecomesAGlobalNamedEffectivityAndSwitchesOnDatedActivation) {
  ORXCfgMemDWSHistory* dws = MakeDWS("WS-1");
  ASSERT_EQ(context->AddDWS(*dws), S_OK);
  PLMCfgEePredefEff* pEff = Paired(*dws);
  ASSERT_NE(pEff, nullptr);
  EXPECT_EQ(Held(*dws), pEff);
  EXPECT_EQ(pEff->getName().str(), "WS-1");
  EXPECT_EQ(pEff->getOperationHandlerType(), PLMCfgEePredefEff::TYPE_GLOBAL);
  EXPECT_EQ(pEff->isDefined(), 0);
  EXPECT_EQ(pEff->getExpr(), nullptr);
  EXPECT_EQ(context->GetEeExpressionContext().IsDateActivated(), 1);

  // Added again: the same named effectivity, nothing made or paired again.
  EXPECT_EQ(context->AddDWS(*dws), S_OK);
  EXPECT_EQ(Paired(*dws), pEff);
  EXPECT_EQ(Held(*dws), pEff);
}

TEST_F(ChangesAndDWS, EmptyDWSHistoryOnlySwitchesOnDatedActivation) {
  ORXCfgMemDWSHistory* dws = MakeDWS("WS-1", true);
  // Proves that an empty history is never asked for its name: the add would otherwise fail as in
  // the next test.
  dws->FailOn("GetName", E_ACCESSDENIED);
  EXPECT_EQ(context->AddDWS(*dws), S_OK);
  EXPECT_EQ(Paired(*dws), nullptr);
  EXPECT_EQ(Held(*dws), nullptr);
  EXPECT_EQ(context->GetEeExpressionContext().IsDateActivated(), 1);
}

TEST_F(ChangesAndDWS, DWSFailuresEndTheAddWithTheirCode) {
  struct Row {
    const char* operation;
    const char* error;
  };
  const Row rows[] = {{"GetName", "ERROR : GetName for DWS FAILED"},
                      {"GetPLMID", "ERROR: GenerateUuidFromPLMPhysicalId FAILED."}};
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.operation);
    ORXCfgMemDWSHistory* dws = MakeDWS(("WS-" + std::to_string(++n)).c_str());
    dws->FailOn(row.operation, E_ACCESSDENIED);
    CfgTraceCapture capture;
    EXPECT_EQ(context->AddDWS(*dws), E_ACCESSDENIED);
    // Held reads the id again, which would fail in the GetPLMID row if the failure were still set.
    dws->ClearFailures();
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.error});
    EXPECT_EQ(Held(*dws), nullptr);
  }
  // Checked after both rows: a failed add must not have turned on date activation, which therefore
  // comes after the name and the id have been read.
  EXPECT_EQ(context->GetEeExpressionContext().IsDateActivated(), 0);
}

}  // namespace
