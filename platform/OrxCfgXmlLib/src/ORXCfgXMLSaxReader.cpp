#include "ORXCfgXMLSaxReader.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>

#include "PLMCfgInGuidTable.h"

// What one reading handed to its handler, in order: each start tag with its
// name and attributes, each end tag. The names and values are kept
// NUL-terminated in one buffer, found by their offsets. Positions are not
// kept (finding them costs as much as the reading): the position of an event
// is found when a handler asks for it, by reading the text up to that event.
struct ORXCfgXMLSaxReader::Record {
  struct Event {
    uint32_t name;        // offset in strings
    uint32_t attributes;  // a start tag: its first in attributes
    uint32_t count;       // a start tag: how many
    bool start;
  };
  std::string text;  // what was read, the key
  std::string strings;
  std::vector<Event> events;
  std::vector<std::pair<uint32_t, uint32_t>> attributes;  // name, value
  std::vector<uint32_t> open;                             // while recording: names of the open elements

  uint32_t Add(const char* in_text) {
    const uint32_t at = static_cast<uint32_t>(strings.size());
    strings.append(in_text, std::strlen(in_text) + 1);
    return at;
  }
  void Start(const char* in_name, const char** in_atts) {
    Event e{Add(in_name), static_cast<uint32_t>(attributes.size()), 0, true};
    for (const char** a = in_atts; a && a[0]; a += 2, ++e.count) {
      const uint32_t name = Add(a[0]);
      attributes.emplace_back(name, Add(a[1]));
    }
    open.push_back(e.name);
    events.push_back(e);
  }
  void End() {
    events.push_back(Event{open.back(), 0, 0, false});
    open.pop_back();
  }
  size_t Bytes() const {
    return text.capacity() + strings.capacity() + events.capacity() * sizeof(Event) +
           attributes.capacity() * sizeof(attributes[0]);
  }
};

struct ORXCfgXMLSaxReader::Impl {
  XML_Parser parser = nullptr;  // null while a record is replayed
  ORXCfgXMLSaxReader* owner = nullptr;
  ORXCfgXMLSaxHandler* handler = nullptr;
  ORXCfgXMLContent* content = nullptr;
  std::vector<ORXCfgXMLAttribute>* attributes = nullptr;  // reused for each start tag
  Record* record = nullptr;                               // being recorded, or null
  const Record* replayed = nullptr;                       // being replayed, or null
  size_t event = 0;                                       // replayed: the event handed over
  size_t locatedEvent = SIZE_MAX;                         // replayed: the event of position
  ORXCfgXMLPosition position;
  int depth = 0;
  bool stopped = false;
};

namespace {

// One expat parser per thread, reset between texts: a new parser per text
// costs a dozen allocations and a system call for its hash salt, which is
// most of what a small text costs. The salt is drawn once per thread and
// given to the parser after each reset (a reset parser would draw again).
// A text read while the thread's parser is busy (a handler reading another
// text) gets a parser of its own. After a text larger than kKeepBelow the
// parser is freed, so that the memory a thread keeps stays small.
class ThreadParser {
public:
  static constexpr size_t kKeepBelow = 1 << 20;

  ~ThreadParser() {
    if (m_parser) XML_ParserFree(m_parser);
  }

  // A parser ready for a new UTF-8 text, or null when expat cannot allocate.
  XML_Parser Acquire(bool& out_shared) {
    out_shared = !m_busy;
    if (!out_shared) return XML_ParserCreate("UTF-8");
    if (m_parser && !XML_ParserReset(m_parser, "UTF-8")) {
      XML_ParserFree(m_parser);
      m_parser = nullptr;
    }
    if (!m_parser) m_parser = XML_ParserCreate("UTF-8");
    if (!m_parser) return nullptr;
    if (m_salt == 0) m_salt = Draw();
    XML_SetHashSalt(m_parser, m_salt);
    m_busy = true;
    return m_parser;
  }

  void Release(XML_Parser in_parser, bool in_shared, size_t in_textSize) {
    if (!in_shared) {
      XML_ParserFree(in_parser);
      return;
    }
    m_busy = false;
    if (in_textSize >= kKeepBelow) {
      XML_ParserFree(m_parser);
      m_parser = nullptr;
    }
  }

  std::vector<ORXCfgXMLAttribute>& Attributes() { return m_attributes; }

private:
  static unsigned long Draw() {
    std::random_device device;
    unsigned long salt = 0;
    for (size_t i = 0; i < sizeof salt; i += sizeof(unsigned int)) salt = salt << 16 << 16 | device();
    return salt ? salt : 1;
  }

  XML_Parser m_parser = nullptr;
  unsigned long m_salt = 0;
  bool m_busy = false;
  std::vector<ORXCfgXMLAttribute> m_attributes;  // of the shared parser's text
};

thread_local ThreadParser t_parser;

// The records of the texts this thread read in full, the most recently used first.
class RememberedTexts {
public:
  using Record = ORXCfgXMLSaxReader::Record;

  // True when a text of that size and fingerprint was offered before; it is
  // then worth recording. A text is recorded when it comes the second time,
  // so that a text read once costs no recording.
  bool SeenBefore(size_t in_size, uint64_t in_fingerprint) {
    for (const auto& s : m_seen)
      if (s.first == in_size && s.second == in_fingerprint) return true;
    if (m_seen.size() == 2 * ORXCfgXMLSaxReader::kRememberedTexts) m_seen.erase(m_seen.begin());
    m_seen.emplace_back(in_size, in_fingerprint);
    return false;
  }

  std::shared_ptr<const Record> Find(const std::string& in_text) {
    for (size_t i = 0; i < m_records.size(); ++i) {
      if (m_records[i]->text.size() != in_text.size() || m_records[i]->text != in_text) continue;
      std::rotate(m_records.begin(), m_records.begin() + i, m_records.begin() + i + 1);
      return m_records.front();
    }
    return nullptr;
  }

  size_t Count() const { return m_records.size(); }

  void Keep(std::shared_ptr<const Record> in_record) {
    m_bytes += in_record->Bytes();
    m_records.insert(m_records.begin(), std::move(in_record));
    while (m_records.size() > ORXCfgXMLSaxReader::kRememberedTexts ||
           (m_bytes > ORXCfgXMLSaxReader::kRememberedBytes && m_records.size() > 1)) {
      m_bytes -= m_records.back()->Bytes();
      m_records.pop_back();
    }
  }

private:
  // Shared, so that a record being replayed outlives its dropping by a
  // reading that a handler starts meanwhile.
  std::vector<std::shared_ptr<const Record>> m_records;
  size_t m_bytes = 0;
  std::vector<std::pair<size_t, uint64_t>> m_seen;  // texts offered once, oldest first
};

// A hash of every byte of the text; it only decides whether a text is
// recorded, never which record is used.
uint64_t Fingerprint(const std::string& in_text) { return PLMCfgInGuidHash::OfBytes(in_text.data(), in_text.size()); }

thread_local RememberedTexts t_remembered;

ORXCfgXMLPosition PositionOf(XML_Parser p) {
  ORXCfgXMLPosition pos;
  XML_Size line = XML_GetCurrentLineNumber(p);
  XML_Size column = XML_GetCurrentColumnNumber(p);  // from 0, in characters
  pos.line = line > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(line);
  pos.column = column >= UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(column + 1);
  return pos;
}

ORXCfgXMLSaxReader::Impl* ImplOf(void* userData) {
  return static_cast<ORXCfgXMLSaxReader::Impl*>(userData);
}

// Reads a text up to its event in_event (from 0, start and end tags alike)
// and answers that event's position.
class EventLocator : public ORXCfgXMLSaxHandler {
public:
  explicit EventLocator(size_t in_event) : m_event(in_event) {}
  ORXCfgXMLPosition m_position;
  bool OnStartElement(ORXCfgXMLSaxReader& r, const char*, const std::vector<ORXCfgXMLAttribute>&) override {
    return Next(r);
  }
  bool OnEndElement(ORXCfgXMLSaxReader& r, const char*) override { return Next(r); }

private:
  bool Next(ORXCfgXMLSaxReader& r) {
    if (m_seen++ != m_event) return true;
    m_position = r.CurrentPosition();
    return false;
  }
  size_t m_event;
  size_t m_seen = 0;
};

ORXCfgXMLPosition PositionOf(ORXCfgXMLSaxReader::Impl& io_impl) {
  if (io_impl.parser) return PositionOf(io_impl.parser);
  if (io_impl.locatedEvent != io_impl.event) {
    EventLocator locator(io_impl.event);
    ORXCfgXMLSaxReader reader;
    ORXCfgXMLContent content;
    reader.Parse(io_impl.replayed->text, locator, content);
    io_impl.position = locator.m_position;
    io_impl.locatedEvent = io_impl.event;
  }
  return io_impl.position;
}

void XMLCALL OnStart(void* userData, const XML_Char* name, const XML_Char** atts) {
  ORXCfgXMLSaxReader::Impl* impl = ImplOf(userData);
  if (impl->stopped) return;
  if (++impl->depth > ORXCfgXMLSaxReader::kMaxDepth) {
    impl->owner->Fail(ORXCfgXMLStatus_Limit, "elements are nested deeper than " +
                                                 std::to_string(ORXCfgXMLSaxReader::kMaxDepth) + " levels");
    return;
  }
  if (impl->record) impl->record->Start(name, atts);
  std::vector<ORXCfgXMLAttribute>& attributes = *impl->attributes;
  attributes.clear();
  for (const XML_Char** a = atts; a && a[0]; a += 2) attributes.push_back({a[0], a[1]});
  if (!impl->handler->OnStartElement(*impl->owner, name, attributes) && !impl->stopped)
    impl->owner->Fail(ORXCfgXMLStatus_Invalid, "reading stopped");
}

void XMLCALL OnEnd(void* userData, const XML_Char* name) {
  ORXCfgXMLSaxReader::Impl* impl = ImplOf(userData);
  if (impl->stopped) return;
  --impl->depth;
  if (impl->record) impl->record->End();
  if (!impl->handler->OnEndElement(*impl->owner, name) && !impl->stopped)
    impl->owner->Fail(ORXCfgXMLStatus_Invalid, "reading stopped");
}

void XMLCALL OnText(void* userData, const XML_Char* s, int len) {
  // Half the pieces of an indented text are a line end alone.
  if (len == 1 && s[0] == '\n') return;
  ORXCfgXMLSaxReader::Impl* impl = ImplOf(userData);
  if (impl->stopped) return;
  // The four white-space bytes as bits of one mask, tested per byte; runs of
  // spaces (indentation) are passed over eight bytes at a time.
  constexpr unsigned long long kSpaces = 1ull << ' ' | 1ull << '\t' | 1ull << '\n' | 1ull << '\r';
  constexpr uint64_t kEightSpaces = 0x2020202020202020ull;
  int i = 0;
  uint64_t w;
  for (; i + 8 <= len; i += 8) {
    std::memcpy(&w, s + i, 8);
    if (w != kEightSpaces) break;
  }
  // A run of spaces at least eight long whose last eight bytes overlap the
  // ones passed over is spaces throughout.
  if (i >= 8 && i < len && i + 8 > len) {
    std::memcpy(&w, s + len - 8, 8);
    if (w == kEightSpaces) return;
  }
  for (; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c > ' ' || !(kSpaces >> c & 1)) {
      // Report the first character of the text itself: step from the start
      // of this piece over the white space before it.
      ORXCfgXMLPosition pos = PositionOf(impl->parser);
      for (int j = 0; j < i; ++j) {
        if (s[j] == '\n') {
          ++pos.line;
          pos.column = 1;
        } else {
          ++pos.column;
        }
      }
      impl->owner->Fail(ORXCfgXMLStatus_Invalid, "unexpected text content");
      impl->content->position = pos;
      return;
    }
  }
}

void XMLCALL OnDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  ORXCfgXMLSaxReader::Impl* impl = ImplOf(userData);
  if (impl->stopped) return;
  impl->owner->Fail(ORXCfgXMLStatus_Malformed, "document type declarations are not allowed");
}

void XMLCALL OnEntityDecl(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                          const XML_Char*, const XML_Char*, const XML_Char*) {
  ORXCfgXMLSaxReader::Impl* impl = ImplOf(userData);
  if (impl->stopped) return;
  impl->owner->Fail(ORXCfgXMLStatus_Malformed, "entity declarations are not allowed");
}

}  // namespace

void ORXCfgXMLSaxReader::Fail(uint32_t in_status, const std::string& in_message) {
  if (!m_impl || m_impl->stopped) return;
  m_impl->stopped = true;
  m_impl->content->status = in_status;
  m_impl->content->position = PositionOf(*m_impl);
  m_impl->content->message = in_message;
  if (m_impl->parser) XML_StopParser(m_impl->parser, XML_FALSE);
}

ORXCfgXMLPosition ORXCfgXMLSaxReader::CurrentPosition() const {
  return m_impl ? PositionOf(*m_impl) : ORXCfgXMLPosition();
}

HRESULT ORXCfgXMLSaxReader::Parse(const std::string& in_text, ORXCfgXMLSaxHandler& in_handler,
                                  ORXCfgXMLContent& out_content) {
  out_content = ORXCfgXMLContent();
  if (m_impl) return E_FAIL;  // re-entered from a handler
  return Read(in_text, in_handler, out_content, nullptr);
}

HRESULT ORXCfgXMLSaxReader::ParseRemembered(const std::string& in_text, ORXCfgXMLSaxHandler& in_handler,
                                            ORXCfgXMLContent& out_content) {
  out_content = ORXCfgXMLContent();
  if (m_impl) return E_FAIL;  // re-entered from a handler
  if (in_text.size() > kRememberedTextBytes) return Read(in_text, in_handler, out_content, nullptr);
  if (std::shared_ptr<const Record> held = t_remembered.Find(in_text)) return Replay(*held, in_handler, out_content);
  if (!t_remembered.SeenBefore(in_text.size(), Fingerprint(in_text)))
    return Read(in_text, in_handler, out_content, nullptr);
  auto record = std::make_shared<Record>();
  const HRESULT rc = Read(in_text, in_handler, out_content, record.get());
  if (rc == S_OK) {
    record->text = in_text;
    record->open = std::vector<uint32_t>();
    t_remembered.Keep(std::move(record));
  }
  return rc;
}

size_t ORXCfgXMLSaxReader::RememberedCount() { return t_remembered.Count(); }

HRESULT ORXCfgXMLSaxReader::Replay(const Record& in_record, ORXCfgXMLSaxHandler& in_handler,
                                   ORXCfgXMLContent& out_content) {
  std::vector<ORXCfgXMLAttribute> attributes;
  attributes.reserve(8);
  Impl impl;
  impl.owner = this;
  impl.handler = &in_handler;
  impl.content = &out_content;
  impl.replayed = &in_record;
  m_impl = &impl;
  const char* strings = in_record.strings.data();
  for (; impl.event < in_record.events.size(); ++impl.event) {
    const Record::Event& e = in_record.events[impl.event];
    bool handled;
    if (e.start) {
      attributes.clear();
      for (uint32_t i = 0; i < e.count; ++i) {
        const auto& a = in_record.attributes[e.attributes + i];
        attributes.push_back({strings + a.first, strings + a.second});
      }
      handled = in_handler.OnStartElement(*this, strings + e.name, attributes);
    } else {
      handled = in_handler.OnEndElement(*this, strings + e.name);
    }
    if (!handled && !impl.stopped) Fail(ORXCfgXMLStatus_Invalid, "reading stopped");
    if (impl.stopped) break;
  }
  m_impl = nullptr;
  return out_content.IsError() ? E_INVALIDARG : S_OK;
}

HRESULT ORXCfgXMLSaxReader::Read(const std::string& in_text, ORXCfgXMLSaxHandler& in_handler,
                                 ORXCfgXMLContent& out_content, Record* io_record) {
  // The text is UTF-8 whatever its declaration says.
  bool shared = false;
  XML_Parser parser = t_parser.Acquire(shared);
  if (!parser) return E_OUTOFMEMORY;
  std::vector<ORXCfgXMLAttribute> ownAttributes;
  Impl impl;
  impl.parser = parser;
  impl.attributes = shared ? &t_parser.Attributes() : &ownAttributes;
  impl.owner = this;
  impl.handler = &in_handler;
  impl.content = &out_content;
  impl.record = io_record;
  XML_SetUserData(impl.parser, &impl);
  XML_SetParamEntityParsing(impl.parser, XML_PARAM_ENTITY_PARSING_NEVER);
  XML_SetElementHandler(impl.parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(impl.parser, OnText);
  XML_SetStartDoctypeDeclHandler(impl.parser, OnDoctype);
  XML_SetEntityDeclHandler(impl.parser, OnEntityDecl);
  m_impl = &impl;

  // One call for the whole text, so that expat reads it where it is rather
  // than copying it into a buffer of its own; expat takes int lengths, so a
  // text beyond INT_MAX goes in pieces.
  const size_t kPiece = static_cast<size_t>(INT_MAX);
  size_t done = 0;
  XML_Status st = XML_STATUS_OK;
  do {
    size_t n = in_text.size() - done;
    if (n > kPiece) n = kPiece;
    bool last = done + n == in_text.size();
    st = XML_Parse(impl.parser, in_text.data() + done, static_cast<int>(n), last ? XML_TRUE : XML_FALSE);
    done += n;
    if (st != XML_STATUS_OK || last) break;
  } while (true);

  HRESULT rc = S_OK;
  if (st != XML_STATUS_OK && !impl.stopped) {
    XML_Error code = XML_GetErrorCode(impl.parser);
    if (code == XML_ERROR_NO_MEMORY) {
      rc = E_OUTOFMEMORY;
    }
    out_content.status = ORXCfgXMLStatus_Malformed;
    out_content.position = PositionOf(impl.parser);
    const XML_LChar* text = XML_ErrorString(code);
    out_content.message = std::string("malformed XML: ") + (text ? text : "unknown error");
  }
  if (out_content.IsError() && rc == S_OK) rc = E_INVALIDARG;
  m_impl = nullptr;
  t_parser.Release(parser, shared, in_text.size());
  return rc;
}
