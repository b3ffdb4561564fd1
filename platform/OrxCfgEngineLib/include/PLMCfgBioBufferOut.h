#pragma once
// PLMCfgBioBufferOut: an output buffer that grows as little-endian values
// are appended. It owns its bytes; GetData() is valid until the next write or
// the buffer's destruction.
//
//   PLMCfgBioBufferOut out;
//   out.WriteUInt32(7);                  // 4 bytes: 07 00 00 00
//   PLMCfgBioBuffer in(out);             // a copy to read back
//
// Writes cannot fail short of memory exhaustion, which they report as
// E_OUTOFMEMORY with the buffer unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ORXResult.h"

class PLMCfgBioBufferOut {
public:
  PLMCfgBioBufferOut() = default;
  virtual ~PLMCfgBioBufferOut() = default;
  PLMCfgBioBufferOut(const PLMCfgBioBufferOut&) = delete;
  PLMCfgBioBufferOut& operator=(const PLMCfgBioBufferOut&) = delete;

  // Number of bytes written.
  int GetLength() const { return static_cast<int>(m_size); }
  size_t GetSize() const { return m_size; }
  // Never null, also when nothing was written.
  const unsigned char* GetData() const;

  HRESULT WriteUInt8(uint8_t in_value);
  HRESULT WriteUInt16(uint16_t in_value);
  HRESULT WriteUInt32(uint32_t in_value);
  HRESULT WriteInt32(int32_t in_value);
  HRESULT WriteUInt64(uint64_t in_value);
  HRESULT WriteInt64(int64_t in_value);
  HRESULT WriteBytes(const unsigned char* in_data, size_t in_count);
  // Overwrites 4 bytes at in_offset (a length field written earlier);
  // E_INVALIDARG when they are not all inside what was written.
  HRESULT PatchUInt32(size_t in_offset, uint32_t in_value);
  // Forgets everything written.
  void Clear() { m_size = 0; }

private:
  template <int Bytes> HRESULT AppendLE(uint64_t in_value);
  // Room for in_count more bytes past what the vector holds: false when
  // memory is exhausted.
  bool Grow(size_t in_count);
  // The bytes written are the first m_size; the rest (zeros) is room to
  // grow into, so that a write is a store, not a vector's insertion.
  std::vector<unsigned char> m_bytes;
  size_t m_size = 0;
};
