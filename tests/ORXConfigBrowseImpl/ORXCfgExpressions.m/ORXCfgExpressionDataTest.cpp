/*
 * Checks the expression data record: the trace written when it is made and destroyed, its text
 * form, its comparison operators and its copies. The trace test builds a record inside a capture,
 * destroys it there and reads the captured lines back in two halves, one for the constructor and
 * one for the destructor. The other tests work on a sample whose lists differ in length and
 * content, so that a swapped or shortened list shows in the text.
 */
#include "ORXCfgExpressionData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"

namespace {

using Texts = std::vector<ORXUnicodeString>;

// Formats with %p so that the result can be compared as text with the address piece of a trace
// line.
std::string AddressText(const void* in_address) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%p", in_address);
  return buf;
}

// The arguments run criteria, impacting, models, while the text form prints models before
// impacting. The repeated m1 shows that duplicates survive.
ORXCfgExpressionData Full() {
  return ORXCfgExpressionData(ORXUnicodeString("BIN"), ORXUnicodeString("CBIN"), Texts{"c1", "c2"},
                              Texts{"i1"}, Texts{"m1", "m1"});
}

}  // namespace

// Each constructor and the destructor write exactly: entry (level 1, first
// line, base name), one level-0 line with the record's address, exit (level 2,
// the first line again, no file name).
TEST(ORXCfgExpressionData, ConstructorsAndDestructorTraceEntryAddressExit) {
  // Made before any capture starts, so its own constructor lines are not counted in a row.
  const ORXCfgExpressionData source = Full();
  ORXUnicodeString bin("B"), cbin("C");
  Texts crit{"c"}, imp, dic;
  struct Row {
    const char* signature;  // contained in the method text
    std::function<void(std::optional<ORXCfgExpressionData>&)> make;
  };
  // The signatures are matched as substrings, so each goes just far enough to tell its overload
  // apart: the second needs both string parameters before the vector, the third has one.
  const Row rows[] = {
      {"ORXCfgExpressionData::ORXCfgExpressionData()", [&](auto& d) { d.emplace(); }},
      {"ORXCfgExpressionData::ORXCfgExpressionData(const ORXUnicodeString&, const ORXUnicodeString&, const std::vector",
       [&](auto& d) { d.emplace(bin, cbin, crit, imp, dic); }},
      {"ORXCfgExpressionData::ORXCfgExpressionData(const ORXUnicodeString&, const std::vector",
       [&](auto& d) { d.emplace(bin, crit, imp, dic); }},
      {"ORXCfgExpressionData::ORXCfgExpressionData(const ORXCfgExpressionData&)",
       [&](auto& d) { d.emplace(source); }},
  };
  std::set<int> firstLines;
  for (const Row& row : rows) {
    std::optional<ORXCfgExpressionData> data;
    CfgTraceCapture capture("ORXCfgExpressionData");
    row.make(data);
    // Taken while the record is alive, since the destructor must report the same address after the
    // reset.
    const std::string address = AddressText(&*data);
    data.reset();
    const auto lines = capture.Of("ORXCfgExpressionData");
    ASSERT_EQ(lines.size(), 6u) << row.signature;
    for (int half = 0; half < 2; ++half) {
      const PLMCfgInTraceLine& entry = lines[3 * half];
      const PLMCfgInTraceLine& body = lines[3 * half + 1];
      const PLMCfgInTraceLine& exit = lines[3 * half + 2];
      EXPECT_EQ(entry.level, 1);
      EXPECT_TRUE(entry.pieces.empty());
      EXPECT_EQ(entry.fileName, "ORXCfgExpressionData");
      EXPECT_NE(entry.method.find(half == 0 ? row.signature : "ORXCfgExpressionData::~ORXCfgExpressionData()"),
                std::string::npos)
          << entry.method;
      EXPECT_EQ(body.level, 0);
      EXPECT_EQ(body.pieces, std::vector<std::string>{address});
      EXPECT_EQ(body.fileName, "ORXCfgExpressionData");
      EXPECT_EQ(exit.level, 2);
      EXPECT_TRUE(exit.pieces.empty());
      EXPECT_EQ(exit.lineNumber, entry.lineNumber);
      EXPECT_FALSE(exit.hasFileName);
      // The set drops repeats, so a size of 4 at the end means that no two constructors share a
      // line number.
      if (half == 0) firstLines.insert(entry.lineNumber);
    }
  }
  EXPECT_EQ(firstLines.size(), 4u);  // each constructor carries its own first line
}

TEST(ORXCfgExpressionData, AssignmentComparisonAndTextWriteNoTrace) {
  // Both records exist before the capture, because their constructors do write trace.
  ORXCfgExpressionData a = Full(), b;
  CfgTraceCapture capture("ORXCfgExpressionData");
  b = a;
  (void)(a == b);
  (void)(a != b);
  (void)a.toString();
  EXPECT_TRUE(capture.Of("ORXCfgExpressionData").empty());
}

TEST(ORXCfgExpressionData, TextForm) {
  struct Row {
    const char* what;
    ORXCfgExpressionData data;
    const char* expected;
  };
  const Row rows[] = {
      {"empty", ORXCfgExpressionData(), "expressionBin = \ncompiledBin = \ncriteria\nmodels\nimpacting\n"},
      {"models before impacting, duplicates kept", Full(),
       "expressionBin = BIN\ncompiledBin = CBIN\ncriteria\nc1\nc2\nmodels\nm1\nm1\nimpacting\ni1\n"},
      {"four values: no compiled binary",
       ORXCfgExpressionData(ORXUnicodeString("B"), Texts{}, Texts{"i"}, Texts{}),
       "expressionBin = B\ncompiledBin = \ncriteria\nmodels\nimpacting\ni\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.data.toString().str(), row.expected) << row.what;
}

TEST(ORXCfgExpressionData, NeverEqualNotEvenToItself) {
  const ORXCfgExpressionData a = Full(), empty1, empty2;
  // Even an object compared with itself is unequal, so these operators cannot serve to find a
  // record or to detect a change.
  EXPECT_EQ(a == a, 0);
  EXPECT_EQ(a != a, 1);
  EXPECT_EQ(empty1 == empty2, 0);
  EXPECT_EQ(empty1 != empty2, 1);
}

TEST(ORXCfgExpressionData, CopiesAreIndependent) {
  auto source = std::make_unique<ORXCfgExpressionData>(Full());
  ORXCfgExpressionData copy(*source), assigned;
  assigned = *source;
  assigned = assigned;  // self-assignment keeps the content
  // Changing the source before destroying it separates two faults: shared content would show the
  // change, and borrowed content would not outlive the reset.
  source->m_expressionCriteria.push_back("changed");
  source->expressionBin = "changed";
  source.reset();
  const std::string expected = Full().toString().str();
  EXPECT_EQ(copy.toString().str(), expected);
  EXPECT_EQ(assigned.toString().str(), expected);
}
