// The stored forms of records made from XML, pinned: the binary expression,
// the compiled binary (both as their base64 texts) and the dependency lists
// of each record must stay byte for byte what they are, whatever way the
// record road computes them. Each record is folded into one 64-bit digest;
// on a mismatch the test prints every digest it computed, in the table's
// form.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ORXCfgExpressionKernelServicesTestSupport.h"

using namespace kernel_test;
using KS = ORXCfgExpressionKernelServices;

namespace {

// FNV-1a over every stored field of a record and the call's code.
uint64_t Digest(HRESULT in_rc, const ORXCfgExpressionData& in_record) {
  // These are the standard 64-bit FNV-1a offset basis and prime. The multiplication wraps modulo
  // 2^64, which is defined behaviour for an unsigned type.
  uint64_t h = 14695981039346656037ull;
  auto add = [&h](const std::string& in_text) {
    // Reading each byte as unsigned char matters: a plain char may be signed, and a byte above
    // 0x7F would then be sign-extended and flip the upper bits of h as well.
    for (unsigned char c : in_text) h = (h ^ c) * 1099511628211ull;
    // The byte 0xFF occurs neither in base64 nor in valid UTF-8, so no field text can imitate the
    // end of a field: "ab" then "c" gives another digest than "a" then "bc".
    h = (h ^ 0xFF) * 1099511628211ull;  // field separator
  };
  add(std::to_string(static_cast<long>(in_rc)));
  add(in_record.expressionBin.str());
  add(in_record.compiledBin.str());
  // UUIDs go in as they are stored, so a list with the same members in another order gives another
  // digest. The "|" after each list makes a UUID that moves from the end of one list to the start
  // of the next visible too.
  for (const auto* list : {&in_record.m_expressionCriteria, &in_record.m_expressionImpactingCriteria,
                           &in_record.m_expressionCriteriaDictionaries}) {
    for (const ORXUnicodeString& uuid : *list) add(uuid.str());
    add("|");
  }
  return h;
}

// A failed or empty result still yields a digest, that of a default record, so the caller's table
// keeps one entry per case and the remaining cases are still computed. That is also why the code
// is checked with EXPECT_EQ and not with ASSERT_EQ, which cannot be used in a function returning a
// value.
uint64_t RecordDigest(const ORXCfgExpressionContext& in_dicos, const ORXUnicodeString& in_xml, int in_domain) {
  std::vector<ORXCfgExpressionData> records;
  const HRESULT rc = KS::setEffectivitiesExpressionData(in_dicos, std::vector<ORXUnicodeString>{in_xml},
                                                        ORXCfgDiversityDomain(in_domain), records);
  EXPECT_EQ(rc, S_OK) << in_xml;
  return Digest(rc, records.empty() ? ORXCfgExpressionData() : records[0]);
}

std::string Units(const char* in_model, int in_from, int in_to) {
  return std::string("<SerialSeries Type=\"Unit\" Name=\"") + in_model + "\"><Range From=\"" +
         std::to_string(in_from) + "\" To=\"" + std::to_string(in_to) + "\"/></SerialSeries>";
}

// Random criteria on Bike and Car: options, unit ranges, And, Or, Not.
struct Generator {
  // The C++ standard fixes the numbers mt19937 yields for a seed, but not those of its
  // distributions, hence the plain remainder in Pick. Each Pick moves the generator on, so adding,
  // dropping or reordering a call changes what later calls draw, and with it the pinned digests.
  std::mt19937 rng{20261228};
  // Gives 0 to in_n - 1; in_n must be positive.
  int Pick(int in_n) { return static_cast<int>(rng() % static_cast<unsigned>(in_n)); }

  std::string Leaf(int in_model) {  // 0 Bike, 1 Car, 2 either
    const int model = in_model == 2 ? Pick(2) : in_model;
    // One leaf in five is a unit range. It starts at 0 to 3 and spans up to three more: from = 3
    // with a second draw of 3 gives 3 to 6.
    const int r = Pick(5);
    if (r == 4) {
      const int from = Pick(4);
      return Units(model ? "Car" : "Bike", from, from + Pick(4));
    }
    // r is 0 to 3 from here on, since 4 has returned: odd values give Electric and even ones
    // Petrol, while for Bike r is a valid index into kBike.
    if (model == 1) return Opt("Engine", r % 2 ? "Electric" : "Petrol");
    static const char* const kBike[4][2] = {{"Color", "Red"}, {"Color", "Blue"}, {"Extras", "Bell"}, {"Extras", "Light"}};
    return Opt(kBike[r][0], kBike[r][1]);
  }

  // Out of ten draws four make a leaf, two an And, three an Or and one a Not. Each level lowers
  // in_depth and depth 0 forces a leaf, so a depth of 3 gives at most 2 * 2 * 2 = 8 leaves. The
  // draw is made before the depth test, so it is spent at depth 0 as well.
  std::string Criteria(int in_model, int in_depth) {
    const int r = Pick(10);
    if (in_depth == 0 || r < 4) return Leaf(in_model);
    if (r < 6) return And(Criteria(in_model, in_depth - 1), Criteria(in_model, in_depth - 1));
    if (r < 9) return Or(Criteria(in_model, in_depth - 1), Criteria(in_model, in_depth - 1));
    return Not(Criteria(in_model, in_depth - 1));
  }

  ORXUnicodeString Effectivity() {
    std::string body;
    if (Pick(3) == 0) body += "<Global>" + Criteria(2, 3) + "</Global>";
    // Without a Global part the Bike context is added and, by short-circuit, no number is drawn.
    // This keeps the body from ever being empty.
    if (body.empty() || Pick(2)) body += Ctx("Bike", Criteria(0, 3));
    if (Pick(2)) body += Ctx("Car", Criteria(1, 3));
    return Eff(body);
  }
};

// The effectivity of bench/bench_second_road on a model of n criteria: n/10
// features of 12 options, exclusive and not by turns; an Or of 10 Ands, And r
// taking option (r + f) % 12 of feature f.
void RowsModel(int in_criteria, ORXCfgExpressionContext& out_dicos, ORXUnicodeString& out_xml) {
  auto id = [](long n) {
    char b[64];
    std::snprintf(b, sizeof b, "00000000-0000-0000-0000-%012ld", n);
    return std::string(b);
  };
  const int features = in_criteria / 10;
  // Ids start at 100, clear of the model's id 1, and each feature uses 13 of them: F0 gets 100 and
  // its options 101 to 112, F1 gets 113.
  long next = 100;
  std::string dico = "<ModelDictionary Name=\"M\" Id=\"" + id(1) + "\">";
  for (int f = 0; f < features; ++f) {
    dico += "<Feature Name=\"F" + std::to_string(f) + "\" Id=\"" + id(next++) + "\" Exclusive=\"" +
            (f % 2 == 0 ? "true" : "false") + "\">";
    for (int o = 0; o < 12; ++o) dico += "<Option Name=\"O" + std::to_string(o) + "\" Id=\"" + id(next++) + "\"/>";
    dico += "</Feature>";
  }
  out_dicos.listXMLDicos.push_back(ORXUnicodeString(dico + "</ModelDictionary>"));
  std::string rows = "<Or>";
  for (int r = 0; r < 10; ++r) {
    rows += "<And>";
    // Row 3 takes O3 of F0, O4 of F1 and so on, and wraps to O0 at F9. With ten rows and twelve
    // options, two rows never share an option of the same feature.
    for (int f = 0; f < features; ++f)
      rows += Opt(("F" + std::to_string(f)).c_str(), ("O" + std::to_string((r + f) % 12)).c_str());
    rows += "</And>";
  }
  // The root element is spelled out because Eff writes no Domain attribute.
  out_xml = ORXUnicodeString("<EffectivityExpression Domain=\"2\">" + Ctx("M", rows + "</Or>") +
                             "</EffectivityExpression>");
}

// The vectors are compared with their lengths, so a new case without a pinned digest fails too.
// Three digests are printed to a line, like the tables below.
void ExpectDigests(const std::vector<uint64_t>& in_found, const std::vector<uint64_t>& in_pinned) {
  if (in_found == in_pinned) return;
  std::string table;
  for (size_t i = 0; i < in_found.size(); ++i) {
    char b[40];
    std::snprintf(b, sizeof b, "0x%016" PRIx64 "ull,%s", in_found[i], i % 3 == 2 ? "\n" : " ");
    table += b;
  }
  ADD_FAILURE() << "stored forms changed; digests now:\n" << table;
}

}  // namespace

TEST(ORXCfgExpressionKernelServicesStoredForms, HandWrittenEffectivities) {
  const ORXCfgExpressionContext dicos = Dicos({"Bike.xml", "Car.xml"});
  const std::string red = Opt("Color", "Red"), blue = Opt("Color", "Blue"), bell = Opt("Extras", "Bell"),
                    light = Opt("Extras", "Light"), petrol = Opt("Engine", "Petrol"),
                    electric = Opt("Engine", "Electric");
  const struct {
    ORXUnicodeString xml;
    int domain;
  } cases[] = {
      {Eff(Ctx("Bike", red)), 2},
      {Eff(Ctx("Bike", Or(And(red, bell), And(blue, light)))), 2},              // disjoint rows
      {Eff(Ctx("Bike", Or(red, Not(blue)))), 2},                                // overlapping rows
      {Eff(Ctx("Bike", Or(And(red, bell), And(red, Not(light))))), 2},          // rows that merge
      {Eff(Ctx("Bike", And(Or(red, bell), Or(blue, light)))), 2},              // no rows
      {Eff(Ctx("Bike", Or(red, Units("Bike", 2, 5)))), 2},                      // mixed kinds
      {Eff(Ctx("Bike", red) + Ctx("Car", petrol)), 2},                          // two models
      {Eff(Ctx("Bike", Or(red, Not(red))) + Ctx("Car", Or(petrol, electric))), 2},  // equal functions
      {Eff("<Global>" + Or(red, petrol) + "</Global>"), 3},
      {Eff("<Global>" + bell + "</Global>" + Ctx("Bike", Or(red, blue))), 2},
      {Eff(Ctx("Bike", And(red, Units("Bike", 1, 3)))), 4},
      {Eff(Ctx("Car", electric)), 5},
      {Eff(Ctx("Bike", And(red, blue))), 2},                                    // FALSE
  };
  std::vector<uint64_t> found;
  // Digests are matched to cases by position, so a case inserted in the middle needs its digest at
  // the same place in the table.
  for (const auto& c : cases) found.push_back(RecordDigest(dicos, c.xml, c.domain));
  ExpectDigests(found, {
      0x4de66159a6a028e7ull, 0x19b8b4de6a3b8a42ull, 0xf7cdd9f5c93056f3ull,
      0x3bf0c77b10779fd1ull, 0x1e9fa053c4d6ba8eull, 0x1b019e941e04c097ull,
      0xe1b5478454261c9bull, 0x622cd7b4d7b0b9f9ull, 0x89646f136ef1b892ull,
      0x6eaf1a643f7b1314ull, 0xb03b32b5578a7aa6ull, 0x3b6ad0201704c101ull,
      0xc4ef0738cf77fe54ull,
  });
}

TEST(ORXCfgExpressionKernelServicesStoredForms, RandomEffectivities) {
  const ORXCfgExpressionContext dicos = Dicos({"Bike.xml", "Car.xml"});
  Generator gen;
  std::vector<uint64_t> found;
  for (int i = 0; i < 60; ++i) {
    static const int kDomains[5] = {2, 2, 2, 4, 5};
    // The domain is drawn in a statement of its own, before the effectivity. Inside the call's
    // argument list the order of the two draws would be up to the compiler.
    const int domain = kDomains[gen.Pick(5)];
    found.push_back(RecordDigest(dicos, gen.Effectivity(), domain));
  }
  // Repeated values are no mistake: different draws can end in the same stored forms.
  // 0x928ba57858d59775 occurs twice here, and 0x4de66159a6a028e7 is also the first digest of the
  // handwritten cases.
  ExpectDigests(found, {
      0x3097f101d2295145ull, 0x61aed5fd20f65872ull, 0x78308996aef4a27dull,
      0x7bd3b06182809978ull, 0xdc5a2023bfd011bbull, 0x9e07c9c51cb84efcull,
      0xbcdbbd649cd52cfaull, 0x237d98d990d713b2ull, 0xb8da8671060f3939ull,
      0xc86b8de51e1c15d7ull, 0x928ba57858d59775ull, 0x6207d8d263538316ull,
      0x1d24121bf04d3951ull, 0xc77a1469cceaa012ull, 0xfcdd35da7ed1c6fdull,
      0x9cd5875bb004831dull, 0xade1121cfb4a9162ull, 0xb68444fd83c4e0c0ull,
      0xd84e1df664dbce23ull, 0x305b0a0fe3c5be26ull, 0x36660773c924bd97ull,
      0xdfe40d6a63fc5f4full, 0x38d80ebf7a3bfc47ull, 0x7ca8ce0196d038ffull,
      0x9433be8b4bcec143ull, 0x928ba57858d59775ull, 0x905ab19b5e7b4376ull,
      0xea8d6c818570ddfcull, 0xed0c61557172fed3ull, 0x3686f00a9ef81e3aull,
      0x75da5e2b7fe3c233ull, 0x8c1d1f439ed6e1f7ull, 0xff4ea82d0ef09169ull,
      0x53cd60d8d78c0657ull, 0x4914c0261b9c923aull, 0xbd1fe91c04cdc94aull,
      0xb7e58d89c0ab9c4cull, 0x3a44e3dbfd65c9b5ull, 0x56e8856711ce4cebull,
      0xc444a217457666deull, 0x3633e7e268396c79ull, 0x64f46ed4da389459ull,
      0x23a758db88a1e2e1ull, 0xd33f4d286d99adbcull, 0x4de66159a6a028e7ull,
      0xa69756f619174fb0ull, 0xc79563ed1feaf4daull, 0x2fd70f1986a31011ull,
      0x6236934c45ddb2a7ull, 0xb055b6f92ba5b338ull, 0x12ea5d0d9a1d2b82ull,
      0x7fca1f7e01cf56bfull, 0x353ecf10fe664836ull, 0x68f94d94680bf129ull,
      0x722974402fd7ee96ull, 0xb43cb4f79b5883beull, 0x3131c3d3982fb73dull,
      0xacb6da7348364a4dull, 0x7ad6293bbd596532ull, 0x34193c5cda7c1ec4ull,
  });
}

TEST(ORXCfgExpressionKernelServicesStoredForms, RowsOfTheSecondRoadBenchmark) {
  std::vector<uint64_t> found;
  // With 10 criteria each of the ten Ands has one option, with 100 it has ten. The context is new
  // for each size because RowsModel appends its dictionary, and both dictionaries carry the same
  // name and ids.
  for (int criteria : {10, 100}) {
    ORXCfgExpressionContext dicos;
    ORXUnicodeString xml;
    RowsModel(criteria, dicos, xml);
    found.push_back(RecordDigest(dicos, xml, 2));
  }
  ExpectDigests(found, {
      0xe962ce9c95820a92ull, 0x4b42cf34ab8b84edull,
  });
}
