// Models and configuration features entering a modeler-to-engine context.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ModelerContextFixture.h"
#include "ORXICfgDictionary.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"

namespace {

const char* const kChannel = "ORXCfgModelerToEngineContext";

// The series a model dictionary has switched on, e.g. "12 13 18".
std::string SeriesOn(const PLMCfgEeModelDico& in_dico) {
  std::string out;
  // The order of the output is fixed, serial series first and tree series after, so a row can be
  // checked by comparing strings. The space is put in only once something is in the string; a
  // dictionary with no series on gives "".
  for (int serial : {12, 13, 14})
    if (in_dico.isEvolutionSeriesEnabled(static_cast<PLMCfgEeSerialVar::SerialExternalType>(serial)))
      out += (out.empty() ? "" : " ") + std::to_string(serial);
  for (unsigned int tree : {18u, 19u})
    if (in_dico.isEvolutionTreeSeriesEnabled(tree)) out += (out.empty() ? "" : " ") + std::to_string(tree);
  return out;
}

// The helpers build modeler objects in the fixture's session, AddModel and AddFeature push them
// into the context, and Paired and Dico read back what the context made of them. Building an
// object in the session adds nothing to the context by itself.
class ModelsAndFeatures : public ModelerContextFixture {
protected:
  struct ModelRow {
    std::vector<int> loaded;  // loaded-criteria kinds of the model
    // Whether the model has product states, manufacturing plans and units. A loaded kind switches
    // its series on only if the matching flag is true.
    bool states, plans, units;
    const char* series;       // what AddModelCriteria switches on
  };
  // Adds one new model per row; the rows whose result differs, one a line.
  template <size_t N>
  std::string Mismatches(const ModelRow (&in_rows)[N]) {
    // Differences are gathered as text instead of being asserted row by row, so one run shows them
    // all, and a child process can print them for its parent to check.
    std::string out;
    for (size_t i = 0; i < N; ++i) {
      // All rows go into one context, so names and the identifiers made from them must differ: M1,
      // M2 and so on.
      const std::string name = "M" + std::to_string(i + 1);
      ORXCfgMemModel* model = MakeModel(name.c_str(), in_rows[i].states, in_rows[i].plans, in_rows[i].units);
      model->m_loadedKinds = in_rows[i].loaded;
      const HRESULT rc = AddModel(*model);
      PLMCfgEeModelDico* dico = Dico(*model);
      const std::string got = dico ? SeriesOn(*dico) : "(no dictionary)";
      // The test of dico stands before getName, so a missing dictionary is reported and not
      // dereferenced. The count of i + 1 shows that the row added exactly one dictionary; it holds
      // only if the context was empty before the first row.
      if (rc != S_OK || got != in_rows[i].series || !dico || dico->getName().str() != name ||
          DictionaryCount() != static_cast<int>(i + 1))
        out += name + ": series [" + got + "] rc " + std::to_string(static_cast<long>(rc)) + "\n";
    }
    return out;
  }

  // A model with or without product states, plans and units.
  ORXCfgMemModel* MakeModel(const char* in_name, bool in_states, bool in_plans, bool in_units) {
    ORXCfgMemModel* model = nullptr;
    // Identifiers derive from the name: "M1" gives plm:M1 for the model, plm:M1/S1 for its state
    // and plm:M1/P1 for its plan. Two models of one test therefore need different names.
    const std::string id = std::string("plm:") + in_name;
    // EXPECT and not ASSERT, here and in the other helpers that return a value: a fatal assertion
    // returns from the function without one and would not compile.
    EXPECT_EQ(session->AddModel(in_name, ORXPLMID(id), model), S_OK);
    if (in_states) {
      ORXCfgMemProductState* state = nullptr;
      EXPECT_EQ(session->AddProductState(*model, nullptr, in_name, "1", ORXPLMID(id + "/S1"), state), S_OK);
    }
    if (in_plans) {
      ORXCfgMemManufPlan* plan = nullptr;
      EXPECT_EQ(session->AddManufPlan(*model, nullptr, in_name, "1", ORXPLMID(id + "/P1"), plan), S_OK);
    }
    // Units are a plain flag on the model, whereas states and plans are real objects added above.
    model->m_hasUnits = in_units;
    return model;
  }
  ORXCfgMemFeature* MakeFeature(ORXCfgMemModel& in_model, const char* in_name, bool in_exclusive,
                                const char* in_logicalId) {
    ORXCfgMemFeature* feature = nullptr;
    // The physical identifier holds the model's name, the logical one comes from the caller. Color
    // in models A and B thus gets plm:A/Color and plm:B/Color, and both can share the logical
    // plm:Color, which makes them the same feature for the context.
    const std::string physical = "plm:" + in_model.Name().str() + "/" + in_name;
    EXPECT_EQ(session->AddFeature(in_model, in_name, in_exclusive, ORXPLMID(physical, in_logicalId), feature), S_OK);
    return feature;
  }
  // The name and the identifier are independent, so a test can give one feature two options of the
  // same name.
  ORXCfgMemOption* MakeOption(ORXCfgMemFeature& in_feature, const char* in_name, const char* in_id) {
    ORXCfgMemOption* option = nullptr;
    EXPECT_EQ(session->AddOption(in_feature, in_name, ORXPLMID(in_id), option), S_OK);
    return option;
  }

  // The engine object paired with a modeler object, or null.
  PLMCfgInObject* Paired(ORXCfgMemObject& in_object) const {
    PLMCfgInObject* pEngine = nullptr;
    // SUCCEEDED also accepts S_FALSE, the answer for an object that has no pair; the result is
    // then null. A real failure of the look-up fails the test here.
    EXPECT_TRUE(SUCCEEDED(context->GetEEObjectForPCCObject(*in_object.Identity(), pEngine)));
    return pEngine;
  }
  PLMCfgEeModelDico* Dico(ORXCfgMemModel& in_model) const { return PLMCfgEeModelDico::cast(Paired(in_model)); }

  HRESULT AddModel(ORXCfgMemModel& in_model) { return context->AddModelCriteria(in_model, 1); }
  HRESULT AddFeature(ORXCfgMemModel& in_model, ORXCfgMemFeature& in_feature) {
    return context->AddConfigFeature(in_model, in_feature);
  }

  int DictionaryCount() const {
    ORXListPtrORXICfgDictionary dictionaries;
    EXPECT_EQ(context->GetDictionaries(dictionaries), S_OK);
    // The size is read before the references that came with the list are given back, so counting
    // leaves none behind.
    const int n = dictionaries.Size();
    ORXCfgReleaseAll(dictionaries);
    return n;
  }
};

TEST_F(ModelsAndFeatures, NewModelSwitchesOnTheSerialSeriesItsLoadedKindsAndCriteriaAllow) {
  // Kind 2 goes with states and series 12, kind 3 with units and 13, kind 4 with plans and 14;
  // kinds 1 and 5 switch nothing on. A series needs both its kind and its criterion: {2, 4} with
  // plans alone gives "14", since kind 2 finds no states.
  const ModelRow rows[] = {
      {{1, 2, 3, 4, 5}, true, true, true, "12 13 14"},
      {{1, 2, 3, 4, 5}, false, false, false, ""},
      {{2}, true, true, true, "12"},
      {{3, 4}, true, true, true, "13 14"},
      {{2, 4}, false, true, false, "14"},
      {{}, true, true, true, ""},
  };
  // The setting is read at load and cannot be changed from here, so a run started with it stops
  // before the rows are compared.
  ASSERT_EQ(std::getenv("CFG_BRANCHING"), nullptr) << "this table is for branching off";
  EXPECT_EQ(Mismatches(rows), "");
}

// Branching is read at load: a fresh copy of this program runs the rows with
// it switched on. Units stay serial.
TEST_F(ModelsAndFeatures, NewModelSwitchesOnTheTreeSeriesWithBranchingOn) {
  // The default style only forks, and the child would inherit the setting already read by this
  // process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executes the program
  // Kind 2 now gives tree series 18 and kind 4 gives 19, while kind 3 keeps serial 13. The first
  // row reads "13 18 19" because SeriesOn lists serial series first.
  const ModelRow rows[] = {
      {{1, 2, 3, 4, 5}, true, true, true, "13 18 19"},
      {{2}, true, true, true, "18"},
      {{2, 4}, false, true, false, "19"},
      {{1, 5}, true, true, true, ""},
  };
  // Must come before EXPECT_EXIT, since the child takes its environment from this process when it
  // starts.
  setenv("CFG_BRANCHING", "1", 1);
  // The block runs in the child, from which the parent gets just the exit code and stderr. The
  // child exits with 0 even when rows differ, so it is the pattern that catches a mismatch; the
  // differing rows then show in the failure output. The child has its own fixture and so starts
  // with an empty context.
  EXPECT_EXIT(
      {
        const std::string mismatches = Mismatches(rows);
        std::fprintf(stderr, "%s\n", mismatches.empty() ? "all rows match" : mismatches.c_str());
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^all rows match\n");
  // Taken back for the tests that follow in this process: the serial table asserts that the
  // variable is not set.
  unsetenv("CFG_BRANCHING");
}

TEST_F(ModelsAndFeatures, KnownModelGainsLoadedKindsWithTheirSeries) {
  ORXCfgMemModel* model = MakeModel("M", true, true, true);
  model->m_loadedKinds = {2};
  ASSERT_EQ(AddModel(*model), S_OK);
  EXPECT_EQ(AddModel(*model), S_FALSE);  // nothing new
  // The kinds are compared with those already known, not just counted or taken in order: 2 is old,
  // 4 and 3 are new, so 14 and 13 join 12.
  model->m_loadedKinds = {2, 4, 3};
  EXPECT_EQ(AddModel(*model), S_OK);     // the series of the kinds gained come on
  EXPECT_EQ(SeriesOn(*Dico(*model)), "12 13 14");
  EXPECT_EQ(AddModel(*model), S_FALSE);
  // Kinds that have gone from the list are not a change to report; the call answers as it does for
  // an unchanged model.
  model->m_loadedKinds = {};
  EXPECT_EQ(AddModel(*model), S_FALSE);
  EXPECT_EQ(DictionaryCount(), 1);
}

// Each failing step ends the call with its code and error line; what was
// added before it stays (there is no rollback).
TEST_F(ModelsAndFeatures, FailingModelStepsAreReportedAndKeepWhatWasAdded) {
  // One step made to fail: the call on the modeler object, the code and last error line expected
  // from AddModelCriteria, and what is left in the context.
  struct Row {
    const char* operation;
    bool nothing;  // answer S_OK with nothing instead of failing
    HRESULT rc;
    const char* message;
    int dictionaries;  // in the context afterwards
  };
  // The dictionary count tells how far the call got. Failures up to the query for the dictionary
  // interface leave 0; the criteria are asked once the dictionary is in, so that row leaves 1.
  const Row rows[] = {
      {"QueryInterface:ORXICfgPrivateModelLoadingStatus", false, E_NOINTERFACE,
       "ERROR: QueryInterface IID_ORXICfgPrivateModelLoadingStatus failed", 0},
      {"QueryInterface:ORXICfgPrivateModelLoadingStatus", true, E_FAIL,
       "ERROR: QueryInterface IID_ORXICfgPrivateModelLoadingStatus returns a null pointer", 0},
      {"GetLoadedCriteria", false, E_ACCESSDENIED, "ERROR: GetLoadedCriteria () failed", 0},
      {"GetName", false, E_ACCESSDENIED, "ERROR: GetName FAILED.", 0},
      {"GetPLMID", false, E_ACCESSDENIED, "ERROR: GetEEObjectForPCCObject FAILED.", 0},
      {"QueryInterface:ORXICfgDictionary", false, E_NOINTERFACE, "ERROR: QueryInterface FAILED.", 0},
      {"HasConfigCriteria", false, E_ACCESSDENIED, "ERROR : HasConfigCriteria for States has failed", 1},
  };
  int n = 0;
  for (const Row& row : rows) {
    const std::string name = "F" + std::to_string(++n);
    ORXCfgMemModel* model = MakeModel(name.c_str(), true, false, false);
    // For a failing call, rc is both the code injected and the code expected back. A call that
    // succeeds with nothing has no code to pass on, and E_FAIL is expected.
    if (row.nothing)
      model->AnswerNothingOn(row.operation);
    else
      model->FailOn(row.operation, row.rc);
    CfgTraceCapture capture;
    EXPECT_EQ(AddModel(*model), row.rc) << row.operation;
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    ASSERT_FALSE(errors.empty()) << row.operation;
    // Only the last line is compared, because an inner step may log its own error first: when
    // GetPLMID fails, the look-up writes a line before AddModelCriteria adds the one listed here.
    EXPECT_EQ(errors.back(), row.message) << row.operation;
    EXPECT_EQ(DictionaryCount(), row.dictionaries) << row.operation;
    model->ClearFailures();
    // A new context for the next row, so that a dictionary kept by this one is not counted there.
    // Adopt takes over the reference the object is created with.
    context = ORXRefPtr<ORXCfgModelerToEngineContext>::Adopt(new ORXCfgModelerToEngineContext);
  }
}

// Texts of the body lines of the channel.
std::vector<std::string> BodyLines(const CfgTraceCapture& in_capture) {
  std::vector<std::string> out;
  for (const PLMCfgInTraceLine& line : in_capture.Of(kChannel))
    if (line.level == 0) out.push_back(line.Text());
  return out;
}

// Whole lines must match; their order and number do not matter.
bool Contains(const std::vector<std::string>& in_lines, const std::string& in_text) {
  for (const std::string& line : in_lines)
    if (line == in_text) return true;
  return false;
}

TEST_F(ModelsAndFeatures, FeaturesBecomeEngineVariablesWithTheirOptions) {
  ORXCfgMemModel* model = MakeModel("A", false, false, false);
  ORXCfgMemFeature* color = MakeFeature(*model, "Color", true, "plm:Color");
  ORXCfgMemOption* red = MakeOption(*color, "Red", "plm:Red");
  ORXCfgMemOption* blue = MakeOption(*color, "Blue", "plm:Blue");
  ORXCfgMemFeature* extras = MakeFeature(*model, "Extras", false, "plm:Extras");
  ORXCfgMemOption* roof = MakeOption(*extras, "Roof", "plm:Roof");
  ORXCfgMemFeature* bare = MakeFeature(*model, "Bare", false, "plm:Bare");
  // The model goes in first, since a feature is refused while its model is unknown to the context.
  ASSERT_EQ(AddModel(*model), S_OK);

  // Opened after AddModel, so the lines come from the three features alone. Tests that read body
  // lines name the channel here; those that read just errors do not.
  CfgTraceCapture capture(kChannel);
  EXPECT_EQ(AddFeature(*model, *color), S_OK);
  EXPECT_EQ(AddFeature(*model, *extras), S_OK);
  EXPECT_EQ(AddFeature(*model, *bare), S_OK);

  // An exclusive feature becomes one selection variable whose values are its options. A
  // non-exclusive one becomes a category with a separate variable for each option.
  const auto* selection = PLMCfgEeSelectionVar::cast(Paired(*color));
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->getName().str(), "Color");
  ASSERT_EQ(selection->getValues().size(), 2u);
  // Pointers are compared: the option is paired with the very value the variable holds, not with
  // an equal copy.
  EXPECT_EQ(Paired(*red), selection->getValue("Red"));
  EXPECT_EQ(Paired(*blue), selection->getValue("Blue"));
  const auto* category = PLMCfgEeCategory::cast(Paired(*extras));
  ASSERT_NE(category, nullptr);
  EXPECT_NE(PLMCfgEeCatOptionVar::cast(Paired(*roof)), nullptr);
  EXPECT_EQ(Paired(*roof), category->getOptionVar("Roof"));
  const auto* empty = PLMCfgEeCategory::cast(Paired(*bare));
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->getOptionVars().empty());
  // Color, Extras and Bare; options are not counted as features of the dictionary.
  EXPECT_EQ(Dico(*model)->getFeatures().size(), 3u);

  const std::vector<std::string> lines = BodyLines(capture);
  for (const char* expected : {"Dictionary creation: exclusive feature 'Color'",
                               "Dictionary creation: exclusive feature option 'Red'",
                               "Dictionary creation: non-exclusive feature 'Extras'",
                               "Dictionary creation: non-exclusive feature option 'Roof'", "nbOpt = 2", "nbOpt = 0"})
    EXPECT_TRUE(Contains(lines, expected)) << expected;
}

// A feature paired once only attaches its variable to a further model; its
// name, kind and options are not read again.
TEST_F(ModelsAndFeatures, PairedFeatureIsOnlyAttachedToAFurtherModel) {
  ORXCfgMemModel* a = MakeModel("A", false, false, false);
  ORXCfgMemModel* b = MakeModel("B", false, false, false);
  ORXCfgMemFeature* color = MakeFeature(*a, "Color", true, "plm:Color");
  MakeOption(*color, "Red", "plm:Red");
  ASSERT_EQ(AddModel(*a), S_OK);
  ASSERT_EQ(AddModel(*b), S_OK);
  ASSERT_EQ(AddFeature(*a, *color), S_OK);
  // Any of these calls would now return E_FAIL, so the S_OK below shows that none of them decides
  // the result for a paired feature.
  for (const char* operation : {"IsExclusive", "GetName", "GetOptionFeatures"}) color->FailOn(operation, E_FAIL);
  EXPECT_EQ(AddFeature(*b, *color), S_OK);
  ASSERT_EQ(Dico(*b)->getFeatures().size(), 1u);
  // Both dictionaries refer to one variable, so a value added to it through one model is there for
  // the other.
  EXPECT_EQ(Dico(*b)->getFeatures()[0], Paired(*color));
}

// Another modeler object of the same feature (same logical identifier, in a
// second model) reuses the variable; an option whose name the variable has
// already stays unpaired, as does the second of two options of one name.
TEST_F(ModelsAndFeatures, SameLogicalFeatureReusesItsVariable) {
  ORXCfgMemModel* a = MakeModel("A", false, false, false);
  ORXCfgMemModel* b = MakeModel("B", false, false, false);
  ORXCfgMemFeature* colorA = MakeFeature(*a, "Color", true, "plm:Color");
  ORXCfgMemOption* red = MakeOption(*colorA, "Red", "plm:Red");
  ORXCfgMemOption* twin = MakeOption(*colorA, "Red", "plm:Red-twin");
  ORXCfgMemFeature* colorB = MakeFeature(*b, "Color", true, "plm:Color");
  ORXCfgMemOption* sameRed = MakeOption(*colorB, "Red", "plm:Red-of-B");
  ORXCfgMemOption* green = MakeOption(*colorB, "Green", "plm:Green");
  ASSERT_EQ(AddModel(*a), S_OK);
  ASSERT_EQ(AddModel(*b), S_OK);
  ASSERT_EQ(AddFeature(*a, *colorA), S_OK);

  CfgTraceCapture capture(kChannel);
  // The variable is found by the logical identifier. Red is already among its values, so B's Red
  // is skipped without an error; Green is new and is added, which makes two values.
  EXPECT_EQ(AddFeature(*b, *colorB), S_OK);
  EXPECT_EQ(Paired(*colorB), Paired(*colorA));
  EXPECT_FALSE(Contains(BodyLines(capture), "Dictionary creation: exclusive feature 'Color'"));
  const auto* selection = PLMCfgEeSelectionVar::cast(Paired(*colorA));
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->getValues().size(), 2u);  // Red and Green
  EXPECT_EQ(Paired(*red), selection->getValue("Red"));
  EXPECT_EQ(Paired(*twin), nullptr);
  EXPECT_EQ(Paired(*sameRed), nullptr);
  EXPECT_EQ(Paired(*green), selection->getValue("Green"));
  EXPECT_EQ(Dico(*b)->getFeatures().size(), 1u);
}

TEST_F(ModelsAndFeatures, FeatureIsRefusedForAnUnknownModelOrAVariableOfTheOtherKind) {
  ORXCfgMemModel* a = MakeModel("A", false, false, false);
  ORXCfgMemModel* b = MakeModel("B", false, false, false);
  ORXCfgMemFeature* colorA = MakeFeature(*a, "Color", true, "plm:Color");
  ORXCfgMemFeature* colorB = MakeFeature(*b, "Color", false, "plm:Color");
  ASSERT_EQ(AddModel(*a), S_OK);
  {
    colorA->FailOn("IsExclusive", E_ACCESSDENIED);  // never asked: the model comes first
    CfgTraceCapture capture;
    EXPECT_EQ(AddFeature(*b, *colorA), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{"ERROR : model has not yet been added to context."});
    colorA->ClearFailures();
  }
  // Creates the exclusive variable for plm:Color. B's feature has the same logical identifier but
  // is not exclusive, so it meets a variable of the wrong kind below.
  ASSERT_EQ(AddFeature(*a, *colorA), S_OK);
  ASSERT_EQ(AddModel(*b), S_OK);
  {
    CfgTraceCapture capture;
    EXPECT_EQ(AddFeature(*b, *colorB), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: unexpected case."});
  }
  // The refusal comes before anything is recorded: no pair for the feature and no variable in B's
  // dictionary.
  EXPECT_EQ(Paired(*colorB), nullptr);
  EXPECT_TRUE(Dico(*b)->getFeatures().empty());
}

TEST_F(ModelsAndFeatures, FailingOptionReleasesTheUsagesNotVisited) {
  ORXCfgMemModel* model = MakeModel("A", false, false, false);
  ORXCfgMemFeature* color = MakeFeature(*model, "Color", true, "plm:Color");
  ORXCfgMemOption* red = MakeOption(*color, "Red", "plm:Red");
  ORXCfgMemOption* blue = MakeOption(*color, "Blue", "plm:Blue");
  MakeOption(*color, "Green", "plm:Green");
  ASSERT_EQ(AddModel(*model), S_OK);
  // Options are visited in the order they were added: Red is paired, Blue fails, and Green is
  // there to be left over when the loop ends early.
  blue->FailOn("GetName", E_ACCESSDENIED);
  CfgTraceCapture capture;
  EXPECT_EQ(AddFeature(*model, *color), E_ACCESSDENIED);
  EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: GetName FAILED."});
  EXPECT_NE(Paired(*red), nullptr);  // kept: there is no rollback
  EXPECT_NE(Paired(*color), nullptr);
}

}  // namespace
