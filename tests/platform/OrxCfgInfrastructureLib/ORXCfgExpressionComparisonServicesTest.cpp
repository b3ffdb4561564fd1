// Comparison services: what the answers mean on small hand-made binaries
// (direction of "including", the two modes, views, models, domains), and
// the refusals. The random cross-check is ComparisonCrossCheckTest.cpp.
#include <gtest/gtest.h>

#include "CompiledTestModels.h"
#include "ORXCfgExpressionComparisonServices.h"

using namespace compiled_test;
typedef ORXCfgExpressionComparisonServices S;

namespace {

const PLMCfgComparisonMode kValid = PLMCfgComparisonMode_ValidConfigurations;
const PLMCfgComparisonMode kFree = PLMCfgComparisonMode_Encoding;
const PLMCfgExpressionView kSource = PLMCfgExpressionView_Source;

// A binary of one view-0 entry of domain 2 whose function, for every model, is in_sop.
ORXBinary Global(const PLMCfgFltSop& in_sop, std::vector<uint32_t> permA = {0, 1, 2}) {
  EntrySpec s;
  s.others = in_sop;
  return Bytes(*Make(0, {s}, permA));
}

ORXListValORXBinary ListOf(const ORXBinary& b) {
  ORXListValORXBinary l;
  l.Append(b);
  return l;
}

int Ask(HRESULT (*form)(const ORXBinary&, const ORXListValORXBinary&, PLMCfgExpressionView, PLMCfgExpressionView,
                        ORXListValORXBoolean&, PLMCfgComparisonMode, PLMCfgComparisonMode,
                        const PLMCfgEeSemanticOptions&),
        const ORXBinary& a, const ORXBinary& b, PLMCfgComparisonMode m1 = kValid, PLMCfgComparisonMode m2 = kValid) {
  ORXListValORXBoolean ans;
  HRESULT hr = form(a, ListOf(b), kSource, kSource, ans, m1, m2, PLMCfgEeSemanticOptions());
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(ans.Size(), 1);
  return ans[1];
}

TEST(ORXCfgExpressionComparisonServices, IncludingMeansTheOtherImpliesTheFirst) {
  const ORXBinary a01 = Global({{Options(A, {0, 1})}});
  const ORXBinary a0 = Global({{Options(A, {0})}});
  EXPECT_EQ(Ask(&S::IsIncluding, a01, a0), 1);  // a0 => a0 or a1
  EXPECT_EQ(Ask(&S::IsIncluding, a0, a01), 0);
  EXPECT_EQ(Ask(&S::IsEqual, a01, a0), 0);
  EXPECT_EQ(Ask(&S::IsIntersect, a01, a0), 1);
}

// Ranges compare as the values they hold: a gap between two revisions
// holds none, and a unit bound at an end of the 32-bit range is open. A
// value in such a gap looks like a difference when the text is read as
// written; the answers stay those of the functions.
TEST(ORXCfgExpressionComparisonServices, RangesCompareAsTheValuesTheyHold) {
  const uint32_t S = kCritCount;  // a product state series with revisions at 10, 20, 30
  auto withSerial = [&](const PLMCfgFltSop& in_sop) {
    EntrySpec s;
    s.others = in_sop;
    std::unique_ptr<Binary> b = Make(0, {s});
    PLMCfgFltCriterion serial;
    serial.kind = PLMCfgFltCriterion::kSerial;
    serial.series = 12;
    serial.id = G(kM2);
    serial.values = {G(kOpt + 30), G(kOpt + 31), G(kOpt + 32)};
    serial.keys = {10, 20, 30};
    b->eff.Criteria().push_back(serial);
    return Bytes(*b);
  };
  const ORXBinary all = withSerial({{Range(S, 10, true, 30)}});
  const ORXBinary gap = withSerial({{Range(S, 10, true, 14)}, {Range(S, 20, true, 30)}});
  const ORXBinary first = withSerial({{Range(S, 10, true, 19)}});
  const ORXBinary unitEnd = withSerial({{Range(U, INT32_MIN, true, 1)}, {Options(A, {0})}});
  const ORXBinary unitOpen = withSerial({{Range(U, INT64_MIN, true, 1)}, {Options(A, {0})}});
  for (PLMCfgComparisonMode m : {kValid, kFree}) {
    EXPECT_EQ(Ask(&S::IsEqual, all, gap, m, m), 1);
    EXPECT_EQ(Ask(&S::IsEqual, gap, all, m, m), 1);
    EXPECT_EQ(Ask(&S::IsIncluding, gap, all, m, m), 1);
    EXPECT_EQ(Ask(&S::IsEqual, first, gap, m, m), 0);
    EXPECT_EQ(Ask(&S::IsIncluding, gap, first, m, m), 1);
    EXPECT_EQ(Ask(&S::IsEqual, unitEnd, unitOpen, m, m), 1);
    EXPECT_EQ(Ask(&S::IsEqual, unitOpen, unitEnd, m, m), 1);
  }
}

TEST(ORXCfgExpressionComparisonServices, ModeZeroReadsExclusiveOptionsAsSwitches) {
  // "A in {a0, a1}" and "not a2" (written as its complement set in mode 1).
  const ORXBinary a01 = Global({{Options(A, {0, 1})}});
  const ORXBinary a01Permuted = Global({{Options(A, {1, 2})}}, {2, 0, 1});  // indexes 1, 2 are a0, a1
  const ORXBinary a0 = Global({{Options(A, {0})}});
  const ORXBinary a1 = Global({{Options(A, {1})}});
  const ORXBinary a0OrA1 = Global({{Options(A, {0})}, {Options(A, {1})}});
  // Within valid configurations a0 and a1 exclude each other; as switches they do not.
  EXPECT_EQ(Ask(&S::IsIntersect, a0, a1, kValid, kValid), 0);
  EXPECT_EQ(Ask(&S::IsIntersect, a0, a1, kFree, kFree), 1);
  // A side in mode 1 keeps exactly one option: a0 (valid) and a1 (switches) are disjoint.
  EXPECT_EQ(Ask(&S::IsIntersect, a0, a1, kValid, kFree), 0);
  // The option order of a binary's table does not matter, in either mode.
  EXPECT_EQ(Ask(&S::IsEqual, a01, a01Permuted, kValid, kValid), 1);
  EXPECT_EQ(Ask(&S::IsEqual, a01, a0OrA1, kFree, kFree), 1);
  // The valid set {a0, a1} is a strict part of the switch set "a0 or a1 on".
  EXPECT_EQ(Ask(&S::IsIncluding, a01, a01, kFree, kValid), 1);
  EXPECT_EQ(Ask(&S::IsIncluding, a01, a01, kValid, kFree), 0);
  // Mode 1 counts every option of the feature, also one neither binary
  // names: "not a0" (a1 or a2) is not "a1", because of a2.
  const ORXBinary notA0 = Global({{Options(A, {1, 2})}});
  EXPECT_EQ(Ask(&S::IsEqual, notA0, a1, kValid, kValid), 0);
  EXPECT_EQ(Ask(&S::IsIncluding, notA0, a1, kValid, kValid), 1);
  EXPECT_EQ(Ask(&S::IsEqual, a01, a01, kFree, kValid), 0);
  // A cube within another is no inclusion when only the first side is narrowed to valid configurations.
  EXPECT_EQ(Ask(&S::IsIncluding, a01, a0, kValid, kFree), 0);
  EXPECT_EQ(Ask(&S::IsIncluding, a01, a0, kFree, kValid), 1);
}

TEST(ORXCfgExpressionComparisonServices, ModelsViewsAndDomainsAreComparedAsTheyMean) {
  // Models count when either binary records them. b0 on M1 only (FALSE on
  // every other model) vs b0 everywhere recording no model: only M1 counts,
  // equal. Once the second records M2, unequal; the restricted one is included.
  EntrySpec onM1;
  onM1.models.emplace_back(kM1, PLMCfgFltSop{{Options(B, {0})}});
  EntrySpec everywhere;
  everywhere.others = {{Options(B, {0})}};
  EntrySpec everywhereWithM2 = everywhere;
  everywhereWithM2.models.emplace_back(kM2, everywhere.others);
  const ORXBinary m1 = Bytes(*Make(0, {onM1})), all = Bytes(*Make(0, {everywhere}));
  const ORXBinary allWithM2 = Bytes(*Make(0, {everywhereWithM2}));
  EXPECT_EQ(Ask(&S::IsEqual, m1, all), 1);
  EXPECT_EQ(Ask(&S::IsEqual, m1, allWithM2), 0);
  EXPECT_EQ(Ask(&S::IsIncluding, allWithM2, m1), 1);
  EXPECT_EQ(Ask(&S::IsIncluding, m1, allWithM2), 0);
  // Neither records a model: the function of every model is compared.
  EntrySpec otherEverywhere;
  otherEverywhere.others = {{Options(B, {1})}};
  EXPECT_EQ(Ask(&S::IsEqual, all, Bytes(*Make(0, {otherEverywhere}))), 0);

  // A binary of the three views: view 0 is b0, view 1 is b1 (current), view 2 TRUE.
  EntrySpec v0, v1, v2;
  v0.view = 0;
  v0.others = {{Options(B, {0})}};
  v1.view = 1;
  v1.others = {{Options(B, {1})}};
  v2.view = 2;
  v2.others = {{}};
  const ORXBinary three = Bytes(*Make(3, {v0, v1, v2}));
  const ORXBinary b1 = Global({{Options(B, {1})}});  // compiled for view 0
  ORXListValORXBoolean ans;
  ASSERT_EQ(S::IsEqual(three, ListOf(b1), PLMCfgExpressionView_Current, kSource, ans, kValid, kValid), S_OK);
  EXPECT_EQ(ans[1], 1);
  ASSERT_EQ(S::IsEqual(three, ListOf(b1), kSource, kSource, ans, kValid, kValid), S_OK);
  EXPECT_EQ(ans[1], 0);
  // Without views a binary of the three views is read in view 1.
  unsigned char byte = 9;
  ASSERT_EQ(S::IsEqual(three, b1, kValid, byte), S_OK);
  EXPECT_EQ(byte, 1);
  // A binary compiled for view 0 answers no other view.
  EXPECT_EQ(S::IsEqual(three, ListOf(b1), kSource, PLMCfgExpressionView_Projected, ans, kValid, kValid), E_INVALIDARG);

  // Two domains: the function is their conjunction.
  EntrySpec d2, d4;
  d2.domain = 2;
  d2.others = {{Options(B, {0})}};
  d4.domain = 4;
  d4.others = {{Range(U, 1, false, 0)}};
  const ORXBinary both = Bytes(*Make(0, {d2, d4}));
  const ORXBinary conj = Global({{Options(B, {0}), Range(U, 1, false, 0)}});
  EXPECT_EQ(Ask(&S::IsEqual, both, conj), 1);
  // No entry for the view: selects nothing, equal to FALSE.
  const ORXBinary none = Bytes(*Make(0, {}));
  EXPECT_EQ(Ask(&S::IsEqual, none, Global({})), 1);
  EXPECT_EQ(Ask(&S::IsIntersect, none, all), 0);
}

TEST(ORXCfgExpressionComparisonServices, ListsAnswerInOrderAndReplaceTheAnswers) {
  const ORXBinary a0 = Global({{Options(A, {0})}}), a1 = Global({{Options(A, {1})}}), t = Global({{}});
  ORXListValORXBinary list;
  list.Append(a1);
  list.Append(t);
  list.Append(a0);
  ORXListValORXBoolean ans;
  ans.Append(TRUE);  // replaced, not appended to
  ASSERT_EQ(S::IsIntersect(a0, list, ans, kValid, kValid), S_OK);
  ASSERT_EQ(ans.Size(), 3);
  EXPECT_EQ(ans[1], 0);
  EXPECT_EQ(ans[2], 1);
  EXPECT_EQ(ans[3], 1);
  ASSERT_EQ(S::IsIntersect(a0, ORXListValORXBinary(), ans, kValid, kValid), S_OK);
  EXPECT_EQ(ans.Size(), 0);
}

TEST(ORXCfgExpressionComparisonServices, RefusesUnreadableBinariesAndBadArgumentsLeavingOutputs) {
  const ORXBinary good = Global({{Options(A, {0})}});
  ORXBinary truncated(good.Data(), good.Size() - 1);
  ORXBinary corrupted = good;
  std::vector<unsigned char> bytes(good.Data(), good.Data() + good.Size());
  bytes[bytes.size() / 2] ^= 0x5A;
  corrupted.Assign(bytes.data(), bytes.size());
  struct Bad {
    const char* name;
    ORXBinary first, other;
    int mode;
    HRESULT expected;
  };
  const Bad cases[] = {
      {"empty first", ORXBinary(), good, 1, E_UNABLE_TO_READ_COMPILED_FORM},
      {"empty other", good, ORXBinary(), 1, E_UNABLE_TO_READ_COMPILED_FORM},
      {"truncated", good, truncated, 1, E_UNABLE_TO_READ_COMPILED_FORM},
      {"corrupted", corrupted, good, 1, E_UNABLE_TO_READ_COMPILED_FORM},
      {"mode 2", good, good, 2, E_INVALIDARG},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    const PLMCfgComparisonMode m = static_cast<PLMCfgComparisonMode>(c.mode);
    ORXListValORXBoolean ans;
    ans.Append(TRUE);
    EXPECT_EQ(S::IsEqual(c.first, ListOf(c.other), kSource, kSource, ans, m, kValid), c.expected);
    EXPECT_EQ(S::IsIncluding(c.first, ListOf(c.other), kSource, kSource, ans, kValid, m), c.expected);
    EXPECT_EQ(S::IsIntersect(c.first, ListOf(c.other), ans, m, m), c.expected);
    EXPECT_EQ(ans.Size(), 1);
    unsigned char byte = 7;
    EXPECT_EQ(S::IsEqual(c.first, c.other, m, byte), c.expected);
    EXPECT_EQ(S::IsIntersect(c.first, c.other, byte, m), c.expected);
    EXPECT_EQ(byte, 7);
  }
  ORXListValORXBoolean ans;
  EXPECT_EQ(S::IsEqual(good, ListOf(good), static_cast<PLMCfgExpressionView>(4), kSource, ans, kValid, kValid),
            E_INVALIDARG);
}

TEST(ORXCfgExpressionComparisonServices, SatPathGivesTheSameAnswers) {
  PLMCfgEeSemanticOptions sat;
  sat.nodeBudget = 0;
  // The same function, cubes in the other order and A's options in another table order.
  const ORXBinary x = Global({{Options(A, {0}), Bit(C, 1, true)}, {Range(D, 10, true, 19), TreeItem(1, true)}});
  const ORXBinary y = Global({{Range(D, 10, true, 19), TreeItem(1, true)}, {Options(A, {2}), Bit(C, 1, true)}},
                             {1, 2, 0});
  for (const PLMCfgEeSemanticOptions& opt : {PLMCfgEeSemanticOptions(), sat}) {
    ORXListValORXBoolean ans;
    ASSERT_EQ(S::IsEqual(x, ListOf(y), kSource, kSource, ans, kValid, kValid, opt), S_OK);
    EXPECT_EQ(ans[1], 1);
  }
}

}  // namespace

// An intersection between mode 1 and mode 0 is one among valid
// configurations: it is answered on a table whose exclusive features,
// read as one switch per option, need more variables than an encoding
// holds (2100 features of 4 options), and both functions name every feature.
TEST(ORXCfgExpressionComparisonServices, IntersectionAcrossModesFitsTheValidEncoding) {
  const uint32_t kWide = 2100;
  auto guid = [](uint32_t n, unsigned char kind) {
    unsigned char b[16] = {0x6D, kind, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    b[13] = static_cast<unsigned char>(n >> 16), b[14] = static_cast<unsigned char>(n >> 8);
    b[15] = static_cast<unsigned char>(n);
    return PLMCfgInGuid(b);
  };
  // Every wide feature limited to in_options; A to in_a.
  auto wide = [&](std::vector<uint32_t> in_options, std::vector<uint32_t> in_a) {
    std::unique_ptr<Binary> b = Make(0, {EntrySpec()});
    PLMCfgFltCube cube{Options(A, in_a)};
    for (uint32_t f = 0; f < kWide; ++f) {
      PLMCfgFltCriterion c;
      c.kind = PLMCfgFltCriterion::kExclusiveFeature;
      c.id = guid(f, 1);
      for (uint32_t o = 0; o < 4; ++o) c.values.push_back(guid(f * 4 + o, 2));
      b->eff.Criteria().push_back(c);
      cube.push_back(Options(kCritCount + f, in_options));
    }
    b->eff.Entries()[0].models[0].sop = {cube};
    return Bytes(*b);
  };
  const ORXBinary low = wide({0, 1}, {0}), high = wide({1, 2}, {0}), top = wide({2, 3}, {0});
  const ORXBinary lowA1 = wide({0, 1}, {1});
  struct Case {
    const char* name;
    const ORXBinary &valid, &free;
    int expected;
  } cases[] = {
      {"options 1 in common", low, high, 1},
      {"no option in common", low, top, 0},
      {"one option of A each", low, lowA1, 0},  // as switches a0 and a1 may both be on, not in mode 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ask(&S::IsIntersect, c.valid, c.free, kValid, kFree), c.expected);
    EXPECT_EQ(Ask(&S::IsIntersect, c.free, c.valid, kFree, kValid), c.expected);
  }
}
