#pragma once
// The method trace of the library: the one set of line forms that every traced
// operation writes on the channel of its own source file.
//
// A source file that traces declares its channel once, after its name texts:
//
//   ORX_CFG_TRACE_CHANNEL(ORXCfgExpressionData)
//
// which makes, at load, the channel named after the file's class with the
// category "CfgExp", the static pointer `CfgTrace` to it and the base-name
// constant `CfgTraceBaseName` (the class name) that the lines carry. A traced
// operation then writes:
//
//   HRESULT ORXCfgX::Op(...) {
//     ORX_CFG_TRACE_METHOD();                       // entry now, exit on every way out
//     ORX_CFG_TRACE("Converting " << n << " expression Criteria");
//     ORX_CFG_TRACE_TEXT("out_XMLExpression", out_XMLExpression);
//     if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR : step FAILED");
//     ORX_CFG_TRACE_RC(rc);
//     return rc;
//   }
//
// Rules kept here and nowhere else:
// - entry (level 1: method's first line, base name) after SetMethod with the
//   full signature; exit (level 2: first line, no file name) then RemoveMethod,
//   written by a guard, so also when an exception leaves the method;
// - body lines and value dumps are level 0 with their own line number;
// - entry, body, value, result and exit lines are formatted only after
//   IsActivated passed (each tested for itself); the error pair, and the few
//   body lines written with ORX_CFG_TRACE_ALWAYS, are always handed to the
//   channel;
// - the result line is "rc" and the table's name, or " unknown HRESULT (",
//   the code as a signed long, ")".
// Tracing never changes a result: no trace call's outcome is looked at.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "ORXCfgExpressionTypes.h"
#include "ORXResult.h"
#include "ORXUnicodeString.h"
#include "PLMCfgInTraceClass.h"

// Defines the file's channel, the pointer through which the file writes and
// the base name of its lines. Use once per source file, at namespace scope.
#define ORX_CFG_TRACE_CHANNEL(ClassName)                                    \
  namespace {                                                               \
  const char* const CfgTraceBaseName = #ClassName;                          \
  PLMCfgInTraceClass CfgTraceChannel(#ClassName, "CfgExp");                 \
  PLMCfgInTraceClass* const CfgTrace = &CfgTraceChannel;                    \
  }

// A channel shared by several source files of one class: one file defines it
// with ORX_CFG_TRACE_SHARED_CHANNEL, the class's internal header names it for
// every file with ORX_CFG_TRACE_CHANNEL_OF (the pointer and base name are then
// the same in each file).
#define ORX_CFG_TRACE_SHARED_CHANNEL(ClassName) \
  PLMCfgInTraceClass ClassName##TraceChannel(#ClassName, "CfgExp");
#define ORX_CFG_TRACE_CHANNEL_OF(ClassName)                                 \
  extern PLMCfgInTraceClass ClassName##TraceChannel;                        \
  namespace {                                                               \
  const char* const CfgTraceBaseName = #ClassName;                          \
  PLMCfgInTraceClass* const CfgTrace = &ClassName##TraceChannel;            \
  }

namespace ORXCfgTrace {

// One named value of an enumeration with its dump piece (" = " and the name).
struct Enumerator {
  int value;
  const char* piece;
};

template <std::size_t N>
const char* FindEnumerator(const Enumerator (&in_table)[N], int in_value) {
  for (const Enumerator& e : in_table)
    if (e.value == in_value) return e.piece;
  return nullptr;
}

inline constexpr Enumerator kDiversityDomain[] = {
    {CfgDomain_Unset, " = CfgDomain_Unset"},
    {CfgDomain_DWS, " = CfgDomain_DWS"},
    {CfgDomain_ConfigChange, " = CfgDomain_ConfigChange"},
    {CfgDomain_EngineeringActivation, " = CfgDomain_EngineeringActivation"},
    {CfgDomain_ConfigChange_Evolution, " = CfgDomain_ConfigChange_Evolution"},
    {CfgDomain_ConfigChange_Variant, " = CfgDomain_ConfigChange_Variant"},
};

inline constexpr Enumerator kEffectivityView[] = {
    {CfgEffectivityView_Unset, " = CfgEffectivityView_Unset"},
    {CfgEffectivityView_Source, " = CfgEffectivityView_Source"},
    {CfgEffectivityView_Current, " = CfgEffectivityView_Current"},
    {CfgEffectivityView_Projected, " = CfgEffectivityView_Projected"},
};

inline constexpr Enumerator kConfigCriteria[] = {
    {CfgCriteria_Any, " = CfgCriteria_Any"},
    {CfgCriteria_Evolution, " = CfgCriteria_Evolution"},
    {CfgCriteria_Variant, " = CfgCriteria_Variant"},
    {CfgCriteria_Boolean, " = CfgCriteria_Boolean"},
    {CfgCriteria_Evolution_ProductState, " = CfgCriteria_Evolution_ProductState"},
    {CfgCriteria_Evolution_ManufPlan, " = CfgCriteria_Evolution_ManufPlan"},
    {CfgCriteria_Evolution_Unit, " = CfgCriteria_Evolution_Unit"},
    {CfgCriteria_Evolution_GlobalDate, " = CfgCriteria_Evolution_GlobalDate"},
    {CfgCriteria_Evolution_ContextualDate, " = CfgCriteria_Evolution_ContextualDate"},
    {CfgCriteria_Evolution_Milestone, " = CfgCriteria_Evolution_Milestone"},
    {CfgCriteria_Evolution_Date, " = CfgCriteria_Evolution_Date"},
    {CfgCriteria_Variant_ConfigFeature, " = CfgCriteria_Variant_ConfigFeature"},
    {CfgCriteria_Boolean_True, " = CfgCriteria_Boolean_True"},
    {CfgCriteria_Boolean_False, " = CfgCriteria_Boolean_False"},
};

// The piece written after "rc" for a named code, or null for any other code.
inline const char* ResultCodePiece(HRESULT in_rc) {
  static constexpr struct {
    uint32_t code;
    const char* piece;
  } kCodes[] = {
      {0x00000000u, " = S_OK"},
      {0x00000001u, " = S_FALSE"},
      {0x80004005u, " = E_FAIL"},
      {0x80070057u, " = E_INVALIDARG"},
      {0x80004001u, " = E_NOTIMPL"},
      {0x80070005u, " = E_ACCESSDENIED"},
      {0x80004002u, " = E_NOINTERFACE"},
      {0x80090115u, " = E_STRICTMODE"},
      {0x80090118u, " = E_UNSUPPORTED_TYPE_OF_CRITERIA"},
      {0x80090112u, " = E_UNABLE_TO_READ_COMPILED_FORM"},
      {0x00090134u, " = S_DECOUPLED_EFFECTIVITY"},
      {0x00090135u, " = S_DECOUPLABLE_EFFECTIVITY"},
      {0x00090136u, " = S_UNDECOUPLABLE_EFFECTIVITY"},
      {0x80090136u, " = E_WEBSERVICE_FAILED"},
      {0x80090137u, " = E_URL_NOT_FOUND"},
      {0x00090132u, " = S_MODEL_NOT_FOUND"},
      {0x80090131u, " = E_MODEL_NOT_FOUND"},
  };
  for (const auto& c : kCodes)
    if (static_cast<HRESULT>(c.code) == in_rc) return c.piece;
  return nullptr;
}

// Entry on construction, exit on destruction: the exit is written the same way
// whether the method returns or an exception leaves it.
class MethodGuard {
public:
  MethodGuard(PLMCfgInTraceClass& in_channel, const char* in_baseName, const char* in_signature,
              int in_firstLine)
      : m_channel(in_channel), m_firstLine(in_firstLine) {
    if (m_channel.IsActivated()) {
      m_channel.SetMethod(in_signature);
      m_channel.beginTrace(1);
      m_channel.endTraceWithLineNumber(1, m_firstLine, in_baseName);
    }
  }
  ~MethodGuard() {
    try {
      if (m_channel.IsActivated()) {
        m_channel.beginTrace(2);
        m_channel.endTraceWithLineNumber(2, m_firstLine, nullptr);
        m_channel.RemoveMethod();
      }
    } catch (...) {
      // A trace that cannot be written is dropped; it never ends the program.
    }
  }
  MethodGuard(const MethodGuard&) = delete;
  MethodGuard& operator=(const MethodGuard&) = delete;

private:
  PLMCfgInTraceClass& m_channel;
  int m_firstLine;
};

// The writers below format unconditionally; the macros call them only after
// IsActivated passed (except the error pair).

inline void WriteError(PLMCfgInTraceClass& io_channel, int in_line, const char* in_baseName) {
  io_channel.beginTrace(0) << PLMCfgInTraceClass::GetError();
  io_channel.endTraceWithLineNumber(0, in_line, in_baseName);
  io_channel.beginTrace(0) << PLMCfgInTraceClass::GetErrorIndent();
}

inline void WriteResult(PLMCfgInTraceClass& io_channel, HRESULT in_rc, int in_line,
                        const char* in_baseName) {
  io_channel.beginTrace(0) << "rc";
  if (const char* piece = ResultCodePiece(in_rc))
    io_channel << piece;
  else
    io_channel << " unknown HRESULT (" << static_cast<long>(in_rc) << ")";
  io_channel.endTraceWithLineNumber(0, in_line, in_baseName);
}

inline void WriteText(PLMCfgInTraceClass& io_channel, const char* in_name,
                      const ORXUnicodeString& in_value, int in_line, const char* in_baseName) {
  io_channel.beginTrace(0) << in_name;
  if (in_value.IsEmpty())
    io_channel << " = NULL";
  else
    io_channel << " = [" << in_value << "]";
  io_channel.endTraceWithLineNumber(0, in_line, in_baseName);
}

// Numbers are written as int, unsigned int or long, as the channel takes them.
template <typename T>
void WriteNumber(PLMCfgInTraceClass& io_channel, const char* in_name, T in_value, int in_line,
                 const char* in_baseName) {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
                    std::is_same_v<T, long>,
                "cast the number to int, unsigned int or long");
  io_channel.beginTrace(0) << in_name << " = " << in_value;
  io_channel.endTraceWithLineNumber(0, in_line, in_baseName);
}

// 1 gives " = TRUE", 0 gives " = FALSE", any other value no line.
inline void WriteFlag(PLMCfgInTraceClass& io_channel, const char* in_name, long in_value,
                      int in_line, const char* in_baseName) {
  if (in_value != 0 && in_value != 1) return;
  io_channel.beginTrace(0) << in_name << (in_value == 1 ? " = TRUE" : " = FALSE");
  io_channel.endTraceWithLineNumber(0, in_line, in_baseName);
}

// A value that matches no enumerator of the table writes no line.
template <std::size_t N>
void WriteEnum(PLMCfgInTraceClass& io_channel, const char* in_name, int in_value,
               const Enumerator (&in_table)[N], int in_line, const char* in_baseName) {
  const char* piece = FindEnumerator(in_table, in_value);
  if (!piece) return;
  io_channel.beginTrace(0) << in_name << piece;
  io_channel.endTraceWithLineNumber(0, in_line, in_baseName);
}

}  // namespace ORXCfgTrace

// Entry now and exit whenever the method is left. Once per traced method, as
// its first statement (in a constructor: the members are built by then).
#define ORX_CFG_TRACE_METHOD()                                                           \
  ::ORXCfgTrace::MethodGuard orxCfgTraceMethodGuard(*CfgTrace, CfgTraceBaseName,         \
                                                    __PRETTY_FUNCTION__, __LINE__)

// Body line of the pieces given, joined by <<: ORX_CFG_TRACE("n = " << n).
#define ORX_CFG_TRACE(pieces)                                                            \
  do {                                                                                   \
    if (CfgTrace->IsActivated()) {                                                       \
      CfgTrace->beginTrace(0) << pieces;                                                 \
      CfgTrace->endTraceWithLineNumber(0, __LINE__, CfgTraceBaseName);                   \
    }                                                                                    \
  } while (0)

// Body line handed to the channel whether or not it is activated, for a
// diagnostic that must be seen as an error is.
#define ORX_CFG_TRACE_ALWAYS(pieces)                                                     \
  do {                                                                                   \
    CfgTrace->beginTrace(0) << pieces;                                                   \
    CfgTrace->endTraceWithLineNumber(0, __LINE__, CfgTraceBaseName);                     \
  } while (0)

// Error pair, written whether or not the channel is activated: GetError(),
// then GetErrorIndent() followed by the message pieces.
#define ORX_CFG_TRACE_ERROR(message)                                                     \
  do {                                                                                   \
    ::ORXCfgTrace::WriteError(*CfgTrace, __LINE__, CfgTraceBaseName);                    \
    *CfgTrace << message;                                                                \
    CfgTrace->endTraceWithLineNumber(0, __LINE__, CfgTraceBaseName);                     \
  } while (0)

// Result line for the code the method returns.
#define ORX_CFG_TRACE_RC(rc)                                                             \
  do {                                                                                   \
    if (CfgTrace->IsActivated())                                                         \
      ::ORXCfgTrace::WriteResult(*CfgTrace, (rc), __LINE__, CfgTraceBaseName);           \
  } while (0)

// Value dumps; `name` is the text written before the value.
#define ORX_CFG_TRACE_TEXT(name, text)                                                   \
  do {                                                                                   \
    if (CfgTrace->IsActivated())                                                         \
      ::ORXCfgTrace::WriteText(*CfgTrace, (name), (text), __LINE__, CfgTraceBaseName);   \
  } while (0)

#define ORX_CFG_TRACE_NUMBER(name, number)                                               \
  do {                                                                                   \
    if (CfgTrace->IsActivated())                                                         \
      ::ORXCfgTrace::WriteNumber(*CfgTrace, (name), (number), __LINE__, CfgTraceBaseName); \
  } while (0)

#define ORX_CFG_TRACE_FLAG(name, flag)                                                   \
  do {                                                                                   \
    if (CfgTrace->IsActivated())                                                         \
      ::ORXCfgTrace::WriteFlag(*CfgTrace, (name), static_cast<long>(flag), __LINE__,     \
                               CfgTraceBaseName);                                        \
  } while (0)

// `table` is one of the Enumerator tables above, or a caller's own subset.
#define ORX_CFG_TRACE_ENUM(name, value, table)                                           \
  do {                                                                                   \
    if (CfgTrace->IsActivated())                                                         \
      ::ORXCfgTrace::WriteEnum(*CfgTrace, (name), static_cast<int>(value), (table),      \
                               __LINE__, CfgTraceBaseName);                              \
  } while (0)

// Body line holding one address.
#define ORX_CFG_TRACE_ADDRESS(address)                                                   \
  do {                                                                                   \
    if (CfgTrace->IsActivated()) {                                                       \
      CfgTrace->beginTrace(0) << static_cast<const void*>(address);                      \
      CfgTrace->endTraceWithLineNumber(0, __LINE__, CfgTraceBaseName);                   \
    }                                                                                    \
  } while (0)
