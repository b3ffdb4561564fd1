/*
 * Builds a small model in an in-memory session and checks that its objects answer the modeler
 * interfaces as expected. Most tests start from Fixture, whose pointers belong to the session, and
 * reach interfaces through an object's identity. Reference counts are a shared concern: an object
 * at rest has a count of one, held by the session, and several tests compare counts at the end to
 * find a reference that was not given back. Other tests cover refused input, switched-on failures,
 * lookup through the active session, objects that outlive their session, and loading a model from
 * XML.
 */
#include "ORXCfgMemSession.h"

#include <gtest/gtest.h>

#include <map>

#include "ORXCfgBasicInfraServices.h"
#include "ORXCfgBrowseServices.h"
#include "ORXCfgDependencies.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXRefPtr.h"
#include "ORXSysSimpleHashTable.h"

namespace {

// Model M: states S -> A -> C and S -> B, plans P1 -> P2, track T with
// M1 -> M2, features F (exclusive: O1, O2) and G (O3, O4), a change with its
// applicability, a filterable with its effectivity.
struct Fixture {
  // The session comes first because the pointers below are plain and hold no reference; they are
  // good only while the session lives.
  ORXRefPtr<ORXCfgMemSession> session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel* M = nullptr;
  ORXCfgMemProductState *S = nullptr, *A = nullptr, *B = nullptr, *C = nullptr;
  ORXCfgMemManufPlan *P1 = nullptr, *P2 = nullptr;
  ORXCfgMemTrack* T = nullptr;
  ORXCfgMemMilestone *M1 = nullptr, *M2 = nullptr;
  ORXCfgMemFeature *F = nullptr, *G = nullptr;
  ORXCfgMemOption *O1 = nullptr, *O2 = nullptr, *O3 = nullptr, *O4 = nullptr;
  ORXCfgMemChange* change = nullptr;
  ORXCfgMemFilterable* filterable = nullptr;

  // Checks with EXPECT, since ASSERT needs a function that returns void and a constructor is not
  // one. A failed step therefore does not stop the ones after it.
  Fixture() {
    ORXCfgMemSession& s = *session;
    EXPECT_EQ(s.AddModel("M", ORXPLMID("plm:M"), M), S_OK);
    // The first identifier is particular to this model, the second is the logical one. A feature
    // of another model can share the second, which the identity test uses.
    EXPECT_EQ(s.AddFeature(*M, "F", true, ORXPLMID("plm:M/F", "plm:F"), F), S_OK);
    EXPECT_EQ(s.AddFeature(*M, "G", false, ORXPLMID("plm:M/G", "plm:G"), G), S_OK);
    EXPECT_EQ(s.AddOption(*F, "O1", ORXPLMID("plm:O1"), O1), S_OK);
    EXPECT_EQ(s.AddOption(*F, "O2", ORXPLMID("plm:O2"), O2), S_OK);
    EXPECT_EQ(s.AddOption(*G, "O3", ORXPLMID("plm:O3"), O3), S_OK);
    EXPECT_EQ(s.AddOption(*G, "O4", ORXPLMID("plm:O4"), O4), S_OK);
    // A null predecessor makes a first state, and a model takes only one. Each later state names
    // the state it follows, so S must exist before A and B, and A before C.
    EXPECT_EQ(s.AddProductState(*M, nullptr, "M", "S", ORXPLMID("plm:S"), S), S_OK);
    EXPECT_EQ(s.AddProductState(*M, S, "M", "A", ORXPLMID("plm:A"), A), S_OK);
    EXPECT_EQ(s.AddProductState(*M, A, "M", "C", ORXPLMID("plm:C"), C), S_OK);
    EXPECT_EQ(s.AddProductState(*M, S, "M", "B", ORXPLMID("plm:B"), B), S_OK);
    EXPECT_EQ(s.AddManufPlan(*M, nullptr, "P", "1", ORXPLMID("plm:P1"), P1), S_OK);
    EXPECT_EQ(s.AddManufPlan(*M, P1, "P", "2", ORXPLMID("plm:P2"), P2), S_OK);
    EXPECT_EQ(s.AddTrack(*M, "T", "Design", ORXPLMID("plm:T"), T), S_OK);
    const ORXTime date(1768435200);
    EXPECT_EQ(s.AddMilestone(*T, nullptr, "M1", ORXPLMID("plm:M1"), &date, M1), S_OK);
    // Null instead of a date leaves the milestone undated, which GetDate reports with S_FALSE.
    EXPECT_EQ(s.AddMilestone(*T, M1, "M2", ORXPLMID("plm:M2"), nullptr, M2), S_OK);
    EXPECT_EQ(s.AddChange("ECO-1", ORXPLMID("plm:ECO-1"), ORXICfgChangeApplicability::OFFICIALIZED, change), S_OK);
    change->m_pApplicability->m_expression.m_models.push_back(M);
    change->m_pApplicability->m_expression.m_xml = "<ChangeExpression/>";
    // The flag asks for an effectivity along with the filterable; without it m_pEffectivity would
    // be null and the next line would fail.
    EXPECT_EQ(s.AddFilterable("Bracket", ORXPLMID("plm:Bracket"), true, filterable), S_OK);
    filterable->m_pEffectivity->m_expression.m_models.push_back(M);
  }
};

// Asks through the object's identity, as a client would. The smart pointer gives the reference
// back at the end of its scope, and stays null if the query fails.
template <class Itf>
ORXRefPtr<Itf> Query(ORXCfgMemObject* in_p, const IID& in_iid) {
  ORXRefPtr<Itf> itf;
  EXPECT_EQ(in_p->Identity()->QueryInterface(in_iid, getter_AddRefs(itf)), S_OK);
  return itf;
}

// Uses up the list: the names are copied out, then every element is released and the caller must
// not use the entries again. The lists count from 1, not 0.
template <class T>
std::vector<ORXUnicodeString> Names(ORXListPtr<T>& io_list) {
  std::vector<ORXUnicodeString> names;
  for (int i = 1; i <= io_list.Size(); ++i) {
    ORXUnicodeString name;
    ORXCfgBrowseServices::Getname(io_list[i], name);
    names.push_back(name);
  }
  ORXCfgReleaseAll(io_list);
  return names;
}

// A snapshot of all reference counts by object. Comparing two of them also reveals an object that
// was added or removed in between.
std::map<ORXCfgMemObject*, unsigned long> Counts(const ORXCfgMemSession& in_session) {
  std::map<ORXCfgMemObject*, unsigned long> counts;
  for (ORXCfgMemObject* p : in_session.Objects()) counts[p] = p->RefCount();
  return counts;
}

TEST(ORXCfgMemSession, InterfacesAnswerTheModelAsBuilt) {
  Fixture f;
  // Taken before any interface is asked for; the block that follows ends before the counts are
  // compared, so every smart pointer in it has let go by then.
  const auto before = Counts(*f.session);
  {
    auto model = Query<ORXICfgModel>(f.M, IID_ORXICfgModel);
    ORXRefPtr<ORXICfgProductState> first;
    ASSERT_EQ(model->GetFirstProductState(*reinterpret_cast<ORXICfgProductState**>(&first)), S_OK);
    ORXListPtrORXICfgProductState states;
    EXPECT_EQ(model->GetProductStates(states), S_OK);
    // Breadth first would give S, A, B, C instead, so the position of C tells the two walks apart.
    EXPECT_EQ(states.Size(), 4) << "S, A, C, B: depth first";
    std::vector<ORXUnicodeString> revisions;
    for (int i = 1; i <= states.Size(); ++i) {
      ORXUnicodeString rev;
      states[i]->GetRevision(rev);
      revisions.push_back(rev);
    }
    ORXCfgReleaseAll(states);
    EXPECT_EQ(revisions, (std::vector<ORXUnicodeString>{"S", "A", "C", "B"}));
    ORXListPtrORXICfgProductState next;
    EXPECT_EQ(first->GetNextProductStates(next, 1), S_OK);
    // The direct successors of S in the order they were added; C follows A and is not among them.
    ASSERT_EQ(next.Size(), 2);
    // Cast to the interface first, so that two pointers to the same base part of the object are
    // compared.
    EXPECT_EQ(static_cast<ORXICfgProductState*>(f.A), next[1]);
    EXPECT_EQ(static_cast<ORXICfgProductState*>(f.B), next[2]);
    ORXCfgReleaseAll(next);

    // Attributes that the bridge reads.
    auto attributes = Query<ORXICfgPrivateAttrAccess>(f.C, IID_ORXICfgPrivateAttrAccess);
    ORXUnicodeString text;
    int revindex = -1;
    EXPECT_EQ(attributes->GetAttribute("NodeIndex", text), S_OK);
    // The index is the path from the first state: S is 1, A is its first successor, and C the
    // first successor of A.
    EXPECT_EQ(text, "1.1.1");
    EXPECT_EQ(attributes->GetAttribute("revindex", revindex), S_OK);
    // Counted from 0, C is at 2 in the depth-first list S, A, C, B, and also in its own chain S,
    // A, C.
    EXPECT_EQ(revindex, 2);
    // An unknown attribute name is a failure, not an empty text with success.
    EXPECT_EQ(attributes->GetAttribute("nothing", text), E_FAIL);

    // Features: every state uses every feature; options come through usages.
    ORXListPtrORXICfgConfigurationFeatureUsage usages;
    EXPECT_EQ(f.B->GetConfigurationFeatures(usages, 0), S_OK);
    // One usage for F and one for G, although nothing was assigned to B explicitly.
    EXPECT_EQ(usages.Size(), 2);
    ORXCfgReleaseAll(usages);
    unsigned char exclusive = 0;
    EXPECT_EQ(f.F->IsExclusive(exclusive), S_OK);
    EXPECT_EQ(exclusive, 1);
    ORXListPtrORXICfgConfigurationOptionFeatureUsage options;
    EXPECT_EQ(f.G->GetOptionFeatures(options, 0, 0), S_OK);
    EXPECT_EQ(Names(options), (std::vector<ORXUnicodeString>{"O3", "O4"}));

    // Milestones and plans.
    ORXListPtrORXICfgMilestone after;
    EXPECT_EQ(f.M1->GetNextMilestones(after, 2), S_OK);
    EXPECT_EQ(Names(after), (std::vector<ORXUnicodeString>{"M2"}));
    ORXTime date;
    EXPECT_EQ(f.M1->GetDate(date), S_OK);
    EXPECT_EQ(date.GetSeconds(), 1768435200);
    EXPECT_EQ(f.M2->GetDate(date), S_FALSE);
    ORXListPtrORXICfgManufacturingPlan plans;
    EXPECT_EQ(f.P1->GetNextManufPlans(plans, 1), S_OK);
    EXPECT_EQ(plans.Size(), 1);
    ORXCfgReleaseAll(plans);

    // The change, its applicability and the expression it hands out.
    ORXICfgChangeApplicability* pApplicability = nullptr;
    // The getter hands out a reference of its own, so the raw pointer is adopted; sharing it
    // instead would leave the count one too high at the end of the test.
    ASSERT_EQ(f.change->GetApplicability(pApplicability), S_OK);
    auto applicability = ORXRefPtr<ORXICfgChangeApplicability>::Adopt(pApplicability);
    ORXICfgChangeApplicability::PublicationStatus status = ORXICfgChangeApplicability::UNPUBLISHED;
    EXPECT_EQ(applicability->GetPublicationStatus(status), S_OK);
    EXPECT_EQ(status, ORXICfgChangeApplicability::OFFICIALIZED);
    auto core = Query<ORXICfgCoreExpression>(f.change->m_pApplicability, IID_ORXICfgCoreExpression);
    ORXRawCollint domains;
    EXPECT_EQ(core->GetValuatedDomains(domains), S_OK);
    ASSERT_EQ(domains.Size(), 1);
    // The change's expression covers this one domain. Asking for another, as done below with the
    // variant domain, is no error but gives S_FALSE.
    EXPECT_EQ(domains[1], CfgDomain_ConfigChange);
    ORXCfgDependencies deps;
    EXPECT_EQ(core->GetDefinitionDependencies(deps), S_OK);
    EXPECT_EQ(deps.Dictionaries.Size(), 1);
    deps.Reset();
    ORXICfgPrivateExpression* pExpression = nullptr;
    EXPECT_EQ(core->GetPrivateExpression(CfgDomain_ConfigChange_Variant, pExpression, nullptr, nullptr, 2), S_FALSE);
    ASSERT_EQ(core->GetPrivateExpression(CfgDomain_ConfigChange, pExpression, nullptr, nullptr, 2), S_OK);
    auto expression = ORXRefPtr<ORXICfgPrivateExpression>::Adopt(pExpression);
    ORXICfgModelerToEngineContext* none = nullptr;
    PLMCfgEeExpression* ee = nullptr;
    // The expression needs a context to read itself in; a null one is refused before anything is
    // read.
    EXPECT_EQ(expression->GetEeExpression(none, ee), E_INVALIDARG);
    EXPECT_GT(f.change->m_pApplicability->RefCount(), 2u) << "the expression keeps its owner";

    // The filterable's effectivity lists its models.
    ORXICfgPrivateEffectivity* pEffectivity = nullptr;
    ASSERT_EQ(f.filterable->GetPrivateEffectivity(pEffectivity, nullptr), S_OK);
    auto effectivity = ORXRefPtr<ORXICfgPrivateEffectivity>::Adopt(pEffectivity);
    ORXListPtrORXICfgDictionary dictionaries;
    EXPECT_EQ(effectivity->GetDictionaries(dictionaries), S_OK);
    EXPECT_EQ(Names(dictionaries), (std::vector<ORXUnicodeString>{"M"}));
    ORXRefPtr<ORXIInstance> instance = Query<ORXIInstance>(f.filterable, IID_ORXIInstance);
    ORXIValue* value = instance->GetValue("PLM_ExternalID");
    ASSERT_NE(value, nullptr);
    // The attribute gives the name the filterable was created with, not its PLMID.
    EXPECT_EQ(value->GetText(), "Bracket");
    // GetValue returns a counted object in a plain pointer, so it is released by hand.
    value->Release();
  }
  EXPECT_EQ(Counts(*f.session), before) << "every reference handed out came back";
}

// The COM identity rule: whichever interface of an object one holds, asking for IUnknown leads to
// one and the same pointer. Code that compares objects by that pointer depends on it.
TEST(ORXCfgMemSession, EveryInterfaceOfAnObjectAnswersOneIdentity) {
  Fixture f;
  const IID* iids[] = {&IID_ORXICfgModel, &IID_ORXICfgDictionary, &IID_ORXICfgPLMEntity, &IID_ORXIPLMComponent,
                       &IID_ORXICfgPrivateModelLoadingStatus, &IID_ORXICfgPrivateAttrAccess, &IID_ORXIInstance};
  ORXBaseUnknown* identity = f.M->Identity();
  for (const IID* iid : iids) {
    // Adds the interface name to a failure message, as the loop runs the same checks for each of
    // them.
    SCOPED_TRACE(iid->m_name);
    ORXRefPtr<ORXBaseUnknown> itf;
    ASSERT_EQ(identity->QueryInterface(*iid, getter_AddRefs(itf)), S_OK);
    IUnknown* back = nullptr;
    ASSERT_EQ(ORXCfgBasicInfraServices::GetIUnknownPtr(*itf, back), S_OK);
    EXPECT_EQ(back, identity);
    // GetIUnknownPtr added a reference; without this the count check after the loop would fail.
    back->Release();
  }
  ORXRefPtr<ORXICfgTrack> notATrack;
  EXPECT_EQ(identity->QueryInterface(IID_ORXICfgTrack, getter_AddRefs(notATrack)), E_NOINTERFACE);
  // Back to the session's single reference after seven successful queries and one refused.
  EXPECT_EQ(f.M->RefCount(), 1u);

  // The features of two models: one logical GUID, two physical ones.
  ORXCfgMemModel* N = nullptr;
  ORXCfgMemFeature* FinN = nullptr;
  ASSERT_EQ(f.session->AddModel("N", ORXPLMID("plm:N"), N), S_OK);
  // Same logical identifier as F in model M, but a different first identifier.
  ASSERT_EQ(f.session->AddFeature(*N, "F", true, ORXPLMID("plm:N/F", "plm:F"), FinN), S_OK);
  unsigned char g1[16], g2[16], p1[16], p2[16];
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(*f.F->Identity(), g1), S_OK);
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(*FinN->Identity(), g2), S_OK);
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*f.F->Identity(), p1), S_OK);
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*FinN->Identity(), p2), S_OK);
  // Equal logical identifiers give equal bytes, so the two features count as one in the logical
  // sense, while their physical identifiers still keep them apart.
  EXPECT_EQ(0, memcmp(g1, g2, 16));
  EXPECT_NE(0, memcmp(p1, p2, 16));
}

// Each case changes one thing against the fixture, so that only the repeated name, identifier or
// first state can be the cause of the refusal.
TEST(ORXCfgMemSession, RepeatedNamesAndIdentifiersAreRefused) {
  Fixture f;
  ORXCfgMemModel* again = nullptr;
  EXPECT_EQ(f.session->AddModel("M", ORXPLMID("plm:other"), again), E_INVALIDARG) << "model names are unique";
  // The reverse of the case above: a fresh name with an identifier already taken by M.
  EXPECT_EQ(f.session->AddModel("Other", ORXPLMID("plm:M"), again), E_INVALIDARG);
  ORXCfgMemProductState* second = nullptr;
  EXPECT_EQ(f.session->AddProductState(*f.M, nullptr, "M", "Z", ORXPLMID("plm:Z"), second), E_INVALIDARG)
      << "one first state";
  ORXCfgMemOption* option = nullptr;
  EXPECT_EQ(f.session->AddOption(*f.F, "O1", ORXPLMID("plm:O1"), option), E_INVALIDARG) << "once per feature";
  // The identifier is known already, but under F. Adding it to G is accepted, and the option then
  // lists both features as parents, in the order it was added to them.
  EXPECT_EQ(f.session->AddOption(*f.G, "O1", ORXPLMID("plm:O1"), option), S_OK) << "an option shared by features";
  ORXListPtrORXICfgConfigurationFeature parents;
  EXPECT_EQ(option->GetParentFeatures(parents), S_OK);
  EXPECT_EQ(Names(parents), (std::vector<ORXUnicodeString>{"F", "G"}));
}

// Switches are set per object and by method name, so a test can make one call on one object
// misbehave. FailOn makes the call return the given code; AnswerNothingOn makes it return S_OK
// with an empty result.
TEST(ORXCfgMemSession, FailureSwitchesAnswerTheirCodeOrNothing) {
  Fixture f;
  // A non-null dummy that is never followed: if it is null after the failed call, the method
  // itself must have cleared it.
  ORXICfgModel* model = reinterpret_cast<ORXICfgModel*>(1);
  f.A->FailOn("GetModel", E_ACCESSDENIED);
  EXPECT_EQ(f.A->GetModel(model), E_ACCESSDENIED);
  EXPECT_EQ(model, nullptr);
  // Takes the place of the failure set for the same method just before; no clearing is needed in
  // between.
  f.A->AnswerNothingOn("GetModel");
  EXPECT_EQ(f.A->GetModel(model), S_OK);
  EXPECT_EQ(model, nullptr);
  // From here on A answers normally again, and the reference it hands out has to be released.
  f.A->ClearFailures();
  ASSERT_EQ(f.A->GetModel(model), S_OK);
  ASSERT_NE(model, nullptr);
  model->Release();

  f.M->AnswerNothingOn("GetProductStates");
  ORXListPtrORXICfgProductState states;
  EXPECT_EQ(f.M->GetProductStates(states), S_OK);
  // For a list, nothing means an empty list with S_OK.
  EXPECT_EQ(states.Size(), 0);

  // A suffix after the colon narrows the switch to one interface; other queries on B are not
  // affected by this name.
  f.B->FailOn("QueryInterface:ORXICfgPrivateAttrAccess", E_NOINTERFACE);
  ORXRefPtr<ORXICfgPrivateAttrAccess> attributes;
  EXPECT_EQ(f.B->Identity()->QueryInterface(IID_ORXICfgPrivateAttrAccess, getter_AddRefs(attributes)), E_NOINTERFACE);
  f.B->AnswerNothingOn("QueryInterface:ORXICfgPrivateAttrAccess");
  EXPECT_EQ(f.B->Identity()->QueryInterface(IID_ORXICfgPrivateAttrAccess, getter_AddRefs(attributes)), S_OK);
  // Success without a pointer: a caller that checks only the return code would go on with null
  // here.
  EXPECT_FALSE(attributes);

  // For GetAttribute the suffix is the attribute's name. The failing call leaves the caller's text
  // as it was, unlike GetModel, which clears its result.
  f.C->FailOn("GetAttribute:revision", E_FAIL);
  ORXUnicodeString text("keep");
  EXPECT_EQ(f.C->GetAttribute("revision", text), E_FAIL);
  EXPECT_EQ(text, "keep");
  // The failure is met indirectly: the GUID is derived from the object's PLMID, so the code set
  // here comes out of the helper function.
  f.C->FailOn("GetPLMID", E_FAIL);
  unsigned char guid[16];
  EXPECT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*f.C->Identity(), guid), E_FAIL);
  // None of the failed or empty answers may leave a reference behind, so each object is back at
  // the one the session holds.
  for (ORXCfgMemObject* p : f.session->Objects()) EXPECT_EQ(p->RefCount(), 1u) << p->MemClassName();
}

TEST(ORXCfgMemSession, ActiveSessionIsTheResolutionSpace) {
  Fixture f;
  ORXBaseUnknown* found = nullptr;
  // Building a session does not make it the one that lookups use; Activate does.
  EXPECT_TRUE(FAILED(ORXCfgBrowseServices::GetObjectInSession(ORXPLMID("plm:A"), found))) << "not active yet";
  f.session->Activate();
  ASSERT_EQ(ORXCfgBrowseServices::GetObjectInSession(ORXPLMID("plm:A"), found), S_OK);
  EXPECT_EQ(found, f.A->Identity());
  // The lookup adds a reference for the caller.
  found->Release();
  // An unknown identifier in an active session is S_FALSE, which FAILED does not catch, so a
  // caller has to check the pointer too. The old value of found is overwritten with null.
  EXPECT_EQ(ORXCfgBrowseServices::GetObjectInSession(ORXPLMID("plm:nothing"), found), S_FALSE);
  EXPECT_EQ(found, nullptr);

  // A product state through its session object as the specialized entity.
  auto entity = Query<ORXIPLMClientCoreSpecializedEntity>(f.A, IID_ORXIPLMClientCoreSpecializedEntity);
  ORXRefPtr<ORXICfgProductState> state;
  EXPECT_EQ(entity->GetSpecializedEntity(ORXCfgModelerKey::GetValue(), entity_Products, IID_ORXICfgProductState,
                                         reinterpret_cast<void**>(&state)),
            S_OK);
  EXPECT_EQ(state.get(), static_cast<ORXICfgProductState*>(f.A));
  state.get()->Release();
  state.detach();
  // The type name has to fit the object. With another name the same state is not handed out, even
  // though it has the interface asked for.
  EXPECT_EQ(entity->GetSpecializedEntity(ORXCfgModelerKey::GetValue(), "Other", IID_ORXICfgProductState,
                                         reinterpret_cast<void**>(&state)),
            E_NOINTERFACE);
}

// Users are registered on the applicability and read back through GetUsers, which filters them by
// interface.
TEST(ORXCfgMemSession, UsersAreListedOnceWithOneReferenceEach) {
  Fixture f;
  ORXCfgMemProductConfiguration* configuration = nullptr;
  ASSERT_EQ(f.session->AddProductConfiguration("PC", ORXPLMID("plm:PC"), *f.M, *f.B, configuration), S_OK);
  f.change->m_pApplicability->AddUser(*configuration);
  f.change->m_pApplicability->AddUser(*f.filterable->m_pEffectivity);
  // The configuration is registered a second time on purpose; it must still appear once in the
  // result and get one reference, not two.
  f.change->m_pApplicability->AddUser(*configuration);
  auto entity =
      Query<ORXIPLMClientCoreSpecializedEntity>(f.change->m_pApplicability, IID_ORXIPLMClientCoreSpecializedEntity);
  // The table holds plain pointers. GetUsers adds a reference for each entry, and the caller has
  // to release them after use.
  ORXSysSimpleHashTable users(0, ORXSimpleHashIt, ORXSimpleHashCompare);
  EXPECT_EQ(entity->GetUsers(IID_ORXICfgPLMEntity, users), S_OK);
  ASSERT_EQ(users.Size(), 2) << "the configuration once, the effectivity";
  // The first entry is the user registered first, stored as a pointer to the interface that was
  // asked for.
  EXPECT_EQ(users.Get(0), static_cast<ORXICfgPLMEntity*>(configuration));
  // One reference from the session and one from the table.
  EXPECT_EQ(configuration->RefCount(), 2u);
  for (int i = 0; i < users.Size(); ++i) static_cast<ORXBaseUnknown*>(users.Get(i))->Release();
  ORXSysSimpleHashTable none(0, ORXSimpleHashIt, ORXSimpleHashCompare);
  // Neither user is a track, so nothing is added to the table, and the counts are as before the
  // first query.
  EXPECT_EQ(entity->GetUsers(IID_ORXICfgTrack, none), S_FALSE);
  EXPECT_EQ(configuration->RefCount(), 1u);
}

// A filterable may own further private effectivities; each gives it back as
// its owner, and the filterable keeps answering its first one.
TEST(ORXCfgMemSession, FurtherPrivateEffectivitiesAnswerTheirOwner) {
  Fixture f;
  ORXCfgMemPrivateEffectivity* second = nullptr;
  // The filterable already has an effectivity from the fixture, so this one comes second and does
  // not replace it.
  ASSERT_EQ(f.session->AddPrivateEffectivity(*f.filterable, "Bracket v2", ORXPLMID("plm:Bracket#v2"), second), S_OK);
  ORXICfgFilterable* owner = nullptr;
  ASSERT_EQ(second->GetFilterable(owner), S_OK);
  EXPECT_EQ(owner, static_cast<ORXICfgFilterable*>(f.filterable));
  owner->Release();
  ORXICfgPrivateEffectivity* first = nullptr;
  ASSERT_EQ(f.filterable->GetPrivateEffectivity(first, nullptr), S_OK);
  EXPECT_EQ(first, static_cast<ORXICfgPrivateEffectivity*>(f.filterable->m_pEffectivity));
  first->Release();
  // Identifiers are unique for effectivities as well. The result pointer still held the earlier
  // object and is set to null by the refused call.
  EXPECT_EQ(f.session->AddPrivateEffectivity(*f.filterable, "again", ORXPLMID("plm:Bracket#v2"), second), E_INVALIDARG);
  EXPECT_EQ(second, nullptr);

  ORXCfgMemFilterable* bare = nullptr;
  // With false the filterable starts without an effectivity, so the next one added becomes its
  // first.
  ASSERT_EQ(f.session->AddFilterable("Bare", ORXPLMID("plm:Bare"), false, bare), S_OK);
  ASSERT_EQ(f.session->AddPrivateEffectivity(*bare, "Bare", ORXPLMID("plm:Bare#1"), second), S_OK);
  EXPECT_EQ(bare->m_pEffectivity, second) << "a filterable without one takes it as its own";
}

TEST(ORXCfgMemSession, ObjectsOutlivingTheSessionAnswerNoRelation) {
  // Declared outside the block so that it is still there when the fixture, and the session with
  // it, is gone.
  ORXRefPtr<ORXICfgProductState> kept;
  {
    Fixture f;
    // Share takes a reference of its own, which keeps A alive after the session has released its
    // one.
    kept = ORXRefPtr<ORXICfgProductState>::Share(f.A);
  }
  ORXICfgModel* model = nullptr;
  // The object can still be called, but its link to the model is cut when the session ends. It
  // answers with a failure and null rather than a pointer to a model that no longer exists.
  EXPECT_EQ(kept->GetModel(model), E_FAIL);
  EXPECT_EQ(model, nullptr);
}

// Covers each kind of content the loader handles here: features with options, flat and nested
// series, and a track. Only the model and the feature Color have a PLMID; the other elements carry
// just an Id.
const char* const s_car = R"(<ModelDictionary xmlns="urn:orx:cfg:xml:v2" Name="Car" Id="00000000-0000-0000-0000-000000000001" PLMID="plm:car">
  <Feature Name="Color" Id="00000000-0000-0000-0000-000000000010" Exclusive="true" PLMID="plm:Color">
    <Option Name="Red" Id="00000000-0000-0000-0000-000000000011"/>
    <Option Name="Blue" Id="00000000-0000-0000-0000-000000000012"/>
  </Feature>
  <SerialSeries Type="Unit"/>
  <SerialSeries Type="ManufacturingPlan">
    <Revision Name="MP-1" Revision="1" Id="00000000-0000-0000-0000-000000000041"/>
  </SerialSeries>
  <TreeSeries Type="ProductState">
    <Element Name="Car" Revision="A" Id="00000000-0000-0000-0000-000000000051" CurrentState="Released">
      <Element Name="Car" Revision="A.1" Id="00000000-0000-0000-0000-000000000052"/>
    </Element>
  </TreeSeries>
  <MilestonesTrack Name="Design track" Discipline="Design" Id="00000000-0000-0000-0000-000000000061">
    <Milestone Name="M1" Id="00000000-0000-0000-0000-000000000062" Date="2026-01-15T00:00:00Z"/>
    <Milestone Name="M2" Id="00000000-0000-0000-0000-000000000063"/>
  </MilestonesTrack>
</ModelDictionary>)";

TEST(ORXCfgMemSession, ModelDictionaryXmlLoadsTheModelWithItsContent) {
  auto session = ORXRefPtr<ORXCfgMemSession>::Adopt(ORXCfgMemSession::Create());
  ORXCfgMemModel* car = nullptr;
  ASSERT_EQ(session->LoadModelXML(s_car, car), S_OK);
  EXPECT_EQ(car->Id(), ORXPLMID("plm:car"));
  // The Unit series in the text has no content, yet its presence alone is enough for the model to
  // have the criterion.
  EXPECT_EQ(car->HasConfigCriteria(CfgCriteria_Evolution_Unit), S_OK);
  EXPECT_EQ(car->HasConfigCriteria(CfgCriteria_Evolution_ManufPlan), S_OK);
  ASSERT_EQ(car->m_states.size(), 2u);
  // The nested element A.1 comes after the element A that contains it, and the nesting becomes the
  // successor link checked below.
  EXPECT_EQ(car->m_states[1]->m_revision, "A.1");
  EXPECT_EQ(car->m_states[0]->m_currentState, "Released");
  EXPECT_EQ(car->m_states[0]->m_next.front(), car->m_states[1]);
  ASSERT_EQ(car->m_features.size(), 1u);
  // The single PLMID in the text also serves as the logical identifier.
  EXPECT_EQ(car->m_features[0]->Id().GetLogicalId(), "plm:Color");
  EXPECT_EQ(car->m_features[0]->m_optionUsages.size(), 2u);
  // The usage of Color is on the nested state too, though the text does not connect states and
  // features.
  EXPECT_EQ(car->m_states[1]->m_featureUsages.size(), 1u);
  ASSERT_EQ(car->m_tracks.size(), 1u);
  ASSERT_NE(car->m_tracks[0]->m_pFirst, nullptr);
  EXPECT_TRUE(car->m_tracks[0]->m_pFirst->m_hasDate);
  // M2 follows M1 because it comes next in the text; a track has no nesting.
  EXPECT_EQ(car->m_tracks[0]->m_pFirst->m_next.size(), 1u);

  // A second model of the same name is refused; a malformed text reports why.
  ORXCfgMemModel* again = nullptr;
  ORXUnicodeString error;
  // The same text again: Car is in the session already, so it is refused and the out pointer stays
  // null.
  EXPECT_EQ(session->LoadModelXML(s_car, again, &error), E_INVALIDARG);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(session->LoadModelXML("<ModelDictionary Name=\"X\"/>", again, &error), E_INVALIDARG);
  EXPECT_FALSE(error.IsEmpty());
}

}  // namespace
