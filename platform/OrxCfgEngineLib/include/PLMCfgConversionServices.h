#pragma once
// PLMCfgConversionServices: the engine's text forms of identifiers and of
// binary buffers, as records and XML carry them.
//
// GUID text (UUID text): 36 characters "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx",
// the 16 bytes in order as hexadecimal digits. Written in lower case; read in
// either case. Nothing else is accepted (no braces, no blanks, no other length).
//
// Binary text: standard base64 (RFC 4648 alphabet "A-Za-z0-9+/", '=' padding,
// no line breaks). The empty text is the empty binary. Reading is strict: a
// length that is not a multiple of 4, a character outside the alphabet,
// misplaced padding or padding bits that are not zero are refused, so each
// binary has exactly one text and each accepted text one binary.
//
// Every operation returns S_OK, or E_INVALIDARG for malformed input (and
// E_OUTOFMEMORY when memory runs out), leaving its output as it was (a buffer
// pointer output stays null).
#include <cstddef>
#include <string>
#include <vector>

#include "ORXResult.h"

class PLMCfgBioBuffer;
class PLMCfgInGuid;
class PLMCfgInString;

class PLMCfgConversionServices {
public:
  PLMCfgConversionServices() = delete;

  // out_text becomes the UUID text of the identifier (zeros included).
  static HRESULT ConvertGuidToString(const PLMCfgInGuid& in_guid, PLMCfgInString& out_text);
  // The same text written into a caller's buffer (no terminating zero).
  static constexpr size_t kGuidTextLength = 36;
  static void WriteGuidText(const PLMCfgInGuid& in_guid, char (&out_text)[kGuidTextLength]);
  // out_guid becomes the identifier written in in_text.
  static HRESULT ConvertStringToGuid(const PLMCfgInString& in_text, PLMCfgInGuid& out_guid);
  // The same from in_bytes bytes of text (null gives E_INVALIDARG).
  static HRESULT ConvertStringToGuid(const char* in_text, size_t in_bytes, PLMCfgInGuid& out_guid);

  // out_text becomes the base64 text of all the buffer's bytes (the cursor
  // is neither used nor moved).
  static HRESULT ConvertBinaryToString(const PLMCfgBioBuffer& in_buffer, PLMCfgInString& out_text);
  // A new buffer owning the decoded bytes, for the caller to delete; an empty
  // text gives an empty buffer. out_pBuffer must be null on entry (E_INVALIDARG
  // otherwise, the pointer left alone).
  static HRESULT ConvertStringToBinary(const PLMCfgInString& in_text, PLMCfgBioBuffer*& out_pBuffer);

  // The same codec on raw bytes, for the platform layers above the engine.
  static void EncodeBase64(const unsigned char* in_bytes, size_t in_count, std::string& out_text);
  static HRESULT DecodeBase64(const std::string& in_text, std::vector<unsigned char>& out_bytes);
};
