/*
 * Walks UTF-8 text one sequence at a time to translate between character positions and byte
 * offsets. SequenceLength decides the size of each step, so lengths, searches and substrings agree
 * on where characters start, also in invalid text. No index is kept, so a position lookup scans
 * from the start of the text.
 */
#include "ORXUnicodeString.h"

#include <cstring>
#include <ostream>

namespace {

// Byte length of the UTF-8 sequence that starts with lead byte c; an invalid
// lead byte (or a truncated sequence) counts as one character of one byte.
size_t SequenceLength(const std::string& s, size_t pos) {
  const unsigned char c = static_cast<unsigned char>(s[pos]);
  size_t n = 1;
  // Bytes from 0xF8 up fail this test and get 1 from the next one; stray continuation bytes (0x80
  // to 0xBF) match no test and keep 1.
  if (c >= 0xF0 && c < 0xF8) n = 4;
  else if (c >= 0xE0) n = (c < 0xF0) ? 3 : 1;
  else if (c >= 0xC0) n = 2;
  // The size test must come before the loop, which would otherwise read past the end. A text
  // ending in E2 82 counts those bytes as two characters.
  if (n == 1 || pos + n > s.size()) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[pos + i]) & 0xC0) != 0x80) return 1;
  return n;
}

// Byte offset of character in_char (the end of the text when beyond it).
size_t ByteOffset(const std::string& s, int in_char) {
  size_t pos = 0;
  for (int i = 0; i < in_char && pos < s.size(); ++i) pos += SequenceLength(s, pos);
  return pos;
}

int CharIndex(const std::string& s, size_t byte) {
  int n = 0;
  for (size_t pos = 0; pos < byte && pos < s.size(); pos += SequenceLength(s, pos)) ++n;
  return n;
}

bool EqualAt(const std::string& hay, size_t at, const std::string& needle, bool exact) {
  if (at + needle.size() > hay.size()) return false;
  for (size_t i = 0; i < needle.size(); ++i) {
    char a = hay[at + i], b = needle[i];
    if (!exact) {
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    }
    if (a != b) return false;
  }
  return true;
}

}  // namespace

ORXUnicodeString::ORXUnicodeString(const char* utf8) : m_text(utf8 ? utf8 : "") {}

ORXUnicodeString::ORXUnicodeString(const char* utf8, size_t bytes)
    : m_text(utf8 ? std::string(utf8, bytes) : std::string()) {}

ORXUnicodeString ORXUnicodeString::FromInt(long long value) { return ORXUnicodeString(std::to_string(value)); }

ORXUnicodeString ORXUnicodeString::FromUnsigned(unsigned long long value) {
  return ORXUnicodeString(std::to_string(value));
}

int ORXUnicodeString::GetLengthInChar() const { return CharIndex(m_text, m_text.size()); }

int ORXUnicodeString::SearchSubString(const ORXUnicodeString& in_text, int in_start, int in_mode) const {
  if (in_start < 0) in_start = 0;
  if (in_start > GetLengthInChar()) return -1;
  const bool exact = in_mode != 0;
  // Steps by whole characters, so no match starts inside a valid sequence. pos may equal the size
  // so that an empty in_text is found at the end: searching "ab" from 2 gives 2.
  for (size_t pos = ByteOffset(m_text, in_start); pos <= m_text.size(); pos += SequenceLength(m_text, pos)) {
    if (EqualAt(m_text, pos, in_text.m_text, exact)) return CharIndex(m_text, pos);
    if (pos == m_text.size()) break;
  }
  return -1;
}

ORXUnicodeString ORXUnicodeString::SubString(int in_start, int in_count) const {
  if (in_start < 0) in_start = 0;
  if (in_count <= 0) return ORXUnicodeString();
  const size_t begin = ByteOffset(m_text, in_start);
  size_t end = begin;
  // A count beyond the text stops at its end: SubString(1, 5) of "abc" gives "bc".
  for (int i = 0; i < in_count && end < m_text.size(); ++i) end += SequenceLength(m_text, end);
  return ORXUnicodeString(m_text.substr(begin, end - begin));
}

std::ostream& operator<<(std::ostream& os, const ORXUnicodeString& s) { return os << s.str(); }
