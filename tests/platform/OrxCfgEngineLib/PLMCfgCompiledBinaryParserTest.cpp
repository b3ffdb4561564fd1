// The stored compiled binary: round trip, the revision information, the
// valuated domains, and every truncation and a table of corrupted buffers refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PLMCfgBioBuffer.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltEffectivity.h"
#include "PLMCfgInIntHolder.h"
#include "PLMCfgInListVal.h"

namespace {

// Only the last byte varies, so two test GUIDs are equal exactly when their numbers are. The fixed
// leading bytes keep even G(0) from being all zeros.
PLMCfgInGuid G(unsigned char n) {
  unsigned char b[16] = {0xC0, 0x4E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  b[15] = n;
  return PLMCfgInGuid(b);
}

// Sets only the index into the criteria table. The caller fills the one member that suits the
// criterion's kind: options, option, ranges or items.
PLMCfgFltLiteral Lit(uint32_t c) {
  PLMCfgFltLiteral l;
  l.criterion = c;
  return l;
}

// Every kind of criterion and literal once, two domains, two views.
PLMCfgFltEffectivity Sample() {
  PLMCfgFltEffectivity e;
  // With this value the entries below may use views 0, 1 and 2. InvalidContentIsRefused sets 1
  // instead and expects the same entries to be refused.
  e.SetCompiledView(3);
  auto& c = e.Criteria();
  c.resize(8);
  c[0].kind = PLMCfgFltCriterion::kExclusiveFeature; c[0].id = G(1); c[0].values = {G(2), G(3), G(4)};
  c[1].kind = PLMCfgFltCriterion::kFeature; c[1].id = G(5); c[1].values = {G(6), G(7)};
  c[2].kind = PLMCfgFltCriterion::kUnit; c[2].id = G(8); c[2].series = 13;
  // Keys run parallel to values: G(9) has key 0 and G(10) has key 4, so both lists must keep the
  // same length.
  c[3].kind = PLMCfgFltCriterion::kSerial; c[3].id = G(8); c[3].series = 12; c[3].values = {G(9), G(10)}; c[3].keys = {0, 4};
  c[4].kind = PLMCfgFltCriterion::kDate;
  c[5].kind = PLMCfgFltCriterion::kMilestone; c[5].id = G(11); c[5].values = {G(12), G(13)};
  // Here a key is the index of the parent value, with -1 for a root: G(15) hangs under G(14). Keys
  // {1, 0} would make each the parent of the other, which is the cycle refused further down.
  c[6].kind = PLMCfgFltCriterion::kTree; c[6].id = G(8); c[6].series = 19; c[6].values = {G(14), G(15)}; c[6].keys = {-1, 0};
  c[7].kind = PLMCfgFltCriterion::kNamedEff; c[7].id = G(16); c[7].flag = 1;

  PLMCfgFltCube cube;
  // Options are ascending indexes into the criterion's values, so {0, 2} selects G(2) and G(4).
  // With three values, index 3 is already out of range.
  PLMCfgFltLiteral l = Lit(0); l.options = {0, 2}; cube.push_back(l);
  l = Lit(1); l.option = 1; l.positive = false; cube.push_back(l);
  // A range is lower bound, whether an upper bound exists, and upper bound. INT64_MIN leaves the
  // first range open below. The second is open above, so its unused upper value stays 0.
  l = Lit(2); l.ranges = {PLMCfgFltRange{INT64_MIN, true, 3}, PLMCfgFltRange{10, false, 0}}; cube.push_back(l);
  l = Lit(3); l.ranges = {PLMCfgFltRange{4, false, 0}}; cube.push_back(l);
  l = Lit(4); l.ranges = {PLMCfgFltRange{100, true, 199}}; cube.push_back(l);
  l = Lit(5); l.ranges = {PLMCfgFltRange{1, true, 1}}; cube.push_back(l);
  l = Lit(6); l.items = {{0, true}}; cube.push_back(l);
  l = Lit(7); cube.push_back(l);
  // Gives six entries ordered by domain, then view. The order is part of the format: swapping the
  // first two makes the content invalid.
  for (int domain : {2, 5})
    for (int view = 0; view < 3; ++view) {
      PLMCfgFltEntry en;
      en.domain = domain;
      en.view = view;
      en.changes = {G(16), G(17)};
      en.models.resize(2);
      en.models[0].sop = {};             // FALSE on other models
      en.models[1].model = G(8);
      en.models[1].sop = {cube, {}};     // the cube, or TRUE
      e.Entries().push_back(en);
    }
  return e;
}

// Copies the bytes out because the output buffer dies on return. A failed write is recorded
// without stopping the test, since gtest's ASSERT macros need a function returning void.
std::vector<unsigned char> Bytes(const PLMCfgFltEffectivity& e) {
  PLMCfgBioBufferOut out;
  EXPECT_EQ(PLMCfgCompiledBinaryParser::Write(e, out), S_OK);
  return std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetSize());
}

// Takes ownership of what Read creates. A refused read leaves the pointer null, so out ends up
// empty even if it held an object from an earlier call.
HRESULT ReadBack(const std::vector<unsigned char>& in_bytes, std::unique_ptr<PLMCfgInObject>& out) {
  PLMCfgBioBuffer buf(in_bytes.data(), in_bytes.size());
  PLMCfgInObject* o = nullptr;
  HRESULT hr = PLMCfgCompiledBinaryParser::Read(buf, o);
  out.reset(o);
  return hr;
}

TEST(PLMCfgCompiledBinaryParser, RoundTripsEveryKind) {
  std::vector<unsigned char> bytes = Bytes(Sample());
  std::unique_ptr<PLMCfgInObject> o;
  ASSERT_EQ(ReadBack(bytes, o), S_OK);
  const PLMCfgFltEffectivity* e = PLMCfgFltEffectivity::cast(o.get());
  ASSERT_NE(e, nullptr);
  // Writing the object again must give identical bytes, so the encoding has one form for each
  // content. A field lost on reading would show here if the writer stores it.
  EXPECT_EQ(Bytes(*e), bytes);
  EXPECT_EQ(e->toString().str(), Sample().toString().str());
  EXPECT_EQ(e->GetDomains(), (std::vector<int>{2, 5}));
}

TEST(PLMCfgCompiledBinaryParser, EveryTruncationIsRefused) {
  std::vector<unsigned char> bytes = Bytes(Sample());
  // Starts at the empty buffer and stops one byte short of the full size, the only length that may
  // be accepted.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    std::unique_ptr<PLMCfgInObject> o;
    PLMCfgBioBuffer buf(cut.data(), cut.size());
    PLMCfgInObject* raw = nullptr;
    ASSERT_EQ(PLMCfgCompiledBinaryParser::Read(buf, raw), E_UNABLE_TO_READ_COMPILED_FORM) << n;
    EXPECT_EQ(raw, nullptr);
    // A failed read must also leave the buffer marked invalid. That is why the test keeps its own
    // buffer instead of calling ReadBack, which hides it.
    EXPECT_EQ(buf.isReadValid(0), 0) << n;
  }
}

// Corruptions under a valid checksum (recomputed) reach the content checks.
void FixCrc(std::vector<unsigned char>& b);

TEST(PLMCfgCompiledBinaryParser, CorruptedBuffersAreRefused) {
  const std::vector<unsigned char> good = Bytes(Sample());
  struct Row {
    const char* what;
    size_t offset;
    unsigned char value;
    bool fixCrc;
  };
  // Offsets: header 12, revision 16, view 1 byte, then the criteria table
  // (count u32, first criterion: kind, series, flag, id 16, values count ...).
  const Row rows[] = {
      {"tag", 0, 'x', false},
      {"version", 3, 2, false},
      {"length", 4, 0xFF, false},
      {"checksum", 8, 0x00, false},
      {"a body byte without its checksum", 40, 0x5A, false},
      {"revision digest", 12, 0x00, true},
      {"view 9", 28, 9, true},
      {"criteria count huge", 32, 0xFF, true},
      {"criterion kind 0", 33, 0, true},
      {"criterion kind 99", 33, 99, true},
      {"exclusive feature with a series", 34, 13, true},
  };
  // Each row changes one byte of a fresh copy. Numbers are stored low byte first, so the criteria
  // count fills offsets 29 to 32, and 0xFF at 32 turns 8 into 0xFF000008.
  for (const Row& r : rows) {
    std::vector<unsigned char> b = good;
    // A byte that happens to hold the row's value already gets the next one, so the copy always
    // differs from the good buffer.
    b[r.offset] = b[r.offset] == r.value ? static_cast<unsigned char>(r.value + 1) : r.value;
    // Must stay off for the checksum row: recomputing would overwrite the damage and make the
    // buffer good again.
    if (r.fixCrc) FixCrc(b);
    std::unique_ptr<PLMCfgInObject> o;
    EXPECT_EQ(ReadBack(b, o), E_UNABLE_TO_READ_COMPILED_FORM) << r.what;
    EXPECT_FALSE(o) << r.what;
  }
  // One byte too many is refused as well, so the buffer has to end exactly where the content does.
  std::vector<unsigned char> longer = good;
  longer.push_back(0);
  std::unique_ptr<PLMCfgInObject> o;
  EXPECT_EQ(ReadBack(longer, o), E_UNABLE_TO_READ_COMPILED_FORM);

  // Fields inside the entries, found by their encoding: the first entry's
  // domain, and the open range [4..) of criterion 3, whose upper value must
  // be written as zero.
  auto find = [&](const std::vector<unsigned char>& in_needle) {
    auto at = std::search(good.begin(), good.end(), in_needle.begin(), in_needle.end());
    EXPECT_NE(at, good.end());
    return static_cast<size_t>(at - good.begin());
  };
  // The needle starts with the criterion index 3 in four bytes and holds the range count 1 and the
  // lower bound 4. Offset 25 from its start lies in the upper value. The search takes the first
  // match, so a needle must be long enough not to match earlier bytes.
  const size_t openRange = find({3, 0, 0, 0, 3, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const size_t firstEntry = find({2, 0, 0, 0, 0, 2, 0, 0, 0});  // domain 2, view 0, two changes
  const struct {
    const char* what;
    size_t offset;
    std::vector<unsigned char> value;
  } entryRows[] = {
      {"open upper bound with an upper value", openRange + 25, {1}},
      {"entry domain 6", firstEntry, {6}},
      {"entry domain -1", firstEntry, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& r : entryRows) {
    std::vector<unsigned char> b = good;
    // Overwrites in place and keeps the size. Domain 6 needs only the low byte of the stored 2,
    // while -1 needs all four bytes.
    std::copy(r.value.begin(), r.value.end(), b.begin() + static_cast<long>(r.offset));
    FixCrc(b);
    EXPECT_EQ(ReadBack(b, o), E_UNABLE_TO_READ_COMPILED_FORM) << r.what;
    EXPECT_FALSE(o) << r.what;
  }
}

// Content that breaks the invariants is refused on write and, written by
// hand (bytes patched under a valid checksum), on read.
TEST(PLMCfgCompiledBinaryParser, InvalidContentIsRefused) {
  struct Row {
    const char* what;
    // The lambdas below capture nothing, which lets them convert to this plain function pointer.
    void (*spoil)(PLMCfgFltEffectivity&);
  };
  // The cube was filled in criterion order, so sop[0][k] is the literal on criterion k. A change
  // of order in Sample would aim these rows at the wrong literals.
  const Row rows[] = {
      {"option out of range", [](PLMCfgFltEffectivity& e) { e.Entries()[0].models[1].sop[0][0].options = {0, 3}; }},
      {"options not ascending", [](PLMCfgFltEffectivity& e) { e.Entries()[0].models[1].sop[0][0].options = {2, 0}; }},
      {"range upside down", [](PLMCfgFltEffectivity& e) { e.Entries()[0].models[1].sop[0][4].ranges = {{5, true, 4}}; }},
      {"ranges overlapping", [](PLMCfgFltEffectivity& e) {
         // Upper bounds are inclusive: [1..5] and [5..) share the value 5.
         e.Entries()[0].models[1].sop[0][2].ranges = {{1, true, 5}, {5, false, 0}};
       }},
      {"tree cycle", [](PLMCfgFltEffectivity& e) { e.Criteria()[6].keys = {1, 0}; }},
      {"entries out of order", [](PLMCfgFltEffectivity& e) { std::swap(e.Entries()[0], e.Entries()[1]); }},
      {"other-models function with a model", [](PLMCfgFltEffectivity& e) { e.Entries()[0].models[0].model = G(8); }},
      {"criterion index", [](PLMCfgFltEffectivity& e) { e.Entries()[0].models[1].sop[0][7].criterion = 8; }},
      {"view of a single-view binary", [](PLMCfgFltEffectivity& e) { e.SetCompiledView(1); }},
      {"domain beyond 5", [](PLMCfgFltEffectivity& e) {
         // Changes all three entries of domain 5, so the order stays 2, 2, 2, 6, 6, 6 and only the
         // domain number is wrong.
         for (auto& en : e.Entries()) if (en.domain == 5) en.domain = 6;
       }},
  };
  for (const Row& r : rows) {
    PLMCfgFltEffectivity e = Sample();
    r.spoil(e);
    EXPECT_EQ(e.Validate(), E_FAIL) << r.what;
    PLMCfgBioBufferOut out;
    EXPECT_EQ(PLMCfgCompiledBinaryParser::Write(e, out), E_INVALIDARG) << r.what;
    // A refused write must leave no partial output behind.
    EXPECT_EQ(out.GetSize(), 0u) << r.what;
  }
}

TEST(PLMCfgCompiledBinaryParser, RevisionPointsIntoTheBytesAndFollowsTheCriteria) {
  std::vector<unsigned char> bytes = Bytes(Sample());
  std::unique_ptr<PLMCfgBioBuffer> view(PLMCfgBioBuffer::CreateView(bytes.data(), bytes.size()));
  const unsigned char* rev = nullptr;
  ASSERT_EQ(PLMCfgCompiledBinaryParser::ReadConfigRev(*view, rev), S_OK);
  // The revision is not copied: the pointer leads past the 12-byte header into the caller's bytes,
  // so it is good only while those bytes live unchanged.
  EXPECT_EQ(rev, bytes.data() + 12);
  EXPECT_EQ(view->isReadValid(1), 1);

  PLMCfgFltEffectivity other = Sample();  // other functions, same criteria: same revision
  other.Entries().pop_back();
  std::vector<unsigned char> b2 = Bytes(other);
  EXPECT_TRUE(std::equal(rev, rev + 16, b2.data() + 12));
  other.Criteria()[0].values.push_back(G(99));  // one option more: another revision
  std::vector<unsigned char> b3 = Bytes(other);
  EXPECT_FALSE(std::equal(rev, rev + 16, b3.data() + 12));
  // The same table is told by its bytes, the digest alone is not enough.
  typedef PLMCfgCompiledBinaryParser P;
  EXPECT_TRUE(P::SameCriteria(bytes.data(), bytes.size(), b2.data(), b2.size()));
  EXPECT_FALSE(P::SameCriteria(bytes.data(), bytes.size(), b3.data(), b3.size()));
  std::vector<unsigned char> flipped = bytes;
  // 29 is the start of the table, 4 the count, 3 the kind, series and flag, and 15 the last byte
  // of the id. Offset 51 thus turns G(1) into G(0).
  flipped[29 + 4 + 3 + 15] ^= 1;  // the first criterion's GUID, the digest kept
  EXPECT_FALSE(P::SameCriteria(bytes.data(), bytes.size(), flipped.data(), flipped.size()));
  EXPECT_FALSE(P::SameCriteria(bytes.data(), bytes.size(), bytes.data(), 40));  // cut inside the table

  // Twenty bytes hold the whole header but only 8 of the 16 revision bytes.
  std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + 20);
  PLMCfgBioBuffer bad(cut.data(), cut.size());
  // Any non-null address serves as a marker here. It is compared and never dereferenced, and shows
  // that a failed call leaves the output pointer alone.
  const unsigned char* untouched = reinterpret_cast<const unsigned char*>(&cut);
  const unsigned char* before = untouched;
  EXPECT_EQ(PLMCfgCompiledBinaryParser::ReadConfigRev(bad, untouched), E_UNABLE_TO_READ_COMPILED_FORM);
  EXPECT_EQ(untouched, before);
  EXPECT_EQ(bad.isReadValid(1), 0);
}

TEST(PLMCfgCompiledBinaryParser, ValuatedDomainsAreAppended) {
  std::vector<unsigned char> bytes = Bytes(Sample());
  PLMCfgBioBuffer buf(bytes.data(), bytes.size());
  PLMCfgInListVal list(PLMCfgInIntHolder::sType());
  // The 7 put in first must survive: the call appends, giving 7, 2, 5. Each domain appears once
  // although it has three entries.
  list.PutBack(PLMCfgInIntHolder(7));
  ASSERT_EQ(PLMCfgCompiledBinaryParser::GetValuatedDomains(buf, list), S_OK);
  ASSERT_EQ(list.GetLength(), 3);
  EXPECT_EQ(static_cast<const PLMCfgInIntHolder*>(list.Get(1))->getValue(), 2);
  EXPECT_EQ(static_cast<const PLMCfgInIntHolder*>(list.Get(2))->getValue(), 5);
  // Domain 5 held already: the decoupling form lists the domains as they are.
  PLMCfgInListVal dec(PLMCfgInIntHolder::sType());
  ASSERT_EQ(PLMCfgCompiledBinaryParser::GetValuatedDomainsForDecoupling(buf, dec), S_OK);
  EXPECT_EQ(dec.GetLength(), 2);
  PLMCfgBioBuffer empty;
  EXPECT_EQ(PLMCfgCompiledBinaryParser::GetValuatedDomains(empty, list), E_UNABLE_TO_READ_COMPILED_FORM);
  EXPECT_EQ(list.GetLength(), 3);
  PLMCfgBioBuffer* none = nullptr;
  EXPECT_EQ(PLMCfgCompiledBinaryParser::GetValuatedDomains(none, list), E_INVALIDARG);
}

}  // namespace

namespace {
// CRC-32 (IEEE, reflected) over the bytes after the 12-byte header, stored at 8.
void FixCrc(std::vector<unsigned char>& b) {
  // Expects at least the 12 header bytes. Tag, version and length lie outside the sum, so changing
  // them does not alter the checksum.
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 12; i < b.size(); ++i) {
    crc ^= b[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) b[8 + i] = static_cast<unsigned char>(crc >> (8 * i));
}
}  // namespace
