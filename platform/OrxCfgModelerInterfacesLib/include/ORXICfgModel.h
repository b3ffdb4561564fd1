#pragma once
// ORXICfgModel: a configured model and its criteria.
// Lists and objects handed out carry one reference per entry for the caller;
// lists are appended to. A failure leaves the outputs as they were.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXCfgExpressionTypes.h"
#include "ORXListVal.h"

class ORXICfgModel : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgModel, ORXBaseUnknown)
 public:
  virtual HRESULT GetName(ORXUnicodeString& out_name) const = 0;
  // S_OK when the model has criteria of that kind, S_FALSE otherwise.
  virtual HRESULT HasConfigCriteria(ORXCfgConfigCriteria in_criteria) const = 0;
  // The root of the product-state tree: S_OK with it, S_FALSE (null) when none.
  virtual HRESULT GetFirstProductState(ORXICfgProductState*& out_pState) const = 0;
  // The root of the manufacturing-plan tree: S_OK with it, S_FALSE (null) when none.
  virtual HRESULT GetFirstManufPlan(ORXICfgManufacturingPlan*& out_pPlan) const = 0;
  // Every product state, depth first from the first one.
  virtual HRESULT GetProductStates(ORXListPtrORXICfgProductState& io_states) const = 0;
  // Every manufacturing plan, depth first from the first one.
  virtual HRESULT GetManufPlans(ORXListPtrORXICfgManufacturingPlan& io_plans) const = 0;
  virtual HRESULT GetTracks(ORXListPtrORXICfgTrack& io_tracks) const = 0;
  // The models this one is composed into.
  virtual HRESULT GetParentModels(ORXListPtrORXICfgModel& io_parents) const = 0;
  virtual HRESULT GetCompositionRules(ORXListValORXUnicodeString& io_rules) const = 0;
  virtual HRESULT GetBuilds(ORXListPtrORXICfgBuild& io_builds) const = 0;
};
ORX_DEFINE_IID(ORXICfgModel)
