/*
 * Exercises containers that hold pointers to objects living elsewhere next to one that keeps its
 * own copies and compares by value. In the pointer containers Clear only forgets the objects while
 * DeleteAll also deletes them, so the tests use DeleteAll just for objects made with new. Refusals
 * are read from the HRESULT together with badCastErr, which describes the latest Put and therefore
 * has to be read before the next one.
 */
#include <gtest/gtest.h>

#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"
#include "PLMCfgInObjectPtr.h"
#include "PLMCfgInSet.h"
#include "PLMCfgInSetVal.h"
#include "PLMCfgInString.h"

namespace {

TEST(PLMCfgInSet, ByAddressWithTypeRefusalAndDeleteAll) {
  PLMCfgInSet set(PLMCfgInString::sType(), 0, 0.0);
  auto* a = new PLMCfgInString("same text");
  auto* b = new PLMCfgInString("same text");
  PLMCfgInIntHolder other(1);
  EXPECT_EQ(set.Put(a), S_OK);
  EXPECT_FALSE(set.badCastErr());
  EXPECT_EQ(set.Put(b), S_OK);   // equal text, another object
  // S_FALSE is a success code, so SUCCEEDED alone can't tell "already held" from "added".
  EXPECT_EQ(set.Put(a), S_FALSE);
  EXPECT_EQ(set.Put(&other), E_INVALIDARG);
  EXPECT_TRUE(set.badCastErr());
  // Null is refused with the same code as a wrong type, but it resets the flag the previous
  // refusal had set.
  EXPECT_EQ(set.Put(nullptr), E_INVALIDARG);
  EXPECT_FALSE(set.badCastErr());
  EXPECT_EQ(set.GetLength(), 2);
  PLMCfgInSet copy(set);  // copies refer to the same objects
  EXPECT_TRUE(copy.Contains(a));
  // If Clear deleted the objects, DeleteAll on the first set would delete them again.
  copy.Clear();
  set.DeleteAll();        // deletes a and b once each
  EXPECT_TRUE(set.IsEmpty());
}

TEST(PLMCfgInSetVal, ByValueOwningCopies) {
  PLMCfgInSetVal kinds(PLMCfgInIntHolder::sType());
  EXPECT_EQ(kinds.Put(PLMCfgInIntHolder(2)), S_OK);
  EXPECT_EQ(kinds.Put(PLMCfgInIntHolder(2)), S_FALSE);
  EXPECT_EQ(kinds.Put(PLMCfgInString("2")), E_INVALIDARG);
  EXPECT_TRUE(kinds.badCastErr());
  EXPECT_EQ(kinds.Put(PLMCfgInIntHolder(5)), S_OK);
  EXPECT_TRUE(kinds.Contains(PLMCfgInIntHolder(5)));
  // A fresh holder is enough to remove the stored one, as the lookup goes by value.
  EXPECT_EQ(kinds.Remove(PLMCfgInIntHolder(5)), S_OK);
  EXPECT_EQ(kinds.Remove(PLMCfgInIntHolder(5)), S_FALSE);
  PLMCfgInSetVal copy = kinds;
  kinds.Clear();
  EXPECT_EQ(copy.GetLength(), 1);  // deep copy
}

TEST(PLMCfgInList, OrderTypesAndCursor) {
  PLMCfgInList list(PLMCfgInPtrHolder::sType());
  PLMCfgInPtrHolder p1;
  PLMCfgInObjectPtr p2;
  PLMCfgInIntHolder wrong;
  EXPECT_TRUE(list.IsTypeAccepted(PLMCfgInObjectPtr::sType()));
  EXPECT_FALSE(list.IsTypeAccepted(PLMCfgInIntHolder::sType()));
  EXPECT_EQ(list.PutBack(&p1), S_OK);
  EXPECT_EQ(list.PutBack(&p2), S_OK);
  EXPECT_EQ(list.PutFront(&p2), S_OK);  // lists keep duplicates
  EXPECT_EQ(list.PutBack(&wrong), E_INVALIDARG);
  EXPECT_TRUE(list.badCastErr());
  EXPECT_EQ(list.GetLength(), 3);
  std::vector<PLMCfgInObject*> seen;
  // GetGoToNext returns the current object and then advances; null ends the loop.
  PLMCfgInListIter it = list.cBegin();
  while (PLMCfgInObject* o = it.GetGoToNext()) seen.push_back(o);
  EXPECT_EQ(seen, (std::vector<PLMCfgInObject*>{&p2, &p1, &p2}));
  EXPECT_EQ(list.Get(3), nullptr);
  // The p2 at the front goes, which moves p1 to index 0.
  EXPECT_EQ(list.Remove(&p2), S_OK);
  EXPECT_EQ(list.Get(0), &p1);
  list.Clear();
  EXPECT_EQ(list.GetLength(), 0);

  // Declared for holders, holding object pointers only.
  PLMCfgInList held(PLMCfgInPtrHolder::sType(), PLMCfgInObjectPtr::sType());
  // IsTypeAccepted answers for the declared type, while the Put methods check the narrower held
  // type, so p1 is refused below in spite of this true.
  EXPECT_TRUE(held.IsTypeAccepted(PLMCfgInPtrHolder::sType()));
  EXPECT_EQ(held.PutBack(&p1), E_INVALIDARG);
  EXPECT_TRUE(held.badCastErr());
  EXPECT_EQ(held.PutFront(&p1), E_INVALIDARG);
  EXPECT_EQ(held.PutBack(&p2), S_OK);
  EXPECT_EQ(PLMCfgInList(held).PutBack(&p1), E_INVALIDARG);  // a copy holds the same type
  EXPECT_EQ(held.GetLength(), 1);

  PLMCfgInList owned;
  PLMCfgInObject* shared = new PLMCfgInIntHolder(1);
  owned.PutBack(shared);
  owned.PutBack(shared);
  owned.DeleteAll();  // an object listed twice is deleted once
}

}  // namespace
