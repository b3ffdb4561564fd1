#pragma once
// ORXICfgPrivateFilterExpression: the filter's XML written with PLM
// identifiers; the entity list must be empty on entry.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXUnicodeString.h"

class ORXICfgPrivateFilterExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateFilterExpression, ORXBaseUnknown)
public:
  virtual HRESULT GetXMLExpressionWithPLMID(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgPLMEntity& out_entities,
                                            unsigned char in_fillDescription) const = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateFilterExpression)
