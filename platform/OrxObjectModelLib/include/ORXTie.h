#pragma once
// ORXTieAdapter: the adapter through which an object answers a further
// interface. The TIE class of interface Itf on class Impl derives from
// ORXTieAdapter<Itf, Impl> and forwards each operation of Itf to Target().
// QueryInterface goes to the object (asking for Itf itself answers the
// adapter); the meta-object accessors answer the object's class.
//
// Ownership: an adapter starts with one reference (its creator's) and holds
// one reference on its object for its whole life, so the object outlives
// every adapter made for it.
//   ORXBaseUnknown* tie = Tie_Construct<TIEORXIBarORXFoo, ORXFoo>(foo->CoreIdentity());  // foo count +1
//   tie->Release();                                                                     // foo count -1
#include <new>

#include "ORXImplementation.h"

template <class Itf, class Impl>
class ORXTieAdapter : public Itf {
 public:
  // Takes one reference on in_pObject (not null).
  explicit ORXTieAdapter(Impl* in_pObject) : m_pObject(in_pObject) { m_pObject->AddRef(); }
  ~ORXTieAdapter() override { m_pObject->Release(); }

  HRESULT QueryInterface(const IID& in_iid, void** out_ppv) override {
    if (out_ppv && in_iid == Itf::s_IID) {
      AddRef();
      *out_ppv = static_cast<Itf*>(this);
      return S_OK;
    }
    return m_pObject->QueryInterface(in_iid, out_ppv);
  }
  unsigned long AddRef() override { return m_count.Increment(); }
  unsigned long Release() override {
    unsigned long count = m_count.Decrement();
    if (count == 0) delete this;
    return count;
  }
  ORXMetaClass* GetMetaObject() const override { return m_pObject->GetMetaObject(); }
  static ORXMetaClass* MetaObject() { return Impl::MetaObject(); }

 protected:
  Impl* Target() const { return m_pObject; }

 private:
  ORXRefCount m_count;
  Impl* const m_pObject;  // one reference
};

// Further-interface creation: a new Tie on in_pObject when it is an Impl;
// null otherwise or when memory runs out.
template <class Tie, class Impl>
ORXBaseUnknown* Tie_Construct(ORXBaseUnknown* in_pObject) {
  Impl* pObject = in_pObject ? dynamic_cast<Impl*>(in_pObject) : nullptr;
  if (!pObject) return nullptr;
  return new (std::nothrow) Tie(pObject);
}

// Defines CreateTIE<Interface><Class>, which makes a TIE<Interface><Class>.
#define ORX_DEFINE_CREATE_TIE(Interface, Class)                             \
  ORXBaseUnknown* CreateTIE##Interface##Class(ORXBaseUnknown* in_pObject) { \
    return Tie_Construct<TIE##Interface##Class, Class>(in_pObject);         \
  }
#define ORX_DECLARE_CREATE_TIE(Interface, Class) \
  ORXBaseUnknown* CreateTIE##Interface##Class(ORXBaseUnknown* in_pObject);
