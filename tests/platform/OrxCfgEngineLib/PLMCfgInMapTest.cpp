// Ownership of values in the engine maps: Put takes, Remove gives back,
// Delete/DeleteAll delete, destruction deletes keys only. Leaks and double
// deletes show under the sanitizers.
#include <gtest/gtest.h>

#include <memory>

#include "PLMCfgInGuid.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInMapVal.h"
#include "PLMCfgInSetVal.h"
#include "PLMCfgInString.h"

namespace {

// An engine object that counts live instances.
struct Counted : PLMCfgInString {
  static int live;
  explicit Counted(const char* t) : PLMCfgInString(t) { ++live; }
  Counted(const Counted& o) : PLMCfgInString(o) { ++live; }
  ~Counted() override { --live; }
};
int Counted::live = 0;

TEST(PLMCfgInMap, PutGetRemoveDeleteKeepOwnershipStraight) {
  Counted::live = 0;
  {
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgInString::sType(), 3, 0.0);
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(2), new Counted("two")), S_OK);
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(4), new Counted("four")), S_OK);
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(5), new Counted("five")), S_OK);
    EXPECT_EQ(Counted::live, 3);
    EXPECT_EQ(map.Get(PLMCfgInIntHolder(4))->toString(), PLMCfgInString("four"));
    EXPECT_EQ(map.Get(PLMCfgInIntHolder(3)), nullptr);

    // Replacing deletes the replaced value; putting the same object again keeps it.
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(2), new Counted("deux")), S_OK);
    EXPECT_EQ(Counted::live, 3);
    PLMCfgInObject* same = map.Get(PLMCfgInIntHolder(2));
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(2), same), S_OK);
    EXPECT_EQ(Counted::live, 3);

    // Remove gives the value back.
    PLMCfgInObject* kept = nullptr;
    ASSERT_EQ(map.Remove(PLMCfgInIntHolder(4), kept), S_OK);
    ASSERT_NE(kept, nullptr);
    std::unique_ptr<PLMCfgInObject> four(kept);
    EXPECT_EQ(map.Remove(PLMCfgInIntHolder(4), kept), S_FALSE);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(Counted::live, 3);

    EXPECT_EQ(map.Delete(PLMCfgInIntHolder(5)), S_OK);
    EXPECT_EQ(map.Delete(PLMCfgInIntHolder(5)), S_FALSE);
    EXPECT_EQ(Counted::live, 2);

    map.DeleteAll();
    EXPECT_EQ(Counted::live, 1);
    EXPECT_TRUE(map.IsEmpty());
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(9), new Counted("nine")), S_OK);  // still usable
    map.DeleteAll();
    EXPECT_EQ(Counted::live, 1);  // the four removed earlier is the caller's
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(PLMCfgInMap, RefusalsLeaveTheValueWithTheCaller) {
  PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgInString::sType());
  PLMCfgInString value("v");
  PLMCfgInIntHolder notAString(1);
  EXPECT_EQ(map.Put(PLMCfgInString("wrong key type"), &value), E_INVALIDARG);
  EXPECT_EQ(map.Put(PLMCfgInIntHolder(1), &notAString), E_INVALIDARG);
  EXPECT_EQ(map.Put(PLMCfgInIntHolder(1), nullptr), E_INVALIDARG);
  EXPECT_TRUE(map.IsEmpty());
  // A map used as an index onto objects it does not own: destruction deletes nothing.
  ASSERT_EQ(map.Put(PLMCfgInIntHolder(1), &value), S_OK);
}

// The map owns each value once: a value it holds under one key is refused
// under another, so replacing it later cannot leave a dangling entry.
TEST(PLMCfgInMap, AValueHeldUnderAnotherKeyIsRefused) {
  Counted::live = 0;
  {
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgInString::sType());
    auto* one = new Counted("one");
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(1), one), S_OK);
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(2), new Counted("two")), S_OK);
    EXPECT_EQ(map.Put(PLMCfgInIntHolder(3), one), E_INVALIDARG);  // new key
    EXPECT_EQ(map.Put(PLMCfgInIntHolder(2), one), E_INVALIDARG);  // replacing another key's value
    EXPECT_EQ(map.GetLength(), 2);
    EXPECT_EQ(map.Get(PLMCfgInIntHolder(3)), nullptr);
    EXPECT_EQ(map.Get(PLMCfgInIntHolder(2))->toString(), PLMCfgInString("two"));
    EXPECT_EQ(Counted::live, 2);
    auto* uno = new Counted("uno");
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(1), uno), S_OK);  // deletes one
    EXPECT_EQ(Counted::live, 2);
    EXPECT_EQ(map.toString(), PLMCfgInString("{1: uno, 2: two}"));
    EXPECT_EQ(map.Put(PLMCfgInIntHolder(3), uno), E_INVALIDARG);  // the replacing value is held
    EXPECT_EQ(map.Put(PLMCfgInIntHolder(1), uno), S_OK);          // again under its own key
    // A value taken out is free to go under another key.
    PLMCfgInObject* kept = nullptr;
    ASSERT_EQ(map.Remove(PLMCfgInIntHolder(1), kept), S_OK);
    ASSERT_EQ(map.Put(PLMCfgInIntHolder(4), kept), S_OK);
    EXPECT_EQ(map.toString(), PLMCfgInString("{2: two, 4: uno}"));
    EXPECT_EQ(Counted::live, 2);
    map.DeleteAll();
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(PLMCfgInMap, KeysCompareByValueAndIterateInInsertionOrder) {
  PLMCfgInMap map(PLMCfgInGuid::sType(), nullptr);
  unsigned char bytes[16] = {0};
  PLMCfgInString a("a"), b("b"), c("c");
  bytes[0] = 3; map.Put(PLMCfgInGuid(bytes), &a);
  bytes[0] = 1; map.Put(PLMCfgInGuid(bytes), &b);
  bytes[0] = 2; map.Put(PLMCfgInGuid(bytes), &c);
  bytes[0] = 1;
  EXPECT_EQ(map.Get(PLMCfgInGuid(bytes)), &b);  // a fresh key object finds the entry
  std::string order;
  for (const PLMCfgInMap::Entry& e : map) order += e.value->toString().str();
  EXPECT_EQ(order, "abc");
  map.RemoveAll();
}

TEST(PLMCfgInMapVal, OwnsCopiesOfKeysAndValues) {
  PLMCfgInMapVal status(PLMCfgInString::sType(), PLMCfgInSetVal::sType());
  PLMCfgInSetVal kinds(PLMCfgInIntHolder::sType());
  kinds.Put(PLMCfgInIntHolder(1));
  ASSERT_EQ(status.Put(PLMCfgInString("Model A"), kinds), S_OK);
  kinds.Put(PLMCfgInIntHolder(2));  // the stored copy does not change
  auto* stored = PLMCfgInSetVal::cast(status.Get(PLMCfgInString("Model A")));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetLength(), 1);
  ASSERT_EQ(status.Put(PLMCfgInString("Model A"), kinds), S_OK);  // replaces
  EXPECT_EQ(PLMCfgInSetVal::cast(status.Get(PLMCfgInString("Model A")))->GetLength(), 2);
  EXPECT_EQ(status.Put(PLMCfgInString("Model B"), PLMCfgInIntHolder(1)), E_INVALIDARG);
  EXPECT_EQ(status.GetLength(), 1);
}

}  // namespace
