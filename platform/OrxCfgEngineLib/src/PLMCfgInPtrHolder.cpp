/*
 * Wraps a raw pointer as a value object; hash, equals and toString use the address and do not look
 * at what it points to.
 */
#include "PLMCfgInPtrHolder.h"

#include <cstdio>
#include <new>

PLMCFGIN_DEFINE_TYPE(PLMCfgInPtrHolder, PLMCfgInObjectVal)
PLMCFGIN_DEFINE_CLONE(PLMCfgInPtrHolder)

PLMCfgInPtrHolder::~PLMCfgInPtrHolder() = default;

PLMCfgInString PLMCfgInPtrHolder::toString() const {
  char text[32];
  std::snprintf(text, sizeof text, "%p", m_pointer);
  return PLMCfgInString(text);
}

unsigned int PLMCfgInPtrHolder::hash() const {
  return BinHashFunc(reinterpret_cast<const char*>(&m_pointer), sizeof m_pointer);
}

unsigned char PLMCfgInPtrHolder::equals(const PLMCfgInObjectVal& in_other) const {
  // Holders of different types are unequal even with the same address.
  if (in_other.dType() != dType()) return 0;
  return static_cast<const PLMCfgInPtrHolder&>(in_other).m_pointer == m_pointer ? 1 : 0;
}
