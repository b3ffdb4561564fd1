/*
 * Reads little-endian values in sequence from a block of bytes, either copied in or only viewed.
 * The typed reads go through ReadLE, and these, ReadBytes and Skip all move forward through Take,
 * which checks the bounds. A failed read or SetPosition sets a flag that stays set until Rewind,
 * so a caller can do several reads and check isReadValid once.
 */
#include "PLMCfgBioBuffer.h"

#include <cstring>
#include <new>

#include "PLMCfgBioBufferOut.h"

namespace {
// Gives an empty buffer a non-null data pointer.
const unsigned char kNoBytes[1] = {0};
}

PLMCfgBioBuffer::PLMCfgBioBuffer() : m_data(kNoBytes) {}

PLMCfgBioBuffer::PLMCfgBioBuffer(const unsigned char* in_data, size_t in_size) : m_data(kNoBytes) {
  if (in_data && in_size > 0) {
    m_copy.assign(in_data, in_data + in_size);
    m_data = m_copy.data();
    m_size = in_size;
  }
}

PLMCfgBioBuffer::PLMCfgBioBuffer(const PLMCfgBioBufferOut& in_written)
    : PLMCfgBioBuffer(in_written.GetData(), in_written.GetSize()) {}

// The bytes are not copied, so they must outlive the view. Null with a size of zero gives an empty
// view.
PLMCfgBioBuffer* PLMCfgBioBuffer::CreateView(const unsigned char* in_data, size_t in_size) {
  if (!in_data && in_size > 0) return nullptr;
  PLMCfgBioBuffer* pView = new (std::nothrow) PLMCfgBioBuffer();
  if (!pView) return nullptr;
  pView->m_owned = false;
  if (in_data && in_size > 0) {
    pView->m_data = in_data;
    pView->m_size = in_size;
  }
  return pView;
}

PLMCfgBioBuffer::~PLMCfgBioBuffer() = default;

// The end itself is a valid position. A success does not clear an earlier failure.
HRESULT PLMCfgBioBuffer::SetPosition(size_t in_position) {
  if (in_position > m_size) {
    m_failed = true;
    return E_FAIL;
  }
  m_position = in_position;
  return S_OK;
}

void PLMCfgBioBuffer::Rewind() {
  m_position = 0;
  m_failed = false;
}

HRESULT PLMCfgBioBuffer::Take(size_t in_count, const unsigned char*& out_pBytes) {
  // The position never exceeds the size, so the subtraction cannot wrap, whereas adding a huge
  // in_count to the position could.
  if (in_count > m_size - m_position) {
    m_failed = true;
    return E_FAIL;
  }
  out_pBytes = m_data + m_position;
  m_position += in_count;
  return S_OK;
}

namespace {

template <typename T>
T LoadLE(const unsigned char* p) {
  // Built by shifts, so the result does not depend on the machine's byte order: bytes 34 12 give
  // 0x1234.
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return static_cast<T>(v);
}

}  // namespace

// One little-endian value of sizeof(T) bytes; out_value is written only on success.
template <typename T>
HRESULT PLMCfgBioBuffer::ReadLE(T& out_value) {
  const unsigned char* p = nullptr;
  HRESULT hr = Take(sizeof(T), p);
  if (SUCCEEDED(hr)) out_value = LoadLE<T>(p);
  return hr;
}

HRESULT PLMCfgBioBuffer::ReadUInt8(uint8_t& out_value) { return ReadLE(out_value); }
HRESULT PLMCfgBioBuffer::ReadUInt16(uint16_t& out_value) { return ReadLE(out_value); }
HRESULT PLMCfgBioBuffer::ReadUInt32(uint32_t& out_value) { return ReadLE(out_value); }
HRESULT PLMCfgBioBuffer::ReadUInt64(uint64_t& out_value) { return ReadLE(out_value); }
HRESULT PLMCfgBioBuffer::ReadInt32(int32_t& out_value) { return ReadLE(out_value); }
HRESULT PLMCfgBioBuffer::ReadInt64(int64_t& out_value) { return ReadLE(out_value); }

HRESULT PLMCfgBioBuffer::ReadBytes(size_t in_count, const unsigned char*& out_pBytes) {
  const unsigned char* p = nullptr;
  HRESULT hr = Take(in_count, p);
  if (SUCCEEDED(hr)) out_pBytes = p;
  return hr;
}

HRESULT PLMCfgBioBuffer::Skip(size_t in_count) {
  const unsigned char* p = nullptr;
  return Take(in_count, p);
}

unsigned char PLMCfgBioBuffer::isReadValid(unsigned char in_requireData) const {
  if (m_failed) return 0;
  if (in_requireData && m_size == 0) return 0;
  return 1;
}

ORXUnicodeString PLMCfgBioBuffer::toString() const {
  static const char kHex[] = "0123456789abcdef";
  std::string text = "PLMCfgBioBuffer size=" + std::to_string(m_size) + " pos=" + std::to_string(m_position) + " bytes=";
  // Caps the dump at 64 bytes, that is 128 hex digits.
  const size_t shown = m_size < 64 ? m_size : 64;
  for (size_t i = 0; i < shown; ++i) {
    text += kHex[m_data[i] >> 4];
    text += kHex[m_data[i] & 0xF];
  }
  if (shown < m_size) text += "...";
  return ORXUnicodeString(std::move(text));
}
