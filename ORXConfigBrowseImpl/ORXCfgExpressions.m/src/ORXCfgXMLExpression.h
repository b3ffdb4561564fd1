#pragma once
// ORXCfgXMLExpression: an expression held as XML text only, with its domain:
// no parsing, no engine form. Both fields are fixed at construction. Not
// creatable by name; the expression factory constructs it (one reference,
// its creator's).
#include "ORXICfgXMLExpression.h"
#include "ORXImplementation.h"

class ORXCfgXMLExpression : public ORXImplementationBase<ORXCfgXMLExpression, ORXICfgXMLExpression> {
public:
  static const ORXClassDescription& ClassDescription();

  ORXCfgXMLExpression(ORXCfgDiversityDomain in_domain, const ORXUnicodeString& in_XMLExpression);

  // Each call is told to the memory-leak tracker before it counts.
  unsigned long AddRef() override;
  unsigned long Release() override;

  HRESULT GetXMLExpression(ORXUnicodeString& out_XMLExpression) const override;
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const override;

protected:
  ~ORXCfgXMLExpression() override;

private:
  const ORXCfgDiversityDomain m_domain;
  const ORXUnicodeString m_XMLExpression;
};

ORX_DECLARE_CREATE_BOA(ORXICfgXMLExpression, ORXCfgXMLExpression)
