/*
 * Checks that a byte buffer keeps its own counted copy of its input. Length, not a terminator,
 * decides where the data ends, so zero bytes count in storage and in equality. The tests also
 * cover the empty forms and replacing the content of one buffer while another, or the source
 * itself, still points at bytes.
 */
#include "ORXBinary.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ORXBinary, HoldsItsOwnCopyOfTheBytes) {
  unsigned char bytes[] = {'e', 'b', 'e', 0, 0xFF};
  ORXBinary b(bytes, sizeof bytes);
  bytes[0] = 'x';
  EXPECT_EQ(b.Size(), 5u);
  EXPECT_FALSE(b.IsEmpty());
  EXPECT_EQ(std::memcmp(b.Data(), "ebe\0\xFF", 5), 0);  // an embedded zero is kept

  ORXBinary copy = b;
  const unsigned char* before = b.Data();
  copy.Assign("cbe", 3);
  EXPECT_EQ(b.Data(), before);  // in-place readers keep a valid pointer
  EXPECT_EQ(std::memcmp(b.Data(), "ebe", 3), 0);
}

TEST(ORXBinary, EmptyFormsHaveANonNullData) {
  const ORXBinary empties[] = {ORXBinary(), ORXBinary(nullptr, 4), ORXBinary("abc", 0)};
  for (const ORXBinary& e : empties) {
    EXPECT_TRUE(e.IsEmpty());
    EXPECT_EQ(e.Size(), 0u);
    EXPECT_NE(e.Data(), nullptr);
    EXPECT_EQ(e, ORXBinary());
  }
}

TEST(ORXBinary, EqualityComparesEveryByte) {
  struct Row { const char* a; size_t na; const char* b; size_t nb; bool equal; };
  const Row rows[] = {
      {"ebe", 3, "ebe", 3, true},
      {"ebe", 3, "ebf", 3, false},
      {"ebe", 3, "ebe\0", 4, false},  // a trailing zero byte counts
      {"a\0b", 3, "a\0c", 3, false},  // bytes after a zero count
      {"", 0, "x", 1, false},
  };
  for (const Row& r : rows) {
    ORXBinary a(r.a, r.na), b(r.b, r.nb);
    EXPECT_EQ(a == b, r.equal) << r.a << " / " << r.b;
    EXPECT_EQ(a != b, !r.equal) << r.a << " / " << r.b;
  }
}

TEST(ORXBinary, AssignFromItsOwnBytes) {
  ORXBinary b("abcdef", 6);
  // The source lies inside the buffer being replaced: offset 2, length 3 of "abcdef" is "cde".
  // Releasing the old bytes before copying them would read freed memory.
  b.Assign(b.Data() + 2, 3);
  EXPECT_EQ(b, ORXBinary("cde", 3));
  b.Assign(b.Data(), b.Size());
  EXPECT_EQ(b, ORXBinary("cde", 3));
  b.Clear();
  EXPECT_TRUE(b.IsEmpty());
}
