#pragma once
// The expression object that the modeler's core expressions hand out: it
// reads its expression's XML into the engine within the modeler-to-engine
// context it is given, after feeding that context with the expression's
// dependencies (models, inherited effectivities, criteria). GetEeExpression
// answers the switches (FailOn, AnswerNothingOn) of the object that handed
// it out, under the name "GetEeExpression".
#include "ORXCfgMemObjects.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXImplementation.h"
#include "ORXRefPtr.h"

class ORXCfgMemPrivateExpression : public ORXImplementationBase<ORXCfgMemPrivateExpression, ORXICfgPrivateExpression> {
public:
  static const ORXClassDescription& ClassDescription();
  // A new object with one reference over in_content, which in_owner (one
  // reference taken) keeps alive; null when memory runs out.
  static ORXCfgMemPrivateExpression* Create(ORXCfgMemObject& in_owner, const ORXCfgMemExpressionContent& in_content);

  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const override;
  HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                          PLMCfgEeExpression*& out_pExpression) const override;
  HRESULT SetEeExpression(ORXICfgModelerToEngineContext&, const PLMCfgEeExpression&) override { return E_NOTIMPL; }
  HRESULT UnsetDomain(const ORXCfgDiversityDomain&) override { return E_NOTIMPL; }
  HRESULT HasConfigCriteria(const ORXCfgConfigCriteria) const override { return E_NOTIMPL; }
  HRESULT GetConfigCriteria(ORXRawCollint&) const override { return E_NOTIMPL; }
  HRESULT GetCompiledBinaryCache(ORXBinary& out_compiled) const override;
  HRESULT GetConsistencyStatus() const override { return S_OK; }
  HRESULT Decouple() override { return E_NOTIMPL; }

private:
  ORXCfgMemPrivateExpression(ORXCfgMemObject& in_owner, const ORXCfgMemExpressionContent& in_content);
  const ORXCfgMemObject& m_switches;  // the owner, kept alive by m_owner
  ORXRefPtr<ORXBaseUnknown> m_owner;
  const ORXCfgMemExpressionContent& m_content;
};
