#pragma once
// ORXCfgPrivateDependenciesNavigationServices: which configurations and which
// filterables use an entity's change applicability or private effectivity.
// A stateless service made by name ("ORXCfgPrivateDependenciesNavigationServices_LT");
// it touches no engine object, and several callers may use one instance at once.
//
//   ORXRefPtr<ORXICfgPrivateDependenciesNavigationServices> nav;
//   ORXObject::CreateByName("ORXCfgPrivateDependenciesNavigationServices_LT",
//                           IID_ORXICfgPrivateDependenciesNavigationServices, getter_AddRefs(nav));
//   ORXCfgOwnedList<ORXICfgPLMEntity> consumers;   // releases its entries when it goes
//   HRESULT rc = nav->GetConsumers(*pChange, consumers.list);
//
// Ownership:
// - The caller's output list holds one reference per entry: GetConsumers first
//   empties it, releasing each entry it held, and every entry it appends carries
//   one reference, the caller's; after a failure the entries appended before it
//   stay, with their references.
// - The table of users that the platform fills holds one reference per entry;
//   the service releases all of them when it destroys the table, on every path.
#include "ORXICfgPrivateDependenciesNavigationServices.h"
#include "ORXImplementation.h"

class ORXCfgPrivateDependenciesNavigationServices
    : public ORXImplementationBase<ORXCfgPrivateDependenciesNavigationServices,
                                   ORXICfgPrivateDependenciesNavigationServices> {
public:
  static const ORXClassDescription& ClassDescription();
  // The creation function of the main interface's registration: a new
  // service with one reference, or null when memory runs out.
  static ORXBaseUnknown* CreateItself();

  ORXCfgPrivateDependenciesNavigationServices() = default;

  // Not supported: E_NOTIMPL, nothing touched.
  HRESULT GetDependencies(const ORXICfgPLMEntity& in_entity,
                          ORXListPtrORXICfgPLMEntity& out_dependencies) const override;
  // The entity is a change-applicability handler (its applicability is
  // looked at) or a private filterable (its private effectivity); else
  // E_INVALIDARG with an empty list. Lists, in the order of the platform's
  // table of users, each configuration among the users and, for each private
  // effectivity among them, its owning filterable (once per effectivity, so a
  // filterable may be listed more than once); other users are skipped.
  // Without failure: the code of the last listing, entity query or
  // GetFilterable call made.
  HRESULT GetConsumers(const ORXICfgPLMEntity& in_entity, ORXListPtrORXICfgPLMEntity& out_consumers) const override;

protected:
  ~ORXCfgPrivateDependenciesNavigationServices() override = default;
};

ORX_DECLARE_CREATE_BOA(ORXICfgPrivateDependenciesNavigationServices, ORXCfgPrivateDependenciesNavigationServices)
