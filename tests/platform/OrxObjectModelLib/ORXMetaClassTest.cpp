/*
 * Exercises the table of meta classes that the whole test process shares. Entries come from two
 * sources: the class tables registered at load by TestObjects.cpp, and direct calls to
 * fct_RetrieveMetaObject inside the tests. Nothing here removes an entry, so the tests that make
 * meta classes use names of their own. The checks cover lookup and creation by name, the chain of
 * parent interfaces, and the ordered list of classes that a data extension extends.
 */
#include "ORXMetaClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestObjects.h"

namespace {

TEST(ORXMetaClass, RetrieveMakesOnceByNameAndFindSeesIt) {
  // The name must be unused in the process up to here. If it were already in the table, the next
  // call would answer the old entry and its arguments would go untested.
  EXPECT_EQ(fct_FindMetaObject("MetaTestFresh"), nullptr);
  ORXMetaClass* made = fct_RetrieveMetaObject("MetaTestFresh", ORXTypeOfClass_Implementation,
                                              ITestMain::MetaObject(), "ORXnull", "TestComponent", 48);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(fct_FindMetaObject("MetaTestFresh"), made);
  // Later calls answer the first meta class, whatever their other arguments.
  EXPECT_EQ(fct_RetrieveMetaObject("MetaTestFresh", ORXTypeOfClass_LateType, nullptr, "x", "y", 1), made);
  // These getters run after the second call with other arguments, so they also show that it
  // changed nothing: the size is still 48 and not 1.
  EXPECT_STREQ(made->GetClassName(), "MetaTestFresh");
  EXPECT_EQ(made->GetTypeOfClass(), ORXTypeOfClass_Implementation);
  EXPECT_EQ(made->GetMainInterfaceMeta(), ITestMain::MetaObject());
  EXPECT_STREQ(made->GetAssociatedName(), "ORXnull");
  EXPECT_STREQ(made->GetComponentName(), "TestComponent");
  EXPECT_EQ(made->GetInstanceSize(), 48u);

  // A null or empty name makes no meta class, and lookup accepts null and answers null.
  EXPECT_EQ(fct_RetrieveMetaObject(nullptr, ORXTypeOfClass_Implementation, nullptr, "", "", 0), nullptr);
  EXPECT_EQ(fct_RetrieveMetaObject("", ORXTypeOfClass_Implementation, nullptr, "", "", 0), nullptr);
  EXPECT_EQ(fct_FindMetaObject(nullptr), nullptr);
}

TEST(ORXMetaClass, ClassTableGivesTheMetaClassArguments) {
  struct Row {
    ORXMetaClass* meta;
    const char* name;
    ENUMTypeOfClass kind;
    ORXMetaClass* mainInterface;
    const char* associated;
    size_t size;
  };
  // The meaning of the associated name follows the kind: "ORXnull" for the plain implementation,
  // the extended class for the data extension, and the late type name for the late type.
  const Row rows[] = {
      {TestObject::MetaObject(), "TestObject", ORXTypeOfClass_Implementation, ITestMain::MetaObject(), "ORXnull",
       sizeof(TestObject)},
      {TestReview::MetaObject(), "TestReview", ORXTypeOfClass_DataExtension, ITestReview::MetaObject(), "TestObject",
       sizeof(TestReview)},
      {TestFactory::MetaObject(), "TestFactory", ORXTypeOfClass_LateType, ITestFactory::MetaObject(),
       "TestFactory_LT", sizeof(TestFactory)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A failed ASSERT leaves the whole test, so r.meta is not dereferenced when null and the
    // remaining rows are skipped.
    ASSERT_NE(r.meta, nullptr);
    EXPECT_EQ(fct_FindMetaObject(r.name), r.meta);
    EXPECT_EQ(r.meta->GetTypeOfClass(), r.kind);
    EXPECT_EQ(r.meta->GetMainInterfaceMeta(), r.mainInterface);
    EXPECT_STREQ(r.meta->GetAssociatedName(), r.associated);
    EXPECT_STREQ(r.meta->GetComponentName(), "TestComponent");
    EXPECT_EQ(r.meta->GetInstanceSize(), r.size);
  }
}

TEST(ORXMetaClass, InterfaceMetaClassesChainToTheirParents) {
  ORXMetaClass* third = ITestThird::MetaObject();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetTypeOfClass(), ORXTypeOfClass_Interface);
  // For an interface, the main interface is its parent. The chain runs ITestThird, ITestSecond,
  // ORXBaseUnknown, null, and IsKindOf answers true for an ancestor two steps up but false for a
  // derived interface.
  EXPECT_EQ(third->GetMainInterfaceMeta(), ITestSecond::MetaObject());
  EXPECT_EQ(ITestSecond::MetaObject()->GetMainInterfaceMeta(), ORXBaseUnknown::MetaObject());
  EXPECT_EQ(ORXBaseUnknown::MetaObject()->GetMainInterfaceMeta(), nullptr);
  EXPECT_TRUE(third->IsKindOf("ORXBaseUnknown"));
  EXPECT_FALSE(ITestSecond::MetaObject()->IsKindOf("ITestThird"));
}

TEST(ORXMetaClass, SetExtensionOfListsEachExtendedClassOnce) {
  // The associated name given here already counts as the first extended class, although no meta
  // class called MetaTestFirst is made in this test.
  ORXMetaClass* extension = fct_RetrieveMetaObject("MetaTestExtension", ORXTypeOfClass_DataExtension,
                                                   ITestReview::MetaObject(), "MetaTestFirst", "TestComponent", 8);
  ASSERT_NE(extension, nullptr);
  ORXMetaClass* ordinary = fct_RetrieveMetaObject("MetaTestOrdinary", ORXTypeOfClass_Implementation,
                                                  ITestMain::MetaObject(), "ORXnull", "TestComponent", 8);
  ASSERT_NE(ordinary, nullptr);

  struct Row { const char* what; HRESULT got; HRESULT expected; };
  // The calls run while the array is filled, and a braced list is evaluated from left to right.
  // The order of rows therefore matters: "the same again" gives S_FALSE only because the first row
  // has already added that class. The cast on nullptr selects the overload that takes a meta
  // class.
  const Row rows[] = {
      {"by meta class", extension->SetExtensionOf(ordinary), S_OK},
      {"by name, not made yet", extension->SetExtensionOf("MetaTestLater"), S_OK},
      {"the same again", extension->SetExtensionOf(ordinary), S_FALSE},
      {"the first one again", extension->SetExtensionOf("MetaTestFirst"), S_FALSE},
      {"null meta class", extension->SetExtensionOf(static_cast<const ORXMetaClass*>(nullptr)), E_INVALIDARG},
      {"empty name", extension->SetExtensionOf(""), E_INVALIDARG},
      {"not a data extension", ordinary->SetExtensionOf(extension), E_INVALIDARG},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.expected) << r.what;

  // One name from creation plus two S_OK calls make three entries, in the order they were added.
  // The repeated and refused calls leave no trace.
  EXPECT_EQ(extension->GetExtendedClasses(),
            (std::vector<std::string>{"MetaTestFirst", "MetaTestOrdinary", "MetaTestLater"}));
  EXPECT_TRUE(extension->IsExtensionOf("MetaTestLater"));
  EXPECT_FALSE(extension->IsExtensionOf("MetaTestExtension"));
  EXPECT_TRUE(ordinary->GetExtendedClasses().empty());
}

TEST(ORXMetaClass, DataExtensionTableAddsItsFurtherClassesWhateverTheOrder) {
  // TestReview was registered before TestOther and TestLater had meta classes.
  EXPECT_EQ(TestReview::MetaObject()->GetExtendedClasses(),
            (std::vector<std::string>{"TestObject", "TestOther", "TestLater"}));
}

}  // namespace
