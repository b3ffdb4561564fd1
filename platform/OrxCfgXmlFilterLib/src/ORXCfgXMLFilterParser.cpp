/*
 * Both conversions pass the physical and logical parts through one shared check and assign their
 * output only after it succeeds, so a refused input leaves the caller's object unchanged.
 */
#include "ORXCfgXMLFilterParser.h"

#include <string>

#include "PLMCfgInString.h"

namespace {

bool IsValidPart(const std::string& in_part) {
  if (in_part.empty() || in_part.size() > static_cast<size_t>(ORXCfgXMLFilterParser::MaxPartBytes)) return false;
  for (size_t i = 0; i < in_part.size();) {
    const unsigned char c = static_cast<unsigned char>(in_part[i]);
    if (c < 0x20 || c == 0x7F || c == '|') return false;
    // Well-formed UTF-8: a lead byte and its continuation bytes.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // The length test keeps the loop below inside the string. Lead bytes C0 and C1 could only
    // spell ASCII in two bytes: C1 BC would be a second form of "|".
    if (n == 0 || i + n > in_part.size() || (n == 2 && c < 0xC2)) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(in_part[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

HRESULT ORXCfgXMLFilterParser::ConvertPLMIDToPLMString(const ORXPLMID& in_id, PLMCfgInString& out_text) {
  if (in_id.IsNull() || !IsValidPart(in_id.GetPhysicalId().str()) || !IsValidPart(in_id.GetLogicalId().str()))
    return E_INVALIDARG;
  out_text = PLMCfgInString(in_id.ToString(1).str());
  return S_OK;
}

HRESULT ORXCfgXMLFilterParser::ConvertStringToPLMID(const ORXUnicodeString& in_text, ORXPLMID& out_id) {
  const std::string& text = in_text.str();
  // 512 + 1 + 512 = 1025 bytes at most, tested before any part is copied.
  if (text.size() > static_cast<size_t>(2 * MaxPartBytes + 1)) return E_INVALIDARG;
  const size_t bar = text.find('|');
  // Without a bar, npos makes this the whole text.
  const std::string physical = text.substr(0, bar);
  const std::string logical = bar == std::string::npos ? std::string() : text.substr(bar + 1);
  if (!IsValidPart(physical)) return E_INVALIDARG;
  // Refuses "a|" (empty logical part), "a|b|c" (the logical part "b|c" holds a bar) and "a|a",
  // whose only form is "a".
  if (bar != std::string::npos && (!IsValidPart(logical) || logical == physical)) return E_INVALIDARG;
  out_id = ORXPLMID(physical, logical);
  return S_OK;
}
