/*
 * Builds a UTF-8 XML document in memory, one element at a time, and hands the text out once the
 * root element is closed. Calls must run in the order WriteStartDocument, one root with its nested
 * elements, WriteEndDocument, then GetGeneratedXML or TakeGeneratedXML; m_state tracks this and a
 * call out of turn gets E_FAIL. The element overloads all end in one WriteElement, which refuses
 * bad names, repeated attributes and invalid values without leaving a trace in the document. Only
 * the first m_used bytes of m_text are document, the rest is spare room. m_open stacks the names
 * of the open elements and so also gives the indent.
 */
#include "ORXCfgXMLWriter.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "ORXCfgXMLText.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInString.h"

namespace {
// At this limit the pairwise check costs at most 16 * 15 / 2 = 120 comparisons and allocates
// nothing.
constexpr size_t kPairwiseAttributes = 16;
constexpr size_t kFirstCapacity = 1024;  // bytes of text
constexpr size_t kFirstDepth = 8;        // open elements

// The bytes of printable ASCII that need no escaping.
struct PlainTable {
  bool plain[256];
  constexpr PlainTable() : plain() {
    // Control characters such as tab and newline, and bytes from 0x80 up, stay false, so a value
    // holding one goes through the full check in AppendValue.
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '&' && c != '<' && c != '>' && c != '"';
  }
};
constexpr PlainTable kPlain;

// A value of such bytes only, the usual one: valid text, written as it is.
bool IsPlain(std::string_view in_value) {
  // The bytes are read as unsigned because a signed char from 0x80 up would give a negative index.
  for (unsigned char c : in_value)
    if (!kPlain.plain[c]) return false;
  return true;
}

// Appends an attribute value escaped; false (what was appended then means
// nothing) when it is not valid XML text.
bool AppendValue(std::string& io_out, std::string_view in_value) {
  if (IsPlain(in_value)) {
    io_out.append(in_value);
    return true;
  }
  const std::string value(in_value);
  if (!ORXCfgXMLText::IsValidXMLText(value)) return false;
  ORXCfgXMLText::AppendEscapedAttribute(io_out, value);
  return true;
}

// Copies in_text to io_at and returns the position after it, so that calls chain. The caller must
// have obtained the room beforehand; nothing is checked here.
char* Put(char* io_at, std::string_view in_text) {
  std::memcpy(io_at, in_text.data(), in_text.size());
  return io_at + in_text.size();
}
}  // namespace

// Validity is settled once here, so a Name used for many elements is not checked again for each.
ORXCfgXMLWriter::Name::Name(std::string_view in_text)
    : m_text(in_text), m_valid(ORXCfgXMLText::IsValidName(std::string(in_text))) {}

ORXCfgXMLWriter::ORXCfgXMLWriter() = default;
ORXCfgXMLWriter::~ORXCfgXMLWriter() = default;

HRESULT ORXCfgXMLWriter::WriteStartDocument() {
  if (m_state != Created) return E_FAIL;
  // The string is sized, not just reserved, because Room hands out pointers into it; m_used tells
  // how much is real text.
  m_text.resize(kFirstCapacity);  // most documents fit
  m_used = 0;
  m_open.reserve(kFirstDepth);
  Append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  m_state = Started;
  return S_OK;
}

// Counts in_count bytes as used and returns where they start, so the caller must fill exactly that
// many. With 1000 of 1024 bytes used and 100 asked for, the text grows to max(1100, 2048) = 2048;
// doubling keeps repeated appends cheap. The pointer holds only until the text next grows.
char* ORXCfgXMLWriter::Room(size_t in_count) {
  if (m_text.size() - m_used < in_count) m_text.resize(std::max(m_used + in_count, 2 * m_text.size()));
  char* at = &m_text[m_used];
  m_used += in_count;
  return at;
}

void ORXCfgXMLWriter::Append(std::string_view in_text) { Put(Room(in_text.size()), in_text); }

// A start tag is first written without its end, because only the next call shows whether it
// becomes ">" (a child follows) or "/>" (it is ended at once).
void ORXCfgXMLWriter::ClosePendingStartTag() {
  if (m_pendingStartTag) {
    Append(">\n");
    m_pendingStartTag = false;
  }
}

HRESULT ORXCfgXMLWriter::WriteElement(const std::string& in_name, const Attributes& in_attributes,
                                      bool in_empty) {
  std::vector<Name> names;
  // The attributes below point into names, so it must not reallocate while it is filled.
  names.reserve(in_attributes.size());
  std::vector<Attribute> attributes;
  attributes.reserve(in_attributes.size());
  for (const auto& a : in_attributes) {
    names.emplace_back(a.first);
    attributes.push_back({&names.back(), a.second});
  }
  return WriteElement(Name(in_name), attributes.data(), attributes.size(), in_empty);
}

HRESULT ORXCfgXMLWriter::WriteElement(const Name& in_name, const Attribute* in_attributes, size_t in_count,
                                      bool in_empty) {
  // Once the root is closed the state is Closed, so a second root is refused here.
  if (m_state != Started && m_state != Open) return E_FAIL;
  if (!in_name.IsValid()) return E_INVALIDARG;
  for (size_t i = 0; i < in_count; ++i)
    if (!in_attributes[i].name || !in_attributes[i].name->IsValid()) return E_INVALIDARG;
  // No attribute twice: pairwise for the few an element usually has.
  if (in_count <= kPairwiseAttributes) {
    for (size_t i = 1; i < in_count; ++i)
      for (size_t j = 0; j < i; ++j)
        if (in_attributes[i].name->Text() == in_attributes[j].name->Text()) return E_INVALIDARG;
  } else {
    std::set<std::string_view> seen;
    for (size_t i = 0; i < in_count; ++i)
      if (!seen.insert(in_attributes[i].name->Text()).second) return E_INVALIDARG;
  }
  const size_t indent = 2 * m_open.size();
  // The length must match the bytes written below exactly. An attribute adds 4 for its space,
  // equals sign and two quotes; an empty element adds 3 for its ending. One open element, name "a"
  // and attribute b="c", written empty: 2 + 1 + 1 + 3 + 6 = 13.
  size_t length = indent + 1 + in_name.Text().size() + (in_empty ? 3 : 0);
  bool plain = true;
  for (size_t i = 0; i < in_count; ++i) {
    length += in_attributes[i].name->Text().size() + in_attributes[i].value.size() + 4;
    plain = plain && IsPlain(in_attributes[i].value);
  }
  if (plain) {  // measured, then written in place at once
    // The parent's ">" must stand before this tag, and writing it may move the buffer, so p is
    // taken afterwards.
    ClosePendingStartTag();
    char* p = Room(length);
    p = std::fill_n(p, indent, ' ');
    *p++ = '<';
    p = Put(p, in_name.Text());
    for (size_t i = 0; i < in_count; ++i) {
      *p++ = ' ';
      p = Put(p, in_attributes[i].name->Text());
      p = Put(p, "=\"");
      p = Put(p, in_attributes[i].value);
      *p++ = '"';
    }
    if (in_empty) Put(p, "/>\n");
    return Opened(in_name, in_empty);
  }
  // Values are checked as they are written (appended to the text cut to the
  // document): a bad one takes back what the call wrote.
  const size_t written = m_used;
  // ClosePendingStartTag changes both m_used and this flag, so both are saved; restoring them lets
  // the parent still end as "/>".
  const bool pending = m_pendingStartTag;
  ClosePendingStartTag();
  // Drops the spare room, so that the appends below land right after the document.
  m_text.resize(m_used);
  m_text.append(indent, ' ');
  m_text += '<';
  m_text += in_name.Text();
  for (size_t i = 0; i < in_count; ++i) {
    m_text += ' ';
    m_text += in_attributes[i].name->Text();
    m_text += "=\"";
    if (!AppendValue(m_text, in_attributes[i].value)) {
      // Lowering m_used is enough: the bytes beyond it are not document and later writes overwrite
      // them.
      m_used = written;
      m_pendingStartTag = pending;
      return E_INVALIDARG;
    }
    m_text += '"';
  }
  if (in_empty) m_text += "/>\n";
  m_used = m_text.size();
  return Opened(in_name, in_empty);
}

HRESULT ORXCfgXMLWriter::Opened(const Name& in_name, bool in_empty) {
  if (in_empty) {
    // An empty element with nothing open is the root itself, so the document is complete.
    m_state = m_open.empty() ? Closed : Open;
  } else {
    m_pendingStartTag = true;
    m_open.emplace_back(in_name.Text());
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

HRESULT ORXCfgXMLWriter::WriteStartElement(const Name& in_name, const Attribute* in_attributes, size_t in_count) {
  return WriteElement(in_name, in_attributes, in_count, false);
}

HRESULT ORXCfgXMLWriter::WriteEmptyElement(const Name& in_name, const Attribute* in_attributes, size_t in_count) {
  return WriteElement(in_name, in_attributes, in_count, true);
}

HRESULT ORXCfgXMLWriter::ToAttributes(const PLMCfgInListVal* in_pNames, const PLMCfgInListVal* in_pValues,
                                      Attributes& out_attributes) const {
  // A null list counts as empty, so two nulls mean no attributes. When an entry is not a string
  // the pairs before it stay in out_attributes; the callers drop them on failure.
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
    Append("/>\n");
    m_pendingStartTag = false;
  } else {
    const std::string& name = m_open.back();
    // The element being ended is still on m_open, hence the minus one, which aligns the end tag
    // with its start tag.
    const size_t indent = 2 * (m_open.size() - 1);
    char* p = std::fill_n(Room(indent + name.size() + 4), indent, ' ');
    p = Put(p, "</");
    p = Put(p, name);
    Put(p, ">\n");
  }
  // Popped only now, because name above refers to this entry.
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
  out_xml = ORXUnicodeString(m_text.data(), m_used);
  return S_OK;
}

HRESULT ORXCfgXMLWriter::TakeGeneratedXML(ORXUnicodeString& out_xml) {
  if (m_state != Ended) return E_FAIL;
  // The spare room is cut off before the text is given away. The state stays Ended, so a later
  // call still answers S_OK but with empty text, whereas GetGeneratedXML copies and can be
  // repeated.
  m_text.resize(m_used);
  out_xml = ORXUnicodeString(std::move(m_text));
  m_text.clear();
  m_used = 0;
  return S_OK;
}
