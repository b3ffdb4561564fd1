#pragma once
// ORXIPLMComponent: a PLM component, an object with a PLM identifier.
#include "ORXBaseUnknown.h"
#include "ORXPLMID.h"
#include "ORXUnicodeString.h"

class ORXIPLMComponent : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXIPLMComponent, ORXBaseUnknown)
public:
  // S_OK with the identifier; a failure code (out untouched) for a
  // component that has none.
  virtual HRESULT GetPLMID(ORXPLMID& out_id) const = 0;
  // A text that identifies the component to a reader (its kind and name).
  virtual HRESULT GetIdentifierText(ORXUnicodeString& out_text) const = 0;
};
ORX_DEFINE_IID(ORXIPLMComponent)
