#pragma once
// ORXICfgPrivateDependenciesNavigationServices: the configurations and the
// filterables that use an entity's applicability or private effectivity.
// Entries appended to the output carry one reference each, the caller's.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"

class ORXICfgPrivateDependenciesNavigationServices : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgPrivateDependenciesNavigationServices, ORXBaseUnknown)
public:
  // Reserved: the service answers E_NOTIMPL and touches nothing.
  virtual HRESULT GetDependencies(const ORXICfgPLMEntity& in_entity, ORXListPtrORXICfgPLMEntity& out_dependencies) const = 0;
  // Empties the output, releasing each entry it held, then appends the
  // consumers; on a failure the entries appended before it stay.
  virtual HRESULT GetConsumers(const ORXICfgPLMEntity& in_entity, ORXListPtrORXICfgPLMEntity& out_consumers) const = 0;
};
ORX_DEFINE_IID(ORXICfgPrivateDependenciesNavigationServices)
