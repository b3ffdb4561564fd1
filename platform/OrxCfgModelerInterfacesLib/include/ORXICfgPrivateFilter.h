#pragma once
// ORXICfgPrivateFilter: the compiled form of a configuration's filter.
#include "ORXBaseUnknown.h"
#include "ORXBinary.h"

class ORXICfgPrivateFilter : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateFilter, ORXBaseUnknown)
 public:
  virtual HRESULT GetCompiledBinaryForm(ORXBinary& out_compiled) const = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateFilter)
