#pragma once
// ORXIAdpPLMIdentificator: an identifier as the space services take it
// (ORXPLMID::GetAdpIdentificatorFromPLMID makes one).
#include "ORXBaseUnknown.h"
#include "ORXPLMID.h"

class ORXIAdpPLMIdentificator : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXIAdpPLMIdentificator, ORXBaseUnknown)
public:
  // S_OK with the identifier; cannot fail.
  virtual HRESULT GetPLMID(ORXPLMID& out_id) const = 0;
};
ORX_DEFINE_IID(ORXIAdpPLMIdentificator)
