// libFuzzer target for the expression helper's questions on a stored binary
// expression handed in from outside: its domains, with and without
// decoupling, and the kind of its expressions. Every call answers or fails
// cleanly; the domains found with decoupling include those found without.
//
// Input: one mode byte, then the bytes. With an odd mode byte the bytes'
// header is resealed (body length and checksum recomputed).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ORXBinary.h"
#include "ORXCfgExpressionHelper.h"
#include "PLMCfgConversionServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size) {
  if (in_size == 0) return 0;
  std::vector<unsigned char> bytes(in_data + 1, in_data + in_size);
  if (in_data[0] & 1) fuzz_support::Reseal(bytes);
  const ORXBinary binary(bytes.data(), bytes.size());

  PLMCfgExpressionObjectType type = PLMCfgExpressionObjectType_Unknown;
  ORXCfgExpressionHelper::GetExpressionType(binary, type);

  ORXRawCollint plain;
  plain.Append(-1);  // kept in front of what is appended
  const HRESULT plainRc = ORXCfgExpressionHelper::GetValuatedDomains(binary, plain);
  if (plain.Size() < 1 || plain[1] != -1) __builtin_trap();

  std::string text;
  PLMCfgConversionServices::EncodeBase64(bytes.data(), bytes.size(), text);
  std::vector<int> decoupled;
  const HRESULT decoupledRc = ORXCfgExpressionHelper::GetDecouplingDomainsNoCtxt(ORXUnicodeString(text), decoupled);
  if (plainRc == S_OK && decoupledRc == S_OK) {
    for (int i = 2; i <= plain.Size(); ++i)
      if (std::find(decoupled.begin(), decoupled.end(), plain[i]) == decoupled.end()) __builtin_trap();
  }
  // Text that is not the encoding of a binary.
  std::vector<int> none;
  ORXCfgExpressionHelper::GetDecouplingDomainsNoCtxt(
      ORXUnicodeString(reinterpret_cast<const char*>(bytes.data()), bytes.size()), none);
  return 0;
}
