/*
 * Constructor and Assign share one copying path, and an empty binary reads from a static byte
 * instead of the vector.
 */
#include "ORXBinary.h"

namespace {
const unsigned char kNoBytes[1] = {0};
}

ORXBinary::ORXBinary(const void* in_data, size_t in_size) { Assign(in_data, in_size); }

void ORXBinary::Assign(const void* in_data, size_t in_size) {
  // Tested before p + in_size is formed, so a null pointer never enters the arithmetic.
  if (!in_data || in_size == 0) {
    m_bytes.clear();
    return;
  }
  const unsigned char* p = static_cast<const unsigned char*>(in_data);
  // A temporary keeps self-assignment from a sub-range correct.
  std::vector<unsigned char> bytes(p, p + in_size);
  m_bytes.swap(bytes);
}

const unsigned char* ORXBinary::Data() const { return m_bytes.empty() ? kNoBytes : m_bytes.data(); }
