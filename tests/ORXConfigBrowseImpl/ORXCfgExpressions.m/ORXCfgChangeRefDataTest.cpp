/*
 * Checks how a change record holds its optional binary expression data and how it prints itself.
 * FromTexts builds a record with fixed name, description, UUID and lists, so a test varies just
 * the two binary texts, the status and the flag. DataText turns the data that a record holds into
 * a string for comparison. The tests go from construction through copying and assignment to the
 * printed form.
 */
#include "ORXCfgChangeRefData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<ORXUnicodeString>;
using Status = ORXICfgChangeApplicability::PublicationStatus;

// Expected text of the data that FromTexts builds from BIN and CBIN.
const std::string kDataText =
    "expressionBin = BIN\ncompiledBin = CBIN\ncriteria\nc\nmodels\nm\nimpacting\ni\n";

// The impacting list is passed before the models, while kDataText prints models first; exchanging
// the two arguments would therefore show up in the comparison.
ORXCfgChangeRefData FromTexts(const char* in_bin, const char* in_compiled,
                              Status in_status = ORXICfgChangeApplicability::OFFICIALIZED,
                              unsigned char in_flag = 1) {
  return ORXCfgChangeRefData("CA1", "first change", "uuid-1", in_bin, in_compiled, Texts{"c"}, Texts{"i"},
                             Texts{"m"}, in_status, in_flag);
}

// The marker keeps a record without data apart from one whose data is present but empty.
std::string DataText(const ORXCfgChangeRefData& in_change) {
  const ORXCfgExpressionData* data = in_change.getBinaryExpressionData();
  return data ? data->toString().str() : "(none)";
}

}  // namespace

TEST(ORXCfgChangeRefData, ExpressionDataFromTextsOnlyWhenBothTextsAreNonEmpty) {
  struct Row {
    const char* bin;
    const char* compiled;
    std::string expected;
  };
  const Row rows[] = {
      {"BIN", "CBIN", kDataText},
      {"", "CBIN", "(none)"},
      {"BIN", "", "(none)"},
      {"", "", "(none)"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(DataText(FromTexts(row.bin, row.compiled)), row.expected) << row.bin << "/" << row.compiled;
}

TEST(ORXCfgChangeRefData, ConstructorFromRecordAlwaysCopiesEvenAnEmptyOne) {
  auto empty = std::make_unique<ORXCfgExpressionData>();
  ORXCfgChangeRefData change("n", "d", "u", *empty, ORXICfgChangeApplicability::UNPUBLISHED, 0);
  ASSERT_NE(change.getBinaryExpressionData(), nullptr);
  EXPECT_NE(change.getBinaryExpressionData(), empty.get());
  // With the original deleted, the next line can pass only if the change holds a copy of its own.
  empty.reset();
  EXPECT_EQ(DataText(change), ORXCfgExpressionData().toString().str());
}

TEST(ORXCfgChangeRefData, CopyAndAssignmentOwnIndependentExpressionData) {
  auto source = std::make_unique<ORXCfgChangeRefData>(FromTexts("BIN", "CBIN"));
  ORXCfgChangeRefData copy(*source);
  // Starts without data, so the assignment has to create some instead of overwriting it.
  ORXCfgChangeRefData assigned = FromTexts("", "");
  assigned = *source;
  EXPECT_NE(copy.getBinaryExpressionData(), source->getBinaryExpressionData());
  EXPECT_NE(assigned.getBinaryExpressionData(), source->getBinaryExpressionData());
  source.reset();  // the copies' data must survive the source
  EXPECT_EQ(DataText(copy), kDataText);
  EXPECT_EQ(DataText(assigned), kDataText);
  EXPECT_EQ(assigned.toString(), copy.toString());

  // A source without expression data leaves the target without any.
  ORXCfgChangeRefData without = FromTexts("", "", ORXICfgChangeApplicability::REJECTED, 0);
  // The target holds data here, which the assignment has to drop.
  assigned = without;
  EXPECT_EQ(assigned.getBinaryExpressionData(), nullptr);
  EXPECT_EQ(assigned.toString(), without.toString());
  ORXCfgChangeRefData copyWithout(without);
  EXPECT_EQ(copyWithout.getBinaryExpressionData(), nullptr);

  // Self-assignment keeps the record and its data.
  const ORXCfgExpressionData* before = copy.getBinaryExpressionData();
  // An assignment that freed the target's data first would then copy from freed memory, so both
  // the address and the text are checked.
  copy = copy;
  EXPECT_EQ(copy.getBinaryExpressionData(), before);
  EXPECT_EQ(DataText(copy), kDataText);
}

TEST(ORXCfgChangeRefData, TextForm) {
  // The status is an int so that rows can hold 0 and 4, which print no Status line. Flag 7 prints
  // the same line as flag 1.
  struct Row {
    int status;
    unsigned char flag;
    const char* expected;
  };
  const Row rows[] = {
      {1, 1, "Name: CA1\nDescription: first change\nStatus: UNPUBLISHED\nIn Context Change\nUUID: uuid-1\n"},
      {2, 0, "Name: CA1\nDescription: first change\nStatus: OFFICIALIZED\nNot In Context Change\nUUID: uuid-1\n"},
      {3, 7, "Name: CA1\nDescription: first change\nStatus: REJECTED\nIn Context Change\nUUID: uuid-1\n"},
      {0, 0, "Name: CA1\nDescription: first change\nNot In Context Change\nUUID: uuid-1\n"},
      {4, 1, "Name: CA1\nDescription: first change\nIn Context Change\nUUID: uuid-1\n"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FromTexts("BIN", "CBIN", static_cast<Status>(row.status), row.flag).toString().str(), row.expected)
        << row.status;
  // Empty texts: the labels stay; the expression data is never printed.
  ORXCfgChangeRefData empty("", "", "", "", "", Texts{}, Texts{}, Texts{}, static_cast<Status>(0), 0);
  EXPECT_EQ(empty.toString().str(), "Name: \nDescription: \nNot In Context Change\nUUID: \n");
}
