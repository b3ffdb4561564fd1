/*
 * Describes the four test classes in static tables and registers them while the program loads,
 * before the tests run. For each class, the macros define creator functions, an interface table
 * lists them, a class description points to that table, and ORXClassRegistration takes the
 * description. Initialisers in one source file run from top to bottom, so the order of the blocks
 * decides which meta classes exist when a later one registers. The outcomes are kept in globals
 * that other files can read.
 */
#include "TestObjects.h"

// Set by constant initialisation, so it is ready before any registration below runs.
int g_live = 0;
int TestReview::s_created = 0;

// The data extension comes first, so that it names classes whose meta classes
// are not made yet.
ORX_DEFINE_CREATE_BOA(ITestReview, TestReview)
ORX_DEFINE_CREATE_TIE(ITestSecond, TestReview)
ORX_DEFINE_CREATE_TIE(ITestExtra, TestReview)
static const ORXInterfaceEntry s_reviewInterfaces[] = {
    ORX_INTERFACE_ENTRY(ITestReview, CreateBOAITestReviewTestReview),
    ORX_INTERFACE_ENTRY(ITestSecond, CreateTIEITestSecondTestReview),
    ORX_INTERFACE_ENTRY(ITestExtra, CreateTIEITestExtraTestReview)};
// The null entry ends the list, since the description carries no count for it. TestObject is
// absent because the description names it as the associated class.
static const char* const s_reviewFurtherExtended[] = {"TestOther", "TestLater", nullptr};
// The 3 must match the number of entries in s_reviewInterfaces. MetaObject is passed as a function
// address and is not called while the table is built.
static const ORXClassDescription s_reviewClass = {
    "TestReview", ORXTypeOfClass_DataExtension, &ITestReview::MetaObject, "TestObject", "TestComponent",
    sizeof(TestReview), s_reviewInterfaces, 3, s_reviewFurtherExtended};
const ORXClassDescription& TestReview::ClassDescription() { return s_reviewClass; }
ORXBaseUnknown* TestReview::CreateItself() {
  // Counts attempts, not live objects: a failed allocation returns null but has already been
  // counted.
  ++s_created;
  return new (std::nothrow) TestReview;
}
bool g_reviewRegistered = ORXClassRegistration(s_reviewClass).IsComplete();

ORX_DEFINE_CREATE_BOA(ITestMain, TestObject)
ORX_DEFINE_CREATE_TIE(ITestSecond, TestObject)
ORX_DEFINE_CREATE_TIE(ITestExtra, TestObject)
static const ORXInterfaceEntry s_objectInterfaces[] = {
    ORX_INTERFACE_ENTRY(ITestMain, CreateBOAITestMainTestObject),
    ORX_INTERFACE_ENTRY(ITestSecond, CreateTIEITestSecondTestObject)};
// The count of 2 covers ITestMain and ITestSecond only. The creator for ITestExtra is defined
// above but reaches the dictionary through its own entry below.
static const ORXClassDescription s_objectClass = {
    "TestObject", ORXTypeOfClass_Implementation, &ITestMain::MetaObject, "ORXnull", "TestComponent",
    sizeof(TestObject), s_objectInterfaces, 2, nullptr};
const ORXClassDescription& TestObject::ClassDescription() { return s_objectClass; }
bool g_objectRegistered = ORXClassRegistration(s_objectClass).IsComplete();
// Another module adds ITestExtra to TestObject.
bool g_objectExtraRegistered = ORXFillDictionary(TestObject::MetaObject(), ITestExtra::MetaObject(),
                                                 &CreateTIEITestExtraTestObject, nullptr, 1).IsRegistered();

ORX_DEFINE_CREATE_BOA(ITestThird, TestOther)
static const ORXInterfaceEntry s_otherInterfaces[] = {ORX_INTERFACE_ENTRY(ITestThird, CreateBOAITestThirdTestOther)};
// Only ITestThird is in the table. SecondValue is still callable through it, because ITestThird
// derives from ITestSecond.
static const ORXClassDescription s_otherClass = {
    "TestOther", ORXTypeOfClass_Implementation, &ITestThird::MetaObject, "ORXnull", "TestComponent",
    sizeof(TestOther), s_otherInterfaces, 1, nullptr};
const ORXClassDescription& TestOther::ClassDescription() { return s_otherClass; }
bool g_otherRegistered = ORXClassRegistration(s_otherClass).IsComplete();

ORX_DEFINE_CREATE_BOA(ITestFactory, TestFactory)
ORX_DEFINE_CREATE_TIE(ITestSecond, TestFactory)
ORX_DEFINE_CREATE_TIE(ITestExtra, TestFactory)
static const ORXInterfaceEntry s_factoryInterfaces[] = {
    ORX_INTERFACE_ENTRY(ITestFactory, CreateBOAITestFactoryTestFactory),
    ORX_INTERFACE_ENTRY(ITestSecond, CreateTIEITestSecondTestFactory)};
// "TestFactory_LT" must be spelled the same here, in the handle and in RegisterFunctionCreation,
// as it links the creation function to this class.
static const ORXClassDescription s_factoryClass = {
    "TestFactory", ORXTypeOfClass_LateType, &ITestFactory::MetaObject, "TestFactory_LT", "TestComponent",
    sizeof(TestFactory), s_factoryInterfaces, 2, nullptr};
const ORXClassDescription& TestFactory::ClassDescription() { return s_factoryClass; }
ORXBaseUnknown* TestFactory::CreateItself() { return new (std::nothrow) TestFactory; }
bool g_factoryRegistered = ORXClassRegistration(s_factoryClass).IsComplete();
bool g_factoryExtraRegistered = ORXFillDictionary(TestFactory::MetaObject(), ITestExtra::MetaObject(),
                                                  &CreateTIEITestExtraTestFactory, nullptr, 1).IsRegistered();
// Makes a handle and not a TestFactory. The handle finds the class through the late type name.
static ORXObject* CreateTestFactoryLateType() { return new (std::nothrow) ORXObject("TestFactory_LT", nullptr); }
// Holds 1 when the registration is accepted and 0 when it is refused. The first function
// registered for a name stays.
unsigned char g_factoryLateTypeMark =
    ORXFillDictionary::RegisterFunctionCreation("TestFactory_LT", &CreateTestFactoryLateType);
