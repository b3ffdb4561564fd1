#pragma once
// ORXListVal<T>: the platform's value list. Positions count from 1 to Size().
//
// Ownership: the list owns a heap copy of every element (made with T's copy
// constructor) and deletes it when the element leaves the list. A reference
// from operator[] designates the list's own copy; it is valid until that
// position is removed, replaced or cut off, or the list is assigned, emptied
// or destroyed.
//
//   ORXListValORXUnicodeString names;
//   names.Append("a");           // the list holds its own copy of "a"
//   names[1] == "a";  names.RemovePosition(1);   // the copy is deleted
//
// Failures: a position out of range is refused, never a crash. The HRESULT
// operations answer E_INVALIDARG and change nothing; operator[] out of range
// hands out a default-constructed scratch value of the list (written to by
// nobody else, reset at each such access), not an element. An allocation
// failure gives E_OUTOFMEMORY and leaves the elements made before it; the
// copy constructor and operator=, which cannot answer, let it propagate.
//
// The value searches (Locate, NbOccur, Remove, RemoveValue, RemoveDuplicates,
// Intersection, ==, !=) use T's operator== and nothing else: for a T whose
// equality never holds, nothing is found and two distinct non-empty lists
// are unequal.
#include <memory>
#include <new>
#include <cstddef>
#include <vector>

#include "ORXBinary.h"
#include "ORXBoolean.h"
#include "ORXCollec.h"
#include "ORXRawCollPV.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"

template <class T>
class ORXListVal {
public:
  ORXListVal() = default;
  // in_capacity is handed to the raw collection as its initial capacity.
  explicit ORXListVal(int in_capacity) : m_coll(in_capacity) {}
  // The same as from one int; the second number is not used.
  ORXListVal(int in_capacity, int /*in_unused*/) : m_coll(in_capacity) {}
  ORXListVal(const ORXListVal& in_other);
  ~ORXListVal() { DeleteFrom(1); }

  // Self-assignment changes nothing; otherwise every own copy is deleted
  // (last to first), then a copy of each source element is appended.
  ORXListVal& operator=(const ORXListVal& in_other);

  // 1 for the same list, or the same size and equal elements position for
  // position; else 0. operator!= is its negation.
  int operator==(const ORXListVal& in_other) const;
  int operator!=(const ORXListVal& in_other) const { return !(*this == in_other); }

  T& operator[](int in_pos) { return IsPosition(in_pos) ? *At(in_pos) : Scratch(); }
  const T& operator[](int in_pos) const { return IsPosition(in_pos) ? *At(in_pos) : Scratch(); }

  int Size() const { return m_coll.Size(); }
  // Equal size: nothing. Smaller: deletes the copies beyond in_size, first cut
  // off to last. Larger: each new position gets a copy of *in_filler, in
  // position order. E_INVALIDARG for a negative size, or for growing without
  // a filler (a null in_filler is fine for shrinking).
  HRESULT Size(int in_size, const T* in_filler);

  HRESULT Append(const T& in_value);
  // Appends a copy of each element of in_list in order; the count is taken
  // first, so a list appended to itself doubles.
  HRESULT Append(const ORXListVal& in_list);
  // A copy of in_value takes in_pos (1 to Size()+1); later elements move back.
  HRESULT InsertAt(int in_pos, const T& in_value);
  HRESULT InsertBefore(int in_pos, const T& in_value) { return InsertAt(in_pos, in_value); }
  // A copy of in_value goes to in_pos + 1; in_pos is 0 to Size().
  HRESULT InsertAfter(int in_pos, const T& in_value);
  // Deletes the copy at in_pos (1 to Size()) and removes the position.
  HRESULT RemovePosition(int in_pos);
  // Deletes the copy at in_pos (1 to Size()) and puts a copy of in_value
  // there; in_value may be that very element.
  HRESULT Replace(int in_pos, const T& in_value);
  HRESULT Swap(int in_pos1, int in_pos2) { return m_coll.Swap(in_pos1, in_pos2); }
  // Deletes every copy (last to first), then empties the raw collection.
  void RemoveAll(ORXCollec::MemoryHandling in_mode = ORXCollec::FreeAllocatedMemory);

  // First position at or after in_from (1 to Size()) holding an element equal
  // to in_value; 0 when none or when in_from is out of range.
  int Locate(const T& in_value, int in_from = 1) const;
  int NbOccur(const T& in_value) const;
  // Removes every element equal to in_value (which may be an element of this
  // list); answers how many were removed.
  int RemoveValue(const T& in_value);
  // Removes every element equal to some element of in_list (this list
  // included); answers how many were removed.
  int Remove(const ORXListVal& in_list);
  // Keeps the first of the elements equal to one another, wherever they
  // stand (not only adjacent ones); answers how many were removed. The
  // removed copies are appended to *out_removed when it is given (and is
  // another list), else deleted.
  int RemoveDuplicates(ORXListVal* out_removed = nullptr);
  // Appends to out_result, in in_list1's order, a copy of each element of
  // in_list1 that in_list2 also holds, once, unless out_result already holds
  // it. out_result is not emptied first; it may be one of the operands.
  static HRESULT Intersection(const ORXListVal& in_list1, const ORXListVal& in_list2, ORXListVal& out_result);

private:
  bool IsPosition(int in_pos) const { return in_pos >= 1 && in_pos <= Size(); }
  T* At(int in_pos) const { return static_cast<T*>(m_coll[in_pos]); }
  T& Scratch() const;
  static T* NewCopy(const T& in_value);
  void DeleteFrom(int in_pos);      // deletes copies in_pos..Size(), last to first; keeps the positions
  int RemoveMarked(const std::vector<bool>& in_marked, ORXListVal* out_removed);

  ORXRawCollPV m_coll;                     // position p: an owned T*, never null
  mutable std::unique_ptr<T> m_outOfRange;  // what operator[] hands out for a bad position
};

typedef ORXListVal<ORXUnicodeString> ORXListValORXUnicodeString;
typedef ORXListVal<ORXBoolean> ORXListValORXBoolean;
typedef ORXListVal<int> ORXListValint;
typedef ORXListVal<ORXBinary> ORXListValORXBinary;

// ---- implementation -------------------------------------------------------

template <class T>
T* ORXListVal<T>::NewCopy(const T& in_value) {
  try {
    return new T(in_value);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

template <class T>
T& ORXListVal<T>::Scratch() const {
  if (m_outOfRange)
    *m_outOfRange = T();
  else
    m_outOfRange.reset(new T());
  return *m_outOfRange;
}

template <class T>
void ORXListVal<T>::DeleteFrom(int in_pos) {
  for (int p = Size(); p >= in_pos && p >= 1; --p) {
    delete At(p);
    m_coll.Replace(p, nullptr);
  }
}

template <class T>
ORXListVal<T>::ORXListVal(const ORXListVal& in_other) : m_coll(in_other.Size()) {
  try {
    for (int p = 1; p <= in_other.Size(); ++p)
      if (FAILED(Append(*in_other.At(p)))) throw std::bad_alloc();
  } catch (...) {
    RemoveAll();
    throw;
  }
}

template <class T>
ORXListVal<T>& ORXListVal<T>::operator=(const ORXListVal& in_other) {
  if (&in_other == this) return *this;
  RemoveAll();
  for (int p = 1; p <= in_other.Size(); ++p)
    if (FAILED(Append(*in_other.At(p)))) throw std::bad_alloc();
  return *this;
}

template <class T>
int ORXListVal<T>::operator==(const ORXListVal& in_other) const {
  if (&in_other == this) return 1;
  if (Size() != in_other.Size()) return 0;
  for (int p = 1; p <= Size(); ++p)
    if (!(*At(p) == *in_other.At(p))) return 0;
  return 1;
}

template <class T>
HRESULT ORXListVal<T>::Size(int in_size, const T* in_filler) {
  const int size = Size();
  if (in_size < 0) return E_INVALIDARG;
  if (in_size == size) return S_OK;
  if (in_size < size) {
    for (int p = in_size + 1; p <= size; ++p) {
      delete At(p);
      m_coll.Replace(p, nullptr);
    }
    return m_coll.Size(in_size);
  }
  if (!in_filler) return E_INVALIDARG;
  // Copies first, so that a failure changes nothing.
  std::vector<std::unique_ptr<T>> copies;
  try {
    copies.reserve(static_cast<std::size_t>(in_size - size));
    for (int p = size + 1; p <= in_size; ++p) copies.emplace_back(new T(*in_filler));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const HRESULT hr = m_coll.Size(in_size);
  if (FAILED(hr)) return hr;
  for (int p = size + 1; p <= in_size; ++p) m_coll.Replace(p, copies[static_cast<std::size_t>(p - size - 1)].release());
  return S_OK;
}

template <class T>
HRESULT ORXListVal<T>::Append(const T& in_value) {
  return InsertAt(Size() + 1, in_value);
}

template <class T>
HRESULT ORXListVal<T>::Append(const ORXListVal& in_list) {
  const int count = in_list.Size();
  for (int p = 1; p <= count; ++p) {
    const HRESULT hr = Append(*in_list.At(p));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

template <class T>
HRESULT ORXListVal<T>::InsertAt(int in_pos, const T& in_value) {
  if (in_pos < 1 || in_pos > Size() + 1) return E_INVALIDARG;
  T* copy = NewCopy(in_value);
  if (!copy) return E_OUTOFMEMORY;
  const HRESULT hr = m_coll.InsertAt(in_pos, copy);
  if (FAILED(hr)) delete copy;
  return hr;
}

template <class T>
HRESULT ORXListVal<T>::InsertAfter(int in_pos, const T& in_value) {
  if (in_pos < 0 || in_pos > Size()) return E_INVALIDARG;
  return InsertAt(in_pos + 1, in_value);
}

template <class T>
HRESULT ORXListVal<T>::RemovePosition(int in_pos) {
  if (!IsPosition(in_pos)) return E_INVALIDARG;
  delete At(in_pos);
  return m_coll.RemovePosition(in_pos);
}

template <class T>
HRESULT ORXListVal<T>::Replace(int in_pos, const T& in_value) {
  if (!IsPosition(in_pos)) return E_INVALIDARG;
  T* copy = NewCopy(in_value);  // before the delete: in_value may be the old copy
  if (!copy) return E_OUTOFMEMORY;
  delete At(in_pos);
  return m_coll.Replace(in_pos, copy);
}

template <class T>
void ORXListVal<T>::RemoveAll(ORXCollec::MemoryHandling in_mode) {
  DeleteFrom(1);
  m_coll.RemoveAll(in_mode);
}

template <class T>
int ORXListVal<T>::Locate(const T& in_value, int in_from) const {
  if (!IsPosition(in_from)) return 0;
  for (int p = in_from; p <= Size(); ++p)
    if (*At(p) == in_value) return p;
  return 0;
}

template <class T>
int ORXListVal<T>::NbOccur(const T& in_value) const {
  int n = 0;
  for (int p = 1; p <= Size(); ++p)
    if (*At(p) == in_value) ++n;
  return n;
}

// Drops the marked positions, keeping the order of the others; each dropped
// copy goes to out_removed (when given) or is deleted. Allocates nothing in
// this list, so it cannot fail half-way.
template <class T>
int ORXListVal<T>::RemoveMarked(const std::vector<bool>& in_marked, ORXListVal* out_removed) {
  if (out_removed == this) out_removed = nullptr;
  int kept = 0, removed = 0;
  for (int p = 1; p <= Size(); ++p) {
    T* elem = At(p);
    if (!in_marked[static_cast<std::size_t>(p - 1)]) {
      m_coll.Replace(++kept, elem);
      continue;
    }
    ++removed;
    if (!out_removed || FAILED(out_removed->m_coll.Append(elem))) delete elem;
  }
  m_coll.Size(kept);
  return removed;
}

template <class T>
int ORXListVal<T>::RemoveValue(const T& in_value) {
  // Every comparison is made before anything is deleted: in_value may be an element.
  std::vector<bool> marked(static_cast<std::size_t>(Size()));
  for (int p = 1; p <= Size(); ++p) marked[static_cast<std::size_t>(p - 1)] = *At(p) == in_value;
  return RemoveMarked(marked, nullptr);
}

template <class T>
int ORXListVal<T>::Remove(const ORXListVal& in_list) {
  std::vector<bool> marked(static_cast<std::size_t>(Size()));
  for (int p = 1; p <= Size(); ++p) marked[static_cast<std::size_t>(p - 1)] = in_list.NbOccur(*At(p)) > 0;
  return RemoveMarked(marked, nullptr);
}

template <class T>
int ORXListVal<T>::RemoveDuplicates(ORXListVal* out_removed) {
  std::vector<bool> marked(static_cast<std::size_t>(Size()));
  for (int p = 2; p <= Size(); ++p)
    for (int q = 1; q < p && !marked[static_cast<std::size_t>(p - 1)]; ++q)
      if (!marked[static_cast<std::size_t>(q - 1)] && *At(q) == *At(p)) marked[static_cast<std::size_t>(p - 1)] = true;
  return RemoveMarked(marked, out_removed);
}

template <class T>
HRESULT ORXListVal<T>::Intersection(const ORXListVal& in_list1, const ORXListVal& in_list2, ORXListVal& out_result) {
  // Positions of in_list1 to add, found before out_result changes (it may be an operand).
  std::vector<int> common;
  for (int p = 1; p <= in_list1.Size(); ++p) {
    const T& value = *in_list1.At(p);
    if (in_list2.NbOccur(value) == 0 || out_result.NbOccur(value) > 0) continue;
    bool seen = false;
    for (int q : common) seen = seen || *in_list1.At(q) == value;
    if (!seen) common.push_back(p);
  }
  for (int p : common) {
    const HRESULT hr = out_result.Append(*in_list1.At(p));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}
