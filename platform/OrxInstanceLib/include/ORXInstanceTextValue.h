#pragma once
// ORXInstanceTextValue: an attribute value that holds a text.
//   ORXIValue* v = ORXInstanceTextValue::Create("Bracket");   // one reference, or null
#include "ORXIInstance.h"
#include "ORXImplementation.h"

class ORXInstanceTextValue : public ORXImplementationBase<ORXInstanceTextValue, ORXIValue> {
public:
  static const ORXClassDescription& ClassDescription();
  // A new value with one reference; null when memory runs out.
  static ORXIValue* Create(const ORXUnicodeString& in_text);
  ORXUnicodeString GetText() const override { return m_text; }

private:
  explicit ORXInstanceTextValue(const ORXUnicodeString& in_text) : m_text(in_text) {}
  const ORXUnicodeString m_text;
};
