// libFuzzer target for the records road of the kernel services: records
// made from XML, exported as XML in every view, updated, operated on by an
// XML operand and by a change, filters from XML, and change records with a
// stored expression inside the engine context build. Every call answers or
// fails cleanly, and what a service writes must read back: each exported
// text is read into a new record again.
//
// Input: one mode byte, then three parts separated by NUL bytes: the XML
// text of a record, the XML operand, and the stored binary expression of an
// existing record and of the change's record (resealed with an odd mode).
// The mode's other bits choose the domain, the operation and the flags.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ORXCfgExpressionKernelServices.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2IModelerContext.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

using KS = ORXCfgExpressionKernelServices;
using Records = std::vector<ORXCfgExpressionData>;

const char* const kCar = "00000000-0000-0000-0000-000000000001";
const char* const kChangeId = "00000000-0000-0000-0000-000000000100";

ORXCfgExpressionContext Context(const ORXCfgExpressionData* in_changeData) {
  ORXCfgExpressionContext context;
  context.listXMLDicos.push_back(ORXUnicodeString(fuzz_support::kCarDictionary));
  if (in_changeData)
    context.listChangeRefs.emplace_back("ECO-1", "", kChangeId, *in_changeData, ORXICfgChangeApplicability::OFFICIALIZED,
                                        0);
  else
    context.listChangeRefs.emplace_back("ECO-1", "", kChangeId, "", "", std::vector<ORXUnicodeString>(),
                                        std::vector<ORXUnicodeString>(), std::vector<ORXUnicodeString>(),
                                        ORXICfgChangeApplicability::OFFICIALIZED, 0);
  return context;
}

// Every view of the record's entry that exports must read back into a record.
void ExportReadsBack(const ORXCfgExpressionContext& in_context, const ORXCfgExpressionData& in_record,
                     ORXCfgDiversityDomain in_domain) {
  for (int view = 0; view < 4; ++view) {
    ORXUnicodeString xml;
    if (KS::GetXMLExpressionFromData(in_context, in_record, in_domain, static_cast<ORXCfgEffectivityView>(view), xml) !=
        S_OK)
      continue;
    Records again;
    if (FAILED(KS::setEffectivitiesExpressionData(in_context, std::vector<ORXUnicodeString>{xml}, in_domain, again)))
      __builtin_trap();
  }
}

std::vector<std::string> Parts(const uint8_t* in_data, size_t in_size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < in_size; ++i) {
    if (in_data[i] == 0 && parts.size() < 3) parts.emplace_back();
    else parts.back() += static_cast<char>(in_data[i]);
  }
  parts.resize(3);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size) {
  if (in_size == 0) return 0;
  const unsigned mode = in_data[0];
  const std::vector<std::string> parts = Parts(in_data + 1, in_size - 1);
  const ORXUnicodeString text(parts[0]), operand(parts[1]);
  const auto domain = static_cast<ORXCfgDiversityDomain>((mode >> 4) % 6);
  const auto view = static_cast<ORXCfgEffectivityView>((mode >> 2) & 3);
  const auto kind = static_cast<PLMCfgEeExpressionOperation::OperationKind>(
      (mode >> 1) % 3 == 2 ? PLMCfgEeExpressionOperation::EXTEND : (mode >> 1) % 3);
  const unsigned char evolution = (mode >> 7) & 1;
  const ORXCfgExpressionContext context = Context(nullptr);

  // A record from XML, its export, an update of it and both operations.
  Records records;
  if (SUCCEEDED(KS::setEffectivitiesExpressionData(context, std::vector<ORXUnicodeString>{text}, domain, records))) {
    if (records.size() != 1) __builtin_trap();
    ExportReadsBack(context, records[0], domain);
    KS::setEffectivitiesExpressionData(context, text, CfgDomain_ConfigChange_Evolution, records);
    if (SUCCEEDED(KS::performOperation(context, operand, kind, records, evolution)))
      ExportReadsBack(context, records[0], CfgDomain_ConfigChange);
    if (SUCCEEDED(KS::performOperation(context, context.listChangeRefs[0], kind, records, evolution)))
      ExportReadsBack(context, records[0], CfgDomain_ConfigChange);
  }
  Records filters;
  KS::setFilterExpressionData(context, std::vector<ORXUnicodeString>{text}, domain, view, filters);

  // A stored record and a change record from the given bytes.
  std::vector<unsigned char> bytes(parts[2].begin(), parts[2].end());
  if (mode & 1) fuzz_support::Reseal(bytes);
  std::string base64;
  PLMCfgConversionServices::EncodeBase64(bytes.data(), bytes.size(), base64);
  const ORXCfgExpressionData stored(ORXUnicodeString(base64), {}, {}, {ORXUnicodeString(kCar)});
  Records existing{stored};
  if (SUCCEEDED(KS::setEffectivitiesExpressionData(context, std::vector<ORXUnicodeString>{text}, domain, existing)))
    ExportReadsBack(context, existing[0], domain);
  existing.assign(1, stored);
  KS::performOperation(context, context.listChangeRefs[0], kind, existing, evolution);
  ORXUnicodeString xml;
  KS::GetXMLExpressionFromData(context, stored, domain, view, xml);

  const ORXCfgExpressionContext withStoredChange = Context(&stored);
  PLMCfgEeExpressionContext* engine = nullptr;
  PLMCfgXMLV2IModelerContext* modeler = nullptr;
  PLMCfgXMLV2ParserError error;
  PLMCfgInSet created;
  const HRESULT built = KS::BuildEngineExpressionContext(withStoredChange, engine, error, created, modeler, 1);
  if (FAILED(built) && (engine || modeler)) __builtin_trap();
  created.DeleteAll();
  delete engine;
  delete modeler;
  return 0;
}
