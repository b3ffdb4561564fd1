#pragma once
// ORXICfgManufacturingPlan: a manufacturing plan, a node of its model's plan tree.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"

class ORXICfgManufacturingPlan : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgManufacturingPlan, ORXBaseUnknown)
 public:
  virtual HRESULT GetModel(ORXICfgModel*& out_pModel) const = 0;
  virtual HRESULT GetNextManufPlans(ORXListPtrORXICfgManufacturingPlan& io_plans, int in_depth) const = 0;
};
ORX_DEFINE_IID(ORXICfgManufacturingPlan)
