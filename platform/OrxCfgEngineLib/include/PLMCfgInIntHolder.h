#pragma once
// PLMCfgInIntHolder: an engine value holding one int (domain numbers,
// loaded-criteria kinds, sequence orders, build numbers).
#include "PLMCfgInObjectVal.h"

class PLMCfgInIntHolder : public PLMCfgInObjectVal {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInIntHolder)
public:
  explicit PLMCfgInIntHolder(int in_value = 0) : m_value(in_value) {}
  PLMCfgInIntHolder(const PLMCfgInIntHolder&) = default;
  PLMCfgInIntHolder& operator=(const PLMCfgInIntHolder&) = default;
  ~PLMCfgInIntHolder() override;

  int getValue() const { return m_value; }
  void setValue(int in_value) { m_value = in_value; }

  PLMCfgInString toString() const override;  // decimal text
  unsigned int hash() const override;
  unsigned char equals(const PLMCfgInObjectVal& in_other) const override;
  PLMCfgInObjectVal& clone(char* in_place) const override;

private:
  int m_value;
};
