#pragma once
// ORXCfgTypesConversionServices: conversions between the platform's value
// types (ORXBinary, ORXUnicodeString) and the engine's buffers and strings.
//
// Ownership of buffers made here: the caller deletes them. A buffer made with
// ConvertBinary(binary, 0) is a view over the binary's bytes (no copy): it must
// be deleted before the binary is changed or destroyed, and pointers read
// from it point into the binary.
//
//   PLMCfgBioBuffer* pBuf = ORXCfgTypesConversionServices::ConvertBinary(bin, 0);
//   if (!pBuf) return E_FAIL;  ...; delete pBuf;   // bin still owns its bytes
#include "ORXBinary.h"
#include "ORXListVal.h"
#include "ORXUnicodeString.h"
#include "PLMCfgInString.h"

class PLMCfgBioBuffer;
class PLMCfgBioBufferOut;
class PLMCfgInListVal;

class ORXCfgTypesConversionServices {
public:
  ORXCfgTypesConversionServices() = delete;

  // A new input buffer over the binary: in_copy 0 gives a view over its
  // bytes, any other value a buffer owning a copy. An empty binary gives an
  // empty buffer (never null for it); null only when memory runs out.
  static PLMCfgBioBuffer* ConvertBinary(const ORXBinary& in_binary, unsigned char in_copy);

  // The bytes written into an output buffer, as a binary (a copy).
  static ORXBinary ConvertBinary(const PLMCfgBioBufferOut& in_buffer);

  // The engine's text form of a binary's bytes (the text that
  // PLMCfgConversionServices::ConvertBinaryToString writes).
  static ORXUnicodeString ConvertBinaryToString(const ORXBinary& in_binary);

  // The same characters as an engine string, and back.
  static PLMCfgInString ConvertString(const ORXUnicodeString& in_text);
  static ORXUnicodeString ConvertString(const PLMCfgInString& in_text);

  // A new engine value list of the texts as engine strings, in order; the
  // caller deletes it. Null only when memory runs out.
  static PLMCfgInListVal* ConvertStringList(const ORXListValORXUnicodeString& in_texts);
};
