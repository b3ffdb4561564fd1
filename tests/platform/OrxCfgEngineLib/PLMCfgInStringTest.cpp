/*
 * Checks conversions of three value classes: UTF-16 to UTF-8 text, 16 bytes to hyphenated text,
 * and calendar fields to seconds since 1970. Where a conversion is meant to fail, the target
 * already holds a value, so the test can show that a refusal leaves it unchanged.
 */
#include <gtest/gtest.h>

#include "PLMCfgInDate.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInString.h"

namespace {

// The chars column counts code points, not bytes or UTF-16 units: the surrogate pair is 2 units
// in, 4 bytes out and 1 character. A lone surrogate becomes the replacement character U+FFFD, so
// with the x it counts 2.
TEST(PLMCfgInString, BuildFromUCCharConvertsUtf16) {
  struct Row {
    std::u16string in;
    std::string utf8;
    int chars;
  } rows[] = {
      {u"Engine", "Engine", 6},
      {u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9", 3},
      {u"\U0001F600", "\xf0\x9f\x98\x80", 1},           // surrogate pair
      {std::u16string(1, u'\xD800') + u"x", "\xef\xbf\xbdx", 2},  // lone surrogate
      {u"", "", 0},
  };
  for (const Row& row : rows) {
    // The old text must be replaced, by the empty row as well.
    PLMCfgInString s("old");
    EXPECT_EQ(s.BuildFromUCChar(row.in.data(), static_cast<int>(row.in.size())), S_OK);
    EXPECT_EQ(s.str(), row.utf8);
    EXPECT_EQ(s.GetLengthInChar(), row.chars);
  }
  PLMCfgInString s("kept");
  EXPECT_EQ(s.BuildFromUCChar(static_cast<const char16_t*>(nullptr), 3), E_INVALIDARG);
  EXPECT_EQ(s.BuildFromUCChar(u"x", -1), E_INVALIDARG);
  EXPECT_EQ(s.str(), "kept");
}

TEST(PLMCfgInString, IsEqualModes) {
  // Mode 1 compares case and mode 0 ignores it; the result is 1 for equal and 0 for different.
  EXPECT_EQ(PLMCfgInString("Model").IsEqual(PLMCfgInString("model"), 1), 0);
  EXPECT_EQ(PLMCfgInString("Model").IsEqual(PLMCfgInString("model"), 0), 1);
  EXPECT_EQ(PLMCfgInString("Model").IsEqual(PLMCfgInString("Models"), 0), 0);
}

TEST(PLMCfgInGuid, ValuationAndText) {
  PLMCfgInGuid empty;
  EXPECT_FALSE(empty.IsValuated());
  unsigned char bytes[16] = {0};
  bytes[15] = 1;
  PLMCfgInGuid one(bytes);
  EXPECT_TRUE(one.IsValuated());
  EXPECT_EQ(one.toString(), PLMCfgInString("00000000-0000-0000-0000-000000000001"));
  unsigned char out[16];
  one.getArray(out);
  EXPECT_EQ(out[15], 1);
  // Passing null clears the guid back to the state of a default-built one.
  one.setArray(nullptr);
  EXPECT_FALSE(one.IsValuated());
}

// The 1969 row lies one second before the epoch, so negative counts must convert too; 2023 is no
// leap year, so its 29 February is refused.
TEST(PLMCfgInDate, CalendarConversion) {
  struct Row {
    int y, mo, d, h, mi, s;
    HRESULT hr;
    const char* text;
  } rows[] = {
      {1970, 1, 1, 0, 0, 0, S_OK, "1970-01-01T00:00:00Z"},
      {2024, 2, 29, 23, 59, 59, S_OK, "2024-02-29T23:59:59Z"},
      {1969, 12, 31, 23, 59, 59, S_OK, "1969-12-31T23:59:59Z"},
      {2023, 2, 29, 0, 0, 0, E_INVALIDARG, nullptr},
      {2023, 13, 1, 0, 0, 0, E_INVALIDARG, nullptr},
      {2023, 1, 1, 24, 0, 0, E_INVALIDARG, nullptr},
  };
  for (const Row& r : rows) {
    PLMCfgInDate date(42);
    EXPECT_EQ(PLMCfgInDate::FromCalendar(r.y, r.mo, r.d, r.h, r.mi, r.s, date), r.hr);
    if (r.text)
      EXPECT_EQ(date.toString(), PLMCfgInString(r.text));
    else
      EXPECT_EQ(date.getSeconds(), 42);
  }
  PLMCfgInDate a, b;
  PLMCfgInDate::FromCalendar(2024, 1, 1, 0, 0, 0, a);
  PLMCfgInDate::FromCalendar(2024, 1, 2, 0, 0, 0, b);
  EXPECT_EQ(b.getSeconds() - a.getSeconds(), 86400);
}

}  // namespace
