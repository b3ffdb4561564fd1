#include "ORXCfgXMLWriter.h"

#include <set>

#include "ORXCfgXMLText.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInString.h"

namespace {
constexpr size_t kPairwiseAttributes = 16;
}

ORXCfgXMLWriter::ORXCfgXMLWriter() = default;
ORXCfgXMLWriter::~ORXCfgXMLWriter() = default;

HRESULT ORXCfgXMLWriter::WriteStartDocument() {
  if (m_state != Created) return E_FAIL;
  m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  m_state = Started;
  return S_OK;
}

void ORXCfgXMLWriter::ClosePendingStartTag() {
  if (m_pendingStartTag) {
    m_text += ">\n";
    m_pendingStartTag = false;
  }
}

HRESULT ORXCfgXMLWriter::WriteElement(const std::string& in_name, const Attributes& in_attributes,
                                      bool in_empty) {
  if (m_state != Started && m_state != Open) return E_FAIL;
  if (!ORXCfgXMLText::IsValidName(in_name)) return E_INVALIDARG;
  for (const auto& a : in_attributes)
    if (!ORXCfgXMLText::IsValidName(a.first) || !ORXCfgXMLText::IsValidXMLText(a.second)) return E_INVALIDARG;
  // No attribute twice: pairwise for the few an element usually has.
  if (in_attributes.size() <= kPairwiseAttributes) {
    for (size_t i = 1; i < in_attributes.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (in_attributes[i].first == in_attributes[j].first) return E_INVALIDARG;
  } else {
    std::set<std::string> seen;
    for (const auto& a : in_attributes)
      if (!seen.insert(a.first).second) return E_INVALIDARG;
  }
  ClosePendingStartTag();
  m_text.append(2 * m_open.size(), ' ');
  m_text += '<';
  m_text += in_name;
  for (const auto& a : in_attributes) {
    m_text += ' ';
    m_text += a.first;
    m_text += "=\"";
    ORXCfgXMLText::AppendEscapedAttribute(m_text, a.second);
    m_text += '"';
  }
  if (in_empty) {
    m_text += "/>\n";
    m_state = m_open.empty() ? Closed : Open;
  } else {
    m_pendingStartTag = true;
    m_open.push_back(in_name);
    m_state = Open;
  }
  return S_OK;
}

HRESULT ORXCfgXMLWriter::WriteStartElement(const std::string& in_name, const Attributes& in_attributes) {
  return WriteElement(in_name, in_attributes, false);
}

HRESULT ORXCfgXMLWriter::WriteEmptyElement(const std::string& in_name, const Attributes& in_attributes) {
  return WriteElement(in_name, in_attributes, true);
}

HRESULT ORXCfgXMLWriter::ToAttributes(const PLMCfgInListVal* in_pNames, const PLMCfgInListVal* in_pValues,
                                      Attributes& out_attributes) const {
  out_attributes.clear();
  int n = in_pNames ? in_pNames->GetLength() : 0;
  int v = in_pValues ? in_pValues->GetLength() : 0;
  if (n != v) return E_INVALIDARG;
  for (int i = 0; i < n; ++i) {
    const PLMCfgInString* name = PLMCfgInString::cast(in_pNames->Get(i));
    const PLMCfgInString* value = PLMCfgInString::cast(in_pValues->Get(i));
    if (!name || !value) return E_INVALIDARG;
    out_attributes.emplace_back(std::string(name->str()), std::string(value->str()));
  }
  return S_OK;
}

HRESULT ORXCfgXMLWriter::WriteStartElement(const PLMCfgInString& in_name, const PLMCfgInListVal* in_pNames,
                                           const PLMCfgInListVal* in_pValues) {
  Attributes attributes;
  HRESULT rc = ToAttributes(in_pNames, in_pValues, attributes);
  if (FAILED(rc)) return rc;
  return WriteElement(in_name.str(), attributes, false);
}

HRESULT ORXCfgXMLWriter::WriteEmptyElement(const PLMCfgInString& in_name, const PLMCfgInListVal* in_pNames,
                                           const PLMCfgInListVal* in_pValues) {
  Attributes attributes;
  HRESULT rc = ToAttributes(in_pNames, in_pValues, attributes);
  if (FAILED(rc)) return rc;
  return WriteElement(in_name.str(), attributes, true);
}

HRESULT ORXCfgXMLWriter::WriteEndElement() {
  if (m_state != Open || m_open.empty()) return E_FAIL;
  if (m_pendingStartTag) {
    m_text += "/>\n";
    m_pendingStartTag = false;
  } else {
    m_text.append(2 * (m_open.size() - 1), ' ');
    m_text += "</";
    m_text += m_open.back();
    m_text += ">\n";
  }
  m_open.pop_back();
  if (m_open.empty()) m_state = Closed;
  return S_OK;
}

HRESULT ORXCfgXMLWriter::WriteEndDocument() {
  if (m_state != Closed) return E_FAIL;
  m_state = Ended;
  return S_OK;
}

HRESULT ORXCfgXMLWriter::GetGeneratedXML(ORXUnicodeString& out_xml) const {
  if (m_state != Ended) return E_FAIL;
  out_xml = ORXUnicodeString(m_text);
  return S_OK;
}
