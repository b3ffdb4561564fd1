#pragma once
// ORXRawColl<E>: the growable array behind ORXRawCollint and ORXRawCollPV.
// Elements are plain values (int, void*); the collection owns nothing they
// point to.
//
// Positions count from 1 to Size(). A position out of range is refused, never
// a crash: operations returning HRESULT give E_INVALIDARG and change nothing;
// reads give the zero element (0 or null). An allocation failure gives
// E_OUTOFMEMORY and changes nothing.
//
//   ORXRawCollint c;  c.Append(7);  c.InsertAt(1, 5);   // c is 5, 7
//   c[2] == 7;  c[3] == 0 (out of range);  c.RemovePosition(3) == E_INVALIDARG
#include <vector>

#include "ORXCollec.h"
#include "ORXResult.h"

template <class E>
class ORXRawColl {
public:
  ORXRawColl() = default;
  // in_capacity is a hint: storage for that many elements is reserved when it
  // can be; a negative or zero hint reserves nothing.
  explicit ORXRawColl(int in_capacity);

  int Size() const { return static_cast<int>(m_elems.size()); }

  // Grows (new positions hold the zero element) or shrinks to in_size.
  // E_INVALIDARG for a negative size.
  HRESULT Size(int in_size);

  // Element at in_pos; the zero element when in_pos is out of range.
  E GetAt(int in_pos) const { return IsPosition(in_pos) ? m_elems[in_pos - 1] : E(); }
  E operator[](int in_pos) const { return GetAt(in_pos); }

  HRESULT Append(E in_elem);
  // Inserts so that in_elem takes in_pos (1 to Size()+1); later ones move back.
  HRESULT InsertAt(int in_pos, E in_elem);
  // Removes in_pos (1 to Size()); later elements move forward.
  HRESULT RemovePosition(int in_pos);
  // Puts in_elem at in_pos (1 to Size()).
  HRESULT Replace(int in_pos, E in_elem);
  // Exchanges the elements of two positions (each 1 to Size()).
  HRESULT Swap(int in_pos1, int in_pos2);
  void RemoveAll(ORXCollec::MemoryHandling in_mode = ORXCollec::FreeAllocatedMemory);

  // First position at or after in_from (1 to Size()) that holds in_elem;
  // 0 when there is none or in_from is out of range.
  int Locate(E in_elem, int in_from = 1) const;

  friend bool operator==(const ORXRawColl& a, const ORXRawColl& b) { return a.m_elems == b.m_elems; }
  friend bool operator!=(const ORXRawColl& a, const ORXRawColl& b) { return a.m_elems != b.m_elems; }

protected:
  bool IsPosition(int in_pos) const { return in_pos >= 1 && in_pos <= Size(); }

private:
  std::vector<E> m_elems;  // position p is m_elems[p - 1]
};

extern template class ORXRawColl<int>;
extern template class ORXRawColl<void*>;
