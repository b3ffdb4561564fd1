#pragma once
// PLMCfgInString: the engine's text value, held as UTF-8 (names, revisions,
// messages, trace texts). Lengths count characters (code points).
#include <string>

#include "ORXResult.h"
#include "ORXUnicodeString.h"
#include "PLMCfgInObjectVal.h"

class PLMCfgInString : public PLMCfgInObjectVal {
  PLMCFGIN_DECLARE_TYPE(PLMCfgInString)
public:
  PLMCfgInString() = default;
  PLMCfgInString(const char* in_utf8);  // null gives the empty text
  PLMCfgInString(const char* in_utf8, size_t in_bytes);
  PLMCfgInString(const std::string& in_utf8) : m_text(in_utf8) {}
  PLMCfgInString(const ORXUnicodeString& in_text) : m_text(in_text.str()) {}
  PLMCfgInString(const PLMCfgInString&) = default;
  PLMCfgInString& operator=(const PLMCfgInString&) = default;
  ~PLMCfgInString() override;

  // Replaces the text with in_length UTF-16 code units. A lone surrogate
  // becomes U+FFFD. E_INVALIDARG (text unchanged) for a null in_chars with a
  // positive length or a negative length; S_OK otherwise.
  HRESULT BuildFromUCChar(const char16_t* in_chars, int in_length);
  HRESULT BuildFromUCChar(const unsigned short* in_chars, int in_length);

  const char* ConvertToChar() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }
  ORXUnicodeString ToUnicodeString() const { return ORXUnicodeString(m_text); }
  int GetLengthInChar() const;
  size_t GetLengthInByte() const { return m_text.size(); }
  bool IsEmpty() const { return m_text.empty(); }

  // 1 when both texts are equal: in_mode 1 compares exactly, 0 ignores ASCII case.
  int IsEqual(const PLMCfgInString& in_other, int in_mode = 1) const;

  PLMCfgInString& Append(const PLMCfgInString& in_text) { m_text += in_text.m_text; return *this; }
  PLMCfgInString& operator+=(const PLMCfgInString& in_text) { return Append(in_text); }
  PLMCfgInString& operator+=(const char* in_text) { if (in_text) m_text += in_text; return *this; }
  friend PLMCfgInString operator+(PLMCfgInString a, const PLMCfgInString& b) { a += b; return a; }
  friend PLMCfgInString operator+(PLMCfgInString a, const char* b) { a += b; return a; }
  friend bool operator==(const PLMCfgInString& a, const PLMCfgInString& b) { return a.m_text == b.m_text; }
  friend bool operator!=(const PLMCfgInString& a, const PLMCfgInString& b) { return a.m_text != b.m_text; }
  friend bool operator<(const PLMCfgInString& a, const PLMCfgInString& b) { return a.m_text < b.m_text; }

  PLMCfgInString toString() const override { return *this; }
  unsigned int hash() const override;
  unsigned char equals(const PLMCfgInObjectVal& in_other) const override;
  PLMCfgInObjectVal& clone(char* in_place) const override;

private:
  std::string m_text;
};

namespace std {
template <> struct hash<PLMCfgInString> {
  size_t operator()(const PLMCfgInString& s) const { return s.hash(); }
};
}  // namespace std
