// The method trace's line forms, on a probe channel of this file made the way
// every source file of the library makes its own.
#include "ORXCfgTrace.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CfgTraceCapture.h"

ORX_CFG_TRACE_CHANNEL(ORXCfgTraceProbe)

namespace {

using Pieces = std::vector<std::string>;

// Holds the line of the entry macro in the probe that set it last. ProbeOuter does not set it, so
// after that probe it holds the line of ProbeResult.
int g_firstLine = 0;
int g_formatted = 0;  // values built for a dump

// Counts how often a dump's argument is really evaluated. The test with the channel off expects
// zero, which holds only if the macro skips the expression itself and not just the output.
ORXUnicodeString Counted(const char* in_text) {
  ++g_formatted;
  return ORXUnicodeString(in_text);
}

HRESULT ProbeResult(HRESULT in_rc) {
  // The assignment and the macro must stay on one physical line. If they were split, __LINE__
  // would differ from the line the macro records and the comparisons of entry and exit lines would
  // fail.
  g_firstLine = __LINE__; ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE_RC(in_rc);
  return in_rc;
}

// Gives seven lines with the channel on: entry, step, text dump, two for the error, result, exit.
// The tests index into them and expect the step on the line right after the entry, so adding or
// moving a statement here means changing them.
HRESULT ProbeFailing() {
  g_firstLine = __LINE__; ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE("step " << 3);
  ORX_CFG_TRACE_TEXT("in_text", Counted("x"));
  ORX_CFG_TRACE_ERROR("ERROR : step " << 3 << " FAILED");
  ORX_CFG_TRACE_RC(E_FAIL);
  return E_FAIL;
}

void ProbeThrowing() {
  // No result is traced and no return is reached, so the exit line can only come from an object
  // destroyed while the stack unwinds.
  g_firstLine = __LINE__; ORX_CFG_TRACE_METHOD();
  ORX_CFG_TRACE("before throw");
  throw std::runtime_error("left by an exception");
}

void ProbeOuter() {
  ORX_CFG_TRACE_METHOD();
  ProbeResult(S_OK);
  ORX_CFG_TRACE("after inner");
}

}  // namespace

TEST(ORXCfgTrace, ChannelIsNamedAfterTheClassWithCategoryCfgExp) {
  // The lookup by name has to give the very channel that this file's macros write to, otherwise
  // the captures below would watch another one.
  ASSERT_EQ(PLMCfgInTraceClass::Find("ORXCfgTraceProbe"), CfgTrace);
  EXPECT_EQ(CfgTrace->GetCategory(), "CfgExp");
  EXPECT_STREQ(CfgTraceBaseName, "ORXCfgTraceProbe");
}

TEST(ORXCfgTrace, EntryBodyErrorResultExitInOrder) {
  CfgTraceCapture capture("ORXCfgTraceProbe");
  ProbeFailing();
  const auto lines = capture.Of("ORXCfgTraceProbe");
  ASSERT_EQ(lines.size(), 7u);
  // entry: level 1, empty, first line, base name, under the full signature
  EXPECT_EQ(lines[0].level, 1);
  EXPECT_TRUE(lines[0].pieces.empty());
  EXPECT_EQ(lines[0].lineNumber, g_firstLine);
  EXPECT_EQ(lines[0].fileName, "ORXCfgTraceProbe");
  // Only parts of the signature are searched for, since its full spelling depends on the compiler.
  EXPECT_NE(lines[0].method.find("ProbeFailing()"), std::string::npos);
  EXPECT_NE(lines[0].method.find("HRESULT"), std::string::npos);
  // body lines and the error pair: level 0, own line, base name
  EXPECT_EQ(lines[1].pieces, (Pieces{"step ", "3"}));
  EXPECT_EQ(lines[2].pieces, (Pieces{"in_text", " = [", "x", "]"}));
  EXPECT_EQ(lines[3].pieces, (Pieces{PLMCfgInTraceClass::GetError()}));
  EXPECT_EQ(lines[4].pieces, (Pieces{PLMCfgInTraceClass::GetErrorIndent(), "ERROR : step ", "3", " FAILED"}));
  // One macro use writes both lines, so they share a line number although their pieces differ.
  EXPECT_EQ(lines[3].lineNumber, lines[4].lineNumber);
  EXPECT_EQ(lines[1].lineNumber, g_firstLine + 1);
  // Indexes 1 to 5 are all the lines between entry and exit, the error pair included.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(lines[i].level, 0) << i;
    EXPECT_EQ(lines[i].fileName, "ORXCfgTraceProbe") << i;
  }
  EXPECT_EQ(lines[5].pieces, (Pieces{"rc", " = E_FAIL"}));
  // exit: level 2, empty, the first line again, no file name
  EXPECT_EQ(lines[6].level, 2);
  EXPECT_TRUE(lines[6].pieces.empty());
  EXPECT_EQ(lines[6].lineNumber, g_firstLine);
  EXPECT_FALSE(lines[6].hasFileName);
}

TEST(ORXCfgTrace, ChannelOffHandsOverTheErrorPairOnlyAndFormatsNoValue) {
  CfgTraceCapture capture("ORXCfgTraceProbe", false);
  // The counter is shared by the whole program and other tests also run ProbeFailing, so it is
  // cleared before the call.
  g_formatted = 0;
  EXPECT_EQ(ProbeFailing(), E_FAIL);
  const auto lines = capture.Of("ORXCfgTraceProbe");
  // Of the seven lines only the error pair is left. It is handed over although the channel is off,
  // with its activated flag false.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pieces, (Pieces{PLMCfgInTraceClass::GetError()}));
  EXPECT_EQ(lines[1].pieces, (Pieces{PLMCfgInTraceClass::GetErrorIndent(), "ERROR : step ", "3", " FAILED"}));
  EXPECT_FALSE(lines[0].activated);
  EXPECT_EQ(g_formatted, 0);
}

TEST(ORXCfgTrace, ResultLineNamesTheCodeOrWritesItAsSignedLong) {
  struct Row {
    HRESULT rc;
    Pieces expected;
  };
  // A code with a name gives two pieces and any other gives four, with the number in decimal.
  // 0x80090126 is 2148073766 unsigned; less 4294967296 that is -2146893530, the signed text
  // expected. E_OUTOFMEMORY is a standard code but is written as a number too.
  const Row rows[] = {
      {S_OK, {"rc", " = S_OK"}},
      {S_FALSE, {"rc", " = S_FALSE"}},
      {E_FAIL, {"rc", " = E_FAIL"}},
      {E_INVALIDARG, {"rc", " = E_INVALIDARG"}},
      {E_NOTIMPL, {"rc", " = E_NOTIMPL"}},
      {E_ACCESSDENIED, {"rc", " = E_ACCESSDENIED"}},
      {E_NOINTERFACE, {"rc", " = E_NOINTERFACE"}},
      {E_STRICTMODE, {"rc", " = E_STRICTMODE"}},
      {E_UNSUPPORTED_TYPE_OF_CRITERIA, {"rc", " = E_UNSUPPORTED_TYPE_OF_CRITERIA"}},
      {E_UNABLE_TO_READ_COMPILED_FORM, {"rc", " = E_UNABLE_TO_READ_COMPILED_FORM"}},
      {S_DECOUPLED_EFFECTIVITY, {"rc", " = S_DECOUPLED_EFFECTIVITY"}},
      {S_DECOUPLABLE_EFFECTIVITY, {"rc", " = S_DECOUPLABLE_EFFECTIVITY"}},
      {S_UNDECOUPLABLE_EFFECTIVITY, {"rc", " = S_UNDECOUPLABLE_EFFECTIVITY"}},
      {E_WEBSERVICE_FAILED, {"rc", " = E_WEBSERVICE_FAILED"}},
      {E_URL_NOT_FOUND, {"rc", " = E_URL_NOT_FOUND"}},
      {S_MODEL_NOT_FOUND, {"rc", " = S_MODEL_NOT_FOUND"}},
      {E_MODEL_NOT_FOUND, {"rc", " = E_MODEL_NOT_FOUND"}},
      {S_UNCLASSIFIED_EFFECTIVITY, {"rc", " unknown HRESULT (", "590131", ")"}},
      {orxHResult(0x80090126u), {"rc", " unknown HRESULT (", "-2146893530", ")"}},
      {orxHResult(0x8009011Au), {"rc", " unknown HRESULT (", "-2146893542", ")"}},
      {E_OUTOFMEMORY, {"rc", " unknown HRESULT (", "-2147024882", ")"}},
  };
  for (const Row& row : rows) {
    // A new capture for each row keeps the lines of earlier rows out of the count of three: entry,
    // result, exit.
    CfgTraceCapture capture("ORXCfgTraceProbe");
    EXPECT_EQ(ProbeResult(row.rc), row.rc);
    const auto lines = capture.Of("ORXCfgTraceProbe");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].pieces, row.expected) << std::hex << row.rc;
  }
}

TEST(ORXCfgTrace, ValueDumpForms) {
  struct Row {
    const char* what;
    std::function<void()> dump;
    Pieces expected;  // empty: no line at all
  };
  // Values without a text give no line at all: a flag of 2, a domain of 6 or -1, and the criteria
  // value 5, which lies in a gap of its table. An empty text does give a line, with NULL in place
  // of the brackets.
  const Row rows[] = {
      {"text", [] { ORX_CFG_TRACE_TEXT("out_XMLExpression", ORXUnicodeString("<a/>")); },
       {"out_XMLExpression", " = [", "<a/>", "]"}},
      {"empty text", [] { ORX_CFG_TRACE_TEXT("(*cit)", ORXUnicodeString()); }, {"(*cit)", " = NULL"}},
      {"int", [] { ORX_CFG_TRACE_NUMBER("nbDic", -4); }, {"nbDic", " = ", "-4"}},
      {"unsigned", [] { ORX_CFG_TRACE_NUMBER("nbReviewers", 7u); }, {"nbReviewers", " = ", "7"}},
      {"flag 1", [] { ORX_CFG_TRACE_FLAG("_Decoupling", (unsigned char)1); }, {"_Decoupling", " = TRUE"}},
      {"flag 0", [] { ORX_CFG_TRACE_FLAG("_Decoupling", 0); }, {"_Decoupling", " = FALSE"}},
      {"flag 2", [] { ORX_CFG_TRACE_FLAG("_Decoupling", 2); }, {}},
      {"domain", [] { ORX_CFG_TRACE_ENUM("out_diversityDomain", CfgDomain_ConfigChange_Variant, ORXCfgTrace::kDiversityDomain); },
       {"out_diversityDomain", " = CfgDomain_ConfigChange_Variant"}},
      {"domain beyond the last", [] { ORX_CFG_TRACE_ENUM("domain", 6, ORXCfgTrace::kDiversityDomain); }, {}},
      {"domain negative", [] { ORX_CFG_TRACE_ENUM("domain", -1, ORXCfgTrace::kDiversityDomain); }, {}},
      {"view", [] { ORX_CFG_TRACE_ENUM("in_ORXCfgView", CfgEffectivityView_Current, ORXCfgTrace::kEffectivityView); },
       {"in_ORXCfgView", " = CfgEffectivityView_Current"}},
      {"criteria", [] { ORX_CFG_TRACE_ENUM("iConfigCriteria", 31, ORXCfgTrace::kConfigCriteria); },
       {"iConfigCriteria", " = CfgCriteria_Variant_ConfigFeature"}},
      {"criteria gap", [] { ORX_CFG_TRACE_ENUM("iConfigCriteria", 5, ORXCfgTrace::kConfigCriteria); }, {}},
  };
  for (const Row& row : rows) {
    CfgTraceCapture capture("ORXCfgTraceProbe");
    row.dump();
    const auto lines = capture.Of("ORXCfgTraceProbe");
    if (row.expected.empty()) {
      EXPECT_TRUE(lines.empty()) << row.what;
      // Without this the size check below would ask for one line where none is expected.
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << row.what;
    EXPECT_EQ(lines[0].pieces, row.expected) << row.what;
    EXPECT_EQ(lines[0].level, 0) << row.what;
    EXPECT_EQ(lines[0].fileName, "ORXCfgTraceProbe") << row.what;
  }
}

TEST(ORXCfgTrace, ExitIsWrittenWhenAnExceptionLeavesTheMethod) {
  CfgTraceCapture capture("ORXCfgTraceProbe");
  EXPECT_THROW(ProbeThrowing(), std::runtime_error);
  const auto lines = capture.Of("ORXCfgTraceProbe");
  // Entry, the text before the throw, and the exit. There is no result line, since the exception
  // left before one could be written.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].level, 1);
  EXPECT_EQ(lines[1].pieces, (Pieces{"before throw"}));
  EXPECT_EQ(lines[2].level, 2);
  EXPECT_EQ(lines[2].lineNumber, g_firstLine);
  EXPECT_FALSE(lines[2].hasFileName);
  // RemoveMethod ran: a later line carries no method of the probe.
  ORX_CFG_TRACE("after");
  EXPECT_EQ(capture.Of("ORXCfgTraceProbe").back().method, "");
}

TEST(ORXCfgTrace, InnerCallIsBracketedInsideTheOuter) {
  CfgTraceCapture capture("ORXCfgTraceProbe");
  ProbeOuter();
  const auto lines = capture.Of("ORXCfgTraceProbe");
  ASSERT_EQ(lines.size(), 6u);
  // In order: outer entry, inner entry, inner result, inner exit, outer text, outer exit. The
  // second 2 belongs to ProbeOuter, so entries and exits nest like brackets.
  const int levels[] = {1, 1, 0, 2, 0, 2};
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].level, levels[i]) << i;
  EXPECT_NE(lines[1].method.find("ProbeResult"), std::string::npos);
  EXPECT_NE(lines[4].method.find("ProbeOuter"), std::string::npos);  // the outer method is current again
}
