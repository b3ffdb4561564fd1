// Filter generation from option usages: the filter made for each selection
// mode, checked by enumerating the model's configurations on its compiled
// binary; the refused inputs and what they leave.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ExpressionHelperStoredForms.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgPrivateExpression.h"

namespace {

using helper_test::Choice;
using helper_test::Evaluate;
using Mode = PLMCfgEeFilterExpression::SELECTION_MODE;
using Predicate = std::function<bool(const std::set<std::string>&)>;

// Generates filters from lists of option usages and judges them by meaning, not by structure.
// Generate writes the shared filter member; Means then evaluates its compiled binary on eight
// configurations, and Selections counts what the engine filter stores. The names map filled in
// SetUp turns engine identifiers into option names for the predicates. A test that generates again
// must release the filter first, and TearDown releases the last one. The refusal test instead puts
// a marker address into filter and expects it unchanged.
const char* const kChannel = "ORXCfgExpressionHelper";

class FilterGeneration : public helper_test::StoredFormsFixture {
protected:
  void SetUp() override {
    StoredFormsFixture::SetUp();
    // Covers the four options Means combines; its names.at would throw for an option missing here.
    for (ORXCfgMemOption* option : {red, blue, radio, rack})
      names[Engine<PLMCfgEeDicoObject>(*option)->getGuid()] = option->Name().str();
  }
  void TearDown() override {
    // The marker is no object, so calling Release on it would be invalid. It can still be in place
    // when an assertion ends the refusal test early.
    if (filter && filter != Sentinel()) filter->Release();
    filter = nullptr;
    StoredFormsFixture::TearDown();
  }

  // The usage of the option by the model's feature.
  ORXCfgMemOptionUsage* Usage(ORXCfgMemModel& in_model, ORXCfgMemOption& in_option) const {
    // An option may be used by several models, so the match is made on the model that owns the
    // usage's feature. Without a match the test is marked failed and null returned.
    for (ORXCfgMemOptionUsage* usage : in_option.m_usages)
      if (usage->m_pFeature->m_pModel == &in_model) return usage;
    ADD_FAILURE() << "no usage of " << in_option.Name().str();
    return nullptr;
  }
  // Order and repeats are kept: {red, radio, red} gives three entries.
  ORXListPtrORXICfgPLMEntity Usages(std::initializer_list<ORXCfgMemOption*> in_options) const {
    ORXListPtrORXICfgPLMEntity list;
    for (ORXCfgMemOption* option : in_options) list.Append(static_cast<ORXICfgPLMEntity*>(Usage(*bike, *option)));
    return list;
  }
  // A null dictionary stands for Bike here, so the refusal of a null dictionary has to be tested
  // by calling the helper directly.
  HRESULT Generate(const ORXListPtrORXICfgPLMEntity& in_criteria, Mode in_mode,
                   ORXCfgEffectivityView in_view = CfgEffectivityView_Unset, ORXICfgDictionary* in_pDictionary = nullptr) {
    ORXICfgDictionary* const dictionary = in_pDictionary ? in_pDictionary : static_cast<ORXICfgDictionary*>(bike);
    return ORXCfgExpressionHelper::GenerateFilterExpressionFromListCriterii(dictionary, in_criteria, filter, in_mode,
                                                                           in_view);
  }
  // A recognisable non-null address that is only compared, never dereferenced.
  static ORXICfgFilterExpression* Sentinel() { return reinterpret_cast<ORXICfgFilterExpression*>(0x10); }

  // Whether the filter's compiled binary means the predicate on every
  // configuration of the bike: one colour, any extras.
  ::testing::AssertionResult Means(const Predicate& in_expected) const {
    ORXRefPtr<ORXICfgPrivateExpression> privateExpression;
    if (FAILED(filter->QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(privateExpression))))
      return ::testing::AssertionFailure() << "no private interface";
    ORXBinary compiled;
    if (privateExpression->GetCompiledBinaryCache(compiled) != S_OK)
      return ::testing::AssertionFailure() << "nothing compiled";
    const PLMCfgInGuid model = Model(*bike)->getGuid();
    // Two colours times four masks make eight configurations. Bit 0 adds the radio and bit 1 the
    // rack, so red with mask 3 is Red, Radio and Rack.
    for (ORXCfgMemOption* colour : {red, blue})
      for (int mask = 0; mask < 4; ++mask) {
        Choice c{model, {Engine<PLMCfgEeDicoObject>(*colour)->getGuid()}};
        if (mask & 1) c.options.insert(Engine<PLMCfgEeDicoObject>(*radio)->getGuid());
        if (mask & 2) c.options.insert(Engine<PLMCfgEeDicoObject>(*rack)->getGuid());
        std::set<std::string> taken;
        for (const PLMCfgInGuid& g : c.options) taken.insert(names.at(g));
        if (Evaluate(compiled, 2, 1, c) != in_expected(taken)) {  // a filter compiles for the current view
          // The first mismatch ends the check, and the message names the options of that
          // configuration.
          std::string text;
          for (const std::string& t : taken) text += " " + t;
          return ::testing::AssertionFailure() << "differs on" << text;
        }
      }
    return ::testing::AssertionSuccess();
  }
  // The selections of the stored engine filter.
  size_t Selections() const {
    ORXRefPtr<ORXICfgPrivateExpression> privateExpression;
    EXPECT_EQ(filter->QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(privateExpression)), S_OK);
    // Starts null so that the expression hands out its own context, which is then adopted and
    // released on return.
    ORXICfgModelerToEngineContext* pContext = nullptr;
    PLMCfgEeExpression* pRead = nullptr;
    EXPECT_EQ(privateExpression->GetEeExpression(pContext, pRead), S_OK);
    ORXRefPtr<ORXICfgModelerToEngineContext> held = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
    // Declared after the held context, so it is destroyed before it.
    std::unique_ptr<PLMCfgEeExpression> read(pRead);
    // The cast gives null for another kind of expression. pFilter borrows from read and must not
    // be deleted.
    const PLMCfgEeFilterExpression* pFilter = PLMCfgEeFilterExpression::cast(pRead);
    EXPECT_NE(pFilter, nullptr);
    return pFilter ? pFilter->getSelections().size() : 0;
  }

  std::map<PLMCfgInGuid, std::string> names;
  // Holds a plain reference without automatic release, which is why the tests and TearDown release
  // it by hand.
  ORXICfgFilterExpression* filter = nullptr;
};

// True when every option is taken (in_all) or when none is (otherwise); the two are not opposites.
// With {Red, Rack} taken and {Red, Radio} asked, both give false: Radio is missing for the first,
// Red is present for the second. An empty list gives true either way.
bool Takes(const std::set<std::string>& in_taken, const std::vector<std::string>& in_options, bool in_all) {
  for (const std::string& o : in_options)
    if ((in_taken.count(o) != 0) != in_all) return false;
  return true;
}

// The expected meaning depends on mode and options, not on the view. Red and radio selected by the
// user accept two of the eight configurations, red with radio and with or without rack; red and
// rack dismissed leave blue with or without radio. The rows without options accept all eight.
TEST_F(FilterGeneration, EachModeSelectsOrExcludesTheGivenOptions) {
  struct Row {
    Mode mode;
    std::vector<ORXCfgMemOption*> options;
    ORXCfgEffectivityView view;
  };
  const std::vector<Row> rows = {
      {PLMCfgEeFilterExpression::SELECTED_BY_USER, {red}, CfgEffectivityView_Unset},
      {PLMCfgEeFilterExpression::SELECTED_BY_USER, {red, radio}, CfgEffectivityView_Projected},
      {PLMCfgEeFilterExpression::SELECTED_BY_DEFAULT, {radio, rack}, CfgEffectivityView_Source},
      {PLMCfgEeFilterExpression::SELECTED_BY_RULE, {blue, rack}, CfgEffectivityView_Current},
      {PLMCfgEeFilterExpression::DISMISSED, {red, rack}, CfgEffectivityView_Unset},
      {PLMCfgEeFilterExpression::INCOMPATIBLE, {radio}, CfgEffectivityView_Projected},
      {PLMCfgEeFilterExpression::SELECTED_BY_USER, {}, CfgEffectivityView_Unset},
      {PLMCfgEeFilterExpression::DISMISSED, {}, CfgEffectivityView_Current},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(PLMCfgEeFilterExpression::ModeName(row.mode)) + " of " +
                 std::to_string(row.options.size()) + " options");
    ORXListPtrORXICfgPLMEntity criteria;
    std::vector<std::string> chosen;
    for (ORXCfgMemOption* option : row.options) {
      criteria.Append(static_cast<ORXICfgPLMEntity*>(Usage(*bike, *option)));
      chosen.push_back(option->Name().str());
    }
    ASSERT_EQ(Generate(criteria, row.mode, row.view), S_OK);
    ASSERT_NE(filter, nullptr);
    ORXCfgDiversityDomain domain = CfgDomain_Unset;
    EXPECT_EQ(filter->GetDiversityDomain(domain), S_OK);
    EXPECT_EQ(domain, CfgDomain_ConfigChange);
    // Relies on the order of the enumeration: the selecting modes come up to SELECTED_BY_RULE, the
    // dismissed and incompatible ones after it.
    const bool selecting = row.mode <= PLMCfgEeFilterExpression::SELECTED_BY_RULE;
    EXPECT_TRUE(Means([&](const std::set<std::string>& taken) { return Takes(taken, chosen, selecting); }));
    // Released on each pass, since the next Generate overwrites the pointer.
    filter->Release();
    filter = nullptr;
  }
}

TEST_F(FilterGeneration, AnOptionGivenTwiceIsSelectedOnce) {
  ASSERT_EQ(Generate(Usages({red, radio, red}), PLMCfgEeFilterExpression::SELECTED_BY_USER), S_OK);
  // The count is needed because a repeated Red would not change the meaning, so Means alone could
  // not tell.
  EXPECT_EQ(Selections(), 2u);
  EXPECT_TRUE(Means([](const std::set<std::string>& taken) { return Takes(taken, {"Red", "Radio"}, true); }));
}

TEST_F(FilterGeneration, RefusedInputsLeaveTheOutputAndNoReference) {
  ORXCfgMemOptionUsage* redUsage = Usage(*bike, *red);
  // A reference into the live model: assigning to it changes the feature itself, and the copy
  // below is what restores it.
  std::vector<ORXCfgMemOptionUsage*>& colourUsages = redUsage->m_pFeature->m_optionUsages;
  const std::vector<ORXCfgMemOptionUsage*> allColourUsages = colourUsages;
  // The usage taken off its feature: the context, fed with the model, never
  // reads it and never pairs Red (Bike's is the only usage in the context).
  const auto detach = [&] { colourUsages = {Usage(*bike, *blue)}; };
  // A valid usage comes first, so the null is met after an element that can be added.
  ORXListPtrORXICfgPLMEntity withNull = Usages({red});
  withNull.Append(static_cast<ORXICfgPLMEntity*>(nullptr));
  ORXListPtrORXICfgPLMEntity aState;
  aState.Append(static_cast<ORXICfgPLMEntity*>(stateA));
  struct Row {
    const char* name;
    std::function<void()> arrange;
    ORXListPtrORXICfgPLMEntity criteria;
    ORXICfgDictionary* dictionary;
    Mode mode;
    HRESULT rc;
    const char* message;
  };
  const Mode user = PLMCfgEeFilterExpression::SELECTED_BY_USER;
  // The criteria are built with the table, before any arrange step runs. Usage searches the
  // option's own list, which detach leaves alone.
  const std::vector<Row> rows = {
      {"null dictionary", [] {}, Usages({red}), nullptr, user, E_FAIL, "ERROR: Init failed"},
      {"null criterion", [] {}, withNull, bike, user, E_FAIL, "ERROR: AddElements failed"},
      {"product state", [] {}, aState, bike, user, E_NOINTERFACE, "ERROR : QueryInterface failed"},
      {"option unreadable",
       [&] {
         detach();
         redUsage->FailOn("GetOptionFeature", E_ACCESSDENIED);
       },
       Usages({red}), bike, user, E_ACCESSDENIED, "ERROR : GetOptionFeature FAILED"},
      {"no option",
       [&] {
         detach();
         redUsage->AnswerNothingOn("GetOptionFeature");
       },
       Usages({red}), bike, user, E_FAIL, "ERROR : GetOptionFeature returns null option"},
      {"option not paired", detach, Usages({red}), bike, user, E_FAIL,
       "ERROR : null pointer returned by GetEEObjectForPCCObject"},
      {"mode out of range", [] {}, Usages({red}), bike, static_cast<Mode>(0), E_INVALIDARG,
       "GenerateFilterExpression FAILED"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.arrange();
    // Set again for each row, so an output written by one refusal cannot hide behind another.
    filter = Sentinel();
    CfgTraceCapture capture;
    ORXICfgDictionary* const dictionary = row.dictionary;
    EXPECT_EQ(ORXCfgExpressionHelper::GenerateFilterExpressionFromListCriterii(dictionary, row.criteria, filter,
                                                                              row.mode, CfgEffectivityView_Unset),
              row.rc);
    EXPECT_EQ(filter, Sentinel());
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    // Only the last message is compared; a refusal may log others before it.
    EXPECT_EQ(errors.back(), row.message);
    // Undoes the row's arrangement, so that the next row starts from a complete model without
    // planted failures.
    redUsage->ClearFailures();
    colourUsages = allColourUsages;
  }
  filter = nullptr;
}

}  // namespace
