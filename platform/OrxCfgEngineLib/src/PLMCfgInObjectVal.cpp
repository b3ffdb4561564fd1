/*
 * Provides the byte hash that the value types use; null or empty input yields the start value.
 */
#include "PLMCfgInObjectVal.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgInObjectVal, PLMCfgInObject)

PLMCfgInObjectVal::~PLMCfgInObjectVal() = default;

unsigned int PLMCfgInObjectVal::BinHashFunc(const char* in_bytes, unsigned int in_length) const {
  unsigned int h = 2166136261u;
  for (unsigned int i = 0; in_bytes && i < in_length; ++i) {
    // Without the cast, a byte such as 0xC3 would be sign-extended where char is signed.
    h ^= static_cast<unsigned char>(in_bytes[i]);
    h *= 16777619u;
  }
  return h;
}
