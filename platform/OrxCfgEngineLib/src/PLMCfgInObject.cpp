/*
 * Supplies the root of the type tree, which has no parent, and a default text form: the name of
 * the object's dynamic type.
 */
#include "PLMCfgInObject.h"

PLMCfgInObject::~PLMCfgInObject() = default;

PLMCfgInObjectTypeClass* PLMCfgInObject::sType() {
  static PLMCfgInObjectTypeClass s_type("PLMCfgInObject", nullptr);
  return &s_type;
}

PLMCfgInObjectTypeClass* PLMCfgInObject::dType() const { return sType(); }

PLMCfgInString PLMCfgInObject::toString() const { return PLMCfgInString(dType()->GetName()); }
