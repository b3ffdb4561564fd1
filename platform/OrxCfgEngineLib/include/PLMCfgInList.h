#pragma once
// PLMCfgInList: an ordered list of engine objects of one element type.
//
// Ownership: the list refers to its elements and owns none of them;
// destroying, clearing or copying it leaves them alone. DeleteAll() is the one
// operation that deletes them, for a list its user has decided to own.
//
//   PLMCfgInList dicos(PLMCfgEeModelDico::sType());
//   dicos.PutBack(pDico);            // E_INVALIDARG for another type; pDico stays the caller's
//   PLMCfgInListIter it = dicos.cBegin();
//   while (PLMCfgInObject* o = it.GetGoToNext()) { ... }
#include <vector>

#include "ORXResult.h"
#include "PLMCfgInObject.h"

class PLMCfgInList;

// Cursor over a list; GetGoToNext() gives the next element, null at the end.
// Valid while the list is not changed.
class PLMCfgInListIter {
public:
  PLMCfgInObject* GetGoToNext();
private:
  friend class PLMCfgInList;
  PLMCfgInListIter(const std::vector<PLMCfgInObject*>* in_items) : m_items(in_items) {}
  const std::vector<PLMCfgInObject*>* m_items;
  size_t m_next = 0;
};

class PLMCfgInList : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInList)
public:
  // Elements must be of in_elementType or derive from it (default: any engine object).
  explicit PLMCfgInList(const PLMCfgInObjectTypeClass* in_elementType = nullptr);
  // A list of in_elementType that holds only elements of in_heldType, a type
  // derived from it (a list of dictionary objects that holds models only):
  // IsTypeAccepted answers for in_elementType, and a put refuses an element
  // that is not of in_heldType as one of another type.
  PLMCfgInList(const PLMCfgInObjectTypeClass* in_elementType, const PLMCfgInObjectTypeClass* in_heldType);
  PLMCfgInList(const PLMCfgInList&) = default;
  PLMCfgInList& operator=(const PLMCfgInList&) = default;
  ~PLMCfgInList() override;

  const PLMCfgInObjectTypeClass* GetElementType() const { return m_elementType; }
  // Non-zero when objects of in_type may be put into the list.
  int IsTypeAccepted(const PLMCfgInObjectTypeClass* in_type) const;

  // Append / prepend. A null object or one of another type (or not of the
  // held type): E_INVALIDARG, nothing changes and badCastErr() tells which
  // (1 for the type).
  HRESULT PutBack(PLMCfgInObject* in_object);
  HRESULT PutFront(PLMCfgInObject* in_object);
  unsigned char badCastErr() const { return m_badCast; }

  int GetLength() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // Element at in_index counting from 0; null when out of range.
  PLMCfgInObject* Get(int in_index) const;
  // Non-zero when the list holds in_object (by address).
  int Contains(const PLMCfgInObject* in_object) const;
  // Removes the first occurrence (by address): S_OK, or S_FALSE when absent.
  HRESULT Remove(const PLMCfgInObject* in_object);
  void Clear() { m_items.clear(); }
  // Room for in_count elements in all (may throw std::bad_alloc).
  void Reserve(size_t in_count) { m_items.reserve(in_count); }
  // Deletes every element, then empties the list.
  void DeleteAll();

  PLMCfgInListIter cBegin() const { return PLMCfgInListIter(&m_items); }
  std::vector<PLMCfgInObject*>::const_iterator begin() const { return m_items.begin(); }
  std::vector<PLMCfgInObject*>::const_iterator end() const { return m_items.end(); }

  PLMCfgInString toString() const override;  // "[a, b, ...]" of the elements' texts

private:
  const PLMCfgInObjectTypeClass* m_elementType;  // never null
  const PLMCfgInObjectTypeClass* m_heldType;     // never null; m_elementType or derived from it
  std::vector<PLMCfgInObject*> m_items;          // never holds null
  unsigned char m_badCast = 0;
};
