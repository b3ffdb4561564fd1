#pragma once
// ORXICfgPrivateExpression: the private face of an expression object, its
// engine form within a modeler-to-engine context.
#include "ORXBaseUnknown.h"
#include "ORXBinary.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXRawCollint.h"

class ORXICfgModelerToEngineContext;
class PLMCfgEeExpression;

class ORXICfgPrivateExpression : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateExpression, ORXBaseUnknown)
public:
  virtual HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const = 0;
  // A new engine expression of the object's domain, built within the given
  // context (which it first feeds with the expression's dependencies); the
  // caller deletes it. S_FALSE with none when the object holds nothing for
  // its domain.
  virtual HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                  PLMCfgEeExpression*& out_pExpression) const = 0;
  virtual HRESULT SetEeExpression(ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expression) = 0;
  virtual HRESULT UnsetDomain(const ORXCfgDiversityDomain& in_domain) = 0;
  virtual HRESULT HasConfigCriteria(const ORXCfgConfigCriteria in_criteria) const = 0;
  virtual HRESULT GetConfigCriteria(ORXRawCollint& io_criteria) const = 0;
  virtual HRESULT GetCompiledBinaryCache(ORXBinary& out_compiled) const = 0;
  virtual HRESULT GetConsistencyStatus() const = 0;
  virtual HRESULT Decouple() = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateExpression)
