/*
 * Checks the expression context as a value: how it prints, what a reset leaves behind and whether
 * copies stand on their own. Most checks start from one filled sample with two dictionaries, two
 * changes and one DWS reference, and compare it with one expected text, so the sample and that
 * text must change together. The second change is made without a binary, which lets the copy test
 * cover a present and an absent binary record.
 */
#include "ORXCfgExpressionContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<ORXUnicodeString>;

// The initialiser sets the first byte and the language zeroes the rest, so equal arguments give
// equal identifiers.
PLMCfgInGuid Guid(unsigned char in_first) {
  unsigned char bytes[PLMCfgInGuid::Size] = {in_first};
  return PLMCfgInGuid(bytes);
}

// An empty in_bin gives a change whose binary expression data is null, although the compiled
// binary and lists are still passed; the copy test relies on this for CA2.
ORXCfgChangeRefData Change(const char* in_name, const char* in_bin) {
  return ORXCfgChangeRefData(in_name, "d", "u", in_bin, "CBIN", Texts{"c"}, Texts{}, Texts{"m"},
                             ORXICfgChangeApplicability::OFFICIALIZED, 0);
}

ORXCfgExpressionContext Filled() {
  ORXCfgExpressionContext ctx;
  ctx.listXMLDicos = {"<Dico1/>", "<Dico2/>"};
  ctx.listChangeRefs.push_back(Change("CA1", "BIN1"));
  ctx.listChangeRefs.push_back(Change("CA2", ""));
  ctx.listDWSRefs.emplace_back("DWS1", Guid(9));
  return ctx;
}

const char* const kFilledText =
    "<Dico1/>\n<Dico2/>\n"
    "Name: CA1\nDescription: d\nStatus: OFFICIALIZED\nNot In Context Change\nUUID: u\n\n"
    "Name: CA2\nDescription: d\nStatus: OFFICIALIZED\nNot In Context Change\nUUID: u\n\n";

}  // namespace

TEST(ORXCfgExpressionContext, TextForm) {
  struct Row {
    const char* what;
    ORXCfgExpressionContext ctx;
    const char* expected;
  };
  ORXCfgExpressionContext dwsOnly;
  dwsOnly.listDWSRefs.emplace_back("DWS", Guid(1));
  const Row rows[] = {
      {"empty", ORXCfgExpressionContext(), ""},
      {"DWS references are never printed", dwsOnly, ""},
      {"dictionaries, then each change followed by a blank line", Filled(), kFilledText},
  };
  for (const Row& row : rows) EXPECT_EQ(row.ctx.toString().str(), row.expected) << row.what;
}

TEST(ORXCfgExpressionContext, ResetEmptiesTheListsAndKeepsTheirStorage) {
  ORXCfgExpressionContext ctx = Filled();
  // Read before the reset, because the final check compares it with the capacity left afterwards.
  const size_t capacity = ctx.listChangeRefs.capacity();
  ctx.Reset();
  EXPECT_EQ(ctx.toString().str(), "");
  EXPECT_TRUE(ctx.listXMLDicos.empty());
  EXPECT_TRUE(ctx.listChangeRefs.empty());
  EXPECT_TRUE(ctx.listDWSRefs.empty());
  EXPECT_EQ(ctx.listChangeRefs.capacity(), capacity);
}

TEST(ORXCfgExpressionContext, CopyAndAssignmentAreDeepAndIndependent) {
  auto source = std::make_unique<ORXCfgExpressionContext>(Filled());
  ORXCfgExpressionContext copy(*source);
  ORXCfgExpressionContext assigned;
  // Old content makes the assignment replace something: a leftover OLD entry would show up in the
  // text comparison.
  assigned.listXMLDicos = {"<Old/>"};
  assigned.listChangeRefs.push_back(Change("OLD", "B"));
  assigned = *source;
  ASSERT_EQ(copy.listChangeRefs.size(), 2u);
  // Different addresses show that the copy has its own record instead of sharing the source's.
  EXPECT_NE(copy.listChangeRefs[0].getBinaryExpressionData(), source->listChangeRefs[0].getBinaryExpressionData());
  source.reset();  // the copies' change data must survive the source
  for (const ORXCfgExpressionContext* ctx : {&copy, &assigned}) {
    EXPECT_EQ(ctx->toString().str(), kFilledText);
    ASSERT_NE(ctx->listChangeRefs[0].getBinaryExpressionData(), nullptr);
    EXPECT_EQ(ctx->listChangeRefs[0].getBinaryExpressionData()->expressionBin, "BIN1");
    EXPECT_EQ(ctx->listChangeRefs[1].getBinaryExpressionData(), nullptr);
    ASSERT_EQ(ctx->listDWSRefs.size(), 1u);
    EXPECT_EQ(ctx->listDWSRefs[0].m_name, "DWS1");
    EXPECT_TRUE(ctx->listDWSRefs[0].m_guid == Guid(9));
  }
  assigned = assigned;  // self-assignment changes nothing
  EXPECT_EQ(assigned.toString().str(), kFilledText);
}
