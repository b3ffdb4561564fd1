#include "ORXCfgXMLFilterParser.h"

#include <gtest/gtest.h>

#include <string>

#include "PLMCfgInString.h"

namespace {

TEST(ORXCfgXMLFilterParser, IdentifiersRoundTripThroughTheirText) {
  const ORXPLMID ids[] = {ORXPLMID("plm:car"), ORXPLMID("plm:car/Color", "plm:Color"),
                          ORXPLMID("modèle éléctrique"), ORXPLMID(std::string(512, 'x'), std::string(512, 'y'))};
  for (const ORXPLMID& id : ids) {
    SCOPED_TRACE(id.ToString(1).str().substr(0, 40));
    PLMCfgInString text;
    ASSERT_EQ(ORXCfgXMLFilterParser::ConvertPLMIDToPLMString(id, text), S_OK);
    ORXPLMID back;
    ASSERT_EQ(ORXCfgXMLFilterParser::ConvertStringToPLMID(text.ToUnicodeString(), back), S_OK);
    EXPECT_EQ(back, id);
  }
}

TEST(ORXCfgXMLFilterParser, MalformedOrOversizedTextIsRefusedAndLeavesTheOutput) {
  const std::string refused[] = {
      "",                            // empty
      "|plm:Color",                  // no physical part
      "plm:car|",                    // empty logical part
      "a|b|c",                       // two separators
      "plm:car|plm:car",             // a logical part equal to the physical one is not written so
      "line\nbreak",                 // control character
      "del\x7f",                     // DEL
      "bad\xff" "utf8",              // invalid UTF-8
      "cut\xc3",                     // truncated sequence
      "over\xc0\xaflong",            // overlong encoding
      std::string(513, 'x'),         // part too long
      std::string(600, 'x') + "|" + std::string(600, 'y'),  // text too long
  };
  for (const std::string& text : refused) {
    SCOPED_TRACE(text.substr(0, 40));
    ORXPLMID out("keep");
    EXPECT_EQ(ORXCfgXMLFilterParser::ConvertStringToPLMID(text, out), E_INVALIDARG);
    EXPECT_EQ(out, ORXPLMID("keep"));
  }
  PLMCfgInString text("keep");
  EXPECT_EQ(ORXCfgXMLFilterParser::ConvertPLMIDToPLMString(ORXPLMID_Null, text), E_INVALIDARG);
  EXPECT_EQ(ORXCfgXMLFilterParser::ConvertPLMIDToPLMString(ORXPLMID("a|b"), text), E_INVALIDARG);
  EXPECT_EQ(text, PLMCfgInString("keep"));
}

}  // namespace
