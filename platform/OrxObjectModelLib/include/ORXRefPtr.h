#pragma once
// ORXRefPtr<T>: holds one reference on an object-modeler interface and
// releases it when destroyed, reset or assigned over. Put a reference into one
// on the line that obtains it, so that no return path can leak it.
//
// Ownership rule: ORXRefPtr<T>::Adopt takes over a reference already counted
// for the caller (from QueryInterface, a creation function, a getter that hands
// one out); ORXRefPtr<T>::Share adds one (AddRef) to a borrowed pointer.
// detach() hands the reference out at a raw-pointer boundary; the pointer is
// then empty and the receiver releases.
//   ORXRefPtr<ORXIFoo> foo = ORXRefPtr<ORXIFoo>::Adopt(CreateFoo());  // no AddRef
//   *out_ppFoo = foo.detach();                                           // no Release
// Out parameters: getter_AddRefs(ptr) empties ptr and passes its slot as T**
// or void**; what the call writes there is adopted.
//   hr = obj->QueryInterface(IID_ORXIFoo, getter_AddRefs(foo));
#include <cstddef>
#include <utility>

template <class T>
class ORXRefPtr {
 public:
  ORXRefPtr() = default;
  ORXRefPtr(std::nullptr_t) {}
  static ORXRefPtr Adopt(T* in_p) { return ORXRefPtr(in_p); }
  static ORXRefPtr Share(T* in_p) {
    if (in_p) in_p->AddRef();
    return ORXRefPtr(in_p);
  }

  ORXRefPtr(const ORXRefPtr& in_other) : m_p(in_other.m_p) {
    if (m_p) m_p->AddRef();
  }
  ORXRefPtr(ORXRefPtr&& in_other) noexcept : m_p(in_other.m_p) { in_other.m_p = nullptr; }
  template <class U>
  ORXRefPtr(const ORXRefPtr<U>& in_other) : m_p(in_other.get()) {
    if (m_p) m_p->AddRef();
  }
  template <class U>
  ORXRefPtr(ORXRefPtr<U>&& in_other) noexcept : m_p(in_other.detach()) {}
  ~ORXRefPtr() { reset(); }

  ORXRefPtr& operator=(ORXRefPtr in_other) noexcept {
    std::swap(m_p, in_other.m_p);
    return *this;
  }

  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }

  // Hands the reference to the caller; the pointer becomes empty.
  T* detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  // Releases the reference held, if any.
  void reset() {
    T* p = m_p;
    m_p = nullptr;
    if (p) p->Release();
  }

 private:
  explicit ORXRefPtr(T* in_p) : m_p(in_p) {}
  T* m_p = nullptr;
};

template <class T, class U>
bool operator==(const ORXRefPtr<T>& a, const ORXRefPtr<U>& b) { return a.get() == b.get(); }
template <class T, class U>
bool operator!=(const ORXRefPtr<T>& a, const ORXRefPtr<U>& b) { return a.get() != b.get(); }

// The out-parameter slot of getter_AddRefs. Lives until the end of the full
// expression of the call, then adopts what the call wrote.
template <class T>
class ORXRefPtrGetter {
 public:
  explicit ORXRefPtrGetter(ORXRefPtr<T>& in_target) : m_target(in_target) { m_target.reset(); }
  ~ORXRefPtrGetter() {
    T* p = m_typed ? m_typed : static_cast<T*>(m_untyped);
    m_target = ORXRefPtr<T>::Adopt(p);
  }
  operator T**() { return &m_typed; }
  operator void**() { return &m_untyped; }
  ORXRefPtrGetter(const ORXRefPtrGetter&) = delete;
  ORXRefPtrGetter& operator=(const ORXRefPtrGetter&) = delete;

 private:
  ORXRefPtr<T>& m_target;
  T* m_typed = nullptr;
  void* m_untyped = nullptr;
};

template <class T>
ORXRefPtrGetter<T> getter_AddRefs(ORXRefPtr<T>& in_target) { return ORXRefPtrGetter<T>(in_target); }
