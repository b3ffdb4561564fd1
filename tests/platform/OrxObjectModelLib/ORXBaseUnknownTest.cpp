/*
 * Checks how interface ids compare and inherit, and that an object, its adapter and its data
 * extension each answer questions about their class. An adapter answers for the class it adapts,
 * while an extension answers with its own class. The second test holds all three by reference
 * pointers in an inner scope, so that the live count can be compared once they are released.
 */
#include "ORXBaseUnknown.h"

#include <gtest/gtest.h>

#include "ORXRefPtr.h"
#include "TestObjects.h"

namespace {

TEST(ORXBaseUnknown, IIDsCompareByNameAndKnowTheirParents) {
  // Same name, but another address and no parent: equality must rest on the name alone.
  static constexpr IID sameName{"ITestSecond", nullptr};
  EXPECT_EQ(IID_ITestSecond, sameName);
  EXPECT_NE(IID_ITestSecond, IID_ITestThird);
  EXPECT_TRUE(IID_ITestThird.IsKindOf(IID_ITestSecond));
  EXPECT_TRUE(IID_ITestThird.IsKindOf(IID_ORXBaseUnknown));
  EXPECT_FALSE(IID_ITestSecond.IsKindOf(IID_ITestThird));
  // Compares addresses: the accessor hands out the one shared id and no copy.
  EXPECT_EQ(&ITestThird::ClassIID(), &IID_ITestThird);
}

TEST(ORXBaseUnknown, MetaObjectAccessorsAnswerTheClassOnEveryInterface) {
  int live = g_live;
  {
    // Adopt takes over the reference the new object starts with and adds none.
    auto object = ORXRefPtr<TestObject>::Adopt(new TestObject);
    ORXRefPtr<ITestSecond> tie;
    ORXRefPtr<ITestReview> extension;
    ASSERT_EQ(object->QueryInterface(IID_ITestSecond, getter_AddRefs(tie)), S_OK);
    ASSERT_EQ(object->QueryInterface(IID_ITestReview, getter_AddRefs(extension)), S_OK);

    struct Row { const char* what; ORXBaseUnknown* p; const char* className; };
    const Row rows[] = {
        {"object", object.get(), "TestObject"},
        {"adapter", tie.get(), "TestObject"},
        {"extension", extension.get(), "TestReview"},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      EXPECT_STREQ(r.p->ClassName(), r.className);
      EXPECT_TRUE(r.p->IsA(r.className));
      // IsA asks for the exact class; the same name succeeds below with IsAKindOf, which also
      // accepts parents.
      EXPECT_FALSE(r.p->IsA("ORXBaseUnknown"));
      EXPECT_FALSE(r.p->IsA(nullptr));
      EXPECT_TRUE(r.p->IsAKindOf(r.className));
      EXPECT_TRUE(r.p->IsAKindOf("ORXBaseUnknown"));
      EXPECT_FALSE(r.p->IsAKindOf("ITestNobody"));
    }
    EXPECT_TRUE(tie->IsAKindOf("ITestMain")) << "the main interface of the object's class";
    EXPECT_EQ(TIEITestSecondTestObject::MetaObject(), TestObject::MetaObject());
  }
  EXPECT_EQ(g_live, live);
}

}  // namespace
