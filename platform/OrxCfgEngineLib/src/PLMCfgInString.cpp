/*
 * Holds UTF-8 text as a value object and converts UTF-16 into it. BuildFromUCChar joins surrogate
 * pairs into code points, and AppendUtf8 writes each code point as one to four bytes. hash and
 * equals go by the exact bytes, while IsEqual can also ignore ASCII case.
 */
#include "PLMCfgInString.h"

#include <cstring>
#include <new>

PLMCFGIN_DEFINE_TYPE(PLMCfgInString, PLMCfgInObjectVal)
PLMCFGIN_DEFINE_CLONE(PLMCfgInString)

namespace {

void AppendUtf8(std::string& io_text, unsigned int in_code) {
  if (in_code < 0x80) {
    io_text += static_cast<char>(in_code);
  } else if (in_code < 0x800) {
    // 0xE9 becomes 0xC3 0xA9: the top bits go into the lead byte and the low six into the next.
    io_text += static_cast<char>(0xC0 | (in_code >> 6));
    io_text += static_cast<char>(0x80 | (in_code & 0x3F));
  } else if (in_code < 0x10000) {
    // 0x20AC becomes 0xE2 0x82 0xAC.
    io_text += static_cast<char>(0xE0 | (in_code >> 12));
    io_text += static_cast<char>(0x80 | ((in_code >> 6) & 0x3F));
    io_text += static_cast<char>(0x80 | (in_code & 0x3F));
  } else {
    io_text += static_cast<char>(0xF0 | (in_code >> 18));
    io_text += static_cast<char>(0x80 | ((in_code >> 12) & 0x3F));
    io_text += static_cast<char>(0x80 | ((in_code >> 6) & 0x3F));
    io_text += static_cast<char>(0x80 | (in_code & 0x3F));
  }
}

// Bytes of multi-byte sequences pass unchanged, so accented letters keep their case.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

PLMCfgInString::PLMCfgInString(const char* in_utf8) : m_text(in_utf8 ? in_utf8 : "") {}

// in_bytes decides the length, so zero bytes inside the text are kept; a null pointer gives empty
// text.
PLMCfgInString::PLMCfgInString(const char* in_utf8, size_t in_bytes)
    : m_text(in_utf8 ? std::string(in_utf8, in_bytes) : std::string()) {}

PLMCfgInString::~PLMCfgInString() = default;

HRESULT PLMCfgInString::BuildFromUCChar(const char16_t* in_chars, int in_length) {
  // Null is allowed with length 0 and yields empty text.
  if (in_length < 0 || (!in_chars && in_length > 0)) return E_INVALIDARG;
  std::string text;
  text.reserve(static_cast<size_t>(in_length));
  for (int i = 0; i < in_length; ++i) {
    unsigned int c = in_chars[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in_length && in_chars[i + 1] >= 0xDC00 && in_chars[i + 1] <= 0xDFFF) {
      // The pair 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<unsigned int>(in_chars[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // lone surrogate
    }
    AppendUtf8(text, c);
  }
  // The new text goes in only when complete; refused input leaves the old text in place.
  m_text.swap(text);
  return S_OK;
}

HRESULT PLMCfgInString::BuildFromUCChar(const unsigned short* in_chars, int in_length) {
  return BuildFromUCChar(reinterpret_cast<const char16_t*>(in_chars), in_length);
}

int PLMCfgInString::GetLengthInChar() const {
  // Counts every byte that does not continue a multi-byte sequence, as
  // ORXUnicodeString does for well-formed text.
  return ORXUnicodeString(m_text).GetLengthInChar();
}

int PLMCfgInString::IsEqual(const PLMCfgInString& in_other, int in_mode) const {
  if (in_mode != 0) return m_text == in_other.m_text ? 1 : 0;
  // Lowering ASCII letters never changes the byte count, so texts of different sizes cannot match.
  if (m_text.size() != in_other.m_text.size()) return 0;
  for (size_t i = 0; i < m_text.size(); ++i)
    if (AsciiLower(m_text[i]) != AsciiLower(in_other.m_text[i])) return 0;
  return 1;
}

unsigned int PLMCfgInString::hash() const {
  return BinHashFunc(m_text.data(), static_cast<unsigned int>(m_text.size()));
}

unsigned char PLMCfgInString::equals(const PLMCfgInObjectVal& in_other) const {
  if (in_other.dType() != dType()) return 0;
  return static_cast<const PLMCfgInString&>(in_other).m_text == m_text ? 1 : 0;
}
