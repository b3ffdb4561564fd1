// The composition matrix: an effectivity of child models carried up to the
// criteria of their top model, checked by enumerating the top model's
// configurations on the result's compiled binary; the walk through a chain
// and a shared parent; the refused inputs and modeler reads.
//
// Models: Engine {Motor: Petrol, Electric} and Gearbox {Gear: Manual, Auto}
// are composed into Body {Trim: Eco, Sport}, itself composed into Vehicle
// {Range: City, Long}. Rules: Engine "Trim:Eco <=> Motor:Electric", Gearbox
// "Gear:Auto <=> Trim:Sport", Body "Trim:Sport <=> Range:Long".
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ExpressionHelperStoredForms.h"
#include "ModelerContextFixture.h"
#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgPrivateExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"

namespace {

using helper_test::Choice;
using helper_test::Evaluate;

const char* const kChannel = "ORXCfgExpressionHelper";
// The top bit is set, so the value is a failure code; the cast turns the unsigned-looking literal
// into the signed HRESULT.
constexpr HRESULT kNotDefinedOnModel = static_cast<HRESULT>(0x80090124L);

// SetUp builds the model graph and a context that knows it, Effectivity makes the input of a walk,
// and Ranges and CriteriaModels read the result back. The tests thus compare the Range options
// that are accepted, not the form of the expression.
class CompositionMatrix : public ModelerContextFixture {
protected:
  // Models come first because links and rules are set on them; builds and the plan follow, and the
  // context is initialized last so that it takes in the finished graph.
  void SetUp() override {
    engine = Model("Engine", "Motor", {"Petrol", "Electric"});
    gearbox = Model("Gearbox", "Gear", {"Manual", "Auto"});
    body = Model("Body", "Trim", {"Eco", "Sport"});
    vehicle = Model("Vehicle", "Range", {"City", "Long"});
    // Engine and Gearbox share Body as parent, so a walk starting from both reaches Body twice.
    // Vehicle has no parent and ends the walk.
    engine->m_parents = {body};
    gearbox->m_parents = {body};
    body->m_parents = {vehicle};
    // Each rule sits on the child and ties one of its options to one of the parent. With two
    // options per feature it also fixes the opposite case: Petrol is not Electric, hence not Eco
    // but Sport, and Sport means Long.
    engine->m_rules = {"Trim:Eco <=> Motor:Electric"};
    gearbox->m_rules = {"Gear:Auto <=> Trim:Sport"};
    body->m_rules = {"Trim:Sport <=> Range:Long"};
    // Builds, with one integer twice, and Body's product state with its plan.
    for (int value : {1, 3, 3}) {
      // The identifier uses the current size of builds, giving build0, build1 and build2. The two
      // builds of value 3 are therefore distinct objects with one integer.
      ORXCfgMemBuild* build = nullptr;
      ASSERT_EQ(session->AddBuild(*body, value, ORXPLMID("plm:Body/build" + std::to_string(builds.size())), build),
                S_OK);
      builds.push_back(build);
    }
    // This is the state that Model() added for Body; a refused row later makes its plan list
    // unreadable.
    state = body->m_states[0];
    ASSERT_EQ(session->AddManufPlan(*body, nullptr, "Body", "P1", ORXPLMID("plm:Body/P1"), plan), S_OK);
    state->m_associatedPlans = {plan};
    session->Activate();
    ASSERT_EQ(context->Init(All(), nullptr), S_OK);
  }
  // Failures set on session objects are cleared before the base class tears down, so that its
  // cleanup does not run into them.
  void TearDown() override {
    for (ORXCfgMemObject* object : session->Objects()) object->ClearFailures();
    ModelerContextFixture::TearDown();
  }

  // Checks with EXPECT because ASSERT needs a function returning void. After a failed step the
  // pointers may be null and the next dereference would crash.
  ORXCfgMemModel* Model(const std::string& in_name, const std::string& in_feature,
                        const std::vector<std::string>& in_options) {
    ORXCfgMemModel* model = nullptr;
    EXPECT_EQ(session->AddModel(in_name.c_str(), ORXPLMID("plm:" + in_name), model), S_OK);
    ORXCfgMemFeature* feature = nullptr;
    EXPECT_EQ(session->AddFeature(*model, in_feature.c_str(), true,
                                  ORXPLMID("plm:" + in_name + "/" + in_feature, "plm:" + in_feature), feature),
              S_OK);
    for (const std::string& name : in_options) {
      ORXCfgMemOption* option = nullptr;
      EXPECT_EQ(session->AddOption(*feature, name.c_str(), ORXPLMID("plm:" + name), option), S_OK);
      // Keyed by the bare option name across the four models, so a name used twice would replace
      // the earlier option.
      options[name] = option;
    }
    // A product state, which uses the feature: the context then holds it.
    ORXCfgMemProductState* first = nullptr;
    EXPECT_EQ(session->AddProductState(*model, nullptr, in_name.c_str(), "A", ORXPLMID("plm:" + in_name + "/A"), first),
              S_OK);
    return model;
  }
  // The four models, children before parents; both the fixture's context and Transaction() are
  // built from this list.
  ORXListPtrORXICfgDictionary All() const {
    ORXListPtrORXICfgDictionary list;
    for (ORXCfgMemModel* m : {engine, gearbox, body, vehicle}) list.Append(static_cast<ORXICfgDictionary*>(m));
    return list;
  }
  // Looks the object up in the fixture's context, so it works for objects known since Init. The
  // default type returns the plain object; callers that need a dictionary object or a model name
  // that type.
  template <typename T = PLMCfgInObject>
  T* Engine(ORXCfgMemObject& in_object) const {
    PLMCfgInObject* pEngine = nullptr;
    EXPECT_EQ(context->GetEEObjectForPCCObject(*in_object.Identity(), pEngine), S_OK) << in_object.Name().str();
    return T::cast(pEngine);
  }

  // An effectivity of domain 2 holding one option per model, propagated to
  // those models.
  ORXRefPtr<ORXCfgEffectivityExpression> Effectivity(const std::map<ORXCfgMemModel*, std::string>& in_criteria) {
    // Adopt takes over the reference that new returns, so no further release is needed.
    ORXRefPtr<ORXCfgEffectivityExpression> effectivity = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
        new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, PLMCfgExpressionView_None, nullptr));
    ORXListPtrORXICfgDictionary valid;
    PLMCfgEeEffectivityExpression expression;
    expression.m_domain = 2;
    // The map is ordered by pointer, so which child comes first is not fixed by how a row is
    // written. Expectations must hold for either order.
    for (const auto& c : in_criteria) {
      valid.Append(static_cast<ORXICfgDictionary*>(c.first));
      PLMCfgEeNodeRef leaf;
      EXPECT_EQ(PLMCfgEeOptionNode::Make(*Engine<PLMCfgEeDicoObject>(*options.at(c.second)), leaf), S_OK);
      EXPECT_EQ(expression.setModelCriteria(*Engine<PLMCfgEeModelDico>(*c.first), leaf), S_OK);
    }
    // The models to propagate are set together with the expression. Leaving out one of the two
    // calls gives the states that the "no valid dictionary" and "nothing stored" rows provoke.
    EXPECT_EQ(effectivity->SetValidDictionariesToPropagate(valid), S_OK);
    EXPECT_EQ(effectivity->SetEeExpression(*context, expression, CfgDomain_Unset), S_OK);
    return effectivity;
  }
  // A transaction that holds the four models from the start, so the walk finds the parents already
  // in its context.
  ORXRefPtr<ORXICfgExpressionTransaction> Transaction() const {
    return ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
        ORXCfgExpressionTransactionFactory::GetExpressionTransaction(All(), nullptr));
  }

  // The Range options for which the result holds on Vehicle, found by
  // enumerating Vehicle's configurations on its compiled binary.
  std::set<std::string> Ranges(ORXICfgEffectivityExpression& in_result) const {
    // Asks the compiled binary for domain 2, view 0, with one configuration per Range option. Both
    // names returned means no restriction on Vehicle, an empty set would mean false.
    ORXRefPtr<ORXICfgPrivateExpression> privateExpression;
    EXPECT_EQ(in_result.QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(privateExpression)), S_OK);
    ORXBinary compiled;
    EXPECT_EQ(privateExpression->GetCompiledBinaryCache(compiled), S_OK);
    std::set<std::string> out;
    for (const char* range : {"City", "Long"})
      if (Evaluate(compiled, 2, 0,
                   Choice{Engine<PLMCfgEeModelDico>(*vehicle)->getGuid(),
                          {Engine<PLMCfgEeDicoObject>(*options.at(range))->getGuid()}}))
        out.insert(range);
    return out;
  }
  // The models the result's engine expression has criteria for.
  std::vector<std::string> CriteriaModels(ORXICfgEffectivityExpression& in_result) const {
    ORXRefPtr<ORXICfgPrivateExpression> privateExpression;
    EXPECT_EQ(in_result.QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(privateExpression)), S_OK);
    // Both outputs come back as raw pointers that the caller has to give back: the context is
    // adopted by a smart pointer and the expression goes into a unique_ptr.
    ORXICfgModelerToEngineContext* pContext = nullptr;
    PLMCfgEeExpression* pRead = nullptr;
    EXPECT_EQ(privateExpression->GetEeExpression(pContext, pRead), S_OK);
    ORXRefPtr<ORXICfgModelerToEngineContext> held = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
    std::unique_ptr<PLMCfgEeExpression> read(pRead);
    std::vector<std::string> out;
    // If the expression is of another kind the list stays empty, and the comparison with "Vehicle"
    // fails instead of dereferencing null.
    if (const auto* e = PLMCfgEeEffectivityExpression::cast(pRead))
      for (const auto* mc : e->getAllModelCriteria()) out.push_back(mc->getModel()->getName().ConvertToChar());
    return out;
  }

  ORXCfgMemModel *engine = nullptr, *gearbox = nullptr, *body = nullptr, *vehicle = nullptr;
  std::map<std::string, ORXCfgMemOption*> options;
  // In order of creation, with the values 1, 3 and 3; the row about an unreadable integer uses the
  // second.
  std::vector<ORXCfgMemBuild*> builds;
  ORXCfgMemProductState* state = nullptr;
  ORXCfgMemManufPlan* plan = nullptr;
};

TEST_F(CompositionMatrix, CarriesTheEffectivityUpToTheTopModel) {
  struct Row {
    const char* name;
    std::map<ORXCfgMemModel*, std::string> criteria;
    // Null carries up the criteria of the models in the row; a model given here limits the walk to
    // that one.
    ORXCfgMemModel* dictionary;
    bool withTransaction;
    std::set<std::string> ranges;
  };
  // Criteria of different models add up. Petrol leads to Sport and so to Long, Manual leads to Eco
  // and so to City, and the "either" row accepts both; a conjunction would leave nothing. Asking
  // for Engine alone drops the Manual part and leaves Long.
  const std::vector<Row> rows = {
      {"chain, petrol", {{engine, "Petrol"}}, nullptr, false, {"Long"}},
      {"chain, electric", {{engine, "Electric"}}, nullptr, true, {"City"}},
      {"shared parent, both constrain", {{engine, "Electric"}, {gearbox, "Manual"}}, nullptr, false, {"City"}},
      {"shared parent, either", {{engine, "Petrol"}, {gearbox, "Manual"}}, nullptr, true, {"City", "Long"}},
      {"shared parent, one model asked", {{engine, "Petrol"}, {gearbox, "Manual"}}, engine, false, {"Long"}},
      {"top model itself", {{vehicle, "City"}}, nullptr, false, {"City"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ORXRefPtr<ORXCfgEffectivityExpression> input = Effectivity(row.criteria);
    // Rows alternate between a transaction and none, since the result must not depend on whose
    // context the walk uses.
    ORXRefPtr<ORXICfgExpressionTransaction> transaction = row.withTransaction ? Transaction() : nullptr;
    ORXICfgEffectivityExpression* pResult = nullptr;
    ASSERT_EQ(ORXCfgExpressionHelper::GetEffectivityExpressionByCompositionMatrix(*input, pResult, row.dictionary,
                                                                                  transaction.get()),
              S_OK);
    // The caller receives a reference with the raw pointer, and adopting it releases it at the end
    // of the row.
    ORXRefPtr<ORXICfgEffectivityExpression> result = ORXRefPtr<ORXICfgEffectivityExpression>::Adopt(pResult);
    ASSERT_TRUE(result);
    ORXCfgDiversityDomain domain = CfgDomain_Unset;
    EXPECT_EQ(result->GetDiversityDomain(domain), S_OK);
    EXPECT_EQ(domain, CfgDomain_ConfigChange);
    // The children's criteria must be gone: a leftover one for Engine or Body would show up here,
    // although Ranges, which looks at Vehicle alone, would not notice it.
    EXPECT_EQ(CriteriaModels(*result), std::vector<std::string>{"Vehicle"});
    EXPECT_EQ(Ranges(*result), row.ranges);
  }
}

TEST_F(CompositionMatrix, ASharedParentIsProcessedOnce) {
  ORXRefPtr<ORXCfgEffectivityExpression> input = Effectivity({{engine, "Electric"}, {gearbox, "Manual"}});
  // The walk is visible through its trace lines, so this test depends on their wording.
  CfgTraceCapture capture(kChannel);
  ORXICfgEffectivityExpression* pResult = nullptr;
  ASSERT_EQ(ORXCfgExpressionHelper::GetEffectivityExpressionByCompositionMatrix(*input, pResult, nullptr, nullptr),
            S_OK);
  ORXRefPtr<ORXICfgEffectivityExpression> result = ORXRefPtr<ORXICfgEffectivityExpression>::Adopt(pResult);
  std::vector<std::string> walk;
  // rfind with position 0 tests for a prefix. The offsets 24 and 36 are the lengths of the two
  // prefixes, so substr leaves the number.
  for (const PLMCfgInTraceLine& line : capture.Of(kChannel)) {
    const std::string text = line.Text();
    if (text.rfind("Current model ", 0) == 0) walk.push_back("visit");
    if (text.rfind("Number of parent models ", 0) == 0) walk.push_back("process " + text.substr(24));
    if (text.rfind("Number of target dictionaries found ", 0) == 0) walk.push_back("targets " + text.substr(36));
  }
  // Engine, Gearbox, Body (from Engine), Body again (skipped), Vehicle.
  EXPECT_EQ(walk, (std::vector<std::string>{"visit", "process 1", "visit", "process 1", "visit", "process 1", "visit",
                                            "visit", "process 0", "targets 1"}));
}

TEST_F(CompositionMatrix, TheTransactionsContextKeepsWhatTheWalkAdded) {
  ORXRefPtr<ORXCfgEffectivityExpression> input = Effectivity({{engine, "Petrol"}});
  // The transaction starts out knowing Engine alone, so Body and Vehicle have to be added during
  // the walk.
  ORXListPtrORXICfgDictionary engineOnly;
  engineOnly.Append(static_cast<ORXICfgDictionary*>(engine));
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
      ORXCfgExpressionTransactionFactory::GetExpressionTransaction(engineOnly, nullptr));
  ORXICfgEffectivityExpression* pResult = nullptr;
  ASSERT_EQ(
      ORXCfgExpressionHelper::GetEffectivityExpressionByCompositionMatrix(*input, pResult, nullptr, transaction.get()),
      S_OK);
  ORXRefPtr<ORXICfgEffectivityExpression> result = ORXRefPtr<ORXICfgEffectivityExpression>::Adopt(pResult);
  EXPECT_EQ(Ranges(*result), std::set<std::string>{"Long"});
  // Asks the transaction for its own context. The fixture's context has known Vehicle since SetUp
  // and would prove nothing.
  ORXRefPtr<ORXICfgModelerToEngineContext> held;
  ASSERT_EQ(transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(held)), S_OK);
  PLMCfgInObject* pVehicle = nullptr;
  EXPECT_EQ(held->GetEEObjectForPCCObject(*vehicle->Identity(), pVehicle), S_OK);
  EXPECT_NE(PLMCfgEeModelDico::cast(pVehicle), nullptr);
}

// Each row starts from a working chain or a deliberately incomplete input, breaks one thing, and
// expects the code, the last error line and a null output.
TEST_F(CompositionMatrix, RefusedInputsAndReadsLeaveNoOutputAndNoReference) {
  struct Row {
    const char* name;
    std::function<void()> arrange;
    bool primed;  // given a transaction that knows every model already, so the walk's own reads are reached
    HRESULT rc;
    const char* message;
  };
  // Captured by reference by the row functions, which set them just before the call; the loop
  // resets both between rows.
  ORXCfgMemModel* dictionary = nullptr;
  ORXRefPtr<ORXCfgEffectivityExpression> input;
  const auto chain = [&] { input = Effectivity({{engine, "Petrol"}}); };
  const std::vector<Row> rows = {
      {"dictionary not among the models",
       [&] {
         // Gearbox is part of the graph, but the effectivity has its criterion on Engine, so
         // asking for Gearbox is refused.
         chain();
         dictionary = gearbox;
       },
       false, kNotDefinedOnModel, "ERROR: Current effectivity isn't defined on the specified model"},
      {"no valid dictionary",
       [&] {
         // No models were set on this input. Although Engine is not among them either, the empty
         // list is reported with its own code, E_FAIL, not as a wrong model.
         input = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
             new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, PLMCfgExpressionView_None, nullptr));
         dictionary = engine;
       },
       false, E_FAIL, "ERROR: No model to process for input effectivity expression"},
      {"nothing stored",
       [&] {
         // The reverse case: Engine is set as a valid model, but no expression was stored.
         input = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
             new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, PLMCfgExpressionView_None, nullptr));
         ORXListPtrORXICfgDictionary valid;
         valid.Append(static_cast<ORXICfgDictionary*>(engine));
         EXPECT_EQ(input->SetValidDictionariesToPropagate(valid), S_OK);
       },
       false, E_FAIL, "ERROR: Call to GetEeExpression() returns a null pointer."},
      {"identifier of a parent",
       [&] {
         // Vehicle is two steps above Engine, so the failure arises while the parents are being
         // followed, not on the input's own model.
         chain();
         vehicle->FailOn("GetPLMID", E_ACCESSDENIED);
       },
       false, E_ACCESSDENIED, "ERROR: Call to GetPLMID() on Model failed"},
      {"parents unreadable",
       [&] {
         // Engine's parents can still be read; the failure comes one level up, at Body.
         chain();
         body->FailOn("GetParentModels", E_ACCESSDENIED);
       },
       false, E_ACCESSDENIED, "ERROR: Call to GetParentModels() on model failed"},
      {"rules unreadable",
       [&] {
         chain();
         body->FailOn("GetCompositionRules", E_ACCESSDENIED);
       },
       false, E_ACCESSDENIED, "ERROR: Call to GetCompositionRules() on model failed"},
      {"rule that does not parse",
       [&] {
         // The right side of the equivalence is left out, so the text is read without trouble and
         // fails when the rule is added.
         chain();
         body->m_rules = {"Trim:Sport <=>"};
       },
       false, E_INVALIDARG, "ERROR: Call to addCompositionRulesForModels() failed."},
      {"product states unreadable",
       [&] {
         chain();
         body->FailOn("GetProductStates", E_ACCESSDENIED);
       },
       true, E_ACCESSDENIED, "ERROR: Call to GetProductStates() on model failed"},
      {"null product state",
       [&] {
         chain();
         // Added behind the valid state, so a good element is handled before the null one.
         body->m_states.push_back(nullptr);
       },
       true, E_FAIL, "ERROR: List contains a null pointer on product state"},
      {"plans of a state unreadable",
       [&] {
         chain();
         state->FailOn("GetAssociatedManufPlans", E_ACCESSDENIED);
       },
       false, E_ACCESSDENIED, "ERROR: Unable to retrieve associated manufacturing plan from state"},
      {"null plan",
       [&] {
         chain();
         state->m_associatedPlans.push_back(nullptr);
       },
       false, E_FAIL, "ERROR: List contains a null pointer on manufacturing plan"},
      {"builds unreadable",
       [&] {
         chain();
         body->FailOn("GetBuilds", E_ACCESSDENIED);
       },
       false, E_ACCESSDENIED, "ERROR: Call to GetBuilds() on model failed"},
      {"integer of a build unreadable",
       [&] {
         chain();
         // The second build fails, which shows that values are read beyond the first.
         builds[1]->FailOn("GetValue", E_ACCESSDENIED);
       },
       false, E_ACCESSDENIED, "ERROR: Call to GetValue() on build failed"},
      {"null build",
       [&] {
         chain();
         body->m_builds.push_back(nullptr);
       },
       false, E_FAIL, "ERROR: List contains a null pointer on build"},
  };
  // Copies of the lists that rows overwrite or extend. ClearFailures undoes the set failures but
  // not such edits, so the loop puts these back itself.
  const std::vector<ORXUnicodeString> rules = body->m_rules;
  const std::vector<ORXCfgMemProductState*> states = body->m_states;
  const std::vector<ORXCfgMemBuild*> bodyBuilds = body->m_builds;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    dictionary = nullptr;
    // Created before arrange runs. The other way round, the failures and null entries would hit
    // the building of the transaction and not the walk.
    ORXRefPtr<ORXICfgExpressionTransaction> transaction = row.primed ? Transaction() : nullptr;
    row.arrange();
    // A non-null marker that is not dereferenced; with null as the start value the check below
    // could not tell whether the call reset the output.
    ORXICfgEffectivityExpression* pResult = reinterpret_cast<ORXICfgEffectivityExpression*>(0x10);
    CfgTraceCapture capture;
    EXPECT_EQ(ORXCfgExpressionHelper::GetEffectivityExpressionByCompositionMatrix(*input, pResult, dictionary,
                                                                                  transaction.get()),
              row.rc);
    EXPECT_EQ(pResult, nullptr);
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    ASSERT_FALSE(errors.empty());
    // Looks at the last error line, which leaves room for lines from inner steps before it.
    EXPECT_EQ(errors.back(), row.message);
    for (ORXCfgMemObject* object : session->Objects()) object->ClearFailures();
    body->m_rules = rules;
    body->m_states = states;
    body->m_builds = bodyBuilds;
    // Written out as in SetUp instead of saved, since the plan list held just this one plan.
    state->m_associatedPlans = {plan};
    // Drops the input before the next row, so nothing it refers to is carried over.
    input.reset();
  }
}

}  // namespace
