#pragma once
// Result codes of the platform. Operations report failures by returning an
// HRESULT: the sign bit set means failure, anything else success.
#include <cstdint>

typedef int32_t HRESULT;

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

constexpr HRESULT orxHResult(uint32_t v) { return static_cast<HRESULT>(v); }

#define S_OK orxHResult(0x00000000u)
#define S_FALSE orxHResult(0x00000001u)
#define E_FAIL orxHResult(0x80004005u)
#define E_INVALIDARG orxHResult(0x80070057u)
#define E_NOTIMPL orxHResult(0x80004001u)
#define E_ACCESSDENIED orxHResult(0x80070005u)
#define E_NOINTERFACE orxHResult(0x80004002u)
#define E_OUTOFMEMORY orxHResult(0x8007000Eu)
#define E_STRICTMODE orxHResult(0x80090115u)
#define E_UNSUPPORTED_TYPE_OF_CRITERIA orxHResult(0x80090118u)
#define E_UNABLE_TO_READ_COMPILED_FORM orxHResult(0x80090112u)
#define S_UNCLASSIFIED_EFFECTIVITY orxHResult(0x00090133u)
#define S_DECOUPLED_EFFECTIVITY orxHResult(0x00090134u)
#define S_DECOUPLABLE_EFFECTIVITY orxHResult(0x00090135u)
#define S_UNDECOUPLABLE_EFFECTIVITY orxHResult(0x00090136u)
#define E_WEBSERVICE_FAILED orxHResult(0x80090136u)
#define E_URL_NOT_FOUND orxHResult(0x80090137u)
#define S_MODEL_NOT_FOUND orxHResult(0x00090132u)
#define E_MODEL_NOT_FOUND orxHResult(0x80090131u)
// Codes with no name in the traces.
#define E_CFG_REVIEW_REFUSED orxHResult(0x80090126u)      // a reviewer check refused the expression
#define E_CFG_NOT_DEFINED_ON_MODEL orxHResult(0x80090124u) // composition: effectivity undefined on the model
#define E_CFG_TOO_MANY_MODELS orxHResult(0x8009011Au)     // more models than the engine allows
