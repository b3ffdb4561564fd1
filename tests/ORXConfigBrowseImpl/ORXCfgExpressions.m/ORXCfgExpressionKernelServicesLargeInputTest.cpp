// Large and wide effectivities through the record road (XML -> record ->
// XML): thousands of features on a caller's small stack, and shapes whose
// sum of products grows exponentially, which the export must still write
// within a bounded size.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../platform/OrxCfgEngineLib/core/SmallStackThread.h"
#include "ORXCfgExpressionContext.h"
#include "ORXCfgExpressionData.h"
#include "ORXCfgExpressionKernelServices.h"
#include "ORXCfgExpressionTypes.h"

namespace {

std::string Id(long n) {
  char b[64];
  std::snprintf(b, sizeof b, "00000000-0000-0000-0000-%012ld", n);
  return b;
}

std::string Dictionary(int in_features, int in_options, bool in_exclusive) {
  long id = 100;
  std::string d = "<ModelDictionary Name=\"M\" Id=\"" + Id(1) + "\">\n<SerialSeries Type=\"Unit\"/>\n";
  for (int f = 0; f < in_features; ++f) {
    d += "<Feature Name=\"F" + std::to_string(f) + "\" Id=\"" + Id(id++) + "\" Exclusive=\"" +
         (in_exclusive ? "true" : "false") + "\">";
    for (int o = 0; o < in_options; ++o) d += "<Option Name=\"O" + std::to_string(o) + "\" Id=\"" + Id(id++) + "\"/>";
    d += "</Feature>\n";
  }
  return d + "</ModelDictionary>\n";
}

std::string Leaf(int f, int o) {
  return "<Feature Type=\"ConfigFeature\" Name=\"F" + std::to_string(f) + "\"><Feature Type=\"ConfigFeature\" Name=\"O" +
         std::to_string(o) + "\"/></Feature>";
}

std::string Effectivity(const std::string& in_criteria) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<EffectivityExpression Domain=\"2\"><Context HolderType=\"Model\" "
         "HolderName=\"M\">" +
         in_criteria + "</Context></EffectivityExpression>\n";
}

// XML -> record -> XML in the current view, then the XML written read back
// into a record with the same compiled form.
void RoundTrip(const std::string& in_dico, const std::string& in_xml, std::string& out_xml) {
  ORXCfgExpressionContext records;
  records.listXMLDicos.push_back(ORXUnicodeString(in_dico));
  std::vector<ORXCfgExpressionData> first, second;
  ASSERT_EQ(S_OK, ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(
                      records, std::vector<ORXUnicodeString>{ORXUnicodeString(in_xml)}, CfgDomain_ConfigChange, first));
  ASSERT_EQ(1u, first.size());
  ORXUnicodeString xml;
  ASSERT_EQ(S_OK, ORXCfgExpressionKernelServices::GetXMLExpressionFromData(records, first[0], CfgDomain_ConfigChange,
                                                                           CfgEffectivityView_Current, xml));
  out_xml = xml.str();
  ASSERT_EQ(S_OK, ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(records, std::vector<ORXUnicodeString>{xml}, CfgDomain_ConfigChange,
                                                                                 second));
  ASSERT_EQ(1u, second.size());
  EXPECT_EQ(first[0].compiledBin.str(), second[0].compiledBin.str());
}

}  // namespace

TEST(ORXCfgExpressionKernelServicesLargeInput, SixThousandFeaturesOnASmallStack) {
  // Two rows over 6 000 two-option features: 6 000 bits, each row fixing all.
  const int kFeatures = 6000;
  std::string rows = "<Or>";
  for (int r = 0; r < 2; ++r) {
    rows += "<And>";
    for (int f = 0; f < kFeatures; ++f) rows += Leaf(f, (r + f) % 2);
    rows += "</And>";
  }
  rows += "</Or>";
  const std::string dico = Dictionary(kFeatures, 2, true), xml = Effectivity(rows);
  std::string written;
  OrxTest::RunOnSmallStack([&] { RoundTrip(dico, xml, written); });
  EXPECT_LT(written.size(), 2 * xml.size());
}

TEST(ORXCfgExpressionKernelServicesLargeInput, ExportStaysWithinABoundOfTheInput) {
  // An And of 10 Ors of two options: 1 024 products once developed. On
  // exclusive features the factored form is the input's own size; on
  // independent options the sum of products itself has 1 024 cubes, and the
  // criteria are written as given.
  const int kOrs = 10;
  std::string criteria = "<And>";
  for (int f = 0; f < kOrs; ++f) criteria += "<Or>" + Leaf(f, 0) + Leaf(f, 1) + "</Or>";
  criteria += "</And>";
  const std::string xml = Effectivity(criteria);
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "independent options");
    std::string written;
    RoundTrip(Dictionary(kOrs, 3, exclusive), xml, written);
    EXPECT_LT(written.size(), 4 * xml.size());
  }
  // More unit ranges than a sum of products may have conjunctions: one
  // literal of 12 000 ranges, written as one Or, not refused.
  std::string units = "<Or>";
  for (int u = 0; u < 12000; ++u)
    units += "<SerialSeries Type=\"Unit\" Name=\"M\"><Range From=\"" + std::to_string(2 * u) + "\" To=\"" +
             std::to_string(2 * u) + "\"/></SerialSeries>";
  units += "</Or>";
  const std::string many = Effectivity(units);
  std::string written;
  RoundTrip(Dictionary(1, 2, true), many, written);
  EXPECT_LT(written.size(), 2 * many.size());
}
