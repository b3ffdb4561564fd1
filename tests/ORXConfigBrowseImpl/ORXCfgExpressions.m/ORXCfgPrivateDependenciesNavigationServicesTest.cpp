// The dependencies-navigation service: made by name, it lists the
// configurations and the owning filterables among the users of a change's
// applicability or a filterable's private effectivity, and gives back every
// reference it takes (the fixture checks each object's count after a test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ModelerContextFixture.h"
#include "ORXCfgPrivateDependenciesNavigationServices.h"
#include "ORXMetaClass.h"
#include "ORXObject.h"

namespace {

const char* const kChannel = "ORXCfgPrivateDependenciesNavigationServices";

class DependenciesNavigation : public ModelerContextFixture {
protected:
  // The change's applicability is used by, in this order: a configuration,
  // the first effectivity of Bracket, a model (no consumer), Rack's
  // effectivity and the second effectivity of Bracket. Rack's effectivity is
  // used by the second configuration only.
  void SetUp() override {
    ASSERT_EQ(ORXObject::CreateByName("ORXCfgPrivateDependenciesNavigationServices_LT",
                                      IID_ORXICfgPrivateDependenciesNavigationServices, getter_AddRefs(nav)),
              S_OK);
    ASSERT_TRUE(nav);
    ASSERT_EQ(session->AddModel("Car", ORXPLMID("model:Car"), car), S_OK);
    ORXCfgMemProductState* state = nullptr;
    ASSERT_EQ(session->AddProductState(*car, nullptr, "PS", "A", ORXPLMID("ps:A"), state), S_OK);
    ASSERT_EQ(session->AddProductConfiguration("Conf", ORXPLMID("conf:1"), *car, *state, conf), S_OK);
    ASSERT_EQ(session->AddProductConfiguration("Conf2", ORXPLMID("conf:2"), *car, *state, conf2), S_OK);
    ASSERT_EQ(session->AddChange("ECO-1", ORXPLMID("plm:ECO-1"), ORXICfgChangeApplicability::OFFICIALIZED, change),
              S_OK);
    ASSERT_EQ(session->AddFilterable("Bracket", ORXPLMID("plm:Bracket"), true, bracket), S_OK);
    ASSERT_EQ(session->AddPrivateEffectivity(*bracket, "Bracket v2", ORXPLMID("plm:Bracket#v2"), bracketV2), S_OK);
    ASSERT_EQ(session->AddFilterable("Rack", ORXPLMID("plm:Rack"), true, rack), S_OK);
    ORXCfgMemApplicability& applicability = *change->m_pApplicability;
    applicability.AddUser(*conf);
    applicability.AddUser(*bracket->m_pEffectivity);
    applicability.AddUser(*car);
    applicability.AddUser(*rack->m_pEffectivity);
    applicability.AddUser(*bracketV2);
    rack->m_pEffectivity->AddUser(*conf2);
  }
  void TearDown() override {
    nav.reset();
    ModelerContextFixture::TearDown();
  }

  static ORXICfgPLMEntity& Entity(ORXCfgMemObject* in_p) {
    ORXRefPtr<ORXICfgPLMEntity> entity;
    EXPECT_EQ(in_p->Identity()->QueryInterface(IID_ORXICfgPLMEntity, getter_AddRefs(entity)), S_OK);
    return *entity.get();  // the session keeps the object alive
  }
  // The consumers as the objects of the session.
  static std::vector<ORXCfgMemObject*> Objects(const ORXListPtrORXICfgPLMEntity& in_list,
                                               std::initializer_list<ORXCfgMemObject*> in_candidates) {
    std::vector<ORXCfgMemObject*> out;
    for (int i = 1; i <= in_list.Size(); ++i) {
      ORXCfgMemObject* found = nullptr;
      for (ORXCfgMemObject* c : in_candidates)
        if (static_cast<ORXICfgPLMEntity*>(&Entity(c)) == in_list[i]) found = c;
      out.push_back(found);
    }
    return out;
  }

  ORXRefPtr<ORXICfgPrivateDependenciesNavigationServices> nav;
  ORXCfgMemModel* car = nullptr;
  ORXCfgMemProductConfiguration *conf = nullptr, *conf2 = nullptr;
  ORXCfgMemChange* change = nullptr;
  ORXCfgMemFilterable *bracket = nullptr, *rack = nullptr;
  ORXCfgMemPrivateEffectivity* bracketV2 = nullptr;
};

// The late type makes the service; its meta class is the late type's.
TEST_F(DependenciesNavigation, LateTypeMakesTheServiceByName) {
  const ORXMetaClass* meta = fct_FindMetaObject("ORXCfgPrivateDependenciesNavigationServices");
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_LateType);
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXCfgPrivateDependenciesNavigationServices_LT");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  EXPECT_TRUE(nav->IsA("ORXCfgPrivateDependenciesNavigationServices"));

  ORXCfgOwnedList<ORXICfgPLMEntity> untouched;
  untouched.list.Append(&Entity(car));
  car->Identity()->AddRef();
  EXPECT_EQ(nav->GetDependencies(Entity(change), untouched.list), E_NOTIMPL);
  EXPECT_EQ(untouched.list.Size(), 1);
}

// From a change and from a filterable: configurations as they are, private
// effectivities as their owners (Bracket once per effectivity), other users
// skipped, in the users' order. A list the caller filled before is emptied,
// its entries released; an entity that is neither kind gives E_INVALIDARG
// without a message.
TEST_F(DependenciesNavigation, ListsConfigurationsAndOwningFilterables) {
  struct Row {
    const char* name;
    ORXCfgMemObject* entity;
    HRESULT rc;
    std::vector<ORXCfgMemObject*> consumers;
  };
  const Row rows[] = {
      {"change", change, S_OK, {conf, bracket, rack, bracket}},
      {"filterable", rack, S_OK, {conf2}},
      {"no user", bracket, S_FALSE, {}},
      {"neither kind", car, E_INVALIDARG, {}},
  };
  for (const Row& row : rows) {
    CfgTraceCapture capture;
    ORXCfgOwnedList<ORXICfgPLMEntity> consumers;
    consumers.list.Append(&Entity(conf2));
    conf2->Identity()->AddRef();
    EXPECT_EQ(nav->GetConsumers(Entity(row.entity), consumers.list), row.rc) << row.name;
    EXPECT_EQ(Objects(consumers.list, {conf, conf2, bracket, rack}), row.consumers) << row.name;
    EXPECT_EQ(conf2->RefCount(), 1u + (row.entity == rack ? 1 : 0)) << row.name << ": the earlier entry released";
    EXPECT_TRUE(ErrorMessages(capture, kChannel).empty()) << row.name;
  }
}

// Each failure ends the walk with its message and code; entries appended
// before it stay. An owner that is no PLM entity is skipped without failure.
TEST_F(DependenciesNavigation, FailuresKeepWhatWasListedBefore) {
  ORXCfgMemFilterable* bare = nullptr;
  ASSERT_EQ(session->AddFilterable("Bare", ORXPLMID("plm:Bare"), false, bare), S_OK);
  ORXCfgMemApplicability* applicability = change->m_pApplicability;
  struct Row {
    const char* name;
    ORXCfgMemObject* entity;
    ORXCfgMemObject* switched;
    const char* operation;
    HRESULT code;  // S_OK: answer nothing
    HRESULT rc;
    std::vector<ORXCfgMemObject*> consumers;
    const char* message;  // null: none
  };
  const Row rows[] = {
      {"applicability fails", change, change, "GetApplicability", E_ACCESSDENIED, E_ACCESSDENIED, {},
       "ERROR: GetApplicability failed"},
      {"no applicability", change, change, "GetApplicability", S_OK, E_FAIL, {}, "ERROR: NULL pointer"},
      {"effectivity fails", rack, rack, "GetPrivateEffectivity", E_ACCESSDENIED, E_ACCESSDENIED, {},
       "ERROR: GetPrivateEffectivity failed"},
      {"no effectivity", bare, nullptr, nullptr, S_OK, E_FAIL, {}, "ERROR: NULL pointer"},
      {"no specialized entity", change, applicability, "QueryInterface:ORXIPLMClientCoreSpecializedEntity",
       E_NOINTERFACE, E_NOINTERFACE, {}, "ERROR: QueryInterface FAILED."},
      {"null specialized entity", change, applicability, "QueryInterface:ORXIPLMClientCoreSpecializedEntity", S_OK,
       E_FAIL, {}, "ERROR: NULL pointer"},
      {"listing fails", change, applicability, "GetUsers", E_OUTOFMEMORY, E_OUTOFMEMORY, {},
       "ERROR: QueryInterface FAILED."},
      {"owner fails", change, rack->m_pEffectivity, "GetFilterable", E_ACCESSDENIED, E_ACCESSDENIED,
       {conf, bracket}, "ERROR: GetFilterable FAILED."},
      {"no owner", change, rack->m_pEffectivity, "GetFilterable", S_OK, E_FAIL, {conf, bracket},
       "ERROR: NULL pointer"},
      {"owner is no entity", change, rack, "QueryInterface:ORXICfgPLMEntity", E_NOINTERFACE, S_OK,
       {conf, bracket, bracket}, nullptr},
  };
  for (const Row& row : rows) {
    if (row.switched && row.code == S_OK) row.switched->AnswerNothingOn(row.operation);
    if (row.switched && row.code != S_OK) row.switched->FailOn(row.operation, row.code);
    CfgTraceCapture capture;
    ORXCfgOwnedList<ORXICfgPLMEntity> consumers;
    EXPECT_EQ(nav->GetConsumers(Entity(row.entity), consumers.list), row.rc) << row.name;
    if (row.switched) row.switched->ClearFailures();
    EXPECT_EQ(Objects(consumers.list, {conf, bracket, rack}), row.consumers) << row.name;
    EXPECT_EQ(ErrorMessages(capture, kChannel),
              row.message ? std::vector<std::string>{row.message} : std::vector<std::string>{})
        << row.name;
  }
}

}  // namespace
