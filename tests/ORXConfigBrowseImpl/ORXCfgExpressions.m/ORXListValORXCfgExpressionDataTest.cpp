/*
 * Exercises a list of expression records whose positions count from 1. Lists are built from short
 * texts, changed by one operation and turned back into texts for comparison, so a failure shows
 * the whole order of elements. The tests cover accepted and refused positions, the effects of
 * records that never compare equal, and the independence of copies from their source.
 */
#include "ORXListValORXCfgExpressionData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<ORXUnicodeString>;
using List = ORXListValORXCfgExpressionData;

// Only the binary text differs between records and the three text lists stay empty, so that text
// alone identifies an element in the comparisons.
ORXCfgExpressionData Rec(const char* in_bin) {
  return ORXCfgExpressionData(ORXUnicodeString(in_bin), Texts{}, Texts{}, Texts{});
}

List Of(std::initializer_list<const char*> in_bins) {
  List l;
  for (const char* b : in_bins) l.Append(Rec(b));
  return l;
}

// The binary texts of the elements, in position order.
std::vector<std::string> Bins(const List& in_list) {
  std::vector<std::string> out;
  // The loop runs from 1 to Size() inclusive; position 0 is outside the list.
  for (int p = 1; p <= in_list.Size(); ++p) out.push_back(in_list[p].expressionBin.str());
  return out;
}

using Bs = std::vector<std::string>;

}  // namespace

TEST(ORXListValORXCfgExpressionData, PositionalOperations) {
  struct Row {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture anything and each builds the records
    // it needs.
    void (*op)(List&);
    Bs expected;
  };
  // The start is a, b, c. Insertion accepts positions 1 to 4, where InsertBefore(4) puts x after
  // c, while removal, replacement and swapping accept only 1 to 3. Appending the list to itself
  // must stop at six elements, so the growing list may not be read to its moving end. Replace(1,
  // l[1]) passes a reference into the list itself, which must survive the replacement.
  const Row rows[] = {
      {"Append record", [](List& l) { l.Append(Rec("d")); }, {"a", "b", "c", "d"}},
      {"Append list", [](List& l) { l.Append(Of({"x", "y"})); }, {"a", "b", "c", "x", "y"}},
      {"Append itself doubles", [](List& l) { l.Append(l); }, {"a", "b", "c", "a", "b", "c"}},
      {"InsertAt 1", [](List& l) { l.InsertAt(1, Rec("x")); }, {"x", "a", "b", "c"}},
      {"InsertBefore end+1", [](List& l) { l.InsertBefore(4, Rec("x")); }, {"a", "b", "c", "x"}},
      {"InsertAfter 2", [](List& l) { l.InsertAfter(2, Rec("x")); }, {"a", "b", "x", "c"}},
      {"RemovePosition 2", [](List& l) { l.RemovePosition(2); }, {"a", "c"}},
      {"Replace 3", [](List& l) { l.Replace(3, Rec("x")); }, {"a", "b", "x"}},
      {"Replace with its own element", [](List& l) { l.Replace(1, l[1]); }, {"a", "b", "c"}},
      {"Swap 1 3", [](List& l) { l.Swap(1, 3); }, {"c", "b", "a"}},
      {"RemoveAll", [](List& l) { l.RemoveAll(ORXCollec::KeepAllocatedMemory); }, {}},
      {"Size shrinks to 1", [](List& l) { l.Size(1, nullptr); }, {"a"}},
      {"Size grows with filler", [](List& l) { const auto f = Rec("f"); l.Size(5, &f); }, {"a", "b", "c", "f", "f"}},
      {"Size equal", [](List& l) { const auto f = Rec("f"); l.Size(3, &f); }, {"a", "b", "c"}},
      {"Size to 0", [](List& l) { l.Size(0, nullptr); }, {}},
      // refused without changing the list
      {"InsertAt 0", [](List& l) { l.InsertAt(0, Rec("x")); }, {"a", "b", "c"}},
      {"InsertAt beyond end+1", [](List& l) { l.InsertAt(5, Rec("x")); }, {"a", "b", "c"}},
      {"InsertAfter 4", [](List& l) { l.InsertAfter(4, Rec("x")); }, {"a", "b", "c"}},
      {"RemovePosition 0", [](List& l) { l.RemovePosition(0); }, {"a", "b", "c"}},
      {"RemovePosition 4", [](List& l) { l.RemovePosition(4); }, {"a", "b", "c"}},
      {"Replace 4", [](List& l) { l.Replace(4, Rec("x")); }, {"a", "b", "c"}},
      {"Swap 0 2", [](List& l) { l.Swap(0, 2); }, {"a", "b", "c"}},
      {"Size negative", [](List& l) { const auto f = Rec("f"); l.Size(-1, &f); }, {"a", "b", "c"}},
      {"Size grows with null filler", [](List& l) { l.Size(5, nullptr); }, {"a", "b", "c"}},
  };
  for (const Row& row : rows) {
    // A fresh list for each row keeps one operation from affecting the next.
    List l = Of({"a", "b", "c"});
    row.op(l);
    EXPECT_EQ(Bins(l), row.expected) << row.what;
  }
}

TEST(ORXListValORXCfgExpressionData, RefusalsAnswerAFailureCode) {
  List l = Of({"a"});
  const ORXCfgExpressionData x = Rec("x");
  // With one element the insertion positions are 1 and 2, so 3 is the first one refused at the
  // upper end.
  EXPECT_EQ(l.InsertAt(3, x), E_INVALIDARG);
  EXPECT_EQ(l.RemovePosition(2), E_INVALIDARG);
  EXPECT_EQ(l.Replace(0, x), E_INVALIDARG);
  EXPECT_EQ(l.Size(-2, &x), E_INVALIDARG);
  // Growing from 1 to 2 needs a record to fill the new position; shrinking works with a null
  // filler.
  EXPECT_EQ(l.Size(2, nullptr), E_INVALIDARG);
  EXPECT_EQ(l.Size(), 1);
  // An out-of-range read hands out an empty scratch record, not an element.
  l[7].expressionBin = "scribbled";
  // Position 0 is out of range too and reads as empty after the write through l[7], so text
  // written to a scratch record does not show up in a later read.
  EXPECT_EQ(l[0].expressionBin, "");
  EXPECT_EQ(Bins(l), Bs{"a"});
}

// Record equality never holds, so every search by value finds nothing.
TEST(ORXListValORXCfgExpressionData, NeverEqualConsequences) {
  List l = Of({"a", "a", "a"});
  // This refers to an element inside the list, so the searches fail even for the very same object,
  // not just for a record with equal text.
  const ORXCfgExpressionData& first = l[1];
  EXPECT_EQ(l.Locate(first, 1), 0);
  EXPECT_EQ(l.NbOccur(first), 0);
  EXPECT_EQ(l.RemoveValue(first), 0);
  EXPECT_EQ(l.Remove(l), 0);
  EXPECT_EQ(l.RemoveDuplicates(), 0);
  List removed = Of({"r"});
  // The output list still holds r afterwards, so the call does not empty it first.
  EXPECT_EQ(l.RemoveDuplicates(&removed), 0);
  EXPECT_EQ(Bins(removed), Bs{"r"});
  EXPECT_EQ(Bins(l), (Bs{"a", "a", "a"}));

  List result = Of({"p", "q"});
  List::Intersection(l, l, result);
  EXPECT_EQ(Bins(result), (Bs{"p", "q"}));  // not emptied, nothing added
}

TEST(ORXListValORXCfgExpressionData, ListEquality) {
  const List a = Of({"a"}), empty1, empty2;
  const List copy(a);
  struct Row {
    const char* what;
    const List& left;
    const List& right;
    int equal;
  };
  // A list equals itself although its elements do not, so identity must decide before elements are
  // compared. Two empty lists have no pair that could differ. The copy has the same size and text,
  // yet its one pair compares unequal and makes the lists unequal.
  const Row rows[] = {
      {"a list with itself", a, a, 1},
      {"two empty lists", empty1, empty2, 1},
      {"a list and its copy", a, copy, 0},
      {"different sizes", a, empty1, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.left == row.right, row.equal) << row.what;
    // Both operators answer 0 or 1, so the expected inequality is 1 minus the expected equality.
    EXPECT_EQ(row.left != row.right, 1 - row.equal) << row.what;
  }
}

TEST(ORXListValORXCfgExpressionData, OwnsIndependentCopies) {
  ORXCfgExpressionData rec = Rec("a");
  List l;
  l.Append(rec);
  rec.expressionBin = "changed";  // the list's copy stays as it was
  EXPECT_EQ(Bins(l), Bs{"a"});

  // Held on the heap so that it can be destroyed before the copies are read.
  auto source = std::make_unique<List>(Of({"x", "y"}));
  List copy(*source);
  List assigned = Of({"old"});
  assigned = *source;
  assigned = assigned;  // self-assignment keeps the elements
  // Different addresses show that the copy has its own element rather than a share of the
  // source's.
  EXPECT_NE(&copy[1], &(*source)[1]);
  // From here on, a copy that still relied on the source's storage would be reading freed memory.
  source.reset();
  EXPECT_EQ(Bins(copy), (Bs{"x", "y"}));
  EXPECT_EQ(Bins(assigned), (Bs{"x", "y"}));

  // The constructor numbers create no elements; both lists start at size 0.
  List withCapacity(8), withTwo(8, 3);
  EXPECT_EQ(withCapacity.Size(), 0);
  EXPECT_EQ(withTwo.Size(), 0);
}
