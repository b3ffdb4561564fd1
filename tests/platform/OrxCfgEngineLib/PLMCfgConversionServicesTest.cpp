/*
 * Checks the text forms of GUIDs and of binary buffers, in both directions. Each round trip is
 * paired with fixed expected texts, because two conversions with matching errors would still agree
 * with each other. The tables of malformed text then show that parsing is strict and that a
 * refused call leaves its output as it was. Parsed binary comes back as a new buffer that the
 * caller must delete.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInString.h"

namespace {

TEST(PLMCfgConversionServices, GuidTextRoundTripsInBothCases) {
  unsigned char bytes[16];
  // Gives sixteen different bytes, wrapping at the end: 15 * 17 + 3 is 258, stored as 02. A
  // swapped or dropped byte therefore shows in the text, which lists the bytes in storage order.
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(i * 17 + 3);
  const PLMCfgInGuid guid(bytes);
  PLMCfgInString text;
  ASSERT_EQ(PLMCfgConversionServices::ConvertGuidToString(guid, text), S_OK);
  EXPECT_EQ(text.str(), "03142536-4758-697a-8b9c-adbecfe0f102");

  PLMCfgInGuid back;
  ASSERT_EQ(PLMCfgConversionServices::ConvertStringToGuid(text, back), S_OK);
  EXPECT_TRUE(back == guid);
  PLMCfgInGuid upper;
  ASSERT_EQ(PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString("03142536-4758-697A-8B9C-ADBECFE0F102"), upper), S_OK);
  EXPECT_TRUE(upper == guid);
}

TEST(PLMCfgConversionServices, MalformedGuidTextRefusedAndOutputKept) {
  const char* bad[] = {
      "",
      "03142536-4758-697a-8b9c-adbecfe0f10",     // one digit short
      "03142536-4758-697a-8b9c-adbecfe0f1022",   // one digit more
      "{03142536-4758-697a-8b9c-adbecfe0f10}",
      "0314253604758-697a-8b9c-adbecfe0f102",    // dash missing
      "03142536-4758-697a-8b9c-adbecfe0f1g2",    // not hex
      "0314253-64758-697a-8b9c-adbecfe0f102",    // dash misplaced
      "03142536-4758-697a-8b9c adbecfe0f102",
  };
  unsigned char ones[16];
  // A start value other than zero reveals a refused call that cleared the GUID as well as one that
  // wrote part of it.
  for (auto& b : ones) b = 1;
  for (const char* text : bad) {
    PLMCfgInGuid guid(ones);
    EXPECT_EQ(PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(text), guid), E_INVALIDARG) << text;
    EXPECT_TRUE(guid == PLMCfgInGuid(ones)) << text;
  }
}

TEST(PLMCfgConversionServices, BinaryTextRoundTripsEveryLengthAndByte) {
  std::vector<unsigned char> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<unsigned char>(i));
  // Lengths 0 to 5 cover each remainder modulo 3 and so each amount of padding. Length 0 must
  // still produce a buffer, of size 0.
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 256u}) {
    PLMCfgBioBuffer in(all.data(), n);
    PLMCfgInString text;
    ASSERT_EQ(PLMCfgConversionServices::ConvertBinaryToString(in, text), S_OK);
    EXPECT_EQ(text.GetLengthInByte() % 4, 0u);
    PLMCfgBioBuffer* pBack = nullptr;
    ASSERT_EQ(PLMCfgConversionServices::ConvertStringToBinary(text, pBack), S_OK);
    std::unique_ptr<PLMCfgBioBuffer> back(pBack);
    ASSERT_EQ(back->GetSize(), n);
    EXPECT_EQ(std::vector<unsigned char>(back->GetData(), back->GetData() + n),
              std::vector<unsigned char>(all.begin(), all.begin() + n));
  }
  // Known vectors (RFC 4648).
  const unsigned char foobar[] = {'f', 'o', 'o', 'b', 'a', 'r'};
  // For one byte, 'f' is 01100110: the first six bits give 25, 'Z', and the last two, filled with
  // zeros, give 32, 'g'.
  struct { size_t n; const char* text; } known[] = {{1, "Zg=="}, {2, "Zm8="}, {3, "Zm9v"}, {6, "Zm9vYmFy"}};
  for (const auto& k : known) {
    PLMCfgInString text;
    PLMCfgConversionServices::ConvertBinaryToString(PLMCfgBioBuffer(foobar, k.n), text);
    EXPECT_EQ(text.str(), k.text);
  }
}

TEST(PLMCfgConversionServices, MalformedBinaryTextRefused) {
  const char* bad[] = {
      "Zg=",       // length not a multiple of 4
      "Zg",        //
      "Z===",      // padding too early
      "=Zg=",      //
      "Zg==Zg==",  // padding before the end
      "Zh==",      // padding bits not zero
      "Zm9=",      // padding bits not zero
      "Zm 9",      // blank
      "Zm9v\n",    // line break
      "Zm-v",      // URL alphabet
      "Zm=v",      // data after padding
  };
  // Unused bits must be zero, so each byte sequence has one text. In "Zh==" the 'h' is 100001 and
  // its last four bits are unused but not zero.
  for (const char* text : bad) {
    PLMCfgBioBuffer* pBuffer = nullptr;
    EXPECT_EQ(PLMCfgConversionServices::ConvertStringToBinary(PLMCfgInString(text), pBuffer), E_INVALIDARG) << text;
    EXPECT_EQ(pBuffer, nullptr) << text;
  }
  // A non-null output is refused and left alone.
  PLMCfgBioBuffer held;
  // The text is valid here, so the refusal can only come from the pointer already being set.
  PLMCfgBioBuffer* pHeld = &held;
  EXPECT_EQ(PLMCfgConversionServices::ConvertStringToBinary(PLMCfgInString("Zg=="), pHeld), E_INVALIDARG);
  EXPECT_EQ(pHeld, &held);
}

}  // namespace
