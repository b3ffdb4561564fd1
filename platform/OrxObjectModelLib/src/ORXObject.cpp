/*
 * Wraps an instance created from a late type name and forwards interface queries to it. The
 * constructor resolves the name through the registry to a class, then to that class's main entry;
 * a miss at either step leaves no instance, which QueryInterface reports as E_NOINTERFACE.
 * CreateByName makes such a wrapper, queries it and lets it go.
 */
#include "ORXObject.h"

#include "ORXMetaClass.h"
#include "ORXMetaRegistry.h"

ORXObject::ORXObject(const char* in_lateTypeName, const void* /*in_pReserved*/) {
  ORXMetaRegistry& registry = ORXMetaRegistry::Get();
  ORXMetaClass* pClass = registry.FindLateTypeClass(in_lateTypeName);
  if (!pClass) return;
  std::vector<ORXDictionaryEntry> entries = registry.EntriesOf(pClass);
  if (const ORXDictionaryEntry* pMain = ORXMainEntry(entries, pClass)) m_pInstance = pMain->m_pfnCreate(nullptr);
}

ORXObject::~ORXObject() {
  if (m_pInstance) m_pInstance->Release();
}

HRESULT ORXObject::QueryInterface(const IID& in_iid, void** out_ppv) {
  if (!out_ppv) return E_INVALIDARG;
  *out_ppv = nullptr;
  if (!m_pInstance) return E_NOINTERFACE;
  return m_pInstance->QueryInterface(in_iid, out_ppv);
}

unsigned long ORXObject::AddRef() { return m_count.Increment(); }

unsigned long ORXObject::Release() {
  unsigned long count = m_count.Decrement();
  if (count == 0) delete this;
  return count;
}

ORXMetaClass* ORXObject::GetMetaObject() const {
  return m_pInstance ? m_pInstance->GetMetaObject() : ORXBaseUnknown::MetaObject();
}

HRESULT ORXObject::CreateByName(const char* in_lateTypeName, const IID& in_iid, void** out_ppv) {
  if (!out_ppv) return E_INVALIDARG;
  *out_ppv = nullptr;
  if (!in_lateTypeName) return E_INVALIDARG;
  ORXLateTypeCreationFunction pfn = ORXMetaRegistry::Get().LateType(in_lateTypeName);
  if (!pfn) return E_FAIL;
  ORXObject* pObject = pfn();
  if (!pObject) return E_OUTOFMEMORY;
  HRESULT hr = pObject->QueryInterface(in_iid, out_ppv);
  // Given up whether or not the query succeeded. The interface came from the inner instance, so
  // the caller's reference keeps that alive without the wrapper.
  pObject->Release();
  return hr;
}
