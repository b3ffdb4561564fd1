#pragma once
// What the fuzz targets share: the sealing of a stored form's header, so
// that mutated bytes reach the content checks and not only the checksum,
// and the model dictionary of the text-reading targets.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz_support {

inline uint32_t Crc32(const unsigned char* in_bytes, size_t in_count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < in_count; ++i) {
    crc ^= in_bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Rewrites the body length and checksum of a 12-byte header (tag, version,
// length, CRC-32 of the body) to match the bytes; shorter buffers are left alone.
inline void Reseal(std::vector<unsigned char>& io_bytes) {
  if (io_bytes.size() < 12) return;
  const uint32_t length = static_cast<uint32_t>(io_bytes.size() - 12);
  const uint32_t crc = Crc32(io_bytes.data() + 12, io_bytes.size() - 12);
  for (int i = 0; i < 4; ++i) {
    io_bytes[4 + i] = static_cast<unsigned char>(length >> (8 * i));
    io_bytes[8 + i] = static_cast<unsigned char>(crc >> (8 * i));
  }
}

// One model with every kind of criterion; the seeds of the XML targets are
// written over it.
constexpr const char* kCarDictionary =
    "<ModelDictionary Name=\"Car\" Id=\"00000000-0000-0000-0000-000000000001\">"
    "<Feature Name=\"Color\" Id=\"00000000-0000-0000-0000-000000000010\" Exclusive=\"true\">"
    "<Option Name=\"Red\" Id=\"00000000-0000-0000-0000-000000000011\"/>"
    "<Option Name=\"Blue\" Id=\"00000000-0000-0000-0000-000000000012\"/></Feature>"
    "<Feature Name=\"Extras\" Id=\"00000000-0000-0000-0000-000000000020\" Exclusive=\"false\">"
    "<Option Name=\"Sunroof\" Id=\"00000000-0000-0000-0000-000000000021\"/></Feature>"
    "<SerialSeries Type=\"ProductState\">"
    "<Revision Name=\"Car\" Revision=\"A\" Id=\"00000000-0000-0000-0000-000000000031\"/>"
    "<Revision Name=\"Car\" Revision=\"B\" Id=\"00000000-0000-0000-0000-000000000032\"/></SerialSeries>"
    "<SerialSeries Type=\"Unit\"/>"
    "<TreeSeries Type=\"ManufacturingPlan\">"
    "<Element Name=\"MP\" Revision=\"1\" Id=\"00000000-0000-0000-0000-000000000051\">"
    "<Element Name=\"MP\" Revision=\"1.1\" Id=\"00000000-0000-0000-0000-000000000052\"/></Element></TreeSeries>"
    "<MilestonesTrack Name=\"T\" Discipline=\"Design\" Id=\"00000000-0000-0000-0000-000000000061\">"
    "<Milestone Name=\"M1\" Id=\"00000000-0000-0000-0000-000000000062\"/>"
    "<Milestone Name=\"M2\" Id=\"00000000-0000-0000-0000-000000000063\"/></MilestonesTrack>"
    "</ModelDictionary>";

}  // namespace fuzz_support
