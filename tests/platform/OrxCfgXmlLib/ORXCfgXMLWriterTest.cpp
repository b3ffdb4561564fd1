// The low-level writer: fixed form, attribute order as given, escaping that
// a reader undoes exactly, and refusal of wrong calls without damage.
#include <gtest/gtest.h>

#include <string>

#include "ORXCfgXMLSaxReader.h"
#include "ORXCfgXMLWriter.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInString.h"

namespace {

// Sorting the attributes by name would put a before z and fail here. Mid has a child, so it gets
// an end tag on a line of its own, while Bare has none when it is ended and closes as "/>". The
// expected text also fixes the indent of two spaces per level and the final newline.
TEST(ORXCfgXMLWriter, WritesTheFixedFormInTheGivenAttributeOrder) {
  ORXCfgXMLWriter w;
  ASSERT_EQ(S_OK, w.WriteStartDocument());
  ASSERT_EQ(S_OK, w.WriteStartElement("Root", {{"z", "1"}, {"a", "2"}}));
  ASSERT_EQ(S_OK, w.WriteStartElement("Mid", {}));
  ASSERT_EQ(S_OK, w.WriteEmptyElement("Leaf", {{"Name", "x"}}));
  ASSERT_EQ(S_OK, w.WriteEndElement());
  ASSERT_EQ(S_OK, w.WriteStartElement("Bare", {{"k", "v"}}));
  ASSERT_EQ(S_OK, w.WriteEndElement());  // ended right away: written as an empty element
  ASSERT_EQ(S_OK, w.WriteEndElement());
  ASSERT_EQ(S_OK, w.WriteEndDocument());
  ORXUnicodeString xml;
  ASSERT_EQ(S_OK, w.GetGeneratedXML(xml));
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Root z=\"1\" a=\"2\">\n"
      "  <Mid>\n"
      "    <Leaf Name=\"x\"/>\n"
      "  </Mid>\n"
      "  <Bare k=\"v\"/>\n"
      "</Root>\n",
      xml.str());
}

// Keeps the first attribute's value from the last element that has attributes; an element without
// any leaves the earlier value in place. The string is a copy, so it can still be compared once
// Parse has returned.
struct ValueReader : ORXCfgXMLSaxHandler {
  std::string value;
  bool OnStartElement(ORXCfgXMLSaxReader&, const char*, const std::vector<ORXCfgXMLAttribute>& a) override {
    if (!a.empty()) value = a[0].value;
    return true;
  }
  bool OnEndElement(ORXCfgXMLSaxReader&, const char*) override { return true; }
};

TEST(ORXCfgXMLWriter, EscapedValuesReadBackUnchanged) {
  // Each value breaks a different shortcut. XML readers turn a literal tab or line break inside an
  // attribute into a space, so these must be written as character references. "&amp;" must itself
  // be escaped, or it would come back as a single "&". The spaces check that nothing is trimmed or
  // merged, and the last bytes of the accented value are a four-byte UTF-8 character.
  const std::string values[] = {"a&b", "<tag>", "say \"hi\"", "it's", "tab\tline\nret\r", "  two  spaces ",
                                "caf\xC3\xA9 \xF0\x9F\x98\x80", "&amp;"};
  for (const auto& v : values) {
    // A document takes one root element, so each value needs a writer of its own.
    ORXCfgXMLWriter w;
    ASSERT_EQ(S_OK, w.WriteStartDocument());
    ASSERT_EQ(S_OK, w.WriteEmptyElement("E", {{"v", v}}));
    ASSERT_EQ(S_OK, w.WriteEndDocument());
    ORXUnicodeString xml;
    ASSERT_EQ(S_OK, w.GetGeneratedXML(xml));
    ORXCfgXMLSaxReader r;
    ValueReader h;
    ORXCfgXMLContent c;
    ASSERT_EQ(S_OK, r.Parse(xml.str(), h, c)) << xml.str();
    EXPECT_EQ(v, h.value);
  }
  // The round trip above passes for any escaping the reader can undo, so this part fixes the exact
  // characters written. The apostrophe stays as it is because values stand between double quotes.
  ORXCfgXMLWriter w;
  w.WriteStartDocument();
  w.WriteEmptyElement("E", {{"v", "<&>\"\t\n\r'"}});
  w.WriteEndDocument();
  ORXUnicodeString xml;
  w.GetGeneratedXML(xml);
  EXPECT_NE(std::string::npos, xml.str().find("v=\"&lt;&amp;&gt;&quot;&#9;&#10;&#13;'\""));
}

TEST(ORXCfgXMLWriter, RefusesBadInputAndWrongStatesWithoutWriting) {
  ORXCfgXMLWriter w;
  // The starting text is a marker: a refused GetGeneratedXML must leave the caller's string as it
  // was, which is checked further down.
  ORXUnicodeString xml("kept");
  EXPECT_EQ(E_FAIL, w.WriteStartElement("A", {}));  // before the document
  ASSERT_EQ(S_OK, w.WriteStartDocument());
  EXPECT_EQ(E_FAIL, w.WriteStartDocument());
  EXPECT_EQ(E_FAIL, w.WriteEndElement());  // nothing open
  EXPECT_EQ(E_INVALIDARG, w.WriteStartElement("1bad", {}));
  EXPECT_EQ(E_INVALIDARG, w.WriteStartElement("A", {{"x", "1"}, {"x", "2"}}));
  ORXCfgXMLWriter::Attributes many;  // more attributes than are compared pairwise
  for (int i = 0; i < 40; ++i) many.emplace_back("a" + std::to_string(i), "v");
  // The list already holds a0 to a39, so this 41st entry repeats the eighth. The two lie far
  // apart, so comparing only neighbours would miss the clash.
  many.emplace_back("a7", "again");
  EXPECT_EQ(E_INVALIDARG, w.WriteStartElement("A", many));
  // C3 announces a two-byte character, but 28 is a plain "(" and not a continuation byte.
  EXPECT_EQ(E_INVALIDARG, w.WriteStartElement("A", {{"x", "\xC3\x28"}}));  // invalid UTF-8
  // C1 81 would decode to 0x41, which has a shorter form of one byte; UTF-8 allows only the
  // shortest.
  EXPECT_EQ(E_INVALIDARG, w.WriteStartElement("A", {{"x", "\xC1\x81"}}));  // overlong 'A'
  EXPECT_EQ(E_INVALIDARG, w.WriteStartElement("A", {{"x", "\xE0\x80\x81"}}));  // overlong, three bytes
  // U+0001 is well-formed UTF-8 but not a character XML 1.0 allows, not even as a reference, so
  // escaping cannot rescue it.
  EXPECT_EQ(E_INVALIDARG, w.WriteStartElement("A", {{"x", std::string("\x01", 1)}}));
  EXPECT_EQ(E_INVALIDARG, w.WriteStartElement("A", {{"", "v"}}));
  // The same writer goes on after all these refusals. The final text holds nothing but the
  // declaration and this element, so no refused call left a trace.
  ASSERT_EQ(S_OK, w.WriteStartElement("A", {}));
  EXPECT_EQ(E_FAIL, w.WriteEndDocument());  // A still open
  EXPECT_EQ(E_FAIL, w.GetGeneratedXML(xml));
  EXPECT_EQ("kept", xml.str());
  ASSERT_EQ(S_OK, w.WriteEndElement());
  EXPECT_EQ(E_FAIL, w.WriteEmptyElement("B", {}));  // a second root
  ASSERT_EQ(S_OK, w.WriteEndDocument());
  ASSERT_EQ(S_OK, w.GetGeneratedXML(xml));
  EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A/>\n", xml.str());
}

TEST(ORXCfgXMLWriter, CheckedNamesRefuseBadInputWithoutWriting) {
  // A Name can be built from bad text without an error; IsValid tells, and the writer refuses the
  // name when it is used. The attributes below hold the addresses of these objects, so the names
  // must outlive them.
  const ORXCfgXMLWriter::Name root("Root"), leaf("Leaf"), name("Name"), bad("1bad");
  EXPECT_FALSE(bad.IsValid());
  ORXCfgXMLWriter w;
  ASSERT_EQ(S_OK, w.WriteStartDocument());
  ASSERT_EQ(S_OK, w.WriteStartElement(root, nullptr, 0));
  // Refused while Root's start tag is still open: nothing of them stays.
  const ORXCfgXMLWriter::Attribute twice[] = {{&name, "ok"}, {&name, "x"}};
  EXPECT_EQ(E_INVALIDARG, w.WriteEmptyElement(leaf, twice, 2));  // twice the same name
  // The first attribute is good and needs escaping, and only the second is refused. A writer that
  // appends as it checks would already have put out part of Leaf and must take it back.
  const ORXCfgXMLWriter::Attribute badName[] = {{&name, "a&b"}, {&bad, "v"}};
  EXPECT_EQ(E_INVALIDARG, w.WriteEmptyElement(leaf, badName, 2));
  const ORXCfgXMLWriter::Attribute nullName[] = {{nullptr, "v"}};
  EXPECT_EQ(E_INVALIDARG, w.WriteEmptyElement(leaf, nullName, 1));
  // This value is acceptable text that merely needs escaping, and the call further down that uses
  // it succeeds.
  const ORXCfgXMLWriter::Attribute invalidText[] = {{&name, "R&D"}};
  const std::string controlChar("a\x01", 2);
  const ORXCfgXMLWriter::Attribute invalidAfter[] = {{&name, controlChar}};
  EXPECT_EQ(E_INVALIDARG, w.WriteEmptyElement(leaf, invalidAfter, 1));
  EXPECT_EQ(E_INVALIDARG, w.WriteEmptyElement(bad, nullptr, 0));
  // The first accepted child after five refused ones. Root's start tag must be closed exactly once
  // here, as the expected text shows.
  ASSERT_EQ(S_OK, w.WriteEmptyElement(leaf, invalidText, 1));
  ASSERT_EQ(S_OK, w.WriteEndElement());
  ASSERT_EQ(S_OK, w.WriteEndDocument());
  ORXUnicodeString xml;
  ASSERT_EQ(S_OK, w.TakeGeneratedXML(xml));
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Root>\n"
      "  <Leaf Name=\"R&amp;D\"/>\n"
      "</Root>\n",
      xml.str());
}

// A long document, its values plain and escaped by turns and a refused one
// among them, is the text the fixed form gives, whatever the text's room was.
TEST(ORXCfgXMLWriter, LongDocumentsMixingPlainAndEscapedValues) {
  const ORXCfgXMLWriter::Name root("Root"), leaf("Leaf"), name("Name");
  ORXCfgXMLWriter w;
  ASSERT_EQ(S_OK, w.WriteStartDocument());
  ASSERT_EQ(S_OK, w.WriteStartElement(root, nullptr, 0));
  std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>\n";
  // Three ordinary characters come before the forbidden one, so the refusal can come after part of
  // the value has been handled.
  const std::string refused("bad\x01", 4);
  for (int i = 0; i < 300; ++i) {
    // Even numbers give a value to escape, odd ones a plain value: 0 gives "a<0" and 1 gives "v1".
    const std::string value = i % 2 ? "v" + std::to_string(i) : "a<" + std::to_string(i);
    const ORXCfgXMLWriter::Attribute a[] = {{&name, value}};
    // Odd rounds leave the start tag open so that a refused child can be tried inside it. The
    // gtest macros are built to work as single statements, so the else belongs to this if even
    // without braces.
    if (i % 2) ASSERT_EQ(S_OK, w.WriteStartElement(leaf, a, 1));
    else ASSERT_EQ(S_OK, w.WriteEmptyElement(leaf, a, 1));
    const std::string written = i % 2 ? value : "a&lt;" + std::to_string(i);
    expected += "  <Leaf Name=\"" + written + "\"/>\n";  // the refused child leaves it empty
    if (i % 2) {
      const ORXCfgXMLWriter::Attribute bad[] = {{&name, refused}};
      EXPECT_EQ(E_INVALIDARG, w.WriteEmptyElement(leaf, bad, 1));
      // The refused child must not count as content, or Leaf would be closed with a separate end
      // tag instead of "/>".
      ASSERT_EQ(S_OK, w.WriteEndElement());
    }
  }
  ASSERT_EQ(S_OK, w.WriteEndElement());
  ASSERT_EQ(S_OK, w.WriteEndDocument());
  expected += "</Root>\n";
  ORXUnicodeString copy, taken;
  // Copying first and taking second also checks that the copy leaves the text in the writer.
  ASSERT_EQ(S_OK, w.GetGeneratedXML(copy));
  ASSERT_EQ(S_OK, w.TakeGeneratedXML(taken));
  EXPECT_EQ(expected, copy.str());
  EXPECT_EQ(expected, taken.str());
}

TEST(ORXCfgXMLWriter, EngineStringListsGiveTheSameDocument) {
  // The two lists run in parallel: the first name goes with the first value, and so on. Passing
  // null for both, as the inner Feature does, means no attributes.
  PLMCfgInListVal names(PLMCfgInString::sType()), values(PLMCfgInString::sType());
  names.PutBack(PLMCfgInString("Type"));
  names.PutBack(PLMCfgInString("Name"));
  values.PutBack(PLMCfgInString("ConfigFeature"));
  values.PutBack(PLMCfgInString("R&D"));
  ORXCfgXMLWriter w;
  ASSERT_EQ(S_OK, w.WriteStartDocument());
  ASSERT_EQ(S_OK, w.WriteStartElement(PLMCfgInString("Feature"), &names, &values));
  ASSERT_EQ(S_OK, w.WriteEmptyElement(PLMCfgInString("Feature"), nullptr, nullptr));
  // One value for two names leaves Name without a partner, so the call is refused rather than
  // writing the pair that does match.
  PLMCfgInListVal shorter(PLMCfgInString::sType());
  shorter.PutBack(PLMCfgInString("x"));
  EXPECT_EQ(E_INVALIDARG, w.WriteEmptyElement(PLMCfgInString("Feature"), &names, &shorter));
  ASSERT_EQ(S_OK, w.WriteEndElement());
  ASSERT_EQ(S_OK, w.WriteEndDocument());
  ORXUnicodeString xml;
  ASSERT_EQ(S_OK, w.GetGeneratedXML(xml));
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Feature Type=\"ConfigFeature\" Name=\"R&amp;D\">\n"
      "  <Feature/>\n"
      "</Feature>\n",
      xml.str());
}

}  // namespace
