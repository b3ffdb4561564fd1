// A program of another project on the library: a model dictionary and an
// effectivity read into a record, then written back as XML.
#include <cstdio>
#include <vector>

#include "ORXCfgExpressionKernelServices.h"

int main() {
  ORXCfgExpressionContext context;
  // The effectivity text below refers to this dictionary by name alone: Kart, Seat and Low there
  // match the Name attributes here, and none of the Ids is repeated.
  context.listXMLDicos.push_back(ORXUnicodeString(
      "<ModelDictionary Name=\"Kart\" Id=\"00000000-0000-0000-0000-0000000000a1\">"
      "<Feature Name=\"Seat\" Id=\"00000000-0000-0000-0000-0000000000a2\" Exclusive=\"true\">"
      "<Option Name=\"Low\" Id=\"00000000-0000-0000-0000-0000000000a3\"/>"
      "<Option Name=\"High\" Id=\"00000000-0000-0000-0000-0000000000a4\"/></Feature></ModelDictionary>"));
  const std::vector<ORXUnicodeString> texts{ORXUnicodeString(
      "<EffectivityExpression><Context HolderType=\"Model\" HolderName=\"Kart\">"
      "<Feature Type=\"ConfigFeature\" Name=\"Seat\"><Feature Type=\"ConfigFeature\" Name=\"Low\"/></Feature>"
      "</Context></EffectivityExpression>")};
  std::vector<ORXCfgExpressionData> records;
  ORXUnicodeString xml;
  HRESULT rc = ORXCfgExpressionKernelServices::setEffectivitiesExpressionData(context, texts, CfgDomain_ConfigChange,
                                                                              records);
  // Reads records.front() only after a successful load, since front() on an empty vector is
  // undefined behaviour. The result goes into the same rc, so the one check below covers a failure
  // of either call.
  if (SUCCEEDED(rc))
    rc = ORXCfgExpressionKernelServices::GetXMLExpressionFromData(context, records.front(), CfgDomain_ConfigChange,
                                                                  CfgEffectivityView_Unset, xml);
  if (FAILED(rc)) {
    // The cast gives %X the unsigned int it expects, and the message goes to stderr so that stdout
    // carries nothing but the XML.
    std::fprintf(stderr, "failed with 0x%08X\n", static_cast<unsigned>(rc));
    return 1;
  }
  std::printf("%s\n", xml.str().c_str());
  return 0;
}
