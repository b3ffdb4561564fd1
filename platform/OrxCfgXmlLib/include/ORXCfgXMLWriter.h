#pragma once
// ORXCfgXMLWriter: writes one XML document element by element.
//
// The form is fixed, so the same calls always give the same bytes:
// - the declaration <?xml version="1.0" encoding="UTF-8"?> on its own line;
// - one element per line, indented by two spaces per level, lines ended by '\n';
// - attributes in the order given, as name="value";
// - an element ended right after it was started is written <Name .../>;
// - in values, & < > " and tab, line feed, carriage return are written as
//   references (&amp; &lt; &gt; &quot; &#9; &#10; &#13;), so a reader gives
//   back exactly the value written.
//
// States and the calls each allows:
//   created --WriteStartDocument--> started --start/empty of the root--> open
//   open: start/empty children, WriteEndElement (closes the most recently
//         started open element); closing the root --> closed
//   closed --WriteEndDocument--> ended; GetGeneratedXML only when ended.
// A call in the wrong state fails with E_FAIL; a bad name, value or list
// fails with E_INVALIDARG. A failing call writes nothing and leaves the state
// as it was, so the writer can still be used.
//
//   ORXCfgXMLWriter w;                       // the caller owns the writer
//   w.WriteStartDocument();
//   w.WriteEmptyElement("Root", {{"Name", "a&b"}});
//   w.WriteEndDocument();
//   w.GetGeneratedXML(text);                  // text is the caller's copy
//
// Writers of many elements with the same few names check each name once, as
// a Name, and give values as views of their own texts:
//
//   static const ORXCfgXMLWriter::Name kLeaf("Leaf"), kName("Name");
//   const ORXCfgXMLWriter::Attribute a[] = {{&kName, option.str()}};
//   w.WriteEmptyElement(kLeaf, a, 1);
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ORXResult.h"
#include "ORXUnicodeString.h"

class PLMCfgInString;
class PLMCfgInListVal;

class ORXCfgXMLWriter {
public:
  typedef std::vector<std::pair<std::string, std::string>> Attributes;

  // An element or attribute name, checked when it is made. It refers to
  // in_text, which must outlive it (a literal, say).
  class Name {
  public:
    explicit Name(std::string_view in_text);
    std::string_view Text() const { return m_text; }
    bool IsValid() const { return m_valid; }

  private:
    std::string_view m_text;
    bool m_valid;
  };
  // An attribute: its name, and a value that refers to the caller's text
  // (alive during the call).
  struct Attribute {
    const Name* name;
    std::string_view value;
  };

  ORXCfgXMLWriter();
  ~ORXCfgXMLWriter();
  ORXCfgXMLWriter(const ORXCfgXMLWriter&) = delete;
  ORXCfgXMLWriter& operator=(const ORXCfgXMLWriter&) = delete;

  HRESULT WriteStartDocument();

  // in_pNames and in_pValues are parallel lists of PLMCfgInString (either may
  // be null for no attributes; both null or of equal length, else E_INVALIDARG).
  // A name given twice is E_INVALIDARG.
  HRESULT WriteStartElement(const PLMCfgInString& in_name, const PLMCfgInListVal* in_pNames,
                            const PLMCfgInListVal* in_pValues);
  HRESULT WriteEmptyElement(const PLMCfgInString& in_name, const PLMCfgInListVal* in_pNames,
                            const PLMCfgInListVal* in_pValues);

  // The same with UTF-8 texts.
  HRESULT WriteStartElement(const std::string& in_name, const Attributes& in_attributes);
  HRESULT WriteEmptyElement(const std::string& in_name, const Attributes& in_attributes);

  // The same with checked names: in_count attributes from in_attributes (a
  // null name is E_INVALIDARG).
  HRESULT WriteStartElement(const Name& in_name, const Attribute* in_attributes, size_t in_count);
  HRESULT WriteEmptyElement(const Name& in_name, const Attribute* in_attributes, size_t in_count);

  HRESULT WriteEndElement();
  HRESULT WriteEndDocument();

  // Copies the document into out_xml; E_FAIL (output untouched) before WriteEndDocument.
  HRESULT GetGeneratedXML(ORXUnicodeString& out_xml) const;
  // The same, moving the document out: the writer keeps an empty text.
  HRESULT TakeGeneratedXML(ORXUnicodeString& out_xml);

private:
  enum State { Created, Started, Open, Closed, Ended };
  HRESULT WriteElement(const std::string& in_name, const Attributes& in_attributes, bool in_empty);
  HRESULT WriteElement(const Name& in_name, const Attribute* in_attributes, size_t in_count, bool in_empty);
  // The state after an element's start tag (or whole empty element) is written.
  HRESULT Opened(const Name& in_name, bool in_empty);
  HRESULT ToAttributes(const PLMCfgInListVal* in_pNames, const PLMCfgInListVal* in_pValues,
                       Attributes& out_attributes) const;
  void ClosePendingStartTag();
  // The next in_count bytes of the document, to be written by the caller.
  char* Room(size_t in_count);
  void Append(std::string_view in_text);

  State m_state = Created;
  std::string m_text;                 // the document so far, then bytes not yet written
  size_t m_used = 0;                  // length of the document in m_text
  std::vector<std::string> m_open;    // names of the open elements, root first
  bool m_pendingStartTag = false;     // the last start tag still lacks its '>'
};
