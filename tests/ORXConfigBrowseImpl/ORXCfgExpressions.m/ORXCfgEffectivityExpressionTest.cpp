// The effectivity expression: construction, its stored forms written by the
// store and read back by the read (meaning checked through the decision
// core), the context it holds and hands out, and the failures of both.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "EffectivityTestSupport.h"
#include "ORXCfgEffectivityExpressionHandler.h"
#include "ORXCfgXMLDictionary.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgOperationInputDomain.h"
#include "ORXICfgPrivateEffectivityExpression.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXMetaClass.h"
#include "ORXObject.h"
#include "ORXOmxMlkTracker.h"
#include "PLMCfgInTraceClass.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeFilterExpression.h"

namespace {

using namespace eff_test;

// Gives the tests a store and a read that work from XML texts. Expressions are compared by meaning
// inside one context, because parsing and reading tie an expression to the engine objects of the
// context used.
class Effectivity : public EffectivityFixture {
protected:
  // Stores the text's expression (read within the context) under the domain.
  HRESULT Store(ORXCfgEffectivityExpression& io_eff, ORXICfgModelerToEngineContext& in_context, const std::string& in_xml,
                ORXCfgDiversityDomain in_domain) {
    std::unique_ptr<PLMCfgEeExpression> expr = Parse(in_context, in_xml);
    // A text that does not parse is reported as a failed store, so callers have one code to check.
    if (!expr) return E_FAIL;
    // The parsed expression is freed on return. The object only borrows it, so a later read has to
    // come from the stored forms.
    return io_eff.SetEeExpression(in_context, *expr, in_domain);
  }
  // Reads a domain with the held context and tells whether it means the text.
  // "S_FALSE" when nothing is stored for it.
  std::string ReadMeaning(const ORXCfgEffectivityExpression& in_eff, ORXCfgDiversityDomain in_domain,
                          const std::string& in_xml, int in_key) {
    // Null asks the read to use the context the object holds, or to make one, and to hand it out
    // with a reference.
    ORXICfgModelerToEngineContext* pContext = nullptr;
    PLMCfgEeExpression* pRead = nullptr;
    const HRESULT rc = in_eff.GetEeExpression(pContext, pRead, in_domain);
    // The context and the expression are both taken over before the code is examined, so each way
    // out releases them.
    ORXRefPtr<ORXICfgModelerToEngineContext> context = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
    std::unique_ptr<PLMCfgEeExpression> read(pRead);
    if (rc == S_FALSE) return read ? "S_FALSE with an expression" : "S_FALSE";
    if (rc != S_OK || !read || !context) return "failed " + std::to_string(rc);
    // The expected text is parsed in the context the read handed out, so both sides name the same
    // engine objects.
    std::unique_ptr<PLMCfgEeExpression> expected = Parse(*context, in_xml);
    return SameMeaning(*context, *read, *expected, in_key) ? "same" : "different";
  }
};

// ---- construction and accessors ------------------------------------------------

TEST_F(Effectivity, ANewObjectHoldsNothingAndItsTransactionsContext) {
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ASSERT_TRUE(transaction);
  ORXRefPtr<ORXICfgModelerToEngineContext> transactionContext = ContextOf(*transaction);
  // Counted while the test already has its own reference, so the figures below show just what the
  // object and the read add to it.
  const unsigned long before = Count(transactionContext.get());
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, transaction.get());
  EXPECT_EQ(Count(transactionContext.get()), before + 1);  // the object's reference

  // Starts from a value other than the expected one, so the check proves that the call wrote it.
  // The view below is started the same way.
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  EXPECT_EQ(eff->GetDiversityDomain(domain), S_OK);
  EXPECT_EQ(domain, CfgDomain_ConfigChange);
  ORXCfgEffectivityView view = CfgEffectivityView_Current;
  EXPECT_EQ(eff->GetEffectivityView(view), S_OK);
  EXPECT_EQ(view, CfgEffectivityView_Unset);  // engine view 3: no view

  // The read feeds and hands out the held context, with a reference, and finds nothing.
  ORXICfgModelerToEngineContext* pContext = nullptr;
  PLMCfgEeExpression* pExpr = reinterpret_cast<PLMCfgEeExpression*>(&domain);  // nulled by the read
  EXPECT_EQ(eff->GetEeExpression(pContext, pExpr, CfgDomain_Unset), S_FALSE);
  EXPECT_EQ(pExpr, nullptr);
  EXPECT_EQ(pContext, transactionContext.get());
  // One reference more for the object and one for the read. The Release that follows gives back
  // the second, which brings the count to before + 1.
  EXPECT_EQ(Count(transactionContext.get()), before + 2);
  pContext->Release();

  ORXBinary compiled;
  // With nothing stored the compiled binary is a failure, the list of dictionaries S_FALSE, and
  // the consistency status still S_OK: asking an empty object for its binary is not recorded as an
  // error of the object.
  EXPECT_EQ(eff->GetCompiledBinaryCache(compiled), E_FAIL);
  ORXListPtrORXICfgDictionary dicos;
  EXPECT_EQ(eff->GetDictionaries(dicos), S_FALSE);
  EXPECT_EQ(eff->GetConsistencyStatus(), S_OK);
  ORXCfgEffectivityExpressionHandler* pHandler = nullptr;
  // The handler is a new object that the caller deletes. It is handed out even when nothing is
  // stored, with an empty compiled binary inside.
  ASSERT_EQ(eff->GetExpressionHandler(pHandler), S_OK);
  ASSERT_NE(pHandler, nullptr);
  ASSERT_NE(pHandler->GetInternal(), nullptr);
  EXPECT_TRUE(pHandler->GetInternal()->GetCompiledBinary().IsEmpty());
  delete pHandler;

  eff.reset();
  // The read's reference is already gone, so the count returns to its start only if the object
  // lets go of its own on destruction.
  EXPECT_EQ(Count(transactionContext.get()), before);
}

TEST_F(Effectivity, AnswersItsInterfacesButIsNotCreatedByName) {
  // A null transaction is accepted: the interfaces answer without a context.
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange_Variant, nullptr);
  ORXRefPtr<ORXICfgPrivateExpression> priv;
  ASSERT_EQ(eff->QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(priv)), S_OK);
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  EXPECT_EQ(priv->GetDiversityDomain(domain), S_OK);
  EXPECT_EQ(domain, CfgDomain_ConfigChange_Variant);
  ORXRefPtr<ORXICfgPrivateEffectivityExpression> privEff;
  ASSERT_EQ(eff->QueryInterface(IID_ORXICfgPrivateEffectivityExpression, getter_AddRefs(privEff)), S_OK);
  ORXListPtrORXICfgDictionary none;
  EXPECT_EQ(privEff->GetValidDictionariesToPropagate(none), S_FALSE);
  ORXRefPtr<ORXICfgExpressionAnalysis> analysis;
  EXPECT_EQ(eff->QueryInterface(IID_ORXICfgExpressionAnalysis, getter_AddRefs(analysis)), S_OK);
  // The domain's extension is one object for the object's life.
  ORXRefPtr<ORXICfgOperationInputDomain> first, second;
  ASSERT_EQ(eff->QueryInterface(IID_ORXICfgOperationInputDomain, getter_AddRefs(first)), S_OK);
  ASSERT_EQ(priv->QueryInterface(IID_ORXICfgOperationInputDomain, getter_AddRefs(second)), S_OK);
  // The extension is asked for through two different interfaces of the object, and both answers
  // must be the same pointer.
  EXPECT_EQ(first.get(), second.get());

  ORXRefPtr<ORXICfgEffectivityExpression> byName;
  // The class is registered, yet creation by name has to fail and leave the pointer null. The
  // exact failure code is left open.
  EXPECT_TRUE(FAILED(ORXObject::CreateByName("ORXCfgEffectivityExpression", IID_ORXICfgEffectivityExpression,
                                             getter_AddRefs(byName))));
  EXPECT_FALSE(byName);
}

TEST_F(Effectivity, RegisteredAtLoadAndReportedToTheLeakTracker) {
  const ORXMetaClass* meta = fct_FindMetaObject("ORXCfgEffectivityExpression");
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_Implementation);
  EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), "ORXICfgEffectivityExpression");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXnull");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  EXPECT_EQ(meta->GetInstanceSize(), sizeof(ORXCfgEffectivityExpression));
  ASSERT_NE(PLMCfgInTraceClass::Find(kChannel), nullptr);
  EXPECT_EQ(PLMCfgInTraceClass::Find(kChannel)->GetCategory(), "CfgExp");

  // Records the life of objects of this class as one string, in order. Events of other classes
  // reach the same observer and are filtered by class name in Ours.
  struct Observer : ORXOmxMlkTracker::ConstructionObserver, ORXOmxMlkTracker::ReferenceObserver {
    bool Ours(int in_classId) const { return ORXOmxMlkTracker::GetClassName(in_classId) == std::string(kChannel); }
    void OnConstruction(int in_id, const void* in_p, uint64_t) override { if (Ours(in_id)) events += "new "; (void)in_p; }
    void OnDestruction(int in_id, const void*) override { if (Ours(in_id)) events += "delete "; }
    void OnReference(int in_id, const void*, ORXOmxMlkTracker::ReferenceCall in_call, unsigned long in_count) override {
      if (Ours(in_id))
        events += (in_call == ORXOmxMlkTracker::Call_AddRef ? "addref@" : "release@") + std::to_string(in_count) + " ";
    }
    std::string events;
  } observer;
  // Both observers are set before the object is created, or its "new" event would be missed.
  ORXOmxMlkTracker::SetConstructionObserver(&observer);
  ORXOmxMlkTracker::SetReferenceObserver(&observer);
  auto* pEff = new ORXCfgEffectivityExpression(CfgDomain_ConfigChange, PLMCfgExpressionView_None, nullptr);
  // rfind with position 0 looks at the start of the string only, so this checks that "new " is the
  // first event, whatever follows it.
  EXPECT_EQ(observer.events.rfind("new ", 0), 0u);
  observer.events.clear();  // the construction also asks the object for its domain's extension
  pEff->AddRef();
  pEff->Release();
  pEff->Release();
  // The observer is a local variable, so the tracker must forget its address before the test
  // returns.
  ORXOmxMlkTracker::UnsetReferenceObserver();
  ORXOmxMlkTracker::UnsetConstructionObserver();
  // The number is the count before each call. The object starts with one reference from its
  // creation: AddRef sees 1, the first Release sees 2, the second sees 1 and destroys the object.
  EXPECT_EQ(observer.events, "addref@1 release@2 release@1 delete ");
}

TEST_F(Effectivity, ValidDictionariesAndAttachedDictionariesKeepOneReferenceEach) {
  ORXCfgMemModel* van = nullptr;
  ASSERT_EQ(session->AddModel("Van", ORXPLMID("model:Van"), van), S_OK);
  // The baseline for the car's references, taken before the object exists. Each later count is
  // this value plus what the object holds.
  const unsigned long carStart = car->RefCount();
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, nullptr);

  ORXListPtrORXICfgDictionary given;
  given.Append(car);
  given.Append(nullptr);  // skipped
  given.Append(van);
  EXPECT_EQ(eff->SetValidDictionariesToPropagate(given), S_OK);
  EXPECT_EQ(eff->SetValidDictionariesToPropagate(given), S_OK);  // replaced, not added
  // Two identical calls leave one reference more, not two: the second call released the list of
  // the first.
  EXPECT_EQ(car->RefCount(), carStart + 1);
  ORXListPtrORXICfgDictionary valid;
  EXPECT_EQ(eff->GetValidDictionariesToPropagate(valid), S_OK);
  EXPECT_EQ(valid.Size(), 2);
  EXPECT_EQ(eff->GetValidDictionariesToPropagate(valid), E_INVALIDARG);  // not empty
  // Releases the references handed out and leaves the list empty, which the next query with the
  // same list needs to avoid E_INVALIDARG.
  ORXCfgReleaseAll(valid);
  // An empty list clears the setting, and the car's count falls back to where it began.
  EXPECT_EQ(eff->SetValidDictionariesToPropagate(ORXListPtrORXICfgDictionary()), S_OK);
  EXPECT_EQ(eff->GetValidDictionariesToPropagate(valid), S_FALSE);
  EXPECT_EQ(car->RefCount(), carStart);

  // Attached once per component, whichever interface names it.
  ORXListPtrORXICfgDictionary attach;
  attach.Append(car);
  attach.Append(car);
  EXPECT_EQ(eff->AttachDictionary(attach), S_OK);
  ORXListPtrORXICfgDictionary dicos;
  EXPECT_EQ(eff->GetDictionaries(dicos), S_OK);
  EXPECT_EQ(dicos.Size(), 1);
  ORXCfgReleaseAll(dicos);
  // A null entry fails; what came before it stays.
  ORXListPtrORXICfgDictionary withNull;
  // The van comes before the null entry and the car is already attached. After the failure the
  // record therefore holds two dictionaries, car and van.
  withNull.Append(van);
  withNull.Append(nullptr);
  {
    CfgTraceCapture capture;
    EXPECT_EQ(eff->AttachDictionary(withNull), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: NULL pointer."});
  }
  EXPECT_EQ(eff->GetDictionaries(dicos), S_OK);
  EXPECT_EQ(dicos.Size(), 2);
  ORXCfgReleaseAll(dicos);
  // The lists handed out have been released, so the one reference left over is that of the
  // attachment, although the car was given twice.
  EXPECT_EQ(car->RefCount(), carStart + 1);
}

// ---- store and read ---------------------------------------------------------------

// Domains 2, 4 and 5 side by side in one binary expression; each read gives
// back what its store was given, also through a context made from the stored
// forms alone.
TEST_F(Effectivity, StoredDomainsReadBackWithTheirMeaning) {
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, transaction.get());
  ORXRefPtr<ORXICfgModelerToEngineContext> context = ContextOf(*transaction);
  const std::string mixed = OnCar(2, And(kRed, kStatesAToB));
  const std::string evolution = OnCar(4, kStatesAToB);
  const std::string variant = OnCar(5, kBlue);
  // CfgDomain_Unset is replaced by the object's own domain, so this entry lands under 2. The three
  // entries differ in meaning, so a read that mixed up the keys would be noticed.
  ASSERT_EQ(Store(*eff, *context, mixed, CfgDomain_Unset), S_OK);  // the object's own domain
  ASSERT_EQ(Store(*eff, *context, evolution, CfgDomain_ConfigChange_Evolution), S_OK);
  ASSERT_EQ(Store(*eff, *context, variant, CfgDomain_ConfigChange_Variant), S_OK);
  EXPECT_EQ(eff->GetConsistencyStatus(), S_OK);

  EXPECT_EQ(ReadMeaning(*eff, CfgDomain_Unset, mixed, 2), "same");
  EXPECT_EQ(ReadMeaning(*eff, CfgDomain_ConfigChange_Evolution, evolution, 4), "same");
  EXPECT_EQ(ReadMeaning(*eff, CfgDomain_ConfigChange_Variant, variant, 5), "same");
  // A control for the comparison itself: domain 5 holds blue, so asking whether it means red must
  // give "different".
  EXPECT_EQ(ReadMeaning(*eff, CfgDomain_ConfigChange_Variant, OnCar(5, kRed), 5), "different");
  // Nothing was stored for this domain. The text passed is of no account, since the answer comes
  // back before it is parsed.
  EXPECT_EQ(ReadMeaning(*eff, CfgDomain_DWS, variant, 1), "S_FALSE");

  // The dependencies name the car and the criteria; a fresh context built
  // from them serves the reads.
  ORXListPtrORXICfgDictionary dicos;
  EXPECT_EQ(eff->GetDictionaries(dicos), S_OK);
  ASSERT_EQ(dicos.Size(), 1);
  EXPECT_EQ(dicos[1], static_cast<ORXICfgDictionary*>(car));
  ORXCfgReleaseAll(dicos);
  // Replaces the held context by a new one built on the recorded dictionaries, and gives the
  // caller a reference to it. The read that follows shows that the stored forms do not depend on
  // the context they were written with.
  ASSERT_EQ(eff->CreateContext(), S_OK);
  ORXICfgModelerToEngineContext* pHeld = nullptr;
  PLMCfgEeExpression* pRead = nullptr;
  ASSERT_EQ(eff->GetEeExpression(pHeld, pRead, CfgDomain_ConfigChange_Evolution), S_OK);
  std::unique_ptr<PLMCfgEeExpression> read(pRead);
  ORXRefPtr<ORXICfgModelerToEngineContext> held = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pHeld);
  EXPECT_NE(held.get(), context.get());
  EXPECT_EQ(Count(held.get()), 3u);  // the object's, CreateContext's (the caller's), the read's
  // The adopted pointer covers the reference of the read only, so the one from CreateContext is
  // given back by hand. Two remain: the object's and this test's.
  held->Release();                   // CreateContext's
  EXPECT_TRUE(SameMeaning(*held, *read, *Parse(*held, evolution), 4));

  // The compiled binary holds every domain stored.
  ORXBinary compiled;
  ASSERT_EQ(eff->GetCompiledBinaryCache(compiled), S_OK);
  EXPECT_FALSE(compiled.IsEmpty());
}

TEST_F(Effectivity, AStoreReplacesOnlyItsDomainAndBorrowsTheExpression) {
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, transaction.get());
  ORXRefPtr<ORXICfgModelerToEngineContext> context = ContextOf(*transaction);
  ASSERT_EQ(Store(*eff, *context, OnCar(2, kRed), CfgDomain_ConfigChange), S_OK);
  ASSERT_EQ(Store(*eff, *context, OnCar(4, kStatesAToB), CfgDomain_ConfigChange_Evolution), S_OK);
  std::unique_ptr<PLMCfgEeExpression> blue = Parse(*context, OnCar(2, kBlue));
  // Overwrites the entry under 2, red by blue, while the entry under 4 must come through
  // unchanged.
  ASSERT_EQ(eff->SetEeExpression(*context, *blue, CfgDomain_ConfigChange), S_OK);
  // The caller's expression is whole after the store (ASan would see a deleted one).
  EXPECT_TRUE(SameMeaning(*context, *blue, *Parse(*context, OnCar(2, kBlue)), 2));
  // Freed before the reads, so a stored form that still pointed at the caller's expression could
  // not give the right answer.
  blue.reset();
  EXPECT_EQ(ReadMeaning(*eff, CfgDomain_ConfigChange, OnCar(2, kBlue), 2), "same");
  EXPECT_EQ(ReadMeaning(*eff, CfgDomain_ConfigChange_Evolution, OnCar(4, kStatesAToB), 4), "same");
}

TEST_F(Effectivity, TheCallersContextIsUsedAsItIs) {
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, transaction.get());
  ORXRefPtr<ORXICfgModelerToEngineContext> held = ContextOf(*transaction);
  ASSERT_EQ(Store(*eff, *held, OnCar(2, kRed), CfgDomain_ConfigChange), S_OK);

  ORXRefPtr<ORXICfgExpressionTransaction> other = CarTransaction();
  ORXRefPtr<ORXICfgModelerToEngineContext> mine = ContextOf(*other);
  // The baselines of both contexts. A read given a context adds a reference neither to that one
  // nor to the one the object holds.
  const unsigned long mineCount = Count(mine.get());
  const unsigned long heldCount = Count(held.get());
  ORXICfgModelerToEngineContext* pContext = mine.get();
  PLMCfgEeExpression* pRead = nullptr;
  EXPECT_EQ(eff->GetEeExpression(pContext, pRead, CfgDomain_Unset), S_OK);
  std::unique_ptr<PLMCfgEeExpression> read(pRead);
  EXPECT_EQ(pContext, mine.get());
  EXPECT_EQ(Count(mine.get()), mineCount);
  EXPECT_EQ(Count(held.get()), heldCount);
  // The store went through the held context and the read through another one. The stored form has
  // been rebuilt on the objects of the second context, so the expected text is parsed there.
  EXPECT_TRUE(SameMeaning(*mine, *read, *Parse(*mine, OnCar(2, kRed)), 2));
}

// Without a held context (none given, or a transaction of the XML kind) the
// read makes one on the stored dictionaries: the object keeps one reference,
// the caller gets the other.
TEST_F(Effectivity, AReadWithoutAHeldContextMakesOneAndHandsItOut) {
  ORXRefPtr<ORXCfgXMLDictionary> xmlKind = ORXRefPtr<ORXCfgXMLDictionary>::Adopt(new ORXCfgXMLDictionary);
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, xmlKind.get());
  ORXListPtrORXICfgDictionary dicos;
  dicos.Append(car);
  // The dictionaries to build the context on come from this record. Without a usable transaction
  // it is the only thing here that tells the object about the car.
  ASSERT_EQ(eff->AttachDictionary(dicos), S_OK);
  ORXICfgModelerToEngineContext* pContext = nullptr;
  PLMCfgEeExpression* pRead = nullptr;
  // S_FALSE says that no expression is stored, yet the context has been made and is handed out. A
  // caller must take it over in this case too.
  ASSERT_EQ(eff->GetEeExpression(pContext, pRead, CfgDomain_Unset), S_FALSE);
  ORXRefPtr<ORXICfgModelerToEngineContext> context = ORXRefPtr<ORXICfgModelerToEngineContext>::Adopt(pContext);
  ASSERT_TRUE(context);
  EXPECT_EQ(Count(context.get()), 2u);
  ASSERT_EQ(Store(*eff, *context, OnCar(2, kRed), CfgDomain_Unset), S_OK);
  // Destroying the object drops its reference, and the context lives on with the one of the test.
  eff.reset();
  EXPECT_EQ(Count(context.get()), 1u);
}

// ---- failures -----------------------------------------------------------------------

TEST_F(Effectivity, AnotherEngineTypeIsRefusedAndTheFailureSticks) {
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, transaction.get());
  ORXRefPtr<ORXICfgModelerToEngineContext> context = ContextOf(*transaction);
  PLMCfgEeFilterExpression filter;
  {
    CfgTraceCapture capture;
    EXPECT_EQ(eff->SetEeExpression(*context, filter, CfgDomain_Unset), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{"ERROR: the expression is not an effectivity expression"});
  }
  ORXBinary compiled;
  // The refused expression left no stored form behind, so there is still no compiled binary.
  EXPECT_EQ(eff->GetCompiledBinaryCache(compiled), E_FAIL);
  ASSERT_EQ(Store(*eff, *context, OnCar(2, kRed), CfgDomain_Unset), S_OK);
  // The later store succeeded and returned S_OK, but the status keeps the first failure. The
  // status thus speaks for the object's whole life, not for its last call.
  EXPECT_EQ(eff->GetConsistencyStatus(), E_FAIL);
}

// Each failing step of the read ends it with its text and code; the context
// handed out stays the caller's.
TEST_F(Effectivity, ReadFailuresGiveTheirTextAndNoExpression) {
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, transaction.get());
  ORXRefPtr<ORXICfgModelerToEngineContext> context = ContextOf(*transaction);
  ASSERT_EQ(Store(*eff, *context, OnCar(2, kRed), CfgDomain_Unset), S_OK);

  struct Row {
    // Two rows fail on "entities", since impacting criteria and the expression's own criteria are
    // both loaded as such. entitiesOfSize picks which of the two loads is refused.
    const char* what;
    std::string failAdd;
    int entitiesOfSize;
    bool feedsNothing;  // a context without the car that answers S_OK to every loading
    std::vector<std::string> errors;
  };
  const Row rows[] = {
      {"dictionaries", "dictionaries", 0, false, {"ERROR: Unable to Add model dicos to modelerContext."}},
      {"impacting criteria", "entities", 0, false, {"ERROR: Unable to Add impacting criterias to modelerContext."}},
      {"inherited effectivities", "filterables", 0, false,
       {"ERROR: Unable to Add inherited effectivities to modelerContext."}},
      {"criteria", "entities", 1, false, {"ERROR: Unable to Add Expression Criterias to modelerContext."}},
      {"binary expression data", "nothing", 0, true,
       {"Engine Expression Context: ", "ERROR: pEeObject is a NULL pointer",
        "ERROR: Call to ORXCfgExpressionHelper::GenerateEEBinaryExprData() has failed."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The last row needs a context that knows nothing of the car, so it gets a bare double.
    // Together with addRc set to S_OK the loading seems to succeed, and the failure shows up only
    // when the binary expression data is computed.
    ORXRefPtr<ContextDouble> dbl =
        row.feedsNothing ? ORXRefPtr<ContextDouble>::Adopt(new ContextDouble) : CarDouble();
    dbl->failAdd = row.failAdd;
    dbl->failEntitiesOfSize = row.entitiesOfSize;
    if (row.feedsNothing) dbl->addRc = S_OK;
    const unsigned long count = Count(dbl.get());
    ORXICfgModelerToEngineContext* pContext = dbl.get();
    PLMCfgEeExpression* pRead = nullptr;
    CfgTraceCapture capture;
    const HRESULT rc = eff->GetEeExpression(pContext, pRead, CfgDomain_Unset);
    // A refused load passes on the double's own code. The last row has no such code, as each load
    // answered S_OK, and the read gives E_FAIL.
    EXPECT_EQ(rc, row.feedsNothing ? E_FAIL : E_ACCESSDENIED);
    EXPECT_EQ(pRead, nullptr);
    EXPECT_EQ(Count(dbl.get()), count);
    std::vector<std::string> errors;
    // The text after this prefix describes the context and may vary, so it is cut off before
    // comparing.
    for (const std::string& e : ErrorMessages(capture, kChannel))
      errors.push_back(e.rfind("Engine Expression Context: ", 0) == 0 ? "Engine Expression Context: " : e);
    // This line is written on the helper's own channel and is missing from the list above.
    // Inserting it at index 1 puts it between the context line and the line about the failed call,
    // as the table expects.
    for (const std::string& e : ErrorMessages(capture, "ORXCfgExpressionHelper"))
      if (e == "ERROR: pEeObject is a NULL pointer") errors.insert(errors.begin() + 1, e);
    EXPECT_EQ(errors, row.errors);
  }
}

// A context that cannot be made leaves none held and hands none out.
TEST_F(Effectivity, AContextThatCannotBeMadeFailsTheRead) {
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, nullptr);
  ORXListPtrORXICfgDictionary dicos;
  dicos.Append(car);
  ASSERT_EQ(eff->AttachDictionary(dicos), S_OK);
  // The car is attached, so there is something to build on, but it refuses to give its identifier.
  // The transaction for the new context then cannot be made.
  car->FailOn("GetPLMID", E_ACCESSDENIED);  // the transaction's context cannot load the car
  // The second attempt must fail with the same two lines and null pointers, which shows that the
  // first one left no half-made context in the object.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ORXICfgModelerToEngineContext* pContext = nullptr;
    PLMCfgEeExpression* pRead = nullptr;
    CfgTraceCapture capture;
    EXPECT_EQ(eff->GetEeExpression(pContext, pRead, CfgDomain_Unset), E_FAIL);
    EXPECT_EQ(pContext, nullptr);
    EXPECT_EQ(pRead, nullptr);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              (std::vector<std::string>{"ERROR: pTrans is a null pointer", "ERROR: CreateContext failed"}));
  }
  car->ClearFailures();
}

// A failing store replaces nothing: the three forms and the read stay those
// of the last successful store; the failure becomes the consistency status.
TEST_F(Effectivity, AFailedStoreLeavesThePreviousFormsWhole) {
  ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
  ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, transaction.get());
  ORXRefPtr<ORXICfgModelerToEngineContext> context = ContextOf(*transaction);
  ASSERT_EQ(Store(*eff, *context, OnCar(2, kRed), CfgDomain_Unset), S_OK);
  // The reference for each row below. It is compared by bytes, so a failed store must not rewrite
  // even an equivalent binary.
  ORXBinary compiledBefore;
  ASSERT_EQ(eff->GetCompiledBinaryCache(compiledBefore), S_OK);

  ORXCfgMemModel* van = nullptr;
  // The van is in the session but not among the car's content that the double is built with. As a
  // valid dictionary it therefore has no engine object, which is what the first row needs.
  ASSERT_EQ(session->AddModel("Van", ORXPLMID("model:Van"), van), S_OK);
  // An engine object of the wrong kind. The third row lets the look-up of the van succeed with
  // this integer, and the compiled binary is then refused. The row captures it by reference, so it
  // must outlive the loop.
  const PLMCfgInIntHolder notAModel(3);
  struct Row {
    const char* what;
    std::function<void(ContextDouble&, ORXCfgEffectivityExpression&)> arrange;
    HRESULT rc;
    std::vector<std::string> errors;
  };
  // The rows break the store at different stages: finding the valid dictionaries, generating the
  // binary data, computing the compiled binary, and converting engine objects back. Later rows
  // return other codes than the first, whose code must stay the status, so the order of the rows
  // matters.
  const Row rows[] = {
      {"valid dictionary without engine object",
       [van](ContextDouble&, ORXCfgEffectivityExpression& e) {
         ORXListPtrORXICfgDictionary valid;
         valid.Append(van);
         e.SetValidDictionariesToPropagate(valid);
       },
       E_FAIL, {"ERROR: NULL pointer", "ERROR: SetBinaryExpression failed"}},
      {"failing look-up of a valid dictionary",
       [this](ContextDouble& d, ORXCfgEffectivityExpression& e) {
         ORXListPtrORXICfgDictionary valid;
         valid.Append(car);
         e.SetValidDictionariesToPropagate(valid);
         d.failLookupOf = ContextDouble::Identity(*car->Identity());
         d.lookupRc = E_ACCESSDENIED;
       },
       E_ACCESSDENIED,
       {"ERROR: Call to ORXCfgExpressionHelper::GenerateEEBinaryExprData() has failed."}},
      {"compiled binary refused",
       [van, &notAModel](ContextDouble& d, ORXCfgEffectivityExpression& e) {
         ORXListPtrORXICfgDictionary valid;
         valid.Append(van);
         e.SetValidDictionariesToPropagate(valid);
         d.failLookupOf = ContextDouble::Identity(*van->Identity());
         d.pairedWith = const_cast<PLMCfgInIntHolder*>(&notAModel);
       },
       E_INVALIDARG,
       {"ERROR: PLMCfgExpressionDBDataServices::ComputeCompiledBinary FAILED. Context : ",
        "ERROR: SetBinaryExpression failed"}},
      {"conversion back to modeler objects",
       [](ContextDouble& d, ORXCfgEffectivityExpression&) { d.failReverse = true; },
       E_ACCESSDENIED,
       {"ERROR: ORXCfgModelerContextHelper::ConvertEngineToModeler FAILED.", "ERROR: SetBinaryExpression failed"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new double for each row, so the failure arranged in one row does not carry over into the
    // next.
    ORXRefPtr<ContextDouble> dbl = CarDouble();
    // The double's own copy of the car's content, with the stored criteria paired.
    ORXICfgModelerToEngineContext* pDouble = dbl.get();
    PLMCfgEeExpression* pCurrent = nullptr;
    // Done for its effect on the double: the read loads the stored criteria into it. The
    // expression itself is not needed and is deleted at once.
    ASSERT_EQ(eff->GetEeExpression(pDouble, pCurrent, CfgDomain_Unset), S_OK);
    delete pCurrent;
    // Parsed before the failure is arranged, so that the failure strikes the store and not the
    // preparation.
    std::unique_ptr<PLMCfgEeExpression> blue = Parse(*dbl, OnCar(2, kBlue));
    row.arrange(*dbl, *eff);
    {
      CfgTraceCapture capture;
      EXPECT_EQ(eff->SetEeExpression(*dbl, *blue, CfgDomain_Unset), row.rc);
      std::vector<std::string> errors;
      for (const std::string& e : ErrorMessages(capture, kChannel)) {
        // The rest of this message describes the context and may vary, so only its fixed beginning
        // is kept.
        const std::string context = "ERROR: PLMCfgExpressionDBDataServices::ComputeCompiledBinary FAILED. Context : ";
        errors.push_back(e.rfind(context, 0) == 0 ? context : e);
      }
      EXPECT_EQ(errors, row.errors);
    }
    EXPECT_EQ(eff->GetConsistencyStatus(), rows[0].rc);  // the first failure sticks
    ORXBinary compiled;
    ASSERT_EQ(eff->GetCompiledBinaryCache(compiled), S_OK);
    EXPECT_TRUE(compiled == compiledBefore);
    ORXListPtrORXICfgDictionary dicos;
    EXPECT_EQ(eff->GetDictionaries(dicos), S_OK);
    EXPECT_EQ(dicos.Size(), 1);
    ORXCfgReleaseAll(dicos);
    blue.reset();
    // The valid dictionaries are a setting of the object, which all rows share. They are cleared
    // so that the van set by one row does not make the next one fail for the wrong reason.
    eff->SetValidDictionariesToPropagate(ORXListPtrORXICfgDictionary());
    EXPECT_EQ(ReadMeaning(*eff, CfgDomain_Unset, OnCar(2, kRed), 2), "same");
  }
}

}  // namespace

// ---- decoupling ---------------------------------------------------------------------

namespace {

// The decoupling settings are read at load: each row runs a fresh copy of
// this program with its variables set (an empty value counts as set).
class EffectivityDecoupling : public Effectivity {
protected:
  // Stores Red and product states A to B under domain 2, reads domains 2, 4
  // and 5, stores Blue under 5, reads 4 and 5 again; tells what came back and
  // which classification lines were written.
  std::string Scenario() {
    // The outcome is gathered in a string instead of being checked here, because this runs in a
    // child process and the parent sees only what it prints.
    ORXRefPtr<ORXICfgExpressionTransaction> transaction = CarTransaction();
    ORXRefPtr<ORXCfgEffectivityExpression> eff = Make(CfgDomain_ConfigChange, transaction.get());
    ORXRefPtr<ORXICfgModelerToEngineContext> context = ContextOf(*transaction);
    if (Store(*eff, *context, OnCar(2, And(kRed, kStatesAToB)), CfgDomain_Unset) != S_OK) return "store failed";
    // Starts after the first store, so the classification lines counted are those of the reads and
    // of the second store.
    CfgTraceCapture capture(kChannel);
    std::string out = "2:" + ReadMeaning(*eff, CfgDomain_ConfigChange, OnCar(2, And(kRed, kStatesAToB)), 2);
    out += " 4:" + ReadMeaning(*eff, CfgDomain_ConfigChange_Evolution, OnCar(4, kStatesAToB), 4);
    out += " 5:" + ReadMeaning(*eff, CfgDomain_ConfigChange_Variant, OnCar(5, kRed), 5);
    // Puts blue where an aware read would have derived red. The reads after it show two things: 5
    // gives the stored blue, and 4 gives what is left once derived parts are dropped.
    if (Store(*eff, *context, OnCar(5, kBlue), CfgDomain_ConfigChange_Variant) != S_OK) return out + " store failed";
    out += " then 4:" + ReadMeaning(*eff, CfgDomain_ConfigChange_Evolution, OnCar(4, kStatesAToB), 4);
    out += " 5:" + ReadMeaning(*eff, CfgDomain_ConfigChange_Variant, OnCar(5, kBlue), 5);
    out += " classified:";
    for (const PLMCfgInTraceLine& line : capture.Of(kChannel)) {
      const std::string text = line.Text();
      // Other lines on the channel are ignored. The words are added in the order written, so a
      // second classification would show up as a repeated word.
      if (text == "decoupled" || text == "decouplable" || text == "undecouplable") out += " " + text;
    }
    return out;
  }
};

TEST_F(EffectivityDecoupling, TheSwitchesChooseTheReadAndTheStoreDropsDerivedParts) {
  // The fast style would only fork this process, whose settings were read when it was loaded.
  // Starting the program again makes it read the variables set for the row.
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executes the program
  struct Row {
    const char* decoupling;  // null: unset
    const char* notSmoothMigration;
    const char* expected;
  };
  // In the second row 4 and 5 are derived from red and A to B stored under 2, so the first reads
  // give A to B and red. Storing blue under 5 writes back 2 and 5 alone: 4 is then S_FALSE and 5
  // is blue. In the other rows 4 and 5 are S_FALSE until 5 is stored.
  const Row rows[] = {
      // Plain reads: domain 2 only.
      {nullptr, nullptr, "2:same 4:S_FALSE 5:S_FALSE then 4:S_FALSE 5:same classified:"},
      // Aware reads of 4 and 5 give the derived parts and classify once; the
      // store writes back only what was stored, so 4 is gone afterwards.
      {"", nullptr, "2:same 4:same 5:same then 4:S_FALSE 5:same classified: decouplable"},
      // Plain reads again; the store still reads back with the aware read and
      // drops the derived parts before it writes.
      {"1", "", "2:same 4:S_FALSE 5:S_FALSE then 4:S_FALSE 5:same classified:"},
      {nullptr, "", "2:same 4:S_FALSE 5:S_FALSE then 4:S_FALSE 5:same classified:"},
  };
  for (const Row& row : rows) {
    // The child inherits the environment, so variables set here reach its start-up. A null entry
    // sets nothing, which differs from an empty value.
    if (row.decoupling) setenv("CFG_DECOUPLING", row.decoupling, 1);
    if (row.notSmoothMigration) setenv("NotSmoothMigration", row.notSmoothMigration, 1);
    // The child prints to stderr because that is the stream a death test matches. The line break
    // or start in front and the line break behind make the expected text match a whole line, so an
    // extra classification word at the end would fail.
    EXPECT_EXIT(
        {
          std::fprintf(stderr, "%s\n", Scenario().c_str());
          std::exit(0);
        },
        testing::ExitedWithCode(0), std::string("(^|\n)") + row.expected + "\n")
        << (row.decoupling ? "decoupling " : "") << (row.notSmoothMigration ? "not smooth" : "");
    // Both variables are removed, whether or not this row set them, so the next row starts with
    // neither.
    unsetenv("CFG_DECOUPLING");
    unsetenv("NotSmoothMigration");
  }
}

}  // namespace
