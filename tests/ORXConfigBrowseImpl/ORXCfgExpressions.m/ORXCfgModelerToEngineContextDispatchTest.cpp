// Element dispatch (Init, the AddElements family) and filterable
// effectivities of the modeler-to-engine context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ModelerContextFixture.h"
#include "ORXCfgAttributeNames.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEePredefEff.h"

namespace {

// Trace channel that AnyLine and the ErrorMessages calls read, so a line written to another
// channel does not satisfy these tests.
const char* const kChannel = "ORXCfgModelerToEngineContext";
// Expression text that AddFilterable gives by default. It refers to no model and no other
// filterable, so a test that needs such a dependency adds it through m_models or Inherits.
const char* const kAlwaysTrue = "<EffectivityExpression Domain=\"2\"><Global><True/></Global></EffectivityExpression>";

using Mode = ORXICfgModelerToEngineContext;

// Matches a whole text, not a part of one: "GetParentFeature" is not found in a list that holds
// only "GetParentFeature returns null". Expected messages must therefore be written out in full,
// with their "ERROR: " prefix where there is one.
bool Contains(const std::vector<std::string>& in_texts, const std::string& in_text) {
  return std::find(in_texts.begin(), in_texts.end(), in_text) != in_texts.end();
}
// Unlike Contains, this looks for a fragment, and in all lines of the channel rather than just the
// error messages, so it suits checks on ordinary trace output.
bool AnyLine(const CfgTraceCapture& in_capture, const std::string& in_text) {
  for (const PLMCfgInTraceLine& line : in_capture.Of(kChannel))
    if (line.Text().find(in_text) != std::string::npos) return true;
  return false;
}

// Builds modeler objects in the session and hands them to the context. The two steps are separate:
// an object made by AddModel, AddFeature, AddOption or AddFilterable stays unknown to the context
// until KnownModel, Dispatch or a direct context call brings it in. Tests then look at the pairing
// through Paired and EngineModel.
class ElementDispatch : public ModelerContextFixture {
protected:
  // Creates the model in the session only. The kinds say which content counts as loaded with the
  // model, and the dispatch tests use them to open or close the way to an adder.
  ORXCfgMemModel* AddModel(const char* in_name, std::vector<int> in_kinds) {
    ORXCfgMemModel* model = nullptr;
    EXPECT_EQ(session->AddModel(in_name, ORXPLMID(std::string("model:") + in_name), model), S_OK);
    model->m_loadedKinds = std::move(in_kinds);
    return model;
  }
  // A model known to the context (added without content).
  ORXCfgMemModel* KnownModel(const char* in_name, std::vector<int> in_kinds) {
    // The order of these calls matters in tests with several models: the one made known last is
    // the one whose kinds decide what a dispatch does.
    ORXCfgMemModel* model = AddModel(in_name, std::move(in_kinds));
    EXPECT_EQ(context->AddModelCriteria(*model, 1), S_OK);
    return model;
  }
  ORXCfgMemFeature* AddFeature(ORXCfgMemModel& in_model, const char* in_name, const char* in_logicalId) {
    ORXCfgMemFeature* feature = nullptr;
    EXPECT_EQ(session->AddFeature(in_model, in_name, true, ORXPLMID(in_logicalId), feature), S_OK);
    return feature;
  }
  // The identifier is built from the option name alone, without the feature. Adding "Red1" under
  // two features therefore uses the same identifier twice, which is how a test gives one option
  // two parents.
  ORXCfgMemOption* AddOption(ORXCfgMemFeature& in_feature, const char* in_name) {
    ORXCfgMemOption* option = nullptr;
    EXPECT_EQ(session->AddOption(in_feature, in_name, ORXPLMID(std::string("option:") + in_name), option), S_OK);
    return option;
  }
  // Replaces the expression text of the effectivity that the session made with the filterable.
  // Passing an empty text gives a filterable whose expression has nothing to read.
  ORXCfgMemFilterable* AddFilterable(const char* in_name, const char* in_xml = kAlwaysTrue) {
    ORXCfgMemFilterable* filterable = nullptr;
    EXPECT_EQ(session->AddFilterable(in_name, ORXPLMID(std::string("plm:") + in_name), true, filterable), S_OK);
    filterable->m_pEffectivity->m_expression.m_xml = in_xml;
    return filterable;
  }
  // Records the link in one direction, on the heir's expression only. A cycle needs one call for
  // each direction, or a filterable that inherits itself.
  static void Inherits(ORXCfgMemFilterable& in_heir, ORXCfgMemFilterable& in_inherited) {
    in_heir.m_pEffectivity->m_expression.m_inherited.push_back(&in_inherited);
  }

  // An object without a partner is not an error here: the call must still succeed and leaves the
  // pointer null. Tests read null as "not added", so a failing lookup is reported separately by
  // the EXPECT.
  PLMCfgInObject* Paired(ORXCfgMemObject& in_object) const {
    PLMCfgInObject* pEngine = nullptr;
    EXPECT_TRUE(SUCCEEDED(context->GetEEObjectForPCCObject(*in_object.Identity(), pEngine)));
    return pEngine;
  }
  // Null for a model the context does not know; some tests rely on that to show a model was left
  // out.
  PLMCfgEeModelDico* EngineModel(ORXCfgMemModel& in_model) const { return PLMCfgEeModelDico::cast(Paired(in_model)); }

  // Sends the entries through the overload for untyped lists, which sorts them by kind itself. A
  // null pointer is kept as a null entry rather than dropped, so tests can place one at a chosen
  // position.
  HRESULT Dispatch(std::vector<ORXCfgMemObject*> in_entries, Mode::NAMEDEFF_MODE in_mode = Mode::NAMEDEFF_FULL) {
    ORXListPtrORXBaseUnknown list;
    for (ORXCfgMemObject* p : in_entries) list.Append(p ? p->Identity() : nullptr);
    return static_cast<ORXICfgModelerToEngineContext&>(*context).AddElements(list, in_mode);
  }
};

// ---- empty and null entries -------------------------------------------------

TEST_F(ElementDispatch, EmptyListsAnswerEachOperationsOwnCode) {
  // The empty list has no common answer: the untyped, dictionary and entity lists give S_FALSE,
  // while the filterable list gives S_OK. Callers that compare with S_OK see these as different
  // results.
  ORXICfgModelerToEngineContext& ctx = *context;
  CfgTraceCapture capture(kChannel);
  EXPECT_EQ(ctx.AddElements(ORXListPtrORXBaseUnknown(), Mode::NAMEDEFF_FULL), S_FALSE);
  EXPECT_TRUE(AnyLine(capture, "no element"));

  // A second capture is needed because the first already holds a "no element" line, which would
  // spoil the check that the dictionary call writes none.
  CfgTraceCapture dictionaries(kChannel);
  EXPECT_EQ(ctx.AddElements(ORXListPtrORXICfgDictionary()), S_FALSE);
  EXPECT_TRUE(AnyLine(dictionaries, "no dictionary"));
  EXPECT_FALSE(AnyLine(dictionaries, "no element"));  // the dispatcher is not called

  EXPECT_EQ(ctx.AddElements(ORXListPtrORXICfgFilterable(), Mode::NAMEDEFF_FULL), S_OK);
  EXPECT_EQ(ctx.AddElements(ORXListPtrORXICfgPLMEntity(), Mode::NAMEDEFF_FULL), S_FALSE);
  // None of the empty calls above switches dates on, whereas Init does so even for an empty list.
  EXPECT_EQ(context->GetEeExpressionContext().IsDateActivated(), 0);
}

// The model is known and its empty kinds would let the feature in, so a feature left unpaired is
// the effect of the null entry after it.
TEST_F(ElementDispatch, NullEntriesFailAndKeepWhatCameBefore) {
  ORXCfgMemModel* car = KnownModel("Car", {});
  ORXCfgMemFeature* color = AddFeature(*car, "Color", "feature:Color");
  {
    CfgTraceCapture capture;
    EXPECT_EQ(Dispatch({color, nullptr}), E_FAIL);
    EXPECT_TRUE(Contains(ErrorMessages(capture, kChannel), "ERROR: pCBU is a NULL pointer."));
  }
  EXPECT_EQ(Paired(*color), nullptr);  // pass 2 does not run after a failing pass 1

  ORXICfgModelerToEngineContext& ctx = *context;
  ORXListPtrORXICfgDictionary dictionaries;
  dictionaries.Append(nullptr);
  ORXListPtrORXICfgFilterable filterables;
  filterables.Append(nullptr);
  ORXListPtrORXICfgPLMEntity entities;
  entities.Append(nullptr);
  CfgTraceCapture capture(kChannel);
  EXPECT_EQ(ctx.AddElements(dictionaries), E_FAIL);
  EXPECT_EQ(ctx.AddElements(filterables, Mode::NAMEDEFF_FULL), E_FAIL);
  EXPECT_EQ(ctx.AddElements(entities, Mode::NAMEDEFF_FULL), E_FAIL);
  const auto errors = ErrorMessages(capture, kChannel);
  // One message for each of the three typed lists, all gathered in the same capture; a count of 2
  // would mean that one overload failed for another reason.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "ERROR: Retrieved element is null"), 3);
  EXPECT_FALSE(AnyLine(capture, "nbElem"));  // none reached the dispatcher
}

// ---- features, options and usages -----------------------------------------

TEST_F(ElementDispatch, FeaturesOptionsAndUsagesReachEveryKnownModelAsKindOneAllows) {
  struct Case {
    const char* entry;  // "feature", "option" or "usage"
    std::vector<int> kinds;
    bool attached;
  };
  // With kind 1 on the last model, a feature or an option attaches nothing and the dispatch still
  // answers S_OK. A usage ignores that kind and brings its parent feature in both rows.
  const Case cases[] = {
      {"feature", {}, true},  {"feature", {1}, false}, {"option", {}, true},
      {"option", {1}, false}, {"usage", {}, true},     {"usage", {1}, true},  // usages whatever the kinds
  };
  // The context is shared by all rows, so models of earlier rows stay known. The number keeps
  // names and identifiers apart, and the counts below are read only from the two models new to the
  // row.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " kinds " + std::to_string(c.kinds.size()));
    const std::string tag = std::to_string(++n);
    ORXCfgMemModel* first = KnownModel(("A" + tag).c_str(), {});
    ORXCfgMemModel* last = KnownModel(("B" + tag).c_str(), c.kinds);  // its kinds gate the dispatch
    ORXCfgMemFeature* feature = AddFeature(*first, ("Color" + tag).c_str(), ("feature:Color" + tag).c_str());
    ORXCfgMemFeature* second = AddFeature(*last, ("Trim" + tag).c_str(), ("feature:Trim" + tag).c_str());
    ORXCfgMemOption* red = AddOption(*feature, ("Red" + tag).c_str());
    AddOption(*second, ("Red" + tag).c_str());  // the option's second parent
    ORXCfgMemObject* entry = feature;
    if (std::string(c.entry) == "option") entry = red;
    // The usage exists because AddOption was called on the feature above; without that call the
    // list would have no front.
    if (std::string(c.entry) == "usage") entry = feature->m_optionUsages.front();
    EXPECT_EQ(Dispatch({entry}), S_OK);
    // The one feature (the option's first parent) is attached to both models.
    EXPECT_EQ(Paired(*feature) != nullptr, c.attached);
    // In row 4, option with kind 1, both A4 and B4 stay at 0 features. In row 3 both get 1,
    // although the feature was created in A3 only.
    EXPECT_EQ(EngineModel(*first)->getFeatures().size(), c.attached ? 1u : 0u);
    EXPECT_EQ(EngineModel(*last)->getFeatures().size(), c.attached ? 1u : 0u);
    // Only the first parent of an option is followed. A change that walked all parents would pair
    // this feature too and raise the counts above to 2.
    EXPECT_EQ(Paired(*second), nullptr);
  }
}

// The model exists in the session but was never handed to the context. Having nowhere to attach a
// feature counts as success, without an error line.
TEST_F(ElementDispatch, AFeatureWithNoKnownModelAddsNothing) {
  ORXCfgMemModel* car = AddModel("Car", {});
  ORXCfgMemFeature* color = AddFeature(*car, "Color", "feature:Color");
  CfgTraceCapture capture;
  EXPECT_EQ(Dispatch({color}), S_OK);
  EXPECT_TRUE(ErrorMessages(capture, kChannel).empty());
  EXPECT_EQ(Paired(*color), nullptr);
}

// Two ways to fail are told apart: a call that returns an error passes its own code on, while a
// call that succeeds but answers nothing becomes E_FAIL. The model is known and would accept the
// feature, so the final null shows that no case attached it.
TEST_F(ElementDispatch, ParentFeatureFailuresStopTheDispatch) {
  ORXCfgMemModel* car = KnownModel("Car", {});
  ORXCfgMemFeature* color = AddFeature(*car, "Color", "feature:Color");
  ORXCfgMemOption* red = AddOption(*color, "Red");
  ORXCfgMemObject* usage = color->m_optionUsages.front();
  struct Case {
    ORXCfgMemObject* entry;
    const char* operation;
    bool nothing;  // answer nothing instead of failing
    HRESULT expected;
    const char* message;
  };
  const Case cases[] = {
      {usage, "GetParentFeature", false, E_ACCESSDENIED, "GetParentFeature"},
      {usage, "GetParentFeature", true, E_FAIL, "GetParentFeature returns null"},
      {red, "GetParentFeatures", false, E_ACCESSDENIED,
       "ERROR: Unable to retrieve parent feature of ConfigOptionFeature."},
      {red, "GetParentFeatures", true, E_FAIL, "ERROR: unexpected - no option usages found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.nothing)
      c.entry->AnswerNothingOn(c.operation);
    else
      c.entry->FailOn(c.operation, E_ACCESSDENIED);
    CfgTraceCapture capture;
    EXPECT_EQ(Dispatch({c.entry}), c.expected);
    EXPECT_TRUE(Contains(ErrorMessages(capture, kChannel), c.message));
    // The usage and the option each serve two rows, so a switch left on would carry over into the
    // next row.
    c.entry->ClearFailures();
  }
  EXPECT_EQ(Paired(*color), nullptr);
}

// ---- units step ---------------------------------------------------------------

TEST_F(ElementDispatch, UnitsSeriesIsSwitchedOnWhenTheLastModelDidNotLoadUnits) {
  // Kind 3 is the one missing here and the only difference from the kinds of Van below, so it
  // alone accounts for the different outcome.
  ORXCfgMemModel* car = KnownModel("Car", {1, 2, 4, 5});
  ORXCfgMemBuild* build = nullptr;
  ASSERT_EQ(session->AddBuild(*car, 1, ORXPLMID("build:1"), build), S_OK);
  // Shows that the series was off after the model was added, so the dispatch is what switches it
  // on.
  ASSERT_FALSE(EngineModel(*car)->isEvolutionSeriesEnabled(PLMCfgEeSerialVar::SERIAL_UNIT));
  EXPECT_EQ(Dispatch({build}), S_OK);  // an entry of no dispatched kind is passed over
  EXPECT_TRUE(EngineModel(*car)->isEvolutionSeriesEnabled(PLMCfgEeSerialVar::SERIAL_UNIT));

  // Van is now the last model known. Its kinds include 3, so the same entry no longer switches the
  // series on, even though Car without kind 3 is still in the context.
  ORXCfgMemModel* van = KnownModel("Van", {1, 2, 3, 4, 5});  // units loaded, none in the model
  EXPECT_EQ(Dispatch({build}), S_OK);
  EXPECT_FALSE(EngineModel(*van)->isEvolutionSeriesEnabled(PLMCfgEeSerialVar::SERIAL_UNIT));
}

// ---- mixed lists reaching their adders -------------------------------------------

TEST_F(ElementDispatch, FeaturesWaitForTheModelsOfTheWholeList) {
  // Kind 1 is left out so that the feature may attach. The models are added in a first pass and
  // the feature in a second; in a single pass the feature would meet no known model and be dropped
  // with S_OK, as AFeatureWithNoKnownModelAddsNothing shows.
  ORXCfgMemModel* car = AddModel("Car", {2, 3, 4, 5});
  ORXCfgMemFeature* color = AddFeature(*car, "Color", "feature:Color");
  ORXCfgMemModel* van = AddModel("Van", {2, 3, 4, 5});
  EXPECT_EQ(Dispatch({color, car, van}), S_OK);  // the feature comes before the models
  EXPECT_NE(Paired(*color), nullptr);
  EXPECT_EQ(EngineModel(*car)->getFeatures().size(), 1u);
  EXPECT_EQ(EngineModel(*van)->getFeatures().size(), 1u);
}

// A row expecting false still expects S_OK from the dispatch: an entry whose kind was already
// loaded with the model is passed over, not refused. For tracks and milestones that is kind 5; the
// plan is added although kind 4 is present.
TEST_F(ElementDispatch, EvolutionCriteriaReachTheirAddersAsTheLoadedKindsAllow) {
  ASSERT_EQ(std::getenv("CFG_BRANCHING"), nullptr) << "this test is for branching off";
  struct Case {
    const char* entry;  // "state", "plan", "track" or "milestone"
    std::vector<int> kinds;
    bool added;
  };
  const Case cases[] = {
      {"state", {1, 2, 3, 4, 5}, true},  // branching off: whatever the kinds
      {"plan", {1, 2, 3, 4, 5}, true},       {"track", {1, 2, 3, 4}, true},
      {"track", {1, 2, 3, 4, 5}, false},     {"milestone", {1, 2, 3, 4}, true},
      {"milestone", {1, 2, 3, 4, 5}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " kinds " + std::to_string(c.kinds.size()));
    const std::string tag = std::to_string(++n);
    // A new model for each row becomes the last one known, so the kinds of this row decide and not
    // those of an earlier one.
    ORXCfgMemModel* model = AddModel(("M" + tag).c_str(), c.kinds);
    ORXCfgMemProductState* state = nullptr;
    ASSERT_EQ(session->AddProductState(*model, nullptr, "S", "A", ORXPLMID("state:" + tag), state), S_OK);
    ORXCfgMemManufPlan* plan = nullptr;
    ASSERT_EQ(session->AddManufPlan(*model, nullptr, "P", "1", ORXPLMID("plan:" + tag), plan), S_OK);
    ORXCfgMemTrack* track = nullptr;
    ASSERT_EQ(session->AddTrack(*model, ("T" + tag).c_str(), "D", ORXPLMID("track:" + tag), track), S_OK);
    ORXCfgMemMilestone* milestone = nullptr;
    ASSERT_EQ(session->AddMilestone(*track, nullptr, "MS", ORXPLMID("milestone:" + tag), nullptr, milestone), S_OK);
    // Known without its content: the dispatch alone adds the entry.
    ASSERT_EQ(context->AddModelCriteria(*model, 1), S_OK);
    const std::string entry = c.entry;
    // The casts give the branches one type; pointers to four different classes have no common type
    // for the conditional operator.
    ORXCfgMemObject* object = entry == "state"   ? static_cast<ORXCfgMemObject*>(state)
                              : entry == "plan"  ? static_cast<ORXCfgMemObject*>(plan)
                              : entry == "track" ? static_cast<ORXCfgMemObject*>(track)
                                                 : static_cast<ORXCfgMemObject*>(milestone);
    // A milestone can only be placed on a track that is already paired. In the row that expects no
    // adding the track is left out on purpose: reaching the adder would then fail, so S_OK below
    // shows that the entry was stopped before it.
    if (entry == "milestone" && c.added) {
      ASSERT_EQ(Dispatch({track}), S_OK);  // its track first
    }
    EXPECT_EQ(Dispatch({object}), S_OK);
    EXPECT_EQ(Paired(*object) != nullptr, c.added);
  }
}

// Covers two ways for a model to enter the context: listed in Init, or named by the expression of
// a filterable that is added later.
TEST_F(ElementDispatch, InitLoadsTheModelsAndAFilterableBringsItsOwn) {
  ORXCfgMemModel* car = AddModel("Car", {});
  ORXListPtrORXICfgDictionary dictionaries;
  dictionaries.Append(car);
  EXPECT_EQ(context->Init(dictionaries, nullptr), S_OK);
  EXPECT_NE(EngineModel(*car), nullptr);
  EXPECT_EQ(context->GetEeExpressionContext().IsDateActivated(), 1);

  ORXCfgMemModel* van = AddModel("Van", {});
  ORXCfgMemFilterable* rack = AddFilterable("Rack");
  // Van is never handed over directly; this reference is the only path by which it can become
  // known.
  rack->m_pEffectivity->m_expression.m_models.push_back(van);
  EXPECT_EQ(context->AddFilterableEff(*rack), S_OK);
  const PLMCfgEeBasicEff* pEff = PLMCfgEeBasicEff::cast(Paired(*rack));
  ASSERT_NE(pEff, nullptr);
  ASSERT_NE(EngineModel(*van), nullptr);
  // Looks for the very engine object paired with Van, so an effectivity holding a separate copy of
  // the model would not pass.
  EXPECT_NE(std::find(pEff->getModels().begin(), pEff->getModels().end(), EngineModel(*van)), pEff->getModels().end());
}

// Puts a change and a history in one list to show that both end as predefined effectivities, and
// that the mode given to the dispatcher reaches the adder of the change.
TEST_F(ElementDispatch, ChangesTakeTheDispatchersModeAndDWSHistoriesTheirAdder) {
  ORXCfgMemModel* car = AddModel("Car", {});
  ORXCfgMemChange* change = nullptr;
  ASSERT_EQ(session->AddChange("ECO-1", ORXPLMID("plm:eco-1"), ORXICfgChangeApplicability::OFFICIALIZED, change),
            S_OK);
  // Gives the expression a model to bring in, so that the mode makes a visible difference at the
  // end of the test.
  change->m_pApplicability->m_expression.m_models.push_back(car);
  ORXCfgMemDWSHistory* dws = nullptr;
  ASSERT_EQ(session->AddDWSHistory("WS-1", ORXPLMID("plm:ws-1"), false, dws), S_OK);
  EXPECT_EQ(Dispatch({change, dws}, Mode::NAMEDEFF_ONLY), S_OK);
  EXPECT_NE(PLMCfgEePredefEff::cast(Paired(*change)), nullptr);
  EXPECT_NE(PLMCfgEePredefEff::cast(Paired(*dws)), nullptr);
  EXPECT_EQ(EngineModel(*car), nullptr);  // named effectivity only: its expression's models stay out
}

// ---- Init ---------------------------------------------------------------------

TEST_F(ElementDispatch, InitWithAnEmptyListActivatesDates) {
  ORXRawCollint codes;
  codes.Append(CfgCriteria_Evolution_Unit);
  // The list needs elements of one type, hence the casts: a bare null and the address of the
  // collection would not agree. Both runs expect the same result, with or without criteria codes.
  for (const ORXRawCollint* pCodes : {static_cast<const ORXRawCollint*>(nullptr), static_cast<const ORXRawCollint*>(&codes)}) {
    // A new context for each run, since the date switch left on by the first would make the second
    // check pass by itself.
    ORXRefPtr<ORXCfgModelerToEngineContext> fresh =
        ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
    EXPECT_EQ(fresh->Init(ORXListPtrORXICfgDictionary(), pCodes), S_OK);
    EXPECT_EQ(fresh->GetEeExpressionContext().IsDateActivated(), 1);
  }
}

// ---- filterable effectivities ------------------------------------------------

TEST_F(ElementDispatch, AFilterableBecomesABasicEffectivityNamedByItsExternalId) {
  ORXCfgMemFilterable* bracket = AddFilterable("Bracket");
  // Differs from the name "Bracket" on purpose, so the check on the engine name tells which of the
  // two was used.
  bracket->SetAttribute(A_PLM_ExternalID, ORXUnicodeString("Bracket-Ext"));
  ORXListPtrORXICfgFilterable list;
  list.Append(bracket);
  EXPECT_EQ(context->AddElements(list, Mode::NAMEDEFF_FULL), S_OK);
  const PLMCfgEeBasicEff* pEff = PLMCfgEeBasicEff::cast(Paired(*bracket));
  ASSERT_NE(pEff, nullptr);
  EXPECT_EQ(std::string(pEff->getName().str()), "Bracket-Ext");
  EXPECT_NE(pEff->getExpr(), nullptr);
  EXPECT_TRUE(pEff->getModels().empty());

  // Paired: answered at once, nothing read again.
  bracket->FailOn("GetPrivateEffectivity", E_FAIL);
  EXPECT_EQ(context->AddFilterableEff(*bracket), S_OK);
}

// Each filterable lacks one thing the adding needs: an expression in the expected domain, a text,
// an external identifier or an instance interface. All four end with E_FAIL. The refused interface
// does too, though its own code is E_NOINTERFACE, unlike the steps in the next test, which pass
// their code on.
TEST_F(ElementDispatch, AFilterableWithoutExpressionOrExternalIdStaysUnpaired) {
  ORXCfgMemFilterable* notInDomain = AddFilterable("Elsewhere");
  notInDomain->m_pEffectivity->m_expression.m_domain = CfgDomain_ConfigChange_Evolution;
  ORXCfgMemFilterable* noText = AddFilterable("Empty", "");
  ORXCfgMemFilterable* noName = AddFilterable("NoName");
  noName->AnswerNothingOn("GetValue");
  ORXCfgMemFilterable* noInstance = AddFilterable("NoInstance");
  noInstance->FailOn("QueryInterface:ORXIInstance", E_NOINTERFACE);
  const struct {
    ORXCfgMemFilterable* filterable;
    const char* message;
  } cases[] = {{notInDomain, "ERROR: NULL pointer."},
               {noText, "ERROR: NULL pointer."},
               {noName, "ERROR: NULL pointer."},
               {noInstance, "ERROR: the filterable has no instance interface."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filterable->Name().str());
    CfgTraceCapture capture;
    EXPECT_EQ(context->AddFilterableEff(*c.filterable), E_FAIL);
    EXPECT_TRUE(Contains(ErrorMessages(capture, kChannel), c.message));
    EXPECT_EQ(Paired(*c.filterable), nullptr);
  }
}

// The switches return E_ACCESSDENIED rather than E_FAIL, so a step that replaced the code with a
// general failure would be noticed.
TEST_F(ElementDispatch, AFilterableStepThatFailsEndsTheAddingWithItsCode) {
  const struct {
    bool onEffectivity;  // the switch is on the effectivity, else on the filterable
    const char* operation;
    const char* message;
  } cases[] = {
      {false, "QueryInterface:ORXICfgPrivateFilterable", "ERROR: QueryInterface FAILED."},
      {false, "GetPrivateEffectivity", "ERROR: GetPrivateEffectivity failed"},
      {true, "QueryInterface:ORXICfgCoreExpression", "ERROR: QueryInterface FAILED."},
      {true, "GetAuthorizedDictionaries", "ERROR : GetAuthorizedDictionaries failed"},
      {true, "GetDefinitionDependencies", "ERROR: GetDefinitionDependencies FAILED."},
      {true, "GetPrivateExpression", "ERROR: GetPrivateExpression FAILED."},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    // A new filterable for each row, so no failure switch has to be cleared and no earlier pairing
    // can answer in its place.
    ORXCfgMemFilterable* filterable = AddFilterable(("F" + std::to_string(++n)).c_str());
    // Some steps are calls on the filterable and others on its effectivity; a switch set on the
    // wrong one of the two would never be met.
    ORXCfgMemObject* target = c.onEffectivity ? static_cast<ORXCfgMemObject*>(filterable->m_pEffectivity) : filterable;
    target->FailOn(c.operation, E_ACCESSDENIED);
    CfgTraceCapture capture;
    EXPECT_EQ(context->AddFilterableEff(*filterable), E_ACCESSDENIED);
    EXPECT_TRUE(Contains(ErrorMessages(capture, kChannel), c.message));
    EXPECT_EQ(Paired(*filterable), nullptr);
  }
}

// An inherited filterable that cannot be added leaves its error line in the trace, but the heir is
// still added and answers S_OK. A cycle is treated differently: there the heir fails as well.
TEST_F(ElementDispatch, AFailingInheritedFilterableDoesNotStopItsHeir) {
  ORXCfgMemFilterable* rack = AddFilterable("Rack");
  ORXCfgMemFilterable* bracket = AddFilterable("Bracket");
  Inherits(*rack, *bracket);
  bracket->FailOn("GetPrivateEffectivity", E_ACCESSDENIED, 1);  // the first adding only
  CfgTraceCapture capture;
  EXPECT_EQ(context->AddFilterableEff(*rack), S_OK);
  EXPECT_TRUE(Contains(ErrorMessages(capture, kChannel), "ERROR: GetPrivateEffectivity failed"));
  EXPECT_NE(Paired(*rack), nullptr);
}

// Covers a cycle of one, Self to Self, and a cycle of two, A to B and back to A. Both must end
// with an error line instead of recursing without end.
TEST_F(ElementDispatch, AnInheritanceCycleEnds) {
  ORXCfgMemFilterable* self = AddFilterable("Self");
  Inherits(*self, *self);
  ORXCfgMemFilterable* a = AddFilterable("A");
  ORXCfgMemFilterable* b = AddFilterable("B");
  Inherits(*a, *b);
  Inherits(*b, *a);
  // B is not a starting point; it is reached through A, and the check after the loop shows that it
  // was not left half added when the cycle was found.
  for (ORXCfgMemFilterable* p : {self, a}) {
    SCOPED_TRACE(p->Name().str());
    CfgTraceCapture capture;
    EXPECT_EQ(context->AddFilterableEff(*p), E_FAIL);
    EXPECT_TRUE(Contains(ErrorMessages(capture, kChannel), "ERROR: cycle in inherited effectivities"));
    EXPECT_EQ(Paired(*p), nullptr);
  }
  EXPECT_EQ(Paired(*b), nullptr);
}

}  // namespace
