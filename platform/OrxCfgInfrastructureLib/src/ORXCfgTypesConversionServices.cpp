/*
 * Converts binaries, strings and string lists between the ORX types and the engine's PLMCfg types;
 * the conversions that return a pointer leave the object to the caller.
 */
#include "ORXCfgTypesConversionServices.h"

#include <memory>
#include <new>
#include <string>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgInListVal.h"

// With in_copy 0 the buffer is made by CreateView from the binary's own pointer and size;
// otherwise one is constructed, and null comes back if its allocation fails.
PLMCfgBioBuffer* ORXCfgTypesConversionServices::ConvertBinary(const ORXBinary& in_binary, unsigned char in_copy) {
  if (in_copy == 0) return PLMCfgBioBuffer::CreateView(in_binary.Data(), in_binary.Size());
  return new (std::nothrow) PLMCfgBioBuffer(in_binary.Data(), in_binary.Size());
}

ORXBinary ORXCfgTypesConversionServices::ConvertBinary(const PLMCfgBioBufferOut& in_buffer) {
  return ORXBinary(in_buffer.GetData(), in_buffer.GetSize());
}

ORXUnicodeString ORXCfgTypesConversionServices::ConvertBinaryToString(const ORXBinary& in_binary) {
  std::string text;
  PLMCfgConversionServices::EncodeBase64(in_binary.Data(), in_binary.Size(), text);
  return ORXUnicodeString(std::move(text));
}

PLMCfgInString ORXCfgTypesConversionServices::ConvertString(const ORXUnicodeString& in_text) {
  return PLMCfgInString(in_text.str());
}

ORXUnicodeString ORXCfgTypesConversionServices::ConvertString(const PLMCfgInString& in_text) {
  return ORXUnicodeString(in_text.str());
}

// Gives null when the allocation or an append fails, never a partial list; an empty input gives an
// empty list. The source list counts from 1.
PLMCfgInListVal* ORXCfgTypesConversionServices::ConvertStringList(const ORXListValORXUnicodeString& in_texts) {
  std::unique_ptr<PLMCfgInListVal> list(new (std::nothrow) PLMCfgInListVal(PLMCfgInString::sType()));
  if (!list) return nullptr;
  for (int i = 1; i <= in_texts.Size(); ++i)
    if (FAILED(list->PutBack(ConvertString(in_texts[i])))) return nullptr;
  // Until this point the unique_ptr frees the list on an early return.
  return list.release();
}
