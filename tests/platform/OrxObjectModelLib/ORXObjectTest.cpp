/*
 * Exercises creation of objects by late type name. A creation function registered under the name
 * makes an ORXObject handle, and the interfaces obtained through it belong to an instance of the
 * class that carries the name. The tests follow that path for success, for failures at its
 * different stages and for competing registrations. They share the registrations made at load by
 * TestObjects.cpp, while the fixture compares g_live before and after to catch leaked references.
 */
#include "ORXObject.h"

#include <gtest/gtest.h>

#include "ORXRefPtr.h"
#include "TestObjects.h"

namespace {

class ORXObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { m_live = g_live; }
  // The count is compared with its value at the start, not with zero, since g_live is shared by
  // the process. TearDown runs after the test body has ended, so local ORXRefPtr objects have
  // released their references by then.
  void TearDown() override { EXPECT_EQ(g_live, m_live) << "objects or adapters left alive"; }
  int m_live = 0;
};

TEST_F(ORXObjectTest, LateTypeMadeByNameAnswersItsInterfaces) {
  // Each value function must cast the void* back to the very interface its iid asks for, because
  // the pointer carries no type of its own.
  struct Row { const char* what; const IID* iid; int (*value)(void*); int expected; };
  const Row rows[] = {
      {"main interface", &IID_ITestFactory, [](void* p) { return static_cast<ITestFactory*>(p)->FactoryValue(); }, 100},
      {"own adapter", &IID_ITestSecond, [](void* p) { return static_cast<ITestSecond*>(p)->SecondValue(); }, 200},
      {"dictionary entry only", &IID_ITestExtra, [](void* p) { return static_cast<ITestExtra*>(p)->ExtraValue(); }, 300},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    void* p = nullptr;
    ASSERT_EQ(ORXObject::CreateByName("TestFactory_LT", *r.iid, &p), S_OK);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(r.value(p), r.expected);
    EXPECT_TRUE(static_cast<ORXBaseUnknown*>(p)->IsA("TestFactory"));
    // Gives back the one reference that CreateByName handed out. Without it the TearDown check
    // fails.
    static_cast<ORXBaseUnknown*>(p)->Release();
  }
}

TEST_F(ORXObjectTest, HandleAnswersTheInstanceIdentityAndMayGoFirst) {
  // A raw pointer is used so that the handle can be released halfway through the test.
  auto* handle = new ORXObject("TestFactory_LT", nullptr);
  ORXRefPtr<ITestFactory> factory;
  ORXRefPtr<ITestSecond> second;
  ASSERT_EQ(handle->QueryInterface(IID_ITestFactory, getter_AddRefs(factory)), S_OK);
  ASSERT_EQ(handle->QueryInterface(IID_ITestSecond, getter_AddRefs(second)), S_OK);
  EXPECT_STREQ(handle->ClassName(), "TestFactory");
  handle->Release();  // the interfaces keep the instance
  ORXRefPtr<ORXBaseUnknown> id1, id2;
  ASSERT_EQ(factory->QueryInterface(IID_ORXBaseUnknown, getter_AddRefs(id1)), S_OK);
  ASSERT_EQ(second->QueryInterface(IID_ORXBaseUnknown, getter_AddRefs(id2)), S_OK);
  // Asking for IID_ORXBaseUnknown must give the same pointer from whichever interface it is asked.
  // The second interface is a separate adapter object, yet it answers the address of the instance
  // itself.
  EXPECT_EQ(id1.get(), static_cast<ORXBaseUnknown*>(factory.get()));
  EXPECT_EQ(id1, id2);
  EXPECT_EQ(factory->FactoryValue(), 100);
}

TEST_F(ORXObjectTest, FailuresLeaveNoObject) {
  struct Row { const char* what; const char* name; const IID* iid; bool nullOut; HRESULT expected; };
  const Row rows[] = {
      {"unregistered name", "NoSuchType_LT", &IID_ITestFactory, false, E_FAIL},
      {"null name", nullptr, &IID_ITestFactory, false, E_INVALIDARG},
      {"null out pointer", "TestFactory_LT", &IID_ITestFactory, true, E_INVALIDARG},
      {"interface not answered", "TestFactory_LT", &IID_ITestNobody, false, E_NOINTERFACE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Starting from a non-null value proves that the failing call itself clears the output.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(ORXObject::CreateByName(r.name, *r.iid, r.nullOut ? nullptr : &p), r.expected);
    if (!r.nullOut) {
      EXPECT_EQ(p, nullptr);
    }
  }
  // A handle for a name that no class carries answers nothing.
  auto* empty = new ORXObject("NoSuchType_LT", nullptr);
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(empty->QueryInterface(IID_ORXBaseUnknown, &p), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  // With no instance behind it, the handle falls back to the base class name.
  EXPECT_STREQ(empty->ClassName(), "ORXBaseUnknown");
  empty->Release();
}

TEST_F(ORXObjectTest, RegisterFunctionCreationKeepsTheFirstRegistration) {
  auto other = []() -> ORXObject* { return nullptr; };
  // A taken name, an empty name and a null function are each refused with 0. The accepted
  // registration below returns 1.
  EXPECT_EQ(ORXFillDictionary::RegisterFunctionCreation("TestFactory_LT", other), 0);
  EXPECT_EQ(ORXFillDictionary::RegisterFunctionCreation("", other), 0);
  EXPECT_EQ(ORXFillDictionary::RegisterFunctionCreation("ObjectTestNull_LT", nullptr), 0);
  ASSERT_EQ(ORXFillDictionary::RegisterFunctionCreation("ObjectTestNothing_LT", other), 1);
  void* p = nullptr;
  // A creation function that returns null is reported as E_OUTOFMEMORY, unlike an unregistered
  // name, which gives E_FAIL.
  EXPECT_EQ(ORXObject::CreateByName("ObjectTestNothing_LT", IID_ORXBaseUnknown, &p), E_OUTOFMEMORY);
  // The first registration of TestFactory_LT still works.
  ASSERT_EQ(ORXObject::CreateByName("TestFactory_LT", IID_ORXBaseUnknown, &p), S_OK);
  static_cast<ORXBaseUnknown*>(p)->Release();
}

}  // namespace
