#pragma once
// ORXICfgChangeApplicability: a change, and the applicability that holds the
// change's expression. The change records carry its publication status.
#include "ORXBaseUnknown.h"
#include "ORXUnicodeString.h"

class ORXICfgChangeApplicability : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgChangeApplicability, ORXBaseUnknown)
public:
  // 32-bit; values other than the three named ones are carried as they are.
  enum PublicationStatus : int {
    UNPUBLISHED = 1,
    OFFICIALIZED = 2,
    REJECTED = 3
  };

  virtual HRESULT GetName(ORXUnicodeString& out_name) const = 0;
  virtual HRESULT GetDescription(ORXUnicodeString& out_description) const = 0;
  virtual HRESULT GetPublicationStatus(PublicationStatus& out_status) const = 0;
};
ORX_DEFINE_IID(ORXICfgChangeApplicability)
