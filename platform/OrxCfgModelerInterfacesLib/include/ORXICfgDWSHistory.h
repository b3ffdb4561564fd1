#pragma once
// ORXICfgDWSHistory: the history of a design workspace.
#include "ORXBaseUnknown.h"
#include "ORXUnicodeString.h"

class ORXICfgDWSHistory : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgDWSHistory, ORXBaseUnknown)
 public:
  // Non-zero when the history holds no operation (nothing to take into an
  // engine context), 0 otherwise.
  virtual int IsEmpty() const = 0;
  virtual HRESULT GetName(ORXUnicodeString& out_name) const = 0;
};
ORX_DEFINE_IID(ORXICfgDWSHistory)
