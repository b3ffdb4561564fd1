/*
 * Checks how a context pairs modeler objects with engine objects and finds either one from the
 * other. The two directions are recorded separately: the way to the engine object needs the
 * modeler object's identifier, the way back just its identity, so one can exist without the other.
 * Return codes, trace lines and reference counts are compared to show which part of a call took
 * effect. Further tests cover the dictionary cache, the date switch, the construction tracker and
 * the transaction interface, which a separate adapter object answers.
 */
#include "ORXCfgModelerToEngineContext.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ModelerContextFixture.h"
#include "ORXICfgDictionary.h"
#include "ORXOmxMlkTracker.h"
#include "ORXRefPtr.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgInIntHolder.h"

namespace {

const char* const kChannel = "ORXCfgModelerToEngineContext";

// Three models, and engine objects of no dictionary kind (no engine-context
// check applies to them).
class ModelerToEngineContext : public ModelerContextFixture {
protected:
  void SetUp() override {
    for (const char* name : {"A", "B", "C"}) {
      ORXCfgMemModel* model = nullptr;
      ASSERT_EQ(session->AddModel(name, ORXPLMID(std::string("plm:") + name), model), S_OK);
      models.push_back(model);
    }
  }

  // Dictionary, AsModel and Identity give different interface pointers to the same object. The
  // context has to treat them as one, which it does through the identity.
  ORXICfgDictionary* Dictionary(int i) const { return models[static_cast<size_t>(i)]; }
  const ORXBaseUnknown& AsModel(int i) const { return *static_cast<ORXICfgModel*>(models[static_cast<size_t>(i)]); }
  IUnknown* Identity(int i) const { return models[static_cast<size_t>(i)]->Identity(); }
  ORXCfgMemModel& Model(int i) const { return *models[static_cast<size_t>(i)]; }

  std::vector<ORXCfgMemModel*> models;
  // The numbers tell the objects apart in the trace, where an engine object that is not found is
  // written with its value.
  PLMCfgInIntHolder first{1}, second{2}, unpaired{3};
};

TEST_F(ModelerToEngineContext, PairsAreFoundBothWaysThroughAnyInterfaceOfTheObject) {
  EXPECT_EQ(context->RegisterEePccCouple(*Dictionary(0), first), S_OK);
  EXPECT_EQ(context->RegisterEePccCouple(*Dictionary(1), second), S_OK);

  for (const ORXBaseUnknown* asked : {static_cast<const ORXBaseUnknown*>(Dictionary(0)), &AsModel(0)}) {
    PLMCfgInObject* pEngine = nullptr;
    EXPECT_EQ(context->GetEEObjectForPCCObject(*asked, pEngine), S_OK);
    EXPECT_EQ(pEngine, &first);
  }
  IUnknown* pModeler = nullptr;
  EXPECT_EQ(context->GetPCCObjectForEEObject(second, pModeler), S_OK);
  EXPECT_EQ(pModeler, Identity(1));
  // Borrowed: the context keeps its own references and hands out none.
  EXPECT_EQ(Model(1).RefCount(), 3u);
}

// Texts of the body lines of the channel.
std::vector<std::string> BodyLines(const CfgTraceCapture& in_capture) {
  std::vector<std::string> out;
  for (const PLMCfgInTraceLine& line : in_capture.Of(kChannel))
    if (line.level == 0) out.push_back(line.Text());
  return out;
}

TEST_F(ModelerToEngineContext, UnpairedObjectsAnswerSFalse) {
  ASSERT_EQ(context->RegisterEePccCouple(*Dictionary(0), first), S_OK);
  CfgTraceCapture capture(kChannel);
  // Both outputs start with a pointer that is not null, to show how they differ: a failed search
  // for the engine object sets its output to null, one for the modeler object leaves its output as
  // it was.
  PLMCfgInObject* pEngine = &second;
  EXPECT_EQ(context->GetEEObjectForPCCObject(*Dictionary(2), pEngine), S_FALSE);
  EXPECT_EQ(pEngine, nullptr);
  IUnknown* pModeler = Identity(2);
  EXPECT_EQ(context->GetPCCObjectForEEObject(unpaired, pModeler), S_FALSE);
  EXPECT_EQ(pModeler, Identity(2));
  // The modeler object's values, the modeler-to-engine map, the engine object.
  const std::vector<std::string> lines = BodyLines(capture);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"plmid = [plm:C]", "name = [C]", "ORXCfgMemModel"}));
  // Only the start of the line is compared, since an address that changes from run to run follows;
  // rfind with position 0 is a prefix test.
  EXPECT_EQ(lines[3].rfind("{plm:A: 0x", 0), 0u) << lines[3];
  EXPECT_EQ(lines[5], "Object not found 3");
}

// The look-ups keep answering the first pair; the same pair again adds
// nothing (no reference either), another engine object pairs back only.
TEST_F(ModelerToEngineContext, RegisteringAnObjectAgainKeepsItsFirstPair) {
  ASSERT_EQ(context->RegisterEePccCouple(*Dictionary(0), first), S_OK);
  const unsigned long afterFirst = Model(0).RefCount();
  // Registered through another interface this time, so the repeat is recognised by identity and
  // not by pointer value.
  EXPECT_EQ(context->RegisterEePccCouple(AsModel(0), first), S_OK);
  EXPECT_EQ(Model(0).RefCount(), afterFirst);

  // After this call and the next, A and B both lead to first, while first and second both lead
  // back to A. The second engine object does not replace A's pair, and B does not replace the way
  // back from first.
  EXPECT_EQ(context->RegisterEePccCouple(*Dictionary(0), second), S_OK);
  EXPECT_EQ(context->RegisterEePccCouple(*Dictionary(1), first), S_OK);
  PLMCfgInObject* pEngine = nullptr;
  EXPECT_EQ(context->GetEEObjectForPCCObject(*Dictionary(0), pEngine), S_OK);
  EXPECT_EQ(pEngine, &first);
  EXPECT_EQ(context->GetEEObjectForPCCObject(*Dictionary(1), pEngine), S_OK);
  EXPECT_EQ(pEngine, &first);
  for (const PLMCfgInIntHolder* engine : {&first, &second}) {
    IUnknown* pModeler = nullptr;
    EXPECT_EQ(context->GetPCCObjectForEEObject(*engine, pModeler), S_OK);
    EXPECT_EQ(pModeler, Identity(0));
  }
}

TEST_F(ModelerToEngineContext, ObjectWithoutIdentifierIsPairedButNotLookedUp) {
  Model(0).FailOn("GetPLMID", E_ACCESSDENIED);
  // The error code does not mean that nothing happened: the way back from the engine object is
  // recorded, and just the direction that needs the identifier is missing.
  EXPECT_EQ(context->RegisterEePccCouple(*Dictionary(0), first), E_ACCESSDENIED);
  IUnknown* pModeler = nullptr;
  EXPECT_EQ(context->GetPCCObjectForEEObject(first, pModeler), S_OK);
  EXPECT_EQ(pModeler, Identity(0));

  // Paired or not, the look-up refuses it and leaves the output alone.
  Model(1).FailOn("GetPLMID", E_ACCESSDENIED);
  // Object 0 is half paired and object 1 not at all. Both get the same answer because the
  // identifier is read before the search starts.
  for (int i : {0, 1}) {
    CfgTraceCapture capture;
    PLMCfgInObject* pEngine = &unpaired;
    EXPECT_EQ(context->GetEEObjectForPCCObject(*Dictionary(i), pEngine), E_ACCESSDENIED);
    EXPECT_EQ(pEngine, &unpaired);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: GetPLMID failed"});
  }
}

TEST_F(ModelerToEngineContext, ObjectWithoutIdentityIsRefused) {
  // Without this interface there is no identity to record or search by. Registering answers E_FAIL
  // and looking up E_INVALIDARG, so callers can tell the two apart.
  Model(0).FailOn("QueryInterface:ORXBaseUnknown", E_NOINTERFACE);
  {
    CfgTraceCapture capture;
    EXPECT_EQ(context->RegisterEePccCouple(*Dictionary(0), first), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"pUnk is a NULL pointer"});
  }
  {
    CfgTraceCapture capture;
    PLMCfgInObject* pEngine = &unpaired;
    EXPECT_EQ(context->GetEEObjectForPCCObject(*Dictionary(0), pEngine), E_INVALIDARG);
    EXPECT_EQ(pEngine, &unpaired);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{"ERROR: Null IUnknown pointer for input ORXBaseUnknown"});
  }
  IUnknown* pModeler = nullptr;
  EXPECT_EQ(context->GetPCCObjectForEEObject(first, pModeler), S_FALSE);  // nothing was recorded
}

TEST_F(ModelerToEngineContext, DictionaryObjectOutsideTheEngineContextIsReportedYetPaired) {
  unsigned char bytes[16] = {7};
  // Built directly and not by the context, so the engine context does not know it. As a local it
  // is destroyed before the fixture's context, hence the reset at the end.
  PLMCfgEeModelDico stray(PLMCfgInString("A"), PLMCfgInGuid(bytes));
  {
    CfgTraceCapture capture;
    EXPECT_EQ(context->RegisterEePccCouple(*Dictionary(0), stray), E_FAIL);
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              std::vector<std::string>{"ERROR: EeObject should have been added to ctxt beforehand."});
  }
  PLMCfgInObject* pEngine = nullptr;
  EXPECT_EQ(context->GetEEObjectForPCCObject(*Dictionary(0), pEngine), S_OK);
  EXPECT_EQ(pEngine, &stray);
  IUnknown* pModeler = nullptr;
  EXPECT_EQ(context->GetPCCObjectForEEObject(stray, pModeler), S_OK);
  EXPECT_EQ(pModeler, Identity(0));
  context.reset();  // before the engine object goes
}

TEST_F(ModelerToEngineContext, DictionariesCacheHoldsAndHandsOutReferences) {
  const ORXPLMID key("plm:key"), otherKey("plm:other");
  ORXListPtrORXICfgDictionary out;
  // The null entry shows what happens to a list already in use: a miss leaves it alone, and a hit
  // appends after it.
  out.Append(nullptr);
  EXPECT_EQ(context->GetDictionaries(key, out), S_FALSE);  // no cache yet
  EXPECT_EQ(out.Size(), 1);

  ORXListPtrORXICfgDictionary given;
  given.Append(Dictionary(0));
  given.Append(Dictionary(1));
  EXPECT_EQ(context->SetDictionaries(key, given), S_OK);
  // One reference from creation and one held by the cache.
  EXPECT_EQ(Model(0).RefCount(), 2u);

  // A key cached already is refused, and the refused copy gives its references back.
  ORXListPtrORXICfgDictionary again;
  again.Append(Dictionary(2));
  {
    CfgTraceCapture capture;
    EXPECT_TRUE(FAILED(context->SetDictionaries(key, again)));
    EXPECT_EQ(ErrorMessages(capture, kChannel), std::vector<std::string>{"ERROR: Insert failed"});
  }
  EXPECT_EQ(Model(2).RefCount(), 1u);

  EXPECT_EQ(context->GetDictionaries(otherKey, out), S_FALSE);
  EXPECT_EQ(context->GetDictionaries(key, out), S_OK);
  // The null entry and the two cached dictionaries. The list counts from 1, so the dictionaries
  // are at 2 and 3.
  ASSERT_EQ(out.Size(), 3);
  EXPECT_EQ(out[2], Dictionary(0));
  EXPECT_EQ(out[3], Dictionary(1));
  // The list handed out holds a reference of its own on top of the cache's, and the caller has to
  // give it back.
  EXPECT_EQ(Model(0).RefCount(), 3u);
  ORXCfgReleaseAll(out);

  // Without a key: the models' dictionaries, none on a new context.
  ORXListPtrORXICfgDictionary models;
  models.Append(Dictionary(2));
  EXPECT_EQ(context->GetDictionaries(models), S_OK);
  EXPECT_EQ(models.Size(), 0);
}

TEST_F(ModelerToEngineContext, ActivateDateSwitchesTheEngineContext) {
  EXPECT_EQ(context->GetEeExpressionContext().IsDateActivated(), 0);
  EXPECT_EQ(context->ActivateDate(), S_OK);
  EXPECT_EQ(context->GetEeExpressionContext().IsDateActivated(), 1);
}

// Tracked classes other than the context are ignored, so their objects cannot disturb the checks.
struct Observer : ORXOmxMlkTracker::ConstructionObserver {
  void OnConstruction(int in_classId, const void* in_pObject, uint64_t in_number) override {
    if (ORXOmxMlkTracker::GetClassName(in_classId) == std::string(kChannel)) constructed[in_pObject] = in_number;
  }
  void OnDestruction(int in_classId, const void* in_pObject) override {
    if (ORXOmxMlkTracker::GetClassName(in_classId) == std::string(kChannel)) destroyed.push_back(in_pObject);
  }
  std::map<const void*, uint64_t> constructed;
  std::vector<const void*> destroyed;
};

TEST_F(ModelerToEngineContext, ConstructionsAreCountedAndReported) {
  Observer observer;
  // Set after the fixture has built its context, so that one is not reported. It is unset before
  // the assertions, as the observer is a local of this test.
  ORXOmxMlkTracker::SetConstructionObserver(&observer);
  auto* pNew = new ORXCfgModelerToEngineContext;
  // Kept because Release destroys the object; from then on the address serves as a key and is not
  // dereferenced.
  const void* address = pNew;
  pNew->Release();
  ORXOmxMlkTracker::UnsetConstructionObserver();

  ASSERT_EQ(observer.constructed.count(address), 1u);
  const uint64_t number = observer.constructed[address];
  EXPECT_GE(number, 2u);  // the fixture's context came first
  EXPECT_EQ(observer.destroyed, std::vector<const void*>{address});
}

TEST_F(ModelerToEngineContext, AnswersTheTransactionInterfaceThroughItsAdapter) {
  const ORXMetaClass* meta = fct_FindMetaObject("ORXCfgModelerToEngineContext");
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_Implementation);
  EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), "ORXICfgModelerToEngineContext");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXnull");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  EXPECT_EQ(meta->GetInstanceSize(), sizeof(ORXCfgModelerToEngineContext));

  ORXRefPtr<ORXICfgExpressionTransaction> transaction;
  ASSERT_EQ(context->QueryInterface(IID_ORXICfgExpressionTransaction, getter_AddRefs(transaction)), S_OK);
  // The adapter is an object of its own, yet it gives the context's class name, and asking it for
  // the main interface leads back to the same context.
  EXPECT_NE(static_cast<void*>(transaction.get()), static_cast<void*>(context.get()));
  EXPECT_STREQ(transaction->ClassName(), "ORXCfgModelerToEngineContext");
  ORXRefPtr<ORXICfgModelerToEngineContext> back;
  ASSERT_EQ(transaction->QueryInterface(IID_ORXICfgModelerToEngineContext, getter_AddRefs(back)), S_OK);
  EXPECT_EQ(back.get(), static_cast<ORXICfgModelerToEngineContext*>(context.get()));
  // The context outlives its adapter: the last reference may be the adapter's.
  back.reset();
  context.reset();
  EXPECT_STREQ(transaction->ClassName(), "ORXCfgModelerToEngineContext");
}

}  // namespace
