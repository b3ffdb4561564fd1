#pragma once
// ORXBaseUnknown: the reference-counted base of every object-modeler interface,
// and IID, the identity of an interface.
//
// Ownership: an object starts with one reference, its creator's. AddRef adds
// one, Release drops one and destroys the object at zero. A pointer handed out
// (QueryInterface, a getter) carries one reference that the receiver releases.
//   ORXRefPtr<ORXIFoo> foo;                              // see ORXRefPtr.h
//   if (SUCCEEDED(obj->QueryInterface(IID_ORXIFoo, getter_AddRefs(foo)))) ...
//
// Identity: every interface of one object answers the same pointer for
// IID_ORXBaseUnknown; compare those pointers to know whether two interface
// pointers reach the same object.
//
// Interfaces derive singly and non-virtually from ORXBaseUnknown (through
// other interfaces at most), so an interface pointer and its ORXBaseUnknown
// pointer have the same address; QueryInterface relies on that.
#include <cstddef>
#include <cstring>

#include "ORXResult.h"

class ORXMetaClass;

// The identity of an interface: its name and the interface it derives from.
// Two IIDs are equal when their names are; each interface has one IID,
// declared in its class with ORX_DECLARE_INTERFACE.
struct IID {
  const char* m_name;       // never null
  const IID* m_pParent;     // the interface it derives from; null for ORXBaseUnknown

  // True when this is in_other or derives from it.
  bool IsKindOf(const IID& in_other) const {
    for (const IID* p = this; p; p = p->m_pParent)
      if (p == &in_other || std::strcmp(p->m_name, in_other.m_name) == 0) return true;
    return false;
  }
};
inline bool operator==(const IID& a, const IID& b) { return &a == &b || std::strcmp(a.m_name, b.m_name) == 0; }
inline bool operator!=(const IID& a, const IID& b) { return !(a == b); }

// The meta class of an interface, made on first call (kind ORXTypeOfClass_Interface,
// its parent's meta class as main-interface meta class). Null on allocation failure.
ORXMetaClass* ORXInterfaceMetaObject(const IID& in_iid);

// Inside the body of an interface class Name deriving from Base:
//   class ORXIFoo : public ORXBaseUnknown { ORX_DECLARE_INTERFACE(ORXIFoo, ORXBaseUnknown) ... };
//   ORX_DEFINE_IID(ORXIFoo)   // after the class: the constant IID_ORXIFoo
#define ORX_DECLARE_INTERFACE(Name, Base)                                          \
 public:                                                                            \
  static constexpr IID s_IID{#Name, &Base::s_IID};                                  \
  static const IID& ClassIID() { return s_IID; }                                    \
  static ORXMetaClass* MetaObject() { return ORXInterfaceMetaObject(s_IID); }

#define ORX_DEFINE_IID(Name) inline constexpr const IID& IID_##Name = Name::s_IID;

class ORXBaseUnknown {
 public:
  static constexpr IID s_IID{"ORXBaseUnknown", nullptr};
  static const IID& ClassIID() { return s_IID; }
  static ORXMetaClass* MetaObject() { return ORXInterfaceMetaObject(s_IID); }

  // On success *out_ppv is a pointer to the requested interface carrying one
  // reference for the caller. Failure: E_INVALIDARG for a null out_ppv,
  // E_NOINTERFACE when the object does not answer in_iid (or another failure
  // code); *out_ppv is then null.
  virtual HRESULT QueryInterface(const IID& in_iid, void** out_ppv) = 0;
  // Return the new count (for information only).
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;

  // The meta class of the object's class (for an adapter: of the object it
  // forwards to). Null only when the meta class could not be made.
  virtual ORXMetaClass* GetMetaObject() const { return MetaObject(); }
  // The class name from GetMetaObject(); "" when there is no meta class.
  const char* ClassName() const;
  // True when the object's class is named in_className.
  bool IsA(const char* in_className) const;
  // True when the object's class, its main interface or one of the
  // interfaces that one derives from is named in_name.
  bool IsAKindOf(const char* in_name) const;

  // Destroyed only by its last Release (or by the owner of an embedded part).
  virtual ~ORXBaseUnknown() = default;

 protected:
  ORXBaseUnknown() = default;
  ORXBaseUnknown(const ORXBaseUnknown&) = delete;
  ORXBaseUnknown& operator=(const ORXBaseUnknown&) = delete;
};
ORX_DEFINE_IID(ORXBaseUnknown)

// The identity interface of an object, under the name the configuration
// signatures use, and its identifier.
typedef ORXBaseUnknown IUnknown;
inline constexpr const IID& CLSID_ORXBaseUnknown = ORXBaseUnknown::s_IID;
