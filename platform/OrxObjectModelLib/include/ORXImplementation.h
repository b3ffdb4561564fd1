#pragma once
// How an implementation class joins the object modeler: one static table per
// class (ORXClassDescription) lists its meta-class arguments and its
// interfaces, main interface first; QueryInterface and the load-time
// registration both read it. AddRef, Release and QueryInterface are written
// once, in ORXImplementationCore; ORXImplementationBase plugs them into the
// class's main interface.
//
// A class, its creation functions and its registration:
//
//   // header
//   class ORXFoo : public ORXImplementationBase<ORXFoo, ORXIFoo> {
//    public:
//     static const ORXClassDescription& ClassDescription();
//     static ORXBaseUnknown* CreateItself();   // optional: creatable by name / as an extension
//     HRESULT Bar();                           // ORXIBar, answered by TIEORXIBarORXFoo
//   };
//   class TIEORXIBarORXFoo : public ORXTieAdapter<ORXIBar, ORXFoo> {  // see ORXTie.h
//    public:
//     using ORXTieAdapter::ORXTieAdapter;
//     HRESULT Bar() override { return Target()->Bar(); }
//   };
//   // source file
//   ORX_DEFINE_CREATE_BOA(ORXIFoo, ORXFoo)
//   ORX_DEFINE_CREATE_TIE(ORXIBar, ORXFoo)
//   static const ORXInterfaceEntry s_FooInterfaces[] = {
//       ORX_INTERFACE_ENTRY(ORXIFoo, CreateBOAORXIFooORXFoo),
//       ORX_INTERFACE_ENTRY(ORXIBar, CreateTIEORXIBarORXFoo)};
//   static const ORXClassDescription s_FooClass = {
//       "ORXFoo", ORXTypeOfClass_Implementation, &ORXIFoo::MetaObject, "ORXnull", "MyComponent",
//       sizeof(ORXFoo), s_FooInterfaces, 2, nullptr};
//   const ORXClassDescription& ORXFoo::ClassDescription() { return s_FooClass; }
//   static ORXClassRegistration s_FooRegistration(s_FooClass);   // at load
//
// The tables hold only constants, so they are ready before any static
// initializer runs, whatever the link order.
//
// QueryInterface on an object answers, in this order: IID_ORXBaseUnknown (the
// identity: the object's main-interface pointer), the interfaces of its own
// table, further dictionary entries of its class (from other modules), then
// the interfaces of the data extensions of its class. An interface matches
// when it is the one asked for or derives from it.
//
// Ownership: an object starts with one reference, its creator's, and is
// deleted by its last Release. An adapter holds one reference on its object.
// A data extension object is made on the first QueryInterface that needs it,
// one per extended object; the extended object owns it and destroys it with
// itself; references taken on the extension count on the extended object.
//   ORXFoo* foo = new ORXFoo;            // count 1
//   foo->Release();                      // deleted, with its extensions
//
// Not thread-safe for one object beyond its reference count: the first
// QueryInterface that makes a data extension must not race with another
// call on the same object.
#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

#include "ORXBaseUnknown.h"
#include "ORXFillDictionary.h"
#include "ORXMetaClass.h"
#include "ORXRefCount.h"

// One row of a class's interface table.
struct ORXInterfaceEntry {
  const IID* m_pIID;                      // the interface
  ORXMetaClass* (*m_pfnInterfaceMeta)();  // its meta class (the interface's MetaObject)
  ORXCreationFunction m_pfnCreate;        // CreateBOA... for the main interface, else CreateTIE...
};
#define ORX_INTERFACE_ENTRY(Interface, CreationFunction) \
  ORXInterfaceEntry { &Interface::s_IID, &Interface::MetaObject, &CreationFunction }

// The table of one class. Constant data only.
struct ORXClassDescription {
  const char* m_className;
  ENUMTypeOfClass m_kind;
  ORXMetaClass* (*m_pfnMainInterfaceMeta)();  // meta class named as main interface
  const char* m_associatedName;               // "ORXnull", the late type's name, or the extended class
  const char* m_componentName;
  size_t m_instanceSize;
  const ORXInterfaceEntry* m_pInterfaces;     // main interface first
  size_t m_nbInterfaces;                      // at least 1
  // Data extension only: further extended class names, ending with a null;
  // otherwise null.
  const char* const* m_pFurtherExtendedClasses;
  // The meta class once made; filled by ORXClassMetaObject.
  mutable std::atomic<ORXMetaClass*> m_pMeta{nullptr};
};

// The class's meta class: made on first call with the table's arguments (a
// data extension then adds its further extended classes), the same pointer
// afterwards. Null when it cannot be made; the next call tries again.
ORXMetaClass* ORXClassMetaObject(const ORXClassDescription& in_class);

// Load-time registration of one class: makes its meta class, then one
// dictionary entry per row of its table, in table order. Reports nothing;
// IsComplete() tells whether every entry was made.
class ORXClassRegistration {
 public:
  explicit ORXClassRegistration(const ORXClassDescription& in_class);
  bool IsComplete() const { return m_complete; }

 private:
  bool m_complete = false;
};

// State and logic shared by every implementation object. Not used directly:
// derive from ORXImplementationBase.
class ORXImplementationCore {
 public:
  // The identity: the object's main-interface pointer.
  virtual ORXBaseUnknown* CoreIdentity() = 0;
  virtual const ORXClassDescription& CoreDescription() const = 0;

  // The full QueryInterface (forwarded to the extended object for an extension).
  HRESULT CoreQueryInterface(const IID& in_iid, void** out_ppv);
  // Own table and dictionary entries only, identity excluded.
  HRESULT CoreInnerQueryInterface(const IID& in_iid, void** out_ppv);
  unsigned long CoreAddRef();
  // Deletes the object when the count reaches zero.
  unsigned long CoreRelease();
  // The count of this object (of the extended object for an extension).
  unsigned long CoreRefCount() const;

 protected:
  ORXImplementationCore() = default;
  // Destroys the data extension objects.
  virtual ~ORXImplementationCore();

 private:
  ORXImplementationCore(const ORXImplementationCore&) = delete;
  ORXImplementationCore& operator=(const ORXImplementationCore&) = delete;
  HRESULT QueryExtensions(const IID& in_iid, void** out_ppv);

  ORXRefCount m_count;
  // Set while this object is the data extension of another; AddRef, Release
  // and QueryInterface then go to that object. Not owned.
  ORXImplementationCore* m_pExtended = nullptr;
  struct Extension {
    const ORXMetaClass* m_pMeta;
    ORXImplementationCore* m_pObject;  // owned: one reference, own count
  };
  std::vector<Extension> m_extensions;
};

// Base of an implementation class Derived whose main interface is
// MainInterface. Derived supplies static ClassDescription() and, when it can be
// made by name or is a data extension, static CreateItself() (a new object
// with one reference, or null). Derived may override AddRef/Release, e.g. to
// report to the memory-leak tracker first, and then call these.
template <class Derived, class MainInterface>
class ORXImplementationBase : public MainInterface, public ORXImplementationCore {
 public:
  HRESULT QueryInterface(const IID& in_iid, void** out_ppv) override { return CoreQueryInterface(in_iid, out_ppv); }
  unsigned long AddRef() override { return CoreAddRef(); }
  unsigned long Release() override { return CoreRelease(); }
  ORXMetaClass* GetMetaObject() const override { return MetaObject(); }

  static ORXMetaClass* MetaObject() { return ORXClassMetaObject(Derived::ClassDescription()); }
  // The default: the class cannot be made by name.
  static ORXBaseUnknown* CreateItself() { return nullptr; }

  ORXBaseUnknown* CoreIdentity() override { return static_cast<MainInterface*>(this); }
  const ORXClassDescription& CoreDescription() const override { return Derived::ClassDescription(); }

 protected:
  ORXImplementationBase() = default;
};

// Main-interface creation: in_pObject itself with one more reference when it
// is a Class; given null, Class::CreateItself().
template <class Class>
ORXBaseUnknown* ToCreateBOA(ORXBaseUnknown* in_pObject) {
  if (!in_pObject) return Class::CreateItself();
  Class* pObject = dynamic_cast<Class*>(in_pObject);
  if (!pObject) return nullptr;
  pObject->AddRef();
  return pObject->CoreIdentity();
}

// Defines CreateBOA<Interface><Class>.
#define ORX_DEFINE_CREATE_BOA(Interface, Class) \
  ORXBaseUnknown* CreateBOA##Interface##Class(ORXBaseUnknown* in_pObject) { return ToCreateBOA<Class>(in_pObject); }
#define ORX_DECLARE_CREATE_BOA(Interface, Class) \
  ORXBaseUnknown* CreateBOA##Interface##Class(ORXBaseUnknown* in_pObject);
