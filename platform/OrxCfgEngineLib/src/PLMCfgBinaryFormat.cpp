/*
 * Packs object references and expression records into a checksummed container and unpacks it with
 * every length checked. WriteContainer lays out the body and lets WriteFrame put the 12-byte
 * header before it; ParseContainer goes the other way, from header to checksum to body. Integers
 * are stored low byte first on any machine. The records pass through as opaque bytes, and parsed
 * entries point into the input without copying it.
 */
#include "PLMCfgBinaryFormat.h"

#include <cstring>
#include <memory>
#include <new>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgEeConfig.h"

namespace PLMCfgBinaryFormat {

namespace {

// The position in this array is the numeric value of Kind: TagOf indexes with it and CheckHeader
// casts it back. A new kind needs its tag at the matching place and a larger loop bound in
// CheckHeader.
const char* const kTags[] = {"ebe", "cbe", "fbe", "cxe", "cxf"};

// Low byte first: 0x01020304 is written as 04 03 02 01.
void PutU32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Each byte is widened before the shift. Left as an int, a top byte of 0x80 or more shifted by 24
// would run into the sign bit.
uint32_t GetU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

HRESULT CheckHeader(const unsigned char* in_data, size_t in_size, Kind& out_kind, uint32_t& out_bodyLength) {
  uint32_t bodyLength = 0;
  // CheckFrame comes first because it guarantees at least 12 bytes, which the tag comparison below
  // relies on. The outputs are set only when a tag matches.
  if (FAILED(CheckFrame(in_data, in_size, kVersion, bodyLength))) return E_FAIL;
  for (int k = 0; k < 5; ++k) {
    if (std::memcmp(in_data, kTags[k], 3) == 0) {
      out_kind = static_cast<Kind>(k);
      out_bodyLength = bodyLength;
      return S_OK;
    }
  }
  return E_FAIL;
}

}  // namespace

const char* TagOf(Kind in_kind) { return kTags[static_cast<int>(in_kind)]; }

// Slice-by-8: eight tables, table[k][b] being the CRC of byte b followed by k
// zero bytes, so that eight bytes are folded in per step; the values are
// those of the byte-wise loop.
uint32_t Crc32(const unsigned char* in_data, size_t in_size) {
  struct Tables {
    uint32_t t[8][256];
    Tables() {
      for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
      }
      // A second pass is needed because each step looks up t[0] at an index that can be any byte
      // value, so t[0] must be complete first.
      for (uint32_t i = 0; i < 256; ++i)
        for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
  };
  // Built on the first call and then kept; C++ guarantees a single initialisation even when
  // several threads arrive together.
  static const Tables tables;
  const uint32_t(&t)[8][256] = tables.t;
  uint32_t crc = 0xFFFFFFFFu;
  const unsigned char* p = in_data;
  size_t n = in_size;
  for (; n >= 8; n -= 8, p += 8) {
    // The running CRC mixes into the first four bytes only. The first byte of the block has seven
    // bytes after it and so uses t[7]; the last has none and uses t[0].
    const uint32_t lo = crc ^ GetU32(p), hi = GetU32(p + 4);
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
  }
  // Handles the zero to seven bytes left over: 13 bytes take one block step and five steps here.
  for (; n > 0; --n, ++p) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

HRESULT WriteFrame(const char* in_tag, uint8_t in_version, const unsigned char* in_body, size_t in_size,
                   std::vector<unsigned char>& io_out) {
  // The bound leaves room for the header, so that the complete frame length also fits in 32 bits.
  if (in_size > 0xFFFFFFFFu - kHeaderSize) return E_INVALIDARG;
  const size_t start = io_out.size();
  try {
    // Growing io_out can move its storage, so in_body must not point into io_out.
    io_out.reserve(start + kHeaderSize + in_size);
    io_out.insert(io_out.end(), in_tag, in_tag + 3);
    io_out.push_back(in_version);
    PutU32(io_out, static_cast<uint32_t>(in_size));
    PutU32(io_out, Crc32(in_body, in_size));
    if (in_size) io_out.insert(io_out.end(), in_body, in_body + in_size);
  } catch (const std::bad_alloc&) {
    io_out.resize(start);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CheckFrame(const unsigned char* in_data, size_t in_size, uint8_t in_version, uint32_t& out_bodyLength) {
  if (!in_data || in_size < kHeaderSize) return E_FAIL;
  if (in_data[3] != in_version) return E_FAIL;
  const uint32_t bodyLength = GetU32(in_data + 4);
  // The size test above keeps this subtraction from wrapping. A buffer of 40 bytes must declare a
  // body of exactly 28.
  if (bodyLength != in_size - kHeaderSize) return E_FAIL;
  out_bodyLength = bodyLength;
  return S_OK;
}

bool FrameChecksumMatches(const unsigned char* in_data, uint32_t in_bodyLength) {
  return Crc32(in_data + kHeaderSize, in_bodyLength) == GetU32(in_data + 8);
}

HRESULT ParseKind(const unsigned char* in_data, size_t in_size, Kind& out_kind) {
  uint32_t bodyLength = 0;
  return CheckHeader(in_data, in_size, out_kind, bodyLength);
}

// Works on a local result and moves it out at the end, so a malformed input leaves out_container
// unchanged.
HRESULT ParseContainer(const unsigned char* in_data, size_t in_size, Container& out_container) {
  Kind kind = Kind::Effectivity;
  uint32_t bodyLength = 0;
  HRESULT hr = CheckHeader(in_data, in_size, kind, bodyLength);
  if (FAILED(hr)) return hr;
  if (!FrameChecksumMatches(in_data, bodyLength)) return E_FAIL;
  const unsigned char* body = in_data + kHeaderSize;

  std::unique_ptr<PLMCfgBioBuffer> pBody(PLMCfgBioBuffer::CreateView(body, bodyLength));
  if (!pBody) return E_OUTOFMEMORY;
  PLMCfgBioBuffer& in = *pBody;
  Container result;
  result.kind = kind;

  uint32_t objectCount = 0;
  if (FAILED(in.ReadUInt32(objectCount))) return E_FAIL;
  // Dividing avoids an overflowing product and bounds the count before memory is taken: with 40
  // bytes left, at most 2 references of 18 bytes are accepted.
  if (objectCount > in.GetRemaining() / kObjectRefSize) return E_FAIL;
  result.objects.resize(objectCount);
  for (ObjectRef& ref : result.objects) {
    const unsigned char* guid = nullptr;
    if (FAILED(in.ReadUInt8(ref.kind)) || FAILED(in.ReadUInt8(ref.series)) || FAILED(in.ReadBytes(16, guid)))
      return E_FAIL;
    std::memcpy(ref.guid, guid, 16);
  }

  uint32_t entryCount = 0;
  if (FAILED(in.ReadUInt32(entryCount))) return E_FAIL;
  if (entryCount > kMaxEntries) return E_FAIL;
  for (uint32_t i = 0; i < entryCount; ++i) {
    Entry entry;
    if (FAILED(in.ReadInt32(entry.domain)) || FAILED(in.ReadUInt32(entry.length))) return E_FAIL;
    if (!PLMCfgEe_IsDiversityDomain(entry.domain)) return E_FAIL;
    // Asking for strictly greater also rules out a domain given twice.
    if (!result.entries.empty() && entry.domain <= result.entries.back().domain) return E_FAIL;
    if (FAILED(in.ReadBytes(entry.length, entry.record))) return E_FAIL;
    result.entries.push_back(entry);
  }
  if (in.GetRemaining() != 0) return E_FAIL;
  out_container = std::move(result);
  return S_OK;
}

HRESULT WriteContainer(const Container& in_container, std::vector<unsigned char>& out_bytes) {
  if (in_container.entries.size() > kMaxEntries) return E_INVALIDARG;
  // Applies the parser's own domain rules, so that a container ParseContainer would refuse for
  // them is not written.
  for (size_t i = 0; i < in_container.entries.size(); ++i) {
    if (!PLMCfgEe_IsDiversityDomain(in_container.entries[i].domain)) return E_INVALIDARG;
    if (i && in_container.entries[i].domain <= in_container.entries[i - 1].domain) return E_INVALIDARG;
  }
  try {
    // The first 8 is the two counts, the second a domain and a length. Two references and one
    // record of 10 bytes give 8 + 36 + 18 = 62. The value serves just to reserve memory.
    size_t size = 8 + 18 * in_container.objects.size();
    for (const Entry& entry : in_container.entries) size += 8 + entry.length;
    std::vector<unsigned char> body;
    body.reserve(size);
    PutU32(body, static_cast<uint32_t>(in_container.objects.size()));
    for (const ObjectRef& ref : in_container.objects) {
      body.push_back(ref.kind);
      body.push_back(ref.series);
      body.insert(body.end(), ref.guid, ref.guid + 16);
    }
    PutU32(body, static_cast<uint32_t>(in_container.entries.size()));
    for (const Entry& entry : in_container.entries) {
      PutU32(body, static_cast<uint32_t>(entry.domain));
      PutU32(body, entry.length);
      // An entry of length 0 may have a null record pointer, so it is not touched.
      if (entry.length) body.insert(body.end(), entry.record, entry.record + entry.length);
    }
    return WriteFrame(TagOf(in_container.kind), kVersion, body.data(), body.size(), out_bytes);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace PLMCfgBinaryFormat
