/*
 * Checks the JSON form of identifier lists in both directions, the names given to enum values, and
 * the creation of a transaction through the factory. Writing and reading both append to the
 * caller's list, and a refused input leaves that list or string as it was.
 */
#include "ORXCfgModelerServices.h"

#include <gtest/gtest.h>

#include "ORXCfgEnumConversionServices.h"
#include "ORXCfgExpressionTransactionFactory.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgExpressionTransaction.h"

namespace {

TEST(ORXCfgModelerServices, JsonListsEscapeAndReadBack) {
  ORXListValORXPLMID ids;
  ids.Append(ORXPLMID("plm:car"));
  ids.Append(ORXPLMID("say \"hi\"\\now", "plm:Logical"));
  ids.Append(ORXPLMID("modèle/ö"));
  ORXListValORXUnicodeString texts;
  texts.Append("earlier");
  ASSERT_EQ(ORXCfgModelerServices::BuildJsonList(ids, texts), S_OK);
  ASSERT_EQ(texts.Size(), 2) << "appended";
  // A second identifier part follows a bar; an identifier with one part has none. Quotes and
  // backslashes are escaped, while accented letters stay as they are.
  EXPECT_EQ(texts[2], "[\"plm:car\",\"say \\\"hi\\\"\\\\now|plm:Logical\",\"modèle/ö\"]");
  ORXListValORXPLMID back;
  ASSERT_EQ(ORXCfgModelerServices::ReadJsonList(texts[2], back), S_OK);
  EXPECT_TRUE(back == ids);

  ORXListValORXPLMID none;
  ASSERT_EQ(ORXCfgModelerServices::BuildJsonList(none, texts), S_OK);
  EXPECT_EQ(texts[3], "[]");
  ASSERT_EQ(ORXCfgModelerServices::ReadJsonList(" [ \"a\" , \"b\" ] ", back), S_OK);
  // Three identifiers from the first reading plus a and b; blanks around the tokens are skipped.
  EXPECT_EQ(back.Size(), 5);

  ORXListValORXPLMID bad;
  bad.Append(ORXPLMID("line\nbreak"));
  EXPECT_EQ(ORXCfgModelerServices::BuildJsonList(bad, texts), E_INVALIDARG);
  EXPECT_EQ(texts.Size(), 3) << "nothing appended";
}

TEST(ORXCfgModelerServices, TextsThatAreNoListOfIdentifiersAreRefused) {
  const char* const refused[] = {"", "plm:car", "[", "[\"a\"", "[\"a\",]", "[\"a\" \"b\"]", "[1]", "[\"a\"] x",
                                 "[\"\"]", "[\"a\\q\"]", "[\"\\u00e9\"]", "[\"a|a\"]", "{\"a\":1}"};
  for (const char* text : refused) {
    ORXListValORXPLMID ids;
    ids.Append(ORXPLMID("keep"));
    EXPECT_EQ(ORXCfgModelerServices::ReadJsonList(text, ids), E_INVALIDARG) << text;
    EXPECT_EQ(ids.Size(), 1) << text;
  }
}

TEST(ORXCfgEnumConversionServices, NamesOfSelectionStatusesAndDomains) {
  const char* const labels[] = {"User", "Default", "Rule"};
  // Statuses start at 1, hence labels[s - 1], and 0 is refused below. Domains start at 0, and 6 is
  // the first value past the last name.
  for (int s = 1; s <= 3; ++s) {
    ORXUnicodeString label;
    EXPECT_EQ(ORXCfgEnumConversionServices::ConvertSelectionStatus(static_cast<ORXCfgSelectionStatus>(s), label), S_OK);
    EXPECT_EQ(label, labels[s - 1]);
  }
  const char* const domains[] = {"Unset", "DWS", "ConfigChange", "EngineeringActivation", "Evolution", "Variant"};
  for (int d = 0; d <= 5; ++d) {
    ORXUnicodeString name;
    EXPECT_EQ(ORXCfgEnumConversionServices::ConvertDiversityDomain(static_cast<ORXCfgDiversityDomain>(d), name), S_OK);
    EXPECT_EQ(name, domains[d]);
  }
  ORXUnicodeString untouched("keep");
  EXPECT_EQ(ORXCfgEnumConversionServices::ConvertSelectionStatus(static_cast<ORXCfgSelectionStatus>(0), untouched),
            E_INVALIDARG);
  EXPECT_EQ(ORXCfgEnumConversionServices::ConvertDiversityDomain(static_cast<ORXCfgDiversityDomain>(6), untouched),
            E_INVALIDARG);
  EXPECT_EQ(untouched, "keep");
}

// The library registers the factory's late type: the facade hands out a new
// transaction with one reference for its caller.
TEST(ORXCfgExpressionTransactionFactory, TheRegisteredFactoryGivesATransaction) {
  // An empty dictionary list and a null second argument are enough to obtain a transaction.
  ORXListPtrORXICfgDictionary none;
  ORXICfgExpressionTransaction* pTrans = ORXCfgExpressionTransactionFactory::GetExpressionTransaction(none, nullptr);
  ASSERT_NE(pTrans, nullptr);
  pTrans->Release();
}

}  // namespace
