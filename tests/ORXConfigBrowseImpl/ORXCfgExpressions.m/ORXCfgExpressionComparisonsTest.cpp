// The comparisons of the effectivity, filter and change expressions: for
// each family, operation and kind of the other expression, whether the
// service is called, with which form, argument order, views and modes, and
// what is answered; then the failure paths and their error lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CfgTraceCapture.h"
#include "ComparisonTestSupport.h"

namespace {

using namespace cmp_test;
typedef ORXCfgExpressionComparisons Cmp;

// 7 is neither of the answers 0 and 1, so an untouched result cannot be taken for a verdict.
constexpr int kUnwritten = 7;  // the caller's value, kept where the result is not written
constexpr HRESULT kUnexpected = orxHResult(0x8000FFFFu);

// The values index kChannels, so both must keep the same order.
enum Family { Eff, Flt, Chg };
const char* const kChannels[] = {"ORXCfgEffectivityExpression", "ORXCfgFilterExpression", "ORXCfgChangeExpression"};

// The other expression: its class, and what it answers to the three kind questions.
enum Kind { E, F, C, N };

// One line of the expected behaviour. Lines share a number when the same rule covers several
// kinds, as number 3 does for a change and for an expression of no known kind.
struct Row {
  int number;
  Family family;
  Cmp::Operation operation;
  Kind other;
  // Besides naming the service method, the text tells its overloads apart: "/no views" has two
  // modes but no views, "/pair" has one mode and no views.
  const char* form;  // null: no service call
  // Looked at only when the service is called. It is false where a filter is the other operand of
  // an effectivity's or a change's intersection: the filter's binary then goes first.
  bool ownFirst;     // the own compiled binary is the first argument
  int view;          // -1: no view arguments
  int mode1, mode2;  // -1: no such argument
  // A failing code does not imply an unwritten result: row 15 ends with E_NOTIMPL and 0, while row
  // 6 ends with E_FAIL and leaves the caller's 7.
  int result;        // kUnwritten: not written
  HRESULT code;
};

// Own: an effectivity "Red" (view 3), a filter "Red", a change "Red".
// Other: an effectivity "Red and A to B", a filter "Red at A", a change "Red and A to B".
const Row kMatrix[] = {
    {1, Eff, Cmp::Equal, E, "IsEqual", true, 0, 1, 1, 0, S_OK},
    {2, Eff, Cmp::Equal, F, nullptr, true, -1, -1, -1, 0, S_OK},
    {3, Eff, Cmp::Equal, C, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {3, Eff, Cmp::Equal, N, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {4, Eff, Cmp::Intersect, E, "IsIntersect", true, 0, 1, 0, 1, S_OK},
    {5, Eff, Cmp::Intersect, F, "IsIntersect/no views", false, -1, 1, 1, 1, S_OK},
    {6, Eff, Cmp::Intersect, C, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {6, Eff, Cmp::Intersect, N, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {7, Eff, Cmp::Including, E, "IsIncluding", true, 0, 1, 1, 1, S_OK},
    {8, Eff, Cmp::Including, F, nullptr, true, -1, -1, -1, 0, S_OK},
    {9, Eff, Cmp::Including, C, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {9, Eff, Cmp::Including, N, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {10, Flt, Cmp::Equal, E, nullptr, true, -1, -1, -1, 0, S_OK},
    {11, Flt, Cmp::Equal, F, "IsEqual/pair", true, -1, 1, -1, 0, S_OK},
    {12, Flt, Cmp::Equal, C, nullptr, true, -1, -1, -1, 0, S_OK},
    {13, Flt, Cmp::Equal, N, nullptr, true, -1, -1, -1, kUnwritten, E_NOINTERFACE},
    {14, Flt, Cmp::Intersect, E, "IsIntersect/no views", true, -1, 1, 1, 1, S_OK},
    {15, Flt, Cmp::Intersect, F, nullptr, true, -1, -1, -1, 0, E_NOTIMPL},
    {16, Flt, Cmp::Intersect, C, "IsIntersect/pair", true, -1, 1, -1, 1, S_OK},
    {17, Flt, Cmp::Intersect, N, nullptr, true, -1, -1, -1, kUnwritten, E_NOINTERFACE},
    {18, Flt, Cmp::Including, E, nullptr, true, -1, -1, -1, 0, S_OK},
    {19, Flt, Cmp::Including, F, nullptr, true, -1, -1, -1, 0, E_NOTIMPL},
    {20, Flt, Cmp::Including, C, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {20, Flt, Cmp::Including, N, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {21, Chg, Cmp::Equal, C, "IsEqual/pair", true, -1, 1, -1, 0, S_OK},
    {22, Chg, Cmp::Equal, E, nullptr, true, -1, -1, -1, 0, E_NOINTERFACE},
    {22, Chg, Cmp::Equal, F, nullptr, true, -1, -1, -1, 0, E_NOINTERFACE},
    {22, Chg, Cmp::Equal, N, nullptr, true, -1, -1, -1, 0, E_NOINTERFACE},
    {23, Chg, Cmp::Intersect, E, nullptr, true, -1, -1, -1, 0, S_OK},
    {24, Chg, Cmp::Intersect, F, "IsIntersect/pair", false, -1, 1, -1, 1, S_OK},
    {25, Chg, Cmp::Intersect, C, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {25, Chg, Cmp::Intersect, N, nullptr, true, -1, -1, -1, kUnwritten, E_FAIL},
    {26, Chg, Cmp::Including, E, nullptr, true, -1, -1, -1, 0, S_OK},
    {27, Chg, Cmp::Including, F, nullptr, true, -1, -1, -1, 0, S_OK},
    {28, Chg, Cmp::Including, C, nullptr, true, -1, -1, -1, 0, E_NOTIMPL},
    {29, Chg, Cmp::Including, N, nullptr, true, -1, -1, -1, kUnwritten, E_NOINTERFACE},
};

// Holds one plain expression per family as the caller and scripted ones as the other operand.
// Scripting only the other side lets a test change what it answers to QueryInterface while the
// comparison under test stays the real one.
class Comparisons : public ComparisonFixture {
protected:
  void SetUp() override {
    ComparisonFixture::SetUp();
    ownEff = Effectivity<ORXCfgEffectivityExpression>(eff_test::kRed);
    ownFlt = Filter<ORXCfgFilterExpression>("Red");
    ownChg = Change<ORXCfgChangeExpression>(Color("Red"));
    // Narrower than the own "Red": of the car's six configurations Red covers three and this
    // covers two of those. Hence row 1 expects equal 0, row 4 intersect 1 and row 7 including 1,
    // as the own expression contains the other.
    const std::string redAToB = eff_test::And(Color("Red"), eff_test::kStatesAToB);
    otherEff = Effectivity<Scripted<ORXCfgEffectivityExpression>>(redAToB);
    otherFlt = Filter<Scripted<ORXCfgFilterExpression>>("Red", "A");
    otherChg = Change<Scripted<ORXCfgChangeExpression>>(redAToB);
    // An expression of none of the three kinds: a filter that denies being one.
    otherNone = Filter<Scripted<ORXCfgFilterExpression>>("Blue");
    // Only the filter question is overridden. Being a filter class, the object has no effectivity
    // or change interface to offer either, so all three kind questions are answered with no.
    otherNone->Answers(IID_ORXICfgFilterExpression, E_NOINTERFACE);
  }
  // The references are dropped before the base is torn down. Left to the member destructors, they
  // would be released only after TearDown had finished.
  void TearDown() override {
    ownEff.reset();
    ownFlt.reset();
    ownChg.reset();
    otherEff.reset();
    otherFlt.reset();
    otherChg.reset();
    otherNone.reset();
    ComparisonFixture::TearDown();
  }

  // The pointer is borrowed: the fixture keeps the reference, so it must not be released by the
  // caller or kept past TearDown.
  ORXBaseUnknown* Own(Family in_family) const {
    if (in_family == Eff) return ownEff.get();
    if (in_family == Flt) return ownFlt.get();
    return ownChg.get();
  }
  ORXBaseUnknown* Other(Kind in_kind) const {
    switch (in_kind) {
      case E:
        return otherEff.get();
      case F:
        return otherFlt.get();
      case C:
        return otherChg.get();
      // Covers N, the expression that denies its kind.
      default:
        return otherNone.get();
    }
  }
  // The operation, called through the own expression's ORXICfgExpressionAnalysis.
  static HRESULT Run(ORXBaseUnknown& in_own, Cmp::Operation in_operation, ORXBaseUnknown& in_other, int& io_result) {
    // Both interfaces are held in local smart pointers and given back on return, which the
    // reference count test at the end relies on. Passing the other operand as an analysis
    // interface leaves the comparison to find out its kind by itself.
    ORXRefPtr<ORXICfgExpressionAnalysis> own = AnalysisOf(in_own);
    ORXRefPtr<ORXICfgExpressionAnalysis> other = AnalysisOf(in_other);
    if (in_operation == Cmp::Equal) return own->IsEqual(*other, io_result);
    if (in_operation == Cmp::Intersect) return own->IsIntersect(*other, io_result);
    // Reached for Including, the one operation left after the two tests above.
    return own->IsIncluding(*other, io_result);
  }

  ORXRefPtr<ORXCfgEffectivityExpression> ownEff;
  ORXRefPtr<ORXCfgFilterExpression> ownFlt;
  ORXRefPtr<ORXCfgChangeExpression> ownChg;
  ORXRefPtr<Scripted<ORXCfgEffectivityExpression>> otherEff;
  ORXRefPtr<Scripted<ORXCfgFilterExpression>> otherFlt;
  ORXRefPtr<Scripted<ORXCfgChangeExpression>> otherChg;
  ORXRefPtr<Scripted<ORXCfgFilterExpression>> otherNone;
};

TEST_F(Comparisons, EveryFamilyOperationAndKindOfTheOther) {
  // The table has 36 rows, three families times three operations times four kinds, so each
  // combination is run once.
  for (const Row& row : kMatrix) {
    // The letters are indexed by Kind and must stay in the order of its enumerators. They tell
    // apart rows that share a number.
    SCOPED_TRACE("row " + std::to_string(row.number) + " other kind " + "EFCN"[row.other]);
    ORXBaseUnknown& own = *Own(row.family);
    ORXBaseUnknown& other = *Other(row.other);
    // Created anew for each row, so the number of calls checked below belongs to this row alone.
    Recorder recorder;
    CfgTraceCapture capture;
    int result = kUnwritten;
    EXPECT_EQ(Run(own, row.operation, other, result), row.code);
    EXPECT_EQ(result, row.result);
    // A null form is a claim too: the answer must come from the kinds alone, without reaching the
    // service.
    if (!row.form) {
      EXPECT_TRUE(recorder.calls.empty());
    } else {
      // Fatal on purpose, as the next line reads the first element.
      ASSERT_EQ(recorder.calls.size(), 1u);
      const Call& call = recorder.calls[0];
      EXPECT_EQ(call.form, row.form);
      // Comparing the binaries shows the argument order, which the result of a symmetric operation
      // such as intersection would hide. In row 5 the other's binary, the filter's, has to come
      // first.
      EXPECT_TRUE(call.first == CompiledOf(row.ownFirst ? own : other));
      EXPECT_TRUE(call.second == CompiledOf(row.ownFirst ? other : own));
      // One expected view serves for both arguments, because the own view is applied to the other
      // expression as well.
      EXPECT_EQ(call.view1, row.view);
      EXPECT_EQ(call.view2, row.view);
      EXPECT_EQ(call.mode1, row.mode1);
      EXPECT_EQ(call.mode2, row.mode2);
    }
    // The rows answered without a comparison and without a failure write no error line.
    const bool quiet = row.code == S_OK || row.number == 22;
    if (quiet) {
      EXPECT_TRUE(ErrorMessages(capture, kChannels[row.family]).empty());
    }
  }
}

TEST_F(Comparisons, TheEffectivityComparesInItsOwnViewWhateverTheOthers) {
  for (PLMCfgExpressionView view : {PLMCfgExpressionView_Source, PLMCfgExpressionView_Current,
                                    PLMCfgExpressionView_Projected, PLMCfgExpressionView_None}) {
    // The own view varies while the other stays Projected. If the other's view were passed on,
    // three of the four rounds would show a wrong second view.
    ORXRefPtr<ORXCfgEffectivityExpression> own = Effectivity<ORXCfgEffectivityExpression>(eff_test::kRed, view);
    ORXRefPtr<ORXCfgEffectivityExpression> other =
        Effectivity<ORXCfgEffectivityExpression>(eff_test::kRed, PLMCfgExpressionView_Projected);
    Recorder recorder;
    CfgTraceCapture capture(kChannels[Eff]);
    int result = kUnwritten;
    for (Cmp::Operation operation : {Cmp::Equal, Cmp::Intersect, Cmp::Including})
      EXPECT_EQ(Run(*own, operation, *other, result), S_OK);
    // None reaches the service as 0, the remaining views as their own number. The effectivity rows
    // of the matrix expect the same 0.
    const int expected = view == PLMCfgExpressionView_None ? 0 : view;
    // One call for each of the three operations, none answered without the service.
    ASSERT_EQ(recorder.calls.size(), 3u);
    for (const Call& call : recorder.calls) {
      EXPECT_EQ(call.view1, expected);
      EXPECT_EQ(call.view2, expected);
    }
    // Gathered over all captured lines, since the line for IsEqual stands among those of the two
    // other operations. The number in its text is the view passed on, so None is traced as 0.
    bool traced = false;
    for (const PLMCfgInTraceLine& line : capture.Of(kChannels[Eff]))
      traced |= line.Text() == "Call to ORXCfgExpressionComparisonServices::IsEqual from ORXICfgExpressionAnalysis "
                               "with view : " + std::to_string(expected);
    EXPECT_TRUE(traced);
  }
}

// Identity brings no shortcut. The effectivity's equality is still computed by the service, and
// the operations a filter or a change lacks still answer E_NOTIMPL although both operands are the
// same object.
TEST_F(Comparisons, AnExpressionComparedWithItselfGoesThroughTheRowOfItsKind) {
  Recorder recorder;
  int result = kUnwritten;
  EXPECT_EQ(Run(*ownEff, Cmp::Equal, *ownEff, result), S_OK);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Run(*ownFlt, Cmp::Intersect, *ownFlt, result), E_NOTIMPL);
  EXPECT_EQ(Run(*ownChg, Cmp::Including, *ownChg, result), E_NOTIMPL);
  // The variable held 1 after the first comparison, so this 0 was written by the unimplemented
  // operations.
  EXPECT_EQ(result, 0);
  // Only the equality got as far as the service.
  EXPECT_EQ(recorder.calls.size(), 1u);
}

// ---- failures -----------------------------------------------------------------------

struct Failure {
  // One failure to provoke and its expected outcome. A row disturbs one of three places: a
  // QueryInterface answer, the copy of the compiled binary, or the service. The other places keep
  // their neutral values.
  const char* what;
  Family family;
  Cmp::Operation operation;
  Kind other;
  const IID* iid;  // the question answered otherwise; null: none
  HRESULT rc;
  // With S_OK as the code, this gives a successful question without a pointer, a case the
  // comparisons handle apart from a failing code. Where the pointer is not needed the comparison
  // still succeeds, as in the filter's equality with a change.
  bool null;
  HRESULT copyRc;         // the other's GetCompiledBinaryCache
  HRESULT serviceRc;      // the service's answer (S_OK: the platform's)
  // 0 and 2 are used to show that a successful service call is still refused, with E_FAIL, unless
  // it leaves exactly one answer.
  int answersLeft;        // -1: the platform's
  HRESULT code;
  // Tells whether 0 was written before the failure. With the service denied, the filter's equality
  // leaves 0, whereas the effectivity's inclusion leaves the caller's value.
  int result;
  // The exact texts, which differ between methods in wording, capitals and final stop. An empty
  // list requires silence, as for S_FALSE, which ends the comparison with that code but no error
  // line.
  std::vector<std::string> errors;
};

const IID* const kEffIID = &IID_ORXICfgEffectivityExpression;
const IID* const kFltIID = &IID_ORXICfgFilterExpression;
const IID* const kChgIID = &IID_ORXICfgChangeExpression;
const IID* const kPrivIID = &IID_ORXICfgPrivateExpression;
// A code other than E_NOINTERFACE is needed: that one means the expression is of another kind and
// lets the comparison ask the next question, while this one is a real failure. The filter's
// intersection goes on even so, and ends with E_NOTIMPL for a filter.
constexpr HRESULT kDenied = E_ACCESSDENIED;

const Failure kFailures[] = {
    // The first question failing.
    {"eff equal", Eff, Cmp::Equal, E, kEffIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface really failed."}},
    {"eff including", Eff, Cmp::Including, E, kEffIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface really failed"}},
    {"eff intersect", Eff, Cmp::Intersect, E, kEffIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface for ORXICfgEffectivityExpression Failed."}},
    {"flt equal", Flt, Cmp::Equal, E, kEffIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface really failed"}},
    {"flt intersect moves on", Flt, Cmp::Intersect, F, kEffIID, kDenied, false, S_OK, S_OK, -1, E_NOTIMPL, 0,
     {"ERROR : Not implemented yet"}},
    {"chg including", Chg, Cmp::Including, E, kEffIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface really FAILED."}},
    {"chg equal", Chg, Cmp::Equal, C, kChgIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface really failed"}},
    {"a success other than S_OK ends, untraced", Eff, Cmp::Equal, E, kEffIID, S_FALSE, false, S_OK, S_OK, -1, S_FALSE,
     kUnwritten, {}},
    // The second question failing.
    {"eff intersect, second", Eff, Cmp::Intersect, F, kFltIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface on ORXICfgFilterExpression Failed."}},
    {"chg intersect, second", Chg, Cmp::Intersect, F, kFltIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface really failed"}},
    // The third question failing where its answer is used.
    {"flt equal, third", Flt, Cmp::Equal, C, kChgIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface for ORXICfgChangeExpression failed."}},
    {"chg including, third", Chg, Cmp::Including, C, kChgIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface for ORXICfgChangeExpression failed."}},
    // Null pointers after a successful question.
    {"null effectivity", Flt, Cmp::Equal, E, kEffIID, S_OK, true, S_OK, S_OK, -1, E_FAIL, kUnwritten,
     {"ERROR : pIEffToCompareTo null pointer"}},
    {"null change, change's equal", Chg, Cmp::Equal, C, kChgIID, S_OK, true, S_OK, S_OK, -1, E_FAIL, kUnwritten,
     {"ERROR : pIEffToCompareTo null pointer"}},
    {"null filter", Eff, Cmp::Equal, F, kFltIID, S_OK, true, S_OK, S_OK, -1, E_FAIL, kUnwritten,
     {"ERROR : pIFltToCompareTo null pointer"}},
    {"null change, filter's intersect", Flt, Cmp::Intersect, C, kChgIID, S_OK, true, S_OK, S_OK, -1, E_FAIL,
     kUnwritten, {"ERROR : result query interface null pointer"}},
    {"null change, filter's equal is not looked at", Flt, Cmp::Equal, C, kChgIID, S_OK, true, S_OK, S_OK, -1, S_OK, 0,
     {}},
    {"null private, eff equal filter is not looked at", Eff, Cmp::Equal, F, kPrivIID, S_OK, true, S_OK, S_OK, -1,
     S_OK, 0, {}},
    {"null private, eff including filter", Eff, Cmp::Including, F, kPrivIID, S_OK, true, S_OK, S_OK, -1, E_FAIL,
     kUnwritten, {"ERROR : pPrivEffToCompareTo null pointer"}},
    {"null private, chg intersect", Chg, Cmp::Intersect, F, kPrivIID, S_OK, true, S_OK, S_OK, -1, E_FAIL, kUnwritten,
     {"ERROR : QueryInterface Failed."}},
    // The private question failing.
    {"private, eff", Eff, Cmp::Equal, E, kPrivIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR, QueryInterface on private expression FAILED."}},
    {"private, flt including filter", Flt, Cmp::Including, F, kPrivIID, kDenied, false, S_OK, S_OK, -1, kDenied,
     kUnwritten, {"ERROR, QueryInterface on private expression FAILED."}},
    {"private, chg intersect", Chg, Cmp::Intersect, F, kPrivIID, kDenied, false, S_OK, S_OK, -1, kDenied, kUnwritten,
     {"ERROR : QueryInterface Failed."}},
    // The other's compiled binary not copied: ignored by the effectivity family only.
    {"no compiled binary, flt equal", Flt, Cmp::Equal, F, nullptr, S_OK, false, E_FAIL, S_OK, -1, E_FAIL, kUnwritten,
     {"ERROR : GetCompiledBinaryCache Failed."}},
    {"no compiled binary, chg equal", Chg, Cmp::Equal, C, nullptr, S_OK, false, E_FAIL, S_OK, -1, E_FAIL, kUnwritten,
     {"ERROR : GetCompiledBinaryCache failed"}},
    {"no compiled binary, eff equal: the service refuses the empty binary", Eff, Cmp::Equal, E, nullptr, S_OK, false,
     E_FAIL, S_OK, -1, E_UNABLE_TO_READ_COMPILED_FORM, kUnwritten,
     {"ERROR : ORXCfgExpressionComparisonServices::IsEqual FAILED."}},
    // The service failing or leaving another number of answers.
    {"service, eff including", Eff, Cmp::Including, E, nullptr, S_OK, false, S_OK, kDenied, -1, kDenied, kUnwritten,
     {"ERROR : ORXCfgExpressionComparisonServices::IsIncluding FAILED."}},
    {"service, eff intersect filter", Eff, Cmp::Intersect, F, nullptr, S_OK, false, S_OK, kDenied, -1, kDenied,
     kUnwritten, {"ERROR : ORXCfgExpressionComparisonServices::IsIntersect FAILED."}},
    {"service, flt equal writes 0 first", Flt, Cmp::Equal, F, nullptr, S_OK, false, S_OK, kDenied, -1, kDenied, 0,
     {"ERROR : IsEqual Failed."}},
    {"service, flt intersect change", Flt, Cmp::Intersect, C, nullptr, S_OK, false, S_OK, kDenied, -1, kDenied,
     kUnwritten, {"ERROR :  ORXCfgExpressionComparisonServices::IsIntersect filter vs applicability failed."}},
    {"service, chg equal", Chg, Cmp::Equal, C, nullptr, S_OK, false, S_OK, kDenied, -1, kDenied, kUnwritten,
     {"ERROR : ORXCfgExpressionComparisonServices::IsEqual FAILED"}},
    {"service, chg intersect", Chg, Cmp::Intersect, F, nullptr, S_OK, false, S_OK, kDenied, -1, kDenied, kUnwritten,
     {"ERROR : IsIntersect FAILED."}},
    {"no answer", Eff, Cmp::Intersect, E, nullptr, S_OK, false, S_OK, S_OK, 0, E_FAIL, kUnwritten,
     {"ERROR : nb of results different of 1"}},
    {"two answers", Flt, Cmp::Intersect, E, nullptr, S_OK, false, S_OK, S_OK, 2, E_FAIL, kUnwritten,
     {"ERROR : nb of results different of 1"}},
};

TEST_F(Comparisons, FailuresEndWithTheirCodeAndErrorLine) {
  for (const Failure& row : kFailures) {
    SCOPED_TRACE(row.what);
    // Typed pointers are needed because Other returns the base class, which does not give access
    // to the scripting members.
    Scripted<ORXCfgEffectivityExpression>* pEff = otherEff.get();
    Scripted<ORXCfgFilterExpression>* pFlt = otherFlt.get();
    Scripted<ORXCfgChangeExpression>* pChg = otherChg.get();
    // A generic lambda, as the three scripted classes are different types with the same members.
    const auto script = [&](auto& io_other) {
      // The operands are shared by all rows of the loop, so the previous script is erased first.
      // Otherwise a denied question from an earlier row would end a later one too soon.
      io_other.answers.clear();
      io_other.copyRc = row.copyRc;
      if (row.iid) io_other.Answers(*row.iid, row.rc, row.null);
    };
    // Only the operand used by the row is prepared. Scripts left on the two others do no harm, as
    // they are prepared again before their next use. No row uses N, whose denial must not be
    // cleared.
    if (row.other == E) script(*pEff);
    if (row.other == F) script(*pFlt);
    if (row.other == C) script(*pChg);
    Recorder recorder;
    // Set before the comparison runs, because the recorder steers the service's answers as well as
    // noting its calls.
    recorder.failRc = row.serviceRc;
    recorder.answersLeft = row.answersLeft;
    CfgTraceCapture capture;
    int result = kUnwritten;
    EXPECT_EQ(Run(*Own(row.family), row.operation, *Other(row.other), result), row.code);
    EXPECT_EQ(result, row.result);
    // The whole list is compared, so an additional line, a missing one or another order fails too.
    EXPECT_EQ(ErrorMessages(capture, kChannels[row.family]), row.errors);
  }
}

TEST_F(Comparisons, TheEffectivitysIntersectTellsAnUnexpectedAnswerEvenWhenItsChannelIsOff) {
  // A filter as the other operand makes the intersection ask both questions, first for an
  // effectivity and then for a filter, so the unexpected code can be placed on either.
  for (const IID* iid : {kEffIID, kFltIID}) {
    // Without clearing, the second round would keep the first question's unexpected answer and end
    // before the filter question was asked.
    otherFlt->answers.clear();
    otherFlt->Answers(*iid, kUnexpected);
    // The capture is started with the channel off, so the line looked for below has to be written
    // regardless of that setting.
    CfgTraceCapture capture(kChannels[Eff], false);
    int result = kUnwritten;
    EXPECT_EQ(Run(*ownEff, Cmp::Intersect, *otherFlt, result), kUnexpected);
    const std::vector<PLMCfgInTraceLine> lines = capture.Of(kChannels[Eff]);
    // Fatal, since the first line is read next.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].Text(), "E_UNEXPECTED, weird.");
    // One error line in all, whichever of the two questions failed.
    EXPECT_EQ(ErrorMessages(capture, kChannels[Eff]).size(), 1u);
  }
}

TEST_F(Comparisons, EveryInterfaceTakenOnTheOtherIsReleased) {
  // The count is taken on the operand itself, so an interface obtained during a comparison and not
  // given back would leave it higher at the end.
  const unsigned long before = eff_test::Count(otherFlt->CoreIdentity());
  int result = kUnwritten;
  // Nine runs against the same filter. By the matrix they end with S_OK, E_NOTIMPL or
  // E_NOINTERFACE, with and without a service call, so different ways out are covered. Codes and
  // results are ignored, as only the references matter.
  for (Family family : {Eff, Flt, Chg})
    for (Cmp::Operation operation : {Cmp::Equal, Cmp::Intersect, Cmp::Including})
      Run(*Own(family), operation, *otherFlt, result);
  // Adds a run with the private question denied, so that an interface taken before a failure must
  // be given back as well.
  otherFlt->Answers(IID_ORXICfgPrivateExpression, kDenied);
  Run(*ownEff, Cmp::Intersect, *otherFlt, result);
  EXPECT_EQ(eff_test::Count(otherFlt->CoreIdentity()), before);
}

}  // namespace
