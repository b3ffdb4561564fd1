/*
 * Checks that an effectivity built from a domain, an XML text and a list of identifiers gives
 * those three values back and answers E_NOTIMPL to the other effectivity operations. The fixture
 * builds a fresh object for each test that uses it, and the values are read through the XML
 * interface's adapter, the class itself or the general effectivity interface. Output arguments are
 * filled beforehand, so a value that was replaced can be told from one left alone or appended to.
 * The last two tests look at side effects: the trace lines written while identifiers are read, and
 * the lifecycle reported to the tracker.
 */
#include "ORXCfgEffectivityXMLExpression.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CfgTraceCapture.h"
#include "CfgTrackerRecorder.h"
#include "ORXCfgEffectivityExpressionHandler.h"
#include "ORXMetaClass.h"
#include "ORXRefPtr.h"

namespace {

const char* const kChannel = "ORXCfgEffectivityXMLExpression";

ORXListValORXPLMID Ids(std::initializer_list<const char*> in_ids) {
  ORXListValORXPLMID ids;
  for (const char* id : in_ids) ids.Append(ORXPLMID(id));
  return ids;
}

struct EffectivityXMLExpression : ::testing::Test {
  // Google Test constructs the fixture anew for each test, so a test may release this reference
  // without touching the others.
  ORXRefPtr<ORXCfgEffectivityXMLExpression> expression = ORXRefPtr<ORXCfgEffectivityXMLExpression>::Adopt(
      new ORXCfgEffectivityXMLExpression(CfgDomain_ConfigChange_Evolution, "<Expression/>", Ids({"plm:M", "plm:N"})));
};

TEST_F(EffectivityXMLExpression, IsAnEffectivityThatAnswersItsTextThroughItsAdapter) {
  const ORXMetaClass* meta = fct_FindMetaObject(kChannel);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->GetTypeOfClass(), ORXTypeOfClass_Implementation);
  EXPECT_STREQ(meta->GetMainInterfaceMeta()->GetClassName(), "ORXICfgEffectivityExpression");
  EXPECT_STREQ(meta->GetAssociatedName(), "ORXnull");
  EXPECT_STREQ(meta->GetComponentName(), "ORXConfigBrowseImpl");
  // A null object gives a null adapter instead of an adapter around nothing.
  EXPECT_EQ(CreateBOAORXICfgEffectivityExpressionORXCfgEffectivityXMLExpression(nullptr), nullptr);

  ORXRefPtr<ORXICfgEffectivityXMLExpression> xml;
  ASSERT_EQ(expression->QueryInterface(IID_ORXICfgEffectivityXMLExpression, getter_AddRefs(xml)), S_OK);
  // The addresses differ because the interface is served by a separate adapter object, so the
  // calls below go through it and not straight to the class.
  EXPECT_NE(static_cast<void*>(xml.get()), static_cast<void*>(expression.get()));
  expression.reset();  // the adapter keeps the object alive

  ORXUnicodeString text;
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  // One identifier is put in first: if the getter appended instead of replacing, the list would
  // hold three entries, not the two given at construction.
  ORXListValORXPLMID ids = Ids({"plm:caller"});
  EXPECT_EQ(xml->GetXMLExpression(text), S_OK);
  EXPECT_EQ(xml->GetDiversityDomain(domain), S_OK);
  EXPECT_EQ(xml->GetDictionaries(ids), S_OK);
  EXPECT_EQ(text, ORXUnicodeString("<Expression/>"));
  EXPECT_EQ(domain, CfgDomain_ConfigChange_Evolution);
  EXPECT_TRUE(ids == Ids({"plm:M", "plm:N"})) << "the caller's identifier is discarded";
}

TEST_F(EffectivityXMLExpression, KeepsEmptyTextsUnknownDomainsAndNoIdentifiers) {
  // 7 is cast straight to the enumeration to show that the domain is handed back as stored, with
  // no check or mapping to a default.
  auto bare = ORXRefPtr<ORXCfgEffectivityXMLExpression>::Adopt(
      new ORXCfgEffectivityXMLExpression(ORXCfgDiversityDomain(7), "", ORXListValORXPLMID()));
  // A non-empty start proves that an empty stored text is really written out, since leaving the
  // argument alone would keep these words.
  ORXUnicodeString text("caller's");
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  ORXListValORXPLMID ids = Ids({"plm:caller"});
  EXPECT_EQ(bare->GetXMLExpression(text), S_OK);
  EXPECT_EQ(bare->GetDiversityDomain(domain), S_OK);
  EXPECT_EQ(bare->GetDictionaries(ids), S_OK);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(int(domain), 7);
  EXPECT_EQ(ids.Size(), 0);
}

// Every effectivity operation but GetDiversityDomain answers E_NOTIMPL and
// leaves the caller's arguments as they were.
TEST_F(EffectivityXMLExpression, OtherEffectivityOperationsAreNotImplemented) {
  // Calling through the interface picks its overloads. GetDictionaries with a list of dictionary
  // pointers is one of the unimplemented operations, while the overload taking identifiers, used
  // in the tests above, answers S_OK.
  ORXICfgEffectivityExpression& eff = *expression;
  ORXCfgEffectivityView view = CfgEffectivityView_Source;
  ORXListPtrORXICfgDictionary dictionaries;
  ORXListPtrORXICfgPLMEntity entities;
  ORXListPtrORXICfgFilterable filterables;
  // One element in each vector, so that clearing or appending would both change the sizes checked
  // at the end.
  std::vector<ORXListPtrORXICfgPLMEntity> stacks(1);
  std::vector<ORXListValORXBoolean> cuts(1);
  ORXListValORXBoolean flags;
  flags.Append(TRUE);
  ORXUnicodeString text("caller's");
  ORXCfgXMLContentError error{"caller's"};
  // A marker address that is compared but not dereferenced. Being non-null, it also reveals an
  // operation that resets the handler to null.
  auto* const handlerMark = reinterpret_cast<ORXCfgEffectivityExpressionHandler*>(0x10);
  ORXCfgEffectivityExpressionHandler* handler = handlerMark;
  const auto filter = ORXICfgEffectivityExpression::NO_CRITERIA_FILTER;

  // The lambdas capture by reference, so all calls work on the same arguments and one set of
  // checks after the loop covers them together. The names tell overloads apart when a call fails.
  const std::pair<const char*, std::function<HRESULT()>> calls[] = {
      {"GetEffectivityView", [&] { return eff.GetEffectivityView(view); }},
      {"GetDictionaries", [&] { return eff.GetDictionaries(dictionaries); }},
      {"stacks", [&] { return eff.GetOrderedStackOfOperationHandlers(view, stacks, cuts); }},
      {"stack", [&] { return eff.GetOrderedStackOfOperationHandlers(view, entities, flags); }},
      {"applied", [&] { return eff.GetOrderedStackOfAppliedChanges(view, entities, flags); }},
      {"GetXML mode",
       [&] {
         return eff.GetXMLExpression(CfgExpressionMode_Default, text, filterables, entities, filter, 0, nullptr,
                                     nullptr, 0);
       }},
      {"GetXML", [&] { return eff.GetXMLExpression(text, filterables, entities, filter, 0, nullptr, nullptr); }},
      {"SetXML mode",
       [&] { return eff.SetXMLExpression(CfgExpressionMode_Default, text, text, dictionaries, filterables, error); }},
      {"SetXML", [&] { return eff.SetXMLExpression(text, text, dictionaries, filterables, error); }},
      {"SetXML dictionary", [&] { return eff.SetXMLExpression(nullptr, filterables, text, text, error); }},
      {"Develop", [&] { return eff.Develop(); }},
      {"Simplify", [&] { return eff.Simplify(); }},
      {"Substitute", [&] { return eff.SubstituteFilterableEffsByTheirCriteria(); }},
      {"GetExpressionHandler", [&] { return eff.GetExpressionHandler(handler); }},
  };
  for (const auto& call : calls) EXPECT_EQ(call.second(), E_NOTIMPL) << call.first;

  EXPECT_EQ(view, CfgEffectivityView_Source);
  EXPECT_EQ(dictionaries.Size(), 0);
  EXPECT_EQ(entities.Size(), 0);
  EXPECT_EQ(filterables.Size(), 0);
  EXPECT_EQ(stacks.size(), 1u);
  EXPECT_EQ(cuts.size(), 1u);
  EXPECT_EQ(flags.Size(), 1);
  EXPECT_EQ(text, ORXUnicodeString("caller's"));
  EXPECT_EQ(error.m_Message, ORXUnicodeString("caller's"));
  EXPECT_EQ(handler, handlerMark);

  // The domain is the one operation that answers here, with the value given by the fixture.
  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  EXPECT_EQ(eff.GetDiversityDomain(domain), S_OK);
  EXPECT_EQ(domain, CfgDomain_ConfigChange_Evolution);
}

TEST_F(EffectivityXMLExpression, IdentifiersAreTracedByNumberAndOneByOne) {
  // The capture begins after the fixture has built the expression, so lines from the construction
  // are not among those compared.
  CfgTraceCapture capture(kChannel);
  ORXListValORXPLMID ids;
  ASSERT_EQ(expression->GetDictionaries(ids), S_OK);
  std::vector<std::string> values;
  // Lines of another level are dropped before the exact comparison, so they may change without
  // breaking it.
  for (const PLMCfgInTraceLine& line : capture.Of(kChannel))
    if (line.level == 0) values.push_back(line.Text());
  // The count comes first, then one line per identifier in list order: two identifiers make three
  // lines.
  EXPECT_EQ(values, (std::vector<std::string>{"nbDic = 2", "plmid = [plm:M]", "plmid = [plm:N]"}));
}

TEST(EffectivityXMLExpressionTracking, ConstructionsAndReferencesAreReportedToTheTracker) {
  // The factory lets the helper decide when the object is constructed. Plain TEST is used, so no
  // fixture instance of the same class is alive to add its own reports.
  ExpectTrackedLifecycle(kChannel, [] {
    return new ORXCfgEffectivityXMLExpression(CfgDomain_ConfigChange, "", ORXListValORXPLMID());
  });
}

}  // namespace
