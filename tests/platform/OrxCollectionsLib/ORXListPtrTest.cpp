/*
 * Checks that the pointer list handles positions, searches and set operations on bare pointers
 * without touching the objects behind them. Counted objects reveal any reference the list would
 * take or drop, and Content turns a list into a vector so that order and null entries can be
 * compared at once. Positions start at 1, and 0 from a search means not found. The last test uses
 * a type that is only declared, which works as long as the list needs nothing but the pointer.
 */
#include "ORXListPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A reference-counted dummy: the lists must never change its count.
struct Counted {
  // Starts at 1, so a stray AddRef shows as 2 and a stray Release as 0.
  int refs = 1;
  int id = 0;
  void AddRef() { ++refs; }
  void Release() { --refs; }
};

typedef ORXListPtr<Counted> ORXListPtrCounted;

std::vector<Counted*> Content(const ORXListPtrCounted& l) {
  std::vector<Counted*> out;
  for (int p = 1; p <= l.Size(); ++p) out.push_back(l[p]);
  return out;
}

TEST(ORXListPtr, CopyingAppendingAndDestroyingCountNoReferences) {
  // Declared outside the inner scope so that they outlive the lists; the counts are checked after
  // the lists' destructors have run.
  Counted a, b, c;
  {
    ORXListPtrCounted l;
    l.Append(&a);
    l.Append(&b);
    l.InsertAt(1, &c);
    ORXListPtrCounted copy(l);
    ORXListPtrCounted assigned;
    assigned = copy;
    // From c a b the append gives c a b c a b, the replacement a a b c a b, the removal a b c a b,
    // and dropping duplicates a b c. None of this may show in l.
    assigned.Append(l);
    assigned.Replace(1, &a);
    assigned.RemovePosition(2);
    assigned.RemoveDuplicates();
    copy.RemoveAll();
    EXPECT_EQ(Content(l), (std::vector<Counted*>{&c, &a, &b}));
  }
  for (const Counted* o : {&a, &b, &c}) EXPECT_EQ(o->refs, 1);
}

TEST(ORXListPtr, SearchesCompareIdentityNotValue) {
  Counted a, twinOfA, b;  // twinOfA equals a member for member
  ORXListPtrCounted l;
  for (Counted* p : {&a, &b, &a, static_cast<Counted*>(nullptr), &a})
    l.Append(p);
  EXPECT_EQ(l.Locate(&twinOfA), 0);
  // The search begins at position 2 and includes it; the result is still counted from the front of
  // the list.
  EXPECT_EQ(l.Locate(&a, 2), 3);
  EXPECT_EQ(l.Locate(nullptr), 4);  // null entries are allowed
  EXPECT_EQ(l.NbOccur(&a), 3);

  ORXListPtrCounted removed;
  ORXListPtrCounted x = l;
  EXPECT_EQ(x.RemoveDuplicates(&removed), 2);
  EXPECT_EQ(Content(x), (std::vector<Counted*>{&a, &b, nullptr}));
  // The first occurrence stays where it is; the later ones, at positions 3 and 5, are handed to
  // the second list.
  EXPECT_EQ(Content(removed), (std::vector<Counted*>{&a, &a}));
  x = l;
  EXPECT_EQ(x.RemoveValue(&a), 3);
  EXPECT_EQ(Content(x), (std::vector<Counted*>{&b, nullptr}));
  x = l;
  ORXListPtrCounted drop;
  drop.Append(&b);
  drop.Append(nullptr);
  EXPECT_EQ(x.Remove(drop), 2);
  EXPECT_EQ(Content(x), (std::vector<Counted*>{&a, &a, &a}));

  ORXListPtrCounted other, result;
  other.Append(&b);
  other.Append(&a);
  result.Append(&b);
  // The result already holds b, so only a is appended, and once although l has it three times. The
  // null entry is not in the other list and stays out.
  EXPECT_EQ(ORXListPtrCounted::Intersection(l, other, result), S_OK);
  EXPECT_EQ(Content(result), (std::vector<Counted*>{&b, &a}));

  ORXListPtrCounted same = l;
  EXPECT_EQ(same == l, 1);
  // Same pointers, different order: equality depends on position.
  same.Swap(1, 2);
  EXPECT_EQ(same != l, 1);
}

TEST(ORXListPtr, OutOfRangePositionsAreRefused) {
  Counted a, b;
  ORXListPtrCounted l;
  l.Append(&a);
  l.Append(&b);
  const ORXListPtrCounted before = l;
  EXPECT_EQ(l[0], nullptr);
  EXPECT_EQ(l[3], nullptr);
  // The list has 2 entries throughout, so 4 is one too many for InsertAt, which accepts 3 as the
  // end, and 3 is one too many for InsertAfter.
  const HRESULT answers[] = {l.InsertAt(0, &a), l.InsertAt(4, &a),   l.InsertAfter(-1, &a), l.InsertAfter(3, &a),
                             l.RemovePosition(3), l.Replace(0, &a), l.Swap(1, 3),       l.Size(-2)};
  for (HRESULT hr : answers) EXPECT_EQ(hr, E_INVALIDARG);
  EXPECT_EQ(l == before, 1);

  EXPECT_EQ(l.Size(4), S_OK);  // grows with null entries
  EXPECT_EQ(Content(l), (std::vector<Counted*>{&a, &b, nullptr, nullptr}));
  EXPECT_EQ(l.Size(1), S_OK);
  EXPECT_EQ(Content(l), (std::vector<Counted*>{&a}));
  EXPECT_EQ(l.InsertAfter(1, &b), S_OK);
  // Position 0 inserts at the front: a becomes a b with the call above, then b a b.
  EXPECT_EQ(l.InsertAfter(0, &b), S_OK);
  EXPECT_EQ(Content(l), (std::vector<Counted*>{&b, &a, &b}));
}

TEST(ORXListPtr, BaseUnknownListWorksOnTheIncompleteType) {
  // ORXBaseUnknown is only declared here: the list stores pointers, never objects.
  int cells[2];
  // The addresses serve as two distinct pointer values and are never dereferenced.
  ORXBaseUnknown* p1 = reinterpret_cast<ORXBaseUnknown*>(&cells[0]);
  ORXBaseUnknown* p2 = reinterpret_cast<ORXBaseUnknown*>(&cells[1]);
  ORXListPtrORXBaseUnknown l;
  l.Append(p1);
  l.Append(p2);
  ORXListPtrORXBaseUnknown copy(l);
  EXPECT_EQ(copy.Locate(p2), 2);
  EXPECT_EQ(copy[1], p1);
}

}  // namespace
