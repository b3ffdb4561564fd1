/*
 * Covers the list that owns copies of its elements: one-based positions, refusal of bad positions,
 * growth and shrinking, copying, and searches that rely on the element's own equality. Strings
 * make the order readable through List and Content, Tracked counts live instances so that leaks
 * and surplus copies show as numbers, and NeverEqual separates what depends on element equality
 * from what does not. Table rows hold an operation and its expected outcome, and each row works on
 * a fresh list because most operations change it. Several cases pass a list, or one of its
 * elements, to an operation on that same list.
 */
#include "ORXListVal.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Texts;

// Each append is checked here, so a failure while building a list is reported on its own and not
// just as a wrong content later.
ORXListValORXUnicodeString List(const Texts& texts) {
  ORXListValORXUnicodeString l;
  for (const std::string& t : texts) EXPECT_EQ(l.Append(ORXUnicodeString(t)), S_OK);
  return l;
}

Texts Content(const ORXListValORXUnicodeString& l) {
  Texts out;
  for (int p = 1; p <= l.Size(); ++p) out.push_back(l[p].str());
  return out;
}

// An element that counts its live instances, to see which copies the list
// makes and deletes.
struct Tracked {
  // Raised by both constructors and lowered by the destructor; assignment leaves it alone because
  // it makes no new instance.
  static int s_live;
  int v;
  Tracked(int in_v = 0) : v(in_v) { ++s_live; }
  Tracked(const Tracked& o) : v(o.v) { ++s_live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --s_live; }
  bool operator==(const Tracked& o) const { return v == o.v; }
};
int Tracked::s_live = 0;

// An element whose equality never holds, as some records of the system have.
struct NeverEqual {
  int v = 0;
  bool operator==(const NeverEqual&) const { return false; }
};

TEST(ORXListVal, PositionsCountFromOne) {
  ORXListValORXUnicodeString l = List({"b", "d"});
  EXPECT_EQ(l.InsertAt(1, "a"), S_OK);
  // The list is a b d at this point, so inserting before position 3 puts c in front of d.
  EXPECT_EQ(l.InsertBefore(3, "c"), S_OK);
  EXPECT_EQ(l.InsertAfter(4, "e"), S_OK);  // after the last
  EXPECT_EQ(l.InsertAfter(0, "0"), S_OK);  // after "nothing": the front
  EXPECT_EQ(Content(l), (Texts{"0", "a", "b", "c", "d", "e"}));
  // Removing the leading "0" gives a b c d e; the replacement then hits the last position, and the
  // swap exchanges a and b.
  EXPECT_EQ(l.RemovePosition(1), S_OK);
  EXPECT_EQ(l.Replace(5, "E"), S_OK);
  EXPECT_EQ(l.Swap(1, 2), S_OK);
  EXPECT_EQ(Content(l), (Texts{"b", "a", "c", "d", "E"}));
  l[3] = "C";  // operator[] designates the list's own copy
  EXPECT_EQ(l[3], "C");
}

TEST(ORXListVal, OutOfRangePositionsAreRefusedWithoutChangeOrLeak) {
  // A plain function pointer is enough because the lambdas capture nothing; the list comes in as
  // the argument.
  struct Row { const char* what; HRESULT (*op)(ORXListVal<Tracked>&); };
  // The INT_MAX row guards the range check itself: a test computed on pos + 1 would overflow
  // there. The last row shows that growing needs a value to fill with.
  const Row rows[] = {
      {"InsertAt 0", [](ORXListVal<Tracked>& l) { return l.InsertAt(0, Tracked(9)); }},
      {"InsertAt Size+2", [](ORXListVal<Tracked>& l) { return l.InsertAt(4, Tracked(9)); }},
      {"InsertAfter -1", [](ORXListVal<Tracked>& l) { return l.InsertAfter(-1, Tracked(9)); }},
      {"InsertAfter Size+1", [](ORXListVal<Tracked>& l) { return l.InsertAfter(3, Tracked(9)); }},
      {"InsertAfter INT_MAX", [](ORXListVal<Tracked>& l) { return l.InsertAfter(INT_MAX, Tracked(9)); }},
      {"RemovePosition 0", [](ORXListVal<Tracked>& l) { return l.RemovePosition(0); }},
      {"RemovePosition Size+1", [](ORXListVal<Tracked>& l) { return l.RemovePosition(3); }},
      {"Replace Size+1", [](ORXListVal<Tracked>& l) { return l.Replace(3, Tracked(9)); }},
      {"Replace -5", [](ORXListVal<Tracked>& l) { return l.Replace(-5, Tracked(9)); }},
      {"Swap 0", [](ORXListVal<Tracked>& l) { return l.Swap(0, 1); }},
      {"Swap Size+1", [](ORXListVal<Tracked>& l) { return l.Swap(1, 3); }},
      {"Size negative", [](ORXListVal<Tracked>& l) { return l.Size(-1, nullptr); }},
      {"grow without filler", [](ORXListVal<Tracked>& l) { return l.Size(4, nullptr); }},
  };
  for (const Row& r : rows) {
    {
      // Lives in a scope of its own, so that the check after it sees the count once the list has
      // been destroyed.
      ORXListVal<Tracked> l;
      l.Append(Tracked(1));
      l.Append(Tracked(2));
      // 2 here, one per element. The Tracked(9) temporaries of the rows are gone when the
      // operation returns, so a higher count afterwards means a copy was left behind.
      const int live = Tracked::s_live;
      EXPECT_EQ(r.op(l), E_INVALIDARG) << r.what;
      EXPECT_EQ(Tracked::s_live, live) << r.what;  // no copy left behind
      // Stops the test on a wrong size, since the positions read below would then no longer be
      // known to designate elements.
      ASSERT_EQ(l.Size(), 2) << r.what;
      EXPECT_EQ(l[1].v, 1) << r.what;
      EXPECT_EQ(l[2].v, 2) << r.what;
    }
    EXPECT_EQ(Tracked::s_live, 0) << r.what;
  }
}

TEST(ORXListVal, OperatorBracketOutOfRangeGivesAScratchValue) {
  ORXListValORXUnicodeString l = List({"a"});
  // Position 2 is one past the single element, and INT_MAX catches arithmetic on the position
  // before it is checked.
  for (int pos : {0, 2, -1, INT_MAX}) {
    EXPECT_EQ(l[pos], "") << pos;
    l[pos] = "written";  // lands in the scratch value, not in the list
    // Empty again after the write: what was stored through one out-of-range access must not show
    // up in the next.
    EXPECT_EQ(l[pos], "") << pos;
  }
  EXPECT_EQ(Content(l), (Texts{"a"}));
  // Selects the const access, which has to handle a bad position as well.
  const ORXListValORXUnicodeString& cl = l;
  EXPECT_EQ(cl[5], "");
}

TEST(ORXListVal, SizeShrinksDeletingCopiesAndGrowsWithFillerCopies) {
  {
    ORXListVal<Tracked> l;
    for (int v : {1, 2, 3}) l.Append(Tracked(v));
    EXPECT_EQ(Tracked::s_live, 3);
    EXPECT_EQ(l.Size(1, nullptr), S_OK);  // shrinking needs no filler
    EXPECT_EQ(Tracked::s_live, 1);
    const Tracked filler(7);
    // One element and the filler make 2 live instances; growing from 1 to 3 adds two copies, hence
    // the 4 below.
    EXPECT_EQ(l.Size(3, &filler), S_OK);
    ASSERT_EQ(l.Size(), 3);
    EXPECT_EQ(Tracked::s_live, 4);  // two copies of the filler, filler itself
    EXPECT_EQ(l[2].v, 7);
    EXPECT_EQ(l[3].v, 7);
    EXPECT_NE(&l[2], &filler);
    // Asking for the current size adds nothing, so a missing filler is no error here.
    EXPECT_EQ(l.Size(3, nullptr), S_OK);
    EXPECT_EQ(l.Size(0, nullptr), S_OK);
    // The one instance left is the filler, which belongs to the test and not to the list.
    EXPECT_EQ(Tracked::s_live, 1);
  }
  EXPECT_EQ(Tracked::s_live, 0);
}

TEST(ORXListVal, TheListOwnsCopies) {
  ORXUnicodeString value("a");
  ORXListValORXUnicodeString l;
  l.Append(value);
  value = "changed";
  EXPECT_EQ(l[1], "a");

  ORXListValORXUnicodeString copy(l);
  copy[1] = "b";
  EXPECT_EQ(l[1], "a");

  l = l;  // self-assignment keeps the elements
  EXPECT_EQ(Content(l), (Texts{"a"}));
  l = copy;
  EXPECT_EQ(Content(l), (Texts{"b"}));

  l.Append(l);  // the count is taken first: the list doubles
  EXPECT_EQ(Content(l), (Texts{"b", "b"}));
  // The argument refers to the very element being replaced, so its value has to be taken before
  // the old element is given up.
  EXPECT_EQ(l.Replace(1, l[1]), S_OK);  // from its own element
  // Here the source element sits behind the insertion point and is shifted by the insertion; the
  // value inserted must still be "b".
  EXPECT_EQ(l.InsertAt(1, l[2]), S_OK);
  EXPECT_EQ(Content(l), (Texts{"b", "b", "b"}));

  // Both modes must destroy the elements; the mode concerns the storage that held them.
  for (ORXCollec::MemoryHandling mode : {ORXCollec::KeepAllocatedMemory, ORXCollec::FreeAllocatedMemory}) {
    // The argument reserves room and creates no elements, otherwise the live count would not come
    // back to 0 with the two appended ones.
    ORXListVal<Tracked> t(8);
    t.Append(Tracked(1));
    t.Append(Tracked(2));
    t.RemoveAll(mode);
    EXPECT_EQ(t.Size(), 0);
    EXPECT_EQ(Tracked::s_live, 0);
  }
}

TEST(ORXListVal, Equality) {
  struct Row { Texts a, b; int equal; };
  const Row rows[] = {
      {{}, {}, 1},
      {{"a", "b"}, {"a", "b"}, 1},
      {{"a", "b"}, {"b", "a"}, 0},
      {{"a"}, {"a", "a"}, 0},
  };
  for (const Row& r : rows) {
    // Const lists, so the comparisons must be callable without write access.
    const ORXListValORXUnicodeString a = List(r.a), b = List(r.b);
    EXPECT_EQ(a == b, r.equal);
    EXPECT_EQ(a != b, !r.equal);
  }
}

TEST(ORXListVal, ValueSearches) {
  const ORXListValORXUnicodeString l = List({"a", "b", "a", "c", "b", "a"});
  EXPECT_EQ(l.Locate("a"), 1);
  EXPECT_EQ(l.Locate("a", 2), 3);
  // The only "c" is at position 4, before the start.
  EXPECT_EQ(l.Locate("c", 5), 0);
  // A start outside 1 to 6 is answered like a failed search, with 0 and no separate error.
  EXPECT_EQ(l.Locate("a", 0), 0);
  EXPECT_EQ(l.Locate("a", 7), 0);
  EXPECT_EQ(l.Locate("z"), 0);
  EXPECT_EQ(l.NbOccur("a"), 3);
  EXPECT_EQ(l.NbOccur("z"), 0);

  struct Row { const char* what; int (*op)(ORXListValORXUnicodeString&); int removed; Texts left; };
  // In the second row the argument is the first element to go, yet the other two "a" must still be
  // recognised. In the row where the list removes itself, all 6 elements go although the list of
  // values shrinks with them.
  const Row rows[] = {
      {"RemoveValue", [](ORXListValORXUnicodeString& x) { return x.RemoveValue("a"); }, 3, {"b", "c", "b"}},
      {"RemoveValue of its own element", [](ORXListValORXUnicodeString& x) { return x.RemoveValue(x[1]); }, 3, {"b", "c", "b"}},
      {"RemoveValue absent", [](ORXListValORXUnicodeString& x) { return x.RemoveValue("z"); }, 0, {"a", "b", "a", "c", "b", "a"}},
      {"Remove a list", [](ORXListValORXUnicodeString& x) { return x.Remove(List({"b", "z", "c"})); }, 3, {"a", "a", "a"}},
      {"Remove itself", [](ORXListValORXUnicodeString& x) { return x.Remove(x); }, 6, {}},
      {"RemoveDuplicates", [](ORXListValORXUnicodeString& x) { return x.RemoveDuplicates(); }, 3, {"a", "b", "c"}},
  };
  for (const Row& r : rows) {
    // A copy for each row, since the operations change the list and l is the common starting
    // point.
    ORXListValORXUnicodeString x = l;
    EXPECT_EQ(r.op(x), r.removed) << r.what;
    EXPECT_EQ(Content(x), r.left) << r.what;
  }

  ORXListValORXUnicodeString x = l, removed = List({"old"});
  EXPECT_EQ(x.RemoveDuplicates(&removed), 3);
  // The removed elements are added behind what the list held, in their old order: "a" from
  // position 3, "b" from 5, "a" from 6.
  EXPECT_EQ(Content(removed), (Texts{"old", "a", "b", "a"}));
  // With no duplicates left, nothing is moved, and naming the list itself as the receiver leaves
  // it unchanged.
  EXPECT_EQ(x.RemoveDuplicates(&x), 0);
  EXPECT_EQ(Content(x), (Texts{"a", "b", "c"}));
}

TEST(ORXListVal, IntersectionAppendsCommonElementsOnce) {
  struct Row { Texts a, b, result, expected; };
  // Order comes from the first operand: the first row gives a c although the second operand lists
  // c earlier, and the repeated "a" is taken once.
  const Row rows[] = {
      {{"a", "b", "a", "c"}, {"c", "a", "z"}, {}, {"a", "c"}},
      {{"a", "b"}, {"b", "a"}, {"x", "a"}, {"x", "a", "b"}},  // not emptied; "a" held already
      {{"a"}, {"b"}, {"x", "y"}, {"x", "y"}},
  };
  for (const Row& r : rows) {
    ORXListValORXUnicodeString result = List(r.result);
    EXPECT_EQ(ORXListValORXUnicodeString::Intersection(List(r.a), List(r.b), result), S_OK);
    EXPECT_EQ(Content(result), r.expected);
  }
  ORXListValORXUnicodeString a = List({"a", "b"});
  EXPECT_EQ(ORXListValORXUnicodeString::Intersection(a, List({"b"}), a), S_OK);  // result is an operand
  // The common element "b" is already in the result, so the operand that doubles as result does
  // not grow.
  EXPECT_EQ(Content(a), (Texts{"a", "b"}));
}

TEST(ORXListVal, ElementsThatNeverCompareEqualAreNeverFound) {
  ORXListVal<NeverEqual> l;
  const NeverEqual rec;
  for (int i = 0; i < 3; ++i) l.Append(rec);
  // Even an element taken from the list itself is not found, because the search trusts operator==
  // and not the address.
  EXPECT_EQ(l.Locate(l[1]), 0);
  EXPECT_EQ(l.NbOccur(rec), 0);
  EXPECT_EQ(l.RemoveDuplicates(), 0);
  EXPECT_EQ(l.RemoveValue(rec), 0);
  // The list shares every element with itself, yet none is removed: membership too is decided by
  // operator==.
  EXPECT_EQ(l.Remove(l), 0);
  EXPECT_EQ(l.Size(), 3);

  // Has to be settled by the identity of the list, since comparing element by element would answer
  // 0.
  EXPECT_EQ(l == l, 1);  // the same list
  EXPECT_EQ(l != l, 0);
  const ORXListVal<NeverEqual> copy(l);
  EXPECT_EQ(copy == l, 0);
  EXPECT_EQ(copy != l, 1);
  // Two distinct empty lists are equal because there is no pair of elements to compare.
  EXPECT_EQ(ORXListVal<NeverEqual>() == ORXListVal<NeverEqual>(), 1);

  ORXListVal<NeverEqual> result;
  result.Append(rec);
  result.Append(rec);
  EXPECT_EQ(ORXListVal<NeverEqual>::Intersection(l, copy, result), S_OK);
  // Nothing counts as common, and the two records put in beforehand stay, even though they hold
  // the same value.
  EXPECT_EQ(result.Size(), 2);
}

TEST(ORXListVal, BooleanAndIntLists) {
  ORXListValORXBoolean answers;
  answers.Append(FALSE);
  answers[1] = TRUE;  // append FALSE, then overwrite with the answer
  EXPECT_EQ(answers[1], TRUE);
  // The 4 creates no elements: four zeros plus the two 3s would make RemoveDuplicates answer 4 and
  // not 1.
  ORXListValint ints(4, 0);
  ints.Append(3);
  ints.Append(3);
  EXPECT_EQ(ints.RemoveDuplicates(), 1);
  ORXListValORXBinary bins;
  bins.Append(ORXBinary("ebe", 3));
  // The value searched for is built separately, so the match comes from the content and not from a
  // shared object.
  EXPECT_EQ(bins.Locate(ORXBinary("ebe", 3)), 1);
}

}  // namespace
