/*
 * Checks a string that takes UTF-8 bytes but counts, searches and cuts by character, along with
 * concatenation, comparison and construction from null.
 */
#include "ORXUnicodeString.h"

#include <gtest/gtest.h>

TEST(ORXUnicodeString, LengthCountsCharactersNotBytes) {
  EXPECT_EQ(ORXUnicodeString("").GetLengthInChar(), 0);
  EXPECT_EQ(ORXUnicodeString("abc").GetLengthInChar(), 3);
  EXPECT_EQ(ORXUnicodeString("\xC3\xA9t\xC3\xA9").GetLengthInChar(), 3);      // été
  EXPECT_EQ(ORXUnicodeString("\xF0\x9F\x98\x80x").GetLengthInChar(), 2);      // emoji + x
  EXPECT_EQ(ORXUnicodeString("\xC3").GetLengthInChar(), 1);                   // truncated sequence
}

TEST(ORXUnicodeString, SearchSubString) {
  struct Row { const char* hay; const char* needle; int start; int mode; int expected; };
  // Here start and expected are character positions, -1 means not found, and mode 0 ignores case
  // while 1 respects it. The é row expects 1 although "ab" begins at byte 2; its literal is split
  // because a and b would otherwise be read as more hex digits.
  const Row rows[] = {
      {"<Feature SelectedBy=\"x\"/>", "<Feature", 0, 1, 0},
      {"ab<Feature", "<Feature", 0, 1, 2},
      {"ab<Feature", "<Feature", 3, 1, -1},
      {"\xC3\xA9" "ab", "ab", 0, 1, 1},
      {"abc", "", 1, 1, 1},
      {"abc", "x", 0, 1, -1},
      {"ABC", "bc", 0, 0, 1},
      {"ABC", "bc", 0, 1, -1},
      {"abc", "c", 9, 1, -1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(ORXUnicodeString(r.hay).SearchSubString(r.needle, r.start, r.mode), r.expected) << r.hay << " / " << r.needle;
}

TEST(ORXUnicodeString, BuildConcatenateCompare) {
  ORXUnicodeString s = ORXUnicodeString("n = ") + ORXUnicodeString::FromInt(-42);
  s += "!";
  EXPECT_EQ(s, "n = -42!");
  EXPECT_NE(s, ORXUnicodeString("n = -42"));
  EXPECT_EQ(ORXUnicodeString(nullptr), "");
  EXPECT_EQ(ORXUnicodeString("h\xC3\xA9llo").SubString(1, 2), "\xC3\xA9l");
  EXPECT_TRUE(ORXUnicodeString() < ORXUnicodeString("a"));
}
