#pragma once
// ORXICfgPrivateFilterable: the filterable's effectivity.
#include "ORXBaseUnknown.h"

class ORXCfgExpressionData;
class ORXICfgPrivateEffectivity;

class ORXICfgPrivateFilterable : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateFilterable, ORXBaseUnknown)
 public:
  // S_OK with the effectivity and one reference; S_FALSE (null) when it has
  // none. in_pReserved is unread (null).
  virtual HRESULT GetPrivateEffectivity(ORXICfgPrivateEffectivity*& out_pEffectivity, void* in_pReserved) const = 0;
  // S_OK with the effectivity's stored form; S_FALSE (out untouched) when it has none.
  virtual HRESULT GetExpressionData(ORXCfgExpressionData& io_data) const = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateFilterable)
