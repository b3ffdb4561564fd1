#pragma once
// The text that an expression gives its caller for a content error of the XML
// parser (ORXCfgXMLContentError::m_Message): the parser's message, then
// " at line : ", the line, ", column : " and the column, both in unsigned
// decimal. Used by the expression classes after each read whose error
// status is not 2 (no content error).
#include <cstdint>
#include <string>

#include "ORXUnicodeString.h"

inline ORXUnicodeString BuildXMLContentErrorMessage(ORXUnicodeString in_message, uint32_t in_line,
                                                    uint32_t in_column) {
  return in_message + " at line : " + std::to_string(in_line) + ", column : " + std::to_string(in_column);
}
