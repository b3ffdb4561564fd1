#pragma once
// ORXICfgXMLExpression: an expression held as XML text only, with its domain.
#include "ORXBaseUnknown.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXUnicodeString.h"

class ORXICfgXMLExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgXMLExpression, ORXBaseUnknown)
public:
  virtual HRESULT GetXMLExpression(ORXUnicodeString& out_XMLExpression) const = 0;
  virtual HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const = 0;
};
ORX_DEFINE_IID(ORXICfgXMLExpression)
