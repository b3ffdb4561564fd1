#pragma once
// The container of a binary expression (docs/binary-format.md): header, object
// table, domain entries. This layer checks every length, count and the
// checksum; the expression records inside entries are decoded by
// PLMCfgBinaryFormatExpr.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeConfig.h"

namespace PLMCfgBinaryFormat {

constexpr uint8_t kVersion = 1;
constexpr size_t kHeaderSize = 12;       // tag[3], version, body length u32, crc u32
constexpr size_t kObjectRefSize = 18;    // kind u8, series u8, guid[16]
constexpr uint32_t kMaxEntries = 64;     // distinct domains in one binary
constexpr unsigned kMaxNodeDepth = PLMCfgEe_MaxCriteriaDepth;  // nesting of node records

// The kind tag, bytes 0..2.
enum class Kind : uint8_t { Effectivity, Change, Filter, CoexistenceEffectivity, CoexistenceFilter };
const char* TagOf(Kind in_kind);  // "ebe", "cbe", "fbe", "cxe", "cxf"

// One entry of the object table.
// Series variables have no GUID: they are named by their model's GUID and
// their series number.
enum ObjectKind : uint8_t {
  kModel = 1, kSelectionVar = 2, kSelectionValue = 3, kCategory = 4, kCatOption = 5, kSerialVar = 6,
  kSerialValue = 7, kTreeSeriesVar = 8, kTreeElement = 9, kMilestonesVar = 10, kMilestone = 11,
  kPredefEff = 12, kBasicEff = 13
};
struct ObjectRef {
  uint8_t kind = 0;              // an ObjectKind value
  uint8_t series = 0;            // kSerialVar: 12, 13, 14; kTreeSeriesVar: 18, 19; else 0
  unsigned char guid[16] = {0};  // the object's GUID (the model's for series variables)
};

// One domain entry, pointing into the parsed bytes.
struct Entry {
  int32_t domain = 0;
  const unsigned char* record = nullptr;
  uint32_t length = 0;
};

struct Container {
  Kind kind = Kind::Effectivity;
  std::vector<ObjectRef> objects;
  std::vector<Entry> entries;  // strictly ascending domains
};

// Reads only the header: the kind, with the same checks on tag, version and
// lengths as ParseContainer (not the checksum or the body).
HRESULT ParseKind(const unsigned char* in_data, size_t in_size, Kind& out_kind);

// Parses and checks the whole container. E_FAIL for anything malformed:
// short or long buffer, unknown tag or version, checksum mismatch, counts
// beyond the bytes, domains not strictly ascending, bytes left over.
// The entries point into in_data, which must outlive out_container's use.
HRESULT ParseContainer(const unsigned char* in_data, size_t in_size, Container& out_container);

// Appends the container for in_container's kind, objects and entries
// (entries' records are copied) to out_bytes. E_INVALIDARG when domains are
// not strictly ascending or there are more than kMaxEntries.
HRESULT WriteContainer(const Container& in_container, std::vector<unsigned char>& out_bytes);

// The frame both stored forms are sealed in (the binary expression and the
// compiled binary): tag[3], version, body length u32, CRC-32 of the body u32
// (kHeaderSize bytes), then the body.
//
// Appends in_body framed under the three-byte in_tag and in_version to
// io_out. E_INVALIDARG for a body too long for its u32 length, E_OUTOFMEMORY
// when memory runs out (io_out is then as it was).
HRESULT WriteFrame(const char* in_tag, uint8_t in_version, const unsigned char* in_body, size_t in_size,
                   std::vector<unsigned char>& io_out);
// Checks a frame's version and that its length is exactly the bytes given
// (not its tag or checksum); out_bodyLength is then the body's size. E_FAIL
// otherwise, out_bodyLength unchanged.
HRESULT CheckFrame(const unsigned char* in_data, size_t in_size, uint8_t in_version, uint32_t& out_bodyLength);
// Whether the checksum of a frame that passed CheckFrame matches its body.
bool FrameChecksumMatches(const unsigned char* in_data, uint32_t in_bodyLength);

// CRC-32 (IEEE 802.3, reflected, polynomial 0xEDB88320, initial and final
// xor 0xFFFFFFFF); "123456789" gives 0xCBF43926.
uint32_t Crc32(const unsigned char* in_data, size_t in_size);

}  // namespace PLMCfgBinaryFormat
