/*
 * Describes a runtime type by a name that it copies and owns and a parent that it only points to.
 */
#include "PLMCfgInObjectTypeClass.h"

#include <cstring>

#include "PLMCfgInObject.h"

PLMCfgInObjectTypeClass::PLMCfgInObjectTypeClass(const char* in_name, const PLMCfgInObjectTypeClass* in_parent)
    : m_name(nullptr), m_parent(in_parent) {
  const char* name = in_name ? in_name : "";
  size_t n = std::strlen(name);
  m_name = new char[n + 1];
  std::memcpy(m_name, name, n + 1);
}

PLMCfgInObjectTypeClass::~PLMCfgInObjectTypeClass() { delete[] m_name; }

PLMCfgInObject* PLMCfgInObjectTypeClass::cast(const PLMCfgInObjectTypeClass* in_target, PLMCfgInObject* in_object) {
  if (!in_object || !in_target) return nullptr;
  // The same pointer comes back, not a converted copy; null means the object is not of the target
  // type.
  return in_object->dType()->isa(in_target) ? in_object : nullptr;
}
