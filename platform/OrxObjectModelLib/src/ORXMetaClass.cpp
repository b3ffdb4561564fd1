/*
 * Holds the fixed facts of a class or interface and passes lookups and changes on to the registry.
 * The extended class names are stored here, but registry methods read and change them under the
 * registry's lock. The constructor fills in the first name while Retrieve holds that lock.
 */
#include "ORXMetaClass.h"

#include <cstring>

#include "ORXMetaRegistry.h"

namespace {
const char* OrEmpty(const char* in_text) { return in_text ? in_text : ""; }
}  // namespace

ORXMetaClass::ORXMetaClass(const char* in_className, ENUMTypeOfClass in_kind, ORXMetaClass* in_pMainInterface,
                           const char* in_associatedName, const char* in_componentName, size_t in_instanceSize)
    : m_className(in_className),
      m_kind(in_kind),
      m_pMainInterface(in_pMainInterface),
      m_associatedName(OrEmpty(in_associatedName)),
      m_componentName(OrEmpty(in_componentName)),
      m_instanceSize(in_instanceSize) {
  if (m_kind == ORXTypeOfClass_DataExtension && !m_associatedName.empty()) m_extendedClasses.push_back(m_associatedName);
}

HRESULT ORXMetaClass::SetExtensionOf(const ORXMetaClass* in_pExtended) {
  if (!in_pExtended) return E_INVALIDARG;
  // Only the name is recorded, so adding the same class once by pointer and once by name gives one
  // entry, and S_FALSE the second time.
  return SetExtensionOf(in_pExtended->GetClassName());
}

HRESULT ORXMetaClass::SetExtensionOf(const char* in_extendedClassName) {
  return ORXMetaRegistry::Get().AddExtendedClass(*this, in_extendedClassName);
}

std::vector<std::string> ORXMetaClass::GetExtendedClasses() const {
  return ORXMetaRegistry::Get().ExtendedClasses(*this);
}

bool ORXMetaClass::IsExtensionOf(const char* in_className) const {
  return ORXMetaRegistry::Get().IsExtensionOf(*this, in_className);
}

bool ORXMetaClass::IsKindOf(const char* in_name) const {
  if (!in_name) return false;
  // Walks from a class to its main interface and on through that one's parents. For a class C with
  // main interface B derived from A, the names C, B and A all match. No lock is needed, as names
  // and links are const.
  for (const ORXMetaClass* p = this; p; p = p->m_pMainInterface)
    if (p->m_className == in_name) return true;
  return false;
}

ORXMetaClass* fct_RetrieveMetaObject(const char* in_className, ENUMTypeOfClass in_kind,
                                     ORXMetaClass* in_pMainInterface, const char* in_associatedName,
                                     const char* in_componentName, size_t in_instanceSize) {
  return ORXMetaRegistry::Get().Retrieve(in_className, in_kind, in_pMainInterface, in_associatedName,
                                         in_componentName, in_instanceSize);
}

ORXMetaClass* fct_FindMetaObject(const char* in_className) { return ORXMetaRegistry::Get().Find(in_className); }
