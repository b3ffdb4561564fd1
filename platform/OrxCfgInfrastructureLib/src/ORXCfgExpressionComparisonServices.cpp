/*
 * Answers equality, inclusion and intersection questions on compiled binaries by passing them to
 * ORXCfgComparison. Each public method only picks the question and the views, then calls the list
 * or the pair form. Both forms check the modes, read each binary into a CompiledSide with
 * ReadSide, and let Decide give a yes or no. Answers stay in locals until everything has
 * succeeded, so a failure leaves the caller's output as it was.
 */
#include "ORXCfgExpressionComparisonServices.h"

#include <vector>

#include "ORXCfgExpressionComparisonSpace.h"

using ORXCfgComparison::CompiledSide;
using ORXCfgComparison::Question;

namespace {

// An enumeration parameter can hold other numbers through a cast. Without this test a mode of 2
// would be read as the encoding mode, since the callers only compare with ValidConfigurations.
bool ModeOk(PLMCfgComparisonMode in_mode) {
  return in_mode == PLMCfgComparisonMode_Encoding || in_mode == PLMCfgComparisonMode_ValidConfigurations;
}

// Compares the first binary with each binary of the list, in list order. For instance, with valid
// configurations on both sides and a first binary "F in {a, b}", kIncludes against the list "F=a",
// "F=c" gives TRUE, FALSE.
HRESULT ListForm(Question in_q, const ORXBinary& in_first, const ORXListValORXBinary& in_others, int in_view1,
                 int in_view2, ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                 PLMCfgComparisonMode in_mode2, const PLMCfgEeSemanticOptions& in_opt) {
  if (!ModeOk(in_mode1) || !ModeOk(in_mode2)) return E_INVALIDARG;
  CompiledSide first;
  // Read once and reused for every comparison. It is read even when the list is empty, so an
  // unreadable first binary fails there too, while a readable one gives S_OK with an empty answer
  // list.
  HRESULT hr = ORXCfgComparison::ReadSide(in_first, in_view1, in_mode1 == PLMCfgComparisonMode_ValidConfigurations, first);
  if (FAILED(hr)) return hr;
  std::vector<bool> answers;
  // The platform's lists count from 1, so the last index is Size() itself.
  for (int i = 1; i <= in_others.Size(); ++i) {
    CompiledSide other;
    hr = ORXCfgComparison::ReadSide(in_others[i], in_view2, in_mode2 == PLMCfgComparisonMode_ValidConfigurations, other);
    // One unreadable or undecided element ends the whole call, and the answers already found for
    // earlier elements are dropped.
    if (FAILED(hr)) return hr;
    bool yes = false;
    hr = ORXCfgComparison::Decide(in_q, first, other, in_opt, yes);
    if (FAILED(hr)) return hr;
    answers.push_back(yes);
  }
  ORXListValORXBoolean result;
  for (bool a : answers) {
    hr = result.Append(a ? TRUE : FALSE);
    if (FAILED(hr)) return hr;
  }
  // The only write to the output; it replaces whatever the caller's list held before.
  out_answers = result;
  return S_OK;
}

// Compares two binaries under one mode, each read without a requested view.
HRESULT PairForm(Question in_q, const ORXBinary& in_first, const ORXBinary& in_second, PLMCfgComparisonMode in_mode,
                 unsigned char& out_answer, const PLMCfgEeSemanticOptions& in_opt) {
  if (!ModeOk(in_mode)) return E_INVALIDARG;
  const bool valid = in_mode == PLMCfgComparisonMode_ValidConfigurations;
  CompiledSide a, b;
  HRESULT hr = ORXCfgComparison::ReadSide(in_first, ORXCfgComparison::kNoView, valid, a);
  // The second binary is read only if the first succeeded, so when both are bad the caller gets
  // the failure of the first.
  if (SUCCEEDED(hr)) hr = ORXCfgComparison::ReadSide(in_second, ORXCfgComparison::kNoView, valid, b);
  if (FAILED(hr)) return hr;
  bool yes = false;
  hr = ORXCfgComparison::Decide(in_q, a, b, in_opt, yes);
  if (FAILED(hr)) return hr;
  out_answer = yes ? 1 : 0;
  return S_OK;
}

}  // namespace

HRESULT ORXCfgExpressionComparisonServices::IsEqual(const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                                                    PLMCfgExpressionView in_view1, PLMCfgExpressionView in_view2,
                                                    ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                                                    PLMCfgComparisonMode in_mode2, const PLMCfgEeSemanticOptions& in_opt) {
  return ListForm(Question::kEqual, in_first, in_others, in_view1, in_view2, out_answers, in_mode1, in_mode2, in_opt);
}

// The direction matters: the first binary is the containing side. "F=a" against "F in {a, b}"
// answers FALSE, while the reverse order answers TRUE.
HRESULT ORXCfgExpressionComparisonServices::IsIncluding(const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                                                        PLMCfgExpressionView in_view1, PLMCfgExpressionView in_view2,
                                                        ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                                                        PLMCfgComparisonMode in_mode2,
                                                        const PLMCfgEeSemanticOptions& in_opt) {
  return ListForm(Question::kIncludes, in_first, in_others, in_view1, in_view2, out_answers, in_mode1, in_mode2, in_opt);
}

HRESULT ORXCfgExpressionComparisonServices::IsIntersect(const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                                                        PLMCfgExpressionView in_view1, PLMCfgExpressionView in_view2,
                                                        ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                                                        PLMCfgComparisonMode in_mode2,
                                                        const PLMCfgEeSemanticOptions& in_opt) {
  return ListForm(Question::kIntersects, in_first, in_others, in_view1, in_view2, out_answers, in_mode1, in_mode2,
                  in_opt);
}

HRESULT ORXCfgExpressionComparisonServices::IsIntersect(const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                                                        ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                                                        PLMCfgComparisonMode in_mode2,
                                                        const PLMCfgEeSemanticOptions& in_opt) {
  // With kNoView on both sides, each binary settles its own view, so the two may be read in
  // different views.
  return ListForm(Question::kIntersects, in_first, in_others, ORXCfgComparison::kNoView, ORXCfgComparison::kNoView,
                  out_answers, in_mode1, in_mode2, in_opt);
}

HRESULT ORXCfgExpressionComparisonServices::IsEqual(const ORXBinary& in_first, const ORXBinary& in_second,
                                                    PLMCfgComparisonMode in_mode, unsigned char& out_answer,
                                                    const PLMCfgEeSemanticOptions& in_opt) {
  return PairForm(Question::kEqual, in_first, in_second, in_mode, out_answer, in_opt);
}

// Here the answer comes before the mode, while the pair form of IsEqual takes the mode first.
HRESULT ORXCfgExpressionComparisonServices::IsIntersect(const ORXBinary& in_first, const ORXBinary& in_second,
                                                        unsigned char& out_answer, PLMCfgComparisonMode in_mode,
                                                        const PLMCfgEeSemanticOptions& in_opt) {
  return PairForm(Question::kIntersects, in_first, in_second, in_mode, out_answer, in_opt);
}
