/*
 * Answers interface queries and counts references for implementation objects, and registers their
 * classes from a static description. A query tries the object's identity, then its own interface
 * table, then the registry's entries for its class, and last the data extensions that name the
 * class. An extension object is made by the first query that needs it and kept until the extended
 * object is destroyed. Meanwhile it sends queries and reference counts to that object, except in
 * CoreInnerQueryInterface, which stays on the object it is called on.
 */
#include "ORXImplementation.h"

#include <new>

#include "ORXMetaRegistry.h"

// Caches the meta class in the description. Two threads may both find the cache empty: the
// registry gives them the same pointer and does not add an extended name twice, so both store the
// same result. A failure is not cached, and the next call tries again.
ORXMetaClass* ORXClassMetaObject(const ORXClassDescription& in_class) {
  ORXMetaClass* pMeta = in_class.m_pMeta.load(std::memory_order_acquire);
  if (pMeta) return pMeta;
  ORXMetaClass* pMain = in_class.m_pfnMainInterfaceMeta ? in_class.m_pfnMainInterfaceMeta() : nullptr;
  pMeta = fct_RetrieveMetaObject(in_class.m_className, in_class.m_kind, pMain, in_class.m_associatedName,
                                 in_class.m_componentName, in_class.m_instanceSize);
  if (!pMeta) return nullptr;
  if (in_class.m_kind == ORXTypeOfClass_DataExtension && in_class.m_pFurtherExtendedClasses) {
    // The list ends with a null pointer. It holds only the further classes, as the ORXMetaClass
    // constructor takes the first one from the associated name.
    for (const char* const* pName = in_class.m_pFurtherExtendedClasses; *pName; ++pName) {
      // By meta class when it is made already, else by name: the result is the same.
      if (ORXMetaClass* pExtended = fct_FindMetaObject(*pName))
        pMeta->SetExtensionOf(pExtended);
      else
        pMeta->SetExtensionOf(*pName);
    }
  }
  // Stored last, so that a caller taking the early return above finds the extended names already
  // added.
  in_class.m_pMeta.store(pMeta, std::memory_order_release);
  return pMeta;
}

ORXClassRegistration::ORXClassRegistration(const ORXClassDescription& in_class) {
  ORXMetaClass* pMeta = ORXClassMetaObject(in_class);
  bool complete = pMeta != nullptr && in_class.m_nbInterfaces > 0;
  // A row that fails does not stop the later ones from being registered; it only makes the result
  // incomplete. An empty table counts as incomplete too.
  for (size_t i = 0; pMeta && i < in_class.m_nbInterfaces; ++i) {
    const ORXInterfaceEntry& row = in_class.m_pInterfaces[i];
    ORXFillDictionary entry(pMeta, row.m_pfnInterfaceMeta(), row.m_pfnCreate, nullptr, 1);
    complete = complete && entry.IsRegistered();
  }
  m_complete = complete;
}

namespace {

// Hands out what in_pfnCreate makes for in_pObject.
HRESULT Create(ORXCreationFunction in_pfnCreate, ORXBaseUnknown* in_pObject, void** out_ppv) {
  ORXBaseUnknown* pAnswer = in_pfnCreate(in_pObject);
  // Not E_NOINTERFACE, because CoreQueryInterface would then go on to search the extensions for an
  // interface that the class does have.
  if (!pAnswer) return E_FAIL;
  *out_ppv = pAnswer;
  return S_OK;
}

// An entry also answers the interfaces its own one derives from: with B derived from A, an entry
// for B answers a query for A.
bool Answers(const ORXDictionaryEntry& in_entry, const IID& in_iid) {
  return in_entry.m_pInterface->IsKindOf(in_iid.m_name);
}

}  // namespace

ORXImplementationCore::~ORXImplementationCore() {
  for (Extension& e : m_extensions) {
    // The link is cut before the release. Otherwise CoreRelease would forward to this object,
    // which is being destroyed, and the extension's own count would never drop.
    e.m_pObject->m_pExtended = nullptr;
    e.m_pObject->CoreIdentity()->Release();
  }
}

HRESULT ORXImplementationCore::CoreQueryInterface(const IID& in_iid, void** out_ppv) {
  if (!out_ppv) return E_INVALIDARG;
  *out_ppv = nullptr;
  // An extension lets the extended object answer, so a query for ORXBaseUnknown gives the same
  // identity whichever of the two is asked.
  if (m_pExtended) return m_pExtended->CoreQueryInterface(in_iid, out_ppv);
  if (in_iid == IID_ORXBaseUnknown) {
    ORXBaseUnknown* pIdentity = CoreIdentity();
    pIdentity->AddRef();
    *out_ppv = pIdentity;
    return S_OK;
  }
  HRESULT hr = CoreInnerQueryInterface(in_iid, out_ppv);
  // Success and real failures both end the search here; only a missing interface leads on to the
  // extensions.
  if (hr != E_NOINTERFACE) return hr;
  // Making an extension (its object, the registry's lists) may run out of
  // memory: that is reported, never thrown across the interface.
  try {
    return QueryExtensions(in_iid, out_ppv);
  } catch (const std::bad_alloc&) {
    *out_ppv = nullptr;
    return E_OUTOFMEMORY;
  }
}

HRESULT ORXImplementationCore::CoreInnerQueryInterface(const IID& in_iid, void** out_ppv) {
  if (!out_ppv) return E_INVALIDARG;
  *out_ppv = nullptr;
  try {
    const ORXClassDescription& description = CoreDescription();
    for (size_t i = 0; i < description.m_nbInterfaces; ++i) {
      const ORXInterfaceEntry& row = description.m_pInterfaces[i];
      // The first matching row settles the query, even when its creation function makes nothing,
      // so the order of the table matters.
      if (row.m_pIID->IsKindOf(in_iid)) return Create(row.m_pfnCreate, CoreIdentity(), out_ppv);
    }
    // Entries that other modules added to the class. Those of the own table
    // answer none of what the loop above did not find.
    if (ORXMetaClass* pMeta = ORXClassMetaObject(description)) {
      for (const ORXDictionaryEntry& entry : ORXMetaRegistry::Get().EntriesOf(pMeta))
        if (Answers(entry, in_iid)) return Create(entry.m_pfnCreate, CoreIdentity(), out_ppv);
    }
  } catch (const std::bad_alloc&) {  // an adapter or a registry list could not be made
    *out_ppv = nullptr;
    return E_OUTOFMEMORY;
  }
  return E_NOINTERFACE;
}

HRESULT ORXImplementationCore::QueryExtensions(const IID& in_iid, void** out_ppv) {
  ORXMetaClass* pMeta = ORXClassMetaObject(CoreDescription());
  const char* className = pMeta ? pMeta->GetClassName() : CoreDescription().m_className;
  ORXMetaRegistry& registry = ORXMetaRegistry::Get();
  // Extensions come in the order their meta classes were made, and the first with a matching entry
  // decides the result; later ones are not tried.
  for (ORXMetaClass* pExtensionMeta : registry.ExtensionsOf(className)) {
    std::vector<ORXDictionaryEntry> entries = registry.EntriesOf(pExtensionMeta);
    bool answers = false;
    for (const ORXDictionaryEntry& entry : entries) answers = answers || Answers(entry, in_iid);
    if (!answers) continue;

    ORXImplementationCore* pExtension = nullptr;
    // One object per extension class serves all queries, so state kept in it lasts from one query
    // to the next.
    for (const Extension& e : m_extensions)
      if (e.m_pMeta == pExtensionMeta) pExtension = e.m_pObject;
    if (!pExtension) {
      m_extensions.reserve(m_extensions.size() + 1);  // so that recording the new extension cannot throw
      const ORXDictionaryEntry* pMain = ORXMainEntry(entries, pExtensionMeta);
      // pMain is not null, since a matching entry was found above. The reference this call returns
      // is the one the destructor releases later.
      ORXBaseUnknown* pCreated = pMain->m_pfnCreate(nullptr);
      if (!pCreated) return E_FAIL;
      pExtension = dynamic_cast<ORXImplementationCore*>(pCreated);
      if (!pExtension || pExtension->m_pExtended) {
        // Not an implementation object that can serve as an extension.
        pCreated->Release();
        return E_FAIL;
      }
      m_extensions.push_back({pExtensionMeta, pExtension});
      // Set only now, so that a rejected object is released on its own count, yet before the query
      // below, so that references it takes count on this object. The extension's own count stays
      // as created.
      pExtension->m_pExtended = this;
    }
    // The inner query is needed here: CoreQueryInterface on the extension would forward back to
    // this object and recurse without end.
    return pExtension->CoreInnerQueryInterface(in_iid, out_ppv);
  }
  return E_NOINTERFACE;
}

unsigned long ORXImplementationCore::CoreAddRef() {
  if (m_pExtended) return m_pExtended->CoreIdentity()->AddRef();
  return m_count.Increment();
}

unsigned long ORXImplementationCore::CoreRelease() {
  if (m_pExtended) return m_pExtended->CoreIdentity()->Release();
  unsigned long count = m_count.Decrement();
  // Deletes through the identity pointer, since this core is only a part of the whole object. No
  // member may be used afterwards, hence the local count.
  if (count == 0) delete CoreIdentity();
  return count;
}

unsigned long ORXImplementationCore::CoreRefCount() const {
  return m_pExtended ? m_pExtended->CoreRefCount() : m_count.Get();
}
