#pragma once
// ORXCfgExpressionComparisonServices: equality, inclusion and intersection
// of the functions held by compiled binaries (PLMCfgCompiledBinaryParser).
//
// What a compiled binary denotes, for one engine view: the set of
// configurations (model M, values of the criteria) for which, on M, the
// function of every diversity domain it holds is true (a binary with no entry
// for the view selects nothing). A filter's binary is compared the same way,
// through the configurations it selects. Each model listed by either binary
// is compared on its own, and so are the models listed by neither (the
// binaries' "other models" functions).
//   - IsEqual: the two sets are the same;
//   - IsIncluding: the first includes the other: other => first;
//   - IsIntersect: some configuration is in both.
//
// Views: the list forms with views read the first binary in in_view1 and
// the binaries of the list in in_view2 (engine views 0 source, 1 current,
// 2 projected). A binary compiled for the three views answers each; one
// compiled for one view answers only that one (E_INVALIDARG otherwise). View 3,
// and the forms without views, read a binary in the view it was compiled
// for, or in view 1 (current) when it holds the three.
//
// Modes (PLMCfgComparisonMode), one per side (the first binary, the other):
//   1 (valid configurations): a configuration takes exactly one option of
//     each exclusive feature; this is the models' own space;
//   0 (encoding alone): the options of an exclusive feature are independent
//     switches (none or several may be on), so "F in {a, b}" reads "a or b
//     is on". Two options of one feature can then both hold: F=a and F=b
//     intersect in mode 0, not in mode 1.
// A side in mode 1 compared with a side in mode 0 keeps its own set (exactly
// one option per exclusive feature); the comparison is made over the
// switches, but for an intersection, which lies among valid configurations
// and so is asked in mode 1 on both sides (the same answer).
//
// Decisions: each question is built as a BDD within the node budget of
// in_opt, and goes to the SAT solver beyond it (PLMCfgCore::Decider).
//
// Failures (outputs untouched): an empty or unreadable binary
// (E_UNABLE_TO_READ_COMPILED_FORM); a view or mode out of range, a view the
// binary does not hold, or criteria tables that cannot be merged (a tree
// element with two parents, one milestone track in two orders):
// E_INVALIDARG; the SAT solver's conflict limit: E_FAIL (undecided).
// The list forms empty the answers list and fill it with one answer per
// binary of the list, in order; the pair forms write 1 or 0 into the byte.
//
// Thread safety: nothing is shared between calls.
#include "ORXBinary.h"
#include "ORXBoolean.h"
#include "ORXCfgEngineEnums.h"
#include "ORXListVal.h"
#include "ORXResult.h"
#include "PLMCfgEeSemanticOptions.h"

// How a compiled binary's exclusive features are read (see above).
enum PLMCfgComparisonMode : int {
  PLMCfgComparisonMode_Encoding = 0,
  PLMCfgComparisonMode_ValidConfigurations = 1
};

class ORXCfgExpressionComparisonServices {
public:
  ORXCfgExpressionComparisonServices() = delete;

  // List forms with views.
  static HRESULT IsEqual(const ORXBinary& in_first, const ORXListValORXBinary& in_others, PLMCfgExpressionView in_view1,
                         PLMCfgExpressionView in_view2, ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                         PLMCfgComparisonMode in_mode2, const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  static HRESULT IsIncluding(const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                             PLMCfgExpressionView in_view1, PLMCfgExpressionView in_view2,
                             ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                             PLMCfgComparisonMode in_mode2,
                             const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  static HRESULT IsIntersect(const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                             PLMCfgExpressionView in_view1, PLMCfgExpressionView in_view2,
                             ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                             PLMCfgComparisonMode in_mode2,
                             const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  // List form without views.
  static HRESULT IsIntersect(const ORXBinary& in_first, const ORXListValORXBinary& in_others,
                             ORXListValORXBoolean& out_answers, PLMCfgComparisonMode in_mode1,
                             PLMCfgComparisonMode in_mode2,
                             const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  // Pair forms; one mode for both sides.
  static HRESULT IsEqual(const ORXBinary& in_first, const ORXBinary& in_second, PLMCfgComparisonMode in_mode,
                         unsigned char& out_answer, const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  static HRESULT IsIntersect(const ORXBinary& in_first, const ORXBinary& in_second, unsigned char& out_answer,
                             PLMCfgComparisonMode in_mode,
                             const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
};
