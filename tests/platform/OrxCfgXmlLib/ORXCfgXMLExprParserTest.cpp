// Expression XML: Read then Write of the documented examples gives back the
// same text; Write then Read of built expressions gives the same structure;
// a second text merges into the held expression; bad texts are refused with
// position and message and leave the caller's expression as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ORXCfgXMLExprParser.h"
#include "ORXCfgXMLModelDicoParser.h"
#include "ORXCfgXMLSaxReader.h"
#include "ORXCfgXMLWriter.h"
#include "PLMCfgXMLV2Tags.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2ModelerContextImpl.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

// Writes n in decimal, padded to the last 12 digits, so Id(1011) ends in 000000001011. The text
// has 36 characters, and the 40 byte buffer also holds the terminator.
std::string Id(int n) {
  char b[40];
  snprintf(b, sizeof b, "00000000-0000-0000-0000-%012d", n);
  return b;
}

// Goes through the same text as the dictionaries, so Guid(2011) equals the identifier parsed from
// the XML. The decimal digits are read as hexadecimal ones there, so a GUID built directly from
// the number 2011 would differ.
PLMCfgInGuid Guid(int n) {
  PLMCfgInGuid g;
  PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(Id(n)), g);
  return g;
}

// Car uses base 1000 and Van base 2000, so the two models share feature and option names but no
// GUID: Red is 1011 in one and 2011 in the other. Tests rely on details here: Red has a PLMID and
// a description while Blue has neither, and the order of revisions and milestones decides which
// ranges are reversed.
std::string Dico(const std::string& name, int base) {
  auto id = [&](int n) { return Id(base + n); };
  return "<ModelDictionary Name=\"" + name + "\" Id=\"" + id(0) + "\" PLMID=\"plm:" + name + "\">\n"
         "  <Feature Name=\"Color\" Id=\"" + id(10) + "\" Exclusive=\"true\" PLMID=\"plm:" + name + ":color\">\n"
         "    <Option Name=\"Red\" Id=\"" + id(11) + "\" PLMID=\"plm:" + name + ":red\" Description=\"bright\"/>\n"
         "    <Option Name=\"Blue\" Id=\"" + id(12) + "\"/>\n"
         "  </Feature>\n"
         "  <Feature Name=\"Extras\" Id=\"" + id(20) + "\" Exclusive=\"false\">\n"
         "    <Option Name=\"Sunroof\" Id=\"" + id(21) + "\"/>\n"
         "  </Feature>\n"
         "  <SerialSeries Type=\"ProductState\">\n"
         "    <Revision Name=\"" + name + "\" Revision=\"A\" Id=\"" + id(31) + "\"/>\n"
         "    <Revision Name=\"" + name + "\" Revision=\"B\" Id=\"" + id(32) + "\"/>\n"
         "    <Revision Name=\"" + name + "\" Revision=\"C\" Id=\"" + id(33) + "\"/>\n"
         "  </SerialSeries>\n"
         "  <SerialSeries Type=\"Unit\"/>\n"
         "  <TreeSeries Type=\"ManufacturingPlan\">\n"
         "    <Element Name=\"MP\" Revision=\"1\" Id=\"" + id(51) + "\">\n"
         "      <Element Name=\"MP\" Revision=\"1.1\" Id=\"" + id(52) + "\"/>\n"
         "    </Element>\n"
         "  </TreeSeries>\n"
         "  <MilestonesTrack Name=\"Design track\" Discipline=\"Design\" Id=\"" + id(61) + "\">\n"
         "    <Milestone Name=\"M1\" Id=\"" + id(62) + "\"/>\n"
         "    <Milestone Name=\"M2\" Id=\"" + id(63) + "\"/>\n"
         "    <Milestone Name=\"M3\" Id=\"" + id(64) + "\"/>\n"
         "  </MilestonesTrack>\n"
         "</ModelDictionary>\n";
}

// Two models, two changes and one filterable's effectivity, with the default
// modeler context that the dictionaries filled.
struct Fixture : ::testing::Test {
  PLMCfgEeExpressionContext ctx;
  // Starts null and is handed to both dictionary reads, then to each expression read and write.
  // The fixture deletes it in TearDown.
  PLMCfgXMLV2IModelerContext* modeler = nullptr;
  PLMCfgInSet created;
  PLMCfgEeModelDico* car = nullptr;
  PLMCfgEeModelDico* van = nullptr;
  PLMCfgEePredefEff* eco1 = nullptr;
  PLMCfgEeBasicEff* bracket = nullptr;
  // Shared by the reads of one test. Writes take their own record, so what a write notes can be
  // checked apart from what was read.
  PLMCfgXMLV2ExpressionData data;

  // The order matters: Bracket needs the car dictionary, and the expression texts refer to models,
  // changes and Bracket by name, so these must be in the context before a text is read.
  void SetUp() override {
    car = ReadDico(Dico("Car", 1000));
    van = ReadDico(Dico("Van", 2000));
    eco1 = new PLMCfgEePredefEff(PLMCfgInString("ECO-1"), Guid(1), PLMCfgEePredefEff::OFFICIALIZED,
                                 PLMCfgEePredefEff::TYPE_IN_CONTEXT);
    ASSERT_EQ(S_OK, ctx.AddChangeRef(eco1));
    auto* eco2 = new PLMCfgEePredefEff(PLMCfgInString("ECO-2"), Guid(2), PLMCfgEePredefEff::UNPUBLISHED,
                                       PLMCfgEePredefEff::TYPE_GLOBAL);
    ASSERT_EQ(S_OK, ctx.AddChangeRef(eco2));
    bracket = new PLMCfgEeBasicEff(PLMCfgInString("Bracket"), Guid(3));
    PLMCfgInList models(PLMCfgEeModelDico::sType());
    models.PutBack(car);
    ASSERT_EQ(S_OK, ctx.AddInheritedEff(bracket, models));
    ASSERT_EQ(S_OK, ctx.ActivateDate());
  }
  void TearDown() override { delete modeler; }

  // Parses one dictionary and then registers it with the context, so its names can be resolved
  // later. The checks are EXPECT because a fatal ASSERT cannot be used in a function that returns
  // a value.
  PLMCfgEeModelDico* ReadDico(const std::string& text) {
    PLMCfgEeModelDico* d = nullptr;
    PLMCfgXMLV2ParserError err;
    EXPECT_EQ(S_OK, ORXCfgXMLModelDicoParser::Read(ORXUnicodeString(text), ctx, d, err, modeler, created, 1))
        << err.message.str();
    EXPECT_EQ(S_OK, ctx.AddModelDico(d, 1));
    return d;
  }

  // A null io_expr asks for a new expression; one that is already set is merged into. In both
  // cases the caller owns the pointer afterwards. Setting byPLMID makes the read check the PLMID
  // attributes against the named objects.
  HRESULT Read(const std::string& text, PLMCfgEeExpression*& io_expr, PLMCfgXMLV2ParserError& err,
               unsigned char byPLMID = 0) {
    return ORXCfgXMLExprParser::Read(ORXUnicodeString(text), ctx, data, modeler, io_expr, err, 0, byPLMID, 1, 1);
  }
  // The text is local and always copied to out, so a failed write does not show here whether the
  // caller's text was kept. Tests that check this call the parser's Write directly with a text of
  // their own.
  HRESULT Write(const PLMCfgEeExpression& expr, std::string& out, PLMCfgXMLV2ExpressionData& d,
                unsigned char fill = 0, unsigned char plmid = 0) {
    ORXUnicodeString text;
    HRESULT rc = ORXCfgXMLExprParser::Write(expr, modeler, text, d, 0, fill, plmid, 1, 1);
    out = text.str();
    return rc;
  }
};

// Write puts this declaration first, so the texts compared character by character begin with it.
// Read does without it, as the short texts in later tests show.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char* const kNs =
    "xmlns=\"urn:orx:cfg:xml:v2\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=";

// The examples of docs/xml-dialect.md.
const std::string kEffectivity = std::string(kHead) + "<EffectivityExpression " + kNs +
    "\"urn:orx:cfg:xml:v2 EffectivityExpression.xsd\" Domain=\"2\">\n"
    "  <Global>\n"
    "    <Dates>\n"
    "      <Range From=\"2026-01-01T00:00:00Z\"/>\n"
    "    </Dates>\n"
    "  </Global>\n"
    "  <Context HolderType=\"Model\" HolderName=\"Car\">\n"
    "    <And>\n"
    "      <Feature Type=\"ConfigFeature\" Name=\"Color\">\n"
    "        <Feature Type=\"ConfigFeature\" Name=\"Red\"/>\n"
    "      </Feature>\n"
    "      <Not>\n"
    "        <Feature Type=\"ConfigFeature\" Name=\"Extras\">\n"
    "          <Feature Type=\"ConfigFeature\" Name=\"Sunroof\"/>\n"
    "        </Feature>\n"
    "      </Not>\n"
    "      <Or>\n"
    "        <SerialSeries Type=\"ProductState\" Name=\"Car\">\n"
    "          <Range From=\"Car\" FromRevision=\"A\" To=\"Car\" ToRevision=\"B\"/>\n"
    "        </SerialSeries>\n"
    "        <SerialSeries Type=\"Unit\" Name=\"Car\">\n"
    "          <Range From=\"100\"/>\n"
    "        </SerialSeries>\n"
    "      </Or>\n"
    "      <MilestonesTrack Discipline=\"Design\">\n"
    "        <Range From=\"M1\" To=\"M2\"/>\n"
    "      </MilestonesTrack>\n"
    "      <InheritedEffectivity Name=\"Bracket\"/>\n"
    "    </And>\n"
    "  </Context>\n"
    "  <Context HolderType=\"Model\" HolderName=\"Van\">\n"
    "    <Or>\n"
    "      <TreeSeries Type=\"ManufacturingPlan\" Name=\"Van\">\n"
    "        <Single Name=\"MP\" Revision=\"1.1\"/>\n"
    "      </TreeSeries>\n"
    "      <Change Name=\"ECO-2\"/>\n"
    "      <True/>\n"
    "    </Or>\n"
    "  </Context>\n"
    "  <Operation Type=\"Cut\" Change=\"ECO-1\"/>\n"
    "  <Operation Type=\"Extend\" Change=\"ECO-2\" Rejected=\"true\"/>\n"
    "</EffectivityExpression>\n";

// Uses Blue, the option without a PLMID, which also makes this text the failing example for
// writing with identifiers.
const std::string kChange = std::string(kHead) + "<ChangeExpression " + kNs +
    "\"urn:orx:cfg:xml:v2 ChangeExpression.xsd\">\n"
    "  <Context HolderType=\"Model\" HolderName=\"Van\">\n"
    "    <Feature Type=\"ConfigFeature\" Name=\"Color\">\n"
    "      <Feature Type=\"ConfigFeature\" Name=\"Blue\"/>\n"
    "    </Feature>\n"
    "  </Context>\n"
    "</ChangeExpression>\n";

// The product state comes before the selected options and the milestone after them. Reading sorts
// them into two lists, of evolution values and of selections, and writing must put them back in
// these places.
const std::string kFilter = std::string(kHead) + "<FilterExpression " + kNs +
    "\"urn:orx:cfg:xml:v2 FilterExpression.xsd\">\n"
    "  <FilterSelection SelectionMode=\"Strict\">\n"
    "    <Context HolderType=\"Model\" HolderName=\"Car\">\n"
    "      <SerialSeries Type=\"ProductState\" Name=\"Car\">\n"
    "        <Single Name=\"Car\" Revision=\"B\"/>\n"
    "      </SerialSeries>\n"
    "      <Feature Type=\"ConfigFeature\" Name=\"Color\">\n"
    "        <Feature Type=\"ConfigFeature\" Name=\"Red\" SelectedBy=\"User\"/>\n"
    "      </Feature>\n"
    "      <Feature Type=\"ConfigFeature\" Name=\"Extras\">\n"
    "        <Feature Type=\"ConfigFeature\" Name=\"Sunroof\" SelectedBy=\"Rule\"/>\n"
    "      </Feature>\n"
    "      <MilestonesTrack Discipline=\"Design\">\n"
    "        <Single Name=\"M2\"/>\n"
    "      </MilestonesTrack>\n"
    "    </Context>\n"
    "  </FilterSelection>\n"
    "</FilterExpression>\n";

// The comparison is on the exact text, so indentation, attribute order, the header and the last
// newline are part of what is fixed. A change of layout in the writer must be made in these
// constants too.
TEST_F(Fixture, ReadThenWriteGivesBackTheDocumentedExamples) {
  for (const std::string* text : {&kEffectivity, &kChange, &kFilter}) {
    PLMCfgEeExpression* expr = nullptr;
    PLMCfgXMLV2ParserError err;
    ASSERT_EQ(S_OK, Read(*text, expr, err)) << err.message.str() << " at " << err.line << ":" << err.column;
    // Status 2 is what a successful read reports; the refused texts further down give 1, 3 or 4.
    EXPECT_EQ(2u, err.status);
    // Ownership is taken only once the read has succeeded, as the expression comes back as a raw
    // pointer.
    std::unique_ptr<PLMCfgEeExpression> owned(expr);
    PLMCfgXMLV2ExpressionData written;
    std::string out;
    ASSERT_EQ(S_OK, Write(*expr, out, written));
    EXPECT_EQ(*text, out);
  }
}

TEST_F(Fixture, WhatWasReadIsTheEngineExpressionTheTextSays) {
  PLMCfgEeExpression* expr = nullptr;
  PLMCfgXMLV2ParserError err;
  ASSERT_EQ(S_OK, Read(kEffectivity, expr, err));
  std::unique_ptr<PLMCfgEeExpression> owned(expr);
  auto* eff = PLMCfgEeEffectivityExpression::cast(expr);
  ASSERT_NE(nullptr, eff);
  EXPECT_EQ(2, eff->m_domain);
  ASSERT_EQ(2u, eff->getAllModelCriteria().size());
  EXPECT_EQ(car, eff->getAllModelCriteria()[0]->getModel());
  const PLMCfgEeNode* andNode = eff->getModelCriteria(*car)->getCriteria().getNode();
  ASSERT_EQ(PLMCfgEeNode::NODE_AND, andNode->getKind());
  // The five children keep document order: Red, the Not, the Or, the milestone range and the
  // inherited effectivity. The fixed indexes below depend on this, with child 2 being the Or that
  // holds the product states first and the units second.
  ASSERT_EQ(5, andNode->getChildCount());
  const auto* red = static_cast<const PLMCfgEeOptionNode*>(andNode->getChild(0));
  // Only the kind tells what a node is, as the static cast checks nothing. It is asserted before
  // the option's own methods are called.
  ASSERT_EQ(PLMCfgEeNode::NODE_OPTION, red->getKind());
  EXPECT_EQ("Red", red->getOption()->getName().str());
  EXPECT_TRUE(red->isExclusive());
  const auto* unit = static_cast<const PLMCfgEeSerialRangeNode*>(andNode->getChild(2)->getChild(1));
  ASSERT_EQ(PLMCfgEeNode::NODE_SERIAL_RANGE, unit->getKind());
  EXPECT_EQ(100, unit->getFrom());
  // A Range without a To attribute has no upper bound, so From 100 means unit 100 and later.
  EXPECT_FALSE(unit->hasUpperBound());
  const auto* states = static_cast<const PLMCfgEeSerialRangeNode*>(andNode->getChild(2)->getChild(0));
  // Product states are stored by their position in the dictionary's series, so revisions A to B
  // become 0 to 1.
  EXPECT_EQ(0, states->getFrom());
  EXPECT_EQ(1, states->getTo());
  const auto* inherited = static_cast<const PLMCfgEeNamedEffNode*>(andNode->getChild(4));
  EXPECT_EQ(bracket, inherited->getEffectivity());
  std::vector<std::vector<PLMCfgEeExpressionOperation*>> stacks;
  eff->getOperationStack(stacks);
  // Both operations land in one stack in document order, Cut then Extend. The Rejected flag
  // belongs to the second one.
  ASSERT_EQ(1u, stacks.size());
  ASSERT_EQ(2u, stacks[0].size());
  EXPECT_EQ(PLMCfgEeExpressionOperation::CUT, stacks[0][0]->getKind());
  EXPECT_EQ(eco1, stacks[0][0]->getChange());
  EXPECT_TRUE(stacks[0][1]->getRejectedFlag());

  PLMCfgEeExpression* filter = nullptr;
  ASSERT_EQ(S_OK, Read(kFilter, filter, err));
  std::unique_ptr<PLMCfgEeExpression> ownedFilter(filter);
  auto* f = PLMCfgEeFilterExpression::cast(filter);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(car, f->getModel());
  ASSERT_EQ(2u, f->getSelections().size());
  // Index 1 is Sunroof, marked Rule in the text; index 0 is Red, marked User.
  EXPECT_EQ(PLMCfgEeFilterExpression::SELECTED_BY_RULE, f->getSelections()[1].mode);
  // The product state and the milestone are evolution values, so they do not count among the two
  // selections above.
  EXPECT_EQ(2u, f->getEvolutionValues().size());
}

TEST_F(Fixture, WriteThenReadGivesTheSameStructureAndNamesTheObjects) {
  // Built through the engine, not read: every kind of leaf once.
  PLMCfgEeEffectivityExpression eff;
  auto* color = PLMCfgEeSelectionVar::cast(van->getFeature(PLMCfgInString("Color")));
  PLMCfgEeNodeRef blue, units, track, date, tree, named;
  // Values follow dictionary order, so index 1 is Blue.
  ASSERT_EQ(S_OK, PLMCfgEeOptionNode::Make(*color->getValues()[1], blue));
  // Both ends are unit 3, which covers the range that holds a single unit.
  ASSERT_EQ(S_OK, PLMCfgEeSerialRangeNode::MakeUnitRange(*van->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT), 3,
                                                         3, true, units));
  PLMCfgEeMilestonesVar* design = van->getMilestonesTracks()[0];
  // Starts at M2 and gives no second milestone, which covers the open end.
  ASSERT_EQ(S_OK, PLMCfgEeMilestoneRangeNode::Make(*design->getMilestones()[1], nullptr, track));
  PLMCfgInDate d1, d2;
  // The time of 12:30 is on purpose: a round trip that kept only the day would change the first
  // bound.
  PLMCfgInDate::FromCalendar(2025, 3, 1, 12, 30, 0, d1);
  PLMCfgInDate::FromCalendar(2025, 6, 30, 0, 0, 0, d2);
  ASSERT_EQ(S_OK, PLMCfgEeDateRangeNode::Make(d1, &d2, van, date));
  PLMCfgEeTreeSeriesElement* mp = van->getTreeSeriesVariable(19)->getRoots()[0];
  ASSERT_EQ(S_OK, PLMCfgEeTreeRangeNode::Make(*mp, nullptr, tree));
  named = PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*bracket));
  // The raw pointer serves to add children while allRef holds the node. The same reference is
  // later compared with what was read back.
  auto* all = new PLMCfgEeAnd();
  PLMCfgEeNodeRef allRef(all);
  for (const auto& n : {blue, units, track, date, tree, named}) all->addChild(n);
  ASSERT_EQ(S_OK, eff.setModelCriteria(*van, allRef));
  // Not around False equals True in logic, so this fails if writing or reading simplifies the tree
  // instead of keeping its structure.
  ASSERT_EQ(S_OK, eff.setGlobalCriteria(PLMCfgEeNodeRef(new PLMCfgEeNot(PLMCfgEeNodeRef(new PLMCfgEeFalse())))));
  PLMCfgEePredefEff* change = eco1;
  ASSERT_EQ(S_OK, eff.addOperation(PLMCfgEeExpressionOperation::CONSTRAIN, change, 0));

  PLMCfgXMLV2ExpressionData named_;
  std::string text;
  ASSERT_EQ(S_OK, Write(eff, text, named_));
  PLMCfgEeExpression* back = nullptr;
  PLMCfgXMLV2ParserError err;
  ASSERT_EQ(S_OK, Read(text, back, err)) << err.message.str() << "\n" << text;
  std::unique_ptr<PLMCfgEeExpression> owned(back);
  auto* e = PLMCfgEeEffectivityExpression::cast(back);
  ASSERT_NE(nullptr, e);
  PLMCfgEeNodeRef g1, g2;
  eff.getGlobalCriteria(g1);
  e->getGlobalCriteria(g2);
  // Structure is compared node by node with isSameAs for the global and Van criteria, and then the
  // two whole expressions through their texts.
  EXPECT_TRUE(g1->isSameAs(*g2));
  ASSERT_NE(nullptr, e->getModelCriteria(*van));
  EXPECT_TRUE(allRef->isSameAs(*e->getModelCriteria(*van)->getCriteria()));
  EXPECT_EQ(eff.toString().str(), e->toString().str());

  // The record names the entities and the filterable, once each.
  EXPECT_TRUE(named_.GetPLMEntities().Contains(van));
  EXPECT_TRUE(named_.GetPLMEntities().Contains(color->getValues()[1]));
  EXPECT_TRUE(named_.GetPLMEntities().Contains(design));
  EXPECT_TRUE(named_.GetPLMEntities().Contains(mp));
  // Bracket was added as a named effectivity, so it is recorded as a filterable and not with the
  // model, option, milestone track and tree element checked above.
  ASSERT_EQ(1, named_.GetFilterables().GetLength());
  EXPECT_EQ(bracket, named_.GetFilterables().Get(0));

  // The same for a filter with selections of every mode.
  PLMCfgEeFilterExpression filter(van);
  filter.m_view = 1;
  // Odd modes select Red and even ones Blue: 1, 3 and 5 against 2 and 4. The same option is thus
  // selected again under another mode, and the text comparison below shows whether the round trip
  // keeps the outcome.
  for (int m = 1; m <= 5; ++m)
    filter.selectOption(*(m % 2 ? color->getValues()[0] : color->getValues()[1]),
                        static_cast<PLMCfgEeFilterExpression::SELECTION_MODE>(m));
  // The unit and milestone nodes built for the effectivity are used again here as the filter's
  // evolution values.
  filter.addEvolutionValue(units);
  filter.addEvolutionValue(track);
  PLMCfgXMLV2ExpressionData d;
  ASSERT_EQ(S_OK, Write(filter, text, d));
  PLMCfgEeExpression* fb = nullptr;
  ASSERT_EQ(S_OK, Read(text, fb, err)) << err.message.str() << "\n" << text;
  std::unique_ptr<PLMCfgEeExpression> ownedFilter(fb);
  EXPECT_EQ(filter.toString().str(), fb->toString().str());
}

TEST_F(Fixture, ASecondTextMergesIntoTheHeldExpression) {
  PLMCfgEeExpression* expr = nullptr;
  PLMCfgXMLV2ParserError err;
  ASSERT_EQ(S_OK, Read(kEffectivity, expr, err));
  // The second read works on expr itself, so a clone keeps the earlier state for comparison.
  std::unique_ptr<PLMCfgEeExpression> first(expr->clone());
  const std::string second =
      "<EffectivityExpression>\n"
      "  <Global><InheritedEffectivity Name=\"Bracket\"/></Global>\n"
      "  <Context HolderType=\"Model\" HolderName=\"Van\"><False/></Context>\n"
      "  <Operation Type=\"Constrain\" Change=\"ECO-1\"/>\n"
      "</EffectivityExpression>";
  ASSERT_EQ(S_OK, Read(second, expr, err)) << err.message.str();
  // Read takes the pointer by reference and could replace it, so ownership is taken only after the
  // second read.
  std::unique_ptr<PLMCfgEeExpression> owned(expr);
  auto* merged = PLMCfgEeEffectivityExpression::cast(expr);
  auto* before = PLMCfgEeEffectivityExpression::cast(first.get());
  PLMCfgEeNodeRef g, g0;
  merged->getGlobalCriteria(g);
  before->getGlobalCriteria(g0);
  // Merging joins criteria with an And that has the held one first and the new one second. Van's
  // old Or and the new False end up under such a node in the same way, while Car, absent from the
  // second text, keeps its criteria.
  ASSERT_EQ(PLMCfgEeNode::NODE_AND, g->getKind());
  EXPECT_TRUE(g->getChild(0)->isSameAs(*g0));
  EXPECT_EQ(PLMCfgEeNode::NODE_NAMED_EFF, g->getChild(1)->getKind());
  const PLMCfgEeNode* v = merged->getModelCriteria(*van)->getCriteria().getNode();
  ASSERT_EQ(PLMCfgEeNode::NODE_AND, v->getKind());
  EXPECT_EQ(PLMCfgEeNode::NODE_FALSE, v->getChild(1)->getKind());
  EXPECT_TRUE(merged->getModelCriteria(*car)->getCriteria()->isSameAs(*before->getModelCriteria(*car)->getCriteria()));
  std::vector<std::vector<PLMCfgEeExpressionOperation*>> stacks;
  merged->getOperationStack(stacks);
  // The new operation goes after the two held ones, so Constrain is at index 2.
  ASSERT_EQ(3u, stacks[0].size());
  EXPECT_EQ(PLMCfgEeExpressionOperation::CONSTRAIN, stacks[0][2]->getKind());

  // A text of another kind is refused and the held expression stays as it was.
  PLMCfgEeExpression* held = expr;
  std::string textBefore = expr->toString().str();
  EXPECT_EQ(E_INVALIDARG, Read("\n <ChangeExpression/>", expr, err));
  EXPECT_EQ(held, expr);
  EXPECT_EQ(textBefore, expr->toString().str());
  EXPECT_EQ(3u, err.status);
  EXPECT_EQ(2u, err.line);
  EXPECT_EQ(2u, err.column);
  EXPECT_EQ("the text is a PLMCfgEeChangeExpression but the expression held is a PLMCfgEeEffectivityExpression",
            err.message.str());
}

// A filter document written element by element with the low-level writer
// and the dialect's names (product states as a tree series, a milestone
// track with its milestones, an option without label) reads as a filter.
TEST_F(Fixture, AFilterWrittenElementByElementReadsBack) {
  ORXCfgXMLWriter w;
  ASSERT_EQ(S_OK, w.WriteStartDocument());
  ASSERT_EQ(S_OK, w.WriteStartElement(FILTEREXPR_ELEMENT_ROOT, {{ATTRIBUTE_NAMESPACE, CFG_NAMESPACE},
                                                                 {ATTRIBUTE_XML_NAMESPACE, VAL_XML_NAMESPACE},
                                                                 {ATTRIBUTE_SCHEMA_LOCATION, FILTEREXPR_SCHEMA_LOCATION}}));
  ASSERT_EQ(S_OK, w.WriteStartElement(ELEMENT_FILTERSELECTION, {{ATTR_SELECTIONMODE, VAL_STRICT}}));
  ASSERT_EQ(S_OK, w.WriteStartElement(ELEMENT_CONTEXT, {{ATTR_HOLDER_TYPE, VAL_MODEL}, {ATTR_HOLDER_NAME, "Car"}}));
  ASSERT_EQ(S_OK, w.WriteStartElement(ELEMENT_TREE_SERIES, {{ATTR_TYPE, VAL_PRODUCT_STATE}, {ATTR_NAME, "Car"}}));
  ASSERT_EQ(S_OK, w.WriteEmptyElement(ELEMENT_SINGLE, {{ATTR_NAME, "Car"}, {ATTR_REVISION, "C"}}));
  ASSERT_EQ(S_OK, w.WriteEndElement());
  // Color is written twice, with one option each time. Both selections are expected in the result,
  // in this order, although the feature is exclusive.
  for (const char* option : {"Red", "Blue"}) {
    ASSERT_EQ(S_OK, w.WriteStartElement(ELEMENT_FEATURE, {{ATTR_TYPE, VAL_CONFIG_FEATURE}, {ATTR_NAME, "Color"}}));
    ORXCfgXMLWriter::Attributes a = {{ATTR_TYPE, VAL_CONFIG_FEATURE}, {ATTR_NAME, option}};
    // Red gets no SelectedBy and must read as selected by the user, the default. Blue carries an
    // explicit mode, so the two cases can be told apart.
    if (std::string(option) == "Blue") a.emplace_back(ATTR_SELECTEDBY, "Default");
    ASSERT_EQ(S_OK, w.WriteEmptyElement(ELEMENT_FEATURE, a));
    ASSERT_EQ(S_OK, w.WriteEndElement());
  }
  ASSERT_EQ(S_OK, w.WriteStartElement(ELEMENT_MILESTONES_TRACK, {{ATTR_DISCIPLINE, "Design"}}));
  ASSERT_EQ(S_OK, w.WriteEmptyElement(ELEMENT_SINGLE, {{ATTR_NAME, "M3"}}));
  // Four elements are still open: the milestone track, the context, the filter selection and the
  // root.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(S_OK, w.WriteEndElement());
  ASSERT_EQ(S_OK, w.WriteEndDocument());
  ORXUnicodeString xml;
  ASSERT_EQ(S_OK, w.GetGeneratedXML(xml));

  PLMCfgEeExpression* expr = nullptr;
  PLMCfgXMLV2ParserError err;
  ASSERT_EQ(S_OK, Read(xml.str(), expr, err)) << err.message.str() << "\n" << xml.str();
  std::unique_ptr<PLMCfgEeExpression> owned(expr);
  auto* f = PLMCfgEeFilterExpression::cast(expr);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(car, f->getModel());
  ASSERT_EQ(2u, f->getSelections().size());
  EXPECT_EQ(PLMCfgEeFilterExpression::SELECTED_BY_USER, f->getSelections()[0].mode);
  EXPECT_EQ(PLMCfgEeFilterExpression::SELECTED_BY_DEFAULT, f->getSelections()[1].mode);
  ASSERT_EQ(2u, f->getEvolutionValues().size());
  // The text says tree series, but the value must come back as a serial range, because the read
  // follows how the model's dictionary holds its product states.
  const auto* state = static_cast<const PLMCfgEeSerialRangeNode*>(f->getEvolutionValues()[0].getNode());
  ASSERT_EQ(PLMCfgEeNode::NODE_SERIAL_RANGE, state->getKind());  // Car keeps its states in a serial series
  EXPECT_EQ("C", state->getFromRevision()->getRevision().str());
  EXPECT_EQ(PLMCfgEeNode::NODE_MILESTONE_RANGE, f->getEvolutionValues()[1]->getKind());
}

// A tree nested deeper than the reader accepts is not written, so that every
// written text reads back; one level less is written and reads back.
TEST_F(Fixture, WritesOnlyTreesTheReaderAccepts) {
  // Puts depth Not nodes around one True. Each Not becomes one nested element, so the depth of the
  // XML grows by exactly one per step.
  auto chain = [](int depth) {
    PLMCfgEeNodeRef n(new PLMCfgEeTrue());
    for (int i = 0; i < depth; ++i) n = PLMCfgEeNodeRef(new PLMCfgEeNot(n));
    return n;
  };
  // Root and Global take two levels, the leaf one.
  const int fits = ORXCfgXMLSaxReader::kMaxDepth - 3;
  // With depth equal to fits, the root, Global, the Not elements and the leaf add up to exactly
  // kMaxDepth levels. The second value goes one beyond, so the test fixes the limit from both
  // sides and fails if reader and writer count differently.
  for (int depth : {fits, fits + 1}) {
    PLMCfgEeChangeExpression expr;
    ASSERT_EQ(S_OK, expr.setGlobalCriteria(chain(depth)));
    // A recognisable starting value shows whether a refused write leaves the text alone. The
    // fixture's own Write would hide this, since it works on a text of its own.
    ORXUnicodeString text("kept");
    PLMCfgXMLV2ExpressionData d;
    HRESULT rc = ORXCfgXMLExprParser::Write(expr, modeler, text, d, 0, 0, 0, 1, 1);
    if (depth == fits) {
      ASSERT_EQ(S_OK, rc);
      PLMCfgEeExpression* back = nullptr;
      PLMCfgXMLV2ParserError err;
      EXPECT_EQ(S_OK, Read(text.str(), back, err)) << err.message.str();
      delete back;
    } else {
      EXPECT_EQ(E_INVALIDARG, rc);
      EXPECT_EQ("kept", text.str());
    }
  }
}

// The cases fix what status means: 1 for text that is not well-formed XML, 3 for a wrong element,
// attribute, value, range or number of criteria, and 4 for a name that cannot be found. An
// ambiguous feature counts as 3, since the name exists but does not decide.
struct BadCase {
  const char* what;
  std::string body;  // inside <EffectivityExpression> on line 2 onwards
  uint32_t status, line, column;
  std::string message;
};

TEST_F(Fixture, RefusesBadTextsWithPositionMessageAndNothingBuilt) {
  const char* ctxCar = "  <Context HolderType=\"Model\" HolderName=\"Car\">\n";
  // Line and column start at 1 and mostly give the opening bracket of the element at fault. In the
  // unknown option case, 4 spaces and a 43 character outer tag come first, so the inner Feature is
  // at column 48. An extra criterion in Not is reported at the second one, column 23. An empty
  // Global is reported at its end tag, column 11. The unclosed end tag is noticed only on the next
  // line, at column 1.
  const BadCase cases[] = {
      {"unknown element", "  <Globl/>\n", 3, 2, 3, "unknown element \"Globl\" in \"EffectivityExpression\""},
      {"unknown attribute", "  <Global Name=\"x\"/>\n", 3, 2, 3, "unknown attribute \"Name\" on \"Global\""},
      {"missing attribute", "  <Context HolderType=\"Model\"/>\n", 3, 2, 3,
       "missing attribute \"HolderName\" on \"Context\""},
      {"unknown model", "  <Context HolderType=\"Model\" HolderName=\"Truck\"><True/></Context>\n", 4, 2, 3,
       "unknown model \"Truck\""},
      {"unknown option", std::string(ctxCar) +
           "    <Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Green\"/>"
           "</Feature>\n  </Context>\n",
       4, 3, 48, "unknown option \"Green\" of feature \"Color\""},
      {"unknown feature", std::string(ctxCar) +
           "    <Feature Type=\"ConfigFeature\" Name=\"Wheels\"/>\n  </Context>\n",
       4, 3, 5, "unknown feature \"Wheels\""},
      {"unknown change", "  <Operation Type=\"Cut\" Change=\"ECO-9\"/>\n", 4, 2, 3, "unknown change \"ECO-9\""},
      {"bad operation", "  <Operation Type=\"Undo\" Change=\"ECO-1\"/>\n", 3, 2, 3,
       "bad value \"Undo\" of attribute \"Type\" on \"Operation\": expected Cut, Constrain or Extend"},
      {"milestones reversed", std::string(ctxCar) +
           "    <MilestonesTrack Discipline=\"Design\">\n      <Range From=\"M3\" To=\"M1\"/>\n"
           "    </MilestonesTrack>\n  </Context>\n",
       3, 4, 7, "range \"M3\"..\"M1\" of milestone track \"Design\": From is after To"},
      {"units reversed", std::string(ctxCar) +
           "    <SerialSeries Type=\"Unit\" Name=\"Car\"><Range From=\"9\" To=\"2\"/></SerialSeries>\n  </Context>\n",
       3, 3, 42, "range \"9\"..\"2\" of series \"Unit\" of model \"Car\": From is after To"},
      {"revisions reversed", std::string(ctxCar) +
           "    <SerialSeries Type=\"ProductState\" Name=\"Car\">\n"
           "      <Range From=\"Car\" FromRevision=\"C\" To=\"Car\" ToRevision=\"A\"/>\n"
           "    </SerialSeries>\n  </Context>\n",
       3, 4, 7, "range \"Car\"..\"Car\" of series \"ProductState\" of model \"Car\": From is after To"},
      {"unknown revision", std::string(ctxCar) +
           "    <SerialSeries Type=\"ProductState\" Name=\"Car\"><Single Name=\"Car\" Revision=\"Z\"/>"
           "</SerialSeries>\n  </Context>\n",
       4, 3, 50, "unknown revision \"Car\" \"Z\" in series \"ProductState\" of model \"Car\""},
      {"tree bound outside", std::string(ctxCar) +
           "    <TreeSeries Type=\"ManufacturingPlan\" Name=\"Car\">\n"
           "      <Range From=\"MP\" FromRevision=\"1.1\" To=\"MP\" ToRevision=\"1\"/>\n"
           "    </TreeSeries>\n  </Context>\n",
       3, 4, 7,
       "range \"MP\"..\"MP\" of series \"ManufacturingPlan\" of model \"Car\": To is not From nor below it"},
      {"bad date", "  <Global><Dates><Single Name=\"2026-13-01T00:00:00Z\"/></Dates></Global>\n", 3, 2, 18,
       "bad value \"2026-13-01T00:00:00Z\" of attribute \"Name\" on \"Single\": expected YYYY-MM-DDThh:mm:ssZ"},
      {"two criteria in Not", "  <Global><Not><True/><False/></Not></Global>\n", 3, 2, 23,
       "\"Not\" must hold exactly one criterion"},
      {"empty Global", "  <Global></Global>\n", 3, 2, 11, "\"Global\" must hold exactly one criterion"},
      {"Context twice", std::string(ctxCar) + "<True/></Context>\n" + ctxCar + "<True/></Context>\n", 3, 4, 3,
       "\"Context\" of model \"Car\" is given twice"},
      {"SelectedBy outside a filter", std::string(ctxCar) +
           "    <Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Red\" "
           "SelectedBy=\"User\"/></Feature>\n  </Context>\n",
       3, 3, 48, "unknown attribute \"SelectedBy\" on \"Feature\""},
      {"malformed", "  <Global><True/></Global\n", 1, 3, 1, "malformed XML: not well-formed (invalid token)"},
      // Car and Van each have a feature "Color": outside a model's context the
      // name alone does not say which.
      {"ambiguous feature",
       "  <Global><Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Red\"/>"
       "</Feature></Global>\n",
       3, 2, 11, "feature \"Color\" is ambiguous: give the Model attribute"},
      {"feature of an unknown model",
       "  <Global><Feature Type=\"ConfigFeature\" Name=\"Color\" Model=\"Truck\"/></Global>\n", 4, 2, 11,
       "unknown model \"Truck\""},
  };
  for (const auto& c : cases) {
    PLMCfgEeExpression* expr = nullptr;
    PLMCfgXMLV2ParserError err;
    EXPECT_EQ(E_INVALIDARG, Read("<EffectivityExpression>\n" + c.body + "</EffectivityExpression>\n", expr, err))
        << c.what;
    EXPECT_EQ(nullptr, expr) << c.what;
    EXPECT_EQ(c.status, err.status) << c.what;
    EXPECT_EQ(c.line, err.line) << c.what;
    EXPECT_EQ(c.column, err.column) << c.what;
    EXPECT_EQ(c.message, err.message.str()) << c.what;
  }
  // Diversity domains are 0 to 5.
  for (const char* domain : {"-1", "6", "99"}) {
    // The values -1 and 6 lie just outside the two ends, so a limit moved by one would be noticed.
    // The message quotes the value as it was written.
    PLMCfgEeExpression* expr = nullptr;
    PLMCfgXMLV2ParserError err;
    EXPECT_EQ(E_INVALIDARG, Read(std::string("<EffectivityExpression Domain=\"") + domain + "\"/>", expr, err));
    EXPECT_EQ(nullptr, expr);
    EXPECT_EQ(std::string("bad value \"") + domain +
                  "\" of attribute \"Domain\" on \"EffectivityExpression\": expected 0 to 5",
              err.message.str());
  }
  // With the Model attribute the same feature reads as that model's.
  PLMCfgEeExpression* expr = nullptr;
  PLMCfgXMLV2ParserError err;
  ASSERT_EQ(S_OK, Read("<EffectivityExpression><Global><Feature Type=\"ConfigFeature\" Name=\"Color\" Model=\"Van\">"
                       "<Feature Type=\"ConfigFeature\" Name=\"Red\"/></Feature></Global></EffectivityExpression>",
                       expr, err))
      << err.message.str();
  std::unique_ptr<PLMCfgEeExpression> owned(expr);
  PLMCfgEeNodeRef global;
  ASSERT_EQ(S_OK, static_cast<PLMCfgEeMultiModelExpression*>(expr)->getGlobalCriteria(global));
  // Global holds the option node itself, with no node for the feature around it, although the text
  // nests two Feature elements.
  const auto* leaf = PLMCfgEeOptionNode::cast(global.getNode());
  ASSERT_NE(nullptr, leaf);
  // Both models have an option named Red, so only the GUID shows which was taken: 2000 + 11 is
  // Van's, while Car's would be 1011.
  EXPECT_TRUE(Guid(2011) == leaf->getOption()->getGuid());  // Van's Red
}

TEST_F(Fixture, PLMIdentifiersAreWrittenAndCheckedOnRead) {
  PLMCfgEeExpression* expr = nullptr;
  PLMCfgXMLV2ParserError err;
  ASSERT_EQ(S_OK, Read(kChange, expr, err));
  std::unique_ptr<PLMCfgEeExpression> owned(expr);
  // Blue has no PLMID in its dictionary: writing with identifiers fails and
  // leaves the text as it was.
  ORXUnicodeString text("kept");
  PLMCfgXMLV2ExpressionData d;
  // The parser is called directly because the test needs its own text to stay as it was. The
  // record must stay empty too: a failed write notes none of the objects it met before the
  // failure.
  EXPECT_EQ(E_FAIL, ORXCfgXMLExprParser::Write(*expr, modeler, text, d, 0, 0, 1, 1, 1));
  EXPECT_EQ("kept", text.str());
  EXPECT_EQ(0, d.GetPLMEntities().GetLength());

  // Red of Car is used because the model, the feature and the option each have a PLMID, so the
  // write can succeed.
  const std::string red =
      "<ChangeExpression><Context HolderType=\"Model\" HolderName=\"Car\">"
      "<Feature Type=\"ConfigFeature\" Name=\"Color\"><Feature Type=\"ConfigFeature\" Name=\"Red\"/></Feature>"
      "</Context></ChangeExpression>";
  PLMCfgEeExpression* e2 = nullptr;
  ASSERT_EQ(S_OK, Read(red, e2, err));
  std::unique_ptr<PLMCfgEeExpression> owned2(e2);
  std::string out;
  // The two flags add the PLMID and the description, which Red has in its dictionary. The record
  // can be used again here because the failed write left it empty.
  ASSERT_EQ(S_OK, Write(*e2, out, d, 1, 1));
  EXPECT_NE(std::string::npos, out.find("HolderName=\"Car\" PLMID=\"plm:Car\""));
  EXPECT_NE(std::string::npos, out.find("Name=\"Red\" PLMID=\"plm:Car:red\" Description=\"bright\""));
  PLMCfgEeExpression* e3 = nullptr;
  ASSERT_EQ(S_OK, Read(out, e3, err, 1)) << err.message.str();
  delete e3;
  std::string tampered = out;
  // The count 11 is the length of plm:Car:red, and the identifiers of the model and the feature do
  // not contain that text. The new value is a real identifier, that of Van's Red, so the read must
  // compare with the option that was named; knowing that the identifier exists is not enough.
  tampered.replace(tampered.find("plm:Car:red"), 11, "plm:Van:red");
  PLMCfgEeExpression* e4 = nullptr;
  EXPECT_EQ(E_INVALIDARG, Read(tampered, e4, err, 1));
  EXPECT_EQ(nullptr, e4);
  EXPECT_EQ(4u, err.status);
  EXPECT_EQ("PLMID \"plm:Van:red\" is not the identifier of option \"Red\"", err.message.str());
  // Without the flag the identifiers are not consulted.
  ASSERT_EQ(S_OK, Read(tampered, e4, err, 0));
  // The refused read left e4 null, so the last read built a new expression instead of merging, and
  // it is released here.
  delete e4;
}

}  // namespace
