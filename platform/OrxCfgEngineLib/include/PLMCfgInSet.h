#pragma once
// PLMCfgInSet: a set of engine objects of one element type, by address,
// iterated in the order of insertion.
//
// Ownership: the set refers to its elements and owns none of them, except
// that DeleteAll() deletes them (for a set its user has decided to own, such
// as a set of created objects).
//
//   PLMCfgInSet dicos(PLMCfgEeModelDico::sType(), 0, 0.0);
//   dicos.Put(pObj);
//   if (dicos.badCastErr()) { /* pObj is no model dictionary: refused */ }
#include <list>
#include <unordered_map>

#include "ORXResult.h"
#include "PLMCfgInObject.h"

class PLMCfgInSet : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInSet)
public:
  using const_iterator = std::list<PLMCfgInObject*>::const_iterator;

  explicit PLMCfgInSet(const PLMCfgInObjectTypeClass* in_elementType = nullptr, unsigned int in_initialSize = 0,
                       double in_loadFactor = 0.0);
  PLMCfgInSet(const PLMCfgInSet& in_other);
  PLMCfgInSet& operator=(const PLMCfgInSet& in_other);
  ~PLMCfgInSet() override;  // deletes nothing

  int IsTypeAccepted(const PLMCfgInObjectTypeClass* in_type) const;
  // S_OK when added, S_FALSE when already there. A null object or one of
  // another type: E_INVALIDARG, nothing changes; badCastErr() is then 1 for a
  // type refusal (it is reset by every Put).
  HRESULT Put(PLMCfgInObject* in_object);
  unsigned char badCastErr() const { return m_badCast; }

  int Contains(const PLMCfgInObject* in_object) const;
  // S_OK when removed (not deleted), S_FALSE when absent.
  HRESULT Remove(const PLMCfgInObject* in_object);
  int GetLength() const { return static_cast<int>(m_items.size()); }
  int IsEmpty() const { return m_items.empty() ? 1 : 0; }
  void Clear();      // forgets every element
  void DeleteAll();  // deletes every element, then forgets them

  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }

  PLMCfgInString toString() const override;  // "{a, b, ...}"

private:
  const PLMCfgInObjectTypeClass* m_elementType;  // never null
  std::list<PLMCfgInObject*> m_items;
  std::unordered_map<const PLMCfgInObject*, std::list<PLMCfgInObject*>::iterator> m_index;
  unsigned char m_badCast = 0;
};
