// Binary expression data of a stored binary expression: the engine
// counterparts of the nine dependency lists, in the data's order, and the
// failures of an entry that is null, unpaired or refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ModelerContextFixture.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionHelper.h"
#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"

namespace {

// Selects the trace lines to check. The first test also passes it to the capture to switch the
// channel on. The failure test leaves the channel off and still finds its error lines under this
// name.
const char* const kChannel = "ORXCfgExpressionHelper";
const char* const kAlwaysTrue = "<EffectivityExpression Domain=\"2\"><Global><True/></Global></EffectivityExpression>";

// Copies the list's pointers in iteration order, so a comparison checks order, duplicates and
// object identity, not just equal content. The vector owns nothing.
std::vector<PLMCfgInObject*> Objects(const PLMCfgInList& in_list) {
  return std::vector<PLMCfgInObject*>(in_list.begin(), in_list.end());
}

// The car with Color (Red, Blue) in the context; the van and its option
// Green, and the filterable Loose, are not.
class BinaryData : public ModelerContextFixture {
protected:
  void SetUp() override {
    ASSERT_EQ(session->AddModel("Car", ORXPLMID("model:Car"), car), S_OK);
    ASSERT_EQ(session->AddModel("Van", ORXPLMID("model:Van"), van), S_OK);
    ORXCfgMemFeature* color = nullptr;
    ASSERT_EQ(session->AddFeature(*car, "Color", true, ORXPLMID("feature:Color"), color), S_OK);
    ASSERT_EQ(session->AddOption(*color, "Red", ORXPLMID("option:Red"), red), S_OK);
    ASSERT_EQ(session->AddOption(*color, "Blue", ORXPLMID("option:Blue"), blue), S_OK);
    ORXCfgMemFeature* size = nullptr;
    ASSERT_EQ(session->AddFeature(*van, "Size", true, ORXPLMID("feature:Size"), size), S_OK);
    ASSERT_EQ(session->AddOption(*size, "Long", ORXPLMID("option:Long"), vanOption), S_OK);
    // The names' order matters: bracket is still null on the first pass and takes "Bracket", so
    // the second pass stores "Loose" in loose. Both get the same expression, so only membership of
    // the context sets them apart for the tests.
    for (const char* name : {"Bracket", "Loose"}) {
      ORXCfgMemFilterable* f = nullptr;
      ASSERT_EQ(session->AddFilterable(name, ORXPLMID(std::string("plm:") + name), true, f), S_OK);
      f->m_pEffectivity->m_expression.m_xml = kAlwaysTrue;
      (bracket ? loose : bracket) = f;
    }
    // Only Color is named here, yet the tests count on Red and Blue having engine counterparts
    // afterwards. The van and Size are left out on purpose: the rows for unpaired entries need
    // objects that exist in the session but have no partner.
    ASSERT_EQ(context->AddElement(*car), S_OK);
    ASSERT_EQ(context->AddConfigFeature(*car, *color), S_OK);
    ORXListPtrORXICfgFilterable filterables;
    filterables.Append(bracket);
    ASSERT_EQ(context->AddElements(filterables, ORXICfgModelerToEngineContext::NAMEDEFF_FULL), S_OK);
  }
  void TearDown() override {
    // The record holds references to session objects, so it is emptied before the base fixture
    // tears down.
    deps.Reset();
    ModelerContextFixture::TearDown();
  }

public:
  // Entries of the record take a reference, as a record's owner does.
  template <class Entry>
  static void Add(ORXListPtr<Entry>& io_list, Entry* in_entry) {
    // A null entry is still appended, only without a reference, because the failure rows need null
    // entries inside the lists.
    if (in_entry) in_entry->AddRef();
    io_list.Append(in_entry);
  }
protected:
  // Looks the partner up through the context, independently of the code under test. A failed
  // look-up is reported but does not stop the test.
  PLMCfgInObject* Paired(ORXCfgMemObject& in_object) const {
    PLMCfgInObject* pEngine = nullptr;
    EXPECT_EQ(context->GetEEObjectForPCCObject(*in_object.Identity(), pEngine), S_OK);
    return pEngine;
  }
  // Runs the call on the fixture's deps and binary, so a test fills those first. The output
  // pointer starts at the sentinel's address, not at null, so a call that fails without writing it
  // is noticed. On success the caller owns the data through out_data.
  HRESULT Generate(std::unique_ptr<PLMCfgBinaryExprData>& out_data) {
    PLMCfgBinaryExprData* pData = &m_sentinel;  // overwritten, never deleted
    const HRESULT rc = ORXCfgExpressionHelper::GenerateEEBinaryExprData(*context, binary, deps, pData);
    EXPECT_NE(pData, &m_sentinel);
    out_data.reset(pData);
    return rc;
  }

public:  // read by the rows of the failure table
  // The rows' lambdas receive a BinaryData&, and C++ lets a derived test class reach protected
  // members only through its own type, so the fields they use must be public.
  ORXCfgMemModel* car = nullptr;
  ORXCfgMemModel* van = nullptr;
  ORXCfgMemOption* red = nullptr;
  ORXCfgMemOption* blue = nullptr;
  ORXCfgMemOption* vanOption = nullptr;
  ORXCfgMemFilterable* bracket = nullptr;
  ORXCfgMemFilterable* loose = nullptr;
  ORXCfgDependencies deps;
  // Only the first test assigns it. Elsewhere it stays default-constructed, which the second test
  // relies on for a buffer of size 0.
  ORXBinary binary;

private:
  PLMCfgBinaryExprData m_sentinel;
};

// Neighbouring criteria lists alternate between Red and Blue, so an entry that lands in the list
// next to its own changes the result.
TEST_F(BinaryData, EachListEntersItsEngineListInTheDataOrder) {
  const unsigned char bytes[] = {'e', 'b', 'e', 1, 2, 3};
  binary = ORXBinary(bytes, sizeof bytes);
  // Add deduces Entry from both arguments, so the pointer must have exactly the list's interface
  // type; without the cast the deduction conflicts and does not compile.
  Add(deps.Criteria, static_cast<ORXICfgPLMEntity*>(red));
  Add(deps.Criteria, static_cast<ORXICfgPLMEntity*>(red));  // kept twice
  Add(deps.RuleCriteria, static_cast<ORXICfgPLMEntity*>(blue));
  Add(deps.DefaultCriteria, static_cast<ORXICfgPLMEntity*>(red));
  Add(deps.DismissedCriteria, static_cast<ORXICfgPLMEntity*>(blue));
  Add(deps.IncompatibleCriteria, static_cast<ORXICfgPLMEntity*>(red));
  Add(deps.ImpactingCriteria, static_cast<ORXICfgPLMEntity*>(blue));
  Add(deps.Dictionaries, static_cast<ORXICfgDictionary*>(car));
  Add(deps.InheritedEffectivities, static_cast<ORXICfgFilterable*>(bracket));
  Add(deps.InheritedDictionaries, static_cast<ORXICfgDictionary*>(car));

  CfgTraceCapture capture(kChannel);
  std::unique_ptr<PLMCfgBinaryExprData> data;
  ASSERT_EQ(Generate(data), S_OK);
  ASSERT_NE(data, nullptr);
  PLMCfgInObject* eeRed = Paired(*red);
  PLMCfgInObject* eeBlue = Paired(*blue);
  PLMCfgInObject* eeCar = Paired(*car);
  // The outer parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces. Two entries are expected because a repeated criterion is not merged.
  EXPECT_EQ(Objects(data->getListExprCriteria()), (std::vector<PLMCfgInObject*>{eeRed, eeRed}));
  EXPECT_EQ(Objects(data->getListExprCriteriaRule()), std::vector<PLMCfgInObject*>{eeBlue});
  EXPECT_EQ(Objects(data->getListExprCriteriaDefault()), std::vector<PLMCfgInObject*>{eeRed});
  EXPECT_EQ(Objects(data->getListExprCriteriaDismissed()), std::vector<PLMCfgInObject*>{eeBlue});
  EXPECT_EQ(Objects(data->getListExprCriteriaIncompatible()), std::vector<PLMCfgInObject*>{eeRed});
  EXPECT_EQ(Objects(data->getListExprImpactingCriteria()), std::vector<PLMCfgInObject*>{eeBlue});
  EXPECT_EQ(Objects(data->getListCriteriaEeModel()), std::vector<PLMCfgInObject*>{eeCar});
  EXPECT_EQ(Objects(data->getListInheritedEffectivity()), std::vector<PLMCfgInObject*>{Paired(*bracket)});
  EXPECT_EQ(Objects(data->getListInheritedEffectivityModel()), std::vector<PLMCfgInObject*>{eeCar});
  // Compares addresses: the data points at the context's own object, so it must not be used after
  // the context is gone.
  EXPECT_EQ(data->getExpressionContext(), &context->GetEeExpressionContext());
  EXPECT_FALSE(data->getVolatileCriteriaList().IsEmpty());
  ASSERT_NE(data->m_pBinaryExpression, nullptr);
  // Both strings are built from a pointer and a size, so the length and all six bytes are compared
  // without needing a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->m_pBinaryExpression->GetData()),
                        data->m_pBinaryExpression->GetSize()),
            std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  EXPECT_EQ(data->getDependenciesType(), 0);

  // One size line per list, in the data's order, each list's entries named.
  std::vector<std::string> sizes;
  // Keeps the lines that begin with a digit, such as "2 criteria", and passes over the rest, so
  // the wording of other trace lines does not matter here.
  for (const PLMCfgInTraceLine& line : capture.Of(kChannel)) {
    const std::string text = line.Text();
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') sizes.push_back(text);
  }
  EXPECT_EQ(sizes, (std::vector<std::string>{"2 criteria", "1 rule criteria", "1 default criteria",
                                             "1 dismissed criteria", "1 incompatible criteria",
                                             "1 impacting criteria", "1 dic", "1 inherited eff",
                                             "1 inherited dic"}));
  EXPECT_TRUE(ErrorMessages(capture, kChannel).empty());
}

// Nothing is filled in, and that is no error: the call still succeeds and gives a data object with
// its buffer present.
TEST_F(BinaryData, AnEmptyRecordGivesEmptyListsAndABufferOverTheEmptyBinary) {
  std::unique_ptr<PLMCfgBinaryExprData> data;
  ASSERT_EQ(Generate(data), S_OK);
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasExprCriteria() || data->hasExprCriteriaRule() || data->hasExprCriteriaDefault() ||
               data->hasExprCriteriaDismissed() || data->hasExprCriteriaIncompatible() ||
               data->hasExprImpactingCriteria() || data->hasCriteriaEeModel() || data->hasInheritedEffectivity() ||
               data->hasInheritedEffectivityModel());
  EXPECT_EQ(data->getExpressionContext(), &context->GetEeExpressionContext());
  ASSERT_NE(data->m_pBinaryExpression, nullptr);
  EXPECT_EQ(data->m_pBinaryExpression->GetSize(), 0u);
}

TEST_F(BinaryData, TheFirstFailingEntryEndsItWithItsTextAndNoData) {
  // A model and a filterable paired with engine objects the data's lists refuse.
  ORXCfgMemModel* wrongModel = nullptr;
  ASSERT_EQ(session->AddModel("Wrong", ORXPLMID("model:Wrong"), wrongModel), S_OK);
  // Stands in as partner for both a model and a filterable. The look-up then succeeds and the
  // failure comes from adding to the engine list, which is why those rows expect E_INVALIDARG and
  // not E_FAIL.
  const PLMCfgInIntHolder notADico(7);
  ASSERT_EQ(context->RegisterEePccCouple(*wrongModel->Identity(), notADico), S_OK);
  ORXCfgMemFilterable* wrongEff = nullptr;
  ASSERT_EQ(session->AddFilterable("WrongEff", ORXPLMID("plm:WrongEff"), false, wrongEff), S_OK);
  ASSERT_EQ(context->RegisterEePccCouple(*wrongEff->Identity(), notADico), S_OK);

  typedef ORXICfgPLMEntity E;
  typedef ORXICfgDictionary D;
  typedef ORXICfgFilterable F;
  const std::string unpairedOption = "GetEEObjectForPCCObject() FAILED for ORXCfgMemOption";
  struct Row {
    const char* what;
    std::function<void(BinaryData&)> fill;
    // E_FAIL for a null or unpaired entry, the look-up's own code when it fails, E_INVALIDARG when
    // the engine list refuses the object.
    HRESULT rc;
    // The complete list of messages, so a second error after the first one fails the row too.
    std::vector<std::string> errors;
    // In this table only criteria that are present but cannot be looked up expect it; unpaired
    // dictionaries and filterables leave it empty.
    std::string classLine;  // the unconditional line naming an unpaired entry, or empty
  };
  const Row rows[] = {
      {"null criterion", [](BinaryData& t) { Add(t.deps.Criteria, static_cast<E*>(nullptr)); }, E_FAIL,
       {"ERROR: pEntity is a NULL pointer"}, ""},
      {"null dictionary", [](BinaryData& t) { Add(t.deps.Dictionaries, static_cast<D*>(nullptr)); }, E_FAIL,
       {"ERROR: pDic is a NULL pointer"}, ""},
      {"null inherited effectivity",
       [](BinaryData& t) { Add(t.deps.InheritedEffectivities, static_cast<F*>(nullptr)); }, E_FAIL,
       {"ERROR: pEntity is a NULL pointer"}, ""},
      {"null inherited dictionary",
       [](BinaryData& t) { Add(t.deps.InheritedDictionaries, static_cast<D*>(nullptr)); }, E_FAIL,
       {"ERROR: pDic is a NULL pointer"}, ""},
      {"unpaired incompatible criterion",
       [](BinaryData& t) { Add(t.deps.IncompatibleCriteria, static_cast<E*>(t.vanOption)); }, E_FAIL,
       {"ERROR: pEeObject is a NULL pointer"}, unpairedOption},
      // The criterion (list 1) is reported, not the dictionary (list 7).
      {"unpaired dictionary and criterion",
       [](BinaryData& t) {
         // Added first, yet expected to be reached later. Both entries would give the same error
         // text and E_FAIL, so only the class line naming the option shows that the criterion was
         // the one reported.
         Add(t.deps.Dictionaries, static_cast<D*>(t.van));
         Add(t.deps.Criteria, static_cast<E*>(t.vanOption));
       },
       E_FAIL, {"ERROR: pEeObject is a NULL pointer"}, unpairedOption},
      {"unpaired dictionary", [](BinaryData& t) { Add(t.deps.Dictionaries, static_cast<D*>(t.van)); }, E_FAIL,
       {"ERROR: pEeObject is a NULL pointer"}, ""},
      {"unpaired inherited effectivity",
       [](BinaryData& t) { Add(t.deps.InheritedEffectivities, static_cast<F*>(t.loose)); }, E_FAIL,
       {"ERROR: pEeObject is a NULL pointer"}, ""},
      {"failing look-up",
       [](BinaryData& t) {
         // Red is paired, so this injected failure is the sole cause, and its code must come back
         // unchanged.
         t.red->FailOn("GetPLMID", E_ACCESSDENIED);
         Add(t.deps.ImpactingCriteria, static_cast<E*>(t.red));
       },
       E_ACCESSDENIED, {"ERROR: GetEEObjectForPCCObject FAILED."}, unpairedOption},
      {"refused dictionary",
       [wrongModel](BinaryData& t) { Add(t.deps.Dictionaries, static_cast<D*>(wrongModel)); }, E_INVALIDARG,
       {"ERROR: Unable to add Criteria EeModel."}, ""},
      {"refused inherited effectivity",
       [wrongEff](BinaryData& t) { Add(t.deps.InheritedEffectivities, static_cast<F*>(wrongEff)); }, E_INVALIDARG,
       {"ERROR: Unable to add Inherited Effectivity."}, ""},
      {"refused inherited dictionary",
       [wrongModel](BinaryData& t) { Add(t.deps.InheritedDictionaries, static_cast<D*>(wrongModel)); },
       E_INVALIDARG, {"ERROR: Unable to add Inherited Effectivity EeModel."}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A leftover entry could mask the next row: the null criterion of the first row, in list 1,
    // would be reported before the second row's null dictionary.
    deps.Reset();
    red->ClearFailures();
    row.fill(*this);
    CfgTraceCapture capture;  // the channel stays off
    std::unique_ptr<PLMCfgBinaryExprData> data;
    // EXPECT rather than ASSERT, so one failing row does not keep the later ones from running.
    EXPECT_EQ(Generate(data), row.rc);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(ErrorMessages(capture, kChannel), row.errors);
    bool hasClassLine = false;
    // The comparison catches a wrong or unwanted line, and the flag catches a missing one, which
    // the loop alone would let pass.
    for (const PLMCfgInTraceLine& line : capture.Of(kChannel))
      if (line.Text().rfind("GetEEObjectForPCCObject() FAILED for ", 0) == 0) {
        EXPECT_EQ(line.Text(), row.classLine);
        hasClassLine = true;
      }
    EXPECT_EQ(hasClassLine, !row.classLine.empty());
  }
  red->ClearFailures();
}

}  // namespace
