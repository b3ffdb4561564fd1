#pragma once
// Test interfaces and classes registered at load by TestObjects.cpp:
//   TestObject  (kind 1): ITestMain itself, ITestSecond through a TIE; ITestExtra
//                         is added by a separate dictionary entry (another module).
//   TestOther   (kind 1): ITestThird itself (ITestThird derives from ITestSecond).
//   TestReview  (kind 2): ITestReview (and ITestSecond, ITestExtra through TIEs,
//                         to show that an object's own answers come first),
//                         extending TestObject and, named before their meta
//                         classes exist, TestOther and TestLater.
//   TestFactory (kind 4): late type "TestFactory_LT"; ITestFactory itself,
//                         ITestSecond through a TIE, ITestExtra by a separate entry.
// Every object of these classes and every adapter counts itself in g_live.
#include "ORXImplementation.h"
#include "ORXObject.h"
#include "ORXTie.h"

extern int g_live;
struct LiveCount {
  LiveCount() { ++g_live; }
  ~LiveCount() { --g_live; }
};

class ITestMain : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ITestMain, ORXBaseUnknown)
 public:
  virtual int MainValue() = 0;
};
ORX_DEFINE_IID(ITestMain)

class ITestSecond : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ITestSecond, ORXBaseUnknown)
 public:
  virtual int SecondValue() = 0;
};
ORX_DEFINE_IID(ITestSecond)

class ITestThird : public ITestSecond {
  ORX_DECLARE_INTERFACE(ITestThird, ITestSecond)
 public:
  virtual int ThirdValue() = 0;
};
ORX_DEFINE_IID(ITestThird)

class ITestExtra : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ITestExtra, ORXBaseUnknown)
 public:
  virtual int ExtraValue() = 0;
};
ORX_DEFINE_IID(ITestExtra)

class ITestReview : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ITestReview, ORXBaseUnknown)
 public:
  virtual int Reviews() = 0;
  virtual void AddReview() = 0;
};
ORX_DEFINE_IID(ITestReview)

class ITestFactory : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ITestFactory, ORXBaseUnknown)
 public:
  virtual int FactoryValue() = 0;
};
ORX_DEFINE_IID(ITestFactory)

// Never registered anywhere.
class ITestNobody : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ITestNobody, ORXBaseUnknown)
};
ORX_DEFINE_IID(ITestNobody)

class TestObject : public ORXImplementationBase<TestObject, ITestMain> {
 public:
  static const ORXClassDescription& ClassDescription();
  int MainValue() override { return 1; }
  int SecondValue() { return 2; }  // ITestSecond
  int ExtraValue() { return 3; }   // ITestExtra
 private:
  LiveCount m_live;
};

class TestOther : public ORXImplementationBase<TestOther, ITestThird> {
 public:
  static const ORXClassDescription& ClassDescription();
  int SecondValue() override { return 20; }
  int ThirdValue() override { return 30; }
 private:
  LiveCount m_live;
};

class TestReview : public ORXImplementationBase<TestReview, ITestReview> {
 public:
  static const ORXClassDescription& ClassDescription();
  static ORXBaseUnknown* CreateItself();
  static int s_created;
  int Reviews() override { return m_reviews; }
  void AddReview() override { ++m_reviews; }
  int SecondValue() { return 50; }  // ITestSecond: never reached where the class answers it
  int ExtraValue() { return 60; }   // ITestExtra: likewise
 private:
  int m_reviews = 0;
  LiveCount m_live;
};

class TestFactory : public ORXImplementationBase<TestFactory, ITestFactory> {
 public:
  static const ORXClassDescription& ClassDescription();
  static ORXBaseUnknown* CreateItself();
  int FactoryValue() override { return 100; }
  int SecondValue() { return 200; }  // ITestSecond
  int ExtraValue() { return 300; }   // ITestExtra
 private:
  LiveCount m_live;
};

template <class Impl>
class TIEITestSecond : public ORXTieAdapter<ITestSecond, Impl> {
 public:
  using ORXTieAdapter<ITestSecond, Impl>::ORXTieAdapter;
  int SecondValue() override { return this->Target()->SecondValue(); }
 private:
  LiveCount m_live;
};
template <class Impl>
class TIEITestExtra : public ORXTieAdapter<ITestExtra, Impl> {
 public:
  using ORXTieAdapter<ITestExtra, Impl>::ORXTieAdapter;
  int ExtraValue() override { return this->Target()->ExtraValue(); }
 private:
  LiveCount m_live;
};
typedef TIEITestSecond<TestObject> TIEITestSecondTestObject;
typedef TIEITestExtra<TestObject> TIEITestExtraTestObject;
typedef TIEITestSecond<TestFactory> TIEITestSecondTestFactory;
typedef TIEITestExtra<TestFactory> TIEITestExtraTestFactory;
typedef TIEITestSecond<TestReview> TIEITestSecondTestReview;
typedef TIEITestExtra<TestReview> TIEITestExtraTestReview;

ORX_DECLARE_CREATE_BOA(ITestMain, TestObject)
ORX_DECLARE_CREATE_TIE(ITestSecond, TestObject)

// Results of the load-time registrations.
extern bool g_reviewRegistered, g_objectRegistered, g_otherRegistered, g_factoryRegistered;
extern bool g_objectExtraRegistered, g_factoryExtraRegistered;
extern unsigned char g_factoryLateTypeMark;
