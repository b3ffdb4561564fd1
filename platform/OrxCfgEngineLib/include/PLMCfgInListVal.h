#pragma once
// PLMCfgInListVal: an ordered list of engine values, itself an engine value.
//
// Ownership: the list owns copies of what it is given (PutBack copies with
// clone); destroying it deletes them. Copying the list copies its elements.
//
//   PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
//   domains.PutBack(PLMCfgInIntHolder(2));
#include <vector>

#include "ORXResult.h"
#include "PLMCfgInObjectVal.h"

class PLMCfgInListVal : public PLMCfgInObjectVal {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInListVal)
public:
  explicit PLMCfgInListVal(const PLMCfgInObjectTypeClass* in_elementType = nullptr);  // default: any value
  PLMCfgInListVal(const PLMCfgInListVal& in_other);
  PLMCfgInListVal& operator=(const PLMCfgInListVal& in_other);
  ~PLMCfgInListVal() override;

  const PLMCfgInObjectTypeClass* GetElementType() const { return m_elementType; }
  int IsTypeAccepted(const PLMCfgInObjectTypeClass* in_type) const;

  // Appends a copy. E_INVALIDARG for a value of another type (badCastErr() 1), nothing changes.
  HRESULT PutBack(const PLMCfgInObjectVal& in_value);
  unsigned char badCastErr() const { return m_badCast; }

  int GetLength() const { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const { return m_items.empty(); }
  // Element at in_index counting from 0 (owned by the list); null when out of range.
  const PLMCfgInObjectVal* Get(int in_index) const;
  // Index of the first element equal to in_value, or -1.
  int Locate(const PLMCfgInObjectVal& in_value) const;
  void Clear();  // deletes every element

  std::vector<PLMCfgInObjectVal*>::const_iterator begin() const { return m_items.begin(); }
  std::vector<PLMCfgInObjectVal*>::const_iterator end() const { return m_items.end(); }

  PLMCfgInString toString() const override;   // "[a, b, ...]"
  unsigned int hash() const override;          // depends on the order
  unsigned char equals(const PLMCfgInObjectVal& in_other) const override;  // same elements, same order
  PLMCfgInObjectVal& clone(char* in_place) const override;

private:
  const PLMCfgInObjectTypeClass* m_elementType;  // never null
  std::vector<PLMCfgInObjectVal*> m_items;       // owned, never null
  unsigned char m_badCast = 0;
};
