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

#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltComparisonServices.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"

namespace {

uint32_t Crc32(const unsigned char* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void Reseal(std::vector<unsigned char>& b) {
  if (b.size() < 12) return;
  uint32_t len = static_cast<uint32_t>(b.size() - 12);
  uint32_t crc = Crc32(b.data() + 12, b.size() - 12);
  for (int i = 0; i < 4; ++i) {
    b[4 + i] = static_cast<unsigned char>(len >> (8 * i));
    b[8 + i] = static_cast<unsigned char>(crc >> (8 * i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<unsigned char> bytes(data + 1, data + size);
  if (data[0] & 1) Reseal(bytes);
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
