/*
 * Checks that a data extension gives an object its operation-input domain. A test class is
 * attached to the extension through its meta object, two objects of that class are queried for the
 * interface, and a value set through the first must not show in the second. Querying the first
 * object again must return the same extension object, which is where the value is kept between
 * calls.
 */
#include "ORXICfgOperationInputDomain.h"

#include <gtest/gtest.h>

#include "ORXICfgExpressionTransaction.h"
#include "ORXRefPtr.h"

namespace {

// A class that the extension is also made to extend, standing for an
// expression class.
class TestExpression : public ORXImplementationBase<TestExpression, ORXICfgExpressionTransaction> {
public:
  static const ORXClassDescription& ClassDescription();
};
ORX_DEFINE_CREATE_BOA(ORXICfgExpressionTransaction, TestExpression)
const ORXInterfaceEntry s_interfaces[] = {
    ORX_INTERFACE_ENTRY(ORXICfgExpressionTransaction, CreateBOAORXICfgExpressionTransactionTestExpression)};
// The 1 is the length of s_interfaces and has to change with it.
const ORXClassDescription s_class = {"TestExpression", ORXTypeOfClass_Implementation,
                                     &ORXICfgExpressionTransaction::MetaObject, "ORXnull", "tests",
                                     sizeof(TestExpression), s_interfaces, 1, nullptr};
const ORXClassDescription& TestExpression::ClassDescription() { return s_class; }

TEST(ORXCfgOperationInputDomain, EachExtendedObjectHoldsItsOwnDomain) {
  ORXMetaClass* meta = fct_FindMetaObject("ORXCfgOperationInputDomain");
  ASSERT_NE(meta, nullptr) << "registered at load";
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_DataExtension);
  EXPECT_TRUE(meta->IsExtensionOf(ORXCfgOperationInputDomain::ExtendedClassName));
  // Comes before the queries below, which rely on the extension being attached to TestExpression.
  ASSERT_TRUE(SUCCEEDED(meta->SetExtensionOf(TestExpression::MetaObject())));

  auto first = ORXRefPtr<TestExpression>::Adopt(new TestExpression);
  auto second = ORXRefPtr<TestExpression>::Adopt(new TestExpression);
  ORXRefPtr<ORXICfgOperationInputDomain> d1, d2;
  ASSERT_EQ(first->QueryInterface(IID_ORXICfgOperationInputDomain, getter_AddRefs(d1)), S_OK);
  ASSERT_EQ(second->QueryInterface(IID_ORXICfgOperationInputDomain, getter_AddRefs(d2)), S_OK);
  // Starts from a value other than the expected Unset, so the check fails if GetDomain leaves its
  // argument untouched.
  ORXCfgDiversityDomain domain = CfgDomain_DWS;
  EXPECT_EQ(d1->GetDomain(domain), S_OK);
  EXPECT_EQ(domain, CfgDomain_Unset);
  EXPECT_EQ(d1->SetDomain(CfgDomain_ConfigChange_Variant), S_OK);
  EXPECT_EQ(d1->GetDomain(domain), S_OK);
  EXPECT_EQ(domain, CfgDomain_ConfigChange_Variant);
  EXPECT_EQ(d2->GetDomain(domain), S_OK);
  EXPECT_EQ(domain, CfgDomain_Unset) << "one domain per object";
  ORXRefPtr<ORXICfgOperationInputDomain> again;
  ASSERT_EQ(first->QueryInterface(IID_ORXICfgOperationInputDomain, getter_AddRefs(again)), S_OK);
  EXPECT_EQ(again.get(), d1.get()) << "the same extension object";
}

}  // namespace
