// Expression XML through the decision core: what Write wrote, read back by
// Read within the same context, compiles to a binary that IsEqual finds equal
// to the original's in each engine view, for expressions of every construct,
// and also when the original was first developed or simplified.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ORXBinary.h"
#include "ORXCfgExpressionComparisonServices.h"
#include "ORXCfgXMLExprParser.h"
#include "ORXCfgXMLModelDicoParser.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeBasicEff.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeExpressionOperation.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgEePredefEff.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSemanticServices.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgExpressionDBDataServices.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInList.h"
#include "PLMCfgInMap.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2ExpressionData.h"
#include "PLMCfgXMLV2ModelerContextImpl.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

typedef PLMCfgEeNodeRef Ref;

// Pads the number to the twelve digits of the last group, so 1021 ends in 000000001021. Any
// non-negative int fits, which makes 36 characters and leaves room in the buffer for the closing
// zero.
std::string Id(int n) {
  char b[40];
  snprintf(b, sizeof b, "00000000-0000-0000-0000-%012d", n);
  return b;
}

// Shares its numbering with Id. The changes take 10 to 13 and the filterables 20 and 21, clear of
// the Color ids at 100 to 103 and of the models' ranges from 1000, 2000 and 3000. A new object
// needs a number outside all of these.
PLMCfgInGuid Guid(int n) {
  PLMCfgInGuid g;
  PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(Id(n)), g);
  return g;
}

// Car and Van share the exclusive feature Color; Extras is Car's only. Car
// keeps serial product states, units, a serial manufacturing plan and a
// milestone track; Van tree product states and a tree manufacturing plan;
// Bus is a model that no expression names.
const char* const kColor =
    "  <Feature Name=\"Color\" Id=\"00000000-0000-0000-0000-000000000100\" Exclusive=\"true\">\n"
    "    <Option Name=\"Red\" Id=\"00000000-0000-0000-0000-000000000101\"/>\n"
    "    <Option Name=\"Blue\" Id=\"00000000-0000-0000-0000-000000000102\"/>\n"
    "    <Option Name=\"Green\" Id=\"00000000-0000-0000-0000-000000000103\"/>\n"
    "  </Feature>\n";

// Car's own ids are 1000 + n. The Color block is inserted with its fixed ids, the same in each
// dictionary, and that is what makes the feature shared. The Unit series lists no members because
// unit ranges are built from plain integers, while revisions and milestones are looked up by
// position in the order written here. Reordering them changes what the cases mean.
std::string CarDico() {
  auto id = [](int n) { return Id(1000 + n); };
  return "<ModelDictionary Name=\"Car\" Id=\"" + id(0) + "\">\n" + kColor +
         "  <Feature Name=\"Extras\" Id=\"" + id(20) + "\" Exclusive=\"false\">\n"
         "    <Option Name=\"Sunroof\" Id=\"" + id(21) + "\"/>\n"
         "    <Option Name=\"Towbar\" Id=\"" + id(22) + "\"/>\n"
         "  </Feature>\n"
         "  <SerialSeries Type=\"ProductState\">\n"
         "    <Revision Name=\"Car\" Revision=\"A\" Id=\"" + id(31) + "\"/>\n"
         "    <Revision Name=\"Car\" Revision=\"B\" Id=\"" + id(32) + "\"/>\n"
         "    <Revision Name=\"Car\" Revision=\"C\" Id=\"" + id(33) + "\"/>\n"
         "  </SerialSeries>\n"
         "  <SerialSeries Type=\"Unit\"/>\n"
         "  <SerialSeries Type=\"ManufacturingPlan\">\n"
         "    <Revision Name=\"MP\" Revision=\"1\" Id=\"" + id(41) + "\"/>\n"
         "    <Revision Name=\"MP\" Revision=\"2\" Id=\"" + id(42) + "\"/>\n"
         "  </SerialSeries>\n"
         "  <MilestonesTrack Name=\"Design track\" Discipline=\"Design\" Id=\"" + id(61) + "\">\n"
         "    <Milestone Name=\"M1\" Id=\"" + id(62) + "\"/>\n"
         "    <Milestone Name=\"M2\" Id=\"" + id(63) + "\"/>\n"
         "    <Milestone Name=\"M3\" Id=\"" + id(64) + "\"/>\n"
         "  </MilestonesTrack>\n"
         "</ModelDictionary>\n";
}

// Element() finds these nodes by a path of positions counted from 1 at each level: in the
// ProductState tree {1} is A, {1, 1} is A.1, {1, 1, 1} is A.1.1 and {1, 2} is A.2. Moving or
// adding an element changes what the paths in Cases() point to.
std::string VanDico() {
  auto id = [](int n) { return Id(2000 + n); };
  return "<ModelDictionary Name=\"Van\" Id=\"" + id(0) + "\">\n" + kColor +
         "  <SerialSeries Type=\"Unit\"/>\n"
         "  <TreeSeries Type=\"ProductState\">\n"
         "    <Element Name=\"Van\" Revision=\"A\" Id=\"" + id(51) + "\">\n"
         "      <Element Name=\"Van\" Revision=\"A.1\" Id=\"" + id(52) + "\">\n"
         "        <Element Name=\"Van\" Revision=\"A.1.1\" Id=\"" + id(53) + "\"/>\n"
         "      </Element>\n"
         "      <Element Name=\"Van\" Revision=\"A.2\" Id=\"" + id(54) + "\"/>\n"
         "    </Element>\n"
         "  </TreeSeries>\n"
         "  <TreeSeries Type=\"ManufacturingPlan\">\n"
         "    <Element Name=\"MP\" Revision=\"1\" Id=\"" + id(55) + "\">\n"
         "      <Element Name=\"MP\" Revision=\"1.1\" Id=\"" + id(56) + "\"/>\n"
         "    </Element>\n"
         "  </TreeSeries>\n"
         "</ModelDictionary>\n";
}

std::string BusDico() {
  return "<ModelDictionary Name=\"Bus\" Id=\"" + Id(3000) + "\">\n" + kColor + "  <SerialSeries Type=\"Unit\"/>\n" +
         "</ModelDictionary>\n";
}

// SetUp fills one context with models, changes and filterables, and Cases builds expressions that
// point into it. RoundTrip sends an expression through text and back, Compiled turns it into a
// binary, and EqualIn compares binaries. The expressions refer to objects the fixture set up, so
// tests keep them in locals, which end before the fixture does.
struct XmlSemanticRoundTrip : ::testing::Test {
  PLMCfgEeExpressionContext ctx;
  // Starts null and is handed to each dictionary read, then to the expression writes and reads.
  // The fixture deletes it at the end, so no test may delete it or keep it longer.
  PLMCfgXMLV2IModelerContext* modeler = nullptr;
  PLMCfgInSet created;
  // ReadDico adds each model it reads, and Compiled hands over the whole set. Bus is therefore
  // part of the compiled binaries too, although no expression has criteria for it.
  PLMCfgInSet dicos{PLMCfgEeModelDico::sType()};
  PLMCfgEeModelDico* car = nullptr;
  PLMCfgEeModelDico* van = nullptr;
  PLMCfgEePredefEff* eco[4] = {nullptr, nullptr, nullptr, nullptr};
  PLMCfgEeBasicEff* bracket = nullptr;  // with an expression
  PLMCfgEeBasicEff* frame = nullptr;    // opaque

  // The order matters. The models come first because options are looked up in car and van, and the
  // changes and filterables must be in the context before an expression that refers to them can be
  // read back. A fatal failure here makes gtest skip the test body, but TearDown still runs.
  void SetUp() override {
    car = ReadDico(CarDico());
    van = ReadDico(VanDico());
    ReadDico(BusDico());
    ASSERT_EQ(S_OK, ctx.ActivateDate());
    // ECO-1 officialized, ECO-2 unpublished, ECO-3 rejected (each with an
    // expression); ECO-4 unpublished and opaque.
    const PLMCfgEePredefEff::PublicationStatus status[4] = {
        PLMCfgEePredefEff::OFFICIALIZED, PLMCfgEePredefEff::UNPUBLISHED, PLMCfgEePredefEff::REJECTED,
        PLMCfgEePredefEff::UNPUBLISHED};
    for (int i = 0; i < 4; ++i) {
      // The array counts from 0 and the names from 1: eco[0] is ECO-1 with Guid(10), and eco[3] is
      // ECO-4 with Guid(13).
      eco[i] = new PLMCfgEePredefEff(PLMCfgInString("ECO-" + std::to_string(i + 1)), Guid(10 + i), status[i],
                                     PLMCfgEePredefEff::TYPE_GLOBAL);
      ASSERT_EQ(S_OK, ctx.AddChangeRef(eco[i]));
    }
    // The three expressions differ in reach: ECO-1 has criteria for Car alone, ECO-2 has global
    // ones, and ECO-3 is plain TRUE. eco[3] gets no call here, which is what keeps it opaque.
    SetChangeExpr(eco[0], [&](PLMCfgEeChangeExpression& x) { return x.setModelCriteria(*car, Opt(car, "Extras", "Sunroof")); });
    SetChangeExpr(eco[1], [&](PLMCfgEeChangeExpression& x) { return x.setGlobalCriteria(Opt(car, "Color", "Blue")); });
    SetChangeExpr(eco[2], [&](PLMCfgEeChangeExpression& x) { return x.setGlobalCriteria(Ref(new PLMCfgEeTrue)); });

    bracket = new PLMCfgEeBasicEff(PLMCfgInString("Bracket"), Guid(20));
    PLMCfgInList onCar(PLMCfgEeModelDico::sType());
    onCar.PutBack(car);
    ASSERT_EQ(S_OK, ctx.AddInheritedEff(bracket, onCar));
    auto* be = new PLMCfgEeEffectivityExpression;
    ASSERT_EQ(S_OK, be->setModelCriteria(*car, Opt(car, "Extras", "Towbar")));
    PLMCfgEeExpression* bx = be;
    bracket->setExpr(bx);
    // Frame gets no setExpr call, unlike Bracket, so references to both kinds of filterable can be
    // tried.
    frame = new PLMCfgEeBasicEff(PLMCfgInString("Frame"), Guid(21));
    PLMCfgInList onVan(PLMCfgEeModelDico::sType());
    onVan.PutBack(van);
    ASSERT_EQ(S_OK, ctx.AddInheritedEff(frame, onVan));
  }
  void TearDown() override { delete modeler; }

  // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
  // function that returns one. The other helpers that return something do the same.
  PLMCfgEeModelDico* ReadDico(const std::string& text) {
    PLMCfgEeModelDico* d = nullptr;
    PLMCfgXMLV2ParserError err;
    EXPECT_EQ(S_OK, ORXCfgXMLModelDicoParser::Read(ORXUnicodeString(text), ctx, d, err, modeler, created, 1))
        << err.message.str();
    EXPECT_EQ(S_OK, ctx.AddModelDico(d, 1));
    dicos.Put(d);
    return d;
  }

  // The filler decides whether the criteria are global or for one model. It runs before the
  // expression is attached, so the change receives finished criteria.
  void SetChangeExpr(PLMCfgEePredefEff* in_change, const std::function<HRESULT(PLMCfgEeChangeExpression&)>& in_fill) {
    auto* x = new PLMCfgEeChangeExpression;
    EXPECT_EQ(S_OK, in_fill(*x));
    PLMCfgEeExpression* e = x;
    in_change->setExpr(e);
  }

  // --- Leaves --------------------------------------------------------------------
  PLMCfgEeDicoObject* Option(PLMCfgEeModelDico* m, const char* feature, const char* option) {
    PLMCfgEeDicoObject* f = m->getFeature(PLMCfgInString(feature));
    // An exclusive feature such as Color is one variable, and its options are values of it. A
    // feature such as Extras is a category in which each option has a variable of its own. The
    // lookup tries both forms, so callers need not know which one they name.
    if (auto* s = PLMCfgEeSelectionVar::cast(f)) return s->getValue(PLMCfgInString(option));
    if (auto* c = PLMCfgEeCategory::cast(f)) return c->getOptionVar(PLMCfgInString(option));
    ADD_FAILURE() << "no feature " << feature;
    return nullptr;
  }
  // Option() must find the option, since its result is dereferenced at once; a misspelt name in a
  // case is an error in the test itself.
  Ref Opt(PLMCfgEeModelDico* m, const char* feature, const char* option) {
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeOptionNode::Make(*Option(m, feature, option), n));
    return n;
  }
  // With bounded false the range is open above and the upper number carries no meaning, so
  // Units(100, 0, false) is 100 and up. The range is always built on Car's unit series.
  Ref Units(int from, int to, bool bounded) {
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeSerialRangeNode::MakeUnitRange(*car->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_UNIT),
                                                           from, to, bounded, n));
    return n;
  }
  // Positions count from 0 in dictionary order. For Car's product states, 0 to 1 is A to B, and 2
  // to 2 is C alone.
  Ref Revisions(PLMCfgEeSerialVar::SerialExternalType type, int from, int to) {  // to < 0: open
    PLMCfgEeSerialVar* s = car->getSeriesVariable(type);
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeSerialRangeNode::MakeRevisionRange(*s->getRevision(from), to < 0 ? nullptr : s->getRevision(to), n));
    return n;
  }
  // The result belongs to Van's dictionary and must not be deleted by the caller.
  PLMCfgEeTreeSeriesElement* Element(unsigned series, std::vector<unsigned> path) {
    PLMCfgEeTreeSeriesElement* e = nullptr;
    EXPECT_EQ(S_OK, van->getTreeSeriesVariable(series)->getElement(PLMCfgInTreeEvalIndex(path), e));
    return e;
  }
  // The lower end is required and dereferenced, while a null upper end leaves the range open.
  Ref Tree(PLMCfgEeTreeSeriesElement* from, PLMCfgEeTreeSeriesElement* to) {
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeTreeRangeNode::Make(*from, to, n));
    return n;
  }
  // Times are seconds since 1970. A null end gives an open range, and the 0 then put into t is
  // only a filler that is not passed on. A null model leaves the range untied to any model, as the
  // global criteria need.
  Ref Dates(long long from, const long long* to, PLMCfgEeModelDico* model) {
    PLMCfgInDate f(from), t(to ? *to : 0);
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeDateRangeNode::Make(f, to ? &t : nullptr, model, n));
    return n;
  }
  // Works on Car's first track, counted from 0, so Milestones(0, 1) is M1 to M2 and Milestones(2,
  // 2) is M3 alone.
  Ref Milestones(int from, int to) {  // to < 0: open
    PLMCfgEeMilestonesVar* track = car->getMilestonesTracks()[0];
    Ref n;
    EXPECT_EQ(S_OK, PLMCfgEeMilestoneRangeNode::Make(*track->getMilestones()[from],
                                                     to < 0 ? nullptr : track->getMilestones()[to], n));
    return n;
  }
  static Ref Named(PLMCfgEeEffectivity& e) { return Ref(new PLMCfgEeNamedEffNode(e)); }
  static Ref Not(const Ref& a) { return Ref(new PLMCfgEeNot(a)); }
  // The handle takes hold of the node before any child is added, and the raw pointer is used only
  // while that handle lives. An empty list is allowed and gives a node without children, which one
  // of the cases relies on.
  static Ref And(std::initializer_list<Ref> kids) {
    auto* n = new PLMCfgEeAnd;
    Ref h(n);
    for (const Ref& k : kids) n->addChild(k);
    return h;
  }
  static Ref Or(std::initializer_list<Ref> kids) {
    auto* n = new PLMCfgEeOr;
    Ref h(n);
    for (const Ref& k : kids) n->addChild(k);
    return h;
  }

  // --- XML and compiled forms ------------------------------------------------------
  std::unique_ptr<PLMCfgEeExpression> RoundTrip(const PLMCfgEeExpression& in_expr, std::string& out_text) {
    // Writes and reads with the same context and modeler, so references in the text lead back to
    // the same models, changes and filterables. Without that, a difference in the compiled forms
    // could come from the surroundings and not from the text.
    ORXUnicodeString text;
    PLMCfgXMLV2ExpressionData written;
    EXPECT_EQ(S_OK, ORXCfgXMLExprParser::Write(in_expr, modeler, text, written, 0, 0, 0, 1, 1))
        << in_expr.toString().str();
    // Handed out before the read, so the caller has the text for its messages even when Read
    // fails.
    out_text = text.str();
    PLMCfgEeExpression* back = nullptr;
    PLMCfgXMLV2ParserError err;
    PLMCfgXMLV2ExpressionData read;
    EXPECT_EQ(S_OK, ORXCfgXMLExprParser::Read(text, ctx, read, modeler, back, err, 0, 0, 1, 1))
        << err.message.str() << " at " << err.line << ":" << err.column << "\n" << out_text;
    // The caller owns the result. It is null when Read gave nothing back, so callers check it
    // before use.
    return std::unique_ptr<PLMCfgEeExpression>(back);
  }

  // The compiled binary of the three views over every model.
  ORXBinary Compiled(const PLMCfgEeExpression& in_expr) {
    PLMCfgInMap map(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType());
    // The map gets a clone because DeleteAll below destroys what the map holds; the caller's
    // expression must survive, as it is used again afterwards. The key 2 is the same number that
    // Cases() sets as the domain of its effectivity expressions.
    EXPECT_EQ(S_OK, map.Put(PLMCfgInIntHolder(2), in_expr.clone()));
    PLMCfgBioBufferOut out;
    EXPECT_EQ(S_OK, PLMCfgExpressionDBDataServices::ComputeCompiledBinary(map, out, dicos, 3))
        << in_expr.toString().str();
    map.DeleteAll();
    return ORXBinary(out.GetData(), out.GetSize());
  }

  // IsEqual of in_first with each binary of in_others, in view in_view on both sides.
  std::vector<int> EqualIn(const ORXBinary& in_first, const std::vector<ORXBinary>& in_others, int in_view) {
    // One call compares one binary with many, and the answers come back in the order of in_others.
    // That lets the first test check a whole row of its table at once.
    ORXListValORXBinary others;
    for (const ORXBinary& b : in_others) others.Append(b);
    ORXListValORXBoolean answers;
    const auto v = static_cast<PLMCfgExpressionView>(in_view);
    EXPECT_EQ(S_OK, ORXCfgExpressionComparisonServices::IsEqual(in_first, others, v, v, answers,
                                                                PLMCfgComparisonMode_ValidConfigurations,
                                                                PLMCfgComparisonMode_ValidConfigurations));
    std::vector<int> r;
    // This list type counts from 1, so the loop includes Size(). Answer 1 lands at index 0 of the
    // result, in step with in_others.
    for (int i = 1; i <= answers.Size(); ++i) r.push_back(answers[i]);
    return r;
  }

  // --- The table -------------------------------------------------------------------
  struct Case {
    // Names the case in failure messages, since an index alone would not tell which expression
    // broke.
    std::string what;
    std::unique_ptr<PLMCfgEeExpression> expr;
  };

  // Builds new expressions on each call, so a test may do what it likes with them. The cases must
  // differ in meaning from one another in each of the three views: the first test expects each to
  // be equal to itself only, so a new case that merely rephrases an old one would fail there.
  std::vector<Case> Cases() {
    std::vector<Case> cases;
    // The vector owns the expression once the filler has finished with it. The filler sets only
    // the criteria and operations; the domain is set here for all of these cases.
    auto eff = [&cases](const char* what, const std::function<void(PLMCfgEeEffectivityExpression&)>& fill) {
      auto* e = new PLMCfgEeEffectivityExpression;
      e->m_domain = 2;
      fill(*e);
      cases.push_back({what, std::unique_ptr<PLMCfgEeExpression>(e)});
    };
    // The first value is the start of 2026 in UTC. The second is 181 days later, the midnight at
    // which June ends.
    const long long jan2026 = 1767225600, jun2026 = 1782864000, far = 4102444800;  // 2100-01-01
    typedef PLMCfgEeEffectivityExpression E;
    eff("global option", [&](E& e) { e.setGlobalCriteria(Opt(car, "Color", "Red")); });
    // Van gets no criteria at all, so TRUE on Car must stay tied to Car and not spread to the
    // whole expression.
    eff("TRUE on one model only", [&](E& e) { e.setModelCriteria(*car, Ref(new PLMCfgEeTrue)); });
    eff("every leaf of a serial model, global date", [&](E& e) {
      e.setGlobalCriteria(Dates(jan2026, nullptr, nullptr));
      // Negation, a nested Or, and ranges with and without an upper end stand together under one
      // And. The date inside is tied to Car and has an end, while the global one above is open and
      // has no model, so the text must keep the two apart.
      e.setModelCriteria(*car, And({Opt(car, "Extras", "Sunroof"), Not(Opt(car, "Extras", "Towbar")),
                                    Or({Revisions(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, 0, 1), Units(100, 0, false)}),
                                    Revisions(PLMCfgEeSerialVar::SERIAL_MANUF_PLAN, 1, -1), Milestones(0, 1),
                                    Dates(jan2026, &jun2026, car)}));
    });
    eff("tree leaves and a shared feature on two models", [&](E& e) {
      // Covers a range running down one branch from A to A.1.1, open ranges from a single element,
      // and a range whose two ends are the same element. The negated A.2 lies on the other branch.
      e.setModelCriteria(*van, Or({Tree(Element(18, {1}), Element(18, {1, 1, 1})),
                                   And({Tree(Element(19, {1}), nullptr), Not(Tree(Element(18, {1, 2}), nullptr))}),
                                   Tree(Element(19, {1, 1}), Element(19, {1, 1}))}));
      e.setModelCriteria(*car, Or({Opt(car, "Color", "Blue"), Milestones(2, 2)}));
    });
    eff("constants and empty And / Or", [&](E& e) {
      // Constants and childless nodes are easy to lose when a tree is written. If the empty Or
      // were dropped from Car's criteria, only Red would remain, although an empty Or usually
      // counts as false and makes the whole And false.
      e.setGlobalCriteria(Not(Ref(new PLMCfgEeFalse)));
      e.setModelCriteria(*car, And({Or({}), Opt(car, "Color", "Red")}));
      e.setModelCriteria(*van, Or({And({}), Opt(van, "Color", "Blue")}));
    });
    eff("references to changes and filterables", [&](E& e) {
      // The references mix changes of different status with filterables, and mix those that have
      // an expression with opaque ones. They stand in global and model criteria alike, both bare
      // and under Not.
      e.setGlobalCriteria(Or({Named(*eco[1]), Named(*bracket), Opt(car, "Color", "Green")}));
      e.setModelCriteria(*van, And({Named(*frame), Not(Named(*eco[3]))}));
      e.setModelCriteria(*car, Named(*eco[0]));
    });
    eff("operation stack", [&](E& e) {
      e.setModelCriteria(*car, And({Opt(car, "Color", "Red"), Units(1, 50, true)}));
      e.setModelCriteria(*van, Opt(van, "Color", "Green"));
      // ECO-1 comes twice, first as a CUT with 0 and last as a CONSTRAIN with 1. An operation is
      // therefore not identified by its change alone; its kind, its last argument and its place in
      // the stack must survive as well.
      EXPECT_EQ(S_OK, e.addOperation(PLMCfgEeExpressionOperation::CUT, eco[0], 0));
      EXPECT_EQ(S_OK, e.addOperation(PLMCfgEeExpressionOperation::EXTEND, eco[1], 0));
      EXPECT_EQ(S_OK, e.addOperation(PLMCfgEeExpressionOperation::CONSTRAIN, eco[2], 0));
      EXPECT_EQ(S_OK, e.addOperation(PLMCfgEeExpressionOperation::EXTEND, eco[3], 0));
      EXPECT_EQ(S_OK, e.addOperation(PLMCfgEeExpressionOperation::CONSTRAIN, eco[0], 1));
    });
    eff("extreme units", [&](E& e) {
      e.setGlobalCriteria(Or({Dates(0, &jan2026, nullptr), Dates(far, nullptr, nullptr)}));
      // INT_MIN has no positive counterpart, so a reader that collects the digits in an int and
      // then applies the sign would overflow. The other two start at INT_MAX with no upper end and
      // cover the single unit 0.
      e.setModelCriteria(*car, Or({Units(INT_MIN, -5, true), Units(INT_MAX, 0, false), Units(0, 0, true)}));
    });

    // The global criteria name Towbar, an option found only in Car's dictionary, next to criteria
    // of Van's own.
    auto* change = new PLMCfgEeChangeExpression;
    change->setGlobalCriteria(Or({Opt(car, "Extras", "Towbar"), Dates(jan2026, &far, nullptr)}));
    change->setModelCriteria(*van, Not(Opt(van, "Color", "Green")));
    change->setModelCriteria(*car, Revisions(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, 2, 2));
    cases.push_back({"change expression", std::unique_ptr<PLMCfgEeExpression>(change)});

    // A filter is built for one model and holds selected options and evolution values instead of
    // criteria trees. Only this one sets the view; the filter on Van keeps the default, so both
    // situations are written and read.
    auto* onCar = new PLMCfgEeFilterExpression(car);
    onCar->m_view = 1;
    // The selection mode is part of what is written. This filter and the one on Van use five
    // different modes between them.
    EXPECT_EQ(S_OK, onCar->selectOption(*Option(car, "Color", "Red"), PLMCfgEeFilterExpression::SELECTED_BY_USER));
    EXPECT_EQ(S_OK, onCar->selectOption(*Option(car, "Extras", "Sunroof"), PLMCfgEeFilterExpression::SELECTED_BY_RULE));
    EXPECT_EQ(S_OK, onCar->selectOption(*Option(car, "Extras", "Towbar"), PLMCfgEeFilterExpression::DISMISSED));
    // Each evolution value is a range whose two ends are the same: unit 42, revision B, milestone
    // M2 and one instant. The filter on Van follows the same pattern.
    EXPECT_EQ(S_OK, onCar->addEvolutionValue(Units(42, 42, true)));
    EXPECT_EQ(S_OK, onCar->addEvolutionValue(Revisions(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE, 1, 1)));
    EXPECT_EQ(S_OK, onCar->addEvolutionValue(Milestones(1, 1)));
    EXPECT_EQ(S_OK, onCar->addEvolutionValue(Dates(jun2026, &jun2026, nullptr)));
    cases.push_back({"filter on a serial model", std::unique_ptr<PLMCfgEeExpression>(onCar)});

    auto* onVan = new PLMCfgEeFilterExpression(van);
    EXPECT_EQ(S_OK, onVan->selectOption(*Option(van, "Color", "Blue"), PLMCfgEeFilterExpression::SELECTED_BY_DEFAULT));
    EXPECT_EQ(S_OK, onVan->selectOption(*Option(van, "Color", "Green"), PLMCfgEeFilterExpression::INCOMPATIBLE));
    EXPECT_EQ(S_OK, onVan->addEvolutionValue(Tree(Element(18, {1, 1}), Element(18, {1, 1}))));
    EXPECT_EQ(S_OK, onVan->addEvolutionValue(Tree(Element(19, {1}), Element(19, {1}))));
    cases.push_back({"filter on a tree model", std::unique_ptr<PLMCfgEeExpression>(onVan)});
    return cases;
  }
};

// Every case read back is equal to its original in each view and to no other
// case: the comparison tells the cases apart, so equality is not vacuous.
TEST_F(XmlSemanticRoundTrip, WriteThenReadIsEquivalentThroughTheDecisionCore) {
  std::vector<Case> cases = Cases();
  // All cases are read back before any comparison, because each original is then compared with the
  // whole list.
  std::vector<ORXBinary> back;
  for (const Case& c : cases) {
    std::string text;
    std::unique_ptr<PLMCfgEeExpression> read = RoundTrip(*c.expr, text);
    ASSERT_NE(nullptr, read) << c.what;
    back.push_back(Compiled(*read));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const ORXBinary original = Compiled(*cases[i].expr);
    // Eleven cases in three views, with eleven answers each, make 363 checks. Only the 33 where
    // both indexes agree expect a 1.
    for (int view = 0; view <= 2; ++view) {
      std::vector<int> answers = EqualIn(original, back, view);
      // The sizes must agree before the answers are indexed; fatal, since the loop below would
      // otherwise read past the end.
      ASSERT_EQ(cases.size(), answers.size());
      for (size_t j = 0; j < cases.size(); ++j)
        EXPECT_EQ(i == j ? 1 : 0, answers[j]) << cases[i].what << " vs " << cases[j].what << " in view " << view;
    }
  }
}

// Develop and simplify rewrite the criteria into other trees of the same
// meaning (ranges open below from INT_MIN units and the earliest dates,
// grouped options); those trees survive the text too.
TEST_F(XmlSemanticRoundTrip, DevelopedAndSimplifiedOriginalsSurviveTheText) {
  std::vector<Case> cases = Cases();
  for (const Case& c : cases) {
    // The cast gives null for an expression that is not of the multi-model kind.
    auto* mm = PLMCfgEeMultiModelExpression::cast(c.expr.get());
    if (!mm) continue;  // filters are neither developed nor simplified
    // Compiled from the expression as it was built. The rewritten and re-read form is thus
    // measured against the first meaning, and a rewrite that changed it would show up here just
    // like a loss in the text.
    const ORXBinary original = Compiled(*c.expr);
    for (int op = 0; op < 2; ++op) {
      // Both services rewrite in place, so each round starts from a new clone. Otherwise the
      // second round would simplify the developed tree and not the original.
      std::unique_ptr<PLMCfgEeExpression> rewritten(c.expr->clone());
      auto& r = *PLMCfgEeMultiModelExpression::cast(rewritten.get());
      ASSERT_EQ(S_OK, op == 0 ? PLMCfgEeSemanticServices::Develop(r) : PLMCfgEeSemanticServices::Simplify(r)) << c.what;
      const char* how = op == 0 ? "developed " : "simplified ";
      std::string text;
      std::unique_ptr<PLMCfgEeExpression> read = RoundTrip(r, text);
      ASSERT_NE(nullptr, read) << how << c.what << ": " << r.toString().str();
      for (int view = 0; view <= 2; ++view) {
        // Compares with a single binary, so one answer is expected, and the size check guards the
        // index below.
        std::vector<int> answers = EqualIn(original, {Compiled(*read)}, view);
        ASSERT_EQ(1u, answers.size());
        EXPECT_EQ(1, answers[0]) << how << c.what << " in view " << view << ": " << r.toString().str() << "\n" << text;
      }
    }
  }
}

// Develop and simplify write a date range open below from the earliest date
// (INT64_MIN seconds); Write accepts it, so Read must give it back.
TEST_F(XmlSemanticRoundTrip, ADateRangeOpenBelowSurvivesTheText) {
  PLMCfgEeEffectivityExpression e;
  e.m_domain = 2;
  // Negating "from 2026 on" leaves everything before 2026. Once the Not is worked into the range,
  // that range has an upper end but no natural lower one, which is how the earliest date gets into
  // the tree.
  e.setGlobalCriteria(Not(Dates(1767225600, nullptr, nullptr)));
  e.setModelCriteria(*car, Opt(car, "Color", "Red"));
  const ORXBinary original = Compiled(e);
  for (int op = 0; op < 2; ++op) {
    std::unique_ptr<PLMCfgEeExpression> copy(e.clone());
    auto& rewritten = *PLMCfgEeEffectivityExpression::cast(copy.get());
    ASSERT_EQ(S_OK, op == 0 ? PLMCfgEeSemanticServices::Develop(rewritten) : PLMCfgEeSemanticServices::Simplify(rewritten));
    ORXUnicodeString text;
    PLMCfgXMLV2ExpressionData written;
    // Write and Read are called directly here, so a failed Write ends the test before Read is
    // tried on its text.
    ASSERT_EQ(S_OK, ORXCfgXMLExprParser::Write(rewritten, modeler, text, written, 0, 0, 0, 1, 1));
    PLMCfgEeExpression* back = nullptr;
    PLMCfgXMLV2ParserError err;
    PLMCfgXMLV2ExpressionData read;
    const HRESULT rc = ORXCfgXMLExprParser::Read(text, ctx, read, modeler, back, err, 0, 0, 1, 1);
    // Takes ownership before the result code is asserted: a failing ASSERT returns at once, and an
    // expression handed back along with an error would otherwise leak.
    std::unique_ptr<PLMCfgEeExpression> owned(back);
    ASSERT_EQ(S_OK, rc) << err.message.str() << "\n" << text.str();
    EXPECT_EQ((std::vector<int>{1}), EqualIn(original, {Compiled(*back)}, 1)) << text.str();
  }
}

// A text that differs in one option is read as a different expression: the
// check above would catch a writer that drops or swaps a leaf.
TEST_F(XmlSemanticRoundTrip, AChangedLeafInTheTextIsNotEquivalent) {
  PLMCfgEeEffectivityExpression e;
  e.m_domain = 2;
  // Two leaves of different kinds, so that a name and a number can each be altered on its own.
  e.setModelCriteria(*car, And({Opt(car, "Color", "Red"), Units(5, 9, true)}));
  std::string text;
  std::unique_ptr<PLMCfgEeExpression> same = RoundTrip(e, text);
  ASSERT_NE(nullptr, same);
  for (const std::pair<std::string, std::string>& edit :
       std::vector<std::pair<std::string, std::string>>{{"\"Red\"", "\"Blue\""}, {"To=\"9\"", "To=\"8\""}}) {
    // Each round edits a new copy of the text, so exactly one leaf differs: first Red becomes
    // Blue, then units 5 to 9 become 5 to 8. The quotes in the search strings keep the match to a
    // whole attribute value.
    std::string changed = text;
    const size_t at = changed.find(edit.first);
    // Stops if the writer no longer produces the searched form. An unaltered text would prove
    // nothing, and replace throws when given npos.
    ASSERT_NE(std::string::npos, at) << text;
    changed.replace(at, edit.first.size(), edit.second);
    PLMCfgEeExpression* other = nullptr;
    PLMCfgXMLV2ParserError err;
    PLMCfgXMLV2ExpressionData data;
    ASSERT_EQ(S_OK, ORXCfgXMLExprParser::Read(ORXUnicodeString(changed), ctx, data, modeler, other, err, 0, 0, 1, 1))
        << err.message.str();
    std::unique_ptr<PLMCfgEeExpression> owned(other);
    // The unedited round trip is compared in the same call as a control: a first answer of 1 shows
    // that the 0 beside it comes from the edit and not from the trip through text.
    std::vector<int> answers = EqualIn(Compiled(e), {Compiled(*same), Compiled(*other)}, 1);
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas,
    // and braces do not protect them.
    EXPECT_EQ((std::vector<int>{1, 0}), answers) << edit.second;
  }
}

}  // namespace
