#pragma once
// ORXICfgProductState: a product state of a model, a node of the model's
// product-state tree. Objects and lists handed out carry one reference per entry.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXUnicodeString.h"

class ORXICfgProductState : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgProductState, ORXBaseUnknown)
 public:
  virtual HRESULT GetModel(ORXICfgModel*& out_pModel) const = 0;
  // Appends the successors; in_depth is read by no current caller but 1.
  virtual HRESULT GetNextProductStates(ORXListPtrORXICfgProductState& io_states, int in_depth) const = 0;
  // Appends the feature usages of the state; in_mode is unread (callers pass 0).
  virtual HRESULT GetConfigurationFeatures(ORXListPtrORXICfgConfigurationFeatureUsage& io_usages, int in_mode) const = 0;
  virtual HRESULT GetRevision(ORXUnicodeString& out_revision) const = 0;
  virtual HRESULT GetMarketingName(ORXUnicodeString& out_name) const = 0;
  virtual HRESULT GetCurrentState(ORXUnicodeString& out_state) const = 0;
  virtual HRESULT GetAssociatedManufPlans(ORXListPtrORXICfgManufacturingPlan& io_plans) const = 0;
};
ORX_DEFINE_IID(ORXICfgProductState)
