/*
 * Tests how an object answers a request for an interface: by itself, through an adapter from its
 * own table, through a dictionary entry added by another module, or through a data extension made
 * on demand. Classes registered at load time add the failing cases: creation that runs out of
 * memory, and creation that returns an extension already in use. CheckRoutes runs a table of
 * requests against one object and verifies result, value, identity and reference count for each.
 * The fixture compares the number of live objects before and after every test, so a forgotten
 * reference fails the test that caused it.
 */
#include "ORXImplementation.h"

#include <gtest/gtest.h>

#include <new>

#include "ORXFillDictionary.h"
#include "ORXRefPtr.h"
#include "TestObjects.h"

// Classes whose creation runs out of memory: a data extension of TestObject
// and an adapter that another module adds to TestOther.
class ITestHungry : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ITestHungry, ORXBaseUnknown)
 public:
  virtual int Hungry() = 0;
};
ORX_DEFINE_IID(ITestHungry)

class ITestGreedy : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ITestGreedy, ORXBaseUnknown)
};
ORX_DEFINE_IID(ITestGreedy)

class TestHungry : public ORXImplementationBase<TestHungry, ITestHungry> {
 public:
  static const ORXClassDescription& ClassDescription();
  // Throws before anything exists, so there is no object to release; the query has to turn the
  // exception into a result code.
  static ORXBaseUnknown* CreateItself() { throw std::bad_alloc(); }
  int Hungry() override { return 0; }
};
// Provides the creation function that the table below names as CreateBOAITestHungryTestHungry.
ORX_DEFINE_CREATE_BOA(ITestHungry, TestHungry)
static const ORXInterfaceEntry s_hungryInterfaces[] = {ORX_INTERFACE_ENTRY(ITestHungry, CreateBOAITestHungryTestHungry)};
// The extended class is given by name, "TestObject", so this description needs no change in that
// class.
static const ORXClassDescription s_hungryClass = {
    "TestHungry", ORXTypeOfClass_DataExtension, &ITestHungry::MetaObject, "TestObject", "TestComponent",
    sizeof(TestHungry), s_hungryInterfaces, 1, nullptr};
const ORXClassDescription& TestHungry::ClassDescription() { return s_hungryClass; }
// Runs during static initialisation, before the tests start. The outcome is kept so that a test
// can assert it before relying on the entry.
static const bool g_hungryRegistered = ORXClassRegistration(s_hungryClass).IsComplete();

static ORXBaseUnknown* CreateGreedy(ORXBaseUnknown*) { throw std::bad_alloc(); }
// Adds the adapter through the dictionary alone; the description of TestOther does not mention it.
static const bool g_greedyRegistered =
    ORXFillDictionary(TestOther::MetaObject(), ITestGreedy::MetaObject(), &CreateGreedy, nullptr, 1).IsRegistered();

// A data extension of TestOther whose creation function hands out an object
// that is already the extension of another object (the review of a donor).
class ITestClingy : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ITestClingy, ORXBaseUnknown)
};
ORX_DEFINE_IID(ITestClingy)

static ORXBaseUnknown* g_donorReview = nullptr;
// Creates nothing: it returns the object in g_donorReview, which must therefore be set before
// ITestClingy is requested. The AddRef gives the caller a reference of its own, as a newly made
// object would.
static ORXBaseUnknown* CreateClingy(ORXBaseUnknown*) {
  g_donorReview->AddRef();
  return g_donorReview;
}
static const ORXInterfaceEntry s_clingyInterfaces[] = {ORX_INTERFACE_ENTRY(ITestClingy, CreateClingy)};
static const ORXClassDescription s_clingyClass = {
    "TestClingy", ORXTypeOfClass_DataExtension, &ITestClingy::MetaObject, "TestOther", "TestComponent",
    sizeof(ORXBaseUnknown), s_clingyInterfaces, 1, nullptr};
static const bool g_clingyRegistered = ORXClassRegistration(s_clingyClass).IsComplete();

namespace {

class ORXImplementationTest : public ::testing::Test {
 protected:
  void SetUp() override { m_live = g_live; }
  // The reference pointers declared in a test body have released their objects by the time this
  // runs, so any difference is a leak or a release too many.
  void TearDown() override { EXPECT_EQ(g_live, m_live) << "objects or adapters left alive"; }
  int m_live = 0;
};

// Returns a borrowed pointer: the reference from the query is given back at once, so the reference
// count is unchanged. It is good for comparison while the caller keeps the object alive.
ORXBaseUnknown* IdentityOf(ORXBaseUnknown* in_p) {
  void* pIdentity = nullptr;
  EXPECT_EQ(in_p->QueryInterface(IID_ORXBaseUnknown, &pIdentity), S_OK);
  auto* p = static_cast<ORXBaseUnknown*>(pIdentity);
  if (p) p->Release();
  return p;
}

struct Route {
  const char* what;
  // Held as a pointer so that rows refer to the shared id objects.
  const IID* iid;
  HRESULT hr;
  bool isObjectItself;       // the answer is the object's main-interface pointer
  int (*value)(void*);       // called on the answer when hr is S_OK
  int expected;              // what value answers
};
// This and the next four cast back to the interface named by the row's id. The void* must hold
// exactly that interface's pointer, so a row has to pair id and function correctly.
int MainOf(void* p) { return static_cast<ITestMain*>(p)->MainValue(); }
int SecondOf(void* p) { return static_cast<ITestSecond*>(p)->SecondValue(); }
int ThirdOf(void* p) { return static_cast<ITestThird*>(p)->ThirdValue(); }
int ExtraOf(void* p) { return static_cast<ITestExtra*>(p)->ExtraValue(); }
int ReviewsOf(void* p) { return static_cast<ITestReview*>(p)->Reviews(); }

// Takes each row through one full request and release. It expects the object to be left as found,
// so rows can follow one another in any number and the caller can check the same count at the end.
void CheckRoutes(ORXImplementationCore& in_object, const std::vector<Route>& in_routes) {
  for (const Route& r : in_routes) {
    SCOPED_TRACE(r.what);
    unsigned long before = in_object.CoreRefCount();
    // A non-null start value, so that a failed request is seen to write null and not merely to
    // leave the variable alone.
    void* p = reinterpret_cast<void*>(1);
    ASSERT_EQ(in_object.CoreQueryInterface(*r.iid, &p), r.hr);
    if (FAILED(r.hr)) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(in_object.CoreRefCount(), before);
      continue;
    }
    ASSERT_NE(p, nullptr);
    // An adapter or extension is a separate object with another address; only the object's own
    // interfaces give the identity pointer.
    EXPECT_EQ(p == static_cast<void*>(in_object.CoreIdentity()), r.isObjectItself);
    // Exactly one, also when the answer is an adapter or an extension: a reference on either
    // counts on the object behind it.
    EXPECT_EQ(in_object.CoreRefCount(), before + 1) << "the answer keeps the object alive";
    if (r.value) {
      EXPECT_EQ(r.value(p), r.expected);
    }
    // Asking the answer for its identity leads back to the object, whichever route produced it.
    EXPECT_EQ(IdentityOf(static_cast<ORXBaseUnknown*>(p)), in_object.CoreIdentity());
    static_cast<ORXBaseUnknown*>(p)->Release();
    EXPECT_EQ(in_object.CoreRefCount(), before) << "count back after release";
  }
}

TEST_F(ORXImplementationTest, EachRouteAnswersWithOneReferenceAndTheSameIdentity) {
  auto object = ORXRefPtr<TestObject>::Adopt(new TestObject);
  // The values tell the implementations apart: SecondValue is 2 from the adapter of TestObject and
  // 20 from TestOther further down.
  CheckRoutes(*object, {
      {"identity", &IID_ORXBaseUnknown, S_OK, true, nullptr, 0},
      {"main interface", &IID_ITestMain, S_OK, true, MainOf, 1},
      {"adapter from the own table", &IID_ITestSecond, S_OK, false, SecondOf, 2},
      {"adapter from another module's dictionary entry", &IID_ITestExtra, S_OK, false, ExtraOf, 3},
      {"data extension", &IID_ITestReview, S_OK, false, ReviewsOf, 0},
      {"derived interface not answered", &IID_ITestThird, E_NOINTERFACE, false, nullptr, 0},
      {"unknown interface", &IID_ITestNobody, E_NOINTERFACE, false, nullptr, 0},
  });
  // TestOther has ITestThird as its main interface, so ITestSecond, a base of it, is answered by
  // the object itself and needs no adapter. TestObject offers ITestSecond alone and therefore
  // refuses the derived ITestThird.
  auto other = ORXRefPtr<TestOther>::Adopt(new TestOther);
  CheckRoutes(*other, {
      {"base of the main interface", &IID_ITestSecond, S_OK, true, SecondOf, 20},
      {"main interface", &IID_ITestThird, S_OK, true, ThirdOf, 30},
      {"extension of a class named before it was made", &IID_ITestReview, S_OK, false, ReviewsOf, 0},
      {"extension's further interface", &IID_ITestExtra, S_OK, false, ExtraOf, 60},
  });
  EXPECT_EQ(object->CoreRefCount(), 1u);
  EXPECT_EQ(other->CoreRefCount(), 1u);
}

TEST_F(ORXImplementationTest, OwnInterfacesComeBeforeDictionaryEntriesAndThoseBeforeExtensions) {
  // Here the value is the proof of precedence: ITestExtra gives 3 from the dictionary entry and 60
  // from the extension, so the number shows which one was asked first.
  struct Row { const char* what; bool onObject; const IID* iid; int (*value)(void*); int expected; };
  const Row rows[] = {
      {"own adapter, not the extension's", true, &IID_ITestSecond, SecondOf, 2},
      {"dictionary entry, not the extension's", true, &IID_ITestExtra, ExtraOf, 3},
      {"own main interface, not the extension's", false, &IID_ITestSecond, SecondOf, 20},
      {"extension where the class has nothing", false, &IID_ITestExtra, ExtraOf, 60},
  };
  auto object = ORXRefPtr<TestObject>::Adopt(new TestObject);
  auto other = ORXRefPtr<TestOther>::Adopt(new TestOther);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The cast gives the conditional expression a common type; the two objects are of unrelated
    // classes.
    ORXBaseUnknown* target = r.onObject ? static_cast<ORXBaseUnknown*>(object.get()) : other.get();
    void* p = nullptr;
    ASSERT_EQ(target->QueryInterface(*r.iid, &p), S_OK);
    EXPECT_EQ(r.value(p), r.expected);
    // The raw pointer owns a reference that nothing else releases.
    static_cast<ORXBaseUnknown*>(p)->Release();
  }
}

TEST_F(ORXImplementationTest, OneExtensionPerObjectMadeOnFirstUseAndReleasedWithIt) {
  // The counter is static and is raised by other tests too, so only differences from this value
  // mean anything.
  int createdBefore = TestReview::s_created;
  auto first = ORXRefPtr<TestObject>::Adopt(new TestObject);
  auto second = ORXRefPtr<TestObject>::Adopt(new TestObject);
  EXPECT_EQ(TestReview::s_created, createdBefore) << "no extension before it is asked for";

  ORXRefPtr<ITestReview> r1, r1again, r2;
  ASSERT_EQ(first->QueryInterface(IID_ITestReview, getter_AddRefs(r1)), S_OK);
  // Changes state inside the extension; seeing it through r1again proves that the second request
  // made no fresh one.
  r1->AddReview();
  ASSERT_EQ(first->QueryInterface(IID_ITestReview, getter_AddRefs(r1again)), S_OK);
  EXPECT_EQ(r1again.get(), r1.get()) << "the same extension object";
  EXPECT_EQ(r1again->Reviews(), 1);
  ASSERT_EQ(second->QueryInterface(IID_ITestReview, getter_AddRefs(r2)), S_OK);
  EXPECT_NE(r2.get(), r1.get());
  EXPECT_EQ(r2->Reviews(), 0);
  // Two objects asked for the extension, one of them twice: two creations and not three.
  EXPECT_EQ(TestReview::s_created, createdBefore + 2);

  // Asking the extension answers the extended object's interfaces and identity.
  ORXRefPtr<ITestMain> main;
  ASSERT_EQ(r1->QueryInterface(IID_ITestMain, getter_AddRefs(main)), S_OK);
  EXPECT_EQ(main.get(), static_cast<ITestMain*>(first.get()));
  // Dropped here because it would otherwise keep the first object alive and spoil the check below.
  main.reset();

  // A reference on the extension keeps the extended object alive.
  int liveWithBoth = g_live;
  // With r1again released as well, r1 holds the last reference to the pair.
  first.reset();
  r1again.reset();
  EXPECT_EQ(g_live, liveWithBoth) << "object and extension kept by the extension reference";
  EXPECT_EQ(r1->Reviews(), 1);
  r1.reset();
  // The second object and its extension are still held, so the count falls by 2 and not to where
  // the test began.
  EXPECT_EQ(g_live, liveWithBoth - 2) << "object and its extension destroyed together";
}

TEST_F(ORXImplementationTest, RefusesANullOutPointer) {
  auto object = ORXRefPtr<TestObject>::Adopt(new TestObject);
  EXPECT_EQ(object->QueryInterface(IID_ITestMain, nullptr), E_INVALIDARG);
  ORXRefPtr<ITestSecond> tie;
  ASSERT_EQ(object->QueryInterface(IID_ITestSecond, getter_AddRefs(tie)), S_OK);
  // The adapter must refuse as the object does, although the interface asked for exists.
  EXPECT_EQ(tie->QueryInterface(IID_ITestMain, nullptr), E_INVALIDARG);
  // One reference from the creation and one from the adapter; the refused calls added none.
  EXPECT_EQ(object->CoreRefCount(), 2u);
}

TEST_F(ORXImplementationTest, CreationFunctionsAnswerOnlyObjectsOfTheirClass) {
  auto object = ORXRefPtr<TestObject>::Adopt(new TestObject);
  auto other = ORXRefPtr<TestOther>::Adopt(new TestOther);
  // An object of another class is turned away with null and without a reference, as the count of 1
  // at the end confirms.
  EXPECT_EQ(CreateBOAITestMainTestObject(other->CoreIdentity()), nullptr);
  EXPECT_EQ(CreateTIEITestSecondTestObject(other->CoreIdentity()), nullptr);
  EXPECT_EQ(CreateTIEITestSecondTestObject(nullptr), nullptr);
  EXPECT_EQ(CreateBOAITestMainTestObject(nullptr), nullptr) << "an ordinary class is not made by its creation function";
  // For an object of its class, the function answers that object with one more reference, which
  // the caller has to release: 1 becomes 2 and then 1 again.
  ORXBaseUnknown* self = CreateBOAITestMainTestObject(object->CoreIdentity());
  EXPECT_EQ(self, object->CoreIdentity());
  EXPECT_EQ(object->CoreRefCount(), 2u);
  self->Release();
  EXPECT_EQ(other->CoreRefCount(), 1u);
}

TEST_F(ORXImplementationTest, LoadTimeRegistrationsAreComplete) {
  // Checked directly, because a registration that failed at load time would otherwise surface as a
  // missing interface in some other test.
  EXPECT_TRUE(g_reviewRegistered);
  EXPECT_TRUE(g_objectRegistered);
  EXPECT_TRUE(g_otherRegistered);
  EXPECT_TRUE(g_factoryRegistered);
  EXPECT_TRUE(g_objectExtraRegistered);
  EXPECT_TRUE(g_factoryExtraRegistered);
  EXPECT_EQ(g_factoryLateTypeMark, 1);
  // Registering a class again adds nothing: its entries exist already.
  EXPECT_FALSE(ORXClassRegistration(TestObject::ClassDescription()).IsComplete());
}

// An allocation failure while making an answer is reported, not thrown:
// nothing is handed out and the object is as it was.
TEST_F(ORXImplementationTest, OutOfMemoryWhileMakingAnAnswerIsReported) {
  ASSERT_TRUE(g_hungryRegistered && g_greedyRegistered);
  auto object = ORXRefPtr<TestObject>::Adopt(new TestObject);
  auto other = ORXRefPtr<TestOther>::Adopt(new TestOther);
  // The failing request comes twice with a successful one between: the failure must neither block
  // the other extension nor be remembered as an answer.
  CheckRoutes(*object, {
      {"data extension", &IID_ITestHungry, E_OUTOFMEMORY, false, nullptr, 0},
      {"then still the other routes", &IID_ITestReview, S_OK, false, ReviewsOf, 0},
      {"data extension again", &IID_ITestHungry, E_OUTOFMEMORY, false, nullptr, 0},
  });
  // The same for an adapter: its failed creation leaves the object able to answer for itself.
  CheckRoutes(*other, {
      {"dictionary entry", &IID_ITestGreedy, E_OUTOFMEMORY, false, nullptr, 0},
      {"then still its own", &IID_ITestThird, S_OK, true, ThirdOf, 30},
  });
  EXPECT_EQ(object->CoreRefCount(), 1u);
  EXPECT_EQ(other->CoreRefCount(), 1u);
}

// An extension object that already extends another cannot serve a second
// object: E_FAIL, nothing handed out, and both objects as they were.
TEST_F(ORXImplementationTest, ACreatedExtensionThatExtendsAnotherObjectGivesEFail) {
  ASSERT_TRUE(g_clingyRegistered);
  // The review made for this object becomes its extension, and that existing bond is what makes it
  // unfit for the second object.
  auto donor = ORXRefPtr<TestObject>::Adopt(new TestObject);
  ORXRefPtr<ITestReview> review;
  ASSERT_EQ(donor->QueryInterface(IID_ITestReview, getter_AddRefs(review)), S_OK);
  review->AddReview();
  // A borrowed pointer, valid as long as review holds its reference.
  g_donorReview = review.get();
  auto other = ORXRefPtr<TestOther>::Adopt(new TestOther);
  CheckRoutes(*other, {{"extension made by the creation function", &IID_ITestClingy, E_FAIL, false, nullptr, 0},
                       {"its own interfaces still", &IID_ITestThird, S_OK, true, ThirdOf, 30}});
  EXPECT_EQ(other->CoreRefCount(), 1u);
  // A third reference would mean that the one taken by the creation function was not given back
  // when the extension was refused.
  EXPECT_EQ(donor->CoreRefCount(), 2u);  // the object and the reference on its review
  ORXRefPtr<ITestMain> main;
  ASSERT_EQ(review->QueryInterface(IID_ITestMain, getter_AddRefs(main)), S_OK);
  EXPECT_EQ(main.get(), static_cast<ITestMain*>(donor.get())) << "the review still extends the donor";
  // The review added before the failed attempt is still there, so the extension kept its state.
  EXPECT_EQ(review->Reviews(), 1);
  // Cleared because the review is released at the end of the test and the global pointer would
  // outlive it.
  g_donorReview = nullptr;
}

}  // namespace
