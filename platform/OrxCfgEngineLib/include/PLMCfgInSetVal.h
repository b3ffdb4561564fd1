#pragma once
// PLMCfgInSetVal: a set of engine values (by equals/hash), itself an engine
// value; iterated in the order of insertion.
//
// Ownership: the set owns copies of what it is given (Put copies with clone);
// destroying it deletes them. Copying the set copies its elements.
//
//   PLMCfgInSetVal kinds(PLMCfgInIntHolder::sType());
//   kinds.Put(PLMCfgInIntHolder(1));   // S_OK; a second equal Put gives S_FALSE
#include <list>
#include <unordered_map>

#include "ORXResult.h"
#include "PLMCfgInObjectVal.h"

class PLMCfgInSetVal : public PLMCfgInObjectVal {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInSetVal)
public:
  using const_iterator = std::list<PLMCfgInObjectVal*>::const_iterator;

  explicit PLMCfgInSetVal(const PLMCfgInObjectTypeClass* in_elementType = nullptr, unsigned int in_initialSize = 0,
                          double in_loadFactor = 0.0);
  PLMCfgInSetVal(const PLMCfgInSetVal& in_other);
  PLMCfgInSetVal& operator=(const PLMCfgInSetVal& in_other);
  ~PLMCfgInSetVal() override;

  int IsTypeAccepted(const PLMCfgInObjectTypeClass* in_type) const;
  // S_OK when a copy was added, S_FALSE when an equal value is there already;
  // E_INVALIDARG for a value of another type (badCastErr() 1), nothing changes.
  HRESULT Put(const PLMCfgInObjectVal& in_value);
  unsigned char badCastErr() const { return m_badCast; }

  int Contains(const PLMCfgInObjectVal& in_value) const;
  HRESULT Remove(const PLMCfgInObjectVal& in_value);  // S_OK (deleted its copy) or S_FALSE
  int GetLength() const { return static_cast<int>(m_items.size()); }
  int IsEmpty() const { return m_items.empty() ? 1 : 0; }
  void Clear();

  const_iterator begin() const { return m_items.begin(); }
  const_iterator end() const { return m_items.end(); }

  PLMCfgInString toString() const override;
  unsigned int hash() const override;                                      // independent of order
  unsigned char equals(const PLMCfgInObjectVal& in_other) const override;  // same elements, any order
  PLMCfgInObjectVal& clone(char* in_place) const override;

private:
  const PLMCfgInObjectTypeClass* m_elementType;  // never null
  std::list<PLMCfgInObjectVal*> m_items;         // owned
  std::unordered_map<const PLMCfgInObjectVal*, std::list<PLMCfgInObjectVal*>::iterator, PLMCfgInObjectValPtrHash,
                     PLMCfgInObjectValPtrEqual> m_index;
  unsigned char m_badCast = 0;
};
