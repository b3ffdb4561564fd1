/*
 * Tests the binary form of a map from domains to expressions, in both directions. Expressions are
 * built over one context, written to bytes and read back in a second context made from the same
 * dictionaries, so results are compared by class and GUID. The bytes are a 12-byte header with
 * tag, version, body length and checksum, then an object table, then one record per domain in
 * ascending order. Refusal tests damage such bytes or build them by hand, and reseal the header
 * where the checksum would otherwise hide the check under test. A refused read has to hand out no
 * map.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PLMCfgBinaryExprData.h"
#include "PLMCfgBinaryExprParser.h"
#include "PLMCfgBinaryExprTestContext.h"
#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgEeChangeExpression.h"
#include "PLMCfgEeEffectivityExpression.h"
#include "PLMCfgEeFilterExpression.h"
#include "PLMCfgEeNode.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"
#include "PLMCfgInMap.h"

using namespace binexpr_test;

namespace {

using Bytes = std::vector<unsigned char>;

// ---------------------------------------------------------------- helpers

struct MapOwner {
  std::unique_ptr<PLMCfgInMap> map{new PLMCfgInMap(PLMCfgInIntHolder::sType(), PLMCfgEeExpression::sType())};
  ~MapOwner() { if (map) map->DeleteAll(); }
  void Put(int domain, PLMCfgEeExpression* expr) { ASSERT_EQ(map->Put(PLMCfgInIntHolder(domain), expr), S_OK); }
};

// Holds the result of a read. The pointer starts null because Read refuses a map pointer that is
// already set, and it stays null after a refusal, when there is nothing to free.
struct ReadMap {
  PLMCfgInMap* map = nullptr;
  ~ReadMap() { if (map) { map->DeleteAll(); delete map; } }
};

PLMCfgEeNodeRef Opt(PLMCfgEeDicoObject* option) {
  PLMCfgEeNodeRef n;
  EXPECT_EQ(PLMCfgEeOptionNode::Make(*option, n), S_OK);
  return n;
}
PLMCfgEeNodeRef And(PLMCfgEeNodeRef a, PLMCfgEeNodeRef b) { return PLMCfgEeNodeRef(new PLMCfgEeAnd(a, b)); }
PLMCfgEeNodeRef Or(PLMCfgEeNodeRef a, PLMCfgEeNodeRef b) { return PLMCfgEeNodeRef(new PLMCfgEeOr(a, b)); }
PLMCfgEeNodeRef Not(PLMCfgEeNodeRef a) { return PLMCfgEeNodeRef(new PLMCfgEeNot(a)); }

// Writes format version 1 and checks the result code, so a refusal test passes the error it
// expects and ignores the returned bytes.
Bytes WriteMap(const PLMCfgInMap& map, HRESULT expected = S_OK) {
  PLMCfgBinaryExprData data;
  PLMCfgBioBufferOut out;
  EXPECT_EQ(PLMCfgBinaryExprParser::Write(map, data, out, 1), expected);
  return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

// Data over bytes, tied to a context (the lists stay empty: every object is
// found through the context).
std::unique_ptr<PLMCfgBinaryExprData> DataOver(const Bytes& bytes, const PLMCfgEeExpressionContext* ctx) {
  std::unique_ptr<PLMCfgBinaryExprData> data(new PLMCfgBinaryExprData());
  data->m_pBinaryExpression = new PLMCfgBioBuffer(bytes.data(), bytes.size());
  // Without a context the data knows no objects except those later added to its lists, which
  // ObjectsAreFoundInTheListsOrTheContextOnly uses.
  if (ctx) data->createVolatileCriteriaList(*ctx);
  return data;
}

HRESULT ReadBytes(const Bytes& bytes, const PLMCfgEeExpressionContext* ctx, ReadMap& out) {
  // The data is gone when this returns but the map lives on in the caller, so the expressions read
  // have to refer to the context's objects and not to the data.
  auto data = DataOver(bytes, ctx);
  return PLMCfgBinaryExprParser::Read(*data, out.map);
}

// Independent CRC-32 (IEEE) to reseal deliberately corrupted bodies.
uint32_t Crc(const unsigned char* p, size_t n) {
  // Works bit by bit, low bit first, without a table and without the parser's own code, so an
  // error there can't cancel itself out here. The register starts with all bits set and is
  // inverted at the end; for no bytes the result is 0.
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0u - (c & 1u) is a mask of all ones when the low bit is set and 0 when it isn't, so the
    // polynomial is mixed in only for a bit that is shifted out as 1.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}
// Least significant byte first: 0x36 becomes 36 00 00 00. The four bytes have to exist already.
void PutU32(Bytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i)); }
// The top byte is widened to unsigned before its shift, because as a promoted int a value from
// 0x80 up would be shifted into the sign bit.
uint32_t GetU32(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24); }
// Makes the header fit the body again: the length at 4 counts the bytes after the 12-byte header,
// and the checksum at 8 covers just those. Tag and version lie outside it, so changing them needs
// no resealing.
void Reseal(Bytes& b) {
  PutU32(b, 4, static_cast<uint32_t>(b.size() - 12));
  PutU32(b, 8, Crc(b.data() + 12, b.size() - 12));
}
// The object table starts at 16, after the 12-byte header and its own count at 12, and takes 18
// bytes per object: kind, series number and a 16-byte GUID. With one object the entries start at
// 34. The count at 12 has to be undamaged.
size_t EntriesOffset(const Bytes& b) { return 16 + 18 * GetU32(b, 12); }

// ---------------------------------------------- comparison across contexts

const PLMCfgInGuid* GuidOf(const PLMCfgInObject* o) {
  const PLMCfgEeDicoObject* d = PLMCfgEeDicoObject::cast(o);
  return d ? &d->getGuid() : nullptr;
}
// Compares class name and GUID, since the two contexts hold separate objects for the same thing
// and their addresses differ. Two nulls are equal, one null isn't. Objects that aren't null have
// to be dictionary objects, because GuidOf returns null for others and its result is dereferenced
// here.
bool SameObject(const PLMCfgInObject* a, const PLMCfgInObject* b) {
  if (!a || !b) return a == b;
  if (std::string(a->dType()->GetName()) != b->dType()->GetName()) return false;
  return *GuidOf(a) == *GuidOf(b);
}

// Compares structure from the top: kind, number of children, the children in order, and then what
// a leaf carries. And(a, b) and And(b, a) count as different, so a read that reorders children is
// noticed.
bool SameNode(const PLMCfgEeNode* a, const PLMCfgEeNode* b) {
  if (!a || !b) return a == b;
  if (a->getKind() != b->getKind() || a->getChildCount() != b->getChildCount()) return false;
  for (int i = 0; i < a->getChildCount(); ++i)
    if (!SameNode(a->getChild(i), b->getChild(i))) return false;
  switch (a->getKind()) {
    case PLMCfgEeNode::NODE_OPTION:
      return SameObject(static_cast<const PLMCfgEeOptionNode*>(a)->getOption(),
                        static_cast<const PLMCfgEeOptionNode*>(b)->getOption());
    case PLMCfgEeNode::NODE_SERIAL_RANGE: {
      auto* x = static_cast<const PLMCfgEeSerialRangeNode*>(a);
      auto* y = static_cast<const PLMCfgEeSerialRangeNode*>(b);
      // A series is identified by its model and type. An upper value is compared only if there is
      // an upper bound, since for an open range it means nothing.
      return SameObject(&x->getSeries()->getModel(), &y->getSeries()->getModel()) &&
             x->getSeries()->getType() == y->getSeries()->getType() && x->getFrom() == y->getFrom() &&
             x->hasUpperBound() == y->hasUpperBound() && (!x->hasUpperBound() || x->getTo() == y->getTo()) &&
             SameObject(x->getFromRevision(), y->getFromRevision()) && SameObject(x->getToRevision(), y->getToRevision());
    }
    case PLMCfgEeNode::NODE_TREE_RANGE: {
      auto* x = static_cast<const PLMCfgEeTreeRangeNode*>(a);
      auto* y = static_cast<const PLMCfgEeTreeRangeNode*>(b);
      return SameObject(x->getFrom(), y->getFrom()) && SameObject(x->getTo(), y->getTo());
    }
    case PLMCfgEeNode::NODE_DATE_RANGE: {
      auto* x = static_cast<const PLMCfgEeDateRangeNode*>(a);
      auto* y = static_cast<const PLMCfgEeDateRangeNode*>(b);
      return x->getFrom() == y->getFrom() && x->hasUpperBound() == y->hasUpperBound() &&
             (!x->hasUpperBound() || x->getTo() == y->getTo()) && SameObject(x->getModel(), y->getModel());
    }
    case PLMCfgEeNode::NODE_MILESTONE_RANGE: {
      auto* x = static_cast<const PLMCfgEeMilestoneRangeNode*>(a);
      auto* y = static_cast<const PLMCfgEeMilestoneRangeNode*>(b);
      return SameObject(x->getFrom(), y->getFrom()) && SameObject(x->getTo(), y->getTo());
    }
    case PLMCfgEeNode::NODE_NAMED_EFF:
      return SameObject(static_cast<const PLMCfgEeNamedEffNode*>(a)->getEffectivity(),
                        static_cast<const PLMCfgEeNamedEffNode*>(b)->getEffectivity());
    default:
      return true;
  }
}

// Model criteria are compared pair by pair, so they have to come back in the same order. An absent
// global criterion is a null node, equal only to another null.
bool SameMultiModel(const PLMCfgEeMultiModelExpression& a, const PLMCfgEeMultiModelExpression& b) {
  PLMCfgEeNodeRef ga, gb;
  a.getGlobalCriteria(ga);
  b.getGlobalCriteria(gb);
  if (!SameNode(ga.getNode(), gb.getNode())) return false;
  const auto& ma = a.getAllModelCriteria();
  const auto& mb = b.getAllModelCriteria();
  if (ma.size() != mb.size()) return false;
  for (size_t i = 0; i < ma.size(); ++i) {
    if (!SameObject(ma[i]->getModel(), mb[i]->getModel())) return false;
    if (!SameNode(ma[i]->getCriteria().getNode(), mb[i]->getCriteria().getNode())) return false;
  }
  return true;
}

// The class names are equal once the first line has passed, so a cast that works for a works for b
// too. What is neither an effectivity nor a change has to be a filter, or it counts as different.
bool SameExpression(const PLMCfgInObject* a, const PLMCfgInObject* b) {
  if (std::string(a->dType()->GetName()) != b->dType()->GetName()) return false;
  if (auto* x = PLMCfgEeEffectivityExpression::cast(a)) {
    auto* y = PLMCfgEeEffectivityExpression::cast(b);
    if (x->m_domain != y->m_domain || !SameMultiModel(*x, *y)) return false;
    const PLMCfgInList* sa = x->getOperationStack();
    const PLMCfgInList* sb = y->getOperationStack();
    // No stack and an empty stack count as the same.
    const int na = sa ? sa->GetLength() : 0, nb = sb ? sb->GetLength() : 0;
    if (na != nb) return false;
    for (int i = 0; i < na; ++i) {
      auto* oa = PLMCfgEeExpressionOperation::cast(sa->Get(i));
      auto* ob = PLMCfgEeExpressionOperation::cast(sb->Get(i));
      if (oa->getKind() != ob->getKind() || oa->getRejectedFlag() != ob->getRejectedFlag() ||
          !SameObject(oa->getChange(), ob->getChange()))
        return false;
    }
    return true;
  }
  if (auto* x = PLMCfgEeChangeExpression::cast(a)) return SameMultiModel(*x, *PLMCfgEeChangeExpression::cast(b));
  auto* x = PLMCfgEeFilterExpression::cast(a);
  auto* y = PLMCfgEeFilterExpression::cast(b);
  if (!x || !y || x->m_view != y->m_view || !SameObject(x->getModel(), y->getModel())) return false;
  if (x->getSelections().size() != y->getSelections().size()) return false;
  for (size_t i = 0; i < x->getSelections().size(); ++i) {
    if (x->getSelections()[i].mode != y->getSelections()[i].mode ||
        !SameObject(x->getSelections()[i].option, y->getSelections()[i].option))
      return false;
  }
  if (x->getEvolutionValues().size() != y->getEvolutionValues().size()) return false;
  for (size_t i = 0; i < x->getEvolutionValues().size(); ++i)
    if (!SameNode(x->getEvolutionValues()[i].getNode(), y->getEvolutionValues()[i].getNode())) return false;
  return true;
}

// True when every object the read expressions use belongs to ctx.
bool UsesOnly(const PLMCfgInMap& map, const PLMCfgEeExpressionContext& ctx) {
  std::function<bool(const PLMCfgEeNode*)> node = [&](const PLMCfgEeNode* n) -> bool {
    for (int i = 0; i < n->getChildCount(); ++i)
      if (!node(n->getChild(i))) return false;
    const PLMCfgEeDicoObject* used = nullptr;
    switch (n->getKind()) {
      case PLMCfgEeNode::NODE_OPTION: used = static_cast<const PLMCfgEeOptionNode*>(n)->getOption(); break;
      case PLMCfgEeNode::NODE_TREE_RANGE: used = static_cast<const PLMCfgEeTreeRangeNode*>(n)->getFrom(); break;
      case PLMCfgEeNode::NODE_MILESTONE_RANGE: used = static_cast<const PLMCfgEeMilestoneRangeNode*>(n)->getFrom(); break;
      case PLMCfgEeNode::NODE_NAMED_EFF: used = static_cast<const PLMCfgEeNamedEffNode*>(n)->getEffectivity(); break;
      case PLMCfgEeNode::NODE_SERIAL_RANGE: used = &static_cast<const PLMCfgEeSerialRangeNode*>(n)->getSeries()->getModel(); break;
      default: break;
    }
    PLMCfgInObject* held = nullptr;
    // Compares addresses: an object with the right GUID but from the other context fails here,
    // where SameObject would accept it. Nodes that set no object above pass.
    return !used || (ctx.GetEEObject(used->getGuid(), held) && held == used);
  };
  for (const auto& e : map) {
    const auto* mm = PLMCfgEeMultiModelExpression::cast(e.value);
    // Filters aren't multi-model expressions and are passed over, so a true result says nothing
    // about them.
    if (!mm) continue;
    PLMCfgEeNodeRef g;
    mm->getGlobalCriteria(g);
    if (g && !node(g.getNode())) return false;
    for (const auto* mc : mm->getAllModelCriteria())
      if (!node(mc->getCriteria().getNode())) return false;
  }
  return true;
}

// ------------------------------------------------------------ the fixture

class BinaryExprParser : public ::testing::Test {
protected:
  void SetUp() override {
    // Both contexts come from the same builder, so a GUID written from a is found in b, but as
    // another object.
    BuildTestContext(a);
    BuildTestContext(b);
  }
  TestContext a;  // where expressions are built and written
  TestContext b;  // a fresh context from the same dictionaries, where they are read
};

PLMCfgEeEffectivityExpression* Eff(PLMCfgEeNodeRef global, int domain = 2) {
  auto* e = new PLMCfgEeEffectivityExpression();
  e->m_domain = domain;
  if (global) e->setGlobalCriteria(global);
  return e;
}

struct RoundTripCase {
  const char* name;
  // The first three bytes expected of the written container: ebe for effectivities, cbe for a
  // change, fbe for a filter.
  const char* tag;
  std::function<void(TestContext&, MapOwner&)> build;
};

PLMCfgEeNodeRef Units(TestContext& t, int from, int to, bool upper) {
  PLMCfgEeNodeRef n;
  EXPECT_EQ(PLMCfgEeSerialRangeNode::MakeUnitRange(*t.units, from, to, upper, n), S_OK);
  return n;
}
PLMCfgEeNodeRef States(PLMCfgEeSerialVarValue* from, PLMCfgEeSerialVarValue* to) {
  PLMCfgEeNodeRef n;
  EXPECT_EQ(PLMCfgEeSerialRangeNode::MakeRevisionRange(*from, to, n), S_OK);
  return n;
}
PLMCfgEeNodeRef Plans(PLMCfgEeTreeSeriesElement* from, PLMCfgEeTreeSeriesElement* to) {
  PLMCfgEeNodeRef n;
  EXPECT_EQ(PLMCfgEeTreeRangeNode::Make(*from, to, n), S_OK);
  return n;
}
PLMCfgEeNodeRef Dates(long long from, const long long* to, PLMCfgEeModelDico* model) {
  PLMCfgEeNodeRef n;
  PLMCfgInDate f(from), t(to ? *to : 0);
  EXPECT_EQ(PLMCfgEeDateRangeNode::Make(f, to ? &t : nullptr, model, n), S_OK);
  return n;
}
PLMCfgEeNodeRef Milestones(PLMCfgEeMilestone* from, PLMCfgEeMilestone* to) {
  PLMCfgEeNodeRef n;
  EXPECT_EQ(PLMCfgEeMilestoneRangeNode::Make(*from, to, n), S_OK);
  return n;
}
PLMCfgEeNodeRef Ref(PLMCfgEeEffectivity* eff) { return PLMCfgEeNodeRef(new PLMCfgEeNamedEffNode(*eff)); }

std::vector<RoundTripCase> RoundTripCases() {
  // Static, so that the lambdas can use it without capturing it and its address stays valid after
  // this function has returned.
  static const long long kEnd = 1800000000;
  return {
      {"empty map", "ebe", [](TestContext&, MapOwner&) {}},
      {"constants and empty connectives", "ebe",
       [](TestContext& t, MapOwner& m) {
         // Constants and connectives without children side by side: an empty Or has to come back
         // as an Or with no children and not folded into a constant.
         auto* e = Eff(And(PLMCfgEeNodeRef(new PLMCfgEeTrue()), PLMCfgEeNodeRef(new PLMCfgEeOr())));
         e->setModelCriteria(*t.trike, PLMCfgEeNodeRef(new PLMCfgEeFalse()));
         e->setModelCriteria(*t.bike, PLMCfgEeNodeRef(new PLMCfgEeAnd()));
         m.Put(2, e);
       }},
      {"global options of exclusive and non-exclusive features", "ebe",
       [](TestContext& t, MapOwner& m) { m.Put(2, Eff(And(Opt(t.red), Not(Or(Opt(t.sport), Opt(t.comfort)))))); }},
      {"per-model criteria on every ordered criterion", "ebe",
       [](TestContext& t, MapOwner& m) {
         auto* e = Eff(Dates(1700000000, &kEnd, nullptr));
         e->setModelCriteria(*t.bike, And(Or(States(t.stateA, t.stateB), States(t.stateB, nullptr)),
                                          And(Units(t, 5, 10, true), Units(t, 20, 20, false))));
         e->setModelCriteria(*t.trike, Or(Plans(t.plan1, t.plan11), Plans(t.plan11, nullptr)));
         m.Put(2, e);
       }},
      {"milestones and contextual dates", "ebe",
       [](TestContext& t, MapOwner& m) {
         // No global criteria, so their absence has to survive too, and the negative start date
         // below checks that the sign is kept.
         auto* e = Eff(PLMCfgEeNodeRef());
         e->setModelCriteria(*t.bike, Or(Milestones(t.m1, t.m2), And(Milestones(t.m2, nullptr),
                                                                        Dates(-86400, nullptr, t.bike))));
         m.Put(4, e);
       }},
      {"named-effectivity references and an operation stack", "ebe",
       [](TestContext& t, MapOwner& m) {
         auto* e = Eff(Or(Ref(t.change), Ref(t.inherited)), 2);
         ASSERT_EQ(e->addOperation(PLMCfgEeExpressionOperation::CUT, t.change, 0), S_OK);
         ASSERT_EQ(e->addOperation(PLMCfgEeExpressionOperation::EXTEND, t.change, 1), S_OK);
         ASSERT_EQ(e->addOperation(PLMCfgEeExpressionOperation::CONSTRAIN, t.change, 0), S_OK);
         m.Put(2, e);
       }},
      {"several domains in one map", "ebe",
       [](TestContext& t, MapOwner& m) {
         // Put in the order 5, 2, 4, 0, while the format takes entries only in ascending order, so
         // the result has to be stored as 0, 2, 4, 5.
         m.Put(5, Eff(Opt(t.blue), 5));
         m.Put(2, Eff(Or(Opt(t.red), Units(t, 1, 3, true)), 2));
         m.Put(4, Eff(Units(t, 1, 3, true), 4));
         m.Put(0, Eff(PLMCfgEeNodeRef(new PLMCfgEeTrue()), 0));
       }},
      {"change expression", "cbe",
       [](TestContext& t, MapOwner& m) {
         auto* c = new PLMCfgEeChangeExpression();
         c->setGlobalCriteria(Opt(t.red));
         c->setModelCriteria(*t.bike, States(t.stateB, nullptr));
         m.Put(2, c);
       }},
      {"filter with every selection mode and evolution values", "fbe",
       [](TestContext& t, MapOwner& m) {
         auto* f = new PLMCfgEeFilterExpression(t.bike);
         f->m_view = 1;
         ASSERT_EQ(f->selectOption(*t.red, PLMCfgEeFilterExpression::SELECTED_BY_USER), S_OK);
         ASSERT_EQ(f->selectOption(*t.sport, PLMCfgEeFilterExpression::SELECTED_BY_RULE), S_OK);
         ASSERT_EQ(f->selectOption(*t.comfort, PLMCfgEeFilterExpression::SELECTED_BY_DEFAULT), S_OK);
         ASSERT_EQ(f->selectOption(*t.blue, PLMCfgEeFilterExpression::DISMISSED), S_OK);
         ASSERT_EQ(f->addEvolutionValue(Units(t, 7, 7, true)), S_OK);
         ASSERT_EQ(f->addEvolutionValue(Milestones(t.m2, t.m2)), S_OK);
         m.Put(2, f);
       }},
  };
}

TEST_F(BinaryExprParser, WriteThenReadInFreshContextGivesEqualExpressions) {
  for (const RoundTripCase& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    MapOwner written;
    c.build(a, written);
    const Bytes bytes = WriteMap(*written.map);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), c.tag);

    ReadMap read;
    ASSERT_EQ(ReadBytes(bytes, b.ctx.get(), read), S_OK);
    ASSERT_EQ(read.map->GetLength(), written.map->GetLength());
    for (const auto& entry : *written.map) {
      const PLMCfgInObject* back = read.map->Get(*entry.key);
      ASSERT_NE(back, nullptr) << entry.key->toString().str();
      EXPECT_TRUE(SameExpression(entry.value, back)) << entry.value->toString().str() << "\n" << back->toString().str();
    }
    EXPECT_TRUE(UsesOnly(*read.map, *b.ctx));
    // Writing what was read gives the same bytes.
    EXPECT_EQ(WriteMap(*read.map), bytes);
  }
}

// The example of docs/binary-format.md, byte for byte: another reader is
// written from that page.
TEST_F(BinaryExprParser, WritesTheDocumentedExample) {
  MapOwner m;
  m.Put(2, Eff(Opt(a.red), 2));
  // The lengths add up: the record takes 5 bytes for class and domain, 1 for the global flag, 9
  // for the option node, 4 for the model count and 1 for the operations, 20 in all. The body is 4
  // + 18 + 4 + 8 + 20 = 54 bytes, the 0x36 of the header.
  const Bytes expected = {
      0x65, 0x62, 0x65, 0x01, 0x36, 0x00, 0x00, 0x00, 0xfe, 0xc0, 0xe0, 0xf4,  // header
      0x01, 0x00, 0x00, 0x00,                                                  // 1 object
      0x03, 0x00, 0x5a, 0x17, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // option Red
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0b,
      0x01, 0x00, 0x00, 0x00,                                                  // 1 entry
      0x02, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,                          // domain 2, 20 bytes
      0x01, 0x02, 0x00, 0x00, 0x00,                                            // effectivity, domain 2
      0x01,                                                                    // global criteria
      0x05, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                    // option node, object 0
      0x00, 0x00, 0x00, 0x00,                                                  // no model criteria
      0x00};                                                                   // no operations
  EXPECT_EQ(WriteMap(*m.map), expected);
  ReadMap read;
  ASSERT_EQ(ReadBytes(expected, b.ctx.get(), read), S_OK);
  EXPECT_EQ(read.map->GetLength(), 1);
}

TEST_F(BinaryExprParser, DomainsAndKindFromTheBytesAlone) {
  MapOwner m;
  m.Put(5, Eff(Opt(a.blue), 5));
  m.Put(2, Eff(Opt(a.red), 2));
  const Bytes bytes = WriteMap(*m.map);
  PLMCfgBioBuffer buffer(bytes.data(), bytes.size());

  PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
  domains.PutBack(PLMCfgInIntHolder(9));  // kept, the domains are appended
  ASSERT_EQ(PLMCfgBinaryExprParser::GetValuatedDomains(buffer, domains), S_OK);
  ASSERT_EQ(PLMCfgBinaryExprParser::GetValuatedDomains(buffer, domains), S_OK);
  ASSERT_EQ(domains.GetLength(), 5);
  const int expected[] = {9, 2, 5, 2, 5};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<const PLMCfgInIntHolder*>(domains.Get(i))->getValue(), expected[i]);

  PLMCfgExpressionObjectType type = PLMCfgExpressionObjectType_Unknown;
  ASSERT_EQ(PLMCfgBinaryExprParser::GetExpressionType(buffer, type), S_OK);
  EXPECT_EQ(type, PLMCfgExpressionObjectType_Effectivity);

  // Coexistence tags read as their kinds; the header alone decides.
  struct { const char* tag; PLMCfgExpressionObjectType type; } tags[] = {
      {"cbe", PLMCfgExpressionObjectType_Change}, {"fbe", PLMCfgExpressionObjectType_Filter},
      {"cxe", PLMCfgExpressionObjectType_Effectivity}, {"cxf", PLMCfgExpressionObjectType_Filter}};
  for (const auto& t : tags) {
    Bytes other = bytes;
    // The checksum covers the body alone, so the new tag needs no resealing; the records inside
    // are still effectivities, which this query doesn't look at.
    std::memcpy(other.data(), t.tag, 3);
    PLMCfgBioBuffer otherBuffer(other.data(), other.size());
    ASSERT_EQ(PLMCfgBinaryExprParser::GetExpressionType(otherBuffer, type), S_OK) << t.tag;
    EXPECT_EQ(type, t.type) << t.tag;
  }

  // No bytes: no domain, no kind.
  PLMCfgBioBuffer empty;
  PLMCfgInListVal none(PLMCfgInIntHolder::sType());
  EXPECT_EQ(PLMCfgBinaryExprParser::GetValuatedDomains(empty, none), S_OK);
  EXPECT_EQ(none.GetLength(), 0);
  // Set to a kind first, so that a refused call which still wrote to its argument would show in
  // the last check.
  type = PLMCfgExpressionObjectType_Change;
  EXPECT_EQ(PLMCfgBinaryExprParser::GetExpressionType(empty, type), E_FAIL);
  EXPECT_EQ(type, PLMCfgExpressionObjectType_Change);
}

TEST_F(BinaryExprParser, CoexistenceEffectivityReadsAsEffectivityButNotAsFilter) {
  MapOwner m;
  m.Put(5, Eff(Opt(a.red), 5));
  Bytes bytes = WriteMap(*m.map);
  std::memcpy(bytes.data(), "cxe", 3);
  ReadMap read;
  ASSERT_EQ(ReadBytes(bytes, b.ctx.get(), read), S_OK);
  EXPECT_NE(PLMCfgEeEffectivityExpression::cast(read.map->Get(PLMCfgInIntHolder(5))), nullptr);
  std::memcpy(bytes.data(), "cxf", 3);  // a filter container holding an effectivity record
  ReadMap wrong;
  EXPECT_EQ(ReadBytes(bytes, b.ctx.get(), wrong), E_FAIL);
  EXPECT_EQ(wrong.map, nullptr);
}

// A buffer that holds every kind of node and object, for the refusal tests.
Bytes RichBinary(TestContext& t) {
  // Takes the first entry of each effectivity case and gathers them in one map. Seven cases carry
  // the tag ebe and the empty map adds nothing, which leaves six entries under 0 to 5, the whole
  // range of domains the format accepts.
  MapOwner m;
  for (const RoundTripCase& c : RoundTripCases()) {
    if (std::string(c.tag) != "ebe") continue;
    MapOwner one;
    c.build(t, one);
    for (const auto& e : *one.map) {
      PLMCfgInObject* v = nullptr;
      const int domain = m.map->GetLength();  // each case under its own domain, 0 to 5
      // Remove hands the expression over without deleting it, so it has one owner at a time. It
      // also changes the map being iterated, which is why the loop must stop right after.
      one.map->Remove(*e.key, v);
      m.Put(domain, static_cast<PLMCfgEeExpression*>(v));
      break;
    }
  }
  return WriteMap(*m.map);
}

TEST_F(BinaryExprParser, EveryTruncationIsRefused) {
  const Bytes bytes = RichBinary(a);
  ASSERT_GT(bytes.size(), 200u);
  for (size_t n = 1; n < bytes.size(); ++n) {
    const Bytes cut(bytes.begin(), bytes.begin() + n);
    ReadMap read;
    ASSERT_EQ(ReadBytes(cut, b.ctx.get(), read), E_FAIL) << n;
    ASSERT_EQ(read.map, nullptr);
    PLMCfgBioBuffer buffer(cut.data(), cut.size());
    PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
    ASSERT_EQ(PLMCfgBinaryExprParser::GetValuatedDomains(buffer, domains), E_FAIL) << n;
    ASSERT_EQ(domains.GetLength(), 0);
  }
  // Every truncation of each node record, resealed so that only the record is short.
  const size_t entries = EntriesOffset(bytes);
  // Skips the entry count and then the first entry's domain and length; the length itself is at
  // entries + 8, after the count and the domain.
  const size_t firstRecord = entries + 4 + 8;
  const uint32_t recordLength = GetU32(bytes, entries + 8);
  for (uint32_t n = 0; n < recordLength; ++n) {
    // Keeps the header, the full object table and n bytes of the first record. Length, count and
    // checksum are then made to agree with this, so that the header checks pass and only the
    // reading of the record can refuse.
    Bytes cut(bytes.begin(), bytes.begin() + firstRecord + n);
    PutU32(cut, entries + 8, n);
    PutU32(cut, entries, 1);  // one entry left
    Reseal(cut);
    ReadMap read;
    ASSERT_EQ(ReadBytes(cut, b.ctx.get(), read), E_FAIL) << n;
  }
  // No byte at all is no expression: an empty map.
  ReadMap none;
  EXPECT_EQ(ReadBytes(Bytes(), b.ctx.get(), none), S_OK);
  ASSERT_NE(none.map, nullptr);
  EXPECT_EQ(none.map->GetLength(), 0);
}

TEST_F(BinaryExprParser, CorruptedBuffersAreRefused) {
  const Bytes good = RichBinary(a);
  const size_t entries = EntriesOffset(good);
  const size_t record = entries + 4 + 8;  // first entry: domain, length, then its record
  // Offsets in the cases: the first object starts at 16 with its kind, 17 is its series number,
  // and its GUID fills 18 to 33, so 16 + 2 + 15 is the last GUID byte.
  struct Corruption {
    const char* name;
    std::function<void(Bytes&)> apply;
    // Set for damage in the body that has to get past the checksum to reach the check it is meant
    // for; not set where the tag, the header or the checksum itself is what's wrong.
    bool reseal;
  } cases[] = {
      {"unknown tag", [](Bytes& b) { b[0] = 'x'; }, false},
      {"other version", [](Bytes& b) { b[3] = 2; }, false},
      {"body length too long", [](Bytes& b) { PutU32(b, 4, GetU32(b, 4) + 1); }, false},
      {"trailing byte", [](Bytes& b) { b.push_back(0); }, false},
      {"checksum mismatch", [](Bytes& b) { b[b.size() / 2] ^= 0x40; }, false},
      {"object count beyond the bytes", [](Bytes& b) { PutU32(b, 12, 0x7FFFFFFF); }, true},
      {"unknown object kind", [](Bytes& b) { b[16] = 99; }, true},
      {"series number on a plain object", [](Bytes& b) { b[17] = 12; }, true},
      {"GUID the context does not hold", [](Bytes& b) { b[16 + 2 + 15] ^= 0xFF; }, true},
      {"entry count beyond the limit", [entries](Bytes& b) { PutU32(b, entries, 65); }, true},
      {"entry length beyond the bytes", [entries](Bytes& b) { PutU32(b, entries + 8, 0xFFFFFFF0u); }, true},
      {"domains out of order",
       [entries](Bytes& b) { PutU32(b, entries + 4, 5); }, true},  // before the entry of domain 1
      {"unknown record class", [record](Bytes& b) { b[record] = 7; }, true},
      {"record of another kind than the tag", [](Bytes& b) { std::memcpy(b.data(), "cbe", 3); }, false},
  };
  for (const Corruption& c : cases) {
    Bytes bad = good;
    c.apply(bad);
    if (c.reseal) Reseal(bad);
    ReadMap read;
    EXPECT_EQ(ReadBytes(bad, b.ctx.get(), read), E_FAIL) << c.name;
    EXPECT_EQ(read.map, nullptr) << c.name;
  }
  // Every single byte changed in the body and resealed: refused or read,
  // never a crash (the sanitizers watch), and nothing handed out on refusal.
  for (size_t i = 12; i < good.size(); ++i) {
    // Flips the lowest bit, the highest bit and the whole byte. None of the masks is 0, so each
    // one does change the byte.
    for (unsigned char x : {0x01, 0x80, 0xFF}) {
      Bytes bad = good;
      bad[i] ^= x;
      Reseal(bad);
      ReadMap read;
      const HRESULT hr = ReadBytes(bad, b.ctx.get(), read);
      // Both results are right, since a changed byte can give another valid form, such as a range
      // with another unit number.
      ASSERT_TRUE(hr == S_OK || hr == E_FAIL) << i;
      ASSERT_EQ(read.map != nullptr, hr == S_OK) << i;
    }
  }
}

// Effectivity bytes made field by field from the documented layout: objects
// 0 Red, 1 Bike, 2 CHG-1; each entry's record holds the global criteria Red,
// Bike's criteria (Red) once per listed model and, when asked, the operation
// header with the count given.
struct HandMade {
  // The keys of the entries, kept apart from domainField, the domain written inside each record,
  // so that a test can spoil one without the other.
  std::vector<int32_t> domains{2};
  int32_t domainField = 2;
  int modelListings = 1;
  uint32_t optionPayload = 4;  // bytes the option node claims
  bool globalInAnd = false;    // the global Red inside an And of one child
  int andSlack = 0;            // bytes the And claims beyond its payload
  bool operations = true;
  uint32_t operationCount = 1;

  Bytes Write() const {
    Bytes body;
    auto u8 = [&](unsigned v) { body.push_back(static_cast<unsigned char>(v)); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) u8((v >> (8 * i)) & 0xFF); };
    auto object = [&](unsigned kind, unsigned char tag) {
      u8(kind);
      u8(0);
      const PLMCfgInGuid guid = Guid(tag);
      body.insert(body.end(), guid.getArray(), guid.getArray() + 16);
    };
    // Nodes refer to objects by their position in this table, so the order of the three calls
    // fixes the numbers 0, 1 and 2 used below.
    u32(3);
    object(3, 11);
    object(1, 1);
    object(12, 60);
    u32(static_cast<uint32_t>(domains.size()));
    for (int32_t d : domains) {
      // The helpers append only to body, so an empty body is put in its place while the record is
      // written. The record's size is known just afterwards, when the second swap brings the outer
      // bytes back.
      Bytes record;
      body.swap(record);  // the record is written into body, then moved back
      u8(1);
      u32(static_cast<uint32_t>(domainField));
      auto redNode = [&] {
        u8(5);
        u32(optionPayload);
        // Always four bytes of object number, whatever length was claimed: with 3 the node claims
        // less than it writes, with 5 the loop adds one zero byte the option has no use for.
        u32(0);
        for (uint32_t i = 4; i < optionPayload; ++i) u8(0);
      };
      u8(1);
      if (globalInAnd) {
        u8(2);
        // The count takes 4 bytes and the child 5 for its kind and length plus its payload, so the
        // right length is 4 + 5 + 4 = 13. A slack of -1 claims 12, and -10 claims 3, less than the
        // count itself needs.
        u32(static_cast<uint32_t>(4 + 5 + static_cast<int>(optionPayload) + andSlack));
        u32(1);
      }
      redNode();
      u32(static_cast<uint32_t>(modelListings));
      for (int m = 0; m < modelListings; ++m) {
        u32(1);
        redNode();
      }
      u8(operations ? 1 : 0);
      if (operations) {
        u32(operationCount);
        for (uint32_t k = 0; k < operationCount; ++k) {
          u8(0);
          u32(2);
          u8(0);
        }
      }
      body.swap(record);
      u32(static_cast<uint32_t>(d));
      u32(static_cast<uint32_t>(record.size()));
      body.insert(body.end(), record.begin(), record.end());
    }
    // Length and checksum are zero here and filled in by Reseal, so each hand-made form passes the
    // header checks.
    Bytes bytes{'e', 'b', 'e', 1, 0, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), body.begin(), body.end());
    Reseal(bytes);
    return bytes;
  }
};

// Stored forms that break one rule of the format each: every one is refused
// and hands nothing out, while the well-formed original reads.
TEST_F(BinaryExprParser, MalformedStoredFormsAreRefused) {
  {
    ReadMap read;
    ASSERT_EQ(ReadBytes(HandMade().Write(), b.ctx.get(), read), S_OK);
    auto* eff = PLMCfgEeEffectivityExpression::cast(read.map->Get(PLMCfgInIntHolder(2)));
    ASSERT_NE(eff, nullptr);
    EXPECT_EQ(eff->getAllModelCriteria().size(), 1u);
    ASSERT_NE(eff->getOperationStack(), nullptr);
    EXPECT_EQ(eff->getOperationStack()->GetLength(), 1);
  }
  {
    HandMade h;
    // Shows that the hand-made And is well formed, so that the cases below are refused for the one
    // thing they change and not for using an And.
    h.globalInAnd = true;
    ReadMap read;
    ASSERT_EQ(ReadBytes(h.Write(), b.ctx.get(), read), S_OK);
    auto* eff = PLMCfgEeEffectivityExpression::cast(read.map->Get(PLMCfgInIntHolder(2)));
    ASSERT_NE(eff, nullptr);
    PLMCfgEeNodeRef global;
    ASSERT_EQ(eff->getGlobalCriteria(global), S_OK);
    ASSERT_EQ(global->getKind(), PLMCfgEeNode::NODE_AND);
    ASSERT_EQ(global->getChildCount(), 1);
    EXPECT_EQ(global->getChild(0)->getKind(), PLMCfgEeNode::NODE_OPTION);
  }
  const struct {
    const char* name;
    std::function<void(HandMade&)> apply;
  } cases[] = {
      {"two entries of one domain", [](HandMade& h) { h.domains = {2, 2}; }},
      {"entries in descending order", [](HandMade& h) { h.domains = {4, 2}; }},
      {"entry domain -1", [](HandMade& h) { h.domains = {-1}; }},
      {"entry domain 6", [](HandMade& h) { h.domains = {6}; }},
      {"effectivity domain field 99", [](HandMade& h) { h.domainField = 99; }},
      {"one model listed twice", [](HandMade& h) { h.modelListings = 2; }},
      {"node length beyond its payload", [](HandMade& h) { h.optionPayload = 5; }},
      {"node length short of its payload", [](HandMade& h) { h.optionPayload = 3; }},
      {"child past the end of its connective",
       [](HandMade& h) {
         h.globalInAnd = true;
         // Claims 12 bytes, while the one child ends only at 13.
         h.andSlack = -1;
       }},
      {"connective longer than its children",
       [](HandMade& h) {
         h.globalInAnd = true;
         // Claims 14 bytes, so one is left over after the last child.
         h.andSlack = 1;
       }},
      {"leaf read past its length inside a connective",
       [](HandMade& h) {
         h.globalInAnd = true;
         // The And's length is computed from the claimed 3, giving 4 + 5 + 3 = 12, so count, child
         // and connective agree; only reading the option's four bytes goes past the end.
         h.optionPayload = 3;
       }},
      {"connective too short for its count",
       [](HandMade& h) {
         h.globalInAnd = true;
         h.andSlack = -10;
       }},
      {"operation flag with a count of 0", [](HandMade& h) { h.operationCount = 0; }},
  };
  for (const auto& c : cases) {
    HandMade h;
    c.apply(h);
    ReadMap read;
    EXPECT_EQ(ReadBytes(h.Write(), b.ctx.get(), read), E_FAIL) << c.name;
    EXPECT_EQ(read.map, nullptr) << c.name;
  }
}

TEST_F(BinaryExprParser, ObjectsAreFoundInTheListsOrTheContextOnly) {
  MapOwner m;
  m.Put(2, Eff(Opt(a.red)));
  const Bytes bytes = WriteMap(*m.map);
  {  // Neither lists nor context: the option cannot be found.
    ReadMap read;
    EXPECT_EQ(ReadBytes(bytes, nullptr, read), E_FAIL);
    EXPECT_EQ(read.map, nullptr);
  }
  {  // The data's list alone is enough.
    auto data = DataOver(bytes, nullptr);
    // The option is added to the list of a data object without a context; the address check below
    // shows that the listed object itself is used.
    ASSERT_EQ(data->addExprCriteria(*b.red), S_OK);
    ReadMap read;
    ASSERT_EQ(PLMCfgBinaryExprParser::Read(*data, read.map), S_OK);
    auto* eff = PLMCfgEeEffectivityExpression::cast(read.map->Get(PLMCfgInIntHolder(2)));
    ASSERT_NE(eff, nullptr);
    PLMCfgEeNodeRef g;
    eff->getGlobalCriteria(g);
    EXPECT_EQ(static_cast<PLMCfgEeOptionNode*>(g.getNode())->getOption(), b.red);
  }
  // Two objects with the GUID listed: the first listed is found, whether
  // the lists are short or long (other objects before them).
  for (const size_t padding : {size_t(0), size_t(40)}) {
    for (const bool aFirst : {true, false}) {
      auto data = DataOver(bytes, nullptr);
      PLMCfgEeDicoObject* fill[] = {b.blue, b.sport, b.comfort, b.color, b.pack};
      for (size_t i = 0; i < padding; ++i) ASSERT_EQ(data->addExprCriteria(*fill[i % 5]), S_OK);
      // The two Reds share a GUID but sit in different lists. In both runs the one among the
      // expression criteria is found, before the one among the impacting criteria.
      ASSERT_EQ(data->addExprCriteria(aFirst ? *a.red : *b.red), S_OK);
      ASSERT_EQ(data->addExprImpactingCriteria(aFirst ? *b.red : *a.red), S_OK);
      ReadMap read;
      ASSERT_EQ(PLMCfgBinaryExprParser::Read(*data, read.map), S_OK) << padding;
      auto* eff = PLMCfgEeEffectivityExpression::cast(read.map->Get(PLMCfgInIntHolder(2)));
      ASSERT_NE(eff, nullptr);
      PLMCfgEeNodeRef g;
      eff->getGlobalCriteria(g);
      EXPECT_EQ(static_cast<PLMCfgEeOptionNode*>(g.getNode())->getOption(), aFirst ? a.red : b.red) << padding;
    }
  }
  {  // A context where the GUID names another kind of object is refused.
    TestContext other;
    other.ctx.reset(new PLMCfgEeExpressionContext());
    // Guid(11) is the GUID of Red, given here to a model. A search by GUID alone would succeed,
    // but the stored kind says option, so the read has to refuse.
    PLMCfgEeModelDico* model = new PLMCfgEeModelDico(PLMCfgInString("Impostor"), Guid(11));
    ASSERT_EQ(other.ctx->AddModelDico(model, 1), S_OK);
    ReadMap read;
    EXPECT_EQ(ReadBytes(bytes, other.ctx.get(), read), E_FAIL);
  }
}

TEST_F(BinaryExprParser, WriteRefusesWhatTheFormatCannotHold) {
  {  // Expressions of two kinds in one map.
    MapOwner m;
    m.Put(2, Eff(Opt(a.red)));
    m.Put(3, new PLMCfgEeChangeExpression());
    WriteMap(*m.map, E_INVALIDARG);
  }
  {  // A value that is no expression.
    PLMCfgInMap m(PLMCfgInIntHolder::sType(), nullptr);
    PLMCfgInIntHolder value(1);
    ASSERT_EQ(m.Put(PLMCfgInIntHolder(2), &value), S_OK);
    WriteMap(m, E_INVALIDARG);
    // The value lives on the stack, so it is taken out of the map without being deleted.
    m.RemoveAll();
  }
  {  // Another version, and a tree deeper than the format's limit.
    MapOwner m;
    PLMCfgEeNodeRef deep = Opt(a.red);
    for (int i = 0; i < 600; ++i) deep = Not(deep);
    m.Put(2, Eff(deep));
    PLMCfgBinaryExprData data;
    PLMCfgBioBufferOut out;
    EXPECT_EQ(PLMCfgBinaryExprParser::Write(*m.map, data, out, 2), E_INVALIDARG);
    EXPECT_EQ(PLMCfgBinaryExprParser::Write(*m.map, data, out, 1), E_INVALIDARG);
    // Both refused calls were given the same buffer, so this covers the two of them: a refusal
    // leaves no partial output.
    EXPECT_EQ(out.GetLength(), 0);
  }
}

TEST_F(BinaryExprParser, ReadRefusesBadArguments) {
  PLMCfgBinaryExprData noBuffer;
  PLMCfgInMap* map = nullptr;
  // No buffer at all is a bad argument, while a buffer with no bytes reads as an empty map.
  EXPECT_EQ(PLMCfgBinaryExprParser::Read(noBuffer, map), E_INVALIDARG);
  MapOwner m;
  m.Put(2, Eff(Opt(a.red)));
  auto data = DataOver(WriteMap(*m.map), b.ctx.get());
  PLMCfgInMap held(PLMCfgInIntHolder::sType(), nullptr);
  // Replacing the pointer would lose a map the caller still holds, so one that isn't null is
  // refused and left alone.
  map = &held;
  EXPECT_EQ(PLMCfgBinaryExprParser::Read(*data, map), E_INVALIDARG);
  EXPECT_EQ(map, &held);
  map = nullptr;
  PLMCfgBinaryExprParser::PLMCfgEffectivityDecouplingStatus status = PLMCfgBinaryExprParser::NotClassified;
  // Each of the two calls changes one argument from the accepted pair 0 and -2, which shows that
  // both are checked.
  EXPECT_EQ(PLMCfgBinaryExprParser::Read(*data, map, status, 1, -2), E_INVALIDARG);
  EXPECT_EQ(PLMCfgBinaryExprParser::Read(*data, map, status, 0, 0), E_INVALIDARG);
  EXPECT_EQ(map, nullptr);
}

TEST_F(BinaryExprParser, DecouplingStatusOfTheRead) {
  {  // Entries under 4 and 5: decoupled, the map as written.
    MapOwner m;
    m.Put(4, Eff(Units(a, 1, 2, true), 4));
    m.Put(5, Eff(Opt(a.red), 5));
    auto data = DataOver(WriteMap(*m.map), b.ctx.get());
    ReadMap read;
    auto status = PLMCfgBinaryExprParser::NotClassified;
    ASSERT_EQ(PLMCfgBinaryExprParser::Read(*data, read.map, status, 0, -2), S_OK);
    EXPECT_EQ(status, PLMCfgBinaryExprParser::Decoupled);
    EXPECT_EQ(read.map->GetLength(), 2);
    PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
    ASSERT_EQ(PLMCfgBinaryExprParser::GetValuatedDomainsForDecoupling(*data, domains), S_OK);
    EXPECT_EQ(domains.GetLength(), 2);
  }
  {  // A domain-2 effectivity: classified by the decision core. Whatever it
     // answers, the domain-2 entry stays; parts appear under 4 and 5 only
     // when it is decouplable.
    MapOwner m;
    m.Put(2, Eff(And(Opt(a.red), Units(a, 1, 2, true)), 2));
    auto data = DataOver(WriteMap(*m.map), b.ctx.get());
    ReadMap read;
    auto status = PLMCfgBinaryExprParser::NotClassified;
    ASSERT_EQ(PLMCfgBinaryExprParser::Read(*data, read.map, status, 0, -2), S_OK);
    ASSERT_NE(read.map->Get(PLMCfgInIntHolder(2)), nullptr);
    // Red and units 1..2 has both kinds of atoms, so a split gives two parts beside the stored
    // entry, three entries in all; otherwise the stored one stays alone.
    const int expectedLength = status == PLMCfgBinaryExprParser::Decouplable ? 3 : 1;
    EXPECT_NE(status, PLMCfgBinaryExprParser::Decoupled);
    EXPECT_EQ(read.map->GetLength(), expectedLength);
    PLMCfgInListVal domains(PLMCfgInIntHolder::sType());
    ASSERT_EQ(PLMCfgBinaryExprParser::GetValuatedDomainsForDecoupling(*data, domains), S_OK);
    EXPECT_EQ(domains.GetLength(), expectedLength);

    // Bytes alone (dependencies type 2): the stored domains.
    PLMCfgBinaryExprData bare;
    bare.m_pBinaryExpression = new PLMCfgBioBuffer(data->m_pBinaryExpression->GetData(), data->m_pBinaryExpression->GetSize());
    // This data has no context to classify with, so the derived domains 4 and 5 aren't reported,
    // even for bytes that split when a context is given.
    bare.setDependenciesType(2);
    PLMCfgInListVal stored(PLMCfgInIntHolder::sType());
    ASSERT_EQ(PLMCfgBinaryExprParser::GetValuatedDomainsForDecoupling(bare, stored), S_OK);
    ASSERT_EQ(stored.GetLength(), 1);
    EXPECT_EQ(static_cast<const PLMCfgInIntHolder*>(stored.Get(0))->getValue(), 2);
  }
}

}  // namespace
