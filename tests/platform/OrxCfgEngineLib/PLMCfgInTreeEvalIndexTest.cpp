/*
 * Checks the dotted text form of a tree index and the order and ancestry of indexes. Text that
 * parses is also written out and parsed again, which must give back the same index.
 */
#include <gtest/gtest.h>

#include "PLMCfgInTreeEvalIndex.h"

namespace {

struct IndexRow {
  const char* text;
  bool ok;
  std::vector<unsigned int> path;
};

TEST(PLMCfgInTreeEvalIndex, BuildFromStringTextForm) {
  // 4294967295 is the largest 32-bit unsigned value; one more must be refused, not wrapped to 0.
  const IndexRow rows[] = {
      {"1", true, {1}},
      {"1.2.3", true, {1, 2, 3}},
      {"0.10", true, {0, 10}},
      {"4294967295", true, {4294967295u}},
      {"4294967296", false, {}},
      {"", false, {}},
      {".1", false, {}},
      {"1.", false, {}},
      {"1..2", false, {}},
      {"1.-2", false, {}},
      {" 1", false, {}},
      {"1,2", false, {}},
      {"+1", false, {}},
  };
  for (const IndexRow& row : rows) {
    // The path {9, 9} matches no row, so it shows whether a failed parse touched the target.
    PLMCfgInTreeEvalIndex index({9, 9});
    HRESULT hr = PLMCfgInTreeEvalIndex::BuildFromString(PLMCfgInString(row.text), index);
    if (row.ok) {
      EXPECT_EQ(hr, S_OK) << row.text;
      EXPECT_EQ(index.GetPath(), row.path) << row.text;
      PLMCfgInTreeEvalIndex again;
      EXPECT_EQ(PLMCfgInTreeEvalIndex::BuildFromString(index.toString(), again), S_OK);
      EXPECT_EQ(again, index) << row.text;
    } else {
      EXPECT_EQ(hr, E_INVALIDARG) << row.text;
      EXPECT_EQ(index.GetPath(), (std::vector<unsigned int>{9, 9})) << "unchanged: " << row.text;
    }
  }
}

TEST(PLMCfgInTreeEvalIndex, PreorderAndAncestry) {
  PLMCfgInTreeEvalIndex root({1}), child({1, 1}), grandchild({1, 1, 5}), sibling({1, 2}), next({2});
  // An ancestor sorts before its descendants, and a whole subtree before the next sibling: {1, 1,
  // 5} comes before {1, 2} because 1 < 2 at the second place, whatever the lengths.
  EXPECT_TRUE(root < child && child < grandchild && grandchild < sibling && sibling < next);
  EXPECT_TRUE(root.IsAncestorOrSelf(grandchild));
  EXPECT_TRUE(child.IsAncestorOrSelf(child));
  EXPECT_FALSE(sibling.IsAncestorOrSelf(grandchild));
  EXPECT_FALSE(grandchild.IsAncestorOrSelf(root));
}

}  // namespace
