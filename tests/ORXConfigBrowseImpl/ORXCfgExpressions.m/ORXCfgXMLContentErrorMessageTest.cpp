#include "ORXCfgXMLContentErrorMessage.h"

#include <gtest/gtest.h>

// Positions are written unsigned, whole, after the message as it came.
TEST(XMLContentErrorMessage, MessageThenLineAndColumnInUnsignedDecimal) {
  EXPECT_EQ(BuildXMLContentErrorMessage("unknown element \"Colour\"", 3, 17),
            "unknown element \"Colour\" at line : 3, column : 17");
  EXPECT_EQ(BuildXMLContentErrorMessage("", 0, 4294967295u), " at line : 0, column : 4294967295");
}
