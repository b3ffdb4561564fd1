#pragma once
// ORXCfgXMLSaxReader: the one place where the XML library meets expat.
//
// It reads a whole text in one call and hands its elements to a handler as
// SAX events. The reading is strict:
// - the text must be well-formed UTF-8 XML with one root element;
// - a document type declaration is refused, so no entity other than the five
//   predefined ones and character references is ever expanded;
// - text between elements must be white space (the dialect has no text content);
// - comments and processing instructions are skipped.
// The first problem stops the reading. Its position is the one convention of
// the library: line from 1, column from 1, counted in characters (code
// points), at the start of the construct that is wrong (for an element, its
// '<'; for malformed XML, where expat detected it).
//
// Life: one reader per text; Parse (or ParseRemembered) may be called once.
// The handler is borrowed for the call.
#include <cstdint>
#include <string>
#include <vector>

#include "ORXResult.h"

// Status values of a content error (see PLMCfgXMLV2ParserError).
enum ORXCfgXMLErrorStatus : uint32_t {
  ORXCfgXMLStatus_Malformed = 1,   // not well-formed XML, or a construct the reader refuses
  ORXCfgXMLStatus_None = 2,        // no content error
  ORXCfgXMLStatus_Invalid = 3,     // well-formed, but not the dialect (element, attribute, value)
  ORXCfgXMLStatus_Unresolved = 4,  // names an object that the context does not hold
  ORXCfgXMLStatus_Limit = 5,       // exceeds a limit of the reader (nesting depth)
};

struct ORXCfgXMLPosition {
  uint32_t line = 0;
  uint32_t column = 0;
};

struct ORXCfgXMLContent {
  uint32_t status = ORXCfgXMLStatus_None;
  ORXCfgXMLPosition position;
  std::string message;
  bool IsError() const { return status != ORXCfgXMLStatus_None; }
};

struct ORXCfgXMLAttribute {
  const char* name;   // as in the text, no namespace processing
  const char* value;  // after attribute-value normalization, UTF-8
};

class ORXCfgXMLSaxReader;

class ORXCfgXMLSaxHandler {
public:
  virtual ~ORXCfgXMLSaxHandler() = default;
  // Each returns false to stop the reading; before that it calls
  // reader.Fail (otherwise the reader reports "reading stopped").
  virtual bool OnStartElement(ORXCfgXMLSaxReader& reader, const char* name,
                              const std::vector<ORXCfgXMLAttribute>& attributes) = 0;
  virtual bool OnEndElement(ORXCfgXMLSaxReader& reader, const char* name) = 0;
};

class ORXCfgXMLSaxReader {
public:
  // Deepest element nesting accepted; deeper texts are refused (status 5).
  static constexpr int kMaxDepth = 256;

  ORXCfgXMLSaxReader() = default;
  ORXCfgXMLSaxReader(const ORXCfgXMLSaxReader&) = delete;
  ORXCfgXMLSaxReader& operator=(const ORXCfgXMLSaxReader&) = delete;

  // Reads in_text (UTF-8). S_OK when the whole text was read without error;
  // otherwise E_INVALIDARG with the problem in out_content (E_OUTOFMEMORY
  // when expat cannot allocate). out_content is status 2 on success.
  HRESULT Parse(const std::string& in_text, ORXCfgXMLSaxHandler& in_handler,
                ORXCfgXMLContent& out_content);

  // As Parse, for texts that are read again and again (model dictionaries,
  // which every service call reads): the events of a text that this thread
  // recorded before (the same bytes, compared in full) are handed over again
  // from the record, with the same names and attributes, without reading the
  // text; a position a handler asks for is found by reading the text up to
  // its event. The handler sees exactly what Parse would give it. A text is
  // recorded the second time it comes (so a text read once costs no
  // record), when it is read in full without a refusal (by the reader or the
  // handler) and is not longer than kRememberedTextBytes. The records are
  // kept per thread, at most kRememberedTexts of them and kRememberedBytes
  // in all, the least recently used dropped first.
  static constexpr size_t kRememberedTexts = 8;
  static constexpr size_t kRememberedTextBytes = size_t(2) << 20;
  static constexpr size_t kRememberedBytes = size_t(16) << 20;
  HRESULT ParseRemembered(const std::string& in_text, ORXCfgXMLSaxHandler& in_handler,
                          ORXCfgXMLContent& out_content);
  // How many texts this thread holds records of.
  static size_t RememberedCount();

  // Called by a handler: records the first problem at the position of the
  // event being handled and stops the reading. Cold: a reading fails once at
  // most, so the messages built for it stay out of the handlers' hot code.
  [[gnu::cold]] void Fail(uint32_t in_status, const std::string& in_message);

  // Position of the event being handled.
  ORXCfgXMLPosition CurrentPosition() const;

  // Opaque for the handlers; used by the expat call-backs.
  struct Impl;
  struct Record;

private:
  HRESULT Read(const std::string& in_text, ORXCfgXMLSaxHandler& in_handler, ORXCfgXMLContent& out_content,
               Record* io_record);
  HRESULT Replay(const Record& in_record, ORXCfgXMLSaxHandler& in_handler, ORXCfgXMLContent& out_content);

  Impl* m_impl = nullptr;  // lives only during Parse
};
