// ORXCfgExpressionHelper::GenerateXMLExpressionData: the record the XML
// parser reads with, built from a modeler-to-engine context.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ModelerContextFixture.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgXMLExprParser.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

// Used both to capture and to filter, so traces of other components do not enter the counts.
const char* const kChannel = "ORXCfgExpressionHelper";
// Compared as a whole line, so the text and its spacing must match the trace exactly.
const char* const kSeveral = "Possible source of ERROR : several dictionaries to put in PLMCfgXMLV2ExpressionData";

// Bike and Van, each with a product state and a feature "Color" of its own
// (Red, Blue), and
// the filterable Bracket on Bike, all in the context; Truck is not.
class XMLExpressionData : public ModelerContextFixture {
protected:
  // Objects are created first, then the session is activated and the context is filled. Truck is
  // created like the others but never added to the context, which leaves it free to be paired by
  // hand in the failure test.
  void SetUp() override {
    // Each pair carries the address of a fixture member, so AddModel fills bike, van and truck
    // directly.
    for (auto [name, model] : {std::pair{"Bike", &bike}, std::pair{"Van", &van}, std::pair{"Truck", &truck}}) {
      const std::string n = name;
      ASSERT_EQ(session->AddModel(name, ORXPLMID("model:" + n), *model), S_OK);
      ORXCfgMemFeature* color = nullptr;
      ASSERT_EQ(session->AddFeature(**model, "Color", true, ORXPLMID("feature:" + n + "/Color"), color), S_OK);
      ORXCfgMemOption* option = nullptr;
      ASSERT_EQ(session->AddOption(*color, "Red", ORXPLMID("option:" + n + "/Red"), option), S_OK);
      // Bike comes first, so bike is already set when the comparison is made. Only Bike's option
      // is kept, although Van has a Red too.
      if (*model == bike) red = option;
      ASSERT_EQ(session->AddOption(*color, "Blue", ORXPLMID("option:" + n + "/Blue"), option), S_OK);
      ORXCfgMemProductState* state = nullptr;  // its model's features come in through it
      ASSERT_EQ(session->AddProductState(**model, nullptr, name, "A", ORXPLMID("state:" + n + "/A"), state), S_OK);
    }
    ASSERT_EQ(session->AddFilterable("Bracket", ORXPLMID("plm:bracket"), true, bracket), S_OK);
    bracket->m_pEffectivity->m_expression.m_models = {bike};
    bracket->m_pEffectivity->m_expression.m_xml =
        "<EffectivityExpression Domain=\"2\"><Global><True/></Global></EffectivityExpression>";
    session->Activate();
    ASSERT_EQ(context->AddElements(Dictionaries({bike, van})), S_OK);
    ORXListPtrORXICfgFilterable filterables;
    filterables.Append(bracket);
    ASSERT_EQ(context->AddElements(filterables, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), S_OK);
  }
  // The record goes before the base class tears down its context. Deleting a null record does
  // nothing, so tests that have already freed theirs only need to reset the pointer.
  void TearDown() override {
    delete data;
    ModelerContextFixture::TearDown();
  }
  // Keeps the order of the arguments, which matters because the last dictionary gives the record
  // its model.
  static ORXListPtrORXICfgDictionary Dictionaries(std::initializer_list<ORXCfgMemModel*> in_models) {
    ORXListPtrORXICfgDictionary list;
    for (ORXCfgMemModel* m : in_models) list.Append(m);
    return list;
  }
  // A failed look-up is reported without stopping the test, and the result is then whatever the
  // context left in the pointer, null at the start.
  PLMCfgInObject* EngineOf(ORXCfgMemObject& in_object) const {
    PLMCfgInObject* p = nullptr;
    EXPECT_EQ(context->GetEEObjectForPCCObject(*in_object.Identity(), p), S_OK);
    return p;
  }
  // Flattens the list so that order and repeated entries can be compared by pointer in one
  // expectation. The walk ends at the first null it gets.
  static std::vector<const PLMCfgInObject*> Objects(const PLMCfgInList& in_list) {
    std::vector<const PLMCfgInObject*> out;
    PLMCfgInListIter it = in_list.cBegin();
    while (const PLMCfgInObject* p = it.GetGoToNext()) out.push_back(p);
    return out;
  }
  // data is overwritten without being freed, so a test that calls this more than once has to
  // delete the earlier record itself.
  HRESULT Generate(const ORXListPtrORXICfgFilterable& in_filterables, const ORXListPtrORXICfgPLMEntity& in_entities,
                   const ORXListPtrORXICfgDictionary& in_dictionaries) {
    return ORXCfgExpressionHelper::GenerateXMLExpressionData(*context, in_filterables, in_entities, in_dictionaries,
                                                             data);
  }

  ORXCfgMemModel* bike = nullptr;
  ORXCfgMemModel* van = nullptr;
  ORXCfgMemModel* truck = nullptr;
  ORXCfgMemOption* red = nullptr;
  ORXCfgMemFilterable* bracket = nullptr;
  // Paired with Truck in the failure test, so that a dictionary look-up succeeds and yields an
  // object of the wrong type.
  PLMCfgInIntHolder notAModel{7};               // an engine object that is no model
  PLMCfgXMLV2ExpressionData* data = nullptr;  // deleted by the test, whatever the call answered
};

}  // namespace

// Entities first list, filterables second, in list order; the last
// dictionary's model is the record's, and the parser finds a feature outside
// any Context in it (both models have a "Color"), and the filterable by name.
TEST_F(XMLExpressionData, RecordNamesTheObjectsAndTheLastModelForTheParser) {
  // Red is given twice, to show that a repeated entity is stored twice and not merged.
  ORXListPtrORXICfgPLMEntity entities;
  entities.Append(red);
  entities.Append(van);
  entities.Append(red);
  ORXListPtrORXICfgFilterable filterables;
  filterables.Append(bracket);
  {
    CfgTraceCapture capture(kChannel);
    // With van before bike the record must end up with Bike's model, so taking the first
    // dictionary would fail here.
    ASSERT_EQ(Generate(filterables, entities, Dictionaries({van, bike})), S_OK);
    int several = 0, results = 0;
    for (const PLMCfgInTraceLine& line : capture.Of(kChannel)) {
      several += line.Text() == kSeveral;
      // Searching backwards from position 0 can match only at the start, so this counts the lines
      // that begin with "rc".
      results += line.Text().rfind("rc", 0) == 0;
    }
    // Two dictionaries give the hint once, not once for each dictionary.
    EXPECT_EQ(several, 1);
    EXPECT_EQ(results, 0);  // no result line
  }
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Objects(data->GetPLMEntities()),
            (std::vector<const PLMCfgInObject*>{EngineOf(*red), EngineOf(*van), EngineOf(*red)}));
  EXPECT_EQ(Objects(data->GetFilterables()), std::vector<const PLMCfgInObject*>{EngineOf(*bracket)});
  EXPECT_EQ(data->GetModelDico(), EngineOf(*bike));

  const PLMCfgXMLV2IModelerContext* pCallBack = nullptr;
  ASSERT_EQ(context->GetModelerContextForEeEngine(pCallBack), S_OK);
  // Color stands outside any Context and exists in both Bike and Van, so the parser needs the
  // record's model to choose. Bracket is found through the filterables of the record.
  const ORXUnicodeString text(
      "<EffectivityExpression><Global><And><Feature Type=\"ConfigFeature\" Name=\"Color\">"
      "<Feature Type=\"ConfigFeature\" Name=\"Red\"/></Feature><InheritedEffectivity Name=\"Bracket\"/>"
      "</And></Global></EffectivityExpression>");
  PLMCfgEeExpression* pExpr = nullptr;
  PLMCfgXMLV2ParserError error;
  EXPECT_EQ(ORXCfgXMLExprParser::Read(text, context->GetEeExpressionContext(), *data, pCallBack, pExpr, error, 0, 0,
                                      1, 1),
            S_OK)
      << error.message.ConvertToChar();
  delete pExpr;

  // Without the record's model the feature name is ambiguous.
  const PLMCfgXMLV2ExpressionData noModel;
  // The expression it pointed at has just been deleted, so it is reset before the check that the
  // failing read hands nothing out.
  pExpr = nullptr;
  EXPECT_FALSE(SUCCEEDED(ORXCfgXMLExprParser::Read(text, context->GetEeExpressionContext(), noModel, pCallBack, pExpr,
                                                   error, 0, 0, 1, 1)));
  EXPECT_EQ(pExpr, nullptr);
  // The failure has to be about the feature name: the status must not be the one for missing
  // content, and the message must mention Color.
  EXPECT_NE(error.status, PLMCfgXMLV2ParserError::NoContentError);
  EXPECT_NE(std::string(error.message.ConvertToChar()).find("Color"), std::string::npos) << error.message.ConvertToChar();
}

TEST_F(XMLExpressionData, EmptyListsGiveAnEmptyRecordAndOverwriteTheOutput) {
  PLMCfgXMLV2ExpressionData* const previous = new PLMCfgXMLV2ExpressionData;
  // The output already holds a record, which the call must neither reuse nor free.
  data = previous;
  {
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(Generate({}, {}, {}), S_OK);
    EXPECT_TRUE(ErrorMessages(capture, kChannel).empty());
  }
  // The old record is still alive here, so the new one cannot share its address by chance. If the
  // check fails, TearDown deletes the one record that data points to.
  ASSERT_NE(data, previous);  // the caller's record is not freed: deleted here
  delete previous;
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetPLMEntities().GetLength(), 0);
  EXPECT_EQ(data->GetFilterables().GetLength(), 0);
  EXPECT_EQ(data->GetModelDico(), nullptr);
}

// Each failure stops the filling where it is and leaves the partly filled
// record to the caller.
TEST_F(XMLExpressionData, FailuresKeepWhatWasFilledBefore) {
  // Truck was left out of the context, so this pairing is the only one it has.
  ASSERT_EQ(context->RegisterEePccCouple(*truck->Identity(), notAModel), S_OK);
  // Added to the session but never to the context. Its look-up therefore succeeds without giving
  // an engine object, and the null pointer is what gets reported.
  ORXCfgMemModel* unpaired = nullptr;
  ASSERT_EQ(session->AddModel("Lorry", ORXPLMID("model:Lorry"), unpaired), S_OK);

  struct Row {
    const char* name;
    std::vector<ORXCfgMemObject*> entities, filterables, dictionaries;  // null entries kept
    std::function<void()> arrange;
    HRESULT rc;
    const char* message;
    // How many entries and whether a model are left shows where the filling stopped, in the order
    // entities, filterables, dictionaries.
    int entitiesLeft, filterablesLeft;
    bool modelLeft;
  };
  // In the first row Red is stored, then the null stops the filling: one entity, no filterable
  // although Bracket was given, and no model. With bike then a failing van, Bike's model has
  // already been set and stays.
  const Row rows[] = {
      {"null entity", {red, nullptr}, {bracket}, {bike}, nullptr, E_FAIL, "ERROR: NULL pointer", 1, 0, false},
      {"unpaired entity", {red, unpaired}, {}, {}, nullptr, E_FAIL, "ERROR: NULL pointer", 1, 0, false},
      {"failing entity look-up", {van}, {}, {}, [&] { van->FailOn("GetPLMID", E_ACCESSDENIED); }, E_ACCESSDENIED,
       "ERROR: GetEEObjectForPCCObject FAILED.", 0, 0, false},
      {"null filterable", {red}, {nullptr}, {bike}, nullptr, E_FAIL, "ERROR: NULL pointer", 1, 0, false},
      {"null dictionary", {red}, {bracket}, {bike, nullptr}, nullptr, E_FAIL, "ERROR : Null pointer, unexpected", 1,
       1, true},
      {"unpaired dictionary", {}, {}, {unpaired}, nullptr, E_FAIL, "ERROR: NULL pointer", 0, 0, false},
      {"failing dictionary look-up", {}, {}, {bike, van}, [&] { van->FailOn("GetPLMID", E_ACCESSDENIED); },
       E_ACCESSDENIED, "ERROR: GetEEObjectForPCCObject FAILED.", 0, 0, true},
      {"dictionary paired with no model", {}, {}, {truck}, nullptr, E_FAIL,
       "ERROR : unexpected, engine object for a dictionary is NOT a ModelDico.", 0, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ORXListPtrORXICfgPLMEntity entities;
    // The cast finds the interface of the memory object, while a null stays in the list as an
    // entry of its own. An object without that interface would become a null entry as well.
    for (ORXCfgMemObject* p : row.entities) entities.Append(p ? dynamic_cast<ORXICfgPLMEntity*>(p) : nullptr);
    ORXListPtrORXICfgFilterable filterables;
    for (ORXCfgMemObject* p : row.filterables) filterables.Append(p ? dynamic_cast<ORXICfgFilterable*>(p) : nullptr);
    ORXListPtrORXICfgDictionary dictionaries;
    for (ORXCfgMemObject* p : row.dictionaries)
      dictionaries.Append(p ? dynamic_cast<ORXICfgDictionary*>(p) : nullptr);
    // Run after the lists are built, so an armed failure meets only the call under test.
    if (row.arrange) row.arrange();
    CfgTraceCapture capture;
    EXPECT_EQ(Generate(filterables, entities, dictionaries), row.rc);
    const auto errors = ErrorMessages(capture, kChannel);
    EXPECT_NE(std::find(errors.begin(), errors.end(), row.message), errors.end()) << row.message;
    // A record is expected even though the call failed, and the caller has to delete it.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetPLMEntities().GetLength(), row.entitiesLeft);
    EXPECT_EQ(data->GetFilterables().GetLength(), row.filterablesLeft);
    EXPECT_EQ(data->GetModelDico() != nullptr, row.modelLeft);
    delete data;
    // Reset so that TearDown does not delete the record a second time after the last row.
    data = nullptr;
    // Done after each row, as only Van is ever armed; without it the next rows using Van would
    // inherit the failure.
    van->ClearFailures();
  }
}
