#pragma once
// ORXIInstance: an object's attributes read by key, as value objects.
//
// Ownership: a value handed out carries one reference for the caller.
//   ORXIValue* v = inst->GetValue("PLM_ExternalID");
//   if (v) { ORXUnicodeString text = v->GetText(); v->Release(); }
#include "ORXBaseUnknown.h"
#include "ORXUnicodeString.h"

class ORXIValue : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXIValue, ORXBaseUnknown)
public:
  // The value as text.
  virtual ORXUnicodeString GetText() const = 0;
};
ORX_DEFINE_IID(ORXIValue)

class ORXIInstance : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXIInstance, ORXBaseUnknown)
public:
  // The value of the attribute in_key with one reference; null when the
  // object has no such attribute or in_key is null.
  virtual ORXIValue* GetValue(const char* in_key) const = 0;
};
ORX_DEFINE_IID(ORXIInstance)
