#include "ORXCfgPrivateDependenciesNavigationServices.h"

#include <new>
#include <utility>

#include "ORXCfgFileStatics.h"
#include "ORXCfgRegistration.h"
#include "ORXCfgTrace.h"
#include "ORXICfgApplicabilityHandler.h"
#include "ORXICfgChangeApplicability.h"
#include "ORXICfgConfiguration.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgPLMEntity.h"
#include "ORXICfgPrivateEffectivity.h"
#include "ORXICfgPrivateFilterable.h"
#include "ORXIPLMClientCoreSpecializedEntity.h"
#include "ORXRefPtr.h"
#include "ORXSysSimpleHashTable.h"

ORX_CFG_FILE_NAME_TEXTS()
ORX_CFG_TRACE_CHANNEL(ORXCfgPrivateDependenciesNavigationServices)

ORX_DEFINE_CREATE_BOA(ORXICfgPrivateDependenciesNavigationServices, ORXCfgPrivateDependenciesNavigationServices)
ORX_CFG_INTERFACES(ORXCfgPrivateDependenciesNavigationServices) = {
    ORX_INTERFACE_ENTRY(ORXICfgPrivateDependenciesNavigationServices,
                        CreateBOAORXICfgPrivateDependenciesNavigationServicesORXCfgPrivateDependenciesNavigationServices)};
ORX_CFG_REGISTER_CLASS(ORXCfgPrivateDependenciesNavigationServices, ORXTypeOfClass_LateType,
                       ORXICfgPrivateDependenciesNavigationServices,
                       "ORXCfgPrivateDependenciesNavigationServices_LT", nullptr)

ORX_CFG_LATE_TYPE(ORXCfgPrivateDependenciesNavigationServices)

namespace {

// The users of one entity, as the platform fills them: one reference per
// entry (each an ORXICfgPLMEntity pointer), released when the table goes.
class UsersTable {
public:
  UsersTable() : m_table(0, ORXSimpleHashIt, ORXSimpleHashCompare) {}
  ~UsersTable() {
    for (int i = 0; i < m_table.Size(); ++i)
      if (void* p = m_table.Get(i)) static_cast<ORXICfgPLMEntity*>(p)->Release();
    m_table.RemoveAll();
  }
  UsersTable(const UsersTable&) = delete;
  UsersTable& operator=(const UsersTable&) = delete;

  ORXSysSimpleHashTable& Table() { return m_table; }
  int Size() const { return m_table.Size(); }
  ORXICfgPLMEntity* Get(int in_pos) const { return static_cast<ORXICfgPLMEntity*>(m_table.Get(in_pos)); }

private:
  ORXSysSimpleHashTable m_table;
};

// in_object's in_iid with one reference, or null when it does not answer.
// (The pointer is tested only once the query's full expression has ended,
// when getter_AddRefs has handed it over.)
template <class T>
ORXRefPtr<T> Queried(ORXBaseUnknown& in_object, const IID& in_iid) {
  ORXRefPtr<T> p;
  if (FAILED(in_object.QueryInterface(in_iid, getter_AddRefs(p)))) p.reset();
  return p;
}

HRESULT Failed(HRESULT in_rc, const char* in_message) {
  ORX_CFG_TRACE_ERROR(in_message);
  return in_rc;
}

// The object whose users are listed: the applicability of a handler, else
// the private effectivity of a filterable, with one reference. E_INVALIDARG,
// untraced, for an entity that is neither.
HRESULT FindUsedObject(ORXICfgPLMEntity& in_entity, ORXRefPtr<ORXBaseUnknown>& out_used) {
  if (auto pHandler = Queried<ORXICfgApplicabilityHandler>(in_entity, IID_ORXICfgApplicabilityHandler)) {
    ORXICfgChangeApplicability* pApplicability = nullptr;
    const HRESULT rc = pHandler->GetApplicability(pApplicability);
    out_used = ORXRefPtr<ORXBaseUnknown>::Adopt(pApplicability);
    if (FAILED(rc)) return Failed(rc, "ERROR: GetApplicability failed");
    if (!out_used) return Failed(E_FAIL, "ERROR: NULL pointer");
    return rc;
  }
  if (auto pFilterable = Queried<ORXICfgPrivateFilterable>(in_entity, IID_ORXICfgPrivateFilterable)) {
    ORXICfgPrivateEffectivity* pEffectivity = nullptr;
    const HRESULT rc = pFilterable->GetPrivateEffectivity(pEffectivity, nullptr);
    out_used = ORXRefPtr<ORXBaseUnknown>::Adopt(pEffectivity);
    if (FAILED(rc)) return Failed(rc, "ERROR: GetPrivateEffectivity failed");
    if (!out_used) return Failed(E_FAIL, "ERROR: NULL pointer");
    return rc;
  }
  return E_INVALIDARG;
}

// Lets the used object's specialized entity fill io_users with its users
// that answer ORXICfgPLMEntity; the listing's code. The used object is
// released whatever the answer.
HRESULT ListUsers(ORXRefPtr<ORXBaseUnknown> in_used, UsersTable& io_users) {
  ORXRefPtr<ORXIPLMClientCoreSpecializedEntity> pSpecialized;
  HRESULT rc = in_used->QueryInterface(IID_ORXIPLMClientCoreSpecializedEntity, getter_AddRefs(pSpecialized));
  in_used.reset();
  if (FAILED(rc)) return Failed(rc, "ERROR: QueryInterface FAILED.");
  if (!pSpecialized) return Failed(E_FAIL, "ERROR: NULL pointer");
  rc = pSpecialized->GetUsers(IID_ORXICfgPLMEntity, io_users.Table());
  if (FAILED(rc)) return Failed(rc, "ERROR: QueryInterface FAILED.");
  return rc;
}

// Appends the consumer that the user in_user stands for, if any. A failure
// ends the walk; otherwise the code of the entity query or, for a private
// effectivity, of GetFilterable.
HRESULT AddConsumer(ORXICfgPLMEntity& in_user, ORXListPtrORXICfgPLMEntity& io_consumers) {
  ORXRefPtr<ORXICfgPLMEntity> pEntity;
  HRESULT rc = in_user.QueryInterface(IID_ORXICfgPLMEntity, getter_AddRefs(pEntity));
  if (FAILED(rc)) return Failed(rc, "ERROR: QueryInterface FAILED.");
  if (!pEntity) return Failed(E_FAIL, "ERROR: NULL pointer");
  if (Queried<ORXICfgConfiguration>(in_user, IID_ORXICfgConfiguration)) {
    io_consumers.Append(pEntity.detach());
    return rc;
  }
  auto pEffectivity = Queried<ORXICfgPrivateEffectivity>(in_user, IID_ORXICfgPrivateEffectivity);
  if (!pEffectivity) return rc;  // neither a configuration nor a private effectivity
  pEntity.reset();
  ORXICfgFilterable* pRawFilterable = nullptr;
  rc = pEffectivity->GetFilterable(pRawFilterable);
  ORXRefPtr<ORXICfgFilterable> pFilterable = ORXRefPtr<ORXICfgFilterable>::Adopt(pRawFilterable);
  if (FAILED(rc)) return Failed(rc, "ERROR: GetFilterable FAILED.");
  if (!pFilterable) return Failed(E_FAIL, "ERROR: NULL pointer");
  if (auto pOwner = Queried<ORXICfgPLMEntity>(*pFilterable, IID_ORXICfgPLMEntity))
    io_consumers.Append(pOwner.detach());
  return rc;
}

}  // namespace

ORXBaseUnknown* ORXCfgPrivateDependenciesNavigationServices::CreateItself() {
  return new (std::nothrow) ORXCfgPrivateDependenciesNavigationServices;
}

HRESULT ORXCfgPrivateDependenciesNavigationServices::GetDependencies(const ORXICfgPLMEntity&,
                                                                     ORXListPtrORXICfgPLMEntity&) const {
  return E_NOTIMPL;
}

HRESULT ORXCfgPrivateDependenciesNavigationServices::GetConsumers(const ORXICfgPLMEntity& in_entity,
                                                                  ORXListPtrORXICfgPLMEntity& out_consumers) const {
  ORX_CFG_TRACE_METHOD();
  ORXCfgReleaseAll(out_consumers);
  ORXICfgPLMEntity& entity = const_cast<ORXICfgPLMEntity&>(in_entity);  // QueryInterface is not const
  HRESULT rc = S_OK;
  {
    ORXRefPtr<ORXBaseUnknown> pUsed;
    rc = FindUsedObject(entity, pUsed);
    UsersTable users;
    if (SUCCEEDED(rc)) rc = ListUsers(std::move(pUsed), users);
    for (int i = 0; SUCCEEDED(rc) && i < users.Size(); ++i) {
      ORXICfgPLMEntity* pUser = users.Get(i);
      if (!pUser) {
        rc = Failed(E_FAIL, "ERROR: NULL pointer");
        break;
      }
      rc = AddConsumer(*pUser, out_consumers);
    }
  }
  ORX_CFG_TRACE_RC(rc);
  return rc;
}
