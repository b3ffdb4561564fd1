#pragma once
// The process-wide registry of meta classes, dictionary entries and late
// types. Made on first use and never destroyed; every member locks.
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ORXFillDictionary.h"
#include "ORXMetaClass.h"

struct ORXDictionaryEntry {
  ORXMetaClass* m_pClass;
  ORXMetaClass* m_pInterface;
  ORXCreationFunction m_pfnCreate;
  const void* m_pReserved;
  int m_version;
};

struct ORXMetaRegistry {
  static ORXMetaRegistry& Get();

  ORXMetaClass* Retrieve(const char* in_className, ENUMTypeOfClass in_kind, ORXMetaClass* in_pMainInterface,
                         const char* in_associatedName, const char* in_componentName, size_t in_instanceSize);
  ORXMetaClass* Find(const char* in_className);
  // The class of kind late type whose associated name is in_lateTypeName.
  ORXMetaClass* FindLateTypeClass(const char* in_lateTypeName);

  HRESULT AddExtendedClass(ORXMetaClass& in_extension, const char* in_className);
  std::vector<std::string> ExtendedClasses(const ORXMetaClass& in_extension);
  bool IsExtensionOf(const ORXMetaClass& in_extension, const char* in_className);
  // The data extensions that extend in_className, in the order they were made.
  std::vector<ORXMetaClass*> ExtensionsOf(const char* in_className);

  bool AddEntry(const ORXDictionaryEntry& in_entry);
  // A copy, so that creation functions run without the lock.
  std::vector<ORXDictionaryEntry> EntriesOf(const ORXMetaClass* in_pClass);

  bool AddLateType(const char* in_lateTypeName, ORXLateTypeCreationFunction in_pfn);
  ORXLateTypeCreationFunction LateType(const char* in_lateTypeName);

 private:
  ORXMetaRegistry() = default;
  std::mutex m_lock;
  std::unordered_map<std::string, ORXMetaClass*> m_metaByName;  // owned, never deleted
  std::vector<ORXMetaClass*> m_extensions;                     // data extensions, in creation order
  std::unordered_map<const ORXMetaClass*, std::vector<ORXDictionaryEntry>> m_entries;
  std::unordered_map<std::string, ORXLateTypeCreationFunction> m_lateTypes;
};

// The entry of in_entries that answers in_pClass's main interface (the first
// one when none names it), or null when there is no entry.
const ORXDictionaryEntry* ORXMainEntry(const std::vector<ORXDictionaryEntry>& in_entries, const ORXMetaClass* in_pClass);
