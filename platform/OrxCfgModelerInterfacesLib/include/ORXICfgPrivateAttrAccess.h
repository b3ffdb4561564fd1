#pragma once
// ORXICfgPrivateAttrAccess: a modeler object's attributes by name (the
// attribute-name constants of ORXCfgAttributeNames.h, or names such as
// "Display Name", "CurrentState", "name").
#include "ORXBaseUnknown.h"
#include "ORXUnicodeString.h"

class ORXICfgPrivateAttrAccess : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateAttrAccess, ORXBaseUnknown)
 public:
  // S_OK with the text; E_FAIL (out untouched) when the object has no such
  // attribute, E_INVALIDARG for a null name.
  virtual HRESULT GetAttribute(const char* in_name, ORXUnicodeString& out_value) const = 0;
  // The same for an integer attribute.
  virtual HRESULT GetAttribute(const char* in_name, int& out_value) const = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateAttrAccess)
