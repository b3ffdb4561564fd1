#pragma once
// ORXICfgChangeExpression: the expression of a change in one domain, global
// criteria and criteria per model, set from XML one model at a time (no
// dictionary: the global criteria). Develop and Simplify rewrite the stored
// expression at once. Dictionaries handed out carry one reference each.
#include "ORXBaseUnknown.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgModelerLists.h"
#include "ORXCfgXMLContentError.h"
#include "ORXUnicodeString.h"

class ORXICfgChangeExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgChangeExpression, ORXBaseUnknown)
public:
  virtual HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const = 0;
  virtual HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const = 0;
  // The whole expression, or one model's criteria when a dictionary is given.
  virtual HRESULT GetXMLExpression(ORXUnicodeString& out_stExpressionXML, unsigned char in_fillDescription,
                                   ORXICfgDictionary* in_pDictionary) const = 0;
  virtual HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXUnicodeString& in_stExpressionXML,
                                   ORXCfgXMLContentError& io_contentError) = 0;
  virtual HRESULT Develop() = 0;
  virtual HRESULT Simplify() = 0;
};
ORX_DEFINE_IID(ORXICfgChangeExpression)
