/*
 * Converts between calendar fields or text and a signed count of seconds since
 * 1970-01-01T00:00:00Z, kept in m_seconds. FromCalendar and FromText check the fields, turn the
 * date into a day number and store the seconds; on failure they leave out_date as it was. toString
 * runs the other way, and hash and equals work on the bare count.
 */
#include "PLMCfgInDate.h"

#include <cstdio>
#include <limits>
#include <new>

PLMCFGIN_DEFINE_TYPE(PLMCfgInDate, PLMCfgInObjectVal)
PLMCFGIN_DEFINE_CLONE(PLMCfgInDate)

namespace {

// Days from 1970-01-01 to a proleptic Gregorian date, and back
// (H. Hinnant's civil calendar algorithms).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years start in March here, so the leap day falls last and January and February belong to the
  // year before. 1970-01-01 becomes year 1969, day 306, and comes out as 0.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years: -1 gives era -1 and year 399
  // within it.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The divisions take out the leap days, and the last one keeps the final day of an era in year
  // 399: for doe 146096, (146096 - 100 + 4 - 1) / 365 is 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m indexes the table and must be 1 to 12, so the callers test the month before they ask for its
// length.
int DaysInMonth(long long y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

}  // namespace

PLMCfgInDate::~PLMCfgInDate() = default;

HRESULT PLMCfgInDate::FromCalendar(int in_year, int in_month, int in_day, int in_hour, int in_minute, int in_second,
                                   PLMCfgInDate& out_date) {
  if (in_month < 1 || in_month > 12) return E_INVALIDARG;
  if (in_day < 1 || in_day > DaysInMonth(in_year, in_month)) return E_INVALIDARG;
  if (in_hour < 0 || in_hour > 23 || in_minute < 0 || in_minute > 59 || in_second < 0 || in_second > 59)
    return E_INVALIDARG;
  long long days = DaysFromCivil(in_year, static_cast<unsigned>(in_month), static_cast<unsigned>(in_day));
  out_date.m_seconds = days * 86400 + in_hour * 3600LL + in_minute * 60LL + in_second;
  return S_OK;
}

HRESULT PLMCfgInDate::FromText(const char* in_text, PLMCfgInDate& out_date) {
  if (!in_text) return E_INVALIDARG;
  const char* p = in_text;
  const bool negative = *p == '-';
  if (negative) ++p;
  long long year = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    if (digits == 15) return E_INVALIDARG;  // far beyond the range of seconds
    year = year * 10 + (*p - '0');
  }
  if (digits < 4) return E_INVALIDARG;
  if (negative) year = -year;
  // The rest has the fixed form "-MM-DDThh:mm:ssZ".
  const char* form = "-dd-ddTdd:dd:ddZ";
  for (int i = 0; i < 16; ++i) {
    // The terminator matches no position of the form, so text that is too short fails here before
    // anything past its end is read.
    const char c = p[i];
    if (form[i] == 'd' ? (c < '0' || c > '9') : c != form[i]) return E_INVALIDARG;
  }
  if (p[16]) return E_INVALIDARG;
  auto num = [p](int at) { return (p[at] - '0') * 10 + (p[at + 1] - '0'); };
  const int month = num(1), day = num(4), hour = num(7), minute = num(10), second = num(13);
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return E_INVALIDARG;
  // Two digits cannot give a negative number, so only the upper bounds are tested; a leap second
  // written as 60 is refused.
  if (hour > 23 || minute > 59 || second > 59) return E_INVALIDARG;
  const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // Wide arithmetic: the first day of the range starts before its first second.
  const __int128 seconds = static_cast<__int128>(days) * 86400 + hour * 3600LL + minute * 60LL + second;
  if (seconds < std::numeric_limits<long long>::min() || seconds > std::numeric_limits<long long>::max())
    return E_INVALIDARG;
  out_date.m_seconds = static_cast<long long>(seconds);
  return S_OK;
}

PLMCfgInString PLMCfgInDate::toString() const {
  // Floor division without negating: every 64-bit count of seconds has a text.
  long long days = m_seconds / 86400;
  long long rest = m_seconds % 86400;
  // A count of -1 gives days 0 and rest -1, corrected to day -1 and 86399, which prints as
  // 1969-12-31T23:59:59Z.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  long long y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  char text[64];
  // The year's magnitude in at least four digits, a '-' before it when negative.
  std::snprintf(text, sizeof text, "%s%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", y < 0 ? "-" : "", y < 0 ? -y : y, m, d,
                rest / 3600, (rest / 60) % 60, rest % 60);
  return PLMCfgInString(text);
}

unsigned int PLMCfgInDate::hash() const {
  return BinHashFunc(reinterpret_cast<const char*>(&m_seconds), sizeof m_seconds);
}

unsigned char PLMCfgInDate::equals(const PLMCfgInObjectVal& in_other) const {
  // The types must match exactly, which also makes the cast below valid.
  if (in_other.dType() != dType()) return 0;
  return static_cast<const PLMCfgInDate&>(in_other).m_seconds == m_seconds ? 1 : 0;
}
