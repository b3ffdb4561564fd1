// Services on compiled effectivities without a context: combining binaries
// made over different criteria tables, and the refusals.
#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltComparisonServices.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgFltObjectServices.h"
#include "PLMCfgInList.h"

namespace {

// Only the last byte varies, so equal n gives equal GUIDs and different n gives different ones,
// across separately built tables too.
PLMCfgInGuid G(unsigned char n) {
  unsigned char b[16] = {0xF1, 0x70, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  b[15] = n;
  return PLMCfgInGuid(b);
}

// Numbers for G(), not positions in an option list. kTree is used below just as the GUID of a
// second model.
const unsigned char kModel = 1, kColor = 2, kRed = 3, kGreen = 4, kBlue = 5, kTree = 6;

// Color (options as given) takes one of `chosen`, on model kModel; FALSE elsewhere.
PLMCfgFltEffectivity ColorIn(std::vector<unsigned char> in_options, std::vector<uint32_t> in_chosen, int in_view = 1) {
  PLMCfgFltEffectivity e;
  e.SetCompiledView(in_view);
  PLMCfgFltCriterion c;
  c.kind = PLMCfgFltCriterion::kExclusiveFeature;
  c.id = G(kColor);
  // The position in values is what a literal's options refer to: with in_options {kRed, kGreen},
  // an in_chosen of {1} means Green.
  for (unsigned char o : in_options) c.values.push_back(G(o));
  e.Criteria().push_back(c);
  PLMCfgFltEntry en;
  en.domain = 2;
  // A compiled view of 3 puts its single entry under view 1; other values serve for both the
  // effectivity and the entry.
  en.view = in_view == 3 ? 1 : in_view;
  // Slot 0 keeps its default model and an empty function, and an empty function is FALSE. The
  // Color function goes into slot 1, so it holds for kModel alone.
  en.models.resize(2);
  en.models[1].model = G(kModel);
  PLMCfgFltLiteral l;
  l.options = in_chosen;
  // One cube holding one literal. The literal's criterion index is left at its default, so Color
  // has to stay the sole criterion in the table.
  en.models[1].sop = {{l}};
  e.Entries().push_back(en);
  return e;
}

// EXPECT is used because the ASSERT macros need a function returning void. The bytes are copied
// out since the output buffer ends with this call.
std::vector<unsigned char> Bytes(const PLMCfgFltEffectivity& e) {
  PLMCfgBioBufferOut out;
  EXPECT_EQ(PLMCfgCompiledBinaryParser::Write(e, out), S_OK);
  return std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetSize());
}

// The options a one-literal function of the result accepts, by GUID.
std::vector<PLMCfgInGuid> Accepted(const PLMCfgFltEffectivity& e, const PLMCfgInGuid& in_model) {
  std::vector<PLMCfgInGuid> r;
  const PLMCfgFltSop& sop = e.Entries().at(0).FunctionOf(in_model);
  for (const PLMCfgFltCube& cube : sop)
    for (const PLMCfgFltLiteral& l : cube)
      for (uint32_t o : l.options) r.push_back(e.Criteria()[l.criterion].values[o]);
  // Sorting makes the answer independent of the option order in the united table. Duplicates stay,
  // so an option accepted by two cubes would appear twice.
  std::sort(r.begin(), r.end());
  return r;
}

// A binary made before Blue existed combines with one made after: option
// lists are united by GUID, literals keep their meaning.
TEST(PLMCfgFltObjectServices, IntersectionUnitesOptionLists) {
  PLMCfgFltEffectivity older = ColorIn({kRed, kGreen}, {1});            // Green
  PLMCfgFltEffectivity newer = ColorIn({kBlue, kGreen, kRed}, {0, 1});  // Blue or Green
  // The list is given addresses of locals, so it must not delete them; being declared after them,
  // it is also destroyed first.
  PLMCfgInList list(PLMCfgFltEffectivity::sType());
  list.PutBack(&older);
  list.PutBack(&newer);
  PLMCfgFltEffectivity* r = nullptr;
  ASSERT_EQ(PLMCfgFltObjectServices::GetIntersectionOfEffectivities(list, G(kModel), r), S_OK);
  // The result belongs to the caller. The ASSERT above returns early on failure, so r is
  // dereferenced only after S_OK.
  std::unique_ptr<PLMCfgFltEffectivity> hold(r);
  EXPECT_EQ(Accepted(*r, G(kModel)), std::vector<PLMCfgInGuid>{G(kGreen)});
  EXPECT_TRUE(r->Entries()[0].FunctionOf(G(99)).empty());  // another model: FALSE
  EXPECT_EQ(r->Validate(), S_OK);
}

// One null r goes through the refused intersections, so a later null check covers the calls before
// it. Inputs that are wrong in themselves give E_INVALIDARG, while trees that conflict with each
// other give E_FAIL.
TEST(PLMCfgFltObjectServices, RefusalsLeaveTheOutputsAlone) {
  PLMCfgFltEffectivity one = ColorIn({kRed, kGreen}, {0}, 1);
  // Same function as one; just the compiled view differs, so the view alone causes the refusal.
  PLMCfgFltEffectivity two = ColorIn({kRed, kGreen}, {0}, 2);
  PLMCfgFltEffectivity* r = nullptr;
  PLMCfgInList empty(PLMCfgFltEffectivity::sType());
  EXPECT_EQ(PLMCfgFltObjectServices::GetIntersectionOfEffectivities(empty, PLMCfgInGuid(), r), E_INVALIDARG);
  PLMCfgInList views(PLMCfgFltEffectivity::sType());
  views.PutBack(&one);
  views.PutBack(&two);
  EXPECT_EQ(PLMCfgFltObjectServices::GetIntersectionOfEffectivities(views, PLMCfgInGuid(), r), E_INVALIDARG);
  PLMCfgInList other;  // any engine object
  PLMCfgInList notAnEffectivity;
  other.PutBack(&notAnEffectivity);
  EXPECT_EQ(PLMCfgFltObjectServices::GetIntersectionOfEffectivities(other, PLMCfgInGuid(), r), E_INVALIDARG);
  EXPECT_EQ(r, nullptr);

  // A tree element given two parents by two binaries cannot be combined.
  auto treeEff = [](int64_t in_parentOfSecond) {
    PLMCfgFltEffectivity e;
    PLMCfgFltCriterion c;
    c.kind = PLMCfgFltCriterion::kTree;
    c.series = 19;
    c.id = G(kModel);
    c.values = {G(10), G(11), G(12)};
    // Each key is the index of that value's parent, -1 for the root. The argument sets the parent
    // of the third value: treeEff(0) puts G(12) under G(10), treeEff(1) puts it under G(11).
    c.keys = {-1, 0, in_parentOfSecond};
    e.Criteria().push_back(c);
    PLMCfgFltEntry en;
    en.domain = 2;
    en.view = 1;
    en.models.resize(1);
    PLMCfgFltLiteral l;
    l.items = {{0, true}};
    en.models[0].sop = {{l}};
    e.Entries().push_back(en);
    return e;
  };
  PLMCfgFltEffectivity t1 = treeEff(0), t2 = treeEff(1);
  PLMCfgInList trees(PLMCfgFltEffectivity::sType());
  trees.PutBack(&t1);
  trees.PutBack(&t2);
  EXPECT_EQ(PLMCfgFltObjectServices::GetIntersectionOfEffectivities(trees, PLMCfgInGuid(), r), E_FAIL);
  EXPECT_EQ(r, nullptr);

  // Unreadable input: the reader's code, the result untouched.
  std::vector<unsigned char> good = Bytes(one);
  // Dropping the last byte is enough to make the form unreadable.
  std::vector<unsigned char> cut(good.begin(), good.end() - 1);
  PLMCfgBioBuffer a(good.data(), good.size()), b(cut.data(), cut.size());
  // Starting from a filled effectivity makes a cleared or partly written result show up in the
  // text comparison.
  PLMCfgFltEffectivity result = two;
  EXPECT_EQ(PLMCfgFltObjectServices::XorOnEvol(a, b, G(kModel), result), E_UNABLE_TO_READ_COMPILED_FORM);
  EXPECT_EQ(result.toString().str(), two.toString().str());
  PLMCfgBioBuffer* none = nullptr;
  EXPECT_EQ(PLMCfgFltObjectServices::XorOnEvol(none, &b, G(kModel), result), E_INVALIDARG);
}

// Variant criteria vanish from the exclusive-or on evolution: two functions
// that differ only in Color give FALSE.
TEST(PLMCfgFltObjectServices, XorOnEvolIgnoresVariantCriteria) {
  // Red against Green: if Color counted, the exclusive-or would accept both options instead of
  // being empty.
  std::vector<unsigned char> a = Bytes(ColorIn({kRed, kGreen}, {0})), b = Bytes(ColorIn({kRed, kGreen}, {1}));
  PLMCfgBioBuffer ba(a.data(), a.size()), bb(b.data(), b.size());
  PLMCfgFltEffectivity x;
  ASSERT_EQ(PLMCfgFltObjectServices::XorOnEvol(ba, bb, G(kModel), x), S_OK);
  // The entry remains even though its function is FALSE; the ASSERT also guards the indexing that
  // follows.
  ASSERT_EQ(x.Entries().size(), 1u);
  EXPECT_TRUE(x.Entries()[0].FunctionOf(G(kModel)).empty());
}

TEST(PLMCfgFltComparisonServices, FalseOnModelsRefusalsAndAbsentDomain) {
  PLMCfgFltEffectivity e = ColorIn({kRed}, {0});
  e.Entries()[0].models.push_back(PLMCfgFltModelFunction{G(kTree), {}});  // FALSE on G(kTree)
  std::vector<unsigned char> bytes = Bytes(e);
  PLMCfgBioBuffer buf(bytes.data(), bytes.size());
  // G(77) is there beforehand to show that the call appends to the caller's list and does not
  // clear it. kModel has a function, so kTree is the one model added.
  std::list<PLMCfgInGuid> models{G(77)};
  ASSERT_EQ(PLMCfgFltComparisonServices::isEffectivityFalseOnModels(buf, 2, 1, models), S_OK);
  EXPECT_EQ(models, (std::list<PLMCfgInGuid>{G(77), G(kTree)}));
  EXPECT_EQ(PLMCfgFltComparisonServices::isEffectivityFalseOnModels(buf, 4, 1, models), S_OK);  // no domain 4
  EXPECT_EQ(PLMCfgFltComparisonServices::isEffectivityFalseOnModels(buf, 2, 4, models), E_INVALIDARG);
  EXPECT_EQ(PLMCfgFltComparisonServices::isEffectivityFalseOnModels(buf, 2, 2, models), E_INVALIDARG);  // view 1 only
  // Still the two models from the first call: neither the absent domain nor the two refusals added
  // or removed one.
  EXPECT_EQ(models.size(), 2u);
  PLMCfgBioBuffer empty;
  EXPECT_EQ(PLMCfgFltComparisonServices::isEffectivityFalseOnModels(empty, 2, 1, models),
            E_UNABLE_TO_READ_COMPILED_FORM);
}

}  // namespace
