// Behaviour shared by every engine value class: equality, hashing and
// copying (into given storage or onto the heap), and the refusal to compare
// equal across types.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "PLMCfgInDate.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInObjectPtr.h"
#include "PLMCfgInSetVal.h"
#include "PLMCfgInString.h"
#include "PLMCfgInTreeEvalIndex.h"

namespace {

// The two arrays differ only in the last byte, 16 against 17, so an equals that stopped short of
// all 16 bytes would call the two guid samples equal.
const unsigned char kBytesA[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const unsigned char kBytesB[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17};
// Only the addresses of these two are used in this file; their values play no part.
int g_objectA, g_objectB;

// Each Put receives a temporary that dies with its statement, so the set has to keep copies of its
// own.
PLMCfgInSetVal MakeSet(std::initializer_list<int> values) {
  PLMCfgInSetVal s(PLMCfgInIntHolder::sType());
  for (int v : values) s.Put(PLMCfgInIntHolder(v));
  return s;
}
PLMCfgInListVal MakeList(std::initializer_list<int> values) {
  PLMCfgInListVal l(PLMCfgInIntHolder::sType());
  for (int v : values) l.PutBack(PLMCfgInIntHolder(v));
  return l;
}

// For each value class: two equal values (distinct objects) and one different value.
template <class T> struct Samples;
template <> struct Samples<PLMCfgInIntHolder> {
  static PLMCfgInIntHolder A() { return PLMCfgInIntHolder(7); }
  static PLMCfgInIntHolder B() { return PLMCfgInIntHolder(-7); }
};
template <> struct Samples<PLMCfgInString> {
  // A and B differ only in the case of the first letter, so equals must be case-sensitive here.
  static PLMCfgInString A() { return PLMCfgInString("Wheel \xc3\xa9"); }
  static PLMCfgInString B() { return PLMCfgInString("wheel \xc3\xa9"); }
};
template <> struct Samples<PLMCfgInGuid> {
  static PLMCfgInGuid A() { return PLMCfgInGuid(kBytesA); }
  static PLMCfgInGuid B() { return PLMCfgInGuid(kBytesB); }
};
template <> struct Samples<PLMCfgInDate> {
  static PLMCfgInDate A() { return PLMCfgInDate(1700000000); }
  static PLMCfgInDate B() { return PLMCfgInDate(1700000001); }
};
template <> struct Samples<PLMCfgInTreeEvalIndex> {
  // A is a prefix of B, so equals has to compare lengths too and must not take the trailing 0 for
  // padding.
  static PLMCfgInTreeEvalIndex A() { return PLMCfgInTreeEvalIndex({1, 2}); }
  static PLMCfgInTreeEvalIndex B() { return PLMCfgInTreeEvalIndex({1, 2, 0}); }
};
template <> struct Samples<PLMCfgInPtrHolder> {
  static PLMCfgInPtrHolder A() { return PLMCfgInPtrHolder(&g_objectA); }
  static PLMCfgInPtrHolder B() { return PLMCfgInPtrHolder(&g_objectB); }
};
template <> struct Samples<PLMCfgInSetVal> {
  // B is a subset of A: a check that merely looked up one set's members in the other would pass in
  // one direction, which is why the contract asks both ways.
  static PLMCfgInSetVal A() { return MakeSet({1, 2, 3}); }
  static PLMCfgInSetVal B() { return MakeSet({1, 2}); }
};
template <> struct Samples<PLMCfgInListVal> {
  // Same members in another order, which must make two lists unequal.
  static PLMCfgInListVal A() { return MakeList({1, 2}); }
  static PLMCfgInListVal B() { return MakeList({2, 1}); }
};

template <class T> class ValueContract : public ::testing::Test {};
using ValueTypes = ::testing::Types<PLMCfgInIntHolder, PLMCfgInString, PLMCfgInGuid, PLMCfgInDate,
                                    PLMCfgInTreeEvalIndex, PLMCfgInPtrHolder, PLMCfgInSetVal, PLMCfgInListVal>;
TYPED_TEST_SUITE(ValueContract, ValueTypes);

// Equal objects must hash alike. Nothing is asked of the hashes of a1 and b, since unequal values
// may collide.
TYPED_TEST(ValueContract, EqualsAndHashAgree) {
  TypeParam a1 = Samples<TypeParam>::A(), a2 = Samples<TypeParam>::A(), b = Samples<TypeParam>::B();
  EXPECT_TRUE(a1.equals(a2));
  EXPECT_TRUE(a2.equals(a1));
  EXPECT_EQ(a1.hash(), a2.hash());
  EXPECT_FALSE(a1.equals(b));
  EXPECT_FALSE(b.equals(a1));
  EXPECT_EQ(a1.dType(), TypeParam::sType());
  EXPECT_TRUE(PLMCfgInObjectTypeClass::isa(a1.dType(), PLMCfgInObjectVal::sType()));
}

TYPED_TEST(ValueContract, NeverEqualToAnotherType) {
  TypeParam a = Samples<TypeParam>::A();
  PLMCfgInIntHolder i(7);
  // No PLMCfgInObject lives at this address, so equals has to decide on type and address without
  // following the pointer.
  PLMCfgInObjectPtr p(reinterpret_cast<PLMCfgInObject*>(&g_objectA));  // same address as the PtrHolder sample
  // The int holder sample is itself 7 and would rightly equal i, so this check is left out for
  // that type.
  if (TypeParam::sType() != PLMCfgInIntHolder::sType()) {
    EXPECT_FALSE(a.equals(i));
  }
  EXPECT_FALSE(a.equals(p));
  EXPECT_FALSE(p.equals(a));
}

TYPED_TEST(ValueContract, CloneOnHeapAndInPlace) {
  TypeParam a = Samples<TypeParam>::A();
  // With null storage clone returns a reference to a new heap object; the unique_ptr takes
  // ownership and deletes it through the base class.
  std::unique_ptr<PLMCfgInObjectVal> heap(&a.clone(nullptr));
  EXPECT_NE(heap.get(), &a);
  EXPECT_TRUE(heap->equals(a));
  EXPECT_EQ(heap->dType(), TypeParam::sType());

  // Clone builds the object right here, so the buffer needs the size and the alignment of the
  // concrete type.
  alignas(TypeParam) char storage[sizeof(TypeParam)];
  PLMCfgInObjectVal& placed = a.clone(storage);
  EXPECT_EQ(static_cast<void*>(&placed), static_cast<void*>(storage));
  EXPECT_TRUE(placed.equals(a));
  EXPECT_EQ(placed.toString(), a.toString());
  // The storage is a local array and must not be deleted, so the destructor is called by hand;
  // without it, whatever the copy owns would leak.
  placed.~PLMCfgInObjectVal();
}

}  // namespace
