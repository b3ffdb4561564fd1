// libFuzzer target for the two text codecs that read outside text: UUID
// texts and the base64 text of stored binaries. Any text is decoded or
// refused; what decodes encodes to a text that decodes to the same value.
// Any bytes encode to a text that decodes back to them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size) {
  const std::string text(reinterpret_cast<const char*>(in_data), in_size);

  PLMCfgInGuid guid;
  if (SUCCEEDED(PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(text), guid))) {
    PLMCfgInString written;
    PLMCfgInGuid again;
    if (FAILED(PLMCfgConversionServices::ConvertGuidToString(guid, written)) ||
        FAILED(PLMCfgConversionServices::ConvertStringToGuid(written, again)) || !(again == guid))
      __builtin_trap();
  }

  std::vector<unsigned char> bytes;
  PLMCfgBioBuffer* buffer = nullptr;
  const HRESULT decoded = PLMCfgConversionServices::DecodeBase64(text, bytes);
  const HRESULT converted = PLMCfgConversionServices::ConvertStringToBinary(PLMCfgInString(text), buffer);
  std::unique_ptr<PLMCfgBioBuffer> owned(buffer);
  if (SUCCEEDED(decoded) != SUCCEEDED(converted) || (FAILED(converted) && buffer)) __builtin_trap();
  if (SUCCEEDED(decoded)) {
    if (!buffer || buffer->GetSize() != bytes.size() || !std::equal(bytes.begin(), bytes.end(), buffer->GetData()))
      __builtin_trap();
    std::string encoded;
    PLMCfgConversionServices::EncodeBase64(bytes.data(), bytes.size(), encoded);
    std::vector<unsigned char> back;
    if (FAILED(PLMCfgConversionServices::DecodeBase64(encoded, back)) || back != bytes) __builtin_trap();
  }

  std::string encoded;
  PLMCfgConversionServices::EncodeBase64(in_data, in_size, encoded);
  std::vector<unsigned char> back;
  if (FAILED(PLMCfgConversionServices::DecodeBase64(encoded, back)) ||
      back != std::vector<unsigned char>(in_data, in_data + in_size))
    __builtin_trap();
  return 0;
}
