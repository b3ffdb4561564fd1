// The strict reader: every malformed kind is refused with its position
// (line from 1, column from 1 in characters), and the handler sees the
// elements of a good text in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ORXCfgXMLSaxReader.h"

namespace {

// Turns what the reader reports into strings that are easy to compare: a start tag becomes "<B
// b=2" and an end tag "/B". Positions are taken at start tags only, so the two lists have
// different indexes: "<A><B/></A>" gives four events but two positions.
struct Recorder : ORXCfgXMLSaxHandler {
  std::vector<std::string> events;
  std::vector<ORXCfgXMLPosition> positions;
  std::string failOn;  // element name on which to refuse
  bool OnStartElement(ORXCfgXMLSaxReader& r, const char* name,
                      const std::vector<ORXCfgXMLAttribute>& atts) override {
    std::string e = std::string("<") + name;
    for (const auto& a : atts) e += std::string(" ") + a.name + "=" + a.value;
    events.push_back(e);
    positions.push_back(r.CurrentPosition());
    // The element is recorded before it is refused, so it still counts among the events. A refusal
    // takes both steps: Fail sets the status and message, and returning false stops the reading.
    if (failOn == name) {
      r.Fail(ORXCfgXMLStatus_Invalid, "refused " + failOn);
      return false;
    }
    return true;
  }
  bool OnEndElement(ORXCfgXMLSaxReader&, const char* name) override {
    events.push_back(std::string("/") + name);
    return true;
  }
};

// A text and the exact error it must give. The position is not the start of the element in general
// but the place where the reader noticed the error.
struct MalformedCase {
  const char* what;
  std::string text;
  uint32_t line, column;
  const char* message;
};

TEST(ORXCfgXMLSaxReader, RefusesEveryMalformedKindWithItsPosition) {
  // In "<A x="1" x="2"/>" the second x is at column 10. For the bare ampersand the position is the
  // character after it, column 10 and not 9. An unclosed "<A>" is reported just past its end, at
  // column 4. Characters are counted, not bytes: with a name of two accented letters the second x
  // is at column 11, where bytes would give 13. A tab counts as one column, so twelve spaces, a
  // tab and two spaces put the word at column 16.
  const MalformedCase cases[] = {
      {"duplicate attribute", "<A x=\"1\" x=\"2\"/>", 1, 10, "malformed XML: duplicate attribute"},
      {"undefined entity", "<A>\n  &nope;</A>", 2, 3, "malformed XML: undefined entity"},
      {"bare ampersand", "<A x=\"a & b\"/>", 1, 10, "malformed XML: not well-formed (invalid token)"},
      {"< in a value", "<A x=\"a<b\"/>", 1, 8, "malformed XML: not well-formed (invalid token)"},
      {"invalid UTF-8", "<A x=\"\xC3\x28\"/>", 1, 7, "malformed XML: not well-formed (invalid token)"},
      {"two roots", "<A/>\n<B/>", 2, 1, "malformed XML: junk after document element"},
      {"text after the root", "<A/> tail", 1, 6, "malformed XML: junk after document element"},
      {"mismatched tag", "<A>\n</B>", 2, 3, "malformed XML: mismatched tag"},
      {"unclosed root", "<A>", 1, 4, "malformed XML: no element found"},
      {"empty text", "", 1, 1, "malformed XML: no element found"},
      {"document type", "<!DOCTYPE A [<!ENTITY e \"x\">]><A>&e;</A>", 1, 13,
       "document type declarations are not allowed"},
      {"text content", "<A>\n  word</A>", 2, 3, "unexpected text content"},
      {"text after a long indentation", "<A>\n            \t  word</A>", 2, 16, "unexpected text content"},
      {"text ending a run of spaces", "<A>\n          x</A>", 2, 11, "unexpected text content"},
      {"columns count characters", "<\xC3\xA9\xC3\xA9 x=\"1\" x=\"2\"/>", 1, 11, "malformed XML: duplicate attribute"},
  };
  for (const auto& c : cases) {
    ORXCfgXMLSaxReader reader;
    Recorder rec;
    ORXCfgXMLContent content;
    EXPECT_EQ(E_INVALIDARG, reader.Parse(c.text, rec, content)) << c.what;
    // The exact status is left open, because the table mixes malformed XML with well-formed things
    // the reader does not allow, such as a document type or text content.
    EXPECT_NE(ORXCfgXMLStatus_None, content.status) << c.what;
    EXPECT_EQ(c.line, content.position.line) << c.what;
    EXPECT_EQ(c.column, content.position.column) << c.what;
    EXPECT_EQ(c.message, content.message) << c.what;
  }
}

TEST(ORXCfgXMLSaxReader, HandsOverElementsAttributesAndPositions) {
  ORXCfgXMLSaxReader reader;
  Recorder rec;
  ORXCfgXMLContent content;
  std::string text =
      "<?xml version=\"1.0\"?>\n<!-- note -->\n<A n=\"x &amp; &#233;&lt;\">\n\t<B/><?pi x?>\n  <C m=\"1\"></C>\n</A>\n";
  ASSERT_EQ(S_OK, reader.Parse(text, rec, content));
  EXPECT_EQ(ORXCfgXMLStatus_None, content.status);
  // Entities and character references arrive decoded, with &#233; as two UTF-8 bytes. The XML
  // declaration, the comment, the processing instruction and the white space between elements give
  // no event. "<B/>" gives a start and an end, just like "<C></C>".
  std::vector<std::string> want = {"<A n=x & \xC3\xA9<", "<B", "/B", "<C m=1", "/C", "/A"};
  EXPECT_EQ(want, rec.events);
  ASSERT_EQ(3u, rec.positions.size());
  EXPECT_EQ(3u, rec.positions[0].line);
  EXPECT_EQ(1u, rec.positions[0].column);
  EXPECT_EQ(4u, rec.positions[1].line);
  EXPECT_EQ(2u, rec.positions[1].column);  // after one tab
  EXPECT_EQ(5u, rec.positions[2].line);
  EXPECT_EQ(3u, rec.positions[2].column);
}

TEST(ORXCfgXMLSaxReader, AHandlerRefusalStopsAtTheElement) {
  ORXCfgXMLSaxReader reader;
  Recorder rec;
  rec.failOn = "B";
  ORXCfgXMLContent content;
  // The events are "<A" and "<B". The end of B, the element C and the end of A are not handed
  // over, and the position is that of the refused start tag.
  EXPECT_EQ(E_INVALIDARG, reader.Parse("<A>\n  <B/><C/></A>", rec, content));
  EXPECT_EQ(ORXCfgXMLStatus_Invalid, content.status);
  EXPECT_EQ(2u, content.position.line);
  EXPECT_EQ(3u, content.position.column);
  EXPECT_EQ("refused B", content.message);
  EXPECT_EQ(2u, rec.events.size());  // nothing after the refusal
}

TEST(ORXCfgXMLSaxReader, RefusesNestingBeyondTheLimit) {
  std::string text;
  // The loop runs to the limit inclusive, which opens one element too many. The matching end tags
  // keep the text well-formed, so that depth is the sole reason to refuse it.
  for (int i = 0; i <= ORXCfgXMLSaxReader::kMaxDepth; ++i) text += "<A>";
  for (int i = 0; i <= ORXCfgXMLSaxReader::kMaxDepth; ++i) text += "</A>";
  ORXCfgXMLSaxReader reader;
  Recorder rec;
  ORXCfgXMLContent content;
  EXPECT_EQ(E_INVALIDARG, reader.Parse(text, rec, content));
  EXPECT_EQ(ORXCfgXMLStatus_Limit, content.status);
  // The first tag beyond the limit follows kMaxDepth tags of three characters. With a limit of 2
  // the third "<A>" would begin at column 7, which is 1 + 3 * 2.
  EXPECT_EQ(1u + 3u * ORXCfgXMLSaxReader::kMaxDepth, content.position.column);
}

// Texts are read one after the other by one parser per thread, and a
// handler may read another text while its own is being read.
struct Nested : Recorder {
  std::string inner;
  Recorder innerEvents;
  // Starts as a failure, so the check for S_OK also shows that the inner text was really read.
  HRESULT innerResult = E_FAIL;
  bool OnStartElement(ORXCfgXMLSaxReader& r, const char* name,
                      const std::vector<ORXCfgXMLAttribute>& atts) override {
    // The inner text is read to its end before B itself is recorded. The position stored for B is
    // therefore asked from the outer reader after another reading has taken place in between.
    if (std::string(name) == "B") {
      ORXCfgXMLSaxReader other;
      ORXCfgXMLContent content;
      innerResult = other.Parse(inner, innerEvents, content);
    }
    return Recorder::OnStartElement(r, name, atts);
  }
};

TEST(ORXCfgXMLSaxReader, EachTextIsReadAsByANewReader) {
  Nested rec;
  rec.inner = "<X k=\"v\"><Y/></X>";
  ORXCfgXMLContent content;
  ORXCfgXMLSaxReader reader;
  ASSERT_EQ(S_OK, reader.Parse("<A a=\"1\">\n  <B b=\"2\"/></A>", rec, content));
  EXPECT_EQ(S_OK, rec.innerResult);
  EXPECT_EQ((std::vector<std::string>{"<X k=v", "<Y", "/Y", "/X"}), rec.innerEvents.events);
  EXPECT_EQ((std::vector<std::string>{"<A a=1", "<B b=2", "/B", "/A"}), rec.events);
  EXPECT_EQ(2u, rec.positions[1].line);

  // After a text stopped by its handler and a malformed one, a text is read
  // from its start, with its own positions.
  Recorder stop;
  stop.failOn = "B";
  ORXCfgXMLSaxReader stopped;
  EXPECT_EQ(E_INVALIDARG, stopped.Parse("<A><B/></A>", stop, content));
  ORXCfgXMLSaxReader malformed;
  EXPECT_EQ(E_INVALIDARG, malformed.Parse("<A><B></A>", stop, content));
  Recorder after;
  ORXCfgXMLSaxReader next;
  ASSERT_EQ(S_OK, next.Parse("<C>\n <D/></C>", after, content));
  EXPECT_EQ((std::vector<std::string>{"<C", "<D", "/D", "/C"}), after.events);
  EXPECT_EQ(2u, after.positions[1].line);
  EXPECT_EQ(2u, after.positions[1].column);
}

// A text recorded on this thread (the second time it is read) is handed
// over from its record: the same events and positions, a handler's refusal at
// the same place; a text that differs in any byte, or that was refused, is
// read.
TEST(ORXCfgXMLSaxReader, ARememberedTextGivesWhatReadingItGives) {
  // These cover what a record has to keep exactly: decoded entities, an empty attribute value,
  // names with characters of several bytes, CRLF line ends, an element inside another of the same
  // name, and the smallest possible text.
  const std::string texts[] = {
      "<?xml version=\"1.0\"?>\n<!-- note -->\n<A n=\"x &amp; &#233;&lt;\">\n"
      "\t<B/><?pi x?>\n  <C m=\"1\" k=\"\"></C>\n</A>\n",
      "<\xC3\xA9t\xC3\xA9 a=\"1\">\r\n  <B>\n    <B b=\"2\"/>\n  </B>\n</\xC3\xA9t\xC3\xA9>",
      "<A/>",
  };
  for (const std::string& text : texts) {
    Recorder read;
    ORXCfgXMLContent readContent;
    ORXCfgXMLSaxReader plain;
    // Plain reading gives the events and positions to compare with. It does not count as a first
    // reading for the record, as the counts checked below show.
    ASSERT_EQ(S_OK, plain.Parse(text, read, readContent));
    const size_t held = ORXCfgXMLSaxReader::RememberedCount();
    for (int pass = 0; pass < 3; ++pass) {  // read, recorded, replayed
      Recorder rec;
      ORXCfgXMLContent content;
      ORXCfgXMLSaxReader reader;
      ASSERT_EQ(S_OK, reader.ParseRemembered(text, rec, content)) << text;
      EXPECT_EQ(read.events, rec.events) << text;
      ASSERT_EQ(read.positions.size(), rec.positions.size()) << text;
      for (size_t i = 0; i < rec.positions.size(); ++i) {
        EXPECT_EQ(read.positions[i].line, rec.positions[i].line) << text;
        EXPECT_EQ(read.positions[i].column, rec.positions[i].column) << text;
      }
      EXPECT_EQ(ORXCfgXMLStatus_None, content.status);
      // The first pass leaves the count as it was, the second adds one and the third adds nothing:
      // from 0 it goes 0, 1, 1. The minimum is needed because the number of texts kept is limited,
      // and at the limit the count stays put.
      EXPECT_EQ(std::min(held + (pass > 0), ORXCfgXMLSaxReader::kRememberedTexts),
                ORXCfgXMLSaxReader::RememberedCount());
    }
  }

  const std::string text = "<A>\n  <B x=\"1\"/>\n  <C/>\n</A>";
  // Two good readings put the text on record, so that the refusals below happen in a replay.
  for (int pass = 0; pass < 2; ++pass) {
    Recorder first;
    ORXCfgXMLContent content;
    ORXCfgXMLSaxReader recording;
    ASSERT_EQ(S_OK, recording.ParseRemembered(text, first, content));
  }
  // Handlers refusing in the replay: stopped where reading stops them, at
  // a start tag or at an end tag.
  struct Case {
    // A leading slash means that the end tag is to be refused, otherwise the start tag.
    const char* failOn;
    uint32_t line, column;
    size_t events;
  };
  for (const Case& c : {Case{"B", 2, 3, 2u}, Case{"/A", 4, 1, 6u}}) {
    struct Refusing : Recorder {
      std::string endFail;
      bool OnEndElement(ORXCfgXMLSaxReader& r, const char* name) override {
        // Recorded first, as for start tags, so the refused end tag is among the events counted.
        Recorder::OnEndElement(r, name);
        if (endFail != name) return true;
        r.Fail(ORXCfgXMLStatus_Invalid, "refused /" + endFail);
        return false;
      }
    } refusing;
    // Skips the slash, since the handler is given the bare name. The message puts it back, and
    // both cases can be compared with "refused " and failOn.
    if (c.failOn[0] == '/') refusing.endFail = c.failOn + 1;
    else refusing.failOn = c.failOn;
    ORXCfgXMLContent content;
    ORXCfgXMLSaxReader replaying;
    EXPECT_EQ(E_INVALIDARG, replaying.ParseRemembered(text, refusing, content));
    EXPECT_EQ(ORXCfgXMLStatus_Invalid, content.status);
    EXPECT_EQ(c.line, content.position.line) << c.failOn;
    EXPECT_EQ(c.column, content.position.column) << c.failOn;
    EXPECT_EQ(std::string("refused ") + c.failOn, content.message);
    EXPECT_EQ(c.events, refusing.events.size());
  }

  // The same length, one byte changed: read as the new text.
  ORXCfgXMLContent content;
  std::string changed = text;
  // Three characters after the x stands the digit, so the value 1 becomes 2 and the length stays
  // the same.
  changed[changed.find("x=\"1\"") + 3] = '2';
  Recorder second;
  ORXCfgXMLSaxReader other;
  ASSERT_EQ(S_OK, other.ParseRemembered(changed, second, content));
  EXPECT_EQ("<B x=2", second.events[1]);
  // A malformed twin, and a handler's refusal, are refused and not kept.
  const size_t held = ORXCfgXMLSaxReader::RememberedCount();
  std::string malformed = text;
  malformed[malformed.find("<C/>") + 3] = ' ';
  Recorder refusing;
  refusing.failOn = "B";
  // Two passes, because a good text would be on record after the second. The changed text has even
  // been read well once before, yet its refused readings must not add it.
  for (int pass = 0; pass < 2; ++pass) {
    Recorder third;
    ORXCfgXMLSaxReader bad;
    EXPECT_EQ(E_INVALIDARG, bad.ParseRemembered(malformed, third, content));
    EXPECT_EQ(ORXCfgXMLStatus_Malformed, content.status);
    EXPECT_EQ(3u, content.position.line);
    ORXCfgXMLSaxReader refused;
    EXPECT_EQ(E_INVALIDARG, refused.ParseRemembered(changed, refusing, content));
  }
  EXPECT_EQ(held, ORXCfgXMLSaxReader::RememberedCount());
}

}  // namespace
