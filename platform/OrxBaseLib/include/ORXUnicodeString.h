#pragma once
// ORXUnicodeString: an immutable-by-default Unicode text value, held as UTF-8.
// Lengths and positions count characters (code points), not bytes; positions
// start at 0. Invalid UTF-8 given to the constructors is kept byte for byte
// and each invalid byte counts as one character.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class ORXUnicodeString {
public:
  ORXUnicodeString() = default;
  ORXUnicodeString(const char* utf8);  // null gives the empty text
  ORXUnicodeString(const char* utf8, size_t bytes);
  ORXUnicodeString(const std::string& utf8) : m_text(utf8) {}
  ORXUnicodeString(std::string&& utf8) : m_text(std::move(utf8)) {}

  // Decimal text of a number.
  static ORXUnicodeString FromInt(long long value);
  static ORXUnicodeString FromUnsigned(unsigned long long value);

  // Number of characters.
  int GetLengthInChar() const;
  bool IsEmpty() const { return m_text.empty(); }

  // The UTF-8 bytes.
  const char* ConvertToChar() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }
  size_t ByteLength() const { return m_text.size(); }

  // Position (in characters, from 0) of the first occurrence of in_text at or
  // after character in_start, or -1 when there is none. in_mode 1 compares
  // exactly; 0 ignores ASCII case. An empty in_text is found at in_start.
  int SearchSubString(const ORXUnicodeString& in_text, int in_start = 0, int in_mode = 1) const;

  // in_count characters from character in_start (clamped to the text).
  ORXUnicodeString SubString(int in_start, int in_count) const;

  ORXUnicodeString& Append(const ORXUnicodeString& in_text) { m_text += in_text.m_text; return *this; }
  ORXUnicodeString& operator+=(const ORXUnicodeString& in_text) { return Append(in_text); }
  ORXUnicodeString& operator+=(const char* in_text) { if (in_text) m_text += in_text; return *this; }

  friend ORXUnicodeString operator+(ORXUnicodeString a, const ORXUnicodeString& b) { a += b; return a; }
  friend ORXUnicodeString operator+(ORXUnicodeString a, const char* b) { a += b; return a; }
  friend ORXUnicodeString operator+(const char* a, const ORXUnicodeString& b) { return ORXUnicodeString(a) + b; }

  friend bool operator==(const ORXUnicodeString& a, const ORXUnicodeString& b) { return a.m_text == b.m_text; }
  friend bool operator!=(const ORXUnicodeString& a, const ORXUnicodeString& b) { return a.m_text != b.m_text; }
  friend bool operator<(const ORXUnicodeString& a, const ORXUnicodeString& b) { return a.m_text < b.m_text; }
  friend bool operator==(const ORXUnicodeString& a, const char* b) { return a.m_text == (b ? b : ""); }
  friend bool operator!=(const ORXUnicodeString& a, const char* b) { return !(a == b); }

  size_t Hash() const { return std::hash<std::string>()(m_text); }

private:
  std::string m_text;
};

std::ostream& operator<<(std::ostream& os, const ORXUnicodeString& s);

namespace std {
template <> struct hash<ORXUnicodeString> {
  size_t operator()(const ORXUnicodeString& s) const { return s.Hash(); }
};
}  // namespace std
