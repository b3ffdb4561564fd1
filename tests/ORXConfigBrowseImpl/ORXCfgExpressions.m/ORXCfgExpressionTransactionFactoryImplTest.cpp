// The expression-transaction factory: the kind each operation builds, the
// fallback of the filterables-and-change operation, AddDependencies, the late
// type and the platform facade.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ModelerContextFixture.h"
#include "ORXCfgDependenciesUID.h"
#include "ORXCfgExpressionData.h"
#include "ORXCfgModelerServices.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXCfgExpressionTransactionFactoryImpl.h"
#include "ORXICfgExpressionTransaction.h"
#include "ORXICfgXMLData.h"
#include "ORXObject.h"

namespace {

// The trace channel whose error lines the tests compare word for word. It has to match the name
// the factory traces under, because a wrong name would let every expectation of "no errors" hold
// without checking anything.
const char* const kChannel = "ORXCfgExpressionTransactionFactoryImpl";

// None covers both a null transaction and one that answers neither interface. Tests that must see
// a null pointer therefore compare with nullptr directly.
enum class Kind { None, Context, XMLDictionary };

// Classifies by asking for interfaces, not by concrete type. The context interface is asked first,
// so an object answering both would count as Context. The argument is only borrowed, and the
// references gained by the queries go away with the two smart pointers.
Kind KindOf(ORXICfgExpressionTransaction* in_pTrans) {
  if (!in_pTrans) return Kind::None;
  ORXRefPtr<ORXICfgModelerToEngineContext> ctx;
  const HRESULT ctxRc = in_pTrans->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(ctx));
  // A success code with a null pointer does not count as an answer, so both are tested.
  if (SUCCEEDED(ctxRc) && ctx) return Kind::Context;
  ORXRefPtr<ORXICfgXMLData> xml;
  const HRESULT xmlRc = in_pTrans->QueryInterface(IID_ORXICfgXMLData, getter_AddRefs(xml));
  if (SUCCEEDED(xmlRc) && xml) return Kind::XMLDictionary;
  return Kind::None;
}

using Transaction = ORXRefPtr<ORXICfgExpressionTransaction>;

// Shared ground for the factory tests: a session holding the model Car with one state, one
// configuration and one change, plus a factory of its own. The tests call the factory's operations
// directly, classify the result with KindOf and look into contexts with DictionariesOf. Failures
// are injected through FailOn on the session's objects, so SetUp makes these objects anew for each
// test.
class ExpressionTransactionFactory : public ModelerContextFixture {
protected:
  // The order follows the references: the state needs the car, and the configuration needs both.
  // Each step is an ASSERT because the later ones dereference what the earlier ones produced, and
  // a fatal failure here also keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(session->AddModel("Car", ORXPLMID("model:Car"), car), S_OK);
    ASSERT_EQ(session->AddProductState(*car, nullptr, "PS1", "A", ORXPLMID("ps:PS1"), state), S_OK);
    ASSERT_EQ(session->AddProductConfiguration("Conf", ORXPLMID("conf:Conf"), *car, *state, configuration), S_OK);
    ASSERT_EQ(session->AddChange("ECO-1", ORXPLMID("plm:ECO-1"), ORXICfgChangeApplicability::OFFICIALIZED, change),
              S_OK);
    ORXListValORXPLMID ids;
    ids.Append(ORXPLMID("model:Car"));
    ORXListValORXUnicodeString json;
    ASSERT_EQ(ORXCfgModelerServices::BuildJsonList(ids, json), S_OK);
    configuration->m_expression.m_pData = std::make_unique<ORXCfgExpressionData>();
    // The lists count from one, so json[1] is the text built for the single id "model:Car". It
    // gives the configuration a stored criteria dictionary for the operations that take a
    // configuration.
    configuration->m_expression.m_pData->m_expressionCriteriaDictionaries.push_back(json[1]);
    session->Activate();
  }
  // An empty model list makes a filterable without private effectivity, and any other list gives
  // it one restricted to those models. The emptiness is read for the AddFilterable call before the
  // list is moved away.
  ORXCfgMemFilterable* AddFilterable(const char* in_name, std::vector<ORXCfgMemModel*> in_models) {
    ORXCfgMemFilterable* filterable = nullptr;
    EXPECT_EQ(session->AddFilterable(in_name, ORXPLMID(std::string("plm:") + in_name), !in_models.empty(), filterable),
              S_OK);
    // Without private effectivity there is nothing to hold the models, hence the null test.
    if (filterable->m_pEffectivity) filterable->m_pEffectivity->m_expression.m_models = std::move(in_models);
    return filterable;
  }
  // Entries are appended as given, null included, which lets a test place a null filterable at a
  // chosen position.
  static ORXListPtrORXICfgFilterable Filterables(std::initializer_list<ORXCfgMemFilterable*> in_list) {
    ORXListPtrORXICfgFilterable list;
    for (ORXCfgMemFilterable* p : in_list) list.Append(p);
    return list;
  }
  // The dictionaries a context transaction was initialised with.
  static std::vector<ORXICfgDictionary*> DictionariesOf(ORXICfgExpressionTransaction& in_trans) {
    ORXRefPtr<ORXICfgModelerToEngineContext> ctx;
    EXPECT_EQ(in_trans.QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(ctx)), S_OK);
    ORXCfgOwnedList<ORXICfgDictionary> dictionaries;
    EXPECT_TRUE(SUCCEEDED(ctx->GetDictionaries(dictionaries.list)));
    std::vector<ORXICfgDictionary*> out;
    // Positions run from 1 to Size() inclusive. The order is kept, so tests can check the order of
    // feeding as well as the content.
    for (int i = 1; i <= dictionaries.list.Size(); ++i) out.push_back(dictionaries.list[i]);
    return out;
  }
  // Converts to the interface the context's list holds. Pointers to different bases of one object
  // may differ, so comparisons have to go through the same base.
  static ORXICfgDictionary* AsDictionary(ORXCfgMemModel& in_model) {
    return static_cast<ORXICfgDictionary*>(&in_model);
  }

  // Adopt takes over the reference that comes with the new object. The results of the factory's
  // operations are wrapped the same way, since each is handed out with a reference for the caller.
  ORXRefPtr<ORXCfgExpressionTransactionFactoryImpl> factory =
      ORXRefPtr<ORXCfgExpressionTransactionFactoryImpl>::Adopt(new ORXCfgExpressionTransactionFactoryImpl);
  // These four are plain pointers filled by the session in SetUp, and no test releases them.
  ORXCfgMemModel* car = nullptr;
  ORXCfgMemProductState* state = nullptr;
  ORXCfgMemProductConfiguration* configuration = nullptr;
  ORXCfgMemChange* change = nullptr;
};

}  // namespace

// Each operation hands out its own kind; null arguments are refused with
// their message; a filling that finds nothing (S_FALSE) is not a failure.
TEST_F(ExpressionTransactionFactory, EachOperationBuildsItsKind) {
  // Row 6 depends on this value: with 0 the same operation builds a context, as
  // WithoutXMLDictionaryTheContextIsBuilt shows. Stopping here gives a clearer message than a
  // wrong kind further down.
  ASSERT_EQ(ORXCfgExpressionTransactionFactoryImpl::XMLDictionarySetting(), 1);  // "CFG_NO_XMLDictionary" unset
  ORXCfgMemFilterable* bare = AddFilterable("bare", {});
  const ORXCfgExpressionTransactionFactoryImpl& f = *factory;
  // The inputs are empty on purpose, so the kind can only come from the operation chosen and not
  // from what it was fed.
  const ORXListPtrORXICfgFilterable noFilterables;
  const ORXListValORXUnicodeString noTexts;
  const ORXListPtrORXICfgDictionary noDictionaries;
  const ORXListValORXPLMID noIds;
  const ORXCfgDependencies noDependencies;
  const ORXCfgDependenciesUID noUIDs;
  // Each call is stored as a function because a row runs it twice. The casts on nullptr choose the
  // overload, which a bare nullptr would leave open. The lambdas capture by reference and so are
  // valid only while the locals above live.
  const struct {
    const char* name;
    std::function<ORXICfgExpressionTransaction*()> call;
    Kind kind;
    const char* error;  // null: none
  } rows[] = {
      {"1 filterables, texts", [&] { return f.GetExpressionTransaction(noFilterables, noTexts); }, Kind::XMLDictionary, nullptr},
      {"2 texts", [&] { return f.GetExpressionTransaction(noTexts); }, Kind::XMLDictionary, nullptr},
      {"3 text, UIDs", [&] { return f.GetExpressionTransaction(ORXUnicodeString(), noUIDs); }, Kind::XMLDictionary, nullptr},
      {"4 text", [&] { return f.GetExpressionTransaction(ORXUnicodeString()); }, Kind::XMLDictionary, nullptr},
      {"5 dependencies", [&] { return f.GetExpressionTransaction(noDependencies); }, Kind::Context, nullptr},
      {"6 filterables, change",
       [&] { return f.GetExpressionTransaction(noFilterables, static_cast<ORXICfgChangeApplicability*>(nullptr)); },
       Kind::XMLDictionary, nullptr},
      {"7 ids, configuration", [&] { return f.GetExpressionTransaction(noIds, configuration); }, Kind::XMLDictionary, nullptr},
      {"7 null configuration",
       [&] { return f.GetExpressionTransaction(noIds, static_cast<ORXICfgConfiguration*>(nullptr)); }, Kind::None,
       "ERROR: in_pConfiguration is a null pointer"},
      {"8 dictionaries, configuration", [&] { return f.GetExpressionTransaction(noDictionaries, configuration); },
       Kind::XMLDictionary, nullptr},
      {"8 null configuration",
       [&] { return f.GetExpressionTransaction(noDictionaries, static_cast<ORXICfgConfiguration*>(nullptr)); },
       Kind::None, "ERROR: in_pConfiguration is a null pointer"},
      {"9 filterable without effectivity", [&] { return f.GetExpressionTransaction(static_cast<ORXICfgFilterable*>(bare)); },
       Kind::Context, nullptr},
      {"9 null filterable", [&] { return f.GetExpressionTransaction(static_cast<ORXICfgFilterable*>(nullptr)); },
       Kind::None, "ERROR: in_pFilterable is a null pointer"},
      {"10 dictionaries, criteria",
       [&] { return f.GetExpressionTransaction(noDictionaries, static_cast<const ORXRawCollint*>(nullptr)); },
       Kind::Context, nullptr},
  };
  for (const auto& row : rows) {
    // A capture for each row keeps the error lines of one operation out of the comparison for the
    // next.
    CfgTraceCapture capture;
    const Transaction first = Transaction::Adopt(row.call());
    EXPECT_EQ(KindOf(first.get()), row.kind) << row.name;
    const std::vector<std::string> errors = ErrorMessages(capture, kChannel);
    // The whole list is compared, so a second, unexpected error line fails the row just as a
    // missing one does.
    EXPECT_EQ(errors, row.error ? std::vector<std::string>{row.error} : std::vector<std::string>{}) << row.name;
    // Rows that expect nothing stop here, because two null results would be equal and fail the
    // comparison below.
    if (row.kind == Kind::None) continue;
    // The first transaction is still held during this call, so its address cannot be reused and
    // different pointers really mean different objects.
    const Transaction second = Transaction::Adopt(row.call());
    EXPECT_NE(first.get(), second.get()) << row.name;  // nothing is shared between calls
  }
}

// A filterable without private effectivity gives a context whose date only
// was activated; the tenth operation records the default criteria kinds.
TEST_F(ExpressionTransactionFactory, ContextsCarryWhatTheirOperationFed) {
  ORXCfgMemFilterable* bare = AddFilterable("bare", {});
  const Transaction fromFilterable = Transaction::Adopt(factory->GetExpressionTransaction(static_cast<ORXICfgFilterable*>(bare)));
  ASSERT_EQ(KindOf(fromFilterable.get()), Kind::Context);
  // No private effectivity means no dictionary to feed, yet the operation still hands out a
  // context.
  EXPECT_TRUE(DictionariesOf(*fromFilterable).empty());

  // The only difference from the filterable above is its model list, so the car found in the
  // context must come from the private effectivity.
  ORXCfgMemFilterable* onCar = AddFilterable("onCar", {car});
  const Transaction fromEffectivity = Transaction::Adopt(factory->GetExpressionTransaction(static_cast<ORXICfgFilterable*>(onCar)));
  ASSERT_EQ(KindOf(fromEffectivity.get()), Kind::Context);
  EXPECT_EQ(DictionariesOf(*fromEffectivity), std::vector<ORXICfgDictionary*>{AsDictionary(*car)});
}

// With the XML dictionary preferred, a failing Init (here the change's) falls
// back to a context holding each effectivity dictionary once; a null entry
// fails both ways. Every gathered reference is released (fixture's teardown).
TEST_F(ExpressionTransactionFactory, FilterablesAndChangeFallBackToTheContext) {
  // A second model makes the merging visible: with the car alone, a context that kept just the
  // first dictionary would look right too.
  ORXCfgMemModel* truck = nullptr;
  ASSERT_EQ(session->AddModel("Truck", ORXPLMID("model:Truck"), truck), S_OK);
  ORXCfgMemFilterable* a = AddFilterable("a", {car, truck});
  ORXCfgMemFilterable* b = AddFilterable("b", {car});
  ORXCfgMemFilterable* bare = AddFilterable("bare", {});
  {
    // The same operation before any failure is injected. It shows that the context obtained later
    // comes from the failing change and not from these filterables.
    const Transaction xml = Transaction::Adopt(factory->GetExpressionTransaction(Filterables({a, b}), change));
    EXPECT_EQ(KindOf(xml.get()), Kind::XMLDictionary);
  }
  // This stays in force to the end of the test, so the later call that passes the change also
  // reaches the fallback.
  change->FailOn("GetPLMID", E_ACCESSDENIED);
  {
    CfgTraceCapture capture(kChannel);
    // The list a, bare, b offers car and truck, then nothing, then car again. The second car is
    // dropped, which leaves two dictionaries in the order they were first met.
    const Transaction ctx = Transaction::Adopt(factory->GetExpressionTransaction(Filterables({a, bare, b}), change));
    ASSERT_EQ(KindOf(ctx.get()), Kind::Context);
    EXPECT_EQ(DictionariesOf(*ctx), (std::vector<ORXICfgDictionary*>{AsDictionary(*car), AsDictionary(*truck)}));
    EXPECT_TRUE(ErrorMessages(capture, kChannel).empty());  // the XML dictionary's failure is its own
    const auto lines = capture.Of(kChannel);
    // Fatal because the lines at index 1 and 2 are read next.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1].Text(), "CFG_NO_XMLDictionary = []");
    EXPECT_EQ(lines[2].Text(), "CFG_XMLDictionary = TRUE");
  }
  {
    CfgTraceCapture capture;
    // The valid filterable comes first, so its dictionaries may already be gathered when the null
    // entry ends the operation. Nothing partial is returned.
    EXPECT_EQ(factory->GetExpressionTransaction(Filterables({a, nullptr}), static_cast<ORXICfgChangeApplicability*>(nullptr)),
              nullptr);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: pFilterable is a null pointer"});
  }
  {
    // Here b succeeds before a fails, so the failure arrives with car already gathered. One
    // unreadable effectivity costs the whole result and is not skipped.
    a->FailOn("GetPrivateEffectivity", E_ACCESSDENIED);
    CfgTraceCapture capture;
    EXPECT_EQ(factory->GetExpressionTransaction(Filterables({b, a}), change), nullptr);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: GetPrivateEffectivity failed"});
  }
}

// With "CFG_NO_XMLDictionary" set at load, the context is built at once and
// the change is not used. Runs in a fresh copy of this program.
TEST_F(ExpressionTransactionFactory, WithoutXMLDictionaryTheContextIsBuilt) {
  // The setting is read at load. A merely forked child would inherit the value already read, while
  // this style starts the program again and reads the environment afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* saved = std::getenv("CFG_NO_XMLDictionary");
  // The value is copied because setenv may invalidate the text getenv returned. Afterwards the old
  // pointer serves only to tell set from unset.
  const std::string savedValue = saved ? saved : "";
  // An empty value is enough: being set is what counts. The child inherits this environment, so
  // the call has to come before EXPECT_EXIT.
  setenv("CFG_NO_XMLDictionary", "", 1);
  ORXCfgMemFilterable* a = AddFilterable("a", {car});
  // The child reports through its exit code: 0 only if the setting was read as 0, the result is a
  // context, and the filterable listed twice left one dictionary.
  EXPECT_EXIT(
      {
        const Transaction t = Transaction::Adopt(factory->GetExpressionTransaction(Filterables({a, a}), change));
        const bool once = KindOf(t.get()) == Kind::Context && DictionariesOf(*t).size() == 1;
        std::exit(ORXCfgExpressionTransactionFactoryImpl::XMLDictionarySetting() == 0 && once ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Unset and empty mean different things to the setting, so the variable is removed again if it
  // was absent before.
  if (saved)
    setenv("CFG_NO_XMLDictionary", savedValue.c_str(), 1);
  else
    unsetenv("CFG_NO_XMLDictionary");
}

// AddDependencies: dictionaries first, then the criteria lists in their order;
// the first failure ends it, keeping what came before; the inherited lists
// are never fed.
TEST_F(ExpressionTransactionFactory, AddDependenciesFeedsInOrderAndStopsAtTheFirstFailure) {
  ORXCfgMemModel* truck = nullptr;
  ASSERT_EQ(session->AddModel("Truck", ORXPLMID("model:Truck"), truck), S_OK);
  ORXCfgMemFeature *color = nullptr, *size = nullptr;
  ASSERT_EQ(session->AddFeature(*car, "Color", true, ORXPLMID("feature:Color"), color), S_OK);
  ASSERT_EQ(session->AddFeature(*truck, "Size", true, ORXPLMID("feature:Size"), size), S_OK);
  ORXCfgMemFilterable* inherited = AddFilterable("inherited", {car});
  // Asks the object for the interface the list holds and appends the pointer, whose reference then
  // belongs to the record until Reset. A null object appends a null entry, which is how the
  // failing element is made.
  auto append = [](auto& io_list, ORXCfgMemObject* in_object, const IID& in_iid) {
    using T = std::remove_pointer_t<decltype(io_list[1])>;
    T* p = nullptr;
    if (in_object) {
      ASSERT_EQ(in_object->Identity()->QueryInterface(in_iid, reinterpret_cast<void**>(&p)), S_OK);
    }
    io_list.Append(p);
  };
  // Whether the context has an engine object for this modeler object. This is how the test sees
  // which elements were really fed.
  auto paired = [&](ORXCfgMemObject& in_object) {
    PLMCfgInObject* pEngine = nullptr;
    return SUCCEEDED(context->GetEEObjectForPCCObject(*in_object.Identity(), pEngine)) && pEngine;
  };

  // A null context is refused even when there is nothing to add.
  EXPECT_EQ(factory->AddDependencies(nullptr, ORXCfgDependencies()), E_INVALIDARG);

  // Filled in feeding order: car, then color, then the null entry that stops it, then size, which
  // must stay out. The lists on both sides of the failure show exactly where feeding ended.
  ORXCfgDependencies deps;
  append(deps.Dictionaries, car, IID_ORXICfgDictionary);
  append(deps.ImpactingCriteria, color, IID_ORXICfgPLMEntity);
  append(deps.Criteria, nullptr, IID_ORXICfgPLMEntity);  // fails
  append(deps.DefaultCriteria, size, IID_ORXICfgPLMEntity);
  append(deps.InheritedEffectivities, inherited, IID_ORXICfgFilterable);
  {
    CfgTraceCapture capture;
    EXPECT_EQ(factory->AddDependencies(context.get(), deps), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: AddElements failed"});
  }
  // The date was activated although the call failed, so a caller passing its own context gets it
  // back changed.
  EXPECT_EQ(context->GetEeExpressionContext().IsDateActivated(), 1);
  EXPECT_TRUE(paired(*car));
  EXPECT_TRUE(paired(*color));
  EXPECT_FALSE(paired(*size));  // its model was never reached
  EXPECT_FALSE(paired(*truck));
  EXPECT_FALSE(paired(*inherited));

  // The same record through the fifth operation hands nothing out.
  {
    CfgTraceCapture capture;
    // The inner error is traced before the outer one, and the partly filled context is dropped
    // instead of being returned.
    EXPECT_EQ(factory->GetExpressionTransaction(deps), nullptr);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              (std::vector<std::string>{"ERROR: AddElements failed", "ERROR: AddDependencies failed"}));
  }
  deps.Reset();
}

// The late type makes the factory by name, with the setting's trace line; the
// platform facade reaches the tenth operation through it.
TEST_F(ExpressionTransactionFactory, LateTypeCreatesTheFactoryByNameAndServesTheFacade) {
  ORXRefPtr<ORXICfgExpressionTransactionFactoryImpl> byName;
  {
    CfgTraceCapture capture(kChannel);
    // The factory is made from its name alone and received through its interface, so this needs
    // the late type to be registered in the program.
    ASSERT_EQ(ORXObject::CreateByName("ORXCfgExpressionTransactionFactoryImpl_LT",
                                      IID_ORXICfgExpressionTransactionFactoryImpl, getter_AddRefs(byName)),
              S_OK);
    ASSERT_TRUE(byName);
    const auto lines = capture.Of(kChannel);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text(), "CFG_XMLDictionary = TRUE");
  }
  // The facade is static and is given no factory. The null criteria argument and the empty list
  // match row 10 of the table, so the same kind must come out.
  const Transaction t = Transaction::Adopt(ORXCfgExpressionTransactionFactory::GetExpressionTransaction(
      ORXListPtrORXICfgDictionary(), static_cast<const ORXRawCollint*>(nullptr)));
  EXPECT_EQ(KindOf(t.get()), Kind::Context);
}
