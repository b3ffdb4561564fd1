// The library's registration helper, on probe classes registered the way the
// library's classes are: the data extension comes first in this file, so the
// classes it extends are registered after it (the order a linker may give).
#include "ORXCfgRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ORXRefPtr.h"
#include "ORXTie.h"

// Neither probe class that the data extension extends inherits this interface, so a successful
// query for it on either of them can only have gone through the extension.
class ORXICfgProbeReview : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgProbeReview, ORXBaseUnknown)
  virtual int Reviewers() = 0;
};
ORX_DEFINE_IID(ORXICfgProbeReview)

class ORXICfgProbeExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgProbeExpression, ORXBaseUnknown)
  virtual int Kind() = 0;
};
ORX_DEFINE_IID(ORXICfgProbeExpression)

class ORXICfgProbeAnalysis : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgProbeAnalysis, ORXBaseUnknown)
  virtual int Analyse() = 0;
};
ORX_DEFINE_IID(ORXICfgProbeAnalysis)

class ORXCfgProbeReview : public ORXImplementationBase<ORXCfgProbeReview, ORXICfgProbeReview> {
public:
  static const ORXClassDescription& ClassDescription();
  // The nothrow form gives a null pointer when memory runs out instead of an exception, so a
  // caller sees the failure in the returned value. The result carries one reference, which the
  // tests take over with Adopt.
  static ORXBaseUnknown* CreateItself() { return new (std::nothrow) ORXCfgProbeReview; }
  int Reviewers() override { return 3; }
};

class ORXCfgProbeFilter : public ORXImplementationBase<ORXCfgProbeFilter, ORXICfgProbeExpression> {
public:
  static const ORXClassDescription& ClassDescription();
  static ORXBaseUnknown* CreateItself() { return new (std::nothrow) ORXCfgProbeFilter; }
  int Kind() override { return 1; }
  // This is neither virtual nor an override, because the class does not derive from
  // ORXICfgProbeAnalysis. An interface pointer reaches it only through the adapter below, and the
  // value 11 shows that the call arrived here.
  int Analyse() { return 11; }
};

// The adapter is a separate object that implements the interface and forwards to the filter. Its
// name follows the same pattern, interface then class, as the CreateTIE function named in the
// filter's interface table.
class TIEORXICfgProbeAnalysisORXCfgProbeFilter : public ORXTieAdapter<ORXICfgProbeAnalysis, ORXCfgProbeFilter> {
public:
  using ORXTieAdapter::ORXTieAdapter;
  int Analyse() override { return Target()->Analyse(); }
};

class ORXCfgProbeEffectivity : public ORXImplementationBase<ORXCfgProbeEffectivity, ORXICfgProbeExpression> {
public:
  static const ORXClassDescription& ClassDescription();
  static ORXBaseUnknown* CreateItself() { return new (std::nothrow) ORXCfgProbeEffectivity; }
  int Kind() override { return 2; }
};

// Kind gives 4 here, against 1 and 2 in the other two expression probes, so the test that creates
// an object by name can tell which class was made.
class ORXCfgProbeFactory : public ORXImplementationBase<ORXCfgProbeFactory, ORXICfgProbeExpression> {
public:
  static const ORXClassDescription& ClassDescription();
  static ORXBaseUnknown* CreateItself() { return new (std::nothrow) ORXCfgProbeFactory; }
  int Kind() override { return 4; }
};

class ORXCfgProbeEngineObject : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(ORXCfgProbeEngineObject)
};

// Read before any registration of this file has run: the meta class is made
// from the table all the same.
static ORXMetaClass* const s_metaBeforeRegistration = ORXCfgProbeEffectivity::MetaObject();

// This defines the create function that the table right after it names, so it has to stand before
// the table. The other registrations below keep the same order: create functions, interface table,
// class.
ORX_DEFINE_CREATE_BOA(ORXICfgProbeReview, ORXCfgProbeReview)
ORX_CFG_INTERFACES(ORXCfgProbeReview) = {
    ORX_INTERFACE_ENTRY(ORXICfgProbeReview, CreateBOAORXICfgProbeReviewORXCfgProbeReview)};
// The list holds the extended classes beyond the one given as the fourth argument and ends with a
// null pointer. Here ORXCfgProbeFilter comes from the argument and ORXCfgProbeEffectivity from the
// list, two in all.
static const char* const s_reviewAlsoExtends[] = {"ORXCfgProbeEffectivity", nullptr};
// Partners are given as strings, so nothing here needs their registrations to have run. Statics of
// one source file are initialised from top to bottom, so moving this block below the two partners
// would take away the order that the tests are about.
ORX_CFG_REGISTER_CLASS(ORXCfgProbeReview, ORXTypeOfClass_DataExtension, ORXICfgProbeReview,
                       "ORXCfgProbeFilter", s_reviewAlsoExtends)

ORX_DEFINE_CREATE_BOA(ORXICfgProbeExpression, ORXCfgProbeFilter)
ORX_DEFINE_CREATE_TIE(ORXICfgProbeAnalysis, ORXCfgProbeFilter)
ORX_CFG_INTERFACES(ORXCfgProbeFilter) = {
    ORX_INTERFACE_ENTRY(ORXICfgProbeExpression, CreateBOAORXICfgProbeExpressionORXCfgProbeFilter),
    ORX_INTERFACE_ENTRY(ORXICfgProbeAnalysis, CreateTIEORXICfgProbeAnalysisORXCfgProbeFilter)};
// The class extends nothing, so the fourth argument is the text ORXnull and the list is null. The
// meta class hands that text back as it stands, which the first test checks.
ORX_CFG_REGISTER_CLASS(ORXCfgProbeFilter, ORXTypeOfClass_Implementation, ORXICfgProbeExpression, "ORXnull",
                       nullptr)

ORX_DEFINE_CREATE_BOA(ORXICfgProbeExpression, ORXCfgProbeEffectivity)
ORX_CFG_INTERFACES(ORXCfgProbeEffectivity) = {
    ORX_INTERFACE_ENTRY(ORXICfgProbeExpression, CreateBOAORXICfgProbeExpressionORXCfgProbeEffectivity)};
ORX_CFG_REGISTER_CLASS(ORXCfgProbeEffectivity, ORXTypeOfClass_Implementation, ORXICfgProbeExpression,
                       "ORXnull", nullptr)

ORX_DEFINE_CREATE_BOA(ORXICfgProbeExpression, ORXCfgProbeFactory)
ORX_CFG_INTERFACES(ORXCfgProbeFactory) = {
    ORX_INTERFACE_ENTRY(ORXICfgProbeExpression, CreateBOAORXICfgProbeExpressionORXCfgProbeFactory)};
// For a late type the fourth argument is the name under which objects are created:
// ORXObject::CreateByName is given ORXCfgProbeFactory_LT, not the class name.
ORX_CFG_REGISTER_CLASS(ORXCfgProbeFactory, ORXTypeOfClass_LateType, ORXICfgProbeExpression,
                       "ORXCfgProbeFactory_LT", nullptr)

ORX_CFG_ENGINE_TYPE(ORXCfgProbeEngineObject, PLMCfgInObject)

ORX_CFG_LATE_TYPE(ORXCfgProbeFactory)

TEST(ORXCfgRegistration, MetaClassesCarryTheTableArguments) {
  // Each row repeats the arguments of one registration above, so a changed registration needs its
  // row changed as well. The size is taken with sizeof, so it follows the class by itself.
  struct Row {
    const char* name;
    ENUMTypeOfClass kind;
    const char* mainInterface;
    const char* fourthName;
    size_t size;
  };
  const Row rows[] = {
      {"ORXCfgProbeReview", ORXTypeOfClass_DataExtension, "ORXICfgProbeReview", "ORXCfgProbeFilter",
       sizeof(ORXCfgProbeReview)},
      {"ORXCfgProbeFilter", ORXTypeOfClass_Implementation, "ORXICfgProbeExpression", "ORXnull",
       sizeof(ORXCfgProbeFilter)},
      {"ORXCfgProbeEffectivity", ORXTypeOfClass_Implementation, "ORXICfgProbeExpression", "ORXnull",
       sizeof(ORXCfgProbeEffectivity)},
      {"ORXCfgProbeFactory", ORXTypeOfClass_LateType, "ORXICfgProbeExpression", "ORXCfgProbeFactory_LT",
       sizeof(ORXCfgProbeFactory)},
  };
  for (const Row& row : rows) {
    const ORXMetaClass* meta = fct_FindMetaObject(row.name);
    // The fatal form is needed because the next lines dereference the pointer. The same holds for
    // the main interface two lines down.
    ASSERT_NE(meta, nullptr) << row.name;
    EXPECT_EQ(meta->GetTypeOfClass(), row.kind) << row.name;
    ASSERT_NE(meta->GetMainInterfaceMeta(), nullptr) << row.name;
    EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), row.mainInterface) << row.name;
    EXPECT_STREQ(meta->GetAssociatedName(), row.fourthName) << row.name;
    EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl") << row.name;
    EXPECT_EQ(meta->GetInstanceSize(), row.size) << row.name;
  }
  // The pointer was taken during static initialisation. Its being equal now shows that the later
  // registration kept that meta class and did not make a second one.
  EXPECT_EQ(s_metaBeforeRegistration, ORXCfgProbeEffectivity::MetaObject());
}

TEST(ORXCfgRegistration, ExtensionRegisteredBeforeItsPartnersExtendsThemAll) {
  const ORXMetaClass* review = fct_FindMetaObject("ORXCfgProbeReview");
  ASSERT_NE(review, nullptr);
  // The order is part of the expectation: the fourth argument's class first, then the names of the
  // null-ended list.
  EXPECT_EQ(review->GetExtendedClasses(),
            (std::vector<std::string>{"ORXCfgProbeFilter", "ORXCfgProbeEffectivity"}));
  // Both partners answer the extension's interface.
  for (ORXBaseUnknown* object : {ORXCfgProbeFilter::CreateItself(), ORXCfgProbeEffectivity::CreateItself()}) {
    // The owner takes over the reference that came with the new object, so the raw pointer stays
    // valid for the query below and the object is released at the end of the pass.
    ORXRefPtr<ORXBaseUnknown> owner = ORXRefPtr<ORXBaseUnknown>::Adopt(object);
    ORXRefPtr<ORXICfgProbeReview> review;
    ASSERT_EQ(object->QueryInterface(IID_ORXICfgProbeReview, getter_AddRefs(review)), S_OK);
    EXPECT_EQ(review->Reviewers(), 3);
  }
}

TEST(ORXCfgRegistration, DictionaryEntriesAndLateType) {
  // The further interface answers through its adapter.
  ORXRefPtr<ORXBaseUnknown> filter = ORXRefPtr<ORXBaseUnknown>::Adopt(ORXCfgProbeFilter::CreateItself());
  ORXRefPtr<ORXICfgProbeAnalysis> analysis;
  ASSERT_EQ(filter->QueryInterface(IID_ORXICfgProbeAnalysis, getter_AddRefs(analysis)), S_OK);
  EXPECT_EQ(analysis->Analyse(), 11);
  // The late type makes its class by name.
  ORXRefPtr<ORXICfgProbeExpression> made;
  // The name given is the late type's and the result is asked for as an interface, so the test
  // never names the C++ class to make the object.
  ASSERT_EQ(ORXObject::CreateByName("ORXCfgProbeFactory_LT", IID_ORXICfgProbeExpression, getter_AddRefs(made)),
            S_OK);
  EXPECT_EQ(made->Kind(), 4);
  EXPECT_EQ(CfgLateTypeMark_ORXCfgProbeFactory, 1);
}

TEST(ORXCfgRegistration, EngineTypeIsMadeOnceWithItsParent) {
  PLMCfgInObjectTypeClass* type = ORXCfgProbeEngineObject::sType();
  ASSERT_NE(type, nullptr);
  // A second call has to give the same address, because types are compared by pointer, as in the
  // parent check below.
  EXPECT_EQ(type, ORXCfgProbeEngineObject::sType());
  EXPECT_STREQ(type->GetName(), "ORXCfgProbeEngineObject");
  EXPECT_EQ(type->GetParent(), PLMCfgInObject::sType());
  ORXCfgProbeEngineObject probe;
  PLMCfgInObject plain;
  // The pointer is first turned into one to the parent type, so the cast has to find the real type
  // at run time. For the plain parent object below it gives null.
  EXPECT_EQ(ORXCfgProbeEngineObject::cast(static_cast<PLMCfgInObject*>(&probe)), &probe);
  EXPECT_EQ(ORXCfgProbeEngineObject::cast(&plain), nullptr);
}
