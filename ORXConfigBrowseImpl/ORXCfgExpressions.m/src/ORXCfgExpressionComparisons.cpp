/*
 * Answers whether one expression equals, intersects or includes another by routing on the
 * interfaces the other one supports. A family function wraps the other expression in Other, asks
 * it for one kind after another and lets Classify turn each answer into the next step. It then
 * either writes a fixed result or copies the other's compiled binary with Fetch. That copy and the
 * caller's own binary go through ListComparison or PairComparison to the current Services object,
 * which hands them to the platform. The one changeable state shared between calls is the atomic
 * pointer to that object. Several paths return without writing the result, so it has to be read
 * together with the returned code.
 */
#include "ORXCfgExpressionComparisons.h"

#include <atomic>

#include "ORXCfgTrace.h"
#include "ORXICfgChangeExpression.h"
#include "ORXICfgEffectivityExpression.h"
#include "ORXICfgExpressionAnalysis.h"
#include "ORXICfgFilterExpression.h"
#include "ORXICfgPrivateExpression.h"
#include "ORXRefPtr.h"

// The trace macros write on CfgTrace with CfgTraceBaseName: in this file they
// are the calling class's channel and base name.
#define ORX_CFG_COMPARISON_CHANNEL(channel)                   \
  PLMCfgInTraceClass* const CfgTrace = (channel).trace;       \
  const char* const CfgTraceBaseName = (channel).traceBaseName

namespace {

typedef ORXCfgExpressionComparisons Comparisons;

// Compared only in the Intersect operation of an effectivity, where it adds one more trace line;
// the code itself is returned to the caller like any other failure.
constexpr HRESULT kUnexpected = orxHResult(0x8000FFFFu);
constexpr PLMCfgComparisonMode kValid = PLMCfgComparisonMode_ValidConfigurations;
// Used in a single place, as the second mode when two effectivities are intersected; the other
// comparisons pass kValid for each mode they take.
constexpr PLMCfgComparisonMode kEncoding = PLMCfgComparisonMode_Encoding;

const Comparisons::Services s_platform;
// Never null: it starts at the platform object and Replace turns a null argument back into that
// object, so Current can dereference it unchecked. It owns nothing, so an object put here must
// stay alive until it is replaced and the comparisons already using it have returned.
std::atomic<const Comparisons::Services*> s_current{&s_platform};

const char* const kQueryChangeFailed = "ERROR : QueryInterface for ORXICfgChangeExpression failed.";
const char* const kPrivateFailed = "ERROR, QueryInterface on private expression FAILED.";
const char* const kPrivateNull = "ERROR : pPrivEffToCompareTo null pointer";
const char* const kEffNull = "ERROR : pIEffToCompareTo null pointer";
const char* const kFltNull = "ERROR : pIFltToCompareTo null pointer";
const char* const kChangeNull = "ERROR : result query interface null pointer";

// The other expression, asked for one interface at a time; every pointer
// obtained is released with it.
struct Other {
  // The cast is there because QueryInterface is called on a non-const object, while the operations
  // receive the other expression as const.
  explicit Other(const ORXICfgExpressionAnalysis& in_other) : other(const_cast<ORXICfgExpressionAnalysis&>(in_other)) {}

  HRESULT AskEffectivity() { return other.QueryInterface(IID_ORXICfgEffectivityExpression, getter_AddRefs(eff)); }
  HRESULT AskFilter() { return other.QueryInterface(IID_ORXICfgFilterExpression, getter_AddRefs(flt)); }
  HRESULT AskChange() { return other.QueryInterface(IID_ORXICfgChangeExpression, getter_AddRefs(change)); }
  // The private interface, asked of the kind's interface.
  HRESULT AskPrivate(ORXBaseUnknown& in_kind) {
    // Takes a reference, so the caller must have checked the kind's pointer for null before
    // dereferencing it for this call.
    return in_kind.QueryInterface(IID_ORXICfgPrivateExpression, getter_AddRefs(priv));
  }

  // A plain reference that holds no count: the caller's expression has to outlive this object.
  ORXICfgExpressionAnalysis& other;
  ORXRefPtr<ORXICfgEffectivityExpression> eff;     // pIEffToCompareTo
  ORXRefPtr<ORXICfgFilterExpression> flt;          // pIFltToCompareTo
  ORXRefPtr<ORXICfgChangeExpression> change;
  ORXRefPtr<ORXICfgPrivateExpression> priv;        // pPrivEffToCompareTo
};

// How the answer of a kind question is taken.
enum class Answer { Kind, MoveOn, End };
// Only S_OK itself means the kind was found. Another success code such as S_FALSE is not a match:
// it ends the operation, and so does a failure other than E_NOINTERFACE. With
// in_moveOnAfterAnyOther set, both lead to the next kind instead, so End is then never answered.
Answer Classify(HRESULT in_rc, bool in_moveOnAfterAnyOther) {
  if (in_rc == S_OK) return Answer::Kind;
  if (in_rc == E_NOINTERFACE || in_moveOnAfterAnyOther) return Answer::MoveOn;
  return Answer::End;
}

// The private interface of the kind's interface, then a copy of the other's
// compiled binary; a failing copy ends the operation unless in_ignoreCopy.
struct FetchTexts {
  const char* privateFailed;
  const char* privateNull;
  const char* copyFailed;  // null: the copy's answer is ignored
};
// Works in two steps, each with its own trace text: the private interface is asked and checked for
// null, then the binary is copied into out_compiled. The caller's result is not touched here, so
// an operation that stops on a Fetch failure leaves it as it was.
HRESULT Fetch(const Comparisons::Channel& in_channel, Other& io_other, ORXBaseUnknown& in_kind,
              const FetchTexts& in_texts, ORXBinary& out_compiled) {
  ORX_CFG_COMPARISON_CHANNEL(in_channel);
  HRESULT rc = io_other.AskPrivate(in_kind);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_texts.privateFailed);
    return rc;
  }
  if (!io_other.priv) {
    ORX_CFG_TRACE_ERROR(in_texts.privateNull);
    return E_FAIL;
  }
  rc = io_other.priv->GetCompiledBinaryCache(out_compiled);
  // Without a copyFailed text the copy's code is dropped and S_OK returned, so the comparison goes
  // on with whatever out_compiled holds. The effectivity family uses this form, while the filter
  // and change families pass a text and stop on a failed copy.
  if (!in_texts.copyFailed) return S_OK;
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_texts.copyFailed);
    return rc;
  }
  return S_OK;
}

// The private question alone: its success code, or E_FAIL for a null
// pointer when in_checkNull.
HRESULT PrivateOnly(const Comparisons::Channel& in_channel, Other& io_other, ORXBaseUnknown& in_kind,
                    bool in_checkNull) {
  ORX_CFG_COMPARISON_CHANNEL(in_channel);
  const HRESULT rc = io_other.AskPrivate(in_kind);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(kPrivateFailed);
    return rc;
  }
  if (in_checkNull && !io_other.priv) {
    ORX_CFG_TRACE_ERROR(kPrivateNull);
    return E_FAIL;
  }
  // Hands back the code of the question itself, so a success code other than S_OK reaches the
  // operation's caller unchanged.
  return rc;
}

// A list comparison: in_entry as the one entry of the list; the result is
// the one answer.
template <class Call>
HRESULT ListComparison(const Comparisons::Channel& in_channel, const ORXBinary& in_entry, const char* in_failureText,
                       int& io_result, Call in_call) {
  ORX_CFG_COMPARISON_CHANNEL(in_channel);
  ORXListValORXBinary list;
  // The service's list form compares one binary with many; a list of one turns it into a
  // comparison of two.
  list.Append(in_entry);
  ORXListValORXBoolean answers;
  const HRESULT rc = in_call(list, answers);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_failureText);
    return rc;
  }
  // One entry went in, so exactly one answer must come back. An empty list is refused here before
  // answers[1] is read, and two or more answers are refused as well.
  if (answers.Size() != 1) {
    ORX_CFG_TRACE_ERROR("ERROR : nb of results different of 1");
    return E_FAIL;
  }
  // The list counts from 1, so this is its first and only answer. The result is written only here,
  // after both checks, and keeps the caller's value on failure.
  io_result = answers[1] ? 1 : 0;
  return rc;
}

// A pair comparison: the byte answer, 0 before the call; the result is 1
// for a nonzero byte, or the byte itself when in_byteItself.
template <class Call>
HRESULT PairComparison(const Comparisons::Channel& in_channel, const char* in_failureText, bool in_byteItself,
                       int& io_result, Call in_call) {
  ORX_CFG_COMPARISON_CHANNEL(in_channel);
  // Starting from 0 makes a call that succeeds without writing its answer count as no.
  unsigned char answer = 0;
  const HRESULT rc = in_call(answer);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(in_failureText);
    return rc;
  }
  // An answer byte of 2 gives 1 in the normal form and stays 2 when in_byteItself is set. On the
  // failure path above, io_result keeps what the caller put there.
  io_result = in_byteItself ? answer : (answer ? 1 : 0);
  return rc;
}

// Reads the pointer again for each comparison, so a replacement takes effect from the next call
// on.
const Comparisons::Services& Service() { return Comparisons::Services::Current(); }

}  // namespace

// ---- effectivity -------------------------------------------------------------

HRESULT ORXCfgExpressionComparisons::Effectivity(const Channel& in_channel, Operation in_operation,
                                                 const ORXBinary& in_own, PLMCfgExpressionView in_view,
                                                 const ORXICfgExpressionAnalysis& in_other, int& io_result) {
  ORX_CFG_COMPARISON_CHANNEL(in_channel);
  // The service is never given the none view: it becomes source here, and the one resulting value
  // is passed for both sides of the comparison.
  const PLMCfgExpressionView view = in_view == PLMCfgExpressionView_None ? PLMCfgExpressionView_Source : in_view;
  Other other(in_other);

  HRESULT rc = other.AskEffectivity();
  switch (Classify(rc, false)) {
    case Answer::Kind: {
      // A success code does not prove that a pointer was handed out, so it is checked before Fetch
      // dereferences it. The other kind branches that use their pointer do the same.
      if (!other.eff) {
        ORX_CFG_TRACE_ERROR(kEffNull);
        return E_FAIL;
      }
      ORXBinary compiled;
      rc = Fetch(in_channel, other, *other.eff, {kPrivateFailed, kPrivateNull, nullptr}, compiled);
      if (FAILED(rc)) return rc;
      // Only the second mode depends on the operation: Intersect passes kValid and kEncoding,
      // while Equal and Including pass kValid twice.
      const PLMCfgComparisonMode mode2 = in_operation == Intersect ? kEncoding : kValid;
      const char* failureText =
          in_operation == Equal       ? "ERROR : ORXCfgExpressionComparisonServices::IsEqual FAILED."
          : in_operation == Including ? "ERROR : ORXCfgExpressionComparisonServices::IsIncluding FAILED."
                                      : "ERROR : ORXCfgExpressionComparisonServices::IsIntersect FAILED.";
      if (in_operation == Equal)
        ORX_CFG_TRACE("Call to ORXCfgExpressionComparisonServices::IsEqual from ORXICfgExpressionAnalysis with view : "
                      << static_cast<int>(view));
      // This effectivity's binary goes first and the other's is the list entry. The order matters
      // for Including, which is not symmetric: swapping them would ask the opposite question.
      return ListComparison(in_channel, compiled, failureText, io_result,
                            [&](const ORXListValORXBinary& in_list, ORXListValORXBoolean& out_answers) {
                              return Service().ListWithViews(in_operation, in_own, in_list, view, view, out_answers,
                                                             kValid, mode2);
                            });
    }
    case Answer::MoveOn:
      break;
    case Answer::End:
      // A success code other than S_OK is returned without a trace and without writing the result.
      // Only real failures reach the lines below.
      if (SUCCEEDED(rc)) return rc;
      if (in_operation == Intersect && rc == kUnexpected) ORX_CFG_TRACE_ALWAYS("E_UNEXPECTED, weird.");
      ORX_CFG_TRACE_ERROR((in_operation == Equal       ? "ERROR : QueryInterface really failed."
                           : in_operation == Including ? "ERROR : QueryInterface really failed"
                                                       : "ERROR : QueryInterface for ORXICfgEffectivityExpression Failed."));
      return rc;
  }

  rc = other.AskFilter();
  switch (Classify(rc, false)) {
    case Answer::Kind: {
      if (!other.flt) {
        ORX_CFG_TRACE_ERROR(kFltNull);
        return E_FAIL;
      }
      // The answer is fixed at 0, yet the filter's private interface is still asked for, so a
      // filter that cannot supply it yields a failure instead of a plain 0. Only Including also
      // refuses a null private pointer.
      if (in_operation != Intersect) {
        // An effectivity is neither equal to nor including a filter.
        rc = PrivateOnly(in_channel, other, *other.flt, in_operation == Including);
        if (FAILED(rc)) return rc;
        io_result = 0;
        return rc;
      }
      ORXBinary compiled;
      rc = Fetch(in_channel, other, *other.flt, {kPrivateFailed, kPrivateNull, nullptr}, compiled);
      if (FAILED(rc)) return rc;
      // The filter's compiled binary first, this effectivity's as the entry.
      return ListComparison(in_channel, in_own, "ERROR : ORXCfgExpressionComparisonServices::IsIntersect FAILED.",
                            io_result, [&](const ORXListValORXBinary& in_list, ORXListValORXBoolean& out_answers) {
                              // Filter does the same when it intersects an effectivity: filter
                              // first, effectivity in the list, kValid twice. The service thus
                              // receives the same question whichever of the two expressions was
                              // asked.
                              return Service().ListIntersect(compiled, in_list, out_answers, kValid, kValid);
                            });
    }
    case Answer::MoveOn:
      break;
    case Answer::End:
      if (SUCCEEDED(rc)) return rc;
      if (in_operation == Intersect && rc == kUnexpected) ORX_CFG_TRACE_ALWAYS("E_UNEXPECTED, weird.");
      ORX_CFG_TRACE_ERROR((in_operation == Intersect ? "ERROR : QueryInterface on ORXICfgFilterExpression Failed."
                                                     : "ERROR : QueryInterface really failed"));
      return rc;
  }

  // A change expression, or none of the three: no comparison.
  other.AskChange();
  // Reached once both earlier questions have answered E_NOINTERFACE. The answer to the change
  // question is not looked at, so the outcome is E_FAIL with the result unwritten, whether or not
  // the other is a change expression.
  ORX_CFG_TRACE_ERROR(kQueryChangeFailed);
  return E_FAIL;
}

// ---- filter and product configuration ----------------------------------------

HRESULT ORXCfgExpressionComparisons::Filter(const Channel& in_channel, Operation in_operation, const ORXBinary& in_own,
                                            const ORXICfgExpressionAnalysis& in_other, int& io_result) {
  ORX_CFG_COMPARISON_CHANNEL(in_channel);
  // Intersect treats every answer other than S_OK as not this kind. If the effectivity question
  // fails with E_FAIL, for example, Intersect still asks for the filter and then the change
  // interface, while Equal and Including stop and return E_FAIL.
  const bool moveOnAfterAny = in_operation == Intersect;
  const FetchTexts fetchTexts = {kPrivateFailed, kPrivateNull, "ERROR : GetCompiledBinaryCache Failed."};
  Other other(in_other);

  HRESULT rc = other.AskEffectivity();
  switch (Classify(rc, moveOnAfterAny)) {
    case Answer::Kind: {
      if (!other.eff) {
        ORX_CFG_TRACE_ERROR(kEffNull);
        return E_FAIL;
      }
      // Unlike an effectivity compared with a filter, this answers at once with S_OK and 0,
      // without asking for the private interface.
      if (in_operation != Intersect) {
        // A filter is neither equal to nor including an effectivity.
        io_result = 0;
        return S_OK;
      }
      ORXBinary compiled;
      rc = Fetch(in_channel, other, *other.eff, fetchTexts, compiled);
      if (FAILED(rc)) return rc;
      return ListComparison(in_channel, compiled, "ERROR : ORXCfgExpressionComparisonServices::IsIntersect FAILED.",
                            io_result, [&](const ORXListValORXBinary& in_list, ORXListValORXBoolean& out_answers) {
                              return Service().ListIntersect(in_own, in_list, out_answers, kValid, kValid);
                            });
    }
    case Answer::MoveOn:
      break;
    case Answer::End:
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR : QueryInterface really failed");
      return rc;
  }

  rc = other.AskFilter();
  switch (Classify(rc, moveOnAfterAny)) {
    case Answer::Kind: {
      if (!other.flt) {
        ORX_CFG_TRACE_ERROR(kFltNull);
        return E_FAIL;
      }
      if (in_operation == Intersect) {
        ORX_CFG_TRACE_ERROR("ERROR : Not implemented yet");
        io_result = 0;
        return E_NOTIMPL;
      }
      if (in_operation == Including) {
        rc = PrivateOnly(in_channel, other, *other.flt, true);
        if (FAILED(rc)) return rc;
        ORX_CFG_TRACE_ERROR("ERROR, Not implemented yet");
        io_result = 0;
        return E_NOTIMPL;
      }
      ORXBinary compiled;
      rc = Fetch(in_channel, other, *other.flt, fetchTexts, compiled);
      if (FAILED(rc)) return rc;
      // Cleared before the call because PairComparison leaves the result alone on failure: a
      // failed comparison then reports 0 with its code and not the caller's old value.
      io_result = 0;
      return PairComparison(in_channel, "ERROR : IsEqual Failed.", false, io_result, [&](unsigned char& out_answer) {
        return Service().PairEqual(in_own, compiled, kValid, out_answer);
      });
    }
    case Answer::MoveOn:
      break;
    case Answer::End:
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR("ERROR : QueryInterface really failed");
      return rc;
  }

  rc = other.AskChange();
  // Checked before the code of the change question, so Including ends with E_FAIL whatever that
  // question answered.
  if (in_operation == Including) {
    // A change expression, or none of the three: no comparison.
    ORX_CFG_TRACE_ERROR(kQueryChangeFailed);
    return E_FAIL;
  }
  // This last question does not go through Classify: any success code counts as a change
  // expression, and E_NOINTERFACE is returned as a failure because no kind is left to try.
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(kQueryChangeFailed);
    return rc;
  }
  if (in_operation == Equal) {
    // A filter is not equal to a change expression.
    io_result = 0;
    return rc;
  }
  if (!other.change) {
    ORX_CFG_TRACE_ERROR(kChangeNull);
    return E_FAIL;
  }
  ORXBinary compiled;
  rc = Fetch(in_channel, other, *other.change, fetchTexts, compiled);
  if (FAILED(rc)) return rc;
  // The pair form is used because both sides are single binaries, with this filter's first. The
  // result is not cleared beforehand, so a failing call leaves the caller's value in place.
  return PairComparison(in_channel,
                        "ERROR :  ORXCfgExpressionComparisonServices::IsIntersect filter vs applicability failed.", false,
                        io_result, [&](unsigned char& out_answer) {
                          return Service().PairIntersect(in_own, compiled, out_answer, kValid);
                        });
}

// ---- change ----------------------------------------------------------------------

HRESULT ORXCfgExpressionComparisons::Change(const Channel& in_channel, Operation in_operation, const ORXBinary& in_own,
                                            const ORXICfgExpressionAnalysis& in_other, int& io_result) {
  ORX_CFG_COMPARISON_CHANNEL(in_channel);
  const char* const queryFailed =
      in_operation == Including ? "ERROR : QueryInterface really FAILED." : "ERROR : QueryInterface really failed";
  Other other(in_other);
  HRESULT rc = S_OK;

  // Equal skips the effectivity and filter questions: an expression of either kind that lacks the
  // change interface is already settled by E_NOINTERFACE below.
  if (in_operation == Equal) {
    // Only another change expression can be equal to this one.
    rc = other.AskChange();
    // The result is 0, but the code stays E_NOINTERFACE, which is a failure code: a caller that
    // tests with FAILED takes the failure path even though the result has been written.
    if (rc == E_NOINTERFACE) {
      io_result = 0;
      return rc;
    }
    // Other success codes also end here, returned without a trace and with the result unwritten.
    if (rc != S_OK) {
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR(queryFailed);
      return rc;
    }
    if (!other.change) {
      ORX_CFG_TRACE_ERROR(kEffNull);
      return E_FAIL;
    }
    ORXBinary compiled;
    rc = Fetch(in_channel, other, *other.change, {kPrivateFailed, kPrivateNull, "ERROR : GetCompiledBinaryCache failed"},
               compiled);
    if (FAILED(rc)) return rc;
    // The one comparison that asks for the byte itself, so a nonzero answer reaches the caller as
    // it is and is not reduced to 1. Callers should test for nonzero and not for equality with 1.
    return PairComparison(in_channel, "ERROR : ORXCfgExpressionComparisonServices::IsEqual FAILED", true, io_result,
                          [&](unsigned char& out_answer) {
                            return Service().PairEqual(in_own, compiled, kValid, out_answer);
                          });
  }

  rc = other.AskEffectivity();
  switch (Classify(rc, false)) {
    case Answer::Kind:
      if (!other.eff) {
        ORX_CFG_TRACE_ERROR(kEffNull);
        return E_FAIL;
      }
      // A change expression neither intersects nor includes an effectivity.
      io_result = 0;
      return S_OK;
    case Answer::MoveOn:
      break;
    case Answer::End:
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR(queryFailed);
      return rc;
  }

  rc = other.AskFilter();
  switch (Classify(rc, false)) {
    case Answer::Kind: {
      if (!other.flt) {
        ORX_CFG_TRACE_ERROR(kFltNull);
        return E_FAIL;
      }
      // The 0 is given only once the filter's private interface has been obtained; a failing or
      // null one ends the operation with an error and leaves the result unwritten.
      if (in_operation == Including) {
        rc = PrivateOnly(in_channel, other, *other.flt, true);
        if (FAILED(rc)) return rc;
        io_result = 0;
        return rc;
      }
      ORXBinary compiled;
      rc = Fetch(in_channel, other, *other.flt,
                 {"ERROR : QueryInterface Failed.", "ERROR : QueryInterface Failed.",
                  "ERROR : GetCompiledBinaryCache Failed."},
                 compiled);
      if (FAILED(rc)) return rc;
      // The filter's compiled binary first.
      return PairComparison(in_channel, "ERROR : IsIntersect FAILED.", false, io_result, [&](unsigned char& out_answer) {
        return Service().PairIntersect(compiled, in_own, out_answer, kValid);
      });
    }
    case Answer::MoveOn:
      break;
    case Answer::End:
      if (FAILED(rc)) ORX_CFG_TRACE_ERROR(queryFailed);
      return rc;
  }

  rc = other.AskChange();
  // Ends before the change answer is examined, so Intersect returns E_FAIL here even when the
  // other expression is a change expression.
  if (in_operation == Intersect) {
    // A change expression, or none of the three: no comparison.
    ORX_CFG_TRACE_ERROR(kQueryChangeFailed);
    return E_FAIL;
  }
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR(kQueryChangeFailed);
    return rc;
  }
  if (!other.change) {
    ORX_CFG_TRACE_ERROR(kChangeNull);
    return E_FAIL;
  }
  ORX_CFG_TRACE_ERROR("ERROR : IsIncluding ( Change, Change ) not implemented");
  io_result = 0;
  return E_NOTIMPL;
}

// ---- the platform's service --------------------------------------------------------

HRESULT ORXCfgExpressionComparisons::Services::ListWithViews(Operation in_operation, const ORXBinary& in_first,
                                                             const ORXListValORXBinary& in_others,
                                                             PLMCfgExpressionView in_view1,
                                                             PLMCfgExpressionView in_view2,
                                                             ORXListValORXBoolean& out_answers,
                                                             PLMCfgComparisonMode in_mode1,
                                                             PLMCfgComparisonMode in_mode2) const {
  // Intersect leaves the switch and shares the final return, which gives every path a value,
  // including one with an operation outside the three named.
  switch (in_operation) {
    case Equal:
      return ORXCfgExpressionComparisonServices::IsEqual(in_first, in_others, in_view1, in_view2, out_answers, in_mode1,
                                                         in_mode2);
    case Including:
      return ORXCfgExpressionComparisonServices::IsIncluding(in_first, in_others, in_view1, in_view2, out_answers,
                                                             in_mode1, in_mode2);
    case Intersect:
      break;
  }
  return ORXCfgExpressionComparisonServices::IsIntersect(in_first, in_others, in_view1, in_view2, out_answers, in_mode1,
                                                         in_mode2);
}

HRESULT ORXCfgExpressionComparisons::Services::ListIntersect(const ORXBinary& in_first,
                                                             const ORXListValORXBinary& in_others,
                                                             ORXListValORXBoolean& out_answers,
                                                             PLMCfgComparisonMode in_mode1,
                                                             PLMCfgComparisonMode in_mode2) const {
  return ORXCfgExpressionComparisonServices::IsIntersect(in_first, in_others, out_answers, in_mode1, in_mode2);
}

// The platform's pair forms differ in argument order: IsEqual takes the mode before the answer,
// IsIntersect the answer before the mode. These wrappers keep each order as it is.
HRESULT ORXCfgExpressionComparisons::Services::PairEqual(const ORXBinary& in_first, const ORXBinary& in_second,
                                                         PLMCfgComparisonMode in_mode,
                                                         unsigned char& out_answer) const {
  return ORXCfgExpressionComparisonServices::IsEqual(in_first, in_second, in_mode, out_answer);
}

HRESULT ORXCfgExpressionComparisons::Services::PairIntersect(const ORXBinary& in_first, const ORXBinary& in_second,
                                                             unsigned char& out_answer,
                                                             PLMCfgComparisonMode in_mode) const {
  return ORXCfgExpressionComparisonServices::IsIntersect(in_first, in_second, out_answer, in_mode);
}

const ORXCfgExpressionComparisons::Services& ORXCfgExpressionComparisons::Services::Current() { return *s_current.load(); }

// Swaps the pointer in one atomic step and returns the previous one, which is never null. Passing
// that value back restores the earlier state even when replacements are nested: after Replace(A)
// and Replace(B), the second call has returned A, and Replace(A) puts A back.
const ORXCfgExpressionComparisons::Services* ORXCfgExpressionComparisons::Services::Replace(
    const Services* in_pServices) {
  return s_current.exchange(in_pServices ? in_pServices : &s_platform);
}
