#include "ORXCfgXMLElementCheck.h"

#include <climits>

#include "PLMCfgInDate.h"

namespace ORXCfgXMLElementCheck {

bool ParseInt(const char* in_text, int& out_value) {
  const char* p = in_text;
  bool negative = *p == '-';
  if (negative) ++p;
  if (!*p) return false;
  long long v = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  out_value = static_cast<int>(v);
  return true;
}

bool ParseDate(const char* in_text, long long& out_seconds) {
  // Fixed form, 20 characters.
  const char* form = "dddd-dd-ddTdd:dd:ddZ";
  for (int i = 0; i < 20; ++i) {
    char c = in_text[i];
    if (form[i] == 'd' ? (c < '0' || c > '9') : c != form[i]) return false;
  }
  if (in_text[20]) return false;
  auto num = [&](int at, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v * 10 + (in_text[at + i] - '0');
    return v;
  };
  PLMCfgInDate date;
  if (FAILED(PLMCfgInDate::FromCalendar(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2), date)))
    return false;
  out_seconds = date.getSeconds();
  return true;
}

}  // namespace ORXCfgXMLElementCheck
