/*
 * Exercises GUID generation, object identity, identifier lookup and the configuration-domain check
 * on two small in-memory classes. One implements ORXIPLMComponent with an identifier chosen at
 * construction; the other lists just ORXIAdpPLMIdentificator, so a component lookup on it fails.
 * Static class descriptions tie both to the interface mechanism, and the tests hold the objects in
 * adopting reference pointers. Failing calls are checked for their effect on the output as well as
 * for their code.
 */
#include "ORXCfgBasicInfraServices.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ORXCfgBrowseServices.h"
#include "ORXCfgInfraServices.h"
#include "ORXIAdpPLMIdentificator.h"
#include "ORXIPLMComponent.h"
#include "ORXImplementation.h"
#include "ORXRefPtr.h"

namespace {

// A component with a given identifier (null: none).
class TestComponent : public ORXImplementationBase<TestComponent, ORXIPLMComponent> {
public:
  explicit TestComponent(const ORXPLMID& in_id) : m_id(in_id) {}
  static const ORXClassDescription& ClassDescription();
  // Succeeds even when the identifier is null, so the E_FAIL expected for such an object comes
  // from the services and not from here.
  HRESULT GetPLMID(ORXPLMID& out_id) const override {
    out_id = m_id;
    return S_OK;
  }
  HRESULT GetIdentifierText(ORXUnicodeString& out_text) const override {
    out_text = m_id.ToString(1);
    return S_OK;
  }

private:
  ORXPLMID m_id;
};
// Defines the creation function that the interface table below names, so it has to come before
// that table.
ORX_DEFINE_CREATE_BOA(ORXIPLMComponent, TestComponent)
const ORXInterfaceEntry s_interfaces[] = {ORX_INTERFACE_ENTRY(ORXIPLMComponent, CreateBOAORXIPLMComponentTestComponent)};
const ORXClassDescription s_class = {"TestComponent", ORXTypeOfClass_Implementation, &ORXIPLMComponent::MetaObject,
                                     "ORXnull", "tests", sizeof(TestComponent), s_interfaces, 1, nullptr};
// Defined outside the class because the description takes sizeof(TestComponent), which needs the
// complete class.
const ORXClassDescription& TestComponent::ClassDescription() { return s_class; }

// An object that is no component.
class TestPlain : public ORXImplementationBase<TestPlain, ORXIAdpPLMIdentificator> {
public:
  static const ORXClassDescription& ClassDescription();
  // Reports success without writing the output.
  HRESULT GetPLMID(ORXPLMID&) const override { return S_OK; }
};
ORX_DEFINE_CREATE_BOA(ORXIAdpPLMIdentificator, TestPlain)
const ORXInterfaceEntry s_plainInterfaces[] = {
    ORX_INTERFACE_ENTRY(ORXIAdpPLMIdentificator, CreateBOAORXIAdpPLMIdentificatorTestPlain)};
const ORXClassDescription s_plainClass = {"TestPlain", ORXTypeOfClass_Implementation,
                                          &ORXIAdpPLMIdentificator::MetaObject, "ORXnull", "tests",
                                          sizeof(TestPlain), s_plainInterfaces, 1, nullptr};
const ORXClassDescription& TestPlain::ClassDescription() { return s_plainClass; }

// Turns 16 bytes into 32 lower-case digits so that a failed comparison prints readable text. Each
// byte keeps its leading zero (0x0a gives "0a"), and buf holds two digits and the terminator.
std::string Hex(const unsigned char* in_guid) {
  std::string s;
  char buf[3];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", in_guid[i]);
    s += buf;
  }
  return s;
}

TEST(ORXCfgBasicInfraServices, GuidsAreNameBasedPerKindOfIdentifier) {
  // Expected values computed independently: SHA-1 over the namespace and the
  // identifier text, version 5, RFC 4122 variant.
  auto car = ORXRefPtr<TestComponent>::Adopt(new TestComponent(ORXPLMID("plm:car")));
  unsigned char physical[16] = {0}, logical[16] = {0}, again[16] = {0};
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*car, physical), S_OK);
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(*car, logical), S_OK);
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*car, again), S_OK);
  // The adjacent literals join into one 32-digit string. Its 13th digit, 5, is the version and its
  // 17th, a, holds the variant bits; the logical value has 5 and 9 there.
  EXPECT_EQ(Hex(physical), "84527703523650" "6caef31fbb540818c7");
  EXPECT_EQ(Hex(logical), "fa2d832a64245afc9c0ccab8f2e8827e") << "its own namespace";
  EXPECT_EQ(Hex(again), Hex(physical)) << "deterministic";

  // A text longer than one SHA-1 block.
  unsigned char longId[16] = {0};
  // The 100 characters alone exceed the 64-byte block, so the hash must carry its state from one
  // block to the next.
  ORXCfgBasicInfraServices::GenerateUuidFromPLMID(ORXPLMID(std::string(100, 'x')), false, longId);
  EXPECT_EQ(Hex(longId), "d5fdbf9d7f3f5ce08efb8e4ab2405e13");

  // The objects of one feature share their logical GUID, not their physical one.
  auto inCar = ORXRefPtr<TestComponent>::Adopt(new TestComponent(ORXPLMID("plm:car/Color", "plm:Color")));
  auto inVan = ORXRefPtr<TestComponent>::Adopt(new TestComponent(ORXPLMID("plm:van/Color", "plm:Color")));
  unsigned char l1[16], l2[16], p1[16], p2[16];
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(*inCar, l1), S_OK);
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(*inVan, l2), S_OK);
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*inCar, p1), S_OK);
  ASSERT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*inVan, p2), S_OK);
  // Both ids share the second part, "plm:Color", and differ in the first: the logical GUID follows
  // the second part, the physical one the first.
  EXPECT_EQ(Hex(l1), Hex(l2));
  EXPECT_NE(Hex(p1), Hex(p2));
}

TEST(ORXCfgBasicInfraServices, ObjectsWithoutIdentifierLeaveTheBuffer) {
  auto none = ORXRefPtr<TestComponent>::Adopt(new TestComponent(ORXPLMID_Null));
  auto plain = ORXRefPtr<TestPlain>::Adopt(new TestPlain);
  unsigned char guid[16];
  // A non-zero fill tells an untouched buffer from a cleared one; it is checked once, after both
  // failing calls.
  std::memset(guid, 0xAB, sizeof guid);
  // The two codes separate a component whose identifier is null from an object that is no
  // component at all.
  EXPECT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMPhysicalId(*none, guid), E_FAIL);
  EXPECT_EQ(ORXCfgBasicInfraServices::GenerateUuidFromPLMLogicalId(*plain, guid), E_NOINTERFACE);
  for (unsigned char b : guid) EXPECT_EQ(b, 0xAB);

  // Starts with a recognisable value to show that neither failure below overwrites it.
  ORXPLMID id("keep");
  EXPECT_EQ(ORXCfgBrowseServices::GetPLMID(nullptr, id), E_INVALIDARG);
  EXPECT_EQ(ORXCfgInfraServices::GetPLMID(*none, id), E_FAIL);
  EXPECT_EQ(id, ORXPLMID("keep"));
}

TEST(ORXCfgBasicInfraServices, IdentityIsOneObjectWithOneReferenceForTheCaller) {
  auto car = ORXRefPtr<TestComponent>::Adopt(new TestComponent(ORXPLMID("plm:car")));
  auto other = ORXRefPtr<TestComponent>::Adopt(new TestComponent(ORXPLMID("plm:car")));
  IUnknown* identity = nullptr;
  ASSERT_EQ(ORXCfgBasicInfraServices::GetIUnknownPtr(*car, identity), S_OK);
  EXPECT_EQ(identity, static_cast<ORXBaseUnknown*>(car.get()));
  // One reference is held by car and one was added for the caller.
  EXPECT_EQ(car->CoreRefCount(), 2u);
  // No reference pointer owns identity, so it is released by hand; the final count of 1 depends on
  // this and also shows that the comparisons keep no reference.
  identity->Release();
  EXPECT_EQ(ORXCfgBasicInfraServices::AreSameComponent(car.get(), car.get()), S_OK);
  EXPECT_EQ(ORXCfgBasicInfraServices::AreSameComponent(car.get(), other.get()), S_FALSE) << "equal ids, two objects";
  EXPECT_EQ(ORXCfgBasicInfraServices::AreSameComponent(car.get(), nullptr), E_INVALIDARG);
  EXPECT_EQ(car->CoreRefCount(), 1u);
}

TEST(ORXCfgBrowseServices, ConfigurationDomainsAreTheChangeDomains) {
  // Domains are plain integers so that 6 and -1, outside the accepted range, can be cast and
  // passed. Results are compared exactly because S_FALSE is a success code too and SUCCEEDED would
  // not tell it from S_OK.
  const struct {
    int domain;
    HRESULT expected;
  } rows[] = {{0, S_FALSE}, {1, S_FALSE}, {2, S_OK}, {3, S_FALSE}, {4, S_OK}, {5, S_OK}, {6, E_INVALIDARG}, {-1, E_INVALIDARG}};
  for (const auto& r : rows)
    EXPECT_EQ(ORXCfgBrowseServices::IsAConfigDomain(static_cast<ORXCfgDiversityDomain>(r.domain)), r.expected)
        << r.domain;
}

TEST(ORXCfgBrowseServices, NoSessionMeansNoObject) {
  // A non-null start value, never dereferenced, proves that the failing call sets the output to
  // null, unlike GetPLMID, which leaves its output alone.
  ORXBaseUnknown* object = reinterpret_cast<ORXBaseUnknown*>(1);
  EXPECT_TRUE(FAILED(ORXCfgBrowseServices::GetObjectInSession(ORXPLMID("plm:car"), object)));
  EXPECT_EQ(object, nullptr);
}

}  // namespace
