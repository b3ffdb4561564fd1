#pragma once
// PLMCfgXMLV2ParserError: what the XML parsers report about the content of a
// text. A plain record owned by its caller, who presets it (the default
// constructor gives line 0, column 0, status 2, empty message).
//
// status 2 means no content error. Any other status means the text was
// refused, with the position of the problem and a message naming it:
//   1 malformed XML (or a construct the reader refuses: a document type
//     declaration, an entity declaration);
//   3 well-formed but not the dialect (unknown element or attribute, missing
//     or repeated attribute, bad value, a range with From after To, …);
//   4 names an object that the context does not hold;
//   5 exceeds a limit of the reader (element nesting deeper than 256).
// Position convention, everywhere in the XML library: line from 1, column
// from 1, counted in characters (code points, a tab is one), at the start of
// the construct that is wrong — for an element or one of its attributes, the
// '<' of its start tag; for malformed XML, where the reader detected it.
// A parser writes the record only when it finds a content error; a read
// without one leaves the record as the caller set it.
#include <cstdint>

#include "PLMCfgInString.h"

struct PLMCfgXMLV2ParserError {
  static constexpr uint32_t NoContentError = 2;

  uint32_t line = 0;
  uint32_t column = 0;
  uint32_t status = NoContentError;
  PLMCfgInString message;
};
