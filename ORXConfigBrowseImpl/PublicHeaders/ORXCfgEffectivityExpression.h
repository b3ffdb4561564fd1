#pragma once
// ORXCfgEffectivityExpression: the effectivity expression, one configuration
// condition over one or more diversity domains. No engine expression survives
// between calls: the object keeps the condition in the engine's stored forms
// only (binary expression: a map from domain to engine effectivity; its
// dependencies record; the compiled binary for engine view 3), and rebuilds
// or rewrites one domain's entry through a modeler-to-engine context.
//
// Its main interface is ORXICfgEffectivityExpression; it answers
// ORXICfgPrivateExpression (the object's own domain), ORXICfgPrivateEffectivityExpression
// and ORXICfgExpressionAnalysis through adapters. It is built only with its
// constructor (the object modeler cannot create it by name); its own domain
// is held by the platform's data extension ORXICfgOperationInputDomain.
//
// Lifecycle:
//   empty --SetEeExpression--> holds entries of one or more domains
//         (each store replaces one domain's entry and the three forms at once)
// A read of an empty object answers S_FALSE; GetCompiledBinaryCache E_FAIL.
// The held context: from the constructor's transaction when it is a
// modeler-to-engine context, else made by the first read that needs one;
// CreateContext replaces it (releasing the one it replaces).
//
// Ownership, stated once:
//   - m_Dependencies and m_ValidDictionariesToPropagate hold one reference
//     per non-null entry, the held context one reference; all go with the object.
//   - GetEeExpression without a context hands out the held context with one
//     reference (the caller releases it, also when the read fails) and a new
//     engine expression (the caller deletes it). SetEeExpression only borrows
//     the caller's engine expression and context.
//     ORXICfgModelerToEngineContext* ctx = nullptr;
//     PLMCfgEeExpression* expr = nullptr;
//     if (eff->GetEeExpression(ctx, expr, CfgDomain_Unset) == S_OK) eff->SetEeExpression(*ctx, *expr, 4);
//     delete expr; if (ctx) ctx->Release();
//   - GetConsistencyStatus answers the first failure of a mutating operation
//     (a failed construction included) for the life of the object.
#include <vector>

#include "ORXBinary.h"
#include "ORXCfgDependencies.h"
#include "ORXCfgEngineEnums.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXImplementation.h"
#include "ORXRawCollint.h"

class ORXCfgExpressionHelper;
class ORXICfgExpressionAnalysis;
class ORXICfgModelerToEngineContext;
class PLMCfgBinaryExprData;
class PLMCfgEeExpression;
class PLMCfgInMap;

class ORXCfgEffectivityExpression
    : public ORXImplementationBase<ORXCfgEffectivityExpression, ORXICfgEffectivityExpression> {
public:
  static const ORXClassDescription& ClassDescription();

  // The object's domain (kept by the domain extension), the engine view and
  // an optional transaction whose modeler-to-engine context it holds. A
  // domain that cannot be kept is traced and becomes the consistency status.
  ORXCfgEffectivityExpression(ORXCfgDiversityDomain in_domain, PLMCfgExpressionView in_view,
                              const ORXICfgExpressionTransaction* in_pTransaction);

  // Reported to the leak tracker's reference observer, then counted.
  unsigned long AddRef() override;
  unsigned long Release() override;

  // ---- ORXICfgEffectivityExpression ------------------------------------------
  HRESULT GetDiversityDomain(ORXCfgDiversityDomain& out_diversityDomain) const override;
  HRESULT GetEffectivityView(ORXCfgEffectivityView& out_view) const override;
  // The Dictionaries list, one reference each; S_FALSE when there is none.
  // A non-empty output: E_INVALIDARG, untouched.
  HRESULT GetDictionaries(ORXListPtrORXICfgDictionary& out_dictionaries) const override;
  // The changes applied to the own domain's expression that the view selects,
  // with a cut flag each (ORXCfgEffectivityExpressionOperationStacks.cpp).
  // The outputs are emptied first (entries released); each entity appended
  // carries one reference, the caller's, also when a later one fails. The
  // engine expression read for the query, with its operation records, is
  // deleted before the call returns. S_FALSE when nothing is listed (the
  // vector form: when the engine reports no stack); no stored expression: E_FAIL.
  HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view,
                                             std::vector<ORXListPtrORXICfgPLMEntity>& out_operationHandlers,
                                             std::vector<ORXListValORXBoolean>& out_isCut) const override;
  HRESULT GetOrderedStackOfOperationHandlers(ORXCfgEffectivityView in_view,
                                             ORXListPtrORXICfgPLMEntity& out_listOperationHandlers,
                                             ORXListValORXBoolean& out_isCut) const override;
  HRESULT GetOrderedStackOfAppliedChanges(ORXCfgEffectivityView in_view, ORXListPtrORXICfgPLMEntity& out_appliedChanges,
                                          ORXListValORXBoolean& out_isCut) const override;
  HRESULT GetXMLExpression(ORXCfgExpressionMode in_mode, ORXUnicodeString& out_stExpressionXML,
                           ORXListPtrORXICfgFilterable& out_filterables, ORXListPtrORXICfgPLMEntity& out_entities,
                           ExpressionCriteriaFilter in_filter, unsigned char in_fillDescription,
                           ORXICfgDictionary* in_pDictionary, ORXICfgExpressionTransaction* in_pTransaction,
                           unsigned char in_flag) const override;
  HRESULT GetXMLExpression(ORXUnicodeString& out_stExpressionXML, ORXListPtrORXICfgFilterable& out_filterables,
                           ORXListPtrORXICfgPLMEntity& out_entities, ExpressionCriteriaFilter in_filter,
                           unsigned char in_fillDescription, ORXICfgDictionary* in_pDictionary,
                           ORXICfgExpressionTransaction* in_pTransaction) const override;
  HRESULT SetXMLExpression(const ORXCfgExpressionMode& in_mode, const ORXUnicodeString& in_criteria_ExpressionXML,
                           const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                           ORXListPtrORXICfgDictionary in_dictionaries, const ORXListPtrORXICfgFilterable& in_filterables,
                           ORXCfgXMLContentError& io_contentError) override;
  HRESULT SetXMLExpression(const ORXUnicodeString& in_criteria_ExpressionXML,
                           const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                           ORXListPtrORXICfgDictionary in_dictionaries, const ORXListPtrORXICfgFilterable& in_filterables,
                           ORXCfgXMLContentError& io_contentError) override;
  HRESULT SetXMLExpression(const ORXICfgDictionary* in_pDictionary, const ORXListPtrORXICfgFilterable& in_filterables,
                           const ORXUnicodeString& in_inheritedEff_ExpressionXML,
                           const ORXUnicodeString& in_criteria_ExpressionXML,
                           ORXCfgXMLContentError& io_contentError) override;
  HRESULT Develop() const override;
  HRESULT Simplify() const override;
  HRESULT SubstituteFilterableEffsByTheirCriteria() override;
  // A new handler over a copy of the compiled binary (empty or not), the
  // caller's to delete. E_FAIL and a null output when it cannot be made.
  HRESULT GetExpressionHandler(ORXCfgEffectivityExpressionHandler*& out_pHandler) const override;

  // ---- the class's own operations --------------------------------------------
  virtual HRESULT IsEqual(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;
  virtual HRESULT IsIntersect(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;
  virtual HRESULT IsIncluding(const ORXICfgExpressionAnalysis& in_other, int& out_result) const;
  // Appends each dictionary that is not the same component as one held, with
  // one reference; nothing is recomputed. A null entry (given or held): E_FAIL,
  // what was attached before stays.
  virtual HRESULT AttachDictionary(const ORXListPtrORXICfgDictionary& in_dictionaries);
  // E_FAIL when nothing is compiled; else a copy, S_OK.
  virtual HRESULT GetCompiledBinaryCache(ORXBinary& out_compiled) const;
  virtual HRESULT GetConsistencyStatus() const;
  // Replaces the list (null entries skipped, one reference each); it takes
  // effect at the next store.
  virtual HRESULT SetValidDictionariesToPropagate(const ORXListPtrORXICfgDictionary& in_dictionaries);
  // The list, one reference each; S_FALSE when there is none. A non-empty
  // output: E_INVALIDARG, untouched.
  virtual HRESULT GetValidDictionariesToPropagate(ORXListPtrORXICfgDictionary& out_dictionaries) const;
  virtual HRESULT AreEvolutionAndVariantMixed(ORXRawCollint& io_domains) const;
  // The read: the engine expression of one domain (CfgDomain_Unset: the
  // object's own). S_FALSE and a null output when nothing is stored for it.
  virtual HRESULT GetEeExpression(ORXICfgModelerToEngineContext*& inout_pModelerToEngineContext,
                                  PLMCfgEeExpression*& out_pExpression, const ORXCfgDiversityDomain& in_domain) const;
  // The store: replaces one domain's entry (CfgDomain_Unset: the object's own)
  // and rewrites the three forms together; on failure they are as they were.
  virtual HRESULT SetEeExpression(ORXICfgModelerToEngineContext& in_context, const PLMCfgEeExpression& in_expression,
                                  const ORXCfgDiversityDomain& in_domain);
  virtual HRESULT UnsetDomain(const ORXCfgDiversityDomain& in_domain);

  // Makes the held context anew on the object's dictionaries; one further
  // reference belongs to the caller. On failure no context is held.
  HRESULT CreateContext() const;
  HRESULT Decouple();
  HRESULT GetConfigCriteria(ORXRawCollint& io_criteria) const;
  HRESULT HasConfigCriteria(ORXCfgConfigCriteria in_criteria) const;
  HRESULT SetXMLExpression(const ORXUnicodeString& in_criteria_ExpressionXML, ORXCfgXMLContentError& io_contentError);

protected:
  ~ORXCfgEffectivityExpression() override;

private:
  friend class ORXCfgExpressionHelper;  // fills the stored forms of objects made from stored data

  // Writes the three forms of the map and its data (the store's last steps).
  HRESULT SetBinaryExpression(ORXICfgModelerToEngineContext& in_context, const PLMCfgInMap& in_map,
                              const PLMCfgBinaryExprData& in_data);
  // Keeps in_rc when it is the first failure.
  void SetConsistencyStatus(const HRESULT& in_rc);
  // Dictionaries, then the valid dictionaries to propagate, then the
  // inherited dictionaries (no references: a working copy).
  ORXListPtrORXICfgDictionary WorkingDictionaries() const;

  ORXBinary m_BinaryExpression;
  ORXCfgDependencies m_Dependencies;
  ORXBinary m_CompiledBinaryCache;                       // for engine view 3
  const PLMCfgExpressionView m_View;
  ORXListPtrORXICfgDictionary m_ValidDictionariesToPropagate;  // no null entry
  mutable unsigned char m_Develop = 0;
  mutable unsigned char m_Simplify = 0;
  HRESULT m_ConsistencyStatus = S_OK;
  mutable ORXICfgModelerToEngineContext* m_pModelerToEngineContext = nullptr;
  mutable HRESULT m_DecouplingStatus = S_UNCLASSIFIED_EFFECTIVITY;  // fixed once classified
  mutable ORXRawCollint m_DecoupledDomains;  // filled once, by the first classification
};
