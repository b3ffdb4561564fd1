#pragma once
// ORXBinary: a byte string value (binary expressions, compiled binaries).
// The binary owns a copy of its bytes; copying a binary copies them.
//
//   ORXBinary b(bytes, n);    // b holds its own copy of the n bytes
//   b.Data()                  // valid until b is changed or destroyed
//
// Data() never returns null, also for an empty binary, so it can be handed
// to memcpy and to buffers that read in place. It stays the same pointer as
// long as the binary is not assigned, cleared or destroyed.
#include <cstddef>
#include <vector>

class ORXBinary {
public:
  ORXBinary() = default;
  // A copy of in_size bytes from in_data; a null in_data gives the empty binary.
  ORXBinary(const void* in_data, size_t in_size);

  // Replaces the content by a copy of in_size bytes from in_data (a null
  // in_data empties it). Safe when in_data points into this binary.
  void Assign(const void* in_data, size_t in_size);
  void Clear() { m_bytes.clear(); }

  size_t Size() const { return m_bytes.size(); }
  bool IsEmpty() const { return m_bytes.empty(); }
  const unsigned char* Data() const;

  friend bool operator==(const ORXBinary& a, const ORXBinary& b) { return a.m_bytes == b.m_bytes; }
  friend bool operator!=(const ORXBinary& a, const ORXBinary& b) { return a.m_bytes != b.m_bytes; }

private:
  std::vector<unsigned char> m_bytes;
};
