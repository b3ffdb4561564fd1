#pragma once
// PLMCfgInObjectVal: the base of engine value objects, the things that the
// engine's containers can copy, hash and compare (integers, strings, GUIDs,
// dates, tree indexes, pointer holders, value lists and sets).
//
// Contract of every value class:
//   - equals(other) is 1 only for an object of exactly the same engine type
//     holding an equal value, so that equals() is symmetric;
//   - equal objects have equal hash();
//   - clone(place) builds a copy: in the storage at place (at least the size of
//     the dynamic class, suitably aligned; the caller destroys it explicitly),
//     or, with a null place, on the heap (the caller deletes it).
//
//   PLMCfgInIntHolder two(2);
//   PLMCfgInObjectVal& copy = two.clone(nullptr);   // caller deletes &copy
#include <cstddef>

#include "PLMCfgInObject.h"

class PLMCfgInObjectVal : public PLMCfgInObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInObjectVal)
public:
  PLMCfgInObjectVal() = default;
  PLMCfgInObjectVal(const PLMCfgInObjectVal&) = default;
  PLMCfgInObjectVal& operator=(const PLMCfgInObjectVal&) = default;
  ~PLMCfgInObjectVal() override;

  // 32-bit FNV-1a of in_length bytes; the hash that value classes build on.
  virtual unsigned int BinHashFunc(const char* in_bytes, unsigned int in_length) const;
  virtual unsigned int hash() const = 0;
  virtual unsigned char equals(const PLMCfgInObjectVal& in_other) const = 0;
  virtual PLMCfgInObjectVal& clone(char* in_place) const = 0;

  // A heap copy owned by the caller (clone(nullptr) as a pointer).
  PLMCfgInObjectVal* cloneNew() const { return &clone(nullptr); }
};

// Hash and equality of value pointers, for standard unordered containers.
struct PLMCfgInObjectValPtrHash {
  size_t operator()(const PLMCfgInObjectVal* in_value) const { return in_value->hash(); }
};
struct PLMCfgInObjectValPtrEqual {
  bool operator()(const PLMCfgInObjectVal* in_a, const PLMCfgInObjectVal* in_b) const {
    return in_a->equals(*in_b) != 0;
  }
};

// Defines clone(place) for a copyable value class.
#define PLMCFGIN_DEFINE_CLONE(Class)                                       \
  PLMCfgInObjectVal& Class::clone(char* in_place) const {                  \
    if (in_place) return *new (in_place) Class(*this);                     \
    return *new Class(*this);                                              \
  }

// See PLMCfgInObject.h: the string type completes the base headers.
#include "PLMCfgInString.h"
