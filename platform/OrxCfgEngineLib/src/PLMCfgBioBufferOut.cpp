#include "PLMCfgBioBufferOut.h"

#include <new>

namespace {
const unsigned char kNoBytes[1] = {0};
}

const unsigned char* PLMCfgBioBufferOut::GetData() const {
  return m_bytes.empty() ? kNoBytes : m_bytes.data();
}

HRESULT PLMCfgBioBufferOut::AppendLE(uint64_t in_value, int in_bytes) {
  unsigned char bytes[8];
  for (int i = 0; i < in_bytes; ++i) bytes[i] = static_cast<unsigned char>(in_value >> (8 * i));
  return WriteBytes(bytes, static_cast<size_t>(in_bytes));
}

HRESULT PLMCfgBioBufferOut::WriteUInt8(uint8_t in_value) { return AppendLE(in_value, 1); }
HRESULT PLMCfgBioBufferOut::WriteUInt16(uint16_t in_value) { return AppendLE(in_value, 2); }
HRESULT PLMCfgBioBufferOut::WriteUInt32(uint32_t in_value) { return AppendLE(in_value, 4); }
HRESULT PLMCfgBioBufferOut::WriteInt32(int32_t in_value) { return AppendLE(static_cast<uint32_t>(in_value), 4); }
HRESULT PLMCfgBioBufferOut::WriteUInt64(uint64_t in_value) { return AppendLE(in_value, 8); }
HRESULT PLMCfgBioBufferOut::WriteInt64(int64_t in_value) { return AppendLE(static_cast<uint64_t>(in_value), 8); }

HRESULT PLMCfgBioBufferOut::WriteBytes(const unsigned char* in_data, size_t in_count) {
  if (in_count == 0) return S_OK;
  if (!in_data) return E_INVALIDARG;
  try {
    m_bytes.insert(m_bytes.end(), in_data, in_data + in_count);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT PLMCfgBioBufferOut::PatchUInt32(size_t in_offset, uint32_t in_value) {
  if (in_offset > m_bytes.size() || m_bytes.size() - in_offset < 4) return E_INVALIDARG;
  for (int i = 0; i < 4; ++i) m_bytes[in_offset + i] = static_cast<unsigned char>(in_value >> (8 * i));
  return S_OK;
}
