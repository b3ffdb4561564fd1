#pragma once
// ORXCfgProductConfigurationExpression: a read-only filter expression that
// stands for one product configuration of the modeler. Its constructor takes
// everything from the configuration: the model (its one dictionary), the
// model, product state and selected option usages as criteria (by status
// 1 User, 2 Default, 3 Rule, each usage labelled with its status), the
// milestones tracks and milestones when the configuration's compiled binary
// uses milestones, and the configuration's binary expression and compiled
// binary as they are.
//
// Its main interface is ORXICfgFilterExpression; it answers
// ORXICfgPrivateExpression and ORXICfgExpressionAnalysis through adapters.
// Only outside code constructs it; the object modeler cannot create it by
// name. It compares itself as a filter does (docs/expression-comparisons.md)
// and writes itself as a filter-expression XML document. Every operation
// that would change it answers E_NOTIMPL.
//
// Lifecycle: complete when the constructor returns, never changed after,
// except for the held modeler-to-engine context. A construction that failed
// keeps what it collected before the failure and GetConsistencyStatus
// answers that failure.
//
// Ownership:
//   - each dictionary and criterion carries one reference, released by the
//     destructor; every object the constructor takes from the modeler
//     otherwise is released before it returns;
//   - the held context carries one reference; a read with no context hands
//     it out with one more reference, the caller's, also when the read fails;
//   - the engine expression a read hands out is the caller's to delete.
//   ORXICfgModelerToEngineContext* ctx = nullptr;  PLMCfgEeExpression* e = nullptr;
//   pc->GetEeExpression(ctx, e);  ...;  delete e;  if (ctx) ctx->Release();
#include "ORXBinary.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXCfgModelerLists.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgFilterExpression.h"
#include "ORXImplementation.h"
#include "ORXListVal.h"

class ORXICfgModelerToEngineContext;
class ORXICfgProductConfiguration;
class PLMCfgEeExpression;

class ORXCfgProductConfigurationExpression
    : public ORXImplementationBase<ORXCfgProductConfigurationExpression, ORXICfgFilterExpression> {
public:
  static const ORXClassDescription& ClassDescription();

  // Collects the configuration (see above); the result of the construction
  // is given by GetConsistencyStatus. in_pProdConf may be null: the object
  // then holds its domain only.
  ORXCfgProductConfigurationExpression(const ORXCfgDiversityDomain& in_domain, ORXICfgProductConfiguration* in_pProdConf);

  // Each call is told to the memory-leak tracker before it counts.
  unsigned long AddRef() override;
  unsigned long Release() override;

  // ---- ORXICfgFilterExpression ------------------------------------------
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const override;
  // The configuration as a filter-expression XML document, written from what
  // the constructor collected; out_stExpressionXML changes only on success.
  // The list and the flag are not used.
  HRESULT GetXMLExpression(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgPLMEntity& out_entities,
                           unsigned char in_fillDescription) const override;
  HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgPLMEntity& in_entities,
                           const ORXUnicodeString& in_stExpressionXML, ORXCfgXMLContentError& io_contentError,
                           unsigned char in_parserFlag, const ORXListPtrORXICfgDictionary* in_pComplementaryDictionaries,
                           const ORXRawCollint* in_pCriteriaToLoad,
                           const ORXICfgExpressionTransaction* in_pTransaction) override;  // E_NOTIMPL
  // The model with one reference, S_OK; E_FAIL and null when there is none.
  HRESULT GetDictionary(ORXICfgDictionary*& out_pDictionary) const override;

  // ---- own operations ----------------------------------------------------
  virtual HRESULT GetCompiledBinaryCache(ORXBinary& out_compiled) const;  // E_FAIL when empty
  virtual HRESULT HasConfigCriteria(const ORXCfgConfigCriteria in_criteria) const;
  virtual HRESULT GetConfigCriteria(ORXRawCollint& io_criteria) const;
  virtual HRESULT IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;
  virtual HRESULT IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;
  virtual HRESULT IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;

  // Makes the held context anew on the model; after a failure none is held.
  HRESULT CreateContext() const;
  // The engine filter of m_domain, rebuilt from the configuration's binary
  // expression. Output null first; S_FALSE when the binary expression is
  // empty; E_FAIL when it holds no filter for m_domain.
  HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                          PLMCfgEeExpression*& out_pExpression) const;
  HRESULT SetEeExpression(ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expression);  // E_NOTIMPL
  HRESULT UnsetDomain(const ORXCfgDiversityDomain& in_domain);  // E_NOTIMPL
  HRESULT Decouple();                                            // E_NOTIMPL
  // S_OK, or the failure that ended the construction.
  HRESULT GetConsistencyStatus() const;

protected:
  ~ORXCfgProductConfigurationExpression() override;

private:
  HRESULT Collect(ORXICfgProductConfiguration* in_pProdConf);
  HRESULT CollectMilestones(ORXICfgProductConfiguration& in_prodConf, const ORXICfgModel& in_model);
  // Appends the entity of in_object to the criteria, and the label when given.
  HRESULT AddCriterion(ORXBaseUnknown& in_object, const char* in_pLabel);

  const ORXCfgDiversityDomain m_domain;  // stored unchanged; key of the filter in the binary expression
  ORXCfgDependencies m_Dependencies;     // Dictionaries: the model; Criteria: as collected; one reference each
  ORXListValORXUnicodeString m_SelectedByLabels;  // one per leading criterion: "" for model and state, then the usages'
  ORXBinary m_BinaryExpression;          // the configuration's
  ORXBinary m_CompiledBinaryCache;       // the configuration's
  mutable ORXICfgModelerToEngineContext* m_pModelerToEngineContext = nullptr;  // one reference
  HRESULT m_ConstructionStatus = S_OK;
};

ORX_DECLARE_CREATE_BOA(ORXICfgFilterExpression, ORXCfgProductConfigurationExpression)
