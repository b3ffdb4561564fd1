#pragma once
// ORXICfgEffectivityXMLExpression: an effectivity held as XML text, with its
// domain and the PLM identifiers of its dictionaries. GetDictionaries
// replaces the content of its argument.
#include "ORXBaseUnknown.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXPLMID.h"
#include "ORXUnicodeString.h"

class ORXICfgEffectivityXMLExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgEffectivityXMLExpression, ORXBaseUnknown)
public:
  virtual HRESULT GetXMLExpression(ORXUnicodeString& out_XMLExpression) const = 0;
  virtual HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const = 0;
  virtual HRESULT GetDictionaries(ORXListValORXPLMID& out_dictionaryIds) const = 0;
};
ORX_DEFINE_IID(ORXICfgEffectivityXMLExpression)
