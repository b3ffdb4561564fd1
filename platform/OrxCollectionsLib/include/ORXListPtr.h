#pragma once
// ORXListPtr<T>: the platform's pointer list. Positions count from 1 to Size().
//
// Ownership: the list counts NO references and owns nothing it points to.
// Copying, assigning, appending, removing and destroying neither AddRef nor
// Release an entry; T may stay an incomplete type. Code that fills a list for
// someone else AddRefs each entry; the owner of such a list releases each
// entry before it destroys the list.
//
//   ORXListPtrORXBaseUnknown objs;
//   p->AddRef(); objs.Append(p);    // the reference now belongs to objs' owner
//   objs[1]->Release(); objs.RemoveAll();
//
// Entries may be null. Searches compare pointers (identity), never objects.
// Failures: a position out of range is refused, never a crash: the HRESULT
// operations answer E_INVALIDARG and change nothing; operator[] answers null.
// An allocation failure gives E_OUTOFMEMORY.
#include <cstddef>
#include <vector>

#include "ORXCollec.h"
#include "ORXRawCollPV.h"
#include "ORXResult.h"

template <class T>
class ORXListPtr {
public:
  ORXListPtr() = default;
  // in_capacity is handed to the raw collection as its initial capacity.
  explicit ORXListPtr(int in_capacity) : m_coll(in_capacity) {}
  ORXListPtr(int in_capacity, int /*in_unused*/) : m_coll(in_capacity) {}

  // 1 for the same pointers in the same order; else 0.
  int operator==(const ORXListPtr& in_other) const { return m_coll == in_other.m_coll; }
  int operator!=(const ORXListPtr& in_other) const { return !(*this == in_other); }

  // Entry at in_pos; null when in_pos is out of range.
  T* operator[](int in_pos) const { return static_cast<T*>(m_coll[in_pos]); }

  int Size() const { return m_coll.Size(); }
  // Grows with null entries or shrinks to in_size; E_INVALIDARG when negative.
  HRESULT Size(int in_size) { return m_coll.Size(in_size); }

  HRESULT Append(T* in_ptr) { return m_coll.Append(in_ptr); }
  // Appends the entries of in_list in order; a list appended to itself doubles.
  HRESULT Append(const ORXListPtr& in_list);
  // in_ptr takes in_pos (1 to Size()+1); later entries move back.
  HRESULT InsertAt(int in_pos, T* in_ptr) { return m_coll.InsertAt(in_pos, in_ptr); }
  HRESULT InsertBefore(int in_pos, T* in_ptr) { return InsertAt(in_pos, in_ptr); }
  // in_ptr goes to in_pos + 1; in_pos is 0 to Size().
  HRESULT InsertAfter(int in_pos, T* in_ptr);
  HRESULT RemovePosition(int in_pos) { return m_coll.RemovePosition(in_pos); }
  HRESULT Replace(int in_pos, T* in_ptr) { return m_coll.Replace(in_pos, in_ptr); }
  HRESULT Swap(int in_pos1, int in_pos2) { return m_coll.Swap(in_pos1, in_pos2); }
  void RemoveAll(ORXCollec::MemoryHandling in_mode = ORXCollec::FreeAllocatedMemory) { m_coll.RemoveAll(in_mode); }

  // First position at or after in_from (1 to Size()) holding in_ptr; 0 when
  // none or when in_from is out of range.
  int Locate(const T* in_ptr, int in_from = 1) const { return m_coll.Locate(const_cast<T*>(in_ptr), in_from); }
  int NbOccur(const T* in_ptr) const;
  // Removes every entry equal to in_ptr; answers how many were removed.
  int RemoveValue(const T* in_ptr);
  // Removes every entry that in_list holds (this list included); answers how many.
  int Remove(const ORXListPtr& in_list);
  // Keeps the first entry of each pointer; answers how many were removed. The
  // removed entries are appended to *out_removed when it is given (and is
  // another list).
  int RemoveDuplicates(ORXListPtr* out_removed = nullptr);
  // Appends to out_result, in in_list1's order, each entry of in_list1 that
  // in_list2 also holds, once, unless out_result already holds it. out_result
  // is not emptied first; it may be one of the operands.
  static HRESULT Intersection(const ORXListPtr& in_list1, const ORXListPtr& in_list2, ORXListPtr& out_result);

private:
  int RemoveMarked(const std::vector<bool>& in_marked, ORXListPtr* out_removed);

  ORXRawCollPV m_coll;  // position p: a T*, possibly null, not owned
};

class ORXBaseUnknown;
typedef ORXListPtr<ORXBaseUnknown> ORXListPtrORXBaseUnknown;

// ---- implementation -------------------------------------------------------

template <class T>
HRESULT ORXListPtr<T>::Append(const ORXListPtr& in_list) {
  const int count = in_list.Size();
  for (int p = 1; p <= count; ++p) {
    const HRESULT hr = Append(in_list[p]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

template <class T>
HRESULT ORXListPtr<T>::InsertAfter(int in_pos, T* in_ptr) {
  if (in_pos < 0 || in_pos > Size()) return E_INVALIDARG;
  return InsertAt(in_pos + 1, in_ptr);
}

template <class T>
int ORXListPtr<T>::NbOccur(const T* in_ptr) const {
  int n = 0;
  for (int p = 1; p <= Size(); ++p)
    if ((*this)[p] == in_ptr) ++n;
  return n;
}

template <class T>
int ORXListPtr<T>::RemoveMarked(const std::vector<bool>& in_marked, ORXListPtr* out_removed) {
  if (out_removed == this) out_removed = nullptr;
  int kept = 0, removed = 0;
  for (int p = 1; p <= Size(); ++p) {
    T* entry = (*this)[p];
    if (!in_marked[static_cast<std::size_t>(p - 1)]) {
      m_coll.Replace(++kept, entry);
      continue;
    }
    ++removed;
    if (out_removed) out_removed->Append(entry);
  }
  m_coll.Size(kept);
  return removed;
}

template <class T>
int ORXListPtr<T>::RemoveValue(const T* in_ptr) {
  std::vector<bool> marked(static_cast<std::size_t>(Size()));
  for (int p = 1; p <= Size(); ++p) marked[static_cast<std::size_t>(p - 1)] = (*this)[p] == in_ptr;
  return RemoveMarked(marked, nullptr);
}

template <class T>
int ORXListPtr<T>::Remove(const ORXListPtr& in_list) {
  std::vector<bool> marked(static_cast<std::size_t>(Size()));
  for (int p = 1; p <= Size(); ++p) marked[static_cast<std::size_t>(p - 1)] = in_list.NbOccur((*this)[p]) > 0;
  return RemoveMarked(marked, nullptr);
}

template <class T>
int ORXListPtr<T>::RemoveDuplicates(ORXListPtr* out_removed) {
  std::vector<bool> marked(static_cast<std::size_t>(Size()));
  for (int p = 2; p <= Size(); ++p) marked[static_cast<std::size_t>(p - 1)] = Locate((*this)[p]) < p;
  return RemoveMarked(marked, out_removed);
}

template <class T>
HRESULT ORXListPtr<T>::Intersection(const ORXListPtr& in_list1, const ORXListPtr& in_list2, ORXListPtr& out_result) {
  std::vector<T*> common;
  for (int p = 1; p <= in_list1.Size(); ++p) {
    T* entry = in_list1[p];
    if (in_list2.NbOccur(entry) > 0 && out_result.NbOccur(entry) == 0 && in_list1.Locate(entry) == p)
      common.push_back(entry);
  }
  for (T* entry : common) {
    const HRESULT hr = out_result.Append(entry);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
