// The reviewer-list extension: its registration, the list operations and
// their trace, and one extension per object whatever interface it is asked
// through, on the three expression classes it extends and on a probe class
// with two interfaces (the main one and one through an adapter).
#include "ORXCfgExpressionReview.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ORXCfgChangeExpression.h"
#include "ORXCfgEffectivityExpression.h"
#include "ORXCfgFilterExpression.h"
#include "ORXCfgRegistration.h"
#include "ORXICfgChangeExpression.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgOperationInputDomain.h"
#include "ORXICfgPrivateEffectivityExpression.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXICfgPrivateFilterExpression.h"
#include "ORXRefPtr.h"
#include "ORXTie.h"

// Neither probe interface adds a method. The tests need no more than two different interface
// pointers on one object.
class ORXICfgReviewProbe : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgReviewProbe, ORXBaseUnknown)
};
ORX_DEFINE_IID(ORXICfgReviewProbe)

class ORXICfgReviewProbeOther : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgReviewProbeOther, ORXBaseUnknown)
};
ORX_DEFINE_IID(ORXICfgReviewProbeOther)

class ORXCfgReviewProbe : public ORXImplementationBase<ORXCfgReviewProbe, ORXICfgReviewProbe> {
public:
  static const ORXClassDescription& ClassDescription();
  // The new object carries one reference, which the caller takes over with Adopt.
  static ORXBaseUnknown* CreateItself() { return new ORXCfgReviewProbe; }
};

// This adapter is an object of its own with its own address, unlike the main interface, which the
// implementation class inherits directly. It gives the tests a second way to reach the extension.
class TIEORXICfgReviewProbeOtherORXCfgReviewProbe : public ORXTieAdapter<ORXICfgReviewProbeOther, ORXCfgReviewProbe> {
public:
  using ORXTieAdapter::ORXTieAdapter;
};

// The two macros define the creation functions listed in the table below. Their names are made of
// the prefix, the interface and the class, so renaming a class means changing the table too.
ORX_DEFINE_CREATE_BOA(ORXICfgReviewProbe, ORXCfgReviewProbe)
ORX_DEFINE_CREATE_TIE(ORXICfgReviewProbeOther, ORXCfgReviewProbe)
ORX_CFG_INTERFACES(ORXCfgReviewProbe) = {
    ORX_INTERFACE_ENTRY(ORXICfgReviewProbe, CreateBOAORXICfgReviewProbeORXCfgReviewProbe),
    ORX_INTERFACE_ENTRY(ORXICfgReviewProbeOther, CreateTIEORXICfgReviewProbeOtherORXCfgReviewProbe)};
ORX_CFG_REGISTER_CLASS(ORXCfgReviewProbe, ORXTypeOfClass_Implementation, ORXICfgReviewProbe, "ORXnull", nullptr)

namespace {

std::vector<std::string> Names(const ORXListValORXUnicodeString& in_list) {
  std::vector<std::string> out;
  // ORXListVal counts from 1, so the loop runs to Size() inclusive.
  for (int i = 1; i <= in_list.Size(); ++i) out.push_back(in_list[i].str());
  return out;
}

ORXListValORXUnicodeString List(std::initializer_list<const char*> in_names) {
  ORXListValORXUnicodeString out;
  for (const char* n : in_names) out.Append(n);
  return out;
}

// A probe object that the extension extends.
class ExpressionReview : public testing::Test {
protected:
  // Runs once, before the first test of the fixture, and must come before SetUp, which can query
  // the reviewer interface on a probe only after the probe class has been added. The addition
  // stays in the process-wide registration, so tests outside the fixture can see it too.
  static void SetUpTestSuite() {
    ORXMetaClass* meta = fct_FindMetaObject("ORXCfgExpressionReview");
    ASSERT_NE(meta, nullptr);
    ASSERT_TRUE(SUCCEEDED(meta->SetExtensionOf("ORXCfgReviewProbe")));
  }
  void SetUp() override {
    // GoogleTest builds a new fixture for each test, so each one has a new probe whose list is
    // still the default.
    ASSERT_EQ(probe->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review)), S_OK);
    ASSERT_TRUE(review);
  }

  // Adopt takes over the reference the object was created with. Counting another one would leave
  // the object with a reference nobody releases.
  ORXRefPtr<ORXBaseUnknown> probe = ORXRefPtr<ORXBaseUnknown>::Adopt(ORXCfgReviewProbe::CreateItself());
  ORXRefPtr<ORXICfgExpressionReview> review;
};

TEST(ORXCfgExpressionReviewRegistration, DataExtensionOfTheThreeExpressionClasses) {
  const ORXMetaClass* meta = fct_FindMetaObject("ORXCfgExpressionReview");
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_DataExtension);
  ASSERT_NE(meta->GetMainInterfaceMeta(), nullptr);
  EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), "ORXICfgExpressionReview");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXCfgFilterExpression");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  EXPECT_EQ(meta->GetInstanceSize(), sizeof(ORXCfgExpressionReview));
  // In this order; the tests below add their probe class after them.
  std::vector<std::string> extended = meta->GetExtendedClasses();
  // Guards the resize below, which would pad a shorter list with empty names. The cut to three is
  // needed because the fixture may already have added the probe class, depending on the order in
  // which the tests run.
  ASSERT_GE(extended.size(), 3u);
  extended.resize(3);
  EXPECT_EQ(extended, (std::vector<std::string>{"ORXCfgFilterExpression", "ORXCfgEffectivityExpression",
                                                "ORXCfgChangeExpression"}));
  PLMCfgInTraceClass* channel = PLMCfgInTraceClass::Find("ORXCfgExpressionReview");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->GetCategory(), "CfgExp");
}

TEST_F(ExpressionReview, OneExtensionPerObjectWhateverInterfaceAsks) {
  // Through the adapter of the other interface: the same extension, same list.
  ORXRefPtr<ORXICfgReviewProbeOther> other;
  ASSERT_EQ(probe->QueryInterface(IID_ORXICfgReviewProbeOther, getter_AddRefs(other)), S_OK);
  // If the adapter had the probe's own address, asking through it would prove nothing, so this is
  // a precondition for the checks that follow.
  ASSERT_NE(static_cast<void*>(other.get()), static_cast<void*>(probe.get()));
  ORXRefPtr<ORXICfgExpressionReview> viaOther;
  ASSERT_EQ(other->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(viaOther)), S_OK);
  EXPECT_EQ(viaOther.get(), review.get());
  ASSERT_EQ(review->AddReviewer("variantReviewer"), S_OK);
  // The name was added through one pointer and is read through the other, so the list is shared
  // and not merely equal.
  EXPECT_EQ(Names(viaOther->GetReviewers()), std::vector<std::string>{"variantReviewer"});

  // Back from the extension to its object.
  ORXRefPtr<ORXBaseUnknown> identity;
  // Asking the extension for the base interface gives the extended object's identity, not the
  // address of the extension.
  ASSERT_EQ(viaOther->QueryInterface(IID_ORXBaseUnknown, getter_AddRefs(identity)), S_OK);
  EXPECT_EQ(identity.get(), probe.get());

  // Another object has its own list, starting as the default.
  ORXRefPtr<ORXBaseUnknown> second = ORXRefPtr<ORXBaseUnknown>::Adopt(ORXCfgReviewProbe::CreateItself());
  ORXRefPtr<ORXICfgExpressionReview> secondReview;
  ASSERT_EQ(second->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(secondReview)), S_OK);
  EXPECT_NE(secondReview.get(), review.get());
  EXPECT_EQ(secondReview->GetReviewers(), ORXICfgExpressionReview::GetDefaultReviewers());

  // A reference on the extension keeps its object alive.
  ORXICfgExpressionReview* kept = secondReview.get();
  // The reference is taken by hand before both smart pointers let go. From then on it alone holds
  // the object and its extension, and the AddReviewer call below would touch freed memory if it
  // did not keep the object alive.
  kept->AddRef();
  secondReview = nullptr;
  second = nullptr;
  EXPECT_EQ(kept->AddReviewer("notReviewer"), S_OK);
  kept->Release();  // the object goes with its extension (LSan checks)
}

// Every interface of an expression reaches its one reviewer list; another
// object of the class has its own. The effectivity also keeps the platform's
// domain extension beside it.
TEST(ORXCfgExpressionReviewOnExpressions, EachExpressionHasOneListForAllItsInterfaces) {
  struct Row {
    const char* className;
    // A function and not a ready object, because the loop needs two separate objects per row and
    // the end of the test one more.
    std::function<ORXBaseUnknown*()> make;  // a new object, one reference
    std::vector<const IID*> interfaces;
  };
  const Row rows[] = {
      {"ORXCfgEffectivityExpression",
       [] {
         // CoreIdentity gives the pointer that Adopt takes over; ClassName is then checked on it
         // to show which class stands behind it.
         return (new ORXCfgEffectivityExpression(CfgDomain_ConfigChange_Variant, PLMCfgExpressionView_None, nullptr))
             ->CoreIdentity();
       },
       {&IID_ORXICfgEffectivityExpression, &IID_ORXICfgPrivateExpression, &IID_ORXICfgPrivateEffectivityExpression,
        &IID_ORXICfgExpressionAnalysis}},
      {"ORXCfgFilterExpression", [] { return (new ORXCfgFilterExpression(CfgDomain_ConfigChange))->CoreIdentity(); },
       {&IID_ORXICfgFilterExpression, &IID_ORXICfgPrivateExpression, &IID_ORXICfgExpressionAnalysis,
        &IID_ORXICfgPrivateFilterExpression}},
      {"ORXCfgChangeExpression", [] { return (new ORXCfgChangeExpression(CfgDomain_ConfigChange))->CoreIdentity(); },
       {&IID_ORXICfgChangeExpression, &IID_ORXICfgPrivateExpression, &IID_ORXICfgExpressionAnalysis}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    ORXRefPtr<ORXBaseUnknown> object = ORXRefPtr<ORXBaseUnknown>::Adopt(row.make());
    ASSERT_TRUE(object);
    EXPECT_STREQ(object->ClassName(), row.className);
    ORXRefPtr<ORXICfgExpressionReview> review;
    ASSERT_EQ(object->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review)), S_OK);
    EXPECT_EQ(review->GetReviewers(), ORXICfgExpressionReview::GetDefaultReviewers());
    // Changes the list before the loop, so that each interface below has to show a value that
    // differs from a new extension's. The expected list holds this name alone, so it also relies
    // on no default names staying in front of it.
    ASSERT_EQ(review->AddReviewer("evolutionReviewer"), S_OK);

    for (const IID* iid : row.interfaces) {
      // Together with the class name above, this tells in a failure message which interface of
      // which class was asked.
      SCOPED_TRACE(iid->m_name);
      ORXRefPtr<ORXBaseUnknown> itf;
      ASSERT_EQ(object->QueryInterface(*iid, getter_AddRefs(itf)), S_OK);
      ORXRefPtr<ORXICfgExpressionReview> again;
      // The query goes through the interface just obtained and not through the object, so it tests
      // the way each interface leads to the extension.
      ASSERT_EQ(itf->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(again)), S_OK);
      EXPECT_EQ(again.get(), review.get());
      EXPECT_EQ(Names(again->GetReviewers()), std::vector<std::string>{"evolutionReviewer"});
    }

    // Made while the first object is still held, so different addresses really mean different
    // extensions.
    ORXRefPtr<ORXBaseUnknown> other = ORXRefPtr<ORXBaseUnknown>::Adopt(row.make());
    ORXRefPtr<ORXICfgExpressionReview> otherReview;
    ASSERT_EQ(other->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(otherReview)), S_OK);
    EXPECT_NE(otherReview.get(), review.get());
    EXPECT_EQ(otherReview->GetReviewers(), ORXICfgExpressionReview::GetDefaultReviewers());
  }

  // From the reviewer extension the query must reach another extension of the same object. The
  // domain was given to the constructor in rows[0], so reading it back proves that it is the right
  // object's.
  ORXRefPtr<ORXBaseUnknown> eff = ORXRefPtr<ORXBaseUnknown>::Adopt(rows[0].make());
  ORXRefPtr<ORXICfgExpressionReview> review;
  ASSERT_EQ(eff->QueryInterface(IID_ORXICfgExpressionReview, getter_AddRefs(review)), S_OK);
  ORXRefPtr<ORXICfgOperationInputDomain> domain;
  ASSERT_EQ(review->QueryInterface(IID_ORXICfgOperationInputDomain, getter_AddRefs(domain)), S_OK);
  // Starts from a value that differs from the expected one, so a GetDomain that returned S_OK
  // without writing would be noticed.
  ORXCfgDiversityDomain held = CfgDomain_Unset;
  EXPECT_EQ(domain->GetDomain(held), S_OK);
  EXPECT_EQ(held, CfgDomain_ConfigChange_Variant);
}

TEST_F(ExpressionReview, ListOperations) {
  EXPECT_EQ(review->GetReviewers(), ORXICfgExpressionReview::GetDefaultReviewers());

  EXPECT_EQ(review->AddReviewer("notReviewer"), S_OK);
  EXPECT_EQ(review->AddReviewer("variantReviewer"), S_OK);
  // A name already in the list is not added again. S_FALSE is a success code, so SUCCEEDED cannot
  // tell it from S_OK and the tests compare the exact value.
  EXPECT_EQ(review->AddReviewer("notReviewer"), S_FALSE);
  EXPECT_EQ(Names(review->GetReviewers()), (std::vector<std::string>{"notReviewer", "variantReviewer"}));

  // A copy: changing it leaves the extension alone.
  ORXListValORXUnicodeString copy = review->GetReviewers();
  // Both an added entry and a changed one are tried, as either could show through if the storage
  // were shared. Index 1 is the first entry.
  copy.Append("evolutionReviewer");
  copy[1] = "x";
  EXPECT_EQ(Names(review->GetReviewers()), (std::vector<std::string>{"notReviewer", "variantReviewer"}));

  // SetReviewers keeps order and repeats; RemoveReviewer takes every copy.
  EXPECT_EQ(review->SetReviewers(List({"variantReviewer", "evolutionReviewer", "variantReviewer"})), S_OK);
  EXPECT_EQ(Names(review->GetReviewers()),
            (std::vector<std::string>{"variantReviewer", "evolutionReviewer", "variantReviewer"}));
  EXPECT_EQ(review->RemoveReviewer("variantReviewer"), S_OK);
  EXPECT_EQ(Names(review->GetReviewers()), std::vector<std::string>{"evolutionReviewer"});
  // Nothing is left to remove, which is reported with S_FALSE and not as an error.
  EXPECT_EQ(review->RemoveReviewer("variantReviewer"), S_FALSE);
  EXPECT_EQ(review->RemoveReviewer("EvolutionReviewer"), S_FALSE);  // names compare exactly

  EXPECT_EQ(review->ResetToDefaultReviewers(), S_OK);
  EXPECT_EQ(review->GetReviewers(), ORXICfgExpressionReview::GetDefaultReviewers());
}

TEST_F(ExpressionReview, OperationsDumpTheirNamesAndResults) {
  // The expected dump is built from the actual default list, so the test holds whatever names that
  // list contains: a count, one line per name and the code.
  std::vector<std::string> defaults{"nbReviewers = " + std::to_string(ORXICfgExpressionReview::GetDefaultReviewers().Size())};
  for (const std::string& name : Names(ORXICfgExpressionReview::GetDefaultReviewers()))
    defaults.push_back("reviewer = [" + name + "]");
  defaults.push_back("rc = S_OK");
  struct Row {
    const char* what;
    std::function<void(ORXICfgExpressionReview&)> call;
    std::vector<std::string> body;  // the body lines, in order
  };
  // The rows run in order on one object and build on each other. The second AddReviewer gives
  // S_FALSE because of the first, and GetReviewers dumps what SetReviewers stored. GetReviewers
  // has no rc line, since it returns the list itself. A row moved or inserted changes what later
  // rows must expect.
  const Row rows[] = {
      {"AddReviewer", [](ORXICfgExpressionReview& r) { r.AddReviewer("notReviewer"); },
       {"in_reviewerName = [notReviewer]", "rc = S_OK"}},
      {"AddReviewer again", [](ORXICfgExpressionReview& r) { r.AddReviewer("notReviewer"); },
       {"in_reviewerName = [notReviewer]", "rc = S_FALSE"}},
      {"SetReviewers", [](ORXICfgExpressionReview& r) { r.SetReviewers(List({"a", "notReviewer"})); },
       {"nbReviewers = 2", "reviewer = [a]", "reviewer = [notReviewer]", "rc = S_OK"}},
      {"GetReviewers", [](ORXICfgExpressionReview& r) { r.GetReviewers(); },
       {"nbReviewers = 2", "reviewer = [a]", "reviewer = [notReviewer]"}},
      {"RemoveReviewer", [](ORXICfgExpressionReview& r) { r.RemoveReviewer("b"); },
       {"in_reviewerName = [b]", "rc = S_FALSE"}},
      {"ResetToDefaultReviewers", [](ORXICfgExpressionReview& r) { r.ResetToDefaultReviewers(); }, defaults},
  };
  for (const Row& row : rows) {
    // A new capture for each row keeps the lines of earlier calls out of the counts.
    CfgTraceCapture capture("ORXCfgExpressionReview");
    row.call(*review);
    std::vector<std::string> body;
    int entries = 0, exits = 0;
    for (const PLMCfgInTraceLine& line : capture.Of("ORXCfgExpressionReview")) {
      // Level 0 marks a body line, 1 the entry into an operation and 2 its exit. The comparisons
      // below add 1 when true and 0 otherwise.
      if (line.level == 0) body.push_back(line.Text());
      entries += line.level == 1;
      exits += line.level == 2;
    }
    EXPECT_EQ(body, row.body) << row.what;
    // Exactly one entry and one exit also means that no operation is carried out through another
    // traced one: a reset that called a traced SetReviewers would count two.
    EXPECT_EQ(entries, 1) << row.what;
    EXPECT_EQ(exits, 1) << row.what;
  }
}

}  // namespace
