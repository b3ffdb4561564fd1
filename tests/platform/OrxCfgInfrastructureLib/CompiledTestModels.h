#pragma once
// Small compiled binaries made by hand for the comparison and classification
// tests, and their meaning by enumeration.
//
// The universe: models M1, M2 and "another model" (M3, listed by no binary),
// and the criteria
//   0 A   exclusive feature, options a0 a1 a2 (a binary may list them in any order)
//   1 B   exclusive feature, options b0 b1
//   2 C   non-exclusive feature, options c0 c1
//   3 U   units of M1, values -1..3
//   4 D   the global date, values 5 15 25 (boundaries 10, 20)
//   5 MD  M1's contextual date, values 50 150 (boundary 100)
//   6 T   M1's product-state tree: t0 > t1 > t2, t0 > t3
//   7 N   an opaque named effectivity
// A configuration gives each criterion one value; in mode 0 the exclusive
// features are independent switches (a bit mask of options).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "ORXBinary.h"
#include "ORXCfgTypesConversionServices.h"
#include "PLMCfgBioBufferOut.h"
#include "PLMCfgCompiledBinaryParser.h"
#include "PLMCfgFltEffectivity.h"

namespace compiled_test {

inline PLMCfgInGuid G(unsigned char n) {
  unsigned char b[16] = {0x5C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  b[15] = n;
  return PLMCfgInGuid(b);
}
enum : unsigned char { kM1 = 1, kM2 = 2, kM3 = 3, kA = 10, kB = 20, kC = 30, kTree = 40, kN = 50, kOpt = 100 };
enum Crit : uint32_t { A = 0, B, C, U, D, MD, T, N, kCritCount };

const std::vector<int64_t> kUnitValues{-1, 0, 1, 2, 3};
const std::vector<int64_t> kDateValues{5, 15, 25};
const std::vector<int64_t> kModelDateValues{50, 150};
const std::vector<int64_t> kTreeParents{-1, 0, 1, 0};

// One configuration: the model (1..3), then one value per criterion. For A
// and B: the option index (mode 1) or a bit mask (mode 0); C and N: bit masks;
// U, D, MD: a value; T: the element.
struct Config {
  int model = 1;
  int64_t v[kCritCount] = {};
};

// A binary as built here: its criteria table lists A's options in the order
// perm (perm[i] = which a-option is at index i).
struct Binary {
  PLMCfgFltEffectivity eff;
  std::vector<uint32_t> permA{0, 1, 2};
};

inline std::vector<PLMCfgFltCriterion> Table(const std::vector<uint32_t>& permA) {
  std::vector<PLMCfgFltCriterion> t(kCritCount);
  t[A].kind = PLMCfgFltCriterion::kExclusiveFeature;
  t[A].id = G(kA);
  for (uint32_t p : permA) t[A].values.push_back(G(static_cast<unsigned char>(kOpt + p)));
  t[B].kind = PLMCfgFltCriterion::kExclusiveFeature;
  t[B].id = G(kB);
  t[B].values = {G(kOpt + 10), G(kOpt + 11)};
  t[C].kind = PLMCfgFltCriterion::kFeature;
  t[C].id = G(kC);
  t[C].values = {G(kOpt + 20), G(kOpt + 21)};
  t[U].kind = PLMCfgFltCriterion::kUnit;
  t[U].series = 13;
  t[U].id = G(kM1);
  t[D].kind = PLMCfgFltCriterion::kDate;
  t[MD].kind = PLMCfgFltCriterion::kDate;
  t[MD].id = G(kM1);
  t[T].kind = PLMCfgFltCriterion::kTree;
  t[T].series = 18;
  t[T].id = G(kM1);
  for (unsigned char e = 0; e < 4; ++e) t[T].values.push_back(G(static_cast<unsigned char>(kTree + e)));
  t[T].keys = kTreeParents;
  t[N].kind = PLMCfgFltCriterion::kNamedEff;
  t[N].id = G(kN);
  return t;
}

inline bool InTree(int64_t e, uint32_t root, bool sub) {
  if (e == root) return true;
  if (!sub) return false;
  for (int64_t p = kTreeParents[static_cast<size_t>(e)]; p >= 0; p = kTreeParents[static_cast<size_t>(p)])
    if (p == root) return true;
  return false;
}

inline bool InRanges(int64_t v, const std::vector<PLMCfgFltRange>& rs) {
  for (const PLMCfgFltRange& r : rs)
    if (v >= r.from && (!r.hasTo || v <= r.to)) return true;
  return false;
}

inline bool EvalLiteral(const Binary& b, const PLMCfgFltLiteral& l, const Config& c, bool valid) {
  switch (l.criterion) {
    case A:
    case B:
      for (uint32_t o : l.options) {
        int64_t opt = l.criterion == A ? b.permA[o] : o;
        if (valid ? c.v[l.criterion] == opt : ((c.v[l.criterion] >> opt) & 1)) return true;
      }
      return false;
    case C: return (((c.v[C] >> l.option) & 1) != 0) == l.positive;
    case N: return (c.v[N] != 0) == l.positive;
    case T:
      for (const auto& it : l.items)
        if (InTree(c.v[T], it.first, it.second)) return true;
      return false;
    default: return InRanges(c.v[l.criterion], l.ranges);
  }
}

inline bool EvalSop(const Binary& b, const PLMCfgFltSop& sop, const Config& c, bool valid) {
  for (const PLMCfgFltCube& cube : sop) {
    bool all = true;
    for (const PLMCfgFltLiteral& l : cube) all = all && EvalLiteral(b, l, c, valid);
    if (all) return true;
  }
  return false;
}

// The binary's meaning for one view: every domain's function on the model.
inline bool Eval(const Binary& b, int view, const Config& c, bool valid) {
  bool any = false;
  for (const PLMCfgFltEntry& e : b.eff.Entries()) {
    if (e.view != view) continue;
    any = true;
    if (!EvalSop(b, e.FunctionOf(G(static_cast<unsigned char>(c.model))), c, valid)) return false;
  }
  return any;
}

// Every configuration (mode 1: valid ones; mode 0: switches).
inline std::vector<Config> AllConfigs(bool valid) {
  std::vector<Config> out;
  const int nA = valid ? 3 : 8, nB = valid ? 2 : 4;
  for (int m = 1; m <= 3; ++m)
    for (int a = 0; a < nA; ++a)
      for (int b = 0; b < nB; ++b)
        for (int cc = 0; cc < 4; ++cc)
          for (int64_t u : kUnitValues)
            for (int64_t d : kDateValues)
              for (int64_t md : kModelDateValues)
                for (int t = 0; t < 4; ++t)
                  for (int n = 0; n < 2; ++n) {
                    Config c;
                    c.model = m;
                    c.v[A] = a; c.v[B] = b; c.v[C] = cc; c.v[U] = u; c.v[D] = d; c.v[MD] = md; c.v[T] = t; c.v[N] = n;
                    out.push_back(c);
                  }
  return out;
}

// Literal makers, by criterion.
inline PLMCfgFltLiteral Options(uint32_t crit, std::vector<uint32_t> opts) {
  PLMCfgFltLiteral l;
  l.criterion = crit;
  std::sort(opts.begin(), opts.end());
  l.options = opts;
  return l;
}
inline PLMCfgFltLiteral Bit(uint32_t crit, uint32_t option, bool positive) {
  PLMCfgFltLiteral l;
  l.criterion = crit;
  l.option = option;
  l.positive = positive;
  return l;
}
inline PLMCfgFltLiteral Range(uint32_t crit, int64_t from, bool hasTo, int64_t to) {
  PLMCfgFltLiteral l;
  l.criterion = crit;
  PLMCfgFltRange r;
  r.from = from;
  r.hasTo = hasTo;
  r.to = to;
  l.ranges.push_back(r);
  return l;
}
inline PLMCfgFltLiteral TreeItem(uint32_t element, bool sub) {
  PLMCfgFltLiteral l;
  l.criterion = T;
  l.items.emplace_back(element, sub);
  return l;
}

// A binary with one entry per (domain, view) given; functions per model:
// index 0 the "other models" function, then M1 and M2 when given.
struct EntrySpec {
  int domain = 2;
  int view = 0;
  PLMCfgFltSop others;
  std::vector<std::pair<unsigned char, PLMCfgFltSop>> models;  // ascending model numbers
};
inline std::unique_ptr<Binary> Make(int compiledView, const std::vector<EntrySpec>& specs,
                                    std::vector<uint32_t> permA = {0, 1, 2}) {
  auto b = std::make_unique<Binary>();
  b->permA = permA;
  b->eff.SetCompiledView(compiledView);
  b->eff.Criteria() = Table(permA);
  for (const EntrySpec& s : specs) {
    PLMCfgFltEntry e;
    e.domain = s.domain;
    e.view = s.view;
    e.models.push_back(PLMCfgFltModelFunction{PLMCfgInGuid(), s.others});
    for (const auto& m : s.models) e.models.push_back(PLMCfgFltModelFunction{G(m.first), m.second});
    b->eff.Entries().push_back(e);
  }
  return b;
}

inline ORXBinary Bytes(const Binary& b) {
  PLMCfgBioBufferOut out;
  EXPECT_EQ(PLMCfgCompiledBinaryParser::Write(b.eff, out), S_OK);
  return ORXCfgTypesConversionServices::ConvertBinary(out);
}

// A random literal of A's option set written in the binary's own indexes.
inline PLMCfgFltLiteral RandomLiteral(std::mt19937& rng, uint32_t crit) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  switch (crit) {
    case A: {
      std::vector<uint32_t> o;
      int mask = 1 + pick(6);  // a non-empty proper subset of 3
      for (uint32_t i = 0; i < 3; ++i)
        if ((mask >> i) & 1) o.push_back(i);
      return Options(A, o);
    }
    case B: return Options(B, {static_cast<uint32_t>(pick(2))});
    case C: return Bit(C, static_cast<uint32_t>(pick(2)), pick(2) == 0);
    case N: return Bit(N, 0, pick(2) == 0);
    case T: return TreeItem(static_cast<uint32_t>(pick(4)), pick(2) == 0);
    default: {  // U, D, MD: one of a few ranges on their boundary points
      struct R { int64_t from; bool hasTo; int64_t to; };
      static const std::vector<R> u{{0, true, 0}, {1, true, 2}, {2, false, 0}, {INT64_MIN, true, 0}, {0, true, 3}};
      static const std::vector<R> d{{INT64_MIN, true, 9}, {10, true, 19}, {10, false, 0}, {20, false, 0}, {INT64_MIN, true, 19}};
      static const std::vector<R> md{{INT64_MIN, true, 99}, {100, false, 0}};
      const std::vector<R>& rs = crit == U ? u : crit == D ? d : md;
      const R& r = rs[static_cast<size_t>(pick(static_cast<int>(rs.size())))];
      return Range(crit, r.from, r.hasTo, r.to);
    }
  }
}

inline PLMCfgFltSop RandomSop(std::mt19937& rng, const std::vector<uint32_t>& crits) {
  PLMCfgFltSop sop;
  int cubes = static_cast<int>(rng() % 4);  // 0: FALSE
  for (int k = 0; k < cubes; ++k) {
    PLMCfgFltCube cube;
    for (uint32_t c : crits)
      if (rng() % 3 == 0) cube.push_back(RandomLiteral(rng, c));
    sop.push_back(cube);
  }
  return sop;
}

}  // namespace compiled_test
