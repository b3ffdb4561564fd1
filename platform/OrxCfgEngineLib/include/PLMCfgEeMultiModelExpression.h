#pragma once
// PLMCfgEeMultiModelExpression: global criteria and criteria per model.
//
// Meaning, for a configuration of model M: (the global criteria, TRUE when
// absent) AND (M's criteria; TRUE when the expression has criteria for no
// model at all; FALSE when it has criteria for other models but not for M).
//
// Ownership: criteria are node handles (PLMCfgEeNodeRef), shared with whoever
// else holds them. setModelCriteria takes the ModelCriteria record it is
// given (also when it refuses it) and nulls the caller's pointer;
// removeModelCriteria hands the record back to the caller, who deletes it.
//
// Cleared criteria: getAllModelCriteria hands out the records themselves, so
// a caller may clear a held record's criteria (setCriteria with a null
// handle). Such a record still names its model and means TRUE for it (not
// "no criteria for M", which would be FALSE or, for the last record, change
// every other model). Every reader keeps this rule: toString shows TRUE, the
// stored forms write TRUE, the semantic services read TRUE, and
// deleteExplicitFalseModelCriteria / deleteInheritedCriteria leave it alone.
//
//   auto* mc = new PLMCfgEeMultiModelExpression::ModelCriteria(dico, PLMCfgEeNodeRef(new PLMCfgEeTrue));
//   expr.setModelCriteria(mc);                 // mc is null now
//   PLMCfgEeMultiModelExpression::ModelCriteria* back = nullptr;
//   expr.removeModelCriteria(*dico, back);     // caller deletes back
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeExpression.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeNodeRef.h"

class PLMCfgEeModelDico;
class PLMCfgInSet;

class PLMCfgEeMultiModelExpression : public PLMCfgEeExpression {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeMultiModelExpression)
public:
  // The criteria of one model.
  class ModelCriteria : public PLMCfgInObject {
    PLMCFGIN_DECLARE_TYPE(ModelCriteria)
  public:
    ModelCriteria() = default;  // empty: no model, no criteria
    ModelCriteria(PLMCfgEeModelDico* in_model, const PLMCfgEeNodeRef& in_criteria)
        : m_model(in_model), m_criteria(in_criteria) {}
    ModelCriteria(const ModelCriteria& in_other);  // deep copy of the criteria
    ModelCriteria& operator=(const ModelCriteria&) = delete;
    ~ModelCriteria() override;

    PLMCfgEeModelDico* getModel() const { return m_model; }
    void setModel(PLMCfgEeModelDico* in_model) { m_model = in_model; }
    const PLMCfgEeNodeRef& getCriteria() const { return m_criteria; }
    void setCriteria(const PLMCfgEeNodeRef& in_criteria) { m_criteria = in_criteria; }
    PLMCfgInString toString() const override;  // "<model name>: <criteria>"

  private:
    PLMCfgEeModelDico* m_model = nullptr;  // not owned
    PLMCfgEeNodeRef m_criteria;
  };

  PLMCfgEeMultiModelExpression() = default;
  ~PLMCfgEeMultiModelExpression() override;

  // --- Global criteria ----------------------------------------------------------
  // S_OK and a handle on them, or S_FALSE and a null handle when there are none.
  HRESULT getGlobalCriteria(PLMCfgEeNodeRef& out_criteria) const;
  // Shares in_criteria as the global criteria. E_INVALIDARG for a null handle.
  HRESULT setGlobalCriteria(const PLMCfgEeNodeRef& in_criteria);
  int hasGlobalCriteria() const { return m_global ? 1 : 0; }
  HRESULT deleteGlobalCriteria();  // S_OK, or S_FALSE when there were none

  // --- Criteria per model --------------------------------------------------------
  // Takes io_criteria and nulls the pointer; replaces (deletes) the criteria
  // the model had. Refusals (the record is deleted): E_INVALIDARG for a null
  // record, a record without model or without criteria;
  // E_CFG_TOO_MANY_MODELS when a new model would exceed
  // getMaximumModelCriteriaNumberAllowed().
  HRESULT setModelCriteria(ModelCriteria*& io_criteria);
  HRESULT setModelCriteria(PLMCfgEeModelDico& in_model, const PLMCfgEeNodeRef& in_criteria);
  // Hands the model's record to the caller: S_OK, or S_FALSE and null when the model has none.
  HRESULT removeModelCriteria(const PLMCfgEeModelDico& in_model, ModelCriteria*& out_criteria);
  HRESULT deleteModelCriteria(const PLMCfgEeModelDico& in_model);  // S_OK, or S_FALSE
  int hasModelCriteria() const { return m_models.empty() ? 0 : 1; }
  int hasModelCriteria(const PLMCfgEeModelDico& in_model) const;
  // The model's record (still the expression's), or null.
  const ModelCriteria* getModelCriteria(const PLMCfgEeModelDico& in_model) const;
  // Every record, in the order in which the models were first given.
  const std::vector<ModelCriteria*>& getAllModelCriteria() const { return m_models; }
  // Puts the model dictionary of every record into io_dicos. S_OK; E_INVALIDARG
  // when the set refuses a dictionary (the ones put before stay).
  HRESULT getContextDictionaries(PLMCfgInSet& io_dicos) const;
  // Removes the models whose criteria are the node FALSE itself: S_OK when
  // one was removed, S_FALSE when none was. The meaning is kept: when they
  // were all the model criteria, the global criteria become FALSE.
  HRESULT deleteExplicitFalseModelCriteria();
  // Drops every reference to an inherited effectivity (PLMCfgEeBasicEff) from
  // all criteria: each is replaced by TRUE and the constants are folded
  // (TRUE leaves an And, makes an Or TRUE; NOT TRUE is FALSE). S_OK when
  // something was dropped, S_FALSE otherwise.
  HRESULT deleteInheritedCriteria();
  static unsigned int getMaximumModelCriteriaNumberAllowed();

  // E := E <kind> in_operand (CUT: E AND NOT X, CONSTRAIN: E AND X, EXTEND:
  // E OR X) on every model of in_dicos and of both expressions.
  // Done by the decision core (PLMCfgEeSemanticServices::ApplyOperation).
  virtual HRESULT applyOperation(PLMCfgEeExpressionOperation::OperationKind in_kind,
                                 const PLMCfgEeMultiModelExpression& in_operand, const PLMCfgInSet& in_dicos);

  // "global: <g>; <model>: <c>; ..." ("empty" for an expression with no criteria)
  PLMCfgInString toString() const override;

protected:
  // Copies the criteria of in_other into this (empty) expression.
  void CopyCriteriaFrom(const PLMCfgEeMultiModelExpression& in_other);

private:
  PLMCfgEeNodeRef m_global;              // null: no global criteria
  std::vector<ModelCriteria*> m_models;  // owned; one per model, never null; criteria null only if a caller cleared them (TRUE)
};
