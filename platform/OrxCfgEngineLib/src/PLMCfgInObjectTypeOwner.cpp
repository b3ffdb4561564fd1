/*
 * Creates a type object in a slot on demand and deletes it when the owner is destroyed, so the
 * slot must outlive the owner.
 */
#include "PLMCfgInObjectTypeOwner.h"

PLMCfgInObjectTypeOwner::PLMCfgInObjectTypeOwner(PLMCfgInObjectTypeClass*& in_slot, const char* in_name,
                                                 const PLMCfgInObjectTypeClass* in_parent)
    : m_slot(&in_slot) {
  Make(in_slot, in_name, in_parent);
}

// Makes nothing here, but the destructor still deletes whatever the slot holds by then.
PLMCfgInObjectTypeOwner::PLMCfgInObjectTypeOwner(PLMCfgInObjectTypeClass*& in_slot) : m_slot(&in_slot) {}

PLMCfgInObjectTypeOwner::~PLMCfgInObjectTypeOwner() {
  delete *m_slot;
  *m_slot = nullptr;
}

PLMCfgInObjectTypeClass* PLMCfgInObjectTypeOwner::Make(PLMCfgInObjectTypeClass*& io_slot, const char* in_name,
                                                       const PLMCfgInObjectTypeClass* in_parent) {
  if (!io_slot) io_slot = new PLMCfgInObjectTypeClass(in_name, in_parent);
  return io_slot;
}
