#include "PLMCfgConversionServices.h"

#include <cstring>
#include <new>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgInGuid.h"
#include "PLMCfgInString.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two hexadecimal digits of each byte.
struct HexPairs {
  char pair[256][2];
  constexpr HexPairs() : pair() {
    for (int b = 0; b < 256; ++b) {
      pair[b][0] = kHexDigits[b >> 4];
      pair[b][1] = kHexDigits[b & 0xF];
    }
  }
};
constexpr HexPairs kHexPairs;

// The two base64 characters of each 12-bit value.
struct Base64Pairs {
  char pair[4096][2];
  constexpr Base64Pairs() : pair() {
    for (int v = 0; v < 4096; ++v) {
      pair[v][0] = kBase64[v >> 6];
      pair[v][1] = kBase64[v & 63];
    }
  }
};
constexpr Base64Pairs kBase64Pairs;

// The value of each byte as a hexadecimal digit, -1 for a byte that is none.
struct HexTable {
  signed char value[256];
  constexpr HexTable() : value() {
    for (int c = 0; c < 256; ++c)
      value[c] = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  }
};
constexpr HexTable kHex;

int HexValue(char c) { return kHex.value[static_cast<unsigned char>(c)]; }

// The value of each byte in the base64 alphabet, -1 for a byte outside it.
struct Base64Table {
  signed char value[256];
  constexpr Base64Table() : value() {
    for (int c = 0; c < 256; ++c)
      value[c] = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
                 : c == '+' ? 62 : c == '/' ? 63 : -1;
  }
};
constexpr Base64Table kBase64Values;

}  // namespace

void PLMCfgConversionServices::WriteGuidText(const PLMCfgInGuid& in_guid, char (&out_text)[kGuidTextLength]) {
  const unsigned char* bytes = in_guid.getArray();
  size_t n = 0;
  for (unsigned int i = 0; i < PLMCfgInGuid::Size; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out_text[n++] = '-';
    std::memcpy(out_text + n, kHexPairs.pair[bytes[i]], 2);
    n += 2;
  }
}

HRESULT PLMCfgConversionServices::ConvertGuidToString(const PLMCfgInGuid& in_guid, PLMCfgInString& out_text) {
  char text[kGuidTextLength];
  WriteGuidText(in_guid, text);
  out_text = PLMCfgInString(text, sizeof text);
  return S_OK;
}

HRESULT PLMCfgConversionServices::ConvertStringToGuid(const PLMCfgInString& in_text, PLMCfgInGuid& out_guid) {
  return ConvertStringToGuid(in_text.str().data(), in_text.str().size(), out_guid);
}

HRESULT PLMCfgConversionServices::ConvertStringToGuid(const char* in_text, size_t in_bytes, PLMCfgInGuid& out_guid) {
  // Byte k of the identifier is written at kDigitAt[k] and the next place.
  static const unsigned char kDigitAt[PLMCfgInGuid::Size] = {0,  2,  4,  6,  9,  11, 14, 16,
                                                             19, 21, 24, 26, 28, 30, 32, 34};
  if (!in_text || in_bytes != 36 || in_text[8] != '-' || in_text[13] != '-' || in_text[18] != '-' ||
      in_text[23] != '-')
    return E_INVALIDARG;
  unsigned char bytes[PLMCfgInGuid::Size];
  for (unsigned int k = 0; k < PLMCfgInGuid::Size; ++k) {
    const int hi = HexValue(in_text[kDigitAt[k]]);
    const int lo = HexValue(in_text[kDigitAt[k] + 1]);
    if ((hi | lo) < 0) return E_INVALIDARG;
    bytes[k] = static_cast<unsigned char>((hi << 4) | lo);
  }
  out_guid.setArray(bytes);
  return S_OK;
}

void PLMCfgConversionServices::EncodeBase64(const unsigned char* in_bytes, size_t in_count, std::string& out_text) {
  // Sized once and filled in place: four characters per three bytes.
  std::string text((in_count + 2) / 3 * 4, '=');
  char* out = &text[0];
  size_t i = 0;
  for (; i + 3 <= in_count; i += 3, out += 4) {
    const unsigned v = (in_bytes[i] << 16) | (in_bytes[i + 1] << 8) | in_bytes[i + 2];
    std::memcpy(out, kBase64Pairs.pair[v >> 12], 2);
    std::memcpy(out + 2, kBase64Pairs.pair[v & 0xFFF], 2);
  }
  const size_t rest = in_count - i;
  if (rest > 0) {  // the padding '=' is already in place
    const unsigned v = (in_bytes[i] << 16) | (rest == 2 ? in_bytes[i + 1] << 8 : 0);
    out[0] = kBase64[(v >> 18) & 63];
    out[1] = kBase64[(v >> 12) & 63];
    if (rest == 2) out[2] = kBase64[(v >> 6) & 63];
  }
  out_text.swap(text);
}

HRESULT PLMCfgConversionServices::DecodeBase64(const std::string& in_text, std::vector<unsigned char>& out_bytes) {
  if (in_text.size() % 4 != 0) return E_INVALIDARG;
  // Every group but the last has no padding: four values of the alphabet,
  // decoded in place (a byte outside the alphabet gives -1, which marks the
  // whole group).
  const size_t groups = in_text.size() / 4;
  std::vector<unsigned char> bytes;
  try {
    bytes.resize(groups * 3);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  const unsigned char* in = reinterpret_cast<const unsigned char*>(in_text.data());
  unsigned char* out = bytes.data();
  for (size_t g = 0; g + 1 < groups; ++g, in += 4, out += 3) {
    const int a = kBase64Values.value[in[0]], b = kBase64Values.value[in[1]], c = kBase64Values.value[in[2]],
              d = kBase64Values.value[in[3]];
    if ((a | b | c | d) < 0) return E_INVALIDARG;
    const unsigned word = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | unsigned(d);
    out[0] = static_cast<unsigned char>(word >> 16);
    out[1] = static_cast<unsigned char>(word >> 8);
    out[2] = static_cast<unsigned char>(word);
  }
  if (groups > 0) {
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      if (in[k] == '=') {
        // Padding only in the last group, only in its last two places, and
        // only followed by padding.
        if (k < 2) return E_INVALIDARG;
        ++padding;
        v[k] = 0;
        continue;
      }
      if (padding > 0) return E_INVALIDARG;
      v[k] = kBase64Values.value[in[k]];
      if (v[k] < 0) return E_INVALIDARG;
    }
    const unsigned word = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    // The bits that padding stands for must be zero (one text per binary).
    if (padding == 2 && (word & 0xFFFF) != 0) return E_INVALIDARG;
    if (padding == 1 && (word & 0xFF) != 0) return E_INVALIDARG;
    out[0] = static_cast<unsigned char>(word >> 16);
    out[1] = static_cast<unsigned char>(word >> 8);
    out[2] = static_cast<unsigned char>(word);
    bytes.resize(bytes.size() - padding);
  }
  out_bytes.swap(bytes);
  return S_OK;
}

HRESULT PLMCfgConversionServices::ConvertBinaryToString(const PLMCfgBioBuffer& in_buffer, PLMCfgInString& out_text) {
  std::string text;
  EncodeBase64(in_buffer.GetData(), in_buffer.GetSize(), text);
  out_text = PLMCfgInString(text);
  return S_OK;
}

HRESULT PLMCfgConversionServices::ConvertStringToBinary(const PLMCfgInString& in_text, PLMCfgBioBuffer*& out_pBuffer) {
  if (out_pBuffer) return E_INVALIDARG;
  std::vector<unsigned char> bytes;
  HRESULT hr = DecodeBase64(in_text.str(), bytes);
  if (FAILED(hr)) return hr;
  PLMCfgBioBuffer* pBuffer = new (std::nothrow) PLMCfgBioBuffer(bytes.data(), bytes.size());
  if (!pBuffer) return E_OUTOFMEMORY;
  out_pBuffer = pBuffer;
  return S_OK;
}
