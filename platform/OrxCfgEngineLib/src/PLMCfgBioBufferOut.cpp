/*
 * Builds a byte stream in memory, integers low byte first, that grows as values are appended. The
 * size of m_bytes is the room available, while m_size alone tells how many bytes have been
 * written. AppendLE and WriteBytes ask Grow for room first and move m_size only once the bytes are
 * stored, so a failed write leaves the content as it was.
 */
#include "PLMCfgBioBufferOut.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
const unsigned char kNoBytes[1] = {0};
}

const unsigned char* PLMCfgBioBufferOut::GetData() const {
  return m_size == 0 ? kNoBytes : m_bytes.data();
}

bool PLMCfgBioBufferOut::Grow(size_t in_count) {
  try {
    // At least doubling keeps repeated small writes from resizing each time: with 62 of 64 bytes
    // used, a 4-byte write asks for max(66, 128) and gets 128.
    m_bytes.resize(std::max(m_size + in_count, std::max<size_t>(2 * m_bytes.size(), 64)));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

template <int Bytes> HRESULT PLMCfgBioBufferOut::AppendLE(uint64_t in_value) {
  if (m_bytes.size() - m_size < Bytes && !Grow(Bytes)) return E_OUTOFMEMORY;
  unsigned char* at = m_bytes.data() + m_size;
  for (int i = 0; i < Bytes; ++i) at[i] = static_cast<unsigned char>(in_value >> (8 * i));
  m_size += Bytes;
  return S_OK;
}

HRESULT PLMCfgBioBufferOut::WriteUInt8(uint8_t in_value) { return AppendLE<1>(in_value); }
HRESULT PLMCfgBioBufferOut::WriteUInt16(uint16_t in_value) { return AppendLE<2>(in_value); }
HRESULT PLMCfgBioBufferOut::WriteUInt32(uint32_t in_value) { return AppendLE<4>(in_value); }
HRESULT PLMCfgBioBufferOut::WriteInt32(int32_t in_value) { return AppendLE<4>(static_cast<uint32_t>(in_value)); }
HRESULT PLMCfgBioBufferOut::WriteUInt64(uint64_t in_value) { return AppendLE<8>(in_value); }
HRESULT PLMCfgBioBufferOut::WriteInt64(int64_t in_value) { return AppendLE<8>(static_cast<uint64_t>(in_value)); }

HRESULT PLMCfgBioBufferOut::WriteBytes(const unsigned char* in_data, size_t in_count) {
  if (in_count == 0) return S_OK;
  if (!in_data) return E_INVALIDARG;
  if (m_bytes.size() - m_size < in_count && !Grow(in_count)) return E_OUTOFMEMORY;
  std::memcpy(m_bytes.data() + m_size, in_data, in_count);
  m_size += in_count;
  return S_OK;
}

HRESULT PLMCfgBioBufferOut::PatchUInt32(size_t in_offset, uint32_t in_value) {
  // Only bytes already written can be patched: with m_size 10, offset 6 is accepted and offset 7
  // refused. Subtracting after the first test avoids wrap-around.
  if (in_offset > m_size || m_size - in_offset < 4) return E_INVALIDARG;
  for (int i = 0; i < 4; ++i) m_bytes[in_offset + i] = static_cast<unsigned char>(in_value >> (8 * i));
  return S_OK;
}
