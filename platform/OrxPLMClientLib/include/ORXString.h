#pragma once
// ORXString: a narrow text value (names of entity kinds and keys).
#include <string>

class ORXString {
public:
  ORXString() = default;
  ORXString(const char* in_text) : m_text(in_text ? in_text : "") {}
  const char* ConvertToChar() const { return m_text.c_str(); }
  bool IsEmpty() const { return m_text.empty(); }
  friend bool operator==(const ORXString& a, const ORXString& b) { return a.m_text == b.m_text; }
  friend bool operator!=(const ORXString& a, const ORXString& b) { return a.m_text != b.m_text; }

private:
  std::string m_text;
};
