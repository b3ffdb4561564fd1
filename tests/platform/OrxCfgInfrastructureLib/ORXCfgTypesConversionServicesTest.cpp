/*
 * Converts binaries, strings and string lists between the ORX types and the engine's PLMCfg types
 * and compares contents, order and pointers. Where a reverse conversion exists, the result is sent
 * back and must equal the input. Raw pointer results go straight into a unique_ptr, so the caller
 * owns and frees them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ORXCfgTypesConversionServices.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgInListVal.h"

namespace {

TEST(ORXCfgTypesConversionServices, BinaryToBufferViewOrCopy) {
  const unsigned char bytes[] = {1, 2, 3, 4};
  const ORXBinary bin(bytes, 4);
  // With 0 the buffer only refers to the bytes of bin, so bin has to outlive view. With 1, further
  // down, the bytes are duplicated and the two pointers must differ.
  std::unique_ptr<PLMCfgBioBuffer> view(ORXCfgTypesConversionServices::ConvertBinary(bin, 0));
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->IsView());
  EXPECT_EQ(view->GetData(), bin.Data());  // points into the caller's binary
  EXPECT_EQ(view->GetSize(), 4u);

  std::unique_ptr<PLMCfgBioBuffer> copy(ORXCfgTypesConversionServices::ConvertBinary(bin, 1));
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->IsView());
  EXPECT_NE(copy->GetData(), bin.Data());
  EXPECT_EQ(copy->GetData()[3], 4);

  // An empty binary gives an empty buffer, not null.
  std::unique_ptr<PLMCfgBioBuffer> empty(ORXCfgTypesConversionServices::ConvertBinary(ORXBinary(), 0));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetSize(), 0u);
}

TEST(ORXCfgTypesConversionServices, OutputBufferToBinaryAndText) {
  PLMCfgBioBufferOut out;
  // The low byte goes first: 0x00636261 is written as 61 62 63 00.
  out.WriteUInt32(0x00636261u);  // "abc\0"
  const ORXBinary bin = ORXCfgTypesConversionServices::ConvertBinary(out);
  ASSERT_EQ(bin.Size(), 4u);
  EXPECT_EQ(bin.Data()[0], 'a');
  EXPECT_TRUE(ORXCfgTypesConversionServices::ConvertBinary(PLMCfgBioBufferOut()).IsEmpty());

  // The text is the engine's text of the same bytes and reads back to them.
  const ORXUnicodeString text = ORXCfgTypesConversionServices::ConvertBinaryToString(bin);
  // Base64 of four bytes: 61 62 63 gives YWJj and the lone 00 gives AA==, so a trailing zero byte
  // is not taken for a terminator.
  EXPECT_EQ(text, "YWJjAA==");
  PLMCfgBioBuffer* pBack = nullptr;
  ASSERT_EQ(PLMCfgConversionServices::ConvertStringToBinary(ORXCfgTypesConversionServices::ConvertString(text), pBack), S_OK);
  std::unique_ptr<PLMCfgBioBuffer> back(pBack);
  EXPECT_EQ(ORXBinary(back->GetData(), back->GetSize()), bin);
  EXPECT_EQ(ORXCfgTypesConversionServices::ConvertBinaryToString(ORXBinary()), "");
}

TEST(ORXCfgTypesConversionServices, StringKeepsCharacters) {
  const ORXUnicodeString text("Mod\xC3\xA8le 1");
  const PLMCfgInString engineText = ORXCfgTypesConversionServices::ConvertString(text);
  EXPECT_EQ(engineText.str(), text.str());
  EXPECT_EQ(ORXCfgTypesConversionServices::ConvertString(engineText), text);
}

TEST(ORXCfgTypesConversionServices, StringListKeepsOrderAndRepeats) {
  ORXListValORXUnicodeString texts;
  // The empty text and the repeated one must each keep their own place.
  for (const char* t : {"M1 => Car", "", "M1 => Car"}) texts.Append(t);
  std::unique_ptr<PLMCfgInListVal> list(ORXCfgTypesConversionServices::ConvertStringList(texts));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetLength(), 3);
  for (int i = 0; i < 3; ++i) {
    const PLMCfgInString* s = PLMCfgInString::cast(list->Get(i));
    ASSERT_NE(s, nullptr);
    // The engine list counts from 0 and the ORX list from 1, hence i + 1.
    EXPECT_EQ(s->str(), texts[i + 1].str());
  }
}

}  // namespace
