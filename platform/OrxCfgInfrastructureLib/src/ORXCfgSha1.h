#pragma once
// SHA-1 of a byte string (FIPS 180-4), for name-based UUIDs.
#include <cstddef>
#include <cstdint>

void ORXCfgSha1(const unsigned char* in_data, size_t in_size, unsigned char out_digest[20]);
