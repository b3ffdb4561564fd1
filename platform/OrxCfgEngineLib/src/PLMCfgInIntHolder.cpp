/*
 * Wraps an integer as a value object, so that it can be cloned, compared, hashed and printed in
 * decimal.
 */
#include "PLMCfgInIntHolder.h"

#include <new>
#include <string>

PLMCFGIN_DEFINE_TYPE(PLMCfgInIntHolder, PLMCfgInObjectVal)
PLMCFGIN_DEFINE_CLONE(PLMCfgInIntHolder)

PLMCfgInIntHolder::~PLMCfgInIntHolder() = default;

PLMCfgInString PLMCfgInIntHolder::toString() const { return PLMCfgInString(std::to_string(m_value)); }

unsigned int PLMCfgInIntHolder::hash() const {
  return BinHashFunc(reinterpret_cast<const char*>(&m_value), sizeof m_value);
}

unsigned char PLMCfgInIntHolder::equals(const PLMCfgInObjectVal& in_other) const {
  // An object of another type is unequal even when it holds the same number.
  if (in_other.dType() != dType()) return 0;
  return static_cast<const PLMCfgInIntHolder&>(in_other).m_value == m_value ? 1 : 0;
}
