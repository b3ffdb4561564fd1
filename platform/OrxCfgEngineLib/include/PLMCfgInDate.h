#pragma once
// PLMCfgInDate: an instant on the engine's date axis, in whole seconds since
// 1970-01-01T00:00:00 UTC (negative before). Dates are ordered positions of
// the date criterion; ranges of dates are built from them.
#include "ORXResult.h"
#include "PLMCfgInObjectVal.h"

class PLMCfgInDate : public PLMCfgInObjectVal {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInDate)
public:
  explicit PLMCfgInDate(long long in_secondsSinceEpoch = 0) : m_seconds(in_secondsSinceEpoch) {}
  PLMCfgInDate(const PLMCfgInDate&) = default;
  PLMCfgInDate& operator=(const PLMCfgInDate&) = default;
  ~PLMCfgInDate() override;

  // The date of a UTC calendar day and time. E_INVALIDARG (out unchanged) for
  // a month outside 1..12, a day outside the month, or a time outside the day.
  static HRESULT FromCalendar(int in_year, int in_month, int in_day, int in_hour, int in_minute,
                              int in_second, PLMCfgInDate& out_date);

  // Reads the text form that toString writes: "YYYY-MM-DDThh:mm:ssZ", the
  // year with at least four digits and an optional '-', so every date the
  // engine holds reads back. E_INVALIDARG (out unchanged) for any other text
  // or a date outside the 64-bit range of seconds.
  static HRESULT FromText(const char* in_text, PLMCfgInDate& out_date);

  long long getSeconds() const { return m_seconds; }
  void setSeconds(long long in_seconds) { m_seconds = in_seconds; }

  friend bool operator==(const PLMCfgInDate& a, const PLMCfgInDate& b) { return a.m_seconds == b.m_seconds; }
  friend bool operator!=(const PLMCfgInDate& a, const PLMCfgInDate& b) { return a.m_seconds != b.m_seconds; }
  friend bool operator<(const PLMCfgInDate& a, const PLMCfgInDate& b) { return a.m_seconds < b.m_seconds; }
  friend bool operator<=(const PLMCfgInDate& a, const PLMCfgInDate& b) { return a.m_seconds <= b.m_seconds; }

  PLMCfgInString toString() const override;  // "YYYY-MM-DDThh:mm:ssZ" (years beyond 9999 or before 0 in full)
  unsigned int hash() const override;
  unsigned char equals(const PLMCfgInObjectVal& in_other) const override;
  PLMCfgInObjectVal& clone(char* in_place) const override;

private:
  long long m_seconds;
};
