#pragma once
// ORXICfgPrivateEffectivity: the effectivity of a filterable.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"

class ORXICfgPrivateEffectivity : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateEffectivity, ORXBaseUnknown)
 public:
  // Appends the effectivity's dictionaries, one reference each.
  virtual HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& io_dictionaries) const = 0;
  // The filterable that owns the effectivity, with one reference.
  virtual HRESULT GetFilterable(ORXICfgFilterable*& out_pFilterable) const = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateEffectivity)
