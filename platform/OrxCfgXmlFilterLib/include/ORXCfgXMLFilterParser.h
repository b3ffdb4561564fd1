#pragma once
// ORXCfgXMLFilterParser: a PLM identifier and its text, both ways.
//
// Text form: the physical identifier, then, when the logical identifier
// differs, "|" and the logical identifier. Each part is 1 to MaxPartBytes
// bytes of UTF-8 without control characters (below U+0020, U+007F) or "|".
// The text is outside input (it comes from XML): anything else is refused.
// Converting an identifier to text and back gives the same identifier.
#include "ORXPLMID.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"

class PLMCfgInString;

class ORXCfgXMLFilterParser {
public:
  ORXCfgXMLFilterParser() = delete;

  static const int MaxPartBytes = 512;

  // S_OK with the text in out_text. E_INVALIDARG for the null identifier or
  // one whose parts have no text form; out_text untouched.
  static HRESULT ConvertPLMIDToPLMString(const ORXPLMID& in_id, PLMCfgInString& out_text);
  // S_OK with the identifier. E_INVALIDARG for a text that is empty,
  // malformed or oversized; out_id untouched.
  static HRESULT ConvertStringToPLMID(const ORXUnicodeString& in_text, ORXPLMID& out_id);
};
