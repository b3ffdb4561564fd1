/*
 * Checks and converts engine domain numbers, passes identifier lookups on, and turns a list of PLM
 * identifiers into one JSON array of strings and back. BuildJsonList writes each identifier
 * through AppendJsonString; ReadJsonList walks the text with a single position that SkipBlanks and
 * ReadJsonString move forward. Both gather their result in a local first, so the caller's list is
 * touched only after the whole conversion has worked.
 */
#include "ORXCfgModelerServices.h"

#include <string>

#include "ORXCfgBrowseServices.h"
#include "ORXCfgXMLFilterParser.h"
#include "PLMCfgInString.h"

HRESULT ORXCfgModelerServices::convertEEDiversityDomainToORXENUM(int in_domain, PLMCfgDiversityDomain& out_domain) {
  // The named domains run without a gap from 0 to 5, so two bounds are enough: 5 is accepted,
  // while 6 and -1 give E_INVALIDARG and leave out_domain as it was.
  if (in_domain < PLMCfgDomain_Unset || in_domain > PLMCfgDomain_ConfigChange_Variant) return E_INVALIDARG;
  out_domain = static_cast<PLMCfgDiversityDomain>(in_domain);
  return S_OK;
}

HRESULT ORXCfgModelerServices::GetPLMID(const ORXBaseUnknown* in_pObject, ORXPLMID& out_id) {
  return ORXCfgBrowseServices::GetPLMID(in_pObject, out_id);
}

namespace {

void AppendJsonString(const std::string& in_text, std::string& io_json) {
  static const char hex[] = "0123456789abcdef";
  io_json += '"';
  // Bytes are read as unsigned, so those from 0x80 up are copied unchanged instead of passing for
  // negative control characters.
  for (unsigned char c : in_text) {
    switch (c) {
      case '"': io_json += "\\\""; break;
      case '\\': io_json += "\\\\"; break;
      case '\b': io_json += "\\b"; break;
      case '\f': io_json += "\\f"; break;
      case '\n': io_json += "\\n"; break;
      case '\r': io_json += "\\r"; break;
      case '\t': io_json += "\\t"; break;
      default:
        if (c < 0x20) {
          io_json += "\\u00";
          io_json += hex[c >> 4];
          io_json += hex[c & 0xF];
        } else {
          io_json += static_cast<char>(c);
        }
    }
  }
  io_json += '"';
}

// One JSON string at io_pos (after blanks); false when there is none. The
// identifier texts hold no control character, so \u escapes are taken only
// for the characters that AppendJsonString writes that way.
bool ReadJsonString(const std::string& in_json, size_t& io_pos, std::string& out_text) {
  // out_text is appended to and may hold part of a string after a failure, so the caller passes an
  // empty one and drops it on false.
  if (io_pos >= in_json.size() || in_json[io_pos] != '"') return false;
  for (++io_pos; io_pos < in_json.size(); ++io_pos) {
    const char c = in_json[io_pos];
    if (c == '"') {
      ++io_pos;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      out_text += c;
      continue;
    }
    if (++io_pos >= in_json.size()) return false;
    switch (in_json[io_pos]) {
      case '"': out_text += '"'; break;
      case '\\': out_text += '\\'; break;
      case '/': out_text += '/'; break;
      case 'b': out_text += '\b'; break;
      case 'f': out_text += '\f'; break;
      case 'n': out_text += '\n'; break;
      case 'r': out_text += '\r'; break;
      case 't': out_text += '\t'; break;
      case 'u': {
        if (io_pos + 4 >= in_json.size()) return false;
        unsigned value = 0;
        for (int k = 1; k <= 4; ++k) {
          const char h = in_json[io_pos + k];
          // A character that is no hex digit adds 0x10000, which later digits only enlarge, so the
          // range test below refuses it too: 00g1 gives 0x100001.
          value = value * 16 + (h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                : h >= 'A' && h <= 'F' ? h - 'A' + 10 : 0x10000);
        }
        if (value >= 0x80) return false;  // only ASCII escapes are written
        out_text += static_cast<char>(value);
        // Leaves io_pos on the last digit; the loop's own step moves past it.
        io_pos += 4;
        break;
      }
      default: return false;
    }
  }
  return false;
}

void SkipBlanks(const std::string& in_json, size_t& io_pos) {
  while (io_pos < in_json.size() && (in_json[io_pos] == ' ' || in_json[io_pos] == '\t' || in_json[io_pos] == '\n' ||
                                     in_json[io_pos] == '\r'))
    ++io_pos;
}

}  // namespace

HRESULT ORXCfgModelerServices::BuildJsonList(const ORXListValORXPLMID& in_ids, ORXListValORXUnicodeString& io_texts) {
  std::string json = "[";
  // Positions in these lists start at 1; an empty list skips the loop and gives "[]".
  for (int i = 1; i <= in_ids.Size(); ++i) {
    PLMCfgInString text;
    const HRESULT rc = ORXCfgXMLFilterParser::ConvertPLMIDToPLMString(in_ids[i], text);
    if (FAILED(rc)) return rc;
    if (i > 1) json += ',';
    AppendJsonString(text.str(), json);
  }
  json += ']';
  return io_texts.Append(ORXUnicodeString(json));
}

HRESULT ORXCfgModelerServices::ReadJsonList(const ORXUnicodeString& in_text, ORXListValORXPLMID& io_ids) {
  const std::string& json = in_text.str();
  size_t pos = 0;
  SkipBlanks(json, pos);
  if (pos >= json.size() || json[pos++] != '[') return E_INVALIDARG;
  ORXListValORXPLMID ids;
  SkipBlanks(json, pos);
  if (pos < json.size() && json[pos] == ']') {
    ++pos;
  } else {
    // Each turn must begin with a string, so a comma right before the closing bracket fails in the
    // next ReadJsonString.
    for (;;) {
      std::string text;
      SkipBlanks(json, pos);
      if (!ReadJsonString(json, pos, text)) return E_INVALIDARG;
      ORXPLMID id;
      if (FAILED(ORXCfgXMLFilterParser::ConvertStringToPLMID(text, id))) return E_INVALIDARG;
      ids.Append(id);
      SkipBlanks(json, pos);
      if (pos < json.size() && json[pos] == ',') {
        ++pos;
        continue;
      }
      if (pos < json.size() && json[pos] == ']') {
        ++pos;
        break;
      }
      return E_INVALIDARG;
    }
  }
  SkipBlanks(json, pos);
  if (pos != json.size()) return E_INVALIDARG;
  return io_ids.Append(ids);
}
