#pragma once
// Checks and escaping shared by the writer and the readers.
#include <string>

namespace ORXCfgXMLText {

// True when in_text is valid UTF-8 made only of characters that XML 1.0
// allows (tab, line feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD,
// U+10000..U+10FFFF).
bool IsValidXMLText(const std::string& in_text);

// True when in_name is a valid XML name (ASCII letters, digits, '_', ':',
// '-', '.', and any non-ASCII character; not starting with a digit, '-' or '.').
bool IsValidName(const std::string& in_name);

// Appends in_text escaped for a double-quoted attribute value: & < > " and
// tab, line feed and carriage return as character references, so that a
// reader gives back exactly in_text.
void AppendEscapedAttribute(std::string& io_out, const std::string& in_text);

}  // namespace ORXCfgXMLText
