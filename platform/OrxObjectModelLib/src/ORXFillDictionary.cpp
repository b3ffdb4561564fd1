/*
 * Turns constructor arguments and late type functions into registry entries; the registry is made
 * on first use, so this works during static initialization.
 */
#include "ORXFillDictionary.h"

#include "ORXMetaRegistry.h"

ORXFillDictionary::ORXFillDictionary(ORXMetaClass* in_pClass, ORXMetaClass* in_pInterface,
                                     ORXCreationFunction in_pfnCreate, const void* in_pReserved, int in_version)
    : m_registered(ORXMetaRegistry::Get().AddEntry({in_pClass, in_pInterface, in_pfnCreate, in_pReserved, in_version})) {}

unsigned char ORXFillDictionary::RegisterFunctionCreation(const char* in_lateTypeName,
                                                          ORXLateTypeCreationFunction in_pfn) {
  // 0 means an empty or missing argument, or a name that already has a function, which stays.
  return ORXMetaRegistry::Get().AddLateType(in_lateTypeName, in_pfn) ? 1 : 0;
}
