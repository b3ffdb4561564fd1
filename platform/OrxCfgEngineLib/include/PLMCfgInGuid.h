#pragma once
// PLMCfgInGuid: the engine identifier of a dictionary object or named
// effectivity, 16 bytes. All zeros means "not valuated" (the default).
// Its text form (UUID text) is made by PLMCfgConversionServices; toString()
// here is only a readable hexadecimal rendering for traces.
//
//   std::unordered_set<PLMCfgInGuid, PLMCfgInGuid::guidHash, PLMCfgInGuid::guidEqual> ids;
#include <cstddef>

#include "PLMCfgInObjectVal.h"

class PLMCfgInGuid : public PLMCfgInObjectVal {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInGuid)
public:
  static constexpr unsigned int Size = 16;

  PLMCfgInGuid();                                  // all zeros
  explicit PLMCfgInGuid(const unsigned char* in_bytes);  // copies 16 bytes; null gives zeros
  PLMCfgInGuid(const PLMCfgInGuid&) = default;
  PLMCfgInGuid& operator=(const PLMCfgInGuid&) = default;
  ~PLMCfgInGuid() override;

  // Copies 16 bytes in (null: zeros) / hands the 16 bytes out.
  void setArray(const unsigned char* in_bytes);
  const unsigned char* getArray() const { return m_bytes; }
  void getArray(unsigned char out_bytes[Size]) const;

  // Non-zero when some byte is not zero.
  int IsValuated() const;

  friend bool operator==(const PLMCfgInGuid& a, const PLMCfgInGuid& b);
  friend bool operator!=(const PLMCfgInGuid& a, const PLMCfgInGuid& b) { return !(a == b); }
  friend bool operator<(const PLMCfgInGuid& a, const PLMCfgInGuid& b);  // bytewise

  struct guidHash {
    size_t operator()(const PLMCfgInGuid& in_guid) const { return in_guid.hash(); }
  };
  struct guidEqual {
    bool operator()(const PLMCfgInGuid& a, const PLMCfgInGuid& b) const { return a == b; }
  };

  PLMCfgInString toString() const override;  // 8-4-4-4-12 lower-case hex of the bytes in order
  unsigned int hash() const override;
  unsigned char equals(const PLMCfgInObjectVal& in_other) const override;
  PLMCfgInObjectVal& clone(char* in_place) const override;

private:
  unsigned char m_bytes[Size];
};

namespace std {
template <> struct hash<PLMCfgInGuid> {
  size_t operator()(const PLMCfgInGuid& g) const { return g.hash(); }
};
}  // namespace std
