/*
 * Implements the position-based operations on one std::vector. Operations that take a position
 * check it before touching the vector, then use index position - 1; those that may allocate turn a
 * vector exception into a result code or, in the constructor, drop it. The member bodies are
 * visible only here, so the instantiations at the end supply them to other sources, and a new
 * element type needs its own line there.
 */
#include "ORXRawColl.h"

#include <cstddef>
#include <exception>
#include <new>
#include <utility>

template <class E>
ORXRawColl<E>::ORXRawColl(int in_capacity) {
  if (in_capacity <= 0) return;
  try {
    m_elems.reserve(static_cast<std::size_t>(in_capacity));
  } catch (const std::exception&) {
    // A hint that cannot be honoured leaves the collection empty and usable.
  }
}

template <class E>
HRESULT ORXRawColl<E>::Size(int in_size) {
  if (in_size < 0) return E_INVALIDARG;
  // Catching std::exception covers both bad_alloc and the length_error thrown for a size beyond
  // max_size().
  try {
    m_elems.resize(static_cast<std::size_t>(in_size), E());
  } catch (const std::exception&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

template <class E>
HRESULT ORXRawColl<E>::Append(E in_elem) {
  try {
    m_elems.push_back(in_elem);
  } catch (const std::exception&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

template <class E>
HRESULT ORXRawColl<E>::InsertAt(int in_pos, E in_elem) {
  // Size() + 1 is accepted and appends: with 5, 7 stored, position 3 works and 4 is refused.
  if (in_pos < 1 || in_pos > Size() + 1) return E_INVALIDARG;
  try {
    m_elems.insert(m_elems.begin() + (in_pos - 1), in_elem);
  } catch (const std::exception&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

template <class E>
HRESULT ORXRawColl<E>::RemovePosition(int in_pos) {
  if (!IsPosition(in_pos)) return E_INVALIDARG;
  m_elems.erase(m_elems.begin() + (in_pos - 1));
  return S_OK;
}

template <class E>
HRESULT ORXRawColl<E>::Replace(int in_pos, E in_elem) {
  if (!IsPosition(in_pos)) return E_INVALIDARG;
  m_elems[in_pos - 1] = in_elem;
  return S_OK;
}

template <class E>
HRESULT ORXRawColl<E>::Swap(int in_pos1, int in_pos2) {
  if (!IsPosition(in_pos1) || !IsPosition(in_pos2)) return E_INVALIDARG;
  std::swap(m_elems[in_pos1 - 1], m_elems[in_pos2 - 1]);
  return S_OK;
}

template <class E>
void ORXRawColl<E>::RemoveAll(ORXCollec::MemoryHandling in_mode) {
  if (in_mode == ORXCollec::KeepAllocatedMemory) {
    m_elems.clear();
  } else {
    // clear() would keep the capacity; the temporary takes the buffer and frees it at the end of
    // the statement.
    std::vector<E>().swap(m_elems);
  }
}

template <class E>
int ORXRawColl<E>::Locate(E in_elem, int in_from) const {
  if (!IsPosition(in_from)) return 0;
  for (int p = in_from; p <= Size(); ++p)
    if (m_elems[p - 1] == in_elem) return p;
  return 0;
}

template class ORXRawColl<int>;
template class ORXRawColl<void*>;
