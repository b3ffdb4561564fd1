// Model dictionaries from XML: the whole structure, the facts handed to the
// default modeler context, features shared through the context, and the
// content errors with their positions (nothing survives a refused text).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ORXCfgXMLModelDicoParser.h"
#include "PLMCfgConversionServices.h"
#include "PLMCfgEeCatOptionVar.h"
#include "PLMCfgEeCategory.h"
#include "PLMCfgEeExpressionContext.h"
#include "PLMCfgEeMilestone.h"
#include "PLMCfgEeMilestonesVar.h"
#include "PLMCfgEeModelDico.h"
#include "PLMCfgEeSelectionValue.h"
#include "PLMCfgEeSelectionVar.h"
#include "PLMCfgEeSerialVar.h"
#include "PLMCfgEeSerialVarValue.h"
#include "PLMCfgEeTreeSeriesElement.h"
#include "PLMCfgEeTreeSeriesVar.h"
#include "PLMCfgInSet.h"
#include "PLMCfgXMLV2ModelerContextImpl.h"
#include "PLMCfgXMLV2ParserError.h"

namespace {

// Pads the number with zeros to twelve decimal digits behind a fixed prefix: Id(10) gives
// "00000000-0000-0000-0000-000000000010". The 36 characters and the terminator fit the 40 byte
// buffer. Distinct small numbers give distinct identifiers, so a text and a later lookup can name
// the same object by its number.
std::string Id(int n) {
  char b[40];
  snprintf(b, sizeof b, "00000000-0000-0000-0000-%012d", n);
  return b;
}

// The tests below depend on what is present and absent here: Red has a PLMID and Blue has none,
// revision B has a CurrentState and A has none, M1 has a Date and M2 has none, and the Unit series
// is empty. The root carries an xmlns attribute, while the shorter texts further down leave it out
// and are accepted too. The numbers given to Id are all different, since an identifier used twice
// is refused.
const std::string kCar =
    "<ModelDictionary xmlns=\"urn:orx:cfg:xml:v2\" Name=\"Car\" Id=\"" + Id(1) + "\" PLMID=\"plm:car\">\n"
    "  <Feature Name=\"Color\" Id=\"" + Id(10) + "\" Exclusive=\"true\" SequenceOrder=\"3\">\n"
    "    <Option Name=\"Red\" Id=\"" + Id(11) + "\" PLMID=\"plm:red\"/>\n"
    "    <Option Name=\"Blue\" Id=\"" + Id(12) + "\"/>\n"
    "  </Feature>\n"
    "  <Feature Name=\"Extras\" Id=\"" + Id(20) + "\" Exclusive=\"false\">\n"
    "    <Option Name=\"Sunroof\" Id=\"" + Id(21) + "\"/>\n"
    "  </Feature>\n"
    "  <SerialSeries Type=\"ProductState\">\n"
    "    <Revision Name=\"Car\" Revision=\"A\" Id=\"" + Id(31) + "\"/>\n"
    "    <Revision Name=\"Car\" Revision=\"B\" Id=\"" + Id(32) + "\" CurrentState=\"Released\"/>\n"
    "  </SerialSeries>\n"
    "  <SerialSeries Type=\"Unit\"/>\n"
    "  <SerialSeries Type=\"ManufacturingPlan\">\n"
    "    <Revision Name=\"MP-1\" Revision=\"1\" Id=\"" + Id(41) + "\"/>\n"
    "  </SerialSeries>\n"
    "  <TreeSeries Type=\"ProductState\">\n"
    "    <Element Name=\"Car\" Revision=\"A\" Id=\"" + Id(51) + "\">\n"
    "      <Element Name=\"Car\" Revision=\"A.1\" Id=\"" + Id(52) + "\"/>\n"
    "    </Element>\n"
    "  </TreeSeries>\n"
    "  <MilestonesTrack Name=\"Design track\" Discipline=\"Design\" Id=\"" + Id(61) + "\">\n"
    "    <Milestone Name=\"M1\" Id=\"" + Id(62) + "\" Date=\"2026-01-15T00:00:00Z\"/>\n"
    "    <Milestone Name=\"M2\" Id=\"" + Id(63) + "\"/>\n"
    "  </MilestonesTrack>\n"
    "</ModelDictionary>\n";

// Runs one read in its constructor and keeps the results for the test to look at. It owns the
// dictionary and the modeler context it received and deletes them at the end. A test that hands
// the dictionary to an expression context must therefore set dico to null afterwards, or it would
// be deleted twice. Copying a Read would lead to the same double delete.
struct Read {
  PLMCfgEeModelDico* dico = nullptr;
  PLMCfgXMLV2IModelerContext* modeler = nullptr;
  PLMCfgXMLV2ParserError error;
  PLMCfgInSet created;
  HRESULT rc = E_FAIL;
  Read(const std::string& text, const PLMCfgEeExpressionContext& ctx, unsigned char flag = 1) {
    // Both pointers are still null here because the member initialisers ran first. That matters
    // for the dictionary: the parser answers E_INVALIDARG when it is handed a pointer that is
    // already set, as a later test checks.
    rc = ORXCfgXMLModelDicoParser::Read(ORXUnicodeString(text), ctx, dico, error, modeler, created, flag);
  }
  // Deleting null does nothing, so this also holds after a refused text and after the dictionary
  // has been handed over. The modeler context is never handed over by these tests and goes here.
  ~Read() {
    delete dico;
    delete modeler;
  }
};

// Goes through the same text form as the XML, so Guid(n) equals the identifier read from Id(n). It
// uses EXPECT because the fatal ASSERT macros return without a value and cannot stand in a
// function that returns one.
PLMCfgInGuid Guid(int n) {
  PLMCfgInGuid g;
  EXPECT_EQ(S_OK, PLMCfgConversionServices::ConvertStringToGuid(PLMCfgInString(Id(n)), g));
  return g;
}

TEST(ORXCfgXMLModelDicoParser, ReadsTheWholeDictionary) {
  PLMCfgEeExpressionContext ctx;
  Read r(kCar, ctx);
  // Stops the test on failure, since the lines below use the dictionary, and prints the parser's
  // own message as the reason.
  ASSERT_EQ(S_OK, r.rc) << r.error.message.str();
  // A good read leaves status 2. The refusals in the tests below give 1 for malformed XML, 3 for
  // bad content and 4 for a clash with the context.
  EXPECT_EQ(2u, r.error.status);
  ASSERT_NE(nullptr, r.dico);
  EXPECT_EQ("Car", r.dico->getName().str());
  EXPECT_TRUE(r.dico->getGuid() == Guid(1));
  // The set passed in stays empty, although the text defines many objects.
  EXPECT_EQ(0, r.created.GetLength());

  ASSERT_EQ(2u, r.dico->getFeatures().size());
  // The Exclusive attribute decides the class: "true" gives a selection variable with values,
  // "false" gives a category whose options are looked up as option variables. The two are read
  // back through different casts for that reason.
  auto* color = PLMCfgEeSelectionVar::cast(r.dico->getFeature(PLMCfgInString("Color")));
  auto* extras = PLMCfgEeCategory::cast(r.dico->getFeature(PLMCfgInString("Extras")));
  ASSERT_NE(nullptr, color);
  ASSERT_NE(nullptr, extras);
  // Values keep the order of the text. The checks further down rely on it, with index 0 for Red
  // and index 1 for Blue.
  ASSERT_EQ(2u, color->getValues().size());
  EXPECT_EQ("Red", color->getValues()[0]->getName().str());
  EXPECT_EQ("Blue", color->getValues()[1]->getName().str());
  ASSERT_NE(nullptr, extras->getOptionVar(PLMCfgInString("Sunroof")));

  PLMCfgEeSerialVar* states = r.dico->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_PRODUCT_STATE);
  ASSERT_NE(nullptr, states);
  ASSERT_EQ(2u, states->getRevisions().size());
  EXPECT_EQ("B", states->getRevision(1)->getRevision().str());
  // The Unit series has no revisions, so its empty element does no more than switch the series on.
  // Giving it a Revision is refused, as the table of bad texts shows.
  EXPECT_TRUE(r.dico->isEvolutionSeriesEnabled(PLMCfgEeSerialVar::SERIAL_UNIT));
  ASSERT_NE(nullptr, r.dico->getSeriesVariable(PLMCfgEeSerialVar::SERIAL_MANUF_PLAN));

  // The fixture has a single TreeSeries, of type ProductState, and it is found under this number.
  PLMCfgEeTreeSeriesVar* tree = r.dico->getTreeSeriesVariable(18);
  ASSERT_NE(nullptr, tree);
  PLMCfgInTreeEvalIndex i11;
  // The index is a path counted from 1. Element "A" is the first root, so its path is "1", and its
  // first child "A.1" has the path "1.1".
  ASSERT_EQ(S_OK, PLMCfgInTreeEvalIndex::BuildFromString(PLMCfgInString("1.1"), i11));
  PLMCfgEeTreeSeriesElement* child = nullptr;
  ASSERT_EQ(S_OK, tree->getElement(i11, child));
  EXPECT_EQ("A.1", child->getRevision().str());
  // The nesting of the XML elements must also be kept upwards, from the child to the element
  // around it.
  ASSERT_NE(nullptr, child->getParent());
  EXPECT_EQ("A", child->getParent()->getRevision().str());

  ASSERT_EQ(1u, r.dico->getMilestonesTracks().size());
  PLMCfgEeMilestonesVar* track = r.dico->getMilestonesTracks()[0];
  EXPECT_EQ("Design", track->getDiscipline().str());
  ASSERT_EQ(2u, track->getMilestones().size());
  EXPECT_EQ("M1", track->getMilestones()[0]->getName().str());
  // The date is optional. hasDate is asserted before getDate is used, and the date is then written
  // back in exactly the form the text had.
  ASSERT_TRUE(track->getMilestones()[0]->hasDate());
  EXPECT_EQ("2026-01-15T00:00:00Z", track->getMilestones()[0]->getDate().toString().str());
  EXPECT_FALSE(track->getMilestones()[1]->hasDate());

  // The default modeler context knows the facts the text gave.
  auto* facts = PLMCfgXMLV2ModelerContextImpl::cast(r.modeler);
  ASSERT_NE(nullptr, facts);
  PLMCfgInString answer;
  EXPECT_EQ(S_OK, facts->GetPLMID(*color->getValues()[0], answer));
  EXPECT_EQ("plm:red", answer.str());
  // The lookup also works backwards, from a PLMID to a name, and the dictionary's own PLMID counts
  // as well as those of its options.
  EXPECT_EQ(S_OK, facts->GetNameForPLMID(PLMCfgInString("plm:car"), answer));
  EXPECT_EQ("Car", answer.str());
  EXPECT_EQ(S_OK, facts->GetProductStateCurrentState(*states->getRevision(1), answer));
  EXPECT_EQ("Released", answer.str());
  EXPECT_EQ(S_OK, facts->GetProductStateRevision(*states->getRevision(0), answer));
  EXPECT_EQ("A", answer.str());
  PLMCfgInIntHolder order;
  // The call takes two output arguments. The order comes from SequenceOrder="3" on Color, and what
  // is left in answer is not looked at here.
  EXPECT_EQ(S_OK, facts->GetFeatureSequenceOrder(*color, answer, order));
  EXPECT_EQ(3, order.getValue());
  EXPECT_EQ(E_FAIL, facts->GetPLMID(*color->getValues()[1], answer));  // none given

  // The context takes the dictionary and finds its objects by identifier.
  ASSERT_EQ(S_OK, ctx.AddModelDico(r.dico, 1));
  PLMCfgEeModelDico* added = r.dico;
  r.dico = nullptr;
  PLMCfgInObject* found = nullptr;
  // Guid(62) is milestone M1, two levels below the dictionary. Finding it shows that adding a
  // dictionary makes its nested objects known too, and as the same objects, not as copies.
  EXPECT_TRUE(ctx.GetEEObject(Guid(62), found));
  EXPECT_EQ(track->getMilestones()[0], found);
  EXPECT_EQ("Car", added->getName().str());
}

// Three texts go into one context. Car brings the feature Color with Red and Blue; Van names the
// same feature identifier with a known option and shares it; a last text names an option that
// Color does not have and is refused.
TEST(ORXCfgXMLModelDicoParser, AFeatureSharedThroughTheContextIsAttachedAsItIs) {
  PLMCfgEeExpressionContext ctx;
  {
    // The inner block ends this Read before the next text is read. Its modeler context goes with
    // it, while the dictionary lives on in ctx.
    Read car(kCar, ctx);
    ASSERT_EQ(S_OK, car.rc);
    ASSERT_EQ(S_OK, ctx.AddModelDico(car.dico, 1));
    car.dico = nullptr;
  }
  const std::string head = "<ModelDictionary Name=\"Van\" Id=\"" + Id(2) + "\">\n";
  {
    // Color has the identifier Car already uses, and its list names Blue but not Red. Naming a
    // part of the held options is enough to be accepted.
    Read van(head + "  <Feature Name=\"Color\" Id=\"" + Id(10) + "\" Exclusive=\"true\">\n"
                    "    <Option Name=\"Blue\" Id=\"" + Id(12) + "\"/>\n"
                    "  </Feature>\n</ModelDictionary>",
             ctx);
    ASSERT_EQ(S_OK, van.rc) << van.error.message.str();
    PLMCfgInObject* held = nullptr;
    ctx.GetEEObject(Guid(10), held);
    // The held object is looked up before Van is added, so it is the one Car brought. Equal
    // pointers mean that Van refers to this object and got no feature of its own.
    EXPECT_EQ(held, van.dico->getFeature(PLMCfgInString("Color")));
    ASSERT_EQ(S_OK, ctx.AddModelDico(van.dico, 1));
    van.dico = nullptr;
  }
  Read bad(head + "  <Feature Name=\"Color\" Id=\"" + Id(10) + "\" Exclusive=\"true\">\n"
                  "    <Option Name=\"Green\" Id=\"" + Id(13) + "\"/>\n"
                  "  </Feature>\n</ModelDictionary>",
           ctx);
  EXPECT_EQ(E_INVALIDARG, bad.rc);
  EXPECT_EQ(4u, bad.error.status);
  EXPECT_EQ(3u, bad.error.line);
  EXPECT_EQ(5u, bad.error.column);
  EXPECT_EQ("option \"Green\" is not an option of feature \"Color\" in the context", bad.error.message.str());
  EXPECT_EQ(nullptr, bad.dico);
}

struct BadCase {
  const char* what;
  std::string body;  // lines after the root's start tag
  uint32_t status, line, column;
  std::string message;
};

TEST(ORXCfgXMLModelDicoParser, RefusesBadTextsWithPositionAndNothingBuilt) {
  const std::string root = "<ModelDictionary Name=\"Car\" Id=\"" + Id(1) + "\">\n";
  // Content errors have status 3 and point at the start tag of the element at fault, so two spaces
  // of indentation give column 3 and four give column 5. Malformed XML has status 1 and the
  // position found by the XML reader: in "  <Feature Name="C" Name="D"/>" the second Name begins
  // at column 21. For things defined twice, the second definition is the one reported.
  const BadCase cases[] = {
      {"unknown element", "  <Colour/>\n", 3, 2, 3, "unknown element \"Colour\" in \"ModelDictionary\""},
      {"unknown attribute", "  <Feature Nmae=\"C\" Id=\"" + Id(10) + "\" Exclusive=\"true\"/>\n", 3, 2, 3,
       "unknown attribute \"Nmae\" on \"Feature\""},
      {"missing attribute", "  <SerialSeries/>\n", 3, 2, 3, "missing attribute \"Type\" on \"SerialSeries\""},
      {"bad boolean", "  <Feature Name=\"C\" Id=\"" + Id(10) + "\" Exclusive=\"yes\"/>\n", 3, 2, 3,
       "bad value \"yes\" of attribute \"Exclusive\" on \"Feature\": expected true or false"},
      {"bad identifier", "  <Feature Name=\"C\" Id=\"12\" Exclusive=\"true\"/>\n", 3, 2, 3,
       "bad value \"12\" of attribute \"Id\" on \"Feature\": not an identifier"},
      {"identifier used twice", "  <Feature Name=\"C\" Id=\"" + Id(1) + "\" Exclusive=\"true\"/>\n", 3, 2, 3,
       "identifier \"" + Id(1) + "\" is used twice"},
      {"identifier used twice, in another case",
       "  <Feature Name=\"C\" Id=\"00000000-0000-0000-0000-00000000000a\" Exclusive=\"true\"/>\n"
       "  <Feature Name=\"D\" Id=\"00000000-0000-0000-0000-00000000000A\" Exclusive=\"true\"/>\n",
       3, 3, 3, "identifier \"00000000-0000-0000-0000-00000000000A\" is used twice"},
      {"feature twice",
       "  <Feature Name=\"C\" Id=\"" + Id(10) + "\" Exclusive=\"true\"/>\n  <Feature Name=\"C\" Id=\"" + Id(11) +
           "\" Exclusive=\"false\"/>\n",
       3, 3, 3, "feature \"C\" is defined twice"},
      {"unit revision", "  <SerialSeries Type=\"Unit\">\n    <Revision Name=\"U\" Revision=\"1\" Id=\"" + Id(9) +
                            "\"/>\n  </SerialSeries>\n",
       3, 3, 5, "the Unit series has no revisions"},
      {"series twice", "  <SerialSeries Type=\"Unit\"/>\n  <SerialSeries Type=\"Unit\"/>\n", 3, 3, 3,
       "series \"Unit\" is defined twice"},
      {"bad date",
       "  <MilestonesTrack Name=\"T\" Discipline=\"D\" Id=\"" + Id(5) + "\">\n    <Milestone Name=\"M\" Id=\"" + Id(6) +
           "\" Date=\"2026-02-30T00:00:00Z\"/>\n  </MilestonesTrack>\n",
       3, 3, 5, "bad value \"2026-02-30T00:00:00Z\" of attribute \"Date\" on \"Milestone\": expected YYYY-MM-DDThh:mm:ssZ"},
      {"malformed", "  <Feature Name=\"C\" Name=\"D\"/>\n", 1, 2, 21, "malformed XML: duplicate attribute"},
      {"revision twice",
       "  <SerialSeries Type=\"ProductState\">\n    <Revision Name=\"Car\" Revision=\"A\" Id=\"" + Id(31) +
           "\"/>\n    <Revision Name=\"Car\" Revision=\"A\" Id=\"" + Id(32) + "\"/>\n  </SerialSeries>\n",
       3, 4, 5, "revision \"Car\" \"A\" is defined twice in its series"},
      {"tree element twice",
       "  <TreeSeries Type=\"ManufacturingPlan\">\n    <Element Name=\"MP\" Revision=\"1\" Id=\"" + Id(41) +
           "\">\n      <Element Name=\"MP\" Revision=\"1\" Id=\"" + Id(42) + "\"/>\n    </Element>\n  </TreeSeries>\n",
       3, 4, 7, "revision \"MP\" \"1\" is defined twice in its series"},
  };
  // Some rules the cases fix: the dictionary's own identifier counts among those in use;
  // identifiers that differ in letter case are the same, and the message quotes the later
  // spelling; a date must exist in the calendar, so 30 February fails; in a tree, a name and
  // revision may not return at another depth either, as the nested "MP" "1" shows.
  for (const auto& c : cases) {
    // Each case gets an empty context, so that no object from another case can take part in the
    // result.
    PLMCfgEeExpressionContext ctx;
    Read r(root + c.body + "</ModelDictionary>\n", ctx);
    EXPECT_EQ(E_INVALIDARG, r.rc) << c.what;
    EXPECT_EQ(c.status, r.error.status) << c.what;
    EXPECT_EQ(c.line, r.error.line) << c.what;
    EXPECT_EQ(c.column, r.error.column) << c.what;
    EXPECT_EQ(c.message, r.error.message.str()) << c.what;
    EXPECT_EQ(nullptr, r.dico) << c.what;
    EXPECT_EQ(nullptr, r.modeler) << c.what;  // no context made for a refused text
  }
  PLMCfgEeExpressionContext ctx;
  // The name of the root is checked as well, with a message of its own.
  Read wrongRoot("<Model Name=\"Car\"/>", ctx);
  EXPECT_EQ(E_INVALIDARG, wrongRoot.rc);
  EXPECT_EQ("unknown root element \"Model\"", wrongRoot.error.message.str());
}

// Calls the parser directly and not through Read, because the same modeler pointer has to go into
// both reads, while a Read begins with a null one of its own.
TEST(ORXCfgXMLModelDicoParser, FactsOfADictionaryReadTwiceHoldForTheObjectTheContextKeeps) {
  PLMCfgEeExpressionContext ctx;
  PLMCfgXMLV2IModelerContext* modeler = nullptr;
  PLMCfgInSet created;
  PLMCfgXMLV2ParserError err;
  PLMCfgEeModelDico* first = nullptr;
  ASSERT_EQ(S_OK, ORXCfgXMLModelDicoParser::Read(ORXUnicodeString(kCar), ctx, first, err, modeler, created, 1));
  ASSERT_EQ(S_OK, ctx.AddModelDico(first, 1));
  std::string again = kCar;
  // Both spellings have seven characters, so the second text differs from the first in nothing but
  // the PLMID of Red.
  again.replace(again.find("plm:red"), 7, "plm:RED");
  PLMCfgEeModelDico* second = nullptr;
  ASSERT_EQ(S_OK, ORXCfgXMLModelDicoParser::Read(ORXUnicodeString(again), ctx, second, err, modeler, created, 1));
  // A dictionary with this identifier is already held, so the answer is S_FALSE. The argument is
  // changed as well: second now points at the held dictionary, and the copy it pointed at must not
  // be used again.
  ASSERT_EQ(S_FALSE, ctx.AddModelDico(second, 1));  // the copy is deleted, the held one kept
  EXPECT_EQ(first, second);
  auto* color = PLMCfgEeSelectionVar::cast(first->getFeature(PLMCfgInString("Color")));
  PLMCfgInString answer;
  // The question is asked with the held option, though the fact came with the second text, whose
  // own dictionary is gone by now.
  EXPECT_EQ(S_OK, modeler->GetPLMID(*color->getValues()[0], answer));
  EXPECT_EQ("plm:RED", answer.str());  // the later text's facts, on the held option
  // The dictionary belongs to ctx, so the modeler context is the one object left to delete here.
  delete modeler;
}

// The dictionary pointer must be null on entry. If it is not, the read ends with E_INVALIDARG
// before anything is handed out.
TEST(ORXCfgXMLModelDicoParser, AGivenDictionaryPointerIsRefusedUntouched) {
  PLMCfgEeExpressionContext ctx;
  // This object lives on the stack, so the parser may neither delete it nor put another in its
  // place.
  PLMCfgEeModelDico held(PLMCfgInString("Held"), Guid(7));
  PLMCfgEeModelDico* p = &held;
  PLMCfgXMLV2IModelerContext* modeler = nullptr;
  PLMCfgXMLV2ParserError err;
  PLMCfgInSet created;
  EXPECT_EQ(E_INVALIDARG,
            ORXCfgXMLModelDicoParser::Read(ORXUnicodeString(kCar), ctx, p, err, modeler, created, 1));
  EXPECT_EQ(&held, p);
  EXPECT_EQ(nullptr, modeler);
}

// Every read builds its own objects, also when the text is handed over from
// the record of an earlier reading (a text is recorded the second time it is
// read): each context owns and deletes its own, each modeler context is given
// the facts; a changed text gives what it says; a refusal that depends on the
// context has the position of a reading.
TEST(ORXCfgXMLModelDicoParser, ADictionaryReadAgainIsBuiltAfresh) {
  // Held by pointer so that this context can be destroyed in the middle of the test, while the
  // objects of the later reads are still in use.
  auto first = std::make_unique<PLMCfgEeExpressionContext>();
  Read one(kCar, *first);
  ASSERT_EQ(S_OK, one.rc);
  PLMCfgEeExpressionContext second;
  // The second read of the text, the one that records it. It is never added to a context, so its
  // dictionary is deleted by the Read itself.
  Read recorded(kCar, second);
  ASSERT_EQ(S_OK, recorded.rc);
  Read two(kCar, second);
  ASSERT_EQ(S_OK, two.rc);
  ASSERT_NE(one.dico, two.dico);
  ASSERT_NE(recorded.dico, two.dico);
  auto* colorOne = PLMCfgEeSelectionVar::cast(one.dico->getFeature(PLMCfgInString("Color")));
  auto* colorTwo = PLMCfgEeSelectionVar::cast(two.dico->getFeature(PLMCfgInString("Color")));
  ASSERT_NE(nullptr, colorTwo);
  EXPECT_NE(colorOne, colorTwo);
  EXPECT_NE(colorOne->getValues()[0], colorTwo->getValues()[0]);
  // The link from an option back to its feature must lead to the feature of the same read, not to
  // one from an earlier read.
  EXPECT_EQ(&colorTwo->getValues()[0]->getVariable(), colorTwo);
  PLMCfgInString answer;
  EXPECT_EQ(S_OK, two.modeler->GetPLMID(*colorTwo->getValues()[0], answer));
  EXPECT_EQ("plm:red", answer.str());
  ASSERT_EQ(S_OK, first->AddModelDico(one.dico, 1));
  one.dico = nullptr;
  ASSERT_EQ(S_OK, second.AddModelDico(two.dico, 1));
  PLMCfgEeModelDico* kept = two.dico;
  two.dico = nullptr;
  // If the later dictionary shared any object with the first one, the lookups below would now
  // reach deleted memory.
  first.reset();  // the first read's objects go with their context
  PLMCfgInObject* found = nullptr;
  EXPECT_TRUE(second.GetEEObject(Guid(12), found));
  EXPECT_EQ(colorTwo->getValues()[1], found);
  EXPECT_EQ("Car", kept->getName().str());

  std::string changed = kCar;
  // The search includes the quotes, and both words have six characters with them. The text keeps
  // its length, so a comparison by length alone would wrongly give back "Blue".
  changed.replace(changed.find("\"Blue\""), 6, "\"Bleu\"");
  for (int pass = 0; pass < 3; ++pass) {
    // A new context for each pass. In one that already held this Color, the options would be
    // compared with the held ones.
    PLMCfgEeExpressionContext third;
    Read three(changed, third);
    ASSERT_EQ(S_OK, three.rc);
    auto* colorThree = PLMCfgEeSelectionVar::cast(three.dico->getFeature(PLMCfgInString("Color")));
    EXPECT_EQ("Bleu", colorThree->getValues()[1]->getName().str());
  }

  const std::string van = "<ModelDictionary Name=\"Van\" Id=\"" + Id(2) + "\">\n"
                          "  <Feature Name=\"Color\" Id=\"" + Id(10) + "\" Exclusive=\"true\">\n"
                          "    <Option Name=\"Green\" Id=\"" + Id(13) + "\"/>\n"
                          "  </Feature>\n</ModelDictionary>";
  // A text is recorded on its second good reading, so two reads into empty contexts put Van on
  // record before it meets the context that refuses it.
  for (int pass = 0; pass < 2; ++pass) {
    PLMCfgEeExpressionContext empty;
    Read alone(van, empty);
    ASSERT_EQ(S_OK, alone.rc);
  }
  // The text itself is good, and the refusal comes from the Color held in this context. Status,
  // position and message must be those of the plain reading in the earlier test.
  Read clash(van, second);  // the context holds another Color of the same identifier
  EXPECT_EQ(E_INVALIDARG, clash.rc);
  EXPECT_EQ(4u, clash.error.status);
  EXPECT_EQ(3u, clash.error.line);
  EXPECT_EQ(5u, clash.error.column);
  EXPECT_EQ("option \"Green\" is not an option of feature \"Color\" in the context", clash.error.message.str());
  EXPECT_EQ(nullptr, clash.dico);
  EXPECT_EQ(nullptr, clash.modeler);
}

}  // namespace
