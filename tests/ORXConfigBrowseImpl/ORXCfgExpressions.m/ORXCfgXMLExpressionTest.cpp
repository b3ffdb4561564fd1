/*
 * Checks an expression object that carries a diversity domain and an XML text, from its class
 * metadata to its two getters. The first test reads the registration and then the interfaces of an
 * object made with new, the second passes domain and text pairs through the constructor and back
 * out. The last hands a construction to a shared lifecycle check.
 */
#include "ORXCfgXMLExpression.h"

#include <gtest/gtest.h>

#include "CfgTrackerRecorder.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXMetaClass.h"
#include "ORXRefPtr.h"

namespace {

TEST(XMLExpression, IsRegisteredButNotMadeByName) {
  const ORXMetaClass* meta = fct_FindMetaObject("ORXCfgXMLExpression");
  // ASSERT rather than EXPECT, since the lines below dereference meta.
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_Implementation);
  EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), "ORXBaseUnknown");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXNull");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  // The creation function answers null although the class is registered, so the tests construct
  // the object directly.
  EXPECT_EQ(CreateBOAORXICfgXMLExpressionORXCfgXMLExpression(nullptr), nullptr);

  auto expression = ORXRefPtr<ORXCfgXMLExpression>::Adopt(new ORXCfgXMLExpression(CfgDomain_DWS, "<x/>"));
  ORXRefPtr<ORXICfgXMLExpression> xml;
  EXPECT_EQ(expression->QueryInterface(IID_ORXICfgXMLExpression, getter_AddRefs(xml)), S_OK);
  // The interface pointer equals the object's own address, so this interface sits at offset zero.
  EXPECT_EQ(static_cast<void*>(xml.get()), static_cast<void*>(expression.get()));
  ORXRefPtr<ORXICfgEffectivityExpression> notAnEffectivity;
  EXPECT_EQ(expression->QueryInterface(IID_ORXICfgEffectivityExpression, getter_AddRefs(notAnEffectivity)),
            E_NOINTERFACE);
}

TEST(XMLExpression, AnswersItsDomainAndTextAsGiven) {
  struct Row {
    int domain;
    const char* text;
  };
  // Domains outside 0 to 5 and empty texts are kept as they are.
  const Row rows[] = {{CfgDomain_Unset, ""}, {CfgDomain_ConfigChange_Variant, "<Expression><AND/></Expression>"},
                      {9, "any text, not parsed"}, {-1, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.domain);
    auto expression = ORXRefPtr<ORXCfgXMLExpression>::Adopt(
        new ORXCfgXMLExpression(ORXCfgDiversityDomain(row.domain), row.text));
    // The text starts as one that no row holds, so a getter answering S_OK without writing would
    // fail the comparison.
    ORXUnicodeString text("caller's");
    ORXCfgDiversityDomain domain = CfgDomain_DWS;
    EXPECT_EQ(expression->GetXMLExpression(text), S_OK);
    EXPECT_EQ(expression->GetDiversityDomain(domain), S_OK);
    EXPECT_EQ(text, ORXUnicodeString(row.text));
    EXPECT_EQ(int(domain), row.domain);
  }
}

TEST(XMLExpression, ConstructionsAndReferencesAreReportedToTheTracker) {
  ExpectTrackedLifecycle("ORXCfgXMLExpression", [] { return new ORXCfgXMLExpression(CfgDomain_ConfigChange, ""); });
}

}  // namespace
