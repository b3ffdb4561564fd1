// libFuzzer target for reading compiled binaries.
//
// Input: one mode byte, then the bytes. With an odd mode byte the header is
// resealed (body length and checksum recomputed), so that the fuzzer reaches
// the criteria table and the entries and not only the checksum. Every read
// must either succeed or fail cleanly; what reads must write back to the
// same bytes, and the queries on it must answer without crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <vector>

#include "FuzzSupport.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltComparisonServices.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<unsigned char> bytes(data + 1, data + size);
  if (data[0] & 1) fuzz_support::Reseal(bytes);
  PLMCfgBioBuffer buf(bytes.data(), bytes.size());
  PLMCfgInObject* obj = nullptr;
  HRESULT hr = PLMCfgCompiledBinaryParser::Read(buf, obj);
  if (FAILED(hr)) {
    if (obj) abort();
    return 0;
  }
  const PLMCfgFltEffectivity* eff = PLMCfgFltEffectivity::cast(obj);
  if (!eff) abort();
  PLMCfgBioBufferOut out;
  if (FAILED(PLMCfgCompiledBinaryParser::Write(*eff, out))) abort();
  if (out.GetSize() != bytes.size() || !std::equal(bytes.begin(), bytes.end(), out.GetData())) abort();
  PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
  PLMCfgCompiledBinaryParser::GetValuatedDomainsForDecoupling(buf, domains);
  std::list<PLMCfgInGuid> models;
  PLMCfgFltComparisonServices::isEffectivityFalseOnModels(buf, 2, eff->GetCompiledView() == 3 ? 1 : eff->GetCompiledView(),
                                                          models);
  delete obj;
  return 0;
}
