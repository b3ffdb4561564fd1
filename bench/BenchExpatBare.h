#pragma once
// The floor of every XML benchmark: expat's bare parse of a text, with empty
// handlers, a new parser per text (as a reader that keeps nothing would).
#include <expat.h>

#include <string>

namespace bench_expat {

inline void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
inline void XMLCALL NoEnd(void*, const XML_Char*) {}
inline void XMLCALL NoText(void*, const XML_Char*, int) {}

// Whether expat accepts the text.
inline bool BareParse(const std::string& in_text) {
  XML_Parser p = XML_ParserCreate("UTF-8");
  XML_SetElementHandler(p, NoStart, NoEnd);
  XML_SetCharacterDataHandler(p, NoText);
  const bool ok = XML_Parse(p, in_text.data(), static_cast<int>(in_text.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(p);
  return ok;
}

}  // namespace bench_expat
