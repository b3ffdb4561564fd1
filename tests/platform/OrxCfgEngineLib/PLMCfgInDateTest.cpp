// Calendar text of engine dates, including the ends of the axis: a date read
// from stored bytes may hold any 64-bit number of seconds.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

#include "PLMCfgInDate.h"

namespace {

struct DateText {
  long long seconds;
  const char* text;
};

const DateText kDates[] = {
    {0, "1970-01-01T00:00:00Z"},
    {-1, "1969-12-31T23:59:59Z"},
    {-86400, "1969-12-31T00:00:00Z"},
    {-86401, "1969-12-30T23:59:59Z"},
    {951782400, "2000-02-29T00:00:00Z"},
    {1700000000, "2023-11-14T22:13:20Z"},
};

}  // namespace

TEST(PLMCfgInDate, CalendarTextOfSecondsAroundTheEpoch) {
  for (const DateText& row : kDates) {
    EXPECT_EQ(PLMCfgInDate(row.seconds).toString().str(), row.text) << row.seconds;
  }
}

TEST(PLMCfgInDate, FromCalendarMatchesTheText) {
  PLMCfgInDate date;
  ASSERT_EQ(PLMCfgInDate::FromCalendar(1969, 12, 30, 23, 59, 59, date), S_OK);
  EXPECT_EQ(date.getSeconds(), -86401);
  EXPECT_EQ(PLMCfgInDate::FromCalendar(2023, 2, 29, 0, 0, 0, date), E_INVALIDARG);
  EXPECT_EQ(date.getSeconds(), -86401);
}

// The time of day at both ends of the axis (LLONG_MIN mod 86400 is 30592 s,
// LLONG_MAX mod 86400 is 55807 s), with no overflow on the way.
TEST(PLMCfgInDate, TextAtTheEndsOfTheAxis) {
  const std::string first = PLMCfgInDate(LLONG_MIN).toString().str();
  const std::string last = PLMCfgInDate(LLONG_MAX).toString().str();
  ASSERT_GE(first.size(), 10u);
  ASSERT_GE(last.size(), 10u);
  EXPECT_EQ(first.substr(first.size() - 10), "T08:29:52Z");
  EXPECT_EQ(last.substr(last.size() - 10), "T15:30:07Z");
}

// Every date has a text, and that text reads back to the same date.
TEST(PLMCfgInDate, TextReadsBackForEveryRange) {
  const long long seconds[] = {0, -1, 1, 86399, -86401, 1767225600, 253402300799, 253402300800,
                               -62167219201, std::numeric_limits<long long>::min(),
                               std::numeric_limits<long long>::max()};
  for (long long s : seconds) {
    const PLMCfgInDate date(s);
    PLMCfgInDate back(42);
    ASSERT_EQ(PLMCfgInDate::FromText(date.toString().ConvertToChar(), back), S_OK) << s;
    EXPECT_EQ(back.getSeconds(), s) << date.toString().ConvertToChar();
  }
}

TEST(PLMCfgInDate, FromTextRefusesOtherTexts) {
  const char* bad[] = {"", "2026-01-01", "026-01-01T00:00:00Z", "2026-13-01T00:00:00Z", "2026-02-30T00:00:00Z",
                       "2026-01-01T24:00:00Z", "2026-01-01T00:00:00", "+2026-01-01T00:00:00Z",
                       "2026-01-01T00:00:00Zx", "-292277022658-01-01T00:00:00Z", "9999999999999999-01-01T00:00:00Z"};
  for (const char* text : bad) {
    PLMCfgInDate date(7);
    EXPECT_EQ(PLMCfgInDate::FromText(text, date), E_INVALIDARG) << text;
    EXPECT_EQ(date.getSeconds(), 7) << text;
  }
  PLMCfgInDate none(7);
  EXPECT_EQ(PLMCfgInDate::FromText(nullptr, none), E_INVALIDARG);
}
