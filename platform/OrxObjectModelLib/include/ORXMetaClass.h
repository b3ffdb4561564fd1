#pragma once
// ORXMetaClass: the description of one class or interface, kept in the
// process-wide registry. Meta classes are made once by name and live until the
// process ends (never deleted, so they may be used from any static destructor).
// Every function here may be called from static initializers in any order and
// from any thread.
//
// Ownership: the registry owns every meta class; callers keep plain pointers.
//   ORXMetaClass* m = fct_RetrieveMetaObject("ORXFoo", ORXTypeOfClass_Implementation,
//                                            ORXIFoo::MetaObject(), "ORXnull", "MyComponent", sizeof(ORXFoo));
#include <cstddef>
#include <string>
#include <vector>

#include "ORXResult.h"

enum ENUMTypeOfClass {
  ORXTypeOfClass_Implementation = 1,  // an ordinary implementation class
  ORXTypeOfClass_DataExtension = 2,   // answers its interfaces on the classes it extends
  ORXTypeOfClass_LateType = 4,        // created by name through its late type
  ORXTypeOfClass_Interface = 8        // the meta class of an interface
};

class ORXMetaClass {
 public:
  const char* GetClassName() const { return m_className.c_str(); }
  ENUMTypeOfClass GetTypeOfClass() const { return m_kind; }
  // For a class: the meta class of its main interface; for an interface: of the
  // interface it derives from (null for ORXBaseUnknown).
  ORXMetaClass* GetMainInterfaceMeta() const { return m_pMainInterface; }
  // The name given after the main interface: "ORXnull" (or "ORXNull") for an
  // ordinary implementation, the late type's name for a late type, the first
  // extended class for a data extension; "" when none was given.
  const char* GetAssociatedName() const { return m_associatedName.c_str(); }
  const char* GetComponentName() const { return m_componentName.c_str(); }
  size_t GetInstanceSize() const { return m_instanceSize; }

  // Adds a class to the classes that this data extension extends.
  // S_OK when added, S_FALSE when already there; E_INVALIDARG for a null or
  // empty argument or when this is not a data extension (nothing changes).
  HRESULT SetExtensionOf(const ORXMetaClass* in_pExtended);
  // The same by class name, for a class whose meta class is not made yet.
  HRESULT SetExtensionOf(const char* in_extendedClassName);
  // The names of the extended classes, the first one first.
  std::vector<std::string> GetExtendedClasses() const;
  bool IsExtensionOf(const char* in_className) const;

  // True when this meta class, its main interface or one of the interfaces
  // that one derives from is named in_name.
  bool IsKindOf(const char* in_name) const;

 private:
  friend struct ORXMetaRegistry;
  ORXMetaClass(const char* in_className, ENUMTypeOfClass in_kind, ORXMetaClass* in_pMainInterface,
               const char* in_associatedName, const char* in_componentName, size_t in_instanceSize);
  ORXMetaClass(const ORXMetaClass&) = delete;
  ORXMetaClass& operator=(const ORXMetaClass&) = delete;

  const std::string m_className;
  const ENUMTypeOfClass m_kind;
  ORXMetaClass* const m_pMainInterface;
  const std::string m_associatedName;
  const std::string m_componentName;
  const size_t m_instanceSize;
  // Data extension only: the extended class names, first = m_associatedName.
  // Guarded by the registry lock.
  std::vector<std::string> m_extendedClasses;
};

// The meta class named in_className: made with the other arguments on the
// first call, the same pointer on every later call (whose other arguments are
// then ignored). Null for a null or empty name or when allocation fails.
ORXMetaClass* fct_RetrieveMetaObject(const char* in_className, ENUMTypeOfClass in_kind,
                                     ORXMetaClass* in_pMainInterface, const char* in_associatedName,
                                     const char* in_componentName, size_t in_instanceSize);

// The meta class named in_className, or null when none is made yet.
ORXMetaClass* fct_FindMetaObject(const char* in_className);
