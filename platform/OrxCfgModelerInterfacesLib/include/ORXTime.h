#pragma once
// ORXTime: a point in time, in whole seconds since 1970-01-01T00:00:00Z.
#include "ORXResult.h"

class PLMCfgInDate;

class ORXTime {
public:
  explicit ORXTime(long long in_secondsSinceEpoch = 0) : m_seconds(in_secondsSinceEpoch) {}
  long long GetSeconds() const { return m_seconds; }
  // The same instant as the engine's date. Cannot fail.
  HRESULT ConvertToEngineDate(PLMCfgInDate& out_date) const;
  friend bool operator==(const ORXTime& a, const ORXTime& b) { return a.m_seconds == b.m_seconds; }

private:
  long long m_seconds;
};
