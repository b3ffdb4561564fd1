/*
 * Checks the binary writer and reader against each other and at their limits. Values written to a
 * PLMCfgBioBufferOut are read back through a PLMCfgBioBuffer, then short buffers, null input and
 * out-of-range offsets must be refused without side effects. The tests also fix the byte order,
 * the difference between a view and a copy, and how a failed read marks the reader until it is
 * rewound.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"

namespace {

TEST(PLMCfgBioBuffer, PrimitivesRoundTripLittleEndian) {
  PLMCfgBioBufferOut out;
  ASSERT_EQ(out.WriteUInt8(0xAB), S_OK);
  ASSERT_EQ(out.WriteUInt16(0x1234), S_OK);
  ASSERT_EQ(out.WriteUInt32(0xDEADBEEFu), S_OK);
  ASSERT_EQ(out.WriteInt32(-2), S_OK);
  ASSERT_EQ(out.WriteUInt64(0x0102030405060708ull), S_OK);
  ASSERT_EQ(out.WriteInt64(-5), S_OK);
  const unsigned char tail[] = {'x', 'y', 'z'};
  ASSERT_EQ(out.WriteBytes(tail, 3), S_OK);
  // The sum of the bare widths, 30 bytes, leaves no room for type tags or padding, so a reader
  // must ask for the same types in the same order.
  ASSERT_EQ(out.GetLength(), 1 + 2 + 4 + 4 + 8 + 8 + 3);
  // Little-endian on the wire, whatever the host.
  EXPECT_EQ(out.GetData()[1], 0x34);
  // The 16-bit value starts at offset 1, after the single byte, so 0x1234 is stored as 34 then 12.
  EXPECT_EQ(out.GetData()[2], 0x12);

  PLMCfgBioBuffer in(out);
  uint8_t u8 = 0; uint16_t u16 = 0; uint32_t u32 = 0; int32_t i32 = 0; uint64_t u64 = 0; int64_t i64 = 0;
  const unsigned char* p = nullptr;
  EXPECT_EQ(in.ReadUInt8(u8), S_OK);
  EXPECT_EQ(in.ReadUInt16(u16), S_OK);
  EXPECT_EQ(in.ReadUInt32(u32), S_OK);
  EXPECT_EQ(in.ReadInt32(i32), S_OK);
  EXPECT_EQ(in.ReadUInt64(u64), S_OK);
  EXPECT_EQ(in.ReadInt64(i64), S_OK);
  EXPECT_EQ(in.ReadBytes(3, p), S_OK);
  EXPECT_EQ(u8, 0xAB);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(u32, 0xDEADBEEFu);
  EXPECT_EQ(i32, -2);
  EXPECT_EQ(u64, 0x0102030405060708ull);
  EXPECT_EQ(i64, -5);
  // The bytes carry no terminator, so the length is passed explicitly.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 3), "xyz");
  EXPECT_EQ(in.GetRemaining(), 0u);
  // Argument 1 also requires the buffer to hold data. Reading exactly to the end still counts as
  // valid.
  EXPECT_EQ(in.isReadValid(1), 1);
}

TEST(PLMCfgBioBuffer, ReadPastEndFailsWithoutMovingOrWriting) {
  const unsigned char bytes[] = {1, 2, 3};
  PLMCfgBioBuffer in(bytes, 3);
  // 77 is a marker: if it survives, the failed read did not touch its output.
  uint32_t v = 77;
  EXPECT_EQ(in.ReadUInt32(v), E_FAIL);
  EXPECT_EQ(v, 77u);
  EXPECT_EQ(in.GetPosition(), 0u);
  // The failure is remembered even though the position did not move, so a caller can check once
  // after a run of reads.
  EXPECT_EQ(in.isReadValid(0), 0);
  const unsigned char* p = nullptr;
  EXPECT_EQ(in.ReadBytes(static_cast<size_t>(-1), p), E_FAIL);  // no wrap-around
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(in.SetPosition(4), E_FAIL);
  // Rewind clears the remembered failure as well as returning to the start, and the next read
  // yields bytes 1 and 2 as 0x0201.
  in.Rewind();
  EXPECT_EQ(in.isReadValid(0), 1);
  uint16_t w = 0;
  EXPECT_EQ(in.ReadUInt16(w), S_OK);
  EXPECT_EQ(w, 0x0201);
}

TEST(PLMCfgBioBuffer, ViewReadsInPlaceAndCopyOwns) {
  unsigned char bytes[] = {9, 8, 7};
  std::unique_ptr<PLMCfgBioBuffer> view(PLMCfgBioBuffer::CreateView(bytes, 3));
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->IsView());
  EXPECT_EQ(view->GetData(), bytes);

  PLMCfgBioBuffer copy(bytes, 3);
  EXPECT_FALSE(copy.IsView());
  EXPECT_NE(copy.GetData(), bytes);
  // Changing the source tells the two apart: the copy still holds 9.
  bytes[0] = 1;
  EXPECT_EQ(copy.GetData()[0], 9);

  // Null with length 0 is a valid empty buffer with a non-null data pointer, while null with
  // length 2 yields no buffer at all.
  std::unique_ptr<PLMCfgBioBuffer> empty(PLMCfgBioBuffer::CreateView(nullptr, 0));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->GetSize(), 0u);
  EXPECT_NE(empty->GetData(), nullptr);
  EXPECT_EQ(empty->isReadValid(1), 0);  // asks for data
  EXPECT_EQ(empty->isReadValid(0), 1);
  EXPECT_EQ(PLMCfgBioBuffer::CreateView(nullptr, 2), nullptr);
}

TEST(PLMCfgBioBufferOut, PatchInsideOnlyAndNullBytesRefused) {
  PLMCfgBioBufferOut out;
  ASSERT_EQ(out.WriteUInt32(0), S_OK);
  ASSERT_EQ(out.WriteUInt8(5), S_OK);
  EXPECT_EQ(out.PatchUInt32(0, 0x01020304u), S_OK);
  EXPECT_EQ(out.GetData()[0], 0x04);
  // A patch at 2 would cover bytes 2 to 5, but the last written byte is 4.
  EXPECT_EQ(out.PatchUInt32(2, 1), E_INVALIDARG);
  // Adding 4 to the largest size_t wraps to 3, which a plain end-against-length check would
  // accept.
  EXPECT_EQ(out.PatchUInt32(static_cast<size_t>(-1), 1), E_INVALIDARG);
  EXPECT_EQ(out.WriteBytes(nullptr, 3), E_INVALIDARG);
  // Still the 4 + 1 bytes written at the start: neither patches nor refused calls change the
  // length.
  EXPECT_EQ(out.GetLength(), 5);
}

}  // namespace
