/*
 * Computes a SHA-1 digest in one call: the message is copied and padded to whole 64-byte blocks,
 * each block is mixed into five running words, and these are written out as 20 bytes.
 */
#include "ORXCfgSha1.h"

#include <cstring>
#include <vector>

namespace {
// n must lie between 1 and 31, since a shift by 32 is undefined for a 32-bit value.
uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
}  // namespace

void ORXCfgSha1(const unsigned char* in_data, size_t in_size, unsigned char out_digest[20]) {
  uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
  // The message, a 1 bit, zeros and the 64-bit length, in 64-byte blocks.
  std::vector<unsigned char> msg(in_data, in_data + in_size);
  // A 3-byte message grows to 4, then 56, then 64 bytes; a 56-byte one no longer fits its length
  // in the first block and takes two.
  msg.push_back(0x80);
  while (msg.size() % 64 != 56) msg.push_back(0);
  const uint64_t bits = static_cast<uint64_t>(in_size) * 8u;
  for (int i = 7; i >= 0; --i) msg.push_back(static_cast<unsigned char>(bits >> (8 * i)));

  for (size_t block = 0; block < msg.size(); block += 64) {
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
      w[t] = (uint32_t(msg[block + 4 * t]) << 24) | (uint32_t(msg[block + 4 * t + 1]) << 16) |
             (uint32_t(msg[block + 4 * t + 2]) << 8) | uint32_t(msg[block + 4 * t + 3]);
    for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
      uint32_t f, k;
      if (t < 20) { f = (b & c) | (~b & d); k = 0x5A827999u; }
      else if (t < 40) { f = b ^ c ^ d; k = 0x6ED9EBA1u; }
      else if (t < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8F1BBCDCu; }
      else { f = b ^ c ^ d; k = 0xCA62C1D6u; }
      const uint32_t temp = Rotl(a, 5) + f + e + k + w[t];
      e = d; d = c; c = Rotl(b, 30); b = a; a = temp;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e;
  }
  // Bytes go out highest first, whatever the byte order of the machine.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) out_digest[4 * i + j] = static_cast<unsigned char>(h[i] >> (24 - 8 * j));
}
