#pragma once
// ORXFillDictionary: the dictionary of implementations. Each entry binds a
// class's meta class, one interface's meta class and the creation function of
// that interface on the class; late types bind a name to the function that
// makes their ORXObject. Entries are made at load and never undone; they may be
// made from static initializers in any order and from any thread.
//
// Ownership: the dictionary copies what it is given; a creation function hands
// its caller one reference on what it returns.
//   static ORXFillDictionary s_entry(ORXFoo::MetaObject(), ORXIFoo::MetaObject(),
//                                    &CreateBOAORXIFooORXFoo, nullptr, 1);
class ORXBaseUnknown;
class ORXMetaClass;
class ORXObject;

// Makes the object that answers the entry's interface for in_pObject, an
// object of the entry's class (given by its ORXBaseUnknown identity), and
// returns it with one reference; null when it cannot (wrong class, no memory).
// A main-interface function (CreateBOA...) answers in_pObject itself; given
// null it makes a new object of the class, or null when the class cannot be
// created that way. Further-interface functions (CreateTIE...) make an adapter.
typedef ORXBaseUnknown* (*ORXCreationFunction)(ORXBaseUnknown* in_pObject);

// Makes a new ORXObject of a late type with one reference; null on failure.
typedef ORXObject* (*ORXLateTypeCreationFunction)();

class ORXFillDictionary {
 public:
  // Adds the entry (in_pClass, in_pInterface, in_pfnCreate). in_pReserved is
  // kept unread (null as a rule); in_version is the entry's version (1).
  // Refused, leaving the dictionary unchanged, when a pointer is null or the
  // class already has an entry for that interface: IsRegistered() tells.
  ORXFillDictionary(ORXMetaClass* in_pClass, ORXMetaClass* in_pInterface, ORXCreationFunction in_pfnCreate,
                    const void* in_pReserved, int in_version);
  bool IsRegistered() const { return m_registered; }

  // Registers the creation function of the late type named in_lateTypeName.
  // 1 when registered; 0 for a null or empty name, a null function, or a name
  // already registered (the first registration stays).
  static unsigned char RegisterFunctionCreation(const char* in_lateTypeName, ORXLateTypeCreationFunction in_pfn);

 private:
  bool m_registered = false;
};
