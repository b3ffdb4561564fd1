// libFuzzer target for the services that read compiled binaries handed in
// from outside: the kernel services' queries (revision, domains, changes,
// models where false, exclusive-or on evolution) and the comparisons of two
// binaries. Every call answers or fails cleanly; a binary that compares
// equal to itself must say so, and equality must not depend on the order.
//
// Input: one mode byte, a little-endian u16 length n, the first binary's n
// bytes, then the second binary. With an odd mode byte both headers are
// resealed (length and checksum recomputed). The other mode bits choose the
// decoupling flag, the view and the domain asked.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ORXBinary.h"
#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgExpressionKernelServices.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgInGuid.h"

namespace {

using KS = ORXCfgExpressionKernelServices;

// Both orders must agree when both answer.
void CheckSymmetric(const ORXBinary& in_a, const ORXBinary& in_b) {
  unsigned char ab = 2, ba = 2;
  const HRESULT rab = ORXCfgExpressionComparisonServices::IsEqual(in_a, in_b, PLMCfgComparisonMode_Encoding, ab);
  const HRESULT rba = ORXCfgExpressionComparisonServices::IsEqual(in_b, in_a, PLMCfgComparisonMode_Encoding, ba);
  if (rab == S_OK && rba == S_OK && ab != ba) __builtin_trap();
  if (rab == S_OK && ab > 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size) {
  if (in_size < 3) return 0;
  const unsigned mode = in_data[0];
  size_t firstSize = in_data[1] | (static_cast<size_t>(in_data[2]) << 8);
  const uint8_t* rest = in_data + 3;
  const size_t restSize = in_size - 3;
  if (firstSize > restSize) firstSize = restSize;
  std::vector<unsigned char> first(rest, rest + firstSize), second(rest + firstSize, rest + restSize);
  if (mode & 1) {
    fuzz_support::Reseal(first);
    fuzz_support::Reseal(second);
  }
  const ORXBinary a(first.data(), first.size()), b(second.data(), second.size());

  const unsigned char* revision = nullptr;
  unsigned char readValid = 0;
  if (KS::GetConfigurationRevisionInfo(a, revision, readValid) == S_OK && readValid && !revision) __builtin_trap();
  ORXRawCollint domains;
  KS::GetValuatedDomainsFromCPBin(a, domains, (mode >> 1) & 1);
  std::string text;
  PLMCfgConversionServices::EncodeBase64(first.data(), first.size(), text);
  KS::ChangeIdSet changes;
  KS::GetChangesFromCPBin(ORXUnicodeString(text), changes);
  std::list<PLMCfgInGuid> models;
  KS::isEffectivityFalseOnModels(a, static_cast<ORXCfgDiversityDomain>((mode >> 4) % 7),
                                 static_cast<ORXCfgEffectivityView>((mode >> 2) & 3), models);
  // The model of the exclusive-or: the second binary's last 16 bytes.
  PLMCfgInGuid model;
  if (second.size() >= 16) model = PLMCfgInGuid(second.data() + second.size() - 16);
  PLMCfgInString uuid;
  PLMCfgConversionServices::ConvertGuidToString(model, uuid);
  ORXBinary xored;
  KS::computeXorEvolution(a, b, uuid.ToUnicodeString(), xored);

  unsigned char self = 2;
  if (ORXCfgExpressionComparisonServices::IsEqual(a, a, PLMCfgComparisonMode_Encoding, self) == S_OK && self != 1)
    __builtin_trap();
  CheckSymmetric(a, b);
  unsigned char meets = 2;
  ORXCfgExpressionComparisonServices::IsIntersect(a, b, meets, PLMCfgComparisonMode_ValidConfigurations);
  ORXListValORXBinary others;
  others.Append(b);
  others.Append(a);
  ORXListValORXBoolean answers;
  if (SUCCEEDED(ORXCfgExpressionComparisonServices::IsIncluding(
          a, others, PLMCfgExpressionView(1), PLMCfgExpressionView(1), answers, PLMCfgComparisonMode_Encoding,
          PLMCfgComparisonMode_ValidConfigurations)) &&
      answers.Size() != 2)
    __builtin_trap();
  return 0;
}
