#pragma once
// PLMCfgInPtrHolder: an engine value that carries an address it does not own.
// Equality and hash depend on the address alone; holders of different engine
// types never compare equal, even over the same address.
#include "PLMCfgInObjectVal.h"

class PLMCfgInPtrHolder : public PLMCfgInObjectVal {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInPtrHolder)
public:
  explicit PLMCfgInPtrHolder(void* in_pointer = nullptr) : m_pointer(in_pointer) {}
  PLMCfgInPtrHolder(const PLMCfgInPtrHolder&) = default;
  PLMCfgInPtrHolder& operator=(const PLMCfgInPtrHolder&) = default;
  ~PLMCfgInPtrHolder() override;

  void* getPointer() const { return m_pointer; }
  void setPointer(void* in_pointer) { m_pointer = in_pointer; }

  PLMCfgInString toString() const override;  // the address in hexadecimal
  unsigned int hash() const override;
  unsigned char equals(const PLMCfgInObjectVal& in_other) const override;
  PLMCfgInObjectVal& clone(char* in_place) const override;

protected:
  void* m_pointer;  // not owned; may be null
};
