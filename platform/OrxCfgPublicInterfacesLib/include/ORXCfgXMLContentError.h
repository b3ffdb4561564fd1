#pragma once
// ORXCfgXMLContentError: the caller's holder of the XML parser's content
// error. After a read that found a content error, m_Message reads the
// parser's message, " at line : ", the line, ", column : " and the column
// (unsigned decimal); it is replaced, never appended to. Nothing else in it
// is written.
#include "ORXUnicodeString.h"

struct ORXCfgXMLContentError {
  ORXUnicodeString m_Message;
};
