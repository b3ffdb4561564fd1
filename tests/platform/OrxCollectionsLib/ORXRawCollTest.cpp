// ORXRawCollint and ORXRawCollPV share their behaviour: one typed suite.
#include "ORXRawCollPV.h"
#include "ORXRawCollint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Supplies distinct non-null addresses for the pointer collection; the contents are never read.
int g_cells[8];

// Maps a small index to an element of the collection under test, so that one test body serves
// both. For the indexes used here, no mapped value equals the zero element, which keeps filled-in
// entries recognisable.
template <class C> struct Elem;
template <> struct Elem<ORXRawCollint> {
  static int Of(int i) { return 100 + i; }
};
template <> struct Elem<ORXRawCollPV> {
  static void* Of(int i) { return &g_cells[i]; }
};

template <class C>
class ORXRawCollTest : public ::testing::Test {
protected:
  static auto E(int i) { return Elem<C>::Of(i); }
  // A collection holding E(1), E(2), E(3).
  static C Three() {
    C c;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(c.Append(E(i)), S_OK);
    return c;
  }
  // The elements of c as indexes of E (0 for the zero element, -1 unknown).
  static std::vector<int> Content(const C& c) {
    std::vector<int> out;
    for (int p = 1; p <= c.Size(); ++p) {
      int found = c[p] == decltype(E(0))() ? 0 : -1;
      // Starts at 1 because 0 already stands for the zero element in the result. A value matching
      // no index keeps -1 and makes the comparison fail visibly.
      for (int i = 1; i < 8; ++i)
        if (c[p] == E(i)) found = i;
      out.push_back(found);
    }
    return out;
  }
};

using RawColls = ::testing::Types<ORXRawCollint, ORXRawCollPV>;
TYPED_TEST_SUITE(ORXRawCollTest, RawColls);

TYPED_TEST(ORXRawCollTest, PositionsCountFromOne) {
  // Fixture members are reached through this-> because the base class depends on the type
  // parameter.
  TypeParam c = this->Three();
  EXPECT_EQ(c.Size(), 3);
  EXPECT_EQ(c[1], this->E(1));
  EXPECT_EQ(c.GetAt(3), this->E(3));
  EXPECT_EQ(c.InsertAt(1, this->E(4)), S_OK);  // front
  EXPECT_EQ(c.InsertAt(5, this->E(5)), S_OK);  // Size()+1: the end
  EXPECT_EQ(this->Content(c), (std::vector<int>{4, 1, 2, 3, 5}));
  // From 4 1 2 3 5 the removal gives 1 2 3 5, the replacement 1 2 3 6, and the swap of positions 1
  // and 3 gives 3 2 1 6.
  EXPECT_EQ(c.RemovePosition(1), S_OK);
  EXPECT_EQ(c.Replace(4, this->E(6)), S_OK);
  EXPECT_EQ(c.Swap(1, 3), S_OK);
  EXPECT_EQ(this->Content(c), (std::vector<int>{3, 2, 1, 6}));
  // Swapping a position with itself is valid and changes nothing.
  EXPECT_EQ(c.Swap(2, 2), S_OK);
  EXPECT_EQ(this->Content(c), (std::vector<int>{3, 2, 1, 6}));
}

TYPED_TEST(ORXRawCollTest, OutOfRangePositionsAreRefusedWithoutChange) {
  struct Row { const char* what; int pos; };
  // Position 4 is Size()+1, which InsertAt accepts as the end; that is why insertion is checked
  // apart from this table.
  const Row rows[] = {{"zero", 0}, {"negative", -1}, {"past the end", 4}, {"far", 1 << 30}};
  for (const Row& r : rows) {
    TypeParam c = this->Three();
    const TypeParam before = c;
    // Reading has no error code: a bad position answers the zero element, just as a stored zero
    // would.
    EXPECT_EQ(c[r.pos], decltype(this->E(0))()) << r.what;
    EXPECT_EQ(c.RemovePosition(r.pos), E_INVALIDARG) << r.what;
    EXPECT_EQ(c.Replace(r.pos, this->E(7)), E_INVALIDARG) << r.what;
    EXPECT_EQ(c.Swap(r.pos, 1), E_INVALIDARG) << r.what;
    EXPECT_EQ(c.Swap(1, r.pos), E_INVALIDARG) << r.what;
    // E(3) is in the collection, so the 0 comes from the bad start alone.
    EXPECT_EQ(c.Locate(this->E(3), r.pos), 0) << r.what;
    EXPECT_TRUE(c == before) << r.what;
  }
  TypeParam c = this->Three();
  EXPECT_EQ(c.InsertAt(0, this->E(7)), E_INVALIDARG);
  EXPECT_EQ(c.InsertAt(5, this->E(7)), E_INVALIDARG);  // Size()+2
  EXPECT_EQ(this->Content(c), (std::vector<int>{1, 2, 3}));
  TypeParam empty;
  EXPECT_EQ(empty.RemovePosition(1), E_INVALIDARG);
  EXPECT_EQ(empty.InsertAt(1, this->E(1)), S_OK);
}

TYPED_TEST(ORXRawCollTest, SizeGrowsWithZeroAndShrinks) {
  TypeParam c = this->Three();
  EXPECT_EQ(c.Size(5), S_OK);
  // The new places hold the zero element, shown as 0 by Content.
  EXPECT_EQ(this->Content(c), (std::vector<int>{1, 2, 3, 0, 0}));
  EXPECT_EQ(c.Size(2), S_OK);
  EXPECT_EQ(this->Content(c), (std::vector<int>{1, 2}));
  EXPECT_EQ(c.Size(-1), E_INVALIDARG);
  // The refused negative size left the two elements in place.
  EXPECT_EQ(c.Size(), 2);
  EXPECT_EQ(c.Size(0), S_OK);
  EXPECT_EQ(c.Size(), 0);
}

TYPED_TEST(ORXRawCollTest, LocateFromAStartingPosition) {
  TypeParam c = this->Three();
  c.Append(this->E(2));  // 1 2 3 2
  EXPECT_EQ(c.Locate(this->E(2)), 2);
  // The start at 3 skips the occurrence at position 2 and finds the one at 4.
  EXPECT_EQ(c.Locate(this->E(2), 3), 4);
  EXPECT_EQ(c.Locate(this->E(1), 2), 0);
  EXPECT_EQ(c.Locate(this->E(7)), 0);
}

TYPED_TEST(ORXRawCollTest, RemoveAllEitherKeepsOrFreesStorage) {
  for (ORXCollec::MemoryHandling mode : {ORXCollec::KeepAllocatedMemory, ORXCollec::FreeAllocatedMemory}) {
    TypeParam c(16);  // capacity only: no elements
    EXPECT_EQ(c.Size(), 0);
    c = this->Three();
    c.RemoveAll(mode);
    EXPECT_EQ(c.Size(), 0);
    EXPECT_EQ(c[1], decltype(this->E(0))());
    // The collection must stay usable in both modes, so after freeing its storage it has to obtain
    // new room here.
    EXPECT_EQ(c.Append(this->E(5)), S_OK);
    EXPECT_EQ(this->Content(c), (std::vector<int>{5}));
  }
  // A negative capacity is tolerated and gives an empty collection.
  TypeParam negative(-5);
  EXPECT_EQ(negative.Size(), 0);
}

}  // namespace
