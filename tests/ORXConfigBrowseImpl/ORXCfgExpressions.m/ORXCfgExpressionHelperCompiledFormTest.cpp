// Services on compiled binaries: computing one from stored forms for a view,
// the date upper bound, and intersections for one model. Meanings are
// checked by enumerating the configurations of the models.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CfgTraceCapture.h"
#include "ExpressionHelperStoredForms.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgInfraServices.h"
#include "ORXPLMID.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgInDate.h"

namespace {

using helper_test::Choice;
using helper_test::CompiledDomains;
using helper_test::Evaluate;
using helper_test::OwnedMap;
using helper_test::StoredForms;

const char* const kChannel = "ORXCfgExpressionHelper";
// Serves two purposes: whole, it is the input that both the expression reader and the compiled
// reader must refuse; its first three bytes are the prior content of an output that has to survive
// a failure.
const unsigned char kGarbage[] = {'c', 'p', 'b', 1, 0xff, 0xff, 0, 0, 1, 2, 3, 4, 5};
// Lower bound of the dated criteria. It must stay below kD2, or the range from D1 to D2 would no
// longer run forward.
constexpr long long kD1 = 1700000000;
constexpr long long kD2 = 1800000000;

// A configuration named by its options.
using Predicate = std::function<bool(const std::set<std::string>&)>;

// Tests obtain a compiled binary, then Means walks the configurations from Choices and compares
// Evaluate with a predicate over option names. Comparing meanings rather than bytes keeps the
// tests independent of how the compiled form is laid out.
class CompiledForms : public helper_test::StoredFormsFixture {
protected:
  // The base SetUp has to run first, because the loop dereferences the option pointers and asks
  // for their engine objects.
  void SetUp() override {
    StoredFormsFixture::SetUp();
    for (ORXCfgMemOption* option : {red, blue, radio, rack})
      names[Engine<PLMCfgEeDicoObject>(*option)->getGuid()] = option->Name().str();
  }

  // Every configuration of a model: one colour, any extras on Bike.
  std::vector<Choice> Choices(ORXCfgMemModel& in_model) const {
    // Bike gives 2 colours times 4 masks, so 8 configurations; Car gives 2 times 1, so 2.
    std::vector<Choice> out;
    const PLMCfgInGuid model = Model(in_model)->getGuid();
    // Compared by address with bike, so another model added to the tests would be enumerated
    // without extras until this line knows about it.
    const bool extras = &in_model == bike;
    for (ORXCfgMemOption* colour : {red, blue})
      for (int mask = 0; mask < (extras ? 4 : 1); ++mask) {
        // The colour is put in unconditionally, then bit 1 of the mask adds Radio and bit 2 adds
        // Rack. Mask 0 is the bare colour and mask 3 has both extras.
        Choice c{model, {Engine<PLMCfgEeDicoObject>(*colour)->getGuid()}};
        if (mask & 1) c.options.insert(Engine<PLMCfgEeDicoObject>(*radio)->getGuid());
        if (mask & 2) c.options.insert(Engine<PLMCfgEeDicoObject>(*rack)->getGuid());
        out.push_back(c);
      }
    return out;
  }
  // Whether the entry (domain 2, view) of the compiled binary means the
  // predicate on every configuration of the model.
  ::testing::AssertionResult Means(const ORXBinary& in_compiled, int in_view, ORXCfgMemModel& in_model,
                                   const Predicate& in_expected) const {
    // Stops at the first configuration where the binary and the predicate disagree, and names its
    // options in the failure text. A binary that is true too often fails just like one that is
    // false too often.
    for (const Choice& c : Choices(in_model)) {
      std::set<std::string> taken;
      // Uses at(), so a GUID that SetUp did not register throws instead of passing as an option
      // without a name.
      for (const PLMCfgInGuid& g : c.options) taken.insert(names.at(g));
      if (Evaluate(in_compiled, 2, in_view, c) != in_expected(taken)) {
        std::string text;
        for (const std::string& t : taken) text += " " + t;
        return ::testing::AssertionFailure() << "view " << in_view << " differs on " << in_model.Name().str() << ":"
                                             << text;
      }
    }
    return ::testing::AssertionSuccess();
  }

  // Bike: Radio, with EXTEND CA1 (officialized: Red) and CUT CA3 (unpublished:
  // Rack); FALSE on Car.
  std::unique_ptr<PLMCfgEeEffectivityExpression> WithOperations() {
    // CA3 is created here and added to the context before EngineChange asks for its engine object
    // below; CA1 is taken from the fixture.
    ORXCfgMemChange* ca3 =
        Change("CA3", ORXICfgChangeApplicability::UNPUBLISHED, kernel_test::Opt("Extras", "Rack"), rack);
    EXPECT_TRUE(SUCCEEDED(context->AddChange(*ca3, ORXICfgModelerToEngineContext::NAMEDEFF_FULL)));
    auto expression = Effectivity(*bike, Leaf(*radio));
    PLMCfgEePredefEff* change = EngineChange(*ca1);
    // The order of the two operations matters. EXTEND then CUT gives (Radio or Red) and not Rack,
    // so Red with Rack is false; with CUT first, the later EXTEND would bring Red with Rack back
    // and kProjected would no longer fit.
    EXPECT_EQ(expression->addOperation(PLMCfgEeExpressionOperation::EXTEND, change, 0), S_OK);
    change = EngineChange(*ca3);
    EXPECT_EQ(expression->addOperation(PLMCfgEeExpressionOperation::CUT, change, 0), S_OK);
    return expression;
  }

  // Takes the view as a plain int and casts it, which lets the tests loop over 0 to 2, ask for the
  // combined view 3, and pass 7 as a view to be refused.
  HRESULT Compute(const StoredForms& in_stored, const ORXListPtrORXICfgDictionary& in_dictionaries, ORXBinary& out,
                  int in_view) {
    return ORXCfgExpressionHelper::ComputeCompiledForm(in_stored.binary, in_stored.dependencies, in_dictionaries, out,
                                                       static_cast<PLMCfgExpressionView>(in_view));
  }

  // A null in_to means the range is open above; the bound is then passed to Make as a null
  // pointer.
  static PLMCfgEeNodeRef Dates(long long in_from, const long long* in_to) {
    PLMCfgEeNodeRef node;
    // With a null in_to this value is a mere placeholder, since its address is not handed on.
    const PLMCfgInDate to(in_to ? *in_to : 0);
    EXPECT_EQ(PLMCfgEeDateRangeNode::Make(PLMCfgInDate(in_from), in_to ? &to : nullptr, nullptr, node), S_OK);
    return node;
  }

  // Option names by engine GUID, filled in SetUp, so that predicates can be written with names
  // while Choice holds GUIDs.
  std::map<PLMCfgInGuid, std::string> names;
};

bool Has(const std::set<std::string>& in_taken, const char* in_name) { return in_taken.count(in_name) != 0; }

// View 0 ignores both operations: Red alone is false here although CA1 extends to it.
const Predicate kSource = [](const std::set<std::string>& t) { return Has(t, "Radio"); };
// View 1 applies the officialized CA1 but not the unpublished CA3, so Radio with Rack is still
// true.
const Predicate kCurrent = [](const std::set<std::string>& t) { return Has(t, "Radio") || Has(t, "Red"); };
// View 2 applies CA3 as well. Radio with Rack, true in the two views before, becomes false, while
// Red alone stays true.
const Predicate kProjected = [](const std::set<std::string>& t) {
  return (Has(t, "Radio") || Has(t, "Red")) && !Has(t, "Rack");
};
const Predicate kFalse = [](const std::set<std::string>&) { return false; };

}  // namespace

// The compiled binary of each view means what the stored expression means
// in that view; view 3 holds the three. The record's changes come into the
// context from its impacting criteria.
TEST_F(CompiledForms, EachViewMeansTheStoredExpressionsView) {
  const StoredForms& stored = Store(2, WithOperations());
  // One criterion for CA1 and one for CA3. Without both in the record, views 1 and 2 could not
  // resolve the operations.
  ASSERT_EQ(stored.dependencies.ImpactingCriteria.Size(), 2);
  // Indexed by view number, so the order must stay source, current, projected.
  const Predicate expected[] = {kSource, kCurrent, kProjected};
  for (int view = 0; view <= 2; ++view) {
    ORXBinary compiled;
    ASSERT_EQ(Compute(stored, Dictionaries({bike}), compiled, view), S_OK) << view;
    EXPECT_TRUE(Means(compiled, view, *bike, expected[view]));
    // The expression has criteria on Bike and none on Car, which has to read as false in each view
    // and not as unrestricted.
    EXPECT_TRUE(Means(compiled, view, *car, kFalse));
  }
  // A single binary is asked for views 0, 1 and 2 in turn. The dictionary list is empty here, so
  // the call also has to succeed from the stored record without dictionaries from the caller.
  ORXBinary all;
  ASSERT_EQ(Compute(stored, Dictionaries({}), all, 3), S_OK);
  for (int view = 0; view <= 2; ++view) EXPECT_TRUE(Means(all, view, *bike, expected[view]));
}

// Decoupling decides only which read is used: parts that the aware read
// derives from a domain-2 entry are never compiled, stored parts always
// are. Each row runs a fresh copy of this program with the switch read at
// its load.
TEST_F(CompiledForms, DecouplingRoadCompilesWhatWasStored) {
  // In this style the child process starts the test program again instead of continuing from a
  // fork, which is what makes a value read at load time follow the environment.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* const saved = std::getenv("CFG_DECOUPLING");
  for (const bool decoupling : {false, true}) {
    // The variable is changed in the parent before EXPECT_EXIT starts the child, so the child
    // inherits it from its first instruction on.
    if (decoupling)
      setenv("CFG_DECOUPLING", "1", 1);
    else
      unsetenv("CFG_DECOUPLING");
    // A failed gtest assertion inside the child would not reach the parent. The statement
    // therefore collects its findings as text, prints them to stderr and exits with 1 if there are
    // some, 0 otherwise.
    EXPECT_EXIT(
        {
          std::string report;
          if (ORXCfgInfraServices::IsDecouplingActivated() != decoupling) report += "switch not as set\n";
          // Red AND state >= B: decouplable.
          const StoredForms& whole = Store(2, Effectivity(*bike, And(Leaf(*red), States(*stateB))));
          OwnedMap parts;
          parts.Put(PLMCfgInIntHolder(4), Effectivity(*bike, States(*stateB), 4).release());
          parts.Put(PLMCfgInIntHolder(5), Effectivity(*bike, Leaf(*red), 5).release());
          const StoredForms& decoupled = Store(parts);
          for (const auto& [name, stored, domains] :
               {std::tuple<const char*, const StoredForms*, std::vector<int>>{"whole", &whole, {2}},
                {"decoupled", &decoupled, {4, 5}}}) {
            // The row stored whole under domain 2 must compile to {2} even though its expression
            // could be split, and the row stored as parts must compile to {4, 5}. Both
            // expectations are the same with the switch on and off.
            ORXBinary compiled;
            const HRESULT rc = Compute(*stored, Dictionaries({bike}), compiled, 1);
            if (rc != S_OK) report += std::string(name) + ": rc " + std::to_string(static_cast<long>(rc)) + "\n";
            if (CompiledDomains(compiled) != domains) report += std::string(name) + ": other domains\n";
          }
          std::fprintf(stderr, "%s", report.c_str());
          std::exit(report.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << (decoupling ? "CFG_DECOUPLING set" : "CFG_DECOUPLING unset");
  }
  if (saved)
    setenv("CFG_DECOUPLING", saved, 1);
  else
    unsetenv("CFG_DECOUPLING");
}

// Each failing stage gives its code and error line; the output keeps what
// it held, and the record and the session objects keep their references.
TEST_F(CompiledForms, FailingStagesLeaveTheCallersDataWhole) {
  const StoredForms& stored = Store(2, Effectivity(*bike, Leaf(*red)));
  StoredForms garbage;
  garbage.binary = ORXBinary(kGarbage, sizeof kGarbage);
  ORXListPtrORXICfgDictionary withNull = Dictionaries({bike});
  // The null comes after a valid dictionary, so the list is neither empty nor bad from its first
  // element.
  withNull.Append(nullptr);
  const struct {
    const char* name;
    const StoredForms& stored;
    const ORXListPtrORXICfgDictionary dictionaries;
    int view;
    HRESULT expected;
    const char* error;
  } rows[] = {
      {"null dictionary", stored, withNull, 1, E_FAIL, "ERROR: AddElements FAILED."},
      {"no binary expression", garbage, Dictionaries({bike}), 1, E_FAIL, "ERROR: PLMCfgBinaryExprParser::Read FAILED."},
      {"no such view", stored, Dictionaries({bike}), 7, E_INVALIDARG,
       "ERROR: PLMCfgExpressionDBDataServices::ComputeCompiledBinary FAILED."},
  };
  // A recognizable non-empty value; an output that had been cleared or partly written would
  // compare unequal to it.
  const ORXBinary before(kGarbage, 3);
  for (const auto& row : rows) {
    CfgTraceCapture capture;
    ORXBinary out = before;
    EXPECT_EQ(Compute(row.stored, row.dictionaries, out, row.view), row.expected) << row.name;
    EXPECT_EQ(out, before) << row.name;
    // Compares the whole list, so a second error line from a later stage would fail the row too.
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{row.error}) << row.name;
  }
  // Counted after the three failures: the record still has its single criterion and its single
  // dictionary.
  EXPECT_EQ(stored.dependencies.Criteria.Size(), 1);
  EXPECT_EQ(stored.dependencies.Dictionaries.Size(), 1);
}

// The date criteria answer whether the date stays open above, over a table
// of dated expressions; the model narrows the question to its function.
TEST_F(CompiledForms, DateUpperBoundOfDatedExpressions) {
  // Compiles for view 1, the view that the question below names as CfgEffectivityView_Current. The
  // map takes over the released expression.
  const auto compiled = [&](std::unique_ptr<PLMCfgEeEffectivityExpression> in_expression) {
    OwnedMap map;
    map.Put(PLMCfgInIntHolder(2), in_expression.release());
    return Compiled(map, 1);
  };
  // Builds an expression whose criterion belongs to no model. It does not go through Effectivity,
  // so the domain is set by hand to match the key 2 used in the map.
  const auto global = [&](const PLMCfgEeNodeRef& in_criteria) {
    auto expression = std::make_unique<PLMCfgEeEffectivityExpression>();
    expression->m_domain = 2;
    EXPECT_EQ(expression->setGlobalCriteria(in_criteria), S_OK);
    return compiled(std::move(expression));
  };
  // Bike ends at D2 while Car is open above, so the answer depends on which model is asked about.
  auto perModel = Effectivity(*bike, And(Leaf(*red), Dates(kD1, &kD2)));
  EXPECT_EQ(perModel->setModelCriteria(*Model(*car), Dates(kD1, nullptr)), S_OK);
  const ORXBinary byModel = compiled(std::move(perModel));
  const ORXPLMID bikeId("plm:Bike"), carId("plm:Car");
  // S_OK means open above and S_FALSE means bounded. "Red or D1 to D2" is open because the Red
  // branch has no end date, whereas "Red and D1 to D2" ends at D2. Without a model, Car's open
  // range is enough for S_OK.
  const struct {
    const char* name;
    ORXBinary compiled;
    const ORXPLMID* model;
    HRESULT expected;
  } rows[] = {
      {"no date", compiled(Effectivity(*bike, Leaf(*red))), nullptr, S_OK},
      {"from D1", global(Dates(kD1, nullptr)), nullptr, S_OK},
      {"D1 to D2", global(Dates(kD1, &kD2)), nullptr, S_FALSE},
      {"Red or D1 to D2", global(Or(Leaf(*red), Dates(kD1, &kD2))), nullptr, S_OK},
      {"Red and D1 to D2", global(And(Leaf(*red), Dates(kD1, &kD2))), nullptr, S_FALSE},
      {"per model, every model", byModel, nullptr, S_OK},
      {"per model, Bike", byModel, &bikeId, S_FALSE},
      {"per model, Car", byModel, &carId, S_OK},
  };
  // Both date criteria are expected to answer alike, so the 8 rows make 16 calls.
  for (const auto& row : rows)
    for (const ORXCfgConfigCriteria criterion : {CfgCriteria_Evolution_GlobalDate, CfgCriteria_Evolution_ContextualDate})
      EXPECT_EQ(ORXCfgExpressionHelper::ChecksIfUpperBoundIsInfinite(row.compiled, criterion, CfgDomain_ConfigChange,
                                                                       CfgEffectivityView_Current, row.model, nullptr),
                row.expected)
          << row.name << " " << criterion;
}

// Other criteria are answered only once the compiled binary was read: an
// unreadable one fails in the reading steps whatever the criterion.
TEST_F(CompiledForms, DateUpperBoundRefusals) {
  OwnedMap map;
  map.Put(PLMCfgInIntHolder(2), Effectivity(*bike, Leaf(*red)).release());
  const ORXBinary compiled = Compiled(map, 1);
  const ORXBinary unreadable(kGarbage, sizeof kGarbage);
  // Default constructed, so no UUID can be generated from it. It differs from a null model
  // pointer, which asks about no particular model.
  const ORXPLMID nullId;
  const struct {
    const char* name;
    // A reference member: the temporary in the "empty" row lives as long as the array because the
    // aggregate is initialized with braces.
    const ORXBinary& compiled;
    ORXCfgConfigCriteria criterion;
    const ORXPLMID* model;
    HRESULT expected;
    const char* error;  // null: none
  } rows[] = {
      {"milestone", compiled, CfgCriteria_Evolution_Milestone, nullptr, E_NOTIMPL, nullptr},
      {"product state", compiled, CfgCriteria_Evolution_ProductState, nullptr, E_NOTIMPL, nullptr},
      {"feature", compiled, CfgCriteria_Variant_ConfigFeature, nullptr, E_INVALIDARG, nullptr},
      {"any", compiled, CfgCriteria_Any, nullptr, E_INVALIDARG, nullptr},
      {"unreadable, feature", unreadable, CfgCriteria_Variant_ConfigFeature, nullptr, E_UNABLE_TO_READ_COMPILED_FORM,
       "ERROR: Call to PLMCfgCompiledBinaryParser::Read() has failed"},
      {"empty", ORXBinary(), CfgCriteria_Evolution_GlobalDate, nullptr, E_UNABLE_TO_READ_COMPILED_FORM,
       "ERROR: Call to PLMCfgCompiledBinaryParser::Read() has failed"},
      {"model without identifier", compiled, CfgCriteria_Evolution_GlobalDate, &nullId, E_FAIL,
       "ERROR: Call to ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId has failed"},
  };
  for (const auto& row : rows) {
    CfgTraceCapture capture(kChannel);
    EXPECT_EQ(ORXCfgExpressionHelper::ChecksIfUpperBoundIsInfinite(row.compiled, row.criterion, CfgDomain_ConfigChange,
                                                                     CfgEffectivityView_Current, row.model, nullptr),
              row.expected)
        << row.name;
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              row.error ? std::vector<std::string>{row.error} : std::vector<std::string>{})
        << row.name;
    // A failure leaves two lines on the channel, one of them the ERROR line counted above; a
    // refusal because of the criterion leaves none.
    EXPECT_TRUE(capture.Of(kChannel).size() == (row.error ? 2u : 0u)) << row.name << ": no entry or exit lines";
  }
}

// The intersection for one dictionary means the conjunction on that model;
// without a dictionary on every model. Empty inputs are skipped; a single
// one is copied as it is.
TEST_F(CompiledForms, IntersectionForOneModelByEnumeration) {
  // Puts one criterion on Bike and another on Car in the same expression, so that narrowing to one
  // dictionary has something to leave out.
  const auto compiledOf = [&](const PLMCfgEeNodeRef& in_bike, const PLMCfgEeNodeRef& in_car) {
    auto expression = Effectivity(*bike, in_bike);
    EXPECT_EQ(expression->setModelCriteria(*Model(*car), in_car), S_OK);
    OwnedMap map;
    map.Put(PLMCfgInIntHolder(2), expression.release());
    return Compiled(map, 1);
  };
  // On Bike, a and b together accept Red with Radio and Blue with Rack but neither colour alone.
  // On Car, Red and (Red or Blue) comes down to Red.
  const ORXBinary a = compiledOf(Or(Leaf(*red), Leaf(*rack)), Leaf(*red));
  const ORXBinary b = compiledOf(Or(Leaf(*blue), Leaf(*radio)), Or(Leaf(*red), Leaf(*blue)));
  ORXListValORXBinary inputs;
  // Empty binaries stand before and between the real ones, so skipping is checked at the start as
  // well as in the middle.
  for (const ORXBinary& input : {ORXBinary(), a, ORXBinary(), b}) inputs.Append(input);
  const Predicate aAndB = [](const std::set<std::string>& t) {
    return (Has(t, "Red") || Has(t, "Rack")) && (Has(t, "Blue") || Has(t, "Radio"));
  };
  const Predicate redOnly = [](const std::set<std::string>& t) { return Has(t, "Red"); };

  const ORXICfgDictionary* pBike = static_cast<ORXICfgDictionary*>(bike);
  ORXBinary forBike;
  ASSERT_EQ(ORXCfgExpressionHelper::ComputeIntersectionOfEffectivitiesFromCompiledForm(inputs, pBike, forBike), S_OK);
  EXPECT_TRUE(Means(forBike, 1, *bike, aAndB));

  const ORXICfgDictionary* pNone = nullptr;
  ORXBinary forAll;
  ASSERT_EQ(ORXCfgExpressionHelper::ComputeIntersectionOfEffectivitiesFromCompiledForm(inputs, pNone, forAll), S_OK);
  EXPECT_TRUE(Means(forAll, 1, *bike, aAndB));
  EXPECT_TRUE(Means(forAll, 1, *car, redOnly));

  // After the empty input is skipped, one remains. The copy equals a although Bike is passed, so a
  // lone input is not narrowed and keeps its Car criterion.
  ORXListValORXBinary single;
  single.Append(ORXBinary());
  single.Append(a);
  ORXBinary copy;
  ASSERT_EQ(ORXCfgExpressionHelper::ComputeIntersectionOfEffectivitiesFromCompiledForm(single, pBike, copy), S_OK);
  EXPECT_EQ(copy, a);
  // With nothing left after skipping, the call still succeeds and the output stays empty.
  ORXListValORXBinary empties;
  empties.Append(ORXBinary());
  ORXBinary nothing;
  ASSERT_EQ(ORXCfgExpressionHelper::ComputeIntersectionOfEffectivitiesFromCompiledForm(empties, pNone, nothing), S_OK);
  EXPECT_TRUE(nothing.IsEmpty());
}

// A non-empty output is refused at once with no message; every other
// failure leaves the output empty, also after a readable input was reached.
TEST_F(CompiledForms, IntersectionFailuresLeaveTheOutputEmpty) {
  OwnedMap map;
  map.Put(PLMCfgInIntHolder(2), Effectivity(*bike, Leaf(*red)).release());
  const ORXBinary current = Compiled(map, 1);
  // Same expression as current but compiled for view 0, so the two inputs share no view to
  // intersect.
  const ORXBinary source = Compiled(map, 0);
  const ORXICfgDictionary* pBike = static_cast<ORXICfgDictionary*>(bike);
  const ORXICfgDictionary* pNone = nullptr;
  const auto listOf = [](std::initializer_list<ORXBinary> in_binaries) {
    ORXListValORXBinary list;
    for (const ORXBinary& b : in_binaries) list.Append(b);
    return list;
  };
  const struct {
    const char* name;
    ORXListValORXBinary inputs;
    // A reference to a pointer, bound to the locals pBike and pNone, which therefore have to
    // outlive the rows.
    const ORXICfgDictionary*& dictionary;
    std::function<void()> arrange;
    HRESULT expected;
    const char* error;
  } rows[] = {
      {"unreadable after a readable one", listOf({current, ORXBinary(kGarbage, sizeof kGarbage)}), pNone, [] {},
       E_UNABLE_TO_READ_COMPILED_FORM, "ERROR : PLMCfgCompiledBinaryParser Read FAILED for : "},
      {"dictionary without identifier", listOf({current}), pBike, [&] { bike->FailOn("GetPLMID", E_FAIL, 1); },
       E_FAIL, "ERROR : GetPLMID of dico failed"},
      {"views that do not combine", listOf({current, source}), pNone, [] {}, E_INVALIDARG,
       "ERROR : GetIntersectionOfEffectivities FAILED"},
  };
  for (const auto& row : rows) {
    // Runs right before the call, so the GetPLMID failure is set up no earlier than its own row.
    row.arrange();
    CfgTraceCapture capture;
    // Has to start empty, since a filled output is refused before the inputs are looked at.
    ORXBinary out;
    EXPECT_EQ(ORXCfgExpressionHelper::ComputeIntersectionOfEffectivitiesFromCompiledForm(row.inputs, row.dictionary, out),
              row.expected)
        << row.name;
    EXPECT_TRUE(out.IsEmpty()) << row.name;
    const auto errors = ErrorMessages(capture, kChannel);
    ASSERT_EQ(errors.size(), 1u) << row.name;
    // Compares the beginning of the message, because the text for the unreadable input goes on
    // after "for : " with a detail not fixed here.
    EXPECT_EQ(errors[0].compare(0, std::string(row.error).size(), row.error), 0) << row.name << ": " << errors[0];
  }
  bike->ClearFailures();

  // The two inputs are readable and have the same view, so the filled output is what causes the
  // refusal. A separate capture keeps the lines of the rows out of the check for silence.
  CfgTraceCapture capture;
  ORXBinary filled = current;
  EXPECT_EQ(ORXCfgExpressionHelper::ComputeIntersectionOfEffectivitiesFromCompiledForm(listOf({current, current}), pNone,
                                                                                         filled),
            E_INVALIDARG);
  EXPECT_EQ(filled, current);
  EXPECT_TRUE(capture.Of(kChannel).empty());
}
