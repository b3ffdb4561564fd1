#include "ORXRefPtr.h"

#include <gtest/gtest.h>

#include <utility>

#include "TestObjects.h"

namespace {

// Checks that a step leaves the count where expected and ends with nothing alive.
class ORXRefPtrTest : public ::testing::Test {
 protected:
  void SetUp() override { m_live = g_live; }
  void TearDown() override { EXPECT_EQ(g_live, m_live); }
  int m_live = 0;
};

TEST_F(ORXRefPtrTest, AdoptShareCopyMoveAndDetachCountOneReferenceEach) {
  TestObject* raw = new TestObject;  // count 1, ours
  {
    auto adopted = ORXRefPtr<TestObject>::Adopt(raw);
    EXPECT_EQ(raw->CoreRefCount(), 1u) << "adopt adds nothing";
    auto shared = ORXRefPtr<TestObject>::Share(raw);
    EXPECT_EQ(raw->CoreRefCount(), 2u) << "share adds one";
    ORXRefPtr<TestObject> copy = shared;
    EXPECT_EQ(raw->CoreRefCount(), 3u);
    ORXRefPtr<TestObject> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(raw->CoreRefCount(), 3u) << "a move transfers";
    ORXRefPtr<ITestMain> base = moved;  // to the interface
    EXPECT_EQ(raw->CoreRefCount(), 4u);
    moved = nullptr;
    EXPECT_EQ(raw->CoreRefCount(), 3u);
    ITestMain* handedOut = base.detach();
    EXPECT_FALSE(base);
    EXPECT_EQ(raw->CoreRefCount(), 3u) << "detach hands the reference out";
    handedOut->Release();
    shared = adopted;  // assignment over a held reference
    EXPECT_EQ(raw->CoreRefCount(), 2u);
    shared = shared;
    EXPECT_EQ(raw->CoreRefCount(), 2u);
    EXPECT_EQ(adopted, shared);
  }
  EXPECT_EQ(g_live, m_live) << "released by the destructors";
}

TEST_F(ORXRefPtrTest, GetterAddRefsAdoptsTheOutParameterAndReleasesTheOldValue) {
  auto object = ORXRefPtr<TestObject>::Adopt(new TestObject);
  ORXRefPtr<ITestSecond> second;
  ASSERT_EQ(object->QueryInterface(IID_ITestSecond, getter_AddRefs(second)), S_OK);
  ASSERT_TRUE(second);
  EXPECT_EQ(object->CoreRefCount(), 2u);
  // Reused for a failing call: the old adapter is released and the pointer stays empty.
  EXPECT_EQ(object->QueryInterface(IID_ITestNobody, getter_AddRefs(second)), E_NOINTERFACE);
  EXPECT_FALSE(second);
  EXPECT_EQ(object->CoreRefCount(), 1u);

  // The T** form, for getters typed by interface.
  auto getter = [&](ITestMain** out_pp) {
    *out_pp = object.get();
    (*out_pp)->AddRef();
  };
  ORXRefPtr<ITestMain> main;
  getter(getter_AddRefs(main));
  EXPECT_EQ(main.get(), static_cast<ITestMain*>(object.get()));
  EXPECT_EQ(object->CoreRefCount(), 2u);
}

}  // namespace
