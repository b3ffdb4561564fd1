#pragma once
// ORXICfgFilterExpression: a filter, a selection of criteria of one domain,
// set from and given back as filter XML. The entity list of GetXMLExpression
// must be empty on entry and receives one reference per entry; the
// dictionary of GetDictionary carries one reference, the caller's.
#include "ORXBaseUnknown.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgModelerLists.h"
#include "ORXCfgXMLContentError.h"
#include "ORXRawCollint.h"
#include "ORXUnicodeString.h"

class ORXICfgExpressionTransaction;

class ORXICfgFilterExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgFilterExpression, ORXBaseUnknown)
public:
  virtual HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const = 0;
  virtual HRESULT GetXMLExpression(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgPLMEntity& out_entities,
                                   unsigned char in_fillDescription) const = 0;
  // Replaces the stored filter by the reviewed XML. Dictionary, complementary
  // dictionaries, criteria to load and transaction may be null.
  virtual HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgPLMEntity& in_entities,
                                   const ORXUnicodeString& in_stExpressionXML, ORXCfgXMLContentError& io_contentError,
                                   unsigned char in_parserFlag, const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries,
                                   const ORXRawCollint* in_pCriteriaToLoad,
                                   const ORXICfgExpressionTransaction* in_pTransaction) = 0;
  virtual HRESULT GetDictionary(ORXICfgDictionary*& out_pDictionary) const = 0;
};
ORX_DEFINE_IID(ORXICfgFilterExpression)
