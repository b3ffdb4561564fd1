#pragma once
// PLMCfgBioBuffer: an input buffer over bytes, read from the front with
// bounds-checked little-endian primitives.
//
// Ownership: a buffer either owns a copy of its bytes or is a view over bytes
// that someone else owns. A view (CreateView, or ORXCfgTypesConversionServices::
// ConvertBinary with 0) must not outlive the bytes it looks at; pointers
// handed out by ReadBytes point into those bytes and live as long as they do.
//
//   ORXBinary bin = ...;
//   PLMCfgBioBuffer* pView = PLMCfgBioBuffer::CreateView(bin.Data(), bin.Size());
//   ... read ...;  delete pView;   // bin is untouched and still owns the bytes
//
// Reads: every Read… either reads the whole value and moves the cursor past
// it, or fails with E_FAIL, leaves its output and the cursor as they were and
// marks the buffer failed (isReadValid then answers 0). Nothing is ever read
// outside [GetData(), GetData() + GetSize()).
//
// Threads: the cursor is state; a buffer is read by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ORXResult.h"
#include "ORXUnicodeString.h"

class PLMCfgBioBufferOut;

class PLMCfgBioBuffer {
public:
  // An empty buffer (size 0).
  PLMCfgBioBuffer();
  // A buffer owning a copy of in_size bytes from in_data (null: empty).
  PLMCfgBioBuffer(const unsigned char* in_data, size_t in_size);
  // A buffer owning a copy of what an output buffer has written.
  explicit PLMCfgBioBuffer(const PLMCfgBioBufferOut& in_written);
  // A view over in_size bytes that the caller owns and keeps alive; null
  // in_data with a size of 0 gives an empty view, null with a size is refused
  // (null result).
  static PLMCfgBioBuffer* CreateView(const unsigned char* in_data, size_t in_size);
  virtual ~PLMCfgBioBuffer();

  PLMCfgBioBuffer(const PLMCfgBioBuffer&) = delete;
  PLMCfgBioBuffer& operator=(const PLMCfgBioBuffer&) = delete;

  size_t GetSize() const { return m_size; }
  // Never null, also for an empty buffer.
  const unsigned char* GetData() const { return m_data; }
  bool IsView() const { return !m_owned; }

  size_t GetPosition() const { return m_position; }
  size_t GetRemaining() const { return m_size - m_position; }
  // Moves the cursor to in_position (0..GetSize()); E_FAIL beyond the end.
  HRESULT SetPosition(size_t in_position);
  // Cursor to 0 and the failure mark cleared.
  void Rewind();

  HRESULT ReadUInt8(uint8_t& out_value);
  HRESULT ReadUInt16(uint16_t& out_value);
  HRESULT ReadUInt32(uint32_t& out_value);
  HRESULT ReadInt32(int32_t& out_value);
  HRESULT ReadUInt64(uint64_t& out_value);
  HRESULT ReadInt64(int64_t& out_value);
  // in_count bytes in place: out_pBytes points into the buffer's bytes.
  HRESULT ReadBytes(size_t in_count, const unsigned char*& out_pBytes);
  HRESULT Skip(size_t in_count);

  // 1 while no read has failed; with in_requireData set, also 0 for an
  // empty buffer. 0 otherwise.
  unsigned char isReadValid(unsigned char in_requireData) const;

  // "PLMCfgBioBuffer size=<n> pos=<p> bytes=<hex of the first 64 bytes>[...]"
  ORXUnicodeString toString() const;

private:
  HRESULT Take(size_t in_count, const unsigned char*& out_pBytes);
  template <typename T>
  HRESULT ReadLE(T& out_value);

  std::vector<unsigned char> m_copy;  // the bytes when owned
  const unsigned char* m_data;        // never null; m_copy.data() or the viewed bytes
  size_t m_size = 0;
  size_t m_position = 0;              // invariant: m_position <= m_size
  bool m_owned = true;
  bool m_failed = false;
};
