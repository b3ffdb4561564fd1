/*
 * Checks strings against the characters XML 1.0 allows and escapes values for attributes. The
 * functions share no state, and the name check falls back on the text check for non-ASCII names.
 * Escaping validates nothing, so a control character or broken UTF-8 passes through it unchanged.
 */
#include "ORXCfgXMLText.h"

#include <cstdint>

namespace ORXCfgXMLText {

bool IsValidXMLText(const std::string& in_text) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in_text.data());
  const unsigned char* end = p + in_text.size();
  while (p < end) {
    uint32_t c = *p;
    int more = 0;
    if (c < 0x80) {
      if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return false;
      ++p;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F; more = 1;
      if (c < 0x02) return false;  // overlong
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F; more = 2;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07; more = 3;
    } else {
      return false;
    }
    // The lead byte counts in end - p, so a two-byte sequence needs a difference of at least 2;
    // this keeps the loop below inside the string.
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      c = (c << 6) | (p[i] & 0x3F);
    }
    // Overlong forms are refused: E0 80 AF would decode to 0x2F, which one byte already encodes.
    if (more == 2 && c < 0x800) return false;
    if (more == 3 && (c < 0x10000 || c > 0x10FFFF)) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    p += more + 1;
  }
  return true;
}

bool IsValidName(const std::string& in_name) {
  if (in_name.empty()) return false;
  // Every ASCII byte the loop below lets through is valid text, so the text
  // check is needed only for a name with other bytes.
  bool ascii = true;
  for (char c : in_name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii && !IsValidXMLText(in_name)) return false;
  for (size_t i = 0; i < in_name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in_name[i]);
    // Every non-ASCII character counts as a letter, even in first place.
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
    bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (i == 0 ? !letter : !(letter || other)) return false;
  }
  return true;
}

void AppendEscapedAttribute(std::string& io_out, const std::string& in_text) {
  // Runs without a character to escape are copied at once.
  const char* p = in_text.data();
  const char* end = p + in_text.size();
  const char* run = p;
  for (; p < end; ++p) {
    const char* entity;
    switch (*p) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      // Written raw, tab and line ends would be normalized to spaces when the attribute is parsed.
      case '\t': entity = "&#9;"; break;
      case '\n': entity = "&#10;"; break;
      case '\r': entity = "&#13;"; break;
      default: continue;
    }
    // For a<b this appends a, then the entity; the b follows after the loop.
    io_out.append(run, p);
    io_out += entity;
    run = p + 1;
  }
  io_out.append(run, end);
}

}  // namespace ORXCfgXMLText
