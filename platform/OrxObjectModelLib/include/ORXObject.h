#pragma once
// ORXObject: an object of a late type, made by name. It is built with the late
// type's name (the associated name of a class of kind ORXTypeOfClass_LateType)
// and at construction creates one instance of that class through the class's
// main-interface creation function. QueryInterface answers the interfaces of
// that instance (its identity included); the ORXObject itself is only the
// handle that made it and may be released once the interfaces are obtained.
//
// Ownership: an ORXObject starts with one reference, its creator's; it holds
// one reference on the instance until it is destroyed.
//   ORXRefPtr<ORXIFoo> foo;
//   HRESULT hr = ORXObject::CreateByName("ORXFoo_LT", IID_ORXIFoo, getter_AddRefs(foo));
#include "ORXBaseUnknown.h"
#include "ORXRefCount.h"

class ORXObject final : public ORXBaseUnknown {
 public:
  // in_pReserved is unread (null as a rule). When no late type of that name is
  // registered or its instance cannot be made, the object answers no interface.
  ORXObject(const char* in_lateTypeName, const void* in_pReserved);

  // Forwards to the instance; E_NOINTERFACE (and null) when there is none.
  HRESULT QueryInterface(const IID& in_iid, void** out_ppv) override;
  unsigned long AddRef() override;
  unsigned long Release() override;
  // The instance's meta class, or the one of ORXBaseUnknown when there is none.
  ORXMetaClass* GetMetaObject() const override;

  // Calls the creation function registered under in_lateTypeName and asks
  // the object it makes for in_iid. E_INVALIDARG for a null argument, E_FAIL
  // when no function is registered under the name, E_OUTOFMEMORY when it
  // makes nothing, else the result of QueryInterface. *out_ppv is null on failure.
  static HRESULT CreateByName(const char* in_lateTypeName, const IID& in_iid, void** out_ppv);

 private:
  ~ORXObject() override;
  ORXRefCount m_count;
  ORXBaseUnknown* m_pInstance = nullptr;  // one reference, or null
};
