#pragma once
// ORXICfgOperationInputDomain: the diversity domain that an effectivity
// expression works on. The platform supplies it as a data extension of the
// effectivity expression class (ORXCfgOperationInputDomain): each expression
// object gets its own, holding CfgDomain_Unset until SetDomain.
#include "ORXBaseUnknown.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXImplementation.h"

class ORXICfgOperationInputDomain : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgOperationInputDomain, ORXBaseUnknown)
public:
  virtual HRESULT GetDomain(ORXCfgDiversityDomain& out_domain) const = 0;
  virtual HRESULT SetDomain(const ORXCfgDiversityDomain& in_domain) = 0;
};
ORX_DEFINE_IID(ORXICfgOperationInputDomain)

class ORXCfgOperationInputDomain : public ORXImplementationBase<ORXCfgOperationInputDomain, ORXICfgOperationInputDomain> {
public:
  // The class it extends.
  static const char* const ExtendedClassName;  // "ORXCfgEffectivityExpression"
  static const ORXClassDescription& ClassDescription();
  static ORXBaseUnknown* CreateItself();
  HRESULT GetDomain(ORXCfgDiversityDomain& out_domain) const override;
  HRESULT SetDomain(const ORXCfgDiversityDomain& in_domain) override;

private:
  ORXCfgDiversityDomain m_domain = CfgDomain_Unset;
};
