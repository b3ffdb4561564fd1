#pragma once
// The adapters through which an expression class answers the interfaces that
// several classes share, each operation forwarding to the class's member of
// the same name. A class names them for its creation functions:
//
//   using TIEORXICfgExpressionAnalysisORXCfgFoo = ORXCfgExpressionAnalysisTie<ORXCfgFoo>;
//   ORX_DEFINE_CREATE_TIE(ORXICfgExpressionAnalysis, ORXCfgFoo)
//
// Ownership as ORXTieAdapter: the adapter holds one reference on its object.
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXTie.h"

template <class Impl>
class ORXCfgExpressionAnalysisTie : public ORXTieAdapter<ORXICfgExpressionAnalysis, Impl> {
public:
  using ORXTieAdapter<ORXICfgExpressionAnalysis, Impl>::ORXTieAdapter;
  HRESULT IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const override {
    return this->Target()->IsEqual(in_other, out_result);
  }
  HRESULT IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const override {
    return this->Target()->IsIntersect(in_other, out_result);
  }
  HRESULT IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const override {
    return this->Target()->IsIncluding(in_other, out_result);
  }
};

// For a class whose read and store take no domain argument.
template <class Impl>
class ORXCfgPrivateExpressionTie : public ORXTieAdapter<ORXICfgPrivateExpression, Impl> {
public:
  using ORXTieAdapter<ORXICfgPrivateExpression, Impl>::ORXTieAdapter;
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const override {
    return this->Target()->GetDiversityDomain(out_diversityDomain);
  }
  HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                          PLMCfgEeExpression*& out_pExpression) const override {
    return this->Target()->GetEeExpression(inout_pModelerToEngineContext, out_pExpression);
  }
  HRESULT SetEeExpression(ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expression) override {
    return this->Target()->SetEeExpression(in_context, in_expression);
  }
  HRESULT UnsetDomain(const ORXCfgDiversityDomain& in_domain) override { return this->Target()->UnsetDomain(in_domain); }
  HRESULT HasConfigCriteria(const ORXCfgConfigCriteria in_criteria) const override {
    return this->Target()->HasConfigCriteria(in_criteria);
  }
  HRESULT GetConfigCriteria(ORXRawCollint& io_criteria) const override {
    return this->Target()->GetConfigCriteria(io_criteria);
  }
  HRESULT GetCompiledBinaryCache(ORXBinary& out_compiled) const override {
    return this->Target()->GetCompiledBinaryCache(out_compiled);
  }
  HRESULT GetConsistencyStatus() const override { return this->Target()->GetConsistencyStatus(); }
  HRESULT Decouple() override { return this->Target()->Decouple(); }
};
