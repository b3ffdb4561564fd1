// Which kinds of criteria a compiled binary uses: the helper's service per
// domain and model identifier, and the criteria queries of the expressions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ComparisonTestSupport.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgInfraServices.h"
#include "ORXPLMID.h"

namespace {

using namespace cmp_test;

// Compiles effectivity texts against two in-memory models and checks which criteria kinds, asked
// as plain numbers, are answered TRUE. On the service side CompiledEff turns a text into a binary,
// AllKinds forms the question, and TrueKinds turns the positional answers back into kind numbers.
// On the expression side PrivateOf reaches the private interface, Listed reads the kinds an
// expression reports and Found asks for them one by one. Both sides depend on kKinds, whose order
// links a position to its kind. The fixture adds the Bike model to the context before any text
// naming it is parsed.
const char* const kBikeXml = R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Bike" Id="00000000-0000-0000-0000-000000000201">
  <Feature Name="Size" Id="00000000-0000-0000-0000-000000000210" Exclusive="true">
    <Option Name="S" Id="00000000-0000-0000-0000-000000000211"/>
    <Option Name="L" Id="00000000-0000-0000-0000-000000000212"/>
  </Feature>
  <SerialSeries Type="ProductState">
    <Revision Name="Bike" Revision="A" Id="00000000-0000-0000-0000-000000000231"/>
  </SerialSeries>
  <MilestonesTrack Name="T1" Discipline="Design" Id="00000000-0000-0000-0000-000000000261">
    <Milestone Name="M1" Id="00000000-0000-0000-0000-000000000262"/>
    <Milestone Name="M2" Id="00000000-0000-0000-0000-000000000263"/>
    <Milestone Name="M3" Id="00000000-0000-0000-0000-000000000264"/>
  </MilestonesTrack>
</ModelDictionary>)";

// Stands outside the Context element, so it belongs in Eff's in_global argument, while kDate and
// kMilestones go into the body.
const std::string kGlobalDate = "<Global><Dates><Range From=\"2026-01-01T00:00:00Z\"/></Dates></Global>";
// A date of the car's own (a contextual date).
const std::string kDate = "<Dates Model=\"Car\"><Range From=\"2026-01-01T00:00:00Z\"/></Dates>";
// The rows pair this with holder Bike, whose dictionary above declares a Design track; the range
// names M1 and M2 and leaves M3 out.
const std::string kMilestones =
    "<MilestonesTrack Discipline=\"Design\"><Range From=\"M1\" To=\"M2\"/></MilestonesTrack>";

// Joins the parts without escaping, so the arguments must already be valid XML. The global part
// precedes the single Context, and an empty string leaves it out: Eff(2, "", "Car", body) gives
// Domain="2" with just Car's context.
std::string Eff(int in_domain, const std::string& in_global, const std::string& in_model, const std::string& in_body) {
  return "<EffectivityExpression xmlns=\"urn:orx:cfg:xml:v2\" Domain=\"" + std::to_string(in_domain) + "\">" +
         in_global + "<Context HolderType=\"Model\" HolderName=\"" + in_model + "\">" + in_body +
         "</Context></EffectivityExpression>";
}

// The order matters: AllKinds asks in this order and TrueKinds maps back by position, so answer 5
// belongs to kKinds[4], which is 21. No expected result in these tests contains 99.
const int kKinds[] = {1, 2, 3, 4, 21, 22, 23, 24, 25, 26, 27, 31, 41, 42, 99};

// The kinds answered TRUE, in the order asked.
std::vector<int> TrueKinds(const ORXListValORXBoolean& in_answers) {
  std::vector<int> out;
  // The answer list counts from 1 and the array from 0, hence pos - 1. The list must not be longer
  // than kKinds, or the index would run past the array.
  for (int pos = 1; pos <= in_answers.Size(); ++pos)
    if (in_answers[pos]) out.push_back(kKinds[pos - 1]);
  return out;
}

// Adds a second model beside the base fixture's car, so that a binary about one model can be
// questioned about the other.
class CriteriaQueries : public ComparisonFixture {
protected:
  void SetUp() override {
    // Bike is loaded into the session before the base set-up runs; the context is touched only
    // after it.
    ASSERT_EQ(session->LoadModelXML(kBikeXml, bike), S_OK);
    ComparisonFixture::SetUp();
    ASSERT_EQ(context->AddElement(*static_cast<ORXICfgDictionary*>(bike)), S_OK);
  }
  // The compiled binary of an effectivity text (all three views).
  ORXBinary CompiledEff(int in_domain, const std::string& in_xml) {
    // The expression is dropped on return and the binary outlives it. A text that fails to parse
    // gives an empty binary, which the table test stops on.
    std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, in_xml);
    return expr ? Compiled(*context, *expr, in_domain) : ORXBinary();
  }
  ORXPLMID IdOf(ORXICfgDictionary* in_pModel) {
    ORXPLMID id;
    // A failed look-up is recorded but does not stop the test; the identifier is returned as it
    // then stands.
    EXPECT_EQ(ORXCfgInfraServices::GetPLMID(in_pModel, id), S_OK);
    return id;
  }
  static ORXRawCollint AllKinds() {
    ORXRawCollint kinds;
    for (int kind : kKinds) kinds.Append(kind);
    return kinds;
  }

  ORXCfgMemModel* bike = nullptr;
};

// One question to the service: global, holder and body are Eff's arguments, and domain serves the
// text, the compilation and the question alike.
struct ServiceRow {
  const char* what;
  int domain;
  const char* model;  // the model identifier given: "Car", "Bike" or null
  std::string global, holder, body;
  // Must follow the order of kKinds, because the vectors are compared element by element: {3, 24,
  // 31} can match, {24, 3, 31} cannot.
  std::vector<int> kinds;  // answered TRUE
};

// Several rows differ in a single input to show its effect. Car's product states give 21 without a
// model or with Car, but 4 and 42 when Bike is asked, the same pair a FALSE constant gives. The
// global date gives 24 without a model and 25 once Car is named.
TEST_F(CriteriaQueries, TheServiceAnswersEachKindPerDomainAndModel) {
  const ServiceRow rows[] = {
      {"variant", 2, nullptr, "", "Car", eff_test::kRed, {3, 31}},
      {"variant, other domain", 3, nullptr, "", "Car", eff_test::kRed, {3, 31}},
      {"product states", 2, nullptr, "", "Car", eff_test::kStatesAToB, {21}},
      {"product states, of the model", 2, "Car", "", "Car", eff_test::kStatesAToB, {21}},
      {"product states, of another model: FALSE there", 2, "Bike", "", "Car", eff_test::kStatesAToB, {4, 42}},
      {"milestones", 2, nullptr, "", "Bike", kMilestones, {26}},
      {"milestones, other domain", 3, nullptr, "", "Bike", kMilestones, {26}},
      {"a global date", 2, nullptr, kGlobalDate, "Car", eff_test::kRed, {3, 24, 31}},
      {"a global date, with a model: never 24, the model's own date", 2, "Car", kGlobalDate, "Car", eff_test::kRed,
       {3, 25, 31}},
      {"a global date, other domain", 3, nullptr, kGlobalDate, "Car", eff_test::kRed, {3, 24, 31}},
      {"a contextual date", 2, nullptr, "", "Car", kDate, {25}},
      {"a contextual date, with its model", 2, "Car", "", "Car", kDate, {25}},
      {"a contextual date, other domain: never 25", 3, nullptr, "", "Car", kDate, {}},
  };
  for (const ServiceRow& row : rows) {
    SCOPED_TRACE(row.what);
    const ORXBinary compiled = CompiledEff(row.domain, Eff(row.domain, row.global, row.holder, row.body));
    ASSERT_FALSE(compiled.IsEmpty());
    ORXPLMID id;
    // Any name other than "Car" picks Bike. With a null model the identifier stays unset and a
    // null pointer is passed in its place.
    if (row.model) id = IdOf(std::string(row.model) == "Car" ? static_cast<ORXICfgDictionary*>(car) : bike);
    ORXListValORXBoolean answers;
    answers.Append(TRUE);  // emptied first
    EXPECT_EQ(ORXCfgExpressionHelper::HasConfigCriteria(compiled, AllKinds(), answers,
                                                        static_cast<ORXCfgDiversityDomain>(row.domain),
                                                        CfgEffectivityView_Current, row.model ? &id : nullptr),
              S_OK);
    // Fifteen kinds need fifteen answers; had the entry appended above survived, there would be
    // sixteen. The assertion also keeps TrueKinds within kKinds.
    ASSERT_EQ(answers.Size(), static_cast<int>(std::size(kKinds)));
    EXPECT_EQ(TrueKinds(answers), row.kinds);
  }
}

// Kind 4 is expected for either constant, with 41 for True and 42 for False. The text has no
// Context element, so it is written out here instead of coming from Eff.
TEST_F(CriteriaQueries, BooleanConstantsAreToldInEveryDomain) {
  for (int domain : {2, 3}) {
    SCOPED_TRACE(domain);
    for (const char* constant : {"<True/>", "<False/>"}) {
      // A constant on every model: global criteria alone.
      const ORXBinary compiled = CompiledEff(
          domain, "<EffectivityExpression xmlns=\"urn:orx:cfg:xml:v2\" Domain=\"" + std::to_string(domain) +
                      "\"><Global>" + constant + "</Global></EffectivityExpression>");
      ORXListValORXBoolean answers;
      EXPECT_EQ(ORXCfgExpressionHelper::HasConfigCriteria(compiled, AllKinds(), answers,
                                                          static_cast<ORXCfgDiversityDomain>(domain),
                                                          CfgEffectivityView_Current, nullptr),
                S_OK);
      // The outer parentheses keep the macro from splitting the braced list at its comma.
      EXPECT_EQ(TrueKinds(answers), (std::vector<int>{4, std::string(constant) == "<True/>" ? 41 : 42}));
    }
  }
}

// The three calls share one answer list and one capture, so their order counts: each size check
// builds on the state left by the call before, and the messages are compared in call order.
TEST_F(CriteriaQueries, TheServiceRefusesWhatItCannotAnswer) {
  const ORXBinary compiled = CompiledEff(2, Eff(2, "", "Car", eff_test::kRed));
  ORXListValORXBoolean answers;
  // One entry to start with tells a list left alone (size 1) from one that was emptied (size 0).
  answers.Append(TRUE);
  CfgTraceCapture capture;
  EXPECT_EQ(ORXCfgExpressionHelper::HasConfigCriteria(compiled, ORXRawCollint(), answers, CfgDomain_ConfigChange,
                                                      CfgEffectivityView_Current, nullptr),
            E_INVALIDARG);
  EXPECT_EQ(answers.Size(), 1);  // untouched
  // A model identifier is refused outside the configuration change domain; the table's domain 3
  // rows are answered because they pass none.
  const ORXPLMID id = IdOf(car);
  EXPECT_EQ(ORXCfgExpressionHelper::HasConfigCriteria(compiled, AllKinds(), answers, CfgDomain_EngineeringActivation,
                                                      CfgEffectivityView_Current, &id),
            E_INVALIDARG);
  EXPECT_EQ(answers.Size(), 0);  // emptied
  EXPECT_EQ(ORXCfgExpressionHelper::HasConfigCriteria(ORXBinary(), AllKinds(), answers, CfgDomain_ConfigChange,
                                                      CfgEffectivityView_Current, nullptr),
            E_UNABLE_TO_READ_COMPILED_FORM);
  EXPECT_EQ(answers.Size(), 0);
  // Compares the whole list, so an additional error from the helper would fail the test too.
  EXPECT_EQ(ErrorMessages(capture, "ORXCfgExpressionHelper"),
            (std::vector<std::string>{"ERROR: in_list_int empty", "ERROR: ORXPLMID define, but not ConfigChange domain",
                                      "ERROR: GetClassificationFromEvalObject (with context ALL) failed"}));
}

// ---- the expressions' queries ---------------------------------------------------------

// The kinds each expression lists and the answers of HasConfigCriteria for
// every kind; the filter, change and product configuration answer 2, 3 and 27
// as the effectivity does.
std::vector<int> Found(const ORXICfgPrivateExpression& in_expression) {
  std::vector<int> out;
  for (int kind : kKinds) {
    // S_OK means yes and S_FALSE means no. Both are success codes, so the exact value has to be
    // compared.
    const HRESULT rc = in_expression.HasConfigCriteria(static_cast<ORXCfgConfigCriteria>(kind));
    EXPECT_TRUE(rc == S_OK || rc == S_FALSE);
    if (rc == S_OK) out.push_back(kind);
  }
  return out;
}
// Keeps the order in which the expression reports its kinds. in_code lets a caller expect S_FALSE
// where the classification finds nothing.
std::vector<int> Listed(const ORXICfgPrivateExpression& in_expression, HRESULT in_code = S_OK) {
  ORXRawCollint listed;
  listed.Append(99);  // emptied first
  EXPECT_EQ(in_expression.GetConfigCriteria(listed), in_code);
  std::vector<int> out;
  for (int pos = 1; pos <= listed.Size(); ++pos) out.push_back(listed[pos]);
  return out;
}
// The returned pointer owns the reference taken by QueryInterface, so a temporary such as
// *PrivateOf(*dated) stays valid until the end of the full expression.
ORXRefPtr<ORXICfgPrivateExpression> PrivateOf(ORXBaseUnknown& in_expression) {
  ORXRefPtr<ORXICfgPrivateExpression> priv;
  EXPECT_EQ(in_expression.QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(priv)), S_OK);
  return priv;
}

// Listing and asking differ: red with product states lists 21 and 31, while asking kind by kind
// also finds 2 and 3.
TEST_F(CriteriaQueries, EachExpressionListsItsKindsAndFindsTheirFamilies) {
  const std::string body = eff_test::And(eff_test::kRed, eff_test::kStatesAToB);
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Effectivity<ORXCfgEffectivityExpression>(body);
  ORXRefPtr<ORXCfgChangeExpression> change = Change<ORXCfgChangeExpression>(body);
  ORXRefPtr<ORXCfgFilterExpression> filter = Filter<ORXCfgFilterExpression>("Red", "A");
  // The vector only borrows the objects; the three smart pointers above keep them alive through
  // the loop.
  for (ORXBaseUnknown* expression : std::vector<ORXBaseUnknown*>{eff.get(), change.get(), filter.get()}) {
    ORXRefPtr<ORXICfgPrivateExpression> priv = PrivateOf(*expression);
    EXPECT_EQ(Listed(*priv), (std::vector<int>{21, 31}));
    EXPECT_EQ(Found(*priv), (std::vector<int>{2, 3, 21, 31}));
  }
  // With a date in place of the product states, 25 replaces 21 in the list, and 27 is found as
  // well.
  ORXRefPtr<ORXCfgEffectivityExpression> dated =
      Effectivity<ORXCfgEffectivityExpression>(eff_test::And(eff_test::kRed, kDate));
  EXPECT_EQ(Listed(*PrivateOf(*dated)), (std::vector<int>{25, 31}));
  EXPECT_EQ(Found(*PrivateOf(*dated)), (std::vector<int>{2, 3, 25, 27, 31}));
}

// None of the three is given an engine expression. Listed is called with its default code, so an
// empty list comes with S_OK here, unlike the S_FALSE of the next test.
TEST_F(CriteriaQueries, AnExpressionWithoutCompiledBinaryHasNoKinds) {
  ORXRefPtr<ORXBaseUnknown> empties[] = {
      ORXRefPtr<ORXBaseUnknown>::Adopt(
          new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, PLMCfgExpressionView_None, nullptr)),
      ORXRefPtr<ORXBaseUnknown>::Adopt(new ORXCfgFilterExpression(CfgDomain_ConfigChange)),
      ORXRefPtr<ORXBaseUnknown>::Adopt(new ORXCfgChangeExpression(CfgDomain_ConfigChange))};
  for (const ORXRefPtr<ORXBaseUnknown>& expression : empties) {
    CfgTraceCapture capture;
    ORXRefPtr<ORXICfgPrivateExpression> priv = PrivateOf(*expression);
    EXPECT_TRUE(Listed(*priv).empty());
    EXPECT_TRUE(Found(*priv).empty());
    // Errors on other channels are tolerated; only the helper's channel has to be free of them.
    EXPECT_TRUE(capture.lines.empty() || ErrorMessages(capture, "ORXCfgExpressionHelper").empty());
  }
}

TEST_F(CriteriaQueries, AChangeIsClassifiedInDomainTwoWhateverItsOwn) {
  // Built by hand, not through the Change helper, so that the test can choose the expression's own
  // domain.
  ORXRefPtr<ORXCfgChangeExpression> change =
      ORXRefPtr<ORXCfgChangeExpression>::Adopt(new ORXCfgChangeExpression(CfgDomain_ConfigChange_Variant));
  std::unique_ptr<PLMCfgEeExpression> expr = Parse(*context, ChangeXml(eff_test::kRed));
  ASSERT_EQ(change->SetEeExpression(*context, *expr), S_OK);
  // Its compiled binary holds domain 5 only: domain 2 finds nothing (S_FALSE of the classification).
  EXPECT_TRUE(Listed(*PrivateOf(*change), S_FALSE).empty());
}

}  // namespace
