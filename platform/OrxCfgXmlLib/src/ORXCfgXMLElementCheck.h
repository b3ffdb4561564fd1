#pragma once
// Attribute checking shared by the readers: every attribute of an element
// must be one the dialect lists for it, required ones must be present, and
// the messages name the element and the attribute.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ORXCfgXMLSaxReader.h"

namespace ORXCfgXMLElementCheck {

struct AttributeSpec {
  const char* name;
  bool required;
};

// The attributes of one start tag, after the check; valid while the
// reader's event is being handled. Check files each value under the
// attribute's place in the element's list, so that Get compares the asked
// name with the element's few names rather than with the text's.
class Attributes {
public:
  static constexpr size_t kMaxSpecs = 16;

  // Null when absent.
  const char* Get(const char* in_name) const {
    if (m_count > kMaxSpecs) {
      if (!m_items) return nullptr;
      for (const auto& a : *m_items)
        if (std::strcmp(a.name, in_name) == 0) return a.value;
      return nullptr;
    }
    // Callers ask with the constants the element's list was made of: look for
    // the same pointer first, and compare texts only when none is.
    for (size_t i = 0; i < m_count; ++i)
      if (m_names[i] == in_name) return m_values[i];
    for (size_t i = 0; i < m_count; ++i)
      if (std::strcmp(m_names[i], in_name) == 0) return m_values[i];
    return nullptr;
  }
  // Whether the tag has an attribute that its element's list does not require.
  bool HasOptional() const { return m_optional != 0; }

  const std::vector<ORXCfgXMLAttribute>* m_items = nullptr;
  size_t m_count = 0;  // the element's attribute names; beyond kMaxSpecs, m_items is searched
  size_t m_optional = 0;
  const char* m_names[kMaxSpecs];
  const char* m_values[kMaxSpecs];
};

inline std::string Quote(const std::string& in_text) { return "\"" + in_text + "\""; }

// The same NUL-terminated texts; inline, as the names compared are a few bytes.
inline bool SameText(const char* in_a, const char* in_b) {
  while (*in_a && *in_a == *in_b) ++in_a, ++in_b;
  return *in_a == *in_b;
}

// Checks in_attributes of element in_element against in_specs. On a problem
// it fails the reader (status 3) and answers false.
inline bool Check(ORXCfgXMLSaxReader& io_reader, const char* in_element,
                  const std::vector<ORXCfgXMLAttribute>& in_attributes, std::initializer_list<AttributeSpec> in_specs,
                  Attributes& out_attributes) {
  const AttributeSpec* specs = in_specs.begin();
  const size_t count = in_specs.size();
  out_attributes.m_items = &in_attributes;
  out_attributes.m_count = count;
  out_attributes.m_optional = 0;
  const bool filed = count <= Attributes::kMaxSpecs;
  if (filed) {
    for (size_t i = 0; i < count; ++i) {
      out_attributes.m_names[i] = specs[i].name;
      out_attributes.m_values[i] = nullptr;
    }
  }
  for (const auto& a : in_attributes) {
    size_t i = 0;
    while (i < count && !SameText(specs[i].name, a.name)) ++i;
    if (i == count) {
      io_reader.Fail(ORXCfgXMLStatus_Invalid,
                     "unknown attribute " + Quote(a.name) + " on " + Quote(in_element));
      return false;
    }
    // XML refuses a duplicate attribute, so each place is filled once.
    if (filed) out_attributes.m_values[i] = a.value;
    if (!specs[i].required) ++out_attributes.m_optional;
  }
  for (size_t i = 0; i < count; ++i) {
    if (specs[i].required && !(filed ? out_attributes.m_values[i] : out_attributes.Get(specs[i].name))) {
      io_reader.Fail(ORXCfgXMLStatus_Invalid,
                     "missing attribute " + Quote(specs[i].name) + " on " + Quote(in_element));
      return false;
    }
  }
  return true;
}

[[gnu::cold]] inline bool BadValue(ORXCfgXMLSaxReader& io_reader, const char* in_element, const char* in_attribute,
                     const std::string& in_value, const std::string& in_why = std::string()) {
  io_reader.Fail(ORXCfgXMLStatus_Invalid, "bad value " + Quote(in_value) + " of attribute " + Quote(in_attribute) +
                                              " on " + Quote(in_element) + (in_why.empty() ? "" : ": " + in_why));
  return false;
}

[[gnu::cold]] inline bool UnknownElement(ORXCfgXMLSaxReader& io_reader, const char* in_element, const char* in_parent) {
  io_reader.Fail(ORXCfgXMLStatus_Invalid,
                 in_parent ? "unknown element " + Quote(in_element) + " in " + Quote(in_parent)
                           : "unknown root element " + Quote(in_element));
  return false;
}

// Parses "true" / "false".
inline bool ParseBool(const char* in_text, bool& out_value) {
  if (std::strcmp(in_text, "true") == 0) { out_value = true; return true; }
  if (std::strcmp(in_text, "false") == 0) { out_value = false; return true; }
  return false;
}

// Parses a decimal integer with an optional '-' that fits in int.
bool ParseInt(const char* in_text, int& out_value);
// Parses "YYYY-MM-DDThh:mm:ssZ" into seconds since the epoch.
bool ParseDate(const char* in_text, long long& out_seconds);

}  // namespace ORXCfgXMLElementCheck
