#pragma once
// PLMCfgBinaryExprData: what the engine needs beside the bytes of a binary
// expression to read it back, and what it computes of an expression's
// dependencies: nine lists of engine objects and the stored bytes.
//
// Ownership:
//   - the data belongs to its maker, who deletes it;
//   - m_pBinaryExpression (may be null) is owned by the data and deleted with it;
//     assign it only a buffer made on the heap for this data;
//   - the engine objects in the nine lists and in the volatile criteria list
//     belong to an expression context; the data only refers to them, so it
//     must be used and deleted while that context lives.
//
//   PLMCfgBinaryExprData data;
//   data.addExprCriteria(*pOption);            // pOption stays the context's
//   data.m_pBinaryExpression = pBuffer;        // the data deletes pBuffer
//
// The nine lists (adder / has… / getList…), in the order of the dependency
// records that feed them:
//   1 ExprCriteria              criteria the expression names (options, series
//                               values, milestones, changes, ...)
//   2 ExprCriteriaRule          options a filter selected by rule
//   3 ExprCriteriaDefault       options a filter selected by default
//   4 ExprCriteriaDismissed     criteria a filter dismissed
//   5 ExprCriteriaIncompatible  criteria a filter found incompatible
//   6 ExprImpactingCriteria     criteria that the named effectivities the
//                               expression refers to bring with their expressions
//   7 CriteriaEeModel           model dictionaries of the criteria and of the
//                               per-model criteria (PLMCfgEeModelDico only)
//   8 InheritedEffectivity      filterable effectivities (PLMCfgEeBasicEff) referred to
//   9 InheritedEffectivityModel model dictionaries of those effectivities
// Entries keep the order in which they were added; duplicates are kept.
//
// Dependencies type: 0 when never set; 1 data made from a stored record;
// 2 data that carries the bytes alone (no lists, no context): it answers the
// queries that need no engine object (domains held, expression kind).
#include "ORXResult.h"
#include "PLMCfgInList.h"
#include "PLMCfgInObject.h"

class PLMCfgBioBuffer;
class PLMCfgEeExpressionContext;

class PLMCfgBinaryExprData : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgBinaryExprData)
public:
  PLMCfgBinaryExprData();
  ~PLMCfgBinaryExprData() override;
  PLMCfgBinaryExprData(const PLMCfgBinaryExprData&) = delete;
  PLMCfgBinaryExprData& operator=(const PLMCfgBinaryExprData&) = delete;

  // Each appends one object to its list: S_OK, or E_INVALIDARG when the list
  // does not take objects of that type (lists 7 and 9 are lists of
  // dictionary objects that take model dictionaries only, list 8 filterable
  // effectivities only).
  HRESULT addExprCriteria(PLMCfgInObject& in_object);
  HRESULT addExprCriteriaRule(PLMCfgInObject& in_object);
  HRESULT addExprCriteriaDefault(PLMCfgInObject& in_object);
  HRESULT addExprCriteriaDismissed(PLMCfgInObject& in_object);
  HRESULT addExprCriteriaIncompatible(PLMCfgInObject& in_object);
  HRESULT addExprImpactingCriteria(PLMCfgInObject& in_object);
  HRESULT addCriteriaEeModel(PLMCfgInObject& in_object);
  HRESULT addInheritedEffectivity(PLMCfgInObject& in_object);
  HRESULT addInheritedEffectivityModel(PLMCfgInObject& in_object);

  // 1 when the list has entries, else 0.
  int hasExprCriteria() const { return !m_criteria.IsEmpty(); }
  int hasExprCriteriaRule() const { return !m_criteriaRule.IsEmpty(); }
  int hasExprCriteriaDefault() const { return !m_criteriaDefault.IsEmpty(); }
  int hasExprCriteriaDismissed() const { return !m_criteriaDismissed.IsEmpty(); }
  int hasExprCriteriaIncompatible() const { return !m_criteriaIncompatible.IsEmpty(); }
  int hasExprImpactingCriteria() const { return !m_impactingCriteria.IsEmpty(); }
  int hasCriteriaEeModel() const { return !m_criteriaModels.IsEmpty(); }
  int hasInheritedEffectivity() const { return !m_inheritedEffs.IsEmpty(); }
  int hasInheritedEffectivityModel() const { return !m_inheritedEffModels.IsEmpty(); }

  // The lists themselves (callers may append to them directly).
  PLMCfgInList& getListExprCriteria() { return m_criteria; }
  PLMCfgInList& getListExprCriteriaRule() { return m_criteriaRule; }
  PLMCfgInList& getListExprCriteriaDefault() { return m_criteriaDefault; }
  PLMCfgInList& getListExprCriteriaDismissed() { return m_criteriaDismissed; }
  PLMCfgInList& getListExprCriteriaIncompatible() { return m_criteriaIncompatible; }
  PLMCfgInList& getListExprImpactingCriteria() { return m_impactingCriteria; }
  PLMCfgInList& getListCriteriaEeModel() { return m_criteriaModels; }
  PLMCfgInList& getListInheritedEffectivity() { return m_inheritedEffs; }
  PLMCfgInList& getListInheritedEffectivityModel() { return m_inheritedEffModels; }
  const PLMCfgInList& getListExprCriteria() const { return m_criteria; }
  const PLMCfgInList& getListExprCriteriaRule() const { return m_criteriaRule; }
  const PLMCfgInList& getListExprCriteriaDefault() const { return m_criteriaDefault; }
  const PLMCfgInList& getListExprCriteriaDismissed() const { return m_criteriaDismissed; }
  const PLMCfgInList& getListExprCriteriaIncompatible() const { return m_criteriaIncompatible; }
  const PLMCfgInList& getListExprImpactingCriteria() const { return m_impactingCriteria; }
  const PLMCfgInList& getListCriteriaEeModel() const { return m_criteriaModels; }
  const PLMCfgInList& getListInheritedEffectivity() const { return m_inheritedEffs; }
  const PLMCfgInList& getListInheritedEffectivityModel() const { return m_inheritedEffModels; }

  void setDependenciesType(int in_type) { m_dependenciesType = in_type; }
  int getDependenciesType() const { return m_dependenciesType; }

  // Ties the data to the expression context in which its stored bytes are
  // read: a read resolves each object the bytes name (by GUID) in the nine
  // lists first, then in this context. The volatile criteria list is rebuilt
  // as the objects of the nine lists, each once, in list order: the objects
  // a read finds without asking the context. The context must outlive every
  // read of the data. S_OK.
  HRESULT createVolatileCriteriaList(const PLMCfgEeExpressionContext& in_context);
  const PLMCfgInList& getVolatileCriteriaList() const { return m_volatileCriteria; }
  // The context given to createVolatileCriteriaList, or null.
  const PLMCfgEeExpressionContext* getExpressionContext() const { return m_pContext; }

  // The dependencies type, the buffer's size and each non-empty list's texts.
  PLMCfgInString toString() const override;

  // The stored bytes (owned, may be null).
  PLMCfgBioBuffer* m_pBinaryExpression = nullptr;

private:
  PLMCfgInList m_criteria;
  PLMCfgInList m_criteriaRule;
  PLMCfgInList m_criteriaDefault;
  PLMCfgInList m_criteriaDismissed;
  PLMCfgInList m_criteriaIncompatible;
  PLMCfgInList m_impactingCriteria;
  PLMCfgInList m_criteriaModels;
  PLMCfgInList m_inheritedEffs;
  PLMCfgInList m_inheritedEffModels;
  PLMCfgInList m_volatileCriteria;
  const PLMCfgEeExpressionContext* m_pContext = nullptr;  // not owned
  int m_dependenciesType = 0;
};
