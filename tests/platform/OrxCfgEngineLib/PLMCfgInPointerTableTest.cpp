#include <gtest/gtest.h>

#include <vector>

#include "PLMCfgInPointerTable.h"

namespace {

// Keys that share their low bits (objects of one array, 64 bytes apart), in
// numbers that stay inside the table's own slots and that grow it, with room
// made first or not.
TEST(PLMCfgInPointerTable, KeepsEveryKeyOnceInsideAndAcrossGrowth) {
  struct alignas(64) Object {
    char bytes[64];
  };
  for (int count : {1, 12, 13, 100}) {
    for (bool reserved : {false, true}) {
      std::vector<Object> objects(count);
      PLMCfgInPointerTable<int> table;
      if (reserved) table.Reserve(static_cast<size_t>(count));
      EXPECT_FALSE(table.Insert(nullptr, 1));
      EXPECT_EQ(table.Find(nullptr), nullptr);
      for (int n = 0; n < count; ++n) {
        ASSERT_EQ(table.Find(&objects[n]), nullptr) << count << " " << n;
        ASSERT_TRUE(table.Insert(&objects[n], n));
        ASSERT_FALSE(table.Insert(&objects[n], -1));  // held already: the first value stays
      }
      EXPECT_EQ(table.size(), static_cast<size_t>(count));
      for (int n = 0; n < count; ++n) {
        const int* value = table.Find(&objects[n]);
        ASSERT_TRUE(value) << count << " " << n;
        EXPECT_EQ(*value, n);
      }
      Object outside;
      EXPECT_FALSE(table.Contains(&outside));
    }
  }
}

}  // namespace
