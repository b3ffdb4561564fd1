#pragma once
// PLMCfgInObjectTypeOwner: owns a heap-made run-time type record kept in a
// class's static pointer, and deletes it (nulling the pointer) when the owner
// is destroyed, normally at unload.
//
//   static PLMCfgInObjectTypeClass* s_type = nullptr;            // set by sType()
//   static PLMCfgInObjectTypeOwner s_owner(s_type, "MyHolder", PLMCfgInObjectVal::sType());
//
// Make() creates the record when the pointer is still null, so sType() and the
// load-time owner may run in either order and share one record.
#include "PLMCfgInObjectTypeClass.h"

class PLMCfgInObjectTypeOwner {
public:
  // Watches in_slot and creates its record now when it is still null.
  PLMCfgInObjectTypeOwner(PLMCfgInObjectTypeClass*& in_slot, const char* in_name,
                          const PLMCfgInObjectTypeClass* in_parent);
  // Watches in_slot without creating anything.
  explicit PLMCfgInObjectTypeOwner(PLMCfgInObjectTypeClass*& in_slot);
  ~PLMCfgInObjectTypeOwner();  // deletes the record in the slot and nulls the slot
  PLMCfgInObjectTypeOwner(const PLMCfgInObjectTypeOwner&) = delete;
  PLMCfgInObjectTypeOwner& operator=(const PLMCfgInObjectTypeOwner&) = delete;

  // The record in io_slot, created with in_name and in_parent when io_slot is null.
  static PLMCfgInObjectTypeClass* Make(PLMCfgInObjectTypeClass*& io_slot, const char* in_name,
                                       const PLMCfgInObjectTypeClass* in_parent);

private:
  PLMCfgInObjectTypeClass** m_slot;
};
