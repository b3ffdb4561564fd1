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

int PLMCfgInObjectTypeClass::isa(const PLMCfgInObjectTypeClass* in_ancestor) const {
  if (!in_ancestor) return 0;
  for (const PLMCfgInObjectTypeClass* t = this; t; t = t->m_parent)
    if (t == in_ancestor) return 1;
  return 0;
}

int PLMCfgInObjectTypeClass::isa(const PLMCfgInObjectTypeClass* in_type, const PLMCfgInObjectTypeClass* in_ancestor) {
  return in_type ? in_type->isa(in_ancestor) : 0;
}

PLMCfgInObject* PLMCfgInObjectTypeClass::cast(const PLMCfgInObjectTypeClass* in_target, PLMCfgInObject* in_object) {
  if (!in_object || !in_target) return nullptr;
  return in_object->dType()->isa(in_target) ? in_object : nullptr;
}

const PLMCfgInObject* PLMCfgInObjectTypeClass::cast(const PLMCfgInObjectTypeClass* in_target,
                                                    const PLMCfgInObject* in_object) {
  return cast(in_target, const_cast<PLMCfgInObject*>(in_object));
}
