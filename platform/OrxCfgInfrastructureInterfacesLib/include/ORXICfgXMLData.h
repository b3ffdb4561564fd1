#pragma once
// ORXICfgXMLData: a transaction that carries an expression context as XML texts.
#include "ORXBaseUnknown.h"

class ORXCfgExpressionContext;

class ORXICfgXMLData : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgXMLData, ORXBaseUnknown)
public:
  // Assigns the carried context to out_context.
  virtual HRESULT GetContext(ORXCfgExpressionContext& out_context) const = 0;
};
ORX_DEFINE_IID(ORXICfgXMLData)
