/*
 * Keeps the meta classes by name, the creation functions of each class's interfaces, and the late
 * type functions, all behind one mutex. The mutex is not recursive, so no method here calls
 * another locking method while holding it. Lists are handed out as copies, which lets a caller
 * walk one while calling back into the registry. The first registration wins: a repeated name or
 * class and interface pair leaves the stored value unchanged.
 */
#include "ORXMetaRegistry.h"

#include <algorithm>
#include <new>

ORXMetaRegistry& ORXMetaRegistry::Get() {
  // C++ initializes a local static once even when several threads arrive together, so they all get
  // the same registry.
  static ORXMetaRegistry* s_pRegistry = new ORXMetaRegistry;
  return *s_pRegistry;
}

ORXMetaClass* ORXMetaRegistry::Retrieve(const char* in_className, ENUMTypeOfClass in_kind,
                                        ORXMetaClass* in_pMainInterface, const char* in_associatedName,
                                        const char* in_componentName, size_t in_instanceSize) {
  if (!in_className || !*in_className) return nullptr;
  // Lookup and insertion happen under one lock, so two threads asking for a new name cannot each
  // make a meta class.
  std::lock_guard<std::mutex> guard(m_lock);
  auto found = m_metaByName.find(in_className);
  if (found != m_metaByName.end()) return found->second;
  ORXMetaClass* pMeta = new (std::nothrow)
      ORXMetaClass(in_className, in_kind, in_pMainInterface, in_associatedName, in_componentName, in_instanceSize);
  if (!pMeta) return nullptr;
  m_metaByName.emplace(in_className, pMeta);
  // The position in this list decides which extension is asked first when two of them offer the
  // same interface on a class.
  if (in_kind == ORXTypeOfClass_DataExtension) m_extensions.push_back(pMeta);
  return pMeta;
}

ORXMetaClass* ORXMetaRegistry::Find(const char* in_className) {
  if (!in_className) return nullptr;
  std::lock_guard<std::mutex> guard(m_lock);
  auto found = m_metaByName.find(in_className);
  return found == m_metaByName.end() ? nullptr : found->second;
}

ORXMetaClass* ORXMetaRegistry::FindLateTypeClass(const char* in_lateTypeName) {
  if (!in_lateTypeName || !*in_lateTypeName) return nullptr;
  std::lock_guard<std::mutex> guard(m_lock);
  // The map is keyed by class name, so a late type's name has to be searched for among the values,
  // at a cost that grows with the number of meta classes.
  for (const auto& named : m_metaByName) {
    ORXMetaClass* pMeta = named.second;
    if (pMeta->GetTypeOfClass() == ORXTypeOfClass_LateType &&
        std::string(pMeta->GetAssociatedName()) == in_lateTypeName)
      return pMeta;
  }
  return nullptr;
}

HRESULT ORXMetaRegistry::AddExtendedClass(ORXMetaClass& in_extension, const char* in_className) {
  if (!in_className || !*in_className || in_extension.GetTypeOfClass() != ORXTypeOfClass_DataExtension)
    return E_INVALIDARG;
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<std::string>& classes = in_extension.m_extendedClasses;
  // The associated name is already in the list from construction. For an extension made with "X",
  // adding "X" gives S_FALSE, and adding "Y" gives S_OK and the list X, Y.
  if (std::find(classes.begin(), classes.end(), in_className) != classes.end()) return S_FALSE;
  classes.emplace_back(in_className);
  return S_OK;
}

std::vector<std::string> ORXMetaRegistry::ExtendedClasses(const ORXMetaClass& in_extension) {
  std::lock_guard<std::mutex> guard(m_lock);
  return in_extension.m_extendedClasses;
}

bool ORXMetaRegistry::IsExtensionOf(const ORXMetaClass& in_extension, const char* in_className) {
  if (!in_className) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  const std::vector<std::string>& classes = in_extension.m_extendedClasses;
  return std::find(classes.begin(), classes.end(), in_className) != classes.end();
}

// Matches by name rather than by pointer, so an extension registered before the class it extends
// is still found.
std::vector<ORXMetaClass*> ORXMetaRegistry::ExtensionsOf(const char* in_className) {
  std::vector<ORXMetaClass*> result;
  if (!in_className) return result;
  std::lock_guard<std::mutex> guard(m_lock);
  for (ORXMetaClass* pExtension : m_extensions) {
    const std::vector<std::string>& classes = pExtension->m_extendedClasses;
    if (std::find(classes.begin(), classes.end(), in_className) != classes.end()) result.push_back(pExtension);
  }
  return result;
}

bool ORXMetaRegistry::AddEntry(const ORXDictionaryEntry& in_entry) {
  if (!in_entry.m_pClass || !in_entry.m_pInterface || !in_entry.m_pfnCreate) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  // The first entry of a class makes its empty list here. Interfaces can then be compared by
  // pointer, because a name has just one meta class.
  std::vector<ORXDictionaryEntry>& entries = m_entries[in_entry.m_pClass];
  for (const ORXDictionaryEntry& e : entries)
    if (e.m_pInterface == in_entry.m_pInterface) return false;
  entries.push_back(in_entry);
  return true;
}

std::vector<ORXDictionaryEntry> ORXMetaRegistry::EntriesOf(const ORXMetaClass* in_pClass) {
  std::lock_guard<std::mutex> guard(m_lock);
  auto found = m_entries.find(in_pClass);
  // The copy stays valid when another thread's AddEntry makes the stored vector grow.
  return found == m_entries.end() ? std::vector<ORXDictionaryEntry>() : found->second;
}

bool ORXMetaRegistry::AddLateType(const char* in_lateTypeName, ORXLateTypeCreationFunction in_pfn) {
  if (!in_lateTypeName || !*in_lateTypeName || !in_pfn) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  // emplace does not overwrite, and its second value is false when the name was already present.
  return m_lateTypes.emplace(in_lateTypeName, in_pfn).second;
}

ORXLateTypeCreationFunction ORXMetaRegistry::LateType(const char* in_lateTypeName) {
  if (!in_lateTypeName) return nullptr;
  std::lock_guard<std::mutex> guard(m_lock);
  auto found = m_lateTypes.find(in_lateTypeName);
  return found == m_lateTypes.end() ? nullptr : found->second;
}

// The result points into in_entries, so the caller must keep that vector alive and unchanged while
// using it. Passing the temporary returned by EntriesOf directly would leave the pointer dangling.
const ORXDictionaryEntry* ORXMainEntry(const std::vector<ORXDictionaryEntry>& in_entries, const ORXMetaClass* in_pClass) {
  if (in_entries.empty()) return nullptr;
  if (in_pClass && in_pClass->GetMainInterfaceMeta())
    for (const ORXDictionaryEntry& e : in_entries)
      if (e.m_pInterface == in_pClass->GetMainInterfaceMeta()) return &e;
  return &in_entries.front();
}
