/*
 * Holds a fixed block of Size bytes that can be copied in and out, ordered, hashed and printed as
 * lower-case hex. Comparison, hash and toString all take the bytes in stored order, with no
 * swapping. An all-zero block is the unset state, for which IsValuated returns 0.
 */
#include "PLMCfgInGuid.h"

#include <cstring>
#include <new>

PLMCFGIN_DEFINE_TYPE(PLMCfgInGuid, PLMCfgInObjectVal)
PLMCFGIN_DEFINE_CLONE(PLMCfgInGuid)

PLMCfgInGuid::PLMCfgInGuid() { std::memset(m_bytes, 0, Size); }

PLMCfgInGuid::PLMCfgInGuid(const unsigned char* in_bytes) { setArray(in_bytes); }

PLMCfgInGuid::~PLMCfgInGuid() = default;

// A null array resets the value to all zeros, so the constructor that takes bytes accepts null
// too.
void PLMCfgInGuid::setArray(const unsigned char* in_bytes) {
  if (in_bytes)
    std::memcpy(m_bytes, in_bytes, Size);
  else
    std::memset(m_bytes, 0, Size);
}

void PLMCfgInGuid::getArray(unsigned char out_bytes[Size]) const { std::memcpy(out_bytes, m_bytes, Size); }

int PLMCfgInGuid::IsValuated() const {
  for (unsigned char b : m_bytes)
    if (b) return 1;
  return 0;
}

bool operator==(const PLMCfgInGuid& a, const PLMCfgInGuid& b) {
  return std::memcmp(a.m_bytes, b.m_bytes, PLMCfgInGuid::Size) == 0;
}

bool operator<(const PLMCfgInGuid& a, const PLMCfgInGuid& b) {
  return std::memcmp(a.m_bytes, b.m_bytes, PLMCfgInGuid::Size) < 0;
}

PLMCfgInString PLMCfgInGuid::toString() const {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < Size; ++i) {
    // Hyphens stand before bytes 4, 6, 8 and 10; a byte 0xAF adds "af".
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += digits[m_bytes[i] >> 4];
    text += digits[m_bytes[i] & 0xF];
  }
  return PLMCfgInString(text);
}

unsigned int PLMCfgInGuid::hash() const { return BinHashFunc(reinterpret_cast<const char*>(m_bytes), Size); }

unsigned char PLMCfgInGuid::equals(const PLMCfgInObjectVal& in_other) const {
  if (in_other.dType() != dType()) return 0;
  return static_cast<const PLMCfgInGuid&>(in_other) == *this ? 1 : 0;
}
