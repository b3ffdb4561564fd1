// The effectivity expression as XML: the export (criteria filters, one
// model, develop and simplify, a given transaction, the view) and the input
// (its overloads, the global and per-model merges, its checks, content
// errors, the review). Meanings are compared on compiled binaries by the
// decision core, never as text. After each test every modeler object holds
// only the session's reference again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "EffectivityTestSupport.h"
#include "ORXCfgExpressionTransactionFactoryImpl.h"
#include "ORXICfgExpressionReview.h"
#include "ORXICfgPrivateExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgXMLV2ModelerContextImpl.h"

namespace {

// The tests put an effectivity expression into a known state, call its XML export or input, and
// judge the result by meaning: the actual text or stored form and a hand-written expected text are
// both compiled and handed to the comparison service. The fixture fills a session with models and
// opens one transaction, whose engine context is shared by the expressions made in it and by the
// reading of expected texts. Export tests store their starting state through the engine interface,
// so they do not depend on the XML input being right. Input tests look at what is stored, what is
// attached, the recorded consistency status and the traced errors. Lists filled by an export or a
// getter carry references that the test must release.
const char* const kChannel = "ORXCfgEffectivityExpression";
using Filter = ORXICfgEffectivityExpression::ExpressionCriteriaFilter;

// Texts of the dialect (docs/xml-dialect.md).
std::string Eff(const std::string& in_body) {
  // The body is a plain concatenation of Global, Context and Operation parts, so one text can hold
  // a global criterion, one criterion for each model and an operation at once.
  return "<EffectivityExpression Domain=\"2\">" + in_body + "</EffectivityExpression>";
}
std::string Global(const std::string& in_criterion) { return "<Global>" + in_criterion + "</Global>"; }
std::string Model(const char* in_model, const std::string& in_criterion) {
  // The name goes into the attribute unescaped, so it has to be free of XML special characters, as
  // Bike and Van are.
  return std::string("<Context HolderType=\"Model\" HolderName=\"") + in_model + "\">" + in_criterion + "</Context>";
}
std::string Color(const char* in_option) {  // the enclosing context's feature
  // The outer element names the feature and the nested one its value. Color("Red") inside
  // Model("Bike", ...) therefore means options[0], and the same string inside Model("Van", ...)
  // means options[3].
  return std::string("<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"") +
         in_option + "\"/></Feature>";
}
std::string Or(const std::string& a, const std::string& b) { return "<Or>" + a + b + "</Or>"; }
std::string And(const std::string& a, const std::string& b) { return "<And>" + a + b + "</And>"; }
std::string Not(const std::string& a) { return "<Not>" + a + "</Not>"; }
// The criterion that restricts nothing. It is the expected remainder when a filter cuts a model's
// criterion away, and in the merge test it is a global criterion that must not be taken.
const std::string kTrue = "<True/>";
// Both date criteria have a start and no end. They differ only in the year, which is enough to
// tell a replaced global criterion from a kept one.
const std::string kFrom2026 = "<Dates><Range From=\"2026-01-01T00:00:00Z\"/></Dates>";
const std::string kFrom2030 = "<Dates><Range From=\"2030-01-01T00:00:00Z\"/></Dates>";
// A reference by name only: a text with it can be read once the filterable Bracket is in the
// context, which Parse takes care of.
const std::string kBracket = "<InheritedEffectivity Name=\"Bracket\"/>";
const std::string kExtendByECO1 = "<Operation Type=\"Extend\" Change=\"ECO-1\"/>";

template <class T>
std::vector<T*> Entries(const ORXListPtr<T>& in_list) {
  // List indexes run from 1 to Size(). The pointers are copied without taking a reference, so the
  // vector is good only while the list still holds its entries, and the list must still be
  // released afterwards.
  std::vector<T*> out;
  for (int i = 1; i <= in_list.Size(); ++i) out.push_back(in_list[i]);
  return out;
}

// Bike and Van, each with a product state and an exclusive feature Color
// {Red, Blue, Green} of its own; the filterable Bracket (on Bike: Blue); the change
// ECO-1, OFFICIALIZED (on Bike: Blue). One transaction over both models.
class EffectivityXML : public eff_test::EffectivityFixture {
protected:
  void SetUp() override {
    // The base comes first because it supplies the session that everything below is added to.
    EffectivityFixture::SetUp();
    // The addresses of the members are paired with the names, so AddModel writes the new model
    // straight into bike or van.
    for (auto [name, model] : {std::pair{"Bike", &bike}, std::pair{"Van", &van}}) {
      const std::string n = name;
      ASSERT_EQ(session->AddModel(name, ORXPLMID("model:" + n), *model), S_OK);
      ORXCfgMemFeature* color = nullptr;
      ASSERT_EQ(session->AddFeature(**model, "Color", true, ORXPLMID("feature:" + n + "/Color"), color), S_OK);
      for (const char* option : {"Red", "Blue", "Green"}) {
        ORXCfgMemOption* p = nullptr;
        ASSERT_EQ(session->AddOption(*color, option, ORXPLMID("option:" + n + "/" + option), p), S_OK);
        // The order of these insertions is what the tests index by: with three options for each
        // model, options[1] is Bike's Blue and options[4] is Van's Blue.
        options.push_back(p);
      }
      ORXCfgMemProductState* state = nullptr;  // its model's features come in through it
      ASSERT_EQ(session->AddProductState(**model, nullptr, name, "A", ORXPLMID("state:" + n + "/A"), state), S_OK);
    }
    ASSERT_EQ(session->AddFilterable("Bracket", ORXPLMID("plm:bracket"), true, bracket), S_OK);
    // Bracket speaks about Bike alone and says Blue, so Or(Red, Bracket) on Bike means Red or
    // Blue, while Van is not touched by it.
    bracket->m_pEffectivity->m_expression.m_models = {bike};
    bracket->m_pEffectivity->m_expression.m_xml = Eff(Model("Bike", Color("Blue")));
    ASSERT_EQ(session->AddChange("ECO-1", ORXPLMID("plm:eco-1"), ORXICfgChangeApplicability::OFFICIALIZED, eco), S_OK);
    eco->m_pApplicability->m_expression.m_models = {bike};
    // The change uses its own root element but the same criterion form. An Extend by ECO-1 thus
    // adds Blue to Bike: Red becomes Red or Blue, and Van keeps what it had.
    eco->m_pApplicability->m_expression.m_xml =
        "<ChangeExpression>" + Model("Bike", Color("Blue")) + "</ChangeExpression>";
    session->Activate();
    // Made last, when both models already have their features, options and product states. A model
    // added to the session after this point is not in the transaction's context, which the Truck
    // case relies on.
    transaction = NewTransaction();
    ASSERT_TRUE(transaction);
  }
  void TearDown() override {
    // The transaction has to let go of the models before the base tears down, because by then the
    // objects may hold only the session's reference.
    transaction.reset();
    EffectivityFixture::TearDown();
  }

  // Each call builds a separate transaction with a context of its own over the same two models, so
  // a test can swap one for another and still compare meanings. Adopt takes over the reference
  // that the factory returns.
  ORXRefPtr<ORXICfgExpressionTransaction> NewTransaction() const {
    ORXListPtrORXICfgDictionary dictionaries;
    dictionaries.Append(bike);
    dictionaries.Append(van);
    return ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
        ORXCfgExpressionTransactionFactory::GetExpressionTransaction(dictionaries, nullptr));
  }
  ORXRefPtr<ORXCfgEffectivityExpression> Make(PLMCfgExpressionView in_view = PLMCfgExpressionView(3),
                                              ORXCfgDiversityDomain in_domain = CfgDomain_ConfigChange) const {
    // The expression is tied to the fixture's transaction. Tests that need another one construct
    // the expression themselves or pass the transaction to the export.
    return ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
        new ORXCfgEffectivityExpression(in_domain, in_view, transaction.get()));
  }
  // The engine expression of a text, read in the transaction's context (the
  // filterable and the change added to it first); the caller deletes it.
  std::unique_ptr<PLMCfgEeExpression> Parse(const std::string& in_text,
                                            ORXICfgExpressionTransaction* in_pTransaction = nullptr) const {
    // A null argument means the fixture's transaction.
    const auto context = ContextOf(in_pTransaction ? *in_pTransaction : *transaction);
    ORXListPtrORXICfgFilterable filterables;
    filterables.Append(bracket);
    // SUCCEEDED instead of S_OK, since each Parse in a test adds the same two objects to the
    // context again and any success code will do. EXPECT instead of ASSERT, since ASSERT works
    // only in functions that return void.
    EXPECT_TRUE(SUCCEEDED(context->AddElements(filterables, ORXICfgModelerToEngineContext::NAMEDEFF_FULL)));
    ORXListPtrORXICfgPLMEntity changes;
    changes.Append(eco);
    EXPECT_TRUE(SUCCEEDED(context->AddElements(changes, ORXICfgModelerToEngineContext::NAMEDEFF_FULL)));
    return EffectivityFixture::Parse(*context, in_text);
  }
  // Stores a text as the expression's own domain entry.
  void Store(ORXCfgEffectivityExpression& io_expression, const std::string& in_text,
             ORXICfgExpressionTransaction* in_pTransaction = nullptr) const {
    // The parsed expression is handed over by reference and deleted when Store returns, so the
    // stored form cannot lean on it. A failed ASSERT here leaves Store only; the calling test goes
    // on.
    const std::unique_ptr<PLMCfgEeExpression> expr = Parse(in_text, in_pTransaction);
    ASSERT_TRUE(expr);
    ASSERT_EQ(io_expression.SetEeExpression(*ContextOf(in_pTransaction ? *in_pTransaction : *transaction), *expr,
                                            CfgDomain_Unset),
              S_OK);
  }
  // The compiled binary (engine view 3) of a text.
  ORXBinary Compiled(const std::string& in_text) const {
    // The text is read in the fixture's transaction even when it was exported through another
    // context, so both sides of a comparison use the same models. A text that cannot be read gives
    // an empty binary.
    const std::unique_ptr<PLMCfgEeExpression> expr = Parse(in_text);
    return expr ? EffectivityFixture::Compiled(*ContextOf(*transaction), *expr, CfgDomain_ConfigChange) : ORXBinary();
  }
  // The result starts at 0, so a comparison that fails without an answer counts as different as
  // well as being reported.
  static bool SameMeaning(const ORXBinary& a, const ORXBinary& b) {
    unsigned char equal = 0;
    EXPECT_EQ(ORXCfgExpressionComparisonServices::IsEqual(a, b, PLMCfgComparisonMode_ValidConfigurations, equal),
              S_OK);
    return equal == 1;
  }
  // The stored meaning of the expression against a text's.
  bool Holds(const ORXCfgEffectivityExpression& in_expression, const std::string& in_text) const {
    ORXBinary compiled;
    // Holds needs something stored: on an empty expression the getter answers E_FAIL, which is how
    // the refusal tests check that nothing was stored.
    EXPECT_EQ(in_expression.GetCompiledBinaryCache(compiled), S_OK);
    return SameMeaning(compiled, Compiled(in_text));
  }
  // Converts to the interface pointer. The conversion is needed where a model is mixed with
  // nullptr in a conditional, and for comparing with the interface pointers that lists return.
  static ORXICfgDictionary* Dico(ORXCfgMemModel* in_model) { return in_model; }

  // The object pointers here are plain and take no reference; the session keeps the objects alive.
  ORXCfgMemModel* bike = nullptr;
  ORXCfgMemModel* van = nullptr;
  std::vector<ORXCfgMemOption*> options;  // Bike Red, Blue, Green, then Van Red, Blue, Green
  ORXCfgMemFilterable* bracket = nullptr;
  ORXCfgMemChange* eco = nullptr;
  ORXRefPtr<ORXICfgExpressionTransaction> transaction;
};

}  // namespace

// ---- output ---------------------------------------------------------------------

// Each filter, with and without a dictionary, on a plain expression and on one
// whose mode export set develop and simplify: the written text, read back,
// means the stored expression as the filter and the dictionary cut it.
TEST_F(EffectivityXML, ExportByFilterAndDictionaryMeansWhatTheyKeep) {
  // Means: from 2026 on, Bike in Red or Blue (Blue through Bracket) and Van in Blue. It has a
  // global part, an inherited part and two models, so each kind of cut changes the meaning.
  const std::string stored =
      Eff(Global(kFrom2026) + Model("Bike", Or(Color("Red"), kBracket)) + Model("Van", Color("Blue")));
  const std::string noGlobal = Eff(Model("Bike", Or(Color("Red"), kBracket)) + Model("Van", Color("Blue")));
  // With the inherited part cut, Bike is left with True and not with Red: the alternative to Red
  // no longer restricts anything, so neither does the Or.
  const std::string noInherited = Eff(Global(kFrom2026) + Model("Bike", kTrue) + Model("Van", Color("Blue")));
  // Asking for one model drops the global criterion as well as the other model, even under filter
  // 0.
  const std::string bikeOnly = Eff(Model("Bike", Or(Color("Red"), kBracket)));
  const struct {
    // The value counts as a whole and not bit by bit: 1 drops the global part and 2 the inherited
    // part, yet 3 drops neither and writes everything that is stored.
    int filter;
    int dictionary;  // 0 none, 1 Bike, 2 Van
    HRESULT rc;
    // Used by the rows that fail. For them the check is that the text and both lists come back
    // empty.
    std::string expected;  // empty: no text
  } rows[] = {
      {0, 0, S_OK, stored},        {3, 0, S_OK, stored},      {5, 0, S_OK, stored},
      {16, 0, S_OK, stored},       {1, 0, S_OK, noGlobal},    {2, 0, S_OK, noInherited},
      {4, 0, S_OK, stored},        {8, 0, E_NOTIMPL, ""},     {14, 0, E_NOTIMPL, ""},
      {0, 1, S_OK, bikeOnly},      {1, 1, S_OK, bikeOnly},    {2, 1, S_OK, Eff(Model("Bike", kTrue))},
      {4, 1, S_OK, bikeOnly},      {0, 2, S_OK, Eff(Model("Van", Color("Blue")))},
      {8, 1, E_NOTIMPL, ""},       {14, 2, E_NOTIMPL, ""},
  };
  // Two expressions with the same content: one never sees a mode, the other gets one export with a
  // mode before the rows run.
  const auto plain = Make();
  const auto developed = Make();
  Store(*plain, stored);
  Store(*developed, stored);
  {
    ORXUnicodeString text;
    ORXListPtrORXICfgFilterable filterables;
    ORXListPtrORXICfgPLMEntity entities;
    // Done once, ahead of the loop. The rows use the overload without a mode, so whatever this
    // call left on the expression is still in force there and must not change any meaning.
    ASSERT_EQ(developed->GetXMLExpression(ORXCfgExpressionMode(), text, filterables, entities,
                                          Filter::NO_CRITERIA_FILTER, 0, nullptr, nullptr, 0),
              S_OK);
    EXPECT_TRUE(SameMeaning(Compiled(text.str()), Compiled(stored)));
    ORXCfgReleaseAll(filterables);
    ORXCfgReleaseAll(entities);
  }
  for (const auto* expression : {plain.get(), developed.get()}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message() << (expression == plain.get() ? "plain" : "developed") << " filter "
                                      << row.filter << " dictionary " << row.dictionary);
      ORXICfgDictionary* pDictionary = row.dictionary == 1 ? Dico(bike) : row.dictionary == 2 ? Dico(van) : nullptr;
      // Starts with content so that a failing export is seen to clear the text, not merely to
      // leave it alone.
      ORXUnicodeString text("left over");
      ORXListPtrORXICfgFilterable filterables;
      ORXListPtrORXICfgPLMEntity entities;
      EXPECT_EQ(expression->GetXMLExpression(text, filterables, entities, static_cast<Filter>(row.filter), 0,
                                             pDictionary, nullptr),
                row.rc);
      if (row.expected.empty()) {
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(filterables.Size() + entities.Size(), 0);
      } else {
        EXPECT_TRUE(SameMeaning(Compiled(text.str()), Compiled(row.expected))) << text.str();
      }
      // Released for each row, because every export hands out its own references and the next row
      // starts with fresh lists.
      ORXCfgReleaseAll(filterables);
      ORXCfgReleaseAll(entities);
    }
  }
}

// The filterables and entities that the text names, one reference each.
TEST_F(EffectivityXML, ExportNamesItsFilterablesAndEntities) {
  const auto expression = Make();
  Store(*expression, Eff(Model("Bike", Or(Color("Red"), kBracket)) + Model("Van", Color("Blue"))));
  ORXUnicodeString text;
  ORXListPtrORXICfgFilterable filterables;
  ORXListPtrORXICfgPLMEntity entities;
  ASSERT_EQ(expression->GetXMLExpression(text, filterables, entities, Filter::NO_VIEW_PROJECTION, 0, nullptr, nullptr),
            S_OK);
  // The whole list is compared, so Bracket must be there exactly once and nothing else with it.
  EXPECT_EQ(Entries(filterables), std::vector<ORXICfgFilterable*>{bracket});
  const std::vector<ORXICfgPLMEntity*> named = Entries(entities);
  // Bike's Red and Van's Blue are written out in the text, so both models and both options must be
  // listed. The cast goes to the interface type because the list holds interface pointers.
  for (ORXCfgMemObject* object : std::vector<ORXCfgMemObject*>{bike, van, options[0], options[4]})
    EXPECT_NE(std::find(named.begin(), named.end(), dynamic_cast<ORXICfgPLMEntity*>(object)), named.end())
        << object->Name().str();
  // Bike's Blue belongs to the meaning only through Bracket. The text names Bracket and not the
  // option, so the option must not be listed.
  EXPECT_EQ(std::find(named.begin(), named.end(), dynamic_cast<ORXICfgPLMEntity*>(options[1])), named.end());
  ORXCfgReleaseAll(filterables);
  ORXCfgReleaseAll(entities);

  // Lists given non-empty: the text is written, the conversion refuses.
  ORXListPtrORXICfgPLMEntity notEmpty;
  // One null entry is enough to make the list count as non-empty, and it holds no reference that
  // would have to be given back.
  notEmpty.Append(nullptr);
  EXPECT_EQ(expression->GetXMLExpression(text, filterables, notEmpty, Filter::NO_CRITERIA_FILTER, 0, nullptr, nullptr),
            E_INVALIDARG);
  EXPECT_FALSE(text.IsEmpty());
  // The refusal leaves the other list empty too, although that one was passed in correctly, so
  // there is nothing to release.
  EXPECT_EQ(filterables.Size(), 0);
}

// Nothing stored, or nothing for the model asked: S_FALSE and no text; a
// model the context cannot find: E_FAIL.
TEST_F(EffectivityXML, ExportsThatWriteNothing) {
  // S_FALSE is a success code. A caller that tests with SUCCEEDED alone would take the empty text
  // for a result.
  const auto expression = Make();
  ORXUnicodeString text("left over");
  ORXListPtrORXICfgFilterable filterables;
  ORXListPtrORXICfgPLMEntity entities;
  EXPECT_EQ(expression->GetXMLExpression(text, filterables, entities, Filter::NO_CRITERIA_FILTER, 0, nullptr, nullptr),
            S_FALSE);
  EXPECT_TRUE(text.IsEmpty());
  // Only Bike has a criterion now. Van is known to the context but has nothing stored, which gives
  // the same S_FALSE as an empty expression.
  Store(*expression, Eff(Model("Bike", Color("Red"))));
  text = "left over";
  EXPECT_EQ(expression->GetXMLExpression(text, filterables, entities, Filter::NO_CRITERIA_FILTER, 0, Dico(van), nullptr),
            S_FALSE);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(filterables.Size() + entities.Size(), 0);

  // A model the context does not hold.
  ORXCfgMemModel* truck = nullptr;
  // Added after the transaction was opened, so the session knows Truck but the expression's
  // context does not. That is what turns S_FALSE into E_FAIL.
  ASSERT_EQ(session->AddModel("Truck", ORXPLMID("model:Truck"), truck), S_OK);
  CfgTraceCapture capture;
  EXPECT_EQ(expression->GetXMLExpression(text, filterables, entities, Filter::NO_CRITERIA_FILTER, 0, Dico(truck),
                                         nullptr),
            E_FAIL);
  EXPECT_TRUE(text.IsEmpty());
  const auto errors = ErrorMessages(capture, kChannel);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "ERROR: No object retrieved in ModelerToEngineContext for input dictionary."),
            errors.end());
  EXPECT_EQ(expression->GetConsistencyStatus(), S_OK);  // the export records nothing
}

// The expression's view (current) applies the officialized change's Extend;
// without projection the operation is written as it is.
TEST_F(EffectivityXML, ExportProjectsToTheViewUnlessAskedNotTo) {
  const auto expression = Make(PLMCfgExpressionView(1));
  const std::string stored = Eff(Model("Bike", Color("Red")) + Model("Van", Color("Blue")) + kExtendByECO1);
  Store(*expression, stored);
  // The same stored expression is exported under both filters: 0 projects to the view, 4 leaves
  // the operation standing.
  for (int filter : {0, 4}) {
    SCOPED_TRACE(filter);
    ORXUnicodeString text;
    ORXListPtrORXICfgFilterable filterables;
    ORXListPtrORXICfgPLMEntity entities;
    ASSERT_EQ(expression->GetXMLExpression(text, filterables, entities, static_cast<Filter>(filter), 0, nullptr,
                                           nullptr),
              S_OK);
    const bool projected = filter == 0;
    // One line checks both directions. For filter 0 no operation may be found, so the comparison
    // is true and projected is true; for filter 4 one must be found, and both sides are false.
    EXPECT_EQ(text.str().find("<Operation") == std::string::npos, projected) << text.str();
    // Compiled binaries answer the current view: both mean the Extend applied.
    EXPECT_TRUE(SameMeaning(Compiled(text.str()),
                            Compiled(Eff(Model("Bike", Or(Color("Red"), Color("Blue"))) + Model("Van", Color("Blue"))))))
        << text.str();
    ORXCfgReleaseAll(filterables);
    ORXCfgReleaseAll(entities);
  }
}

// A modeler-to-engine transaction replaces the held context (the old one is
// released); one that is no such context leaves the expression without one,
// and the next export makes its own.
TEST_F(EffectivityXML, AGivenTransactionReplacesTheHeldContext) {
  const auto expression = Make();
  const std::string stored = Eff(Model("Bike", Color("Red")));
  Store(*expression, stored);
  const auto first = ContextOf(*transaction);
  // Read after Store, so the count includes the reference the expression holds on its context. The
  // local pointer adds one too, but that one stays for the whole test.
  const unsigned long firstCount = eff_test::Count(first.get());

  const auto second = NewTransaction();
  ORXUnicodeString text;
  ORXListPtrORXICfgFilterable filterables;
  ORXListPtrORXICfgPLMEntity entities;
  // The export switches to the second context and must still write the same meaning, so the stored
  // form does not depend on the context it was read in.
  ASSERT_EQ(expression->GetXMLExpression(text, filterables, entities, Filter::NO_CRITERIA_FILTER, 0, nullptr,
                                         second.get()),
            S_OK);
  EXPECT_TRUE(SameMeaning(Compiled(text.str()), Compiled(stored)));
  // Exactly one less: the expression gave up its own reference and no other.
  EXPECT_EQ(eff_test::Count(first.get()), firstCount - 1);
  ORXICfgModelerToEngineContext* pHeld = nullptr;
  PLMCfgEeExpression* pExpr = nullptr;
  // The getter hands out a new engine expression, which the caller deletes, and the held context
  // with a reference, which the caller releases.
  ASSERT_EQ(expression->GetEeExpression(pHeld, pExpr, CfgDomain_Unset), S_OK);
  delete pExpr;
  EXPECT_EQ(pHeld, ContextOf(*second).get());
  pHeld->Release();
  // Only the entities need releasing, since the text names no filterable. The list has to be empty
  // again because the next export refuses one that is not.
  ORXCfgReleaseAll(entities);

  const auto factory =
      ORXRefPtr<ORXCfgExpressionTransactionFactoryImpl>::Adopt(new ORXCfgExpressionTransactionFactoryImpl);
  // Called through a const reference, so only a const member can be chosen. The result is a valid
  // transaction object that does not offer the modeler-to-engine interface, which is the case
  // wanted here.
  const auto xmlKind = ORXRefPtr<ORXICfgExpressionTransaction>::Adopt(
      static_cast<const ORXCfgExpressionTransactionFactoryImpl&>(*factory).GetExpressionTransaction(ORXUnicodeString()));
  ASSERT_TRUE(xmlKind);
  {
    // The capture lives in its own block, so the errors searched are those of the failing export
    // alone.
    CfgTraceCapture capture;
    EXPECT_FALSE(SUCCEEDED(expression->GetXMLExpression(text, filterables, entities, Filter::NO_CRITERIA_FILTER, 0,
                                                        nullptr, xmlKind.get())));
    const auto errors = ErrorMessages(capture, kChannel);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "ERROR: QueryInterface on ORXICfgModelerToEngineContext failed"),
              errors.end());
  }
  EXPECT_TRUE(text.IsEmpty());
  // No transaction is given and none is held after the failure. The meaning must come out
  // unchanged, which shows that losing the context does not lose the stored expression.
  ASSERT_EQ(expression->GetXMLExpression(text, filterables, entities, Filter::NO_CRITERIA_FILTER, 0, nullptr, nullptr),
            S_OK);
  EXPECT_TRUE(SameMeaning(Compiled(text.str()), Compiled(stored)));
  ORXCfgReleaseAll(entities);
}

// A context whose call-back context describes the objects it is told of.
class DescribingContext : public ORXCfgModelerToEngineContext {
public:
  HRESULT GetModelerContextForEeEngine(const PLMCfgXMLV2IModelerContext*& out_pContext) override {
    // Hands out the address of a member: the caller gets no ownership, and the pointer is good for
    // as long as this context lives.
    out_pContext = &descriptions;
    return S_OK;
  }
  PLMCfgXMLV2ModelerContextImpl descriptions;
};

// Descriptions are written when the caller asks, or, whatever the caller
// asks, when "CGE_FillDescriptionInEffXML" is set at the first export of the
// process (run in a fresh copy of this program).
TEST_F(EffectivityXML, DescriptionsByTheCallersFlagOrTheProcessFlag) {
  const auto context = ORXRefPtr<DescribingContext>::Adopt(new DescribingContext);
  ORXListPtrORXICfgDictionary dictionaries;
  dictionaries.Append(bike);
  // Comes before the lookups below, which ask the context for the engine objects of Bike and its
  // Red.
  ASSERT_EQ(context->Init(dictionaries, nullptr), S_OK);
  PLMCfgInObject* pModel = nullptr;
  ASSERT_EQ(context->GetEEObjectForPCCObject(*bike->Identity(), pModel), S_OK);
  PLMCfgInObject* pRed = nullptr;
  ASSERT_EQ(context->GetEEObjectForPCCObject(*options[0]->Identity(), pRed), S_OK);
  // Facts are keyed by the engine object, not by the modeler object, hence the two lookups above.
  // Both get the same words, so finding them once in the text proves that a description was
  // written.
  for (PLMCfgInObject* p : {pModel, pRed})
    context->descriptions.SetFact(p, PLMCfgXMLV2ModelerContextImpl::Description, "Touring bike");
  ORXRefPtr<ORXICfgExpressionTransaction> asTransaction;
  // The context itself serves as the transaction. Make cannot be used in this test, because it
  // binds the expression to the fixture's transaction, whose context has no descriptions.
  ASSERT_EQ(context->QueryInterface(IID_ORXICfgExpressionTransaction, getter_AddRefs(asTransaction)), S_OK);
  // Each call builds a new expression, so nothing carries over from the call before except state
  // of the process. Store gets the same transaction, so the text is read in the describing
  // context.
  const auto Described = [&](unsigned char in_flag) {
    const auto expression = ORXRefPtr<ORXCfgEffectivityExpression>::Adopt(
        new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, PLMCfgExpressionView(3), asTransaction.get()));
    Store(*expression, Eff(Model("Bike", Color("Red"))), asTransaction.get());
    ORXUnicodeString text;
    ORXListPtrORXICfgFilterable filterables;
    ORXListPtrORXICfgPLMEntity entities;
    const HRESULT rc = expression->GetXMLExpression(text, filterables, entities, Filter::NO_CRITERIA_FILTER, in_flag,
                                                    nullptr, nullptr);
    ORXCfgReleaseAll(entities);
    return rc == S_OK && text.str().find("Touring bike") != std::string::npos;
  };
  EXPECT_TRUE(Described(1));
  EXPECT_FALSE(Described(0));

  // The threadsafe style starts the program again and runs this test from its beginning. The
  // process flag is read at the first export, and in the current process that has already
  // happened.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Set before the child starts, since the child inherits the environment and its first export
  // must already see the variable.
  setenv("CGE_FillDescriptionInEffXML", "", 1);
  // The child turns the outcome into its exit code: 0 if the description was written although the
  // caller passed 0, otherwise 1.
  EXPECT_EXIT(std::exit(Described(0) ? 0 : 1), testing::ExitedWithCode(0), "");
  // Taken out again so that programs or tests started later do not inherit it.
  unsetenv("CGE_FillDescriptionInEffXML");
}

// ---- input ----------------------------------------------------------------------

// Without dictionaries a text replaces the global criteria; with dictionaries
// it replaces the criteria of those models only; the rest stays.
TEST_F(EffectivityXML, MergesEditTheGlobalCriteriaOrTheGivenModelsOnly) {
  const auto expression = Make();
  // One error object serves all the calls. It must still be empty at the end, so a successful
  // input writes no message into it.
  ORXCfgXMLContentError error;
  const ORXListPtrORXICfgFilterable none;
  const auto dictionaries = [&](std::initializer_list<ORXCfgMemModel*> in_models) {
    ORXListPtrORXICfgDictionary list;
    for (ORXCfgMemModel* m : in_models) list.Append(m);
    return list;
  };
  ASSERT_EQ(expression->SetXMLExpression(Eff(Global(kFrom2026)), "", dictionaries({}), none, error), S_OK);
  EXPECT_TRUE(Holds(*expression, Eff(Global(kFrom2026))));
  // The text has no global part, yet the 2026 criterion stays: with dictionaries given, the global
  // criteria are not part of the edit.
  ASSERT_EQ(expression->SetXMLExpression(Eff(Model("Bike", Color("Red")) + Model("Van", Color("Red"))), "",
                                         dictionaries({bike}), none, error),
            S_OK);
  EXPECT_TRUE(Holds(*expression, Eff(Global(kFrom2026) + Model("Bike", Color("Red")))));  // Van's text not taken
  ASSERT_EQ(expression->SetXMLExpression(Eff(Model("Van", Color("Blue"))), "", dictionaries({van}), none, error), S_OK);
  // The global True in this text would lift the date limit if it were taken. Only Bike's part is
  // used, so Bike goes from Red to Blue and 2026 stays.
  ASSERT_EQ(expression->SetXMLExpression(Eff(Global(kTrue) + Model("Bike", Color("Blue"))), "", dictionaries({bike}),
                                         none, error),
            S_OK);
  EXPECT_TRUE(
      Holds(*expression, Eff(Global(kFrom2026) + Model("Bike", Color("Blue")) + Model("Van", Color("Blue")))));
  // The opposite case: with no dictionaries the start moves to 2030, and Van's Red in the same
  // text is ignored, so Van stays Blue.
  ASSERT_EQ(expression->SetXMLExpression(Eff(Global(kFrom2030) + Model("Van", Color("Red"))), "", dictionaries({}),
                                         none, error),
            S_OK);
  EXPECT_TRUE(
      Holds(*expression, Eff(Global(kFrom2030) + Model("Bike", Color("Blue")) + Model("Van", Color("Blue")))));
  ORXListPtrORXICfgDictionary held;
  EXPECT_EQ(expression->GetDictionaries(held), S_OK);
  // Bike was given twice and Van once, but each is attached a single time.
  EXPECT_EQ(held.Size(), 2);
  ORXCfgReleaseAll(held);
  EXPECT_TRUE(error.m_Message.IsEmpty());
  EXPECT_EQ(expression->GetConsistencyStatus(), S_OK);
}

// Every overload ends in the main one; the single-dictionary one takes the
// inherited text before the criteria text; the text-only one sets the global
// criteria.
TEST_F(EffectivityXML, OverloadsReachTheMainOneWithTheirArguments) {
  ORXListPtrORXICfgFilterable withBracket;
  withBracket.Append(bracket);
  const ORXListPtrORXICfgFilterable none;
  ORXListPtrORXICfgDictionary onBike;
  onBike.Append(bike);
  const std::string bikeRed = Eff(Model("Bike", Color("Red")));
  const std::string bikeBracket = Eff(Model("Bike", kBracket));
  const struct {
    const char* name;
    // Each call gets a new, empty expression, so what is held afterwards comes from that one call.
    std::function<HRESULT(ORXCfgEffectivityExpression&, ORXCfgXMLContentError&)> call;
    HRESULT rc;
    std::string holds;  // empty: nothing stored
  } rows[] = {
      {"main", [&](auto& e, auto& err) { return e.SetXMLExpression(bikeRed, bikeBracket, onBike, withBracket, err); },
       S_OK, Eff(Model("Bike", And(Color("Red"), kBracket)))},
      {"mode", [&](auto& e, auto& err) {
         // The leading mode makes no difference to what is stored: the criteria text and the
         // inherited text are joined by And, as in the call without it.
         return e.SetXMLExpression(ORXCfgExpressionMode(), bikeRed, bikeBracket, onBike, withBracket, err);
       }, S_OK, Eff(Model("Bike", And(Color("Red"), kBracket)))},
      {"one dictionary", [&](auto& e, auto& err) {
         return e.SetXMLExpression(Dico(bike), withBracket, bikeBracket, bikeRed, err);
       }, S_OK, Eff(Model("Bike", And(Color("Red"), kBracket)))},
      // Swapped, the call would see an inherited text without filterables.
      {"one dictionary, criteria text last", [&](auto& e, auto& err) {
         return e.SetXMLExpression(Dico(bike), none, ORXUnicodeString(), bikeRed, err);
       }, S_OK, bikeRed},
      {"no dictionary: global criteria", [&](auto& e, auto& err) {
         // A null dictionary acts like an empty list: the text edits the global criteria.
         return e.SetXMLExpression(nullptr, none, ORXUnicodeString(), Eff(Global(kFrom2026)), err);
       }, S_OK, Eff(Global(kFrom2026))},
      {"filterables without inherited text: the criteria text alone", [&](auto& e, auto& err) {
         // Filterables without an inherited text are accepted and have no effect. The reverse, an
         // inherited text without filterables, is refused, as the refusal test shows.
         return e.SetXMLExpression(bikeRed, ORXUnicodeString(), onBike, withBracket, err);
       }, S_OK, bikeRed},
      {"text only", [&](auto& e, auto& err) { return e.SetXMLExpression(Eff(Global(kFrom2026)), err); }, S_OK,
       Eff(Global(kFrom2026))},
      {"text only, empty", [&](auto& e, auto& err) { return e.SetXMLExpression(ORXUnicodeString(), err); },
       E_INVALIDARG, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto expression = Make();
    ORXCfgXMLContentError error;
    CfgTraceCapture capture;
    EXPECT_EQ(row.call(*expression, error), row.rc);
    if (row.holds.empty()) {
      ORXBinary compiled;
      // E_FAIL from this getter means that nothing was stored.
      EXPECT_EQ(expression->GetCompiledBinaryCache(compiled), E_FAIL);
      EXPECT_EQ(expression->GetConsistencyStatus(), row.rc);
      const auto errors = ErrorMessages(capture, kChannel);
      EXPECT_NE(std::find(errors.begin(), errors.end(), "ERROR: XML expression is empty."), errors.end());
    } else {
      EXPECT_TRUE(Holds(*expression, row.holds));
    }
  }
}

// The checks before anything is read, and the merge's refusals: each fails
// with its code and text, records the failure, stores nothing and leaves the
// attachments as they were.
TEST_F(EffectivityXML, RefusalsChangeNothingButTheConsistencyStatus) {
  ORXListPtrORXICfgFilterable withBracket;
  withBracket.Append(bracket);
  const ORXListPtrORXICfgFilterable none;
  // Takes interface pointers so that a row can put nullptr among the models.
  const auto list = [](std::initializer_list<ORXICfgDictionary*> in_entries) {
    ORXListPtrORXICfgDictionary out;
    for (ORXICfgDictionary* p : in_entries) out.Append(p);
    return out;
  };
  const std::string bikeRed = Eff(Model("Bike", Color("Red")));
  const struct {
    const char* name;
    ORXCfgDiversityDomain domain;
    std::string criteria, inherited;
    ORXListPtrORXICfgDictionary dictionaries;
    // A null pointer here is not a missing list: it makes the loop pass bracketThenNull.
    const ORXListPtrORXICfgFilterable* filterables;
    HRESULT rc;
    const char* message;
    bool beforeRead;  // nothing was fed to the context yet
  } rows[] = {
      {"both texts empty", CfgDomain_ConfigChange, "", "", list({}), &withBracket, E_INVALIDARG,
       "ERROR: Both XML expressions are empty.", true},
      {"inherited text without filterables", CfgDomain_ConfigChange, "", Eff(Model("Bike", kBracket)), list({bike}),
       &none, E_INVALIDARG, "ERROR: Inherited effectivity expression and filterables are not set together.", true},
      {"a model outside a configuration domain", CfgDomain_DWS, bikeRed, "", list({bike}), &none, E_FAIL,
       "ERROR: for other domains than config change we should be in global context and not in Model context.", true},
      {"a null dictionary after a good one", CfgDomain_ConfigChange, bikeRed, "", list({bike, nullptr}), &none, E_FAIL,
       "ERROR: pDic is a null pointer", true},
      {"a null filterable", CfgDomain_ConfigChange, bikeRed, "", list({bike}), nullptr, E_FAIL,
       "ERROR: pFilterable is a null pointer", true},
      {"no criteria for a given model", CfgDomain_ConfigChange, bikeRed, "", list({bike, van}), &none, E_FAIL,
       "ERROR: pModelCriteria is a NULL pointer.", false},
      {"no global criteria without dictionaries", CfgDomain_ConfigChange, bikeRed, "", list({}), &none, E_FAIL,
       "ERROR : no dictionary in input but no global criteria", false},
  };
  ORXListPtrORXICfgFilterable bracketThenNull;
  // A good entry goes before the null one, so Bracket may already be attached when the null is met
  // and has to be taken out again. The row with a null dictionary after Bike does the same for
  // models.
  bracketThenNull.Append(bracket);
  bracketThenNull.Append(nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Taken before the expression exists, so any reference that it keeps after the refusal shows
    // up as a difference.
    const unsigned long bikeCount = bike->RefCount(), bracketCount = bracket->RefCount();
    const auto expression = Make(PLMCfgExpressionView(3), row.domain);
    ORXCfgXMLContentError error;
    CfgTraceCapture capture;
    EXPECT_EQ(expression->SetXMLExpression(row.criteria, row.inherited, row.dictionaries,
                                           row.filterables ? *row.filterables : bracketThenNull, error),
              row.rc);
    const auto errors = ErrorMessages(capture, kChannel);
    EXPECT_NE(std::find(errors.begin(), errors.end(), row.message), errors.end()) << row.message;
    EXPECT_EQ(expression->GetConsistencyStatus(), row.rc);
    ORXBinary compiled;
    EXPECT_EQ(expression->GetCompiledBinaryCache(compiled), E_FAIL);
    ORXListPtrORXICfgDictionary held;
    // S_FALSE stands for no dictionary attached. It is expected in the rows that fail during the
    // merge too, not only in those stopped by the early checks.
    EXPECT_EQ(expression->GetDictionaries(held), S_FALSE);
    // The later refusals come after the context was fed and may have taken references, so exact
    // counts are compared only for the early ones.
    if (row.beforeRead) {  // what was attached is taken out again
      EXPECT_EQ(bike->RefCount(), bikeCount);
      EXPECT_EQ(bracket->RefCount(), bracketCount);
    }
  }
}

// A content error replaces the caller's message with the parser's, at its
// line and column, for the criteria text and for the inherited text.
TEST_F(EffectivityXML, ContentErrorsComeBackWithLineAndColumn) {
  ORXListPtrORXICfgFilterable withBracket;
  withBracket.Append(bracket);
  // The faulty element is on the third line after 16 blanks, so it starts at column 17. Moving a
  // break or a blank here changes the position expected below.
  const std::string bad = "<EffectivityExpression>\n<Global>\n                <Bogus/></Global>\n</EffectivityExpression>";
  const struct {
    const char* name;
    std::string criteria, inherited;
  } rows[] = {{"criteria text", bad, ""}, {"inherited text", Eff(Global(kTrue)), bad}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto expression = Make();
    // Gives the expression a meaning of its own, so the end of the row can show that it survived.
    // In the second row the criteria text is well formed and would lift the date limit if it were
    // stored before the inherited text fails.
    Store(*expression, Eff(Global(kFrom2026)));
    ORXCfgXMLContentError error;
    error.m_Message = "earlier message";
    CfgTraceCapture capture;
    EXPECT_EQ(expression->SetXMLExpression(row.criteria, row.inherited, ORXListPtrORXICfgDictionary(), withBracket,
                                           error),
              E_INVALIDARG);
    const std::string message = error.m_Message.str();
    const std::string at = " at line : 3, column : 17";
    // Stops the row when the message is too short, since the subtraction below would wrap around
    // and substr would throw.
    ASSERT_GT(message.size(), at.size()) << message;
    EXPECT_EQ(message.substr(message.size() - at.size()), at);
    EXPECT_NE(message.find("Bogus"), std::string::npos) << message;
    EXPECT_EQ(message.find("earlier"), std::string::npos);
    const auto errors = ErrorMessages(capture, kChannel);
    EXPECT_NE(std::find(errors.begin(), errors.end(), "ERROR: ORXCfgXMLExprParser::Read FAILED."), errors.end());
    EXPECT_TRUE(Holds(*expression, Eff(Global(kFrom2026))));
    EXPECT_EQ(expression->GetConsistencyStatus(), E_INVALIDARG);
  }
}

// A reviewer refusal: the reviewer's code, its reason in the trace only, the
// stored forms, the dictionaries and the content error untouched.
TEST_F(EffectivityXML, ARefusedReviewStoresNothing) {
  const auto expression = Make();
  ORXListPtrORXICfgDictionary onVan;
  onVan.Append(van);
  ORXCfgXMLContentError error;
  // Goes in before any reviewer is added, so it is stored without one and gives the refused call
  // something to leave alone.
  ASSERT_EQ(expression->SetXMLExpression(Eff(Model("Van", Color("Blue"))), "", onVan, ORXListPtrORXICfgFilterable(),
                                         error),
            S_OK);
  ORXBinary before;
  ASSERT_EQ(expression->GetCompiledBinaryCache(before), S_OK);
  {
    ORXRefPtr<ORXICfgExpressionReview> review;
    ASSERT_EQ(expression->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review)), S_OK);
    // The inner block drops the review interface at its end; the reviewer stays registered with
    // the expression.
    ASSERT_EQ(review->AddReviewer("notReviewer"), S_OK);
  }
  ORXListPtrORXICfgDictionary onBike;
  onBike.Append(bike);
  error.m_Message = "kept";
  CfgTraceCapture capture;
  // The text is well formed and Bike is given properly, so without the reviewer this input would
  // pass. Bike is attached on the way and must be removed again.
  EXPECT_EQ(expression->SetXMLExpression(Eff(Model("Bike", Not(Color("Red")))), "", onBike,
                                         ORXListPtrORXICfgFilterable(), error),
            E_CFG_REVIEW_REFUSED);
  EXPECT_EQ(error.m_Message, "kept");
  bool traced = false;
  // Finding the prefix at position 0 tests that the message starts with it. The prefix is 22
  // characters long, so a longer message is one that carries a reason.
  for (const std::string& m : ErrorMessages(capture, kChannel)) traced |= m.rfind("ERROR: Review failed: ", 0) == 0 && m.size() > 22;
  EXPECT_TRUE(traced);
  ORXBinary after;
  ASSERT_EQ(expression->GetCompiledBinaryCache(after), S_OK);
  // Compares the binaries themselves and not their meaning: the stored form must not even be
  // rebuilt.
  EXPECT_EQ(after, before);
  ORXListPtrORXICfgDictionary held;
  ASSERT_EQ(expression->GetDictionaries(held), S_OK);
  EXPECT_EQ(Entries(held), std::vector<ORXICfgDictionary*>{Dico(van)});  // Bike taken out again
  ORXCfgReleaseAll(held);
  // The status reports the last input, not the stored expression, which is still the valid one
  // from before.
  EXPECT_EQ(expression->GetConsistencyStatus(), E_CFG_REVIEW_REFUSED);
}

// A dictionary already attached is not attached again, whatever pointer
// names it; the count against the engine's maximum is the attached ones
// plus the given ones, repeats included.
TEST_F(EffectivityXML, DictionariesAreAttachedOnceAndCountedAgainstTheMaximum) {
  const auto expression = Make();
  ORXListPtrORXICfgDictionary twice;
  twice.Append(bike);
  twice.Append(bike);
  ORXCfgXMLContentError error;
  const unsigned long before = bike->RefCount();
  // The second entry finds no criteria left for Bike: the call fails, Bike is detached.
  EXPECT_EQ(expression->SetXMLExpression(Eff(Model("Bike", Color("Red"))), "", twice, ORXListPtrORXICfgFilterable(),
                                         error),
            E_FAIL);
  ORXListPtrORXICfgDictionary held;
  EXPECT_EQ(expression->GetDictionaries(held), S_FALSE);
  ORXListPtrORXICfgDictionary once;
  once.Append(bike);
  // The same input twice: the second call finds Bike attached already and must succeed without
  // adding it again.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(expression->SetXMLExpression(Eff(Model("Bike", Color("Red"))), "", once, ORXListPtrORXICfgFilterable(),
                                           error),
              S_OK);
  ASSERT_EQ(expression->GetDictionaries(held), S_OK);
  EXPECT_EQ(Entries(held), std::vector<ORXICfgDictionary*>{Dico(bike)});
  ORXCfgReleaseAll(held);
  // A lower bound only, because other holders such as the context may keep references to Bike as
  // well.
  EXPECT_GE(bike->RefCount(), before + 1);

  // One attached plus the maximum given: refused before anything is attached.
  const unsigned int maximum = PLMCfgEeMultiModelExpression::getMaximumModelCriteriaNumberAllowed();
  ORXListPtrORXICfgDictionary many;
  // The same model over and over. There is only one distinct model, but the count is 1 attached
  // plus the maximum given, which is one too many.
  for (unsigned int i = 0; i < maximum; ++i) many.Append(bike);
  CfgTraceCapture capture;
  EXPECT_EQ(expression->SetXMLExpression(Eff(Model("Bike", Color("Blue"))), "", many, ORXListPtrORXICfgFilterable(),
                                         error),
            E_CFG_TOO_MANY_MODELS);
  const auto errors = ErrorMessages(capture, kChannel);
  EXPECT_NE(std::find(errors.begin(), errors.end(), "ERROR: to many dictionaries"), errors.end());
  // Still Red and not Blue: the refusal comes before the new text has any effect.
  EXPECT_TRUE(Holds(*expression, Eff(Model("Bike", Color("Red")))));
}
