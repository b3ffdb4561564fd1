/*
 * Turns attribute texts into an int or a number of seconds, answering false with the output
 * untouched when the text is refused.
 */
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
    // Checking after each digit keeps v far below overflow of long long; the extra 1 lets
    // "-2147483648" through until the sign is applied.
    if (v > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  out_value = static_cast<int>(v);
  return true;
}

bool ParseDate(const char* in_text, long long& out_seconds) {
  // The engine's own text form, so that every date written reads back.
  PLMCfgInDate date;
  if (FAILED(PLMCfgInDate::FromText(in_text, date))) return false;
  out_seconds = date.getSeconds();
  return true;
}

}  // namespace ORXCfgXMLElementCheck
