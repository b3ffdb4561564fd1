// Bit encoding of domains: prefix-coded exclusive features, one bit per
// option elsewhere, saturating binary positions for ordered criteria and
// preorder numbers for tree series.
#include "PLMCfgCoreEncoding.h"

#include <algorithm>
#include <functional>

namespace PLMCfgCore {

namespace {

// Smallest k with 2^k >= n, so n = 5 gives 3 and n = 1 gives 0. A domain with a single value
// therefore takes no variables.
uint32_t CeilLog2(uint64_t n) {
  uint32_t k = 0;
  while ((uint64_t(1) << k) < n) ++k;
  return k;
}

// Exclusive feature of n options on k bits: number of options with k-bit codes.
uint64_t LongCodes(uint32_t n, uint32_t k) { return 2 * uint64_t(n) - (uint64_t(1) << k); }

}  // namespace

// True when each option owns a variable. An exclusive feature switches to this layout in kFree
// mode, where several options or none may be set, which a single packed code could not express.
bool Encoding::FreeBits(const DomainInfo& in_d) const {
  return in_d.desc.kind == DomainKind::kFeature ||
         (in_d.desc.kind == DomainKind::kExclusiveFeature && m_mode == ValidityMode::kFree);
}

bool Encoding::IsEvolution(uint32_t d) const {
  return d < m_domains.size() &&
         (m_domains[d].desc.kind == DomainKind::kOrdered || m_domains[d].desc.kind == DomainKind::kTree);
}

// Validates and normalizes the domains, then assigns variables, then lays out the groups. Work
// happens in a local object and is moved out last, so after a failure out_encoding is empty rather
// than half built.
HRESULT Encoding::Build(const std::vector<DomainDesc>& in_domains, ValidityMode in_mode, Encoding& out_encoding) {
  out_encoding = Encoding();
  Encoding enc;
  enc.m_mode = in_mode;
  for (const DomainDesc& desc : in_domains) {
    DomainInfo info;
    info.desc = desc;
    switch (desc.kind) {
      case DomainKind::kExclusiveFeature:
      case DomainKind::kFeature:
        if (desc.size == 0 || desc.size > kMaxDomainSize) return E_INVALIDARG;
        break;
      case DomainKind::kOrdered: {
        std::vector<int64_t>& b = info.desc.boundaries;
        // Positions are found by binary search later, so the boundaries must be sorted and free of
        // duplicates. The sorting is done on the copy in info, not on the caller's list.
        std::sort(b.begin(), b.end());
        b.erase(std::unique(b.begin(), b.end()), b.end());
        if (!b.empty() && b.front() == kNoLowerBound) b.erase(b.begin());  // every value is >= it
        if (b.size() >= kMaxDomainSize) return E_INVALIDARG;
        // m boundaries cut the values into m + 1 positions: with 10, 20 and 30, position 0 is
        // below 10, position 1 is 10 to 19, position 2 is 20 to 29 and position 3 is 30 and up.
        info.desc.size = static_cast<uint32_t>(b.size()) + 1;  // positions
        info.desc.parents.clear();
        break;
      }
      case DomainKind::kTree: {
        uint32_t n = static_cast<uint32_t>(desc.parents.size());
        if (n == 0 || n > kMaxDomainSize || desc.size != n) return E_INVALIDARG;
        std::vector<std::vector<uint32_t>> children(n);
        std::vector<uint32_t> roots;
        for (uint32_t e = 0; e < n; ++e) {
          int32_t p = desc.parents[e];
          // A parent is -1 for a root or the index of another element; longer cycles pass this
          // test and are caught after the walk.
          if (p < -1 || p >= static_cast<int32_t>(n) || p == static_cast<int32_t>(e)) return E_INVALIDARG;
          if (p < 0)
            roots.push_back(e);
          else
            children[p].push_back(e);
        }
        info.pre.assign(n, 0);
        info.subtree.assign(n, 1);
        info.atPre.clear();
        // Iterative depth-first preorder; an element not reached lies on a cycle.
        std::vector<std::pair<uint32_t, size_t>> stack;
        for (auto it = roots.begin(); it != roots.end(); ++it) {
          info.pre[*it] = static_cast<uint32_t>(info.atPre.size());
          info.atPre.push_back(*it);
          stack.push_back({*it, 0});
          while (!stack.empty()) {
            auto& top = stack.back();
            if (top.second < children[top.first].size()) {
              // The child is read and the cursor advanced before push_back, which may reallocate
              // the stack and leave top dangling.
              uint32_t c = children[top.first][top.second++];
              info.pre[c] = static_cast<uint32_t>(info.atPre.size());
              info.atPre.push_back(c);
              stack.push_back({c, 0});
            } else {
              uint32_t e = top.first;
              stack.pop_back();
              // When an element is left, everything numbered since its own number is its subtree.
              // Parents {-1, 0, 0, 1} give the preorder 0, 1, 3, 2; element 1 is left with three
              // elements numbered and pre 1, so its subtree size is 2.
              info.subtree[e] = static_cast<uint32_t>(info.atPre.size()) - info.pre[e];
            }
          }
        }
        // Each element has one parent, so one on a cycle, or hanging below it, is not reachable
        // from a root. Parents {-1, 2, 1} number only element 0 and are rejected.
        if (info.atPre.size() != n) return E_INVALIDARG;
        break;
      }
    }
    enc.m_domains.push_back(std::move(info));
  }
  // Bits and variable order: variant domains first, then evolution domains.
  uint64_t next = 0;
  // Variable numbers follow the pass, not the domain index, so an evolution domain listed first
  // still lies below all the variant domains. Code that needs a domain's variables must go through
  // firstVar.
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t d = 0; d < enc.m_domains.size(); ++d) {
      DomainInfo& info = enc.m_domains[d];
      if (enc.IsEvolution(d) != (pass == 1)) continue;
      info.bits = enc.FreeBits(info) ? info.desc.size : CeilLog2(info.desc.size);
      info.firstVar = static_cast<BddVar>(next);
      next += info.bits;
      // Checking after each domain keeps the running total small enough for the narrowing casts.
      if (next > kMaxVariables) return E_INVALIDARG;
    }
  }
  enc.m_varCount = static_cast<uint32_t>(next);
  for (uint32_t d = 0; d < enc.m_domains.size(); ++d) {
    const DomainInfo& info = enc.m_domains[d];
    // Groups are stored in domain order, and m_firstGroup gives a domain's first one. A free-bit
    // domain gets one two-valued group per option; any other domain gets one group covering all
    // its values.
    enc.m_firstGroup.push_back(static_cast<uint32_t>(enc.m_groups.size()));
    if (enc.FreeBits(info)) {
      for (uint32_t o = 0; o < info.desc.size; ++o)
        enc.m_groups.push_back(EncodingGroup{d, o, true, info.firstVar + o, 1, 2});
    } else {
      enc.m_groups.push_back(EncodingGroup{d, 0, false, info.firstVar, info.bits, info.desc.size});
    }
  }
  out_encoding = std::move(enc);
  return S_OK;
}

std::vector<BddVar> Encoding::DomainVars(uint32_t d) const {
  std::vector<BddVar> vars;
  if (d >= m_domains.size()) return vars;
  for (uint32_t i = 0; i < m_domains[d].bits; ++i) vars.push_back(m_domains[d].firstVar + i);
  return vars;
}

// Builds "in_lo <= pattern <= in_hi" over in_bits variables, with the most significant bit at
// in_first. An in_hi at or above the largest pattern means no upper limit, which callers use by
// passing UINT64_MAX. An empty interval, or one starting past the largest pattern, gives False.
HRESULT Encoding::IntervalBdd(BddManager& mgr, BddVar in_first, uint32_t in_bits, uint64_t in_lo, uint64_t in_hi,
                              BddRef& out_bdd) const {
  out_bdd = BddRef();
  uint64_t maxPattern = in_bits == 0 ? 0 : (uint64_t(1) << in_bits) - 1;
  if (in_lo > in_hi || in_lo > maxPattern) {
    out_bdd = mgr.False();
    return S_OK;
  }
  BddRef ge = mgr.True(), le = mgr.True();
  // Going from the lowest bit up puts each new variable above the result so far. For in_lo = 5
  // (101) on three variables x0 to x2, ge becomes x2, then x1 or x2, then x0 and (x1 or x2), which
  // accepts 5, 6 and 7.
  for (uint32_t i = 0; i < in_bits; ++i) {  // least significant bit first
    BddVar x = in_first + in_bits - 1 - i;
    bool loBit = (in_lo >> i) & 1, hiBit = (in_hi >> i) & 1;
    ge = loBit ? mgr.And(mgr.Var(x), ge) : mgr.Or(mgr.Var(x), ge);
    if (in_hi < maxPattern) le = hiBit ? mgr.Or(mgr.NotVar(x), le) : mgr.And(mgr.NotVar(x), le);
  }
  out_bdd = mgr.And(ge, le);
  return out_bdd.IsValid() ? S_OK : mgr.LastStatus();
}

// The first LongCodes options own one pattern each and the remaining ones own two neighbours, so
// no pattern is left unused. With 5 options on 3 bits there are 2 long codes: options 0 and 1 take
// patterns 0 and 1, option 2 takes 2 and 3, option 3 takes 4 and 5, option 4 takes 6 and 7.
HRESULT Encoding::ExclusiveOptionBdd(BddManager& mgr, const DomainInfo& in_d, uint32_t in_option,
                                     BddRef& out_bdd) const {
  uint64_t longCodes = LongCodes(in_d.desc.size, in_d.bits);
  uint64_t lo = in_option < longCodes ? in_option : longCodes + 2 * (in_option - longCodes);
  uint64_t hi = in_option < longCodes ? lo : lo + 1;
  return IntervalBdd(mgr, in_d.firstVar, in_d.bits, lo, hi, out_bdd);
}

namespace {

// Atom BDDs are linear in their domain's bits and make little garbage; their
// intermediates are built with automatic collection held off (restored on
// every return), so none of them needs protecting.
class CollectionPause {
public:
  // The previous setting is captured in the initializer list, before the body switches collection
  // off, so the destructor restores what the caller had.
  explicit CollectionPause(BddManager& mgr) : m_mgr(mgr), m_was(mgr.AutoCollect()) { mgr.SetAutoCollect(false); }
  ~CollectionPause() { m_mgr.SetAutoCollect(m_was); }
  CollectionPause(const CollectionPause&) = delete;
  CollectionPause& operator=(const CollectionPause&) = delete;

private:
  BddManager& m_mgr;
  bool m_was;
};

}  // namespace

// Checks that the atom's kind fits its domain's kind, then builds the set of patterns the atom
// allows. out_bdd stays a default reference on failure. The manager must have at least as many
// variables as the encoding uses.
HRESULT Encoding::AtomToBdd(BddManager& mgr, const Atom& in_atom, BddRef& out_bdd) const {
  out_bdd = BddRef();
  CollectionPause pause(mgr);
  if (in_atom.domain >= m_domains.size() || mgr.VarCount() < m_varCount) return E_INVALIDARG;
  const DomainInfo& d = m_domains[in_atom.domain];
  switch (in_atom.kind) {
    case AtomKind::kOption:
    case AtomKind::kOptionSet: {
      if (d.desc.kind != DomainKind::kExclusiveFeature && d.desc.kind != DomainKind::kFeature) return E_INVALIDARG;
      std::vector<uint32_t> opts =
          in_atom.kind == AtomKind::kOption ? std::vector<uint32_t>{in_atom.option} : in_atom.options;
      // Bottom variable first: each Or then adds one node above the result
      // instead of copying it (linear, not quadratic, in the options).
      std::sort(opts.begin(), opts.end(), std::greater<uint32_t>());
      // Starting from False makes an empty option set unsatisfiable, and a repeated option changes
      // nothing under Or.
      BddRef r = mgr.False();
      for (uint32_t o : opts) {
        if (o >= d.desc.size) return E_INVALIDARG;
        BddRef one;
        if (FreeBits(d)) {
          one = mgr.Var(d.firstVar + o);
        } else {
          HRESULT hr = ExclusiveOptionBdd(mgr, d, o, one);
          if (FAILED(hr)) return hr;
        }
        r = mgr.Or(r, one);
      }
      if (!r.IsValid()) return mgr.LastStatus();
      out_bdd = r;
      return S_OK;
    }
    case AtomKind::kRange: {
      if (d.desc.kind != DomainKind::kOrdered) return E_INVALIDARG;
      const std::vector<int64_t>& b = d.desc.boundaries;
      uint64_t m = b.size();
      uint64_t lo = 0, hi = m;
      if (in_atom.range.from != kNoLowerBound) {
        auto it = std::lower_bound(b.begin(), b.end(), in_atom.range.from);
        // A range end must fall on a known boundary, since a value inside a position cannot be
        // told apart from its neighbours. With boundaries 10, 20 and 30, the range 10 to 19 gives
        // lo = 1 and hi = 1, while a start of 15 is rejected.
        if (it == b.end() || *it != in_atom.range.from) return E_INVALIDARG;
        lo = (it - b.begin()) + 1;
      }
      // INT64_MAX is treated like a missing upper end, which also keeps the + 1 below from
      // overflowing.
      if (in_atom.range.to && *in_atom.range.to != INT64_MAX) {
        int64_t end = *in_atom.range.to + 1;
        auto it = std::lower_bound(b.begin(), b.end(), end);
        if (it == b.end() || *it != end) return E_INVALIDARG;
        hi = it - b.begin();
      }
      // Happens for a range that ends before it starts, such as 20 to 9, which gives lo = 2 and hi
      // = 0.
      if (lo > hi) {
        out_bdd = mgr.False();
        return S_OK;
      }
      if (hi == m) hi = UINT64_MAX;  // saturating: every pattern above m reads as m
      return IntervalBdd(mgr, d.firstVar, d.bits, lo, hi, out_bdd);
    }
    case AtomKind::kTree: {
      if (d.desc.kind != DomainKind::kTree || in_atom.element >= d.desc.size) return E_INVALIDARG;
      // Preorder numbering makes a subtree one contiguous interval: an element with number 1 and
      // subtree size 2 covers patterns 1 and 2.
      uint64_t lo = d.pre[in_atom.element];
      uint64_t hi = in_atom.withDescendants ? lo + d.subtree[in_atom.element] - 1 : lo;
      if (hi == d.desc.size - 1) hi = UINT64_MAX;  // saturating, as above
      return IntervalBdd(mgr, d.firstVar, d.bits, lo, hi, out_bdd);
    }
  }
  return E_INVALIDARG;
}

// Reads the first variable as the most significant bit, matching IntervalBdd and PutPattern.
// Variables past the end of in_bits read as 0, so a short assignment is accepted.
uint64_t Encoding::PatternOf(const std::vector<bool>& in_bits, BddVar in_first, uint32_t in_count) const {
  uint64_t p = 0;
  for (uint32_t i = 0; i < in_count; ++i) {
    BddVar v = in_first + i;
    p = (p << 1) | ((v < in_bits.size() && in_bits[v]) ? 1 : 0);
  }
  return p;
}

void Encoding::PutPattern(std::vector<bool>& inout_bits, BddVar in_first, uint32_t in_count, uint64_t in_pattern) const {
  for (uint32_t i = 0; i < in_count; ++i) inout_bits[in_first + i] = (in_pattern >> (in_count - 1 - i)) & 1;
}

// Counts the boundaries not above the value. With 10 and 20, the value 5 gives 0, 15 gives 1 and
// 20 gives 2. upper_bound is needed so that a boundary value opens its own position.
uint32_t Encoding::PositionOf(uint32_t d, int64_t in_value) const {
  const std::vector<int64_t>& b = m_domains[d].desc.boundaries;
  return static_cast<uint32_t>(std::upper_bound(b.begin(), b.end(), in_value) - b.begin());
}

// Inverse of PositionOf for a run of positions. With boundaries 10, 20 and 30, positions 1 to 2
// give 10 to 29. Position 0 has no lower bound, and the last position leaves the upper end unset.
ValueRange Encoding::RangeOfPositions(uint32_t d, uint32_t in_first, uint32_t in_last) const {
  const std::vector<int64_t>& b = m_domains[d].desc.boundaries;
  ValueRange r;
  r.from = in_first == 0 ? kNoLowerBound : b[in_first - 1];
  if (in_last < b.size()) r.to = b[in_last] - 1;
  return r;
}

// Expects one value per domain, in domain order. out_bits is resized and cleared first, so after a
// failure it may hold the domains handled before the bad one.
HRESULT Encoding::EncodeConfiguration(const Configuration& in_config, std::vector<bool>& out_bits) const {
  out_bits.assign(m_varCount, false);
  if (in_config.size() != m_domains.size()) return E_INVALIDARG;
  for (uint32_t di = 0; di < m_domains.size(); ++di) {
    const DomainInfo& d = m_domains[di];
    const DomainValue& v = in_config[di];
    if (FreeBits(d)) {
      if (v.chosen.size() != d.desc.size) return E_INVALIDARG;
      for (uint32_t o = 0; o < d.desc.size; ++o) out_bits[d.firstVar + o] = v.chosen[o];
      continue;
    }
    uint64_t pattern = 0;
    switch (d.desc.kind) {
      case DomainKind::kExclusiveFeature: {
        if (v.index >= d.desc.size) return E_INVALIDARG;
        uint64_t longCodes = LongCodes(d.desc.size, d.bits);
        // An option with two patterns is written as the lower one; GroupValue maps either of them
        // back to the same option.
        pattern = v.index < longCodes ? v.index : longCodes + 2 * (v.index - longCodes);
        break;
      }
      case DomainKind::kOrdered:
        pattern = PositionOf(di, v.value);
        break;
      case DomainKind::kTree:
        if (v.index >= d.desc.size) return E_INVALIDARG;
        pattern = d.pre[v.index];
        break;
      case DomainKind::kFeature:
        break;
    }
    PutPattern(out_bits, d.firstVar, d.bits, pattern);
  }
  return S_OK;
}

// Maps each pattern to a valid value, including those that no configuration is encoded to. The min
// implements saturation: with 3 positions on 2 bits, pattern 3 reads as position 2, in line with
// the widened upper limit in AtomToBdd.
uint32_t Encoding::GroupValue(const EncodingGroup& g, const std::vector<bool>& in_bits) const {
  const DomainInfo& d = m_domains[g.domain];
  uint64_t p = PatternOf(in_bits, g.firstVar, g.bits);
  if (g.optionBit) return static_cast<uint32_t>(p);
  switch (d.desc.kind) {
    case DomainKind::kExclusiveFeature: {
      uint64_t longCodes = LongCodes(d.desc.size, d.bits);
      // Halving the offset undoes the two-pattern codes: with 5 options and 2 long codes, patterns
      // 4 and 5 both give 2 + 1 = 3.
      return static_cast<uint32_t>(p < longCodes ? p : longCodes + (p - longCodes) / 2);
    }
    case DomainKind::kOrdered:
      return static_cast<uint32_t>(std::min<uint64_t>(p, d.desc.size - 1));
    case DomainKind::kTree:
      return d.atPre[std::min<uint64_t>(p, d.desc.size - 1)];
    case DomainKind::kFeature:
      break;
  }
  return 0;
}

Configuration Encoding::DecodePattern(const std::vector<bool>& in_bits) const {
  Configuration c(m_domains.size());
  for (uint32_t di = 0; di < m_domains.size(); ++di) {
    const DomainInfo& d = m_domains[di];
    const EncodingGroup& g = m_groups[m_firstGroup[di]];
    if (FreeBits(d)) {
      c[di].chosen.assign(d.desc.size, false);
      for (uint32_t o = 0; o < d.desc.size; ++o) {
        BddVar v = d.firstVar + o;
        c[di].chosen[o] = v < in_bits.size() && in_bits[v];
      }
    } else if (d.desc.kind == DomainKind::kOrdered) {
      // An ordered domain is represented by the lowest value of its position, which encodes back
      // to the same position. Position 0 yields kNoLowerBound.
      c[di].value = RangeOfPositions(di, GroupValue(g, in_bits), GroupValue(g, in_bits)).from;
    } else {
      c[di].index = GroupValue(g, in_bits);
    }
  }
  return c;
}

// Marks each value that some completion of the cube can still take. The result is indexed by
// option, position or element, or by 0 and 1 for an option bit.
std::vector<bool> Encoding::GroupValuesOfCube(const EncodingGroup& g, const std::vector<BddLiteral>& in_cube) const {
  std::vector<bool> values(g.valueCount, false);
  // Bits of the group fixed by the cube: -1 free, 0 or 1 fixed (index 0 = MSB).
  std::vector<int> fixed(g.bits, -1);
  for (const BddLiteral& l : in_cube)
    if (l.var >= g.firstVar && l.var < g.firstVar + g.bits) fixed[l.var - g.firstVar] = l.positive ? 1 : 0;
  if (g.optionBit) {
    if (fixed[0] != 0) values[1] = true;
    if (fixed[0] != 1) values[0] = true;
    return values;
  }
  // Trailing free bits make each consistent pattern set an interval of
  // 2^t patterns; the free bits above them are enumerated.
  uint32_t t = 0;
  while (t < g.bits && fixed[g.bits - 1 - t] == -1) ++t;
  std::vector<uint32_t> freeAbove;
  uint64_t base = 0;
  for (uint32_t i = 0; i + t < g.bits; ++i) {
    uint32_t weight = g.bits - 1 - i;
    if (fixed[i] == -1)
      freeAbove.push_back(weight);
    else if (fixed[i] == 1)
      base |= uint64_t(1) << weight;
  }
  const DomainInfo& d = m_domains[g.domain];
  uint64_t longCodes = d.desc.kind == DomainKind::kExclusiveFeature ? LongCodes(d.desc.size, d.bits) : 0;
  auto valueOf = [&](uint64_t p) -> uint32_t {
    switch (d.desc.kind) {
      case DomainKind::kExclusiveFeature:
        return static_cast<uint32_t>(p < longCodes ? p : longCodes + (p - longCodes) / 2);
      case DomainKind::kOrdered:
        return static_cast<uint32_t>(std::min<uint64_t>(p, d.desc.size - 1));
      default:
        return static_cast<uint32_t>(std::min<uint64_t>(p, d.desc.size - 1));  // preorder number
    }
  };
  // The loop doubles with each free bit that has a fixed bit below it; trailing free bits cost
  // nothing. On 3 bits with only the middle one fixed to 1, t is 1 and the intervals are 2 to 3
  // and 6 to 7, which for 5 exclusive options means options 2 and 4.
  uint64_t combos = uint64_t(1) << freeAbove.size();
  for (uint64_t c = 0; c < combos; ++c) {
    uint64_t lo = base;
    for (size_t j = 0; j < freeAbove.size(); ++j)
      if ((c >> j) & 1) lo |= uint64_t(1) << freeAbove[j];
    uint64_t hi = lo + (uint64_t(1) << t) - 1;
    uint32_t first = valueOf(lo), last = valueOf(hi);  // decoding is monotone
    // Checking the two ends is enough because consecutive patterns decode to the same or the next
    // value. Tree values come out as preorder numbers and are turned into elements here.
    for (uint32_t v = first; v <= last; ++v) values[d.desc.kind == DomainKind::kTree ? d.atPre[v] : v] = true;
  }
  return values;
}

DomainLiteral Encoding::GroupLiteral(const EncodingGroup& g, const std::vector<bool>& in_values) const {
  DomainLiteral lit;
  lit.domain = g.domain;
  const DomainInfo& d = m_domains[g.domain];
  if (g.optionBit) {
    lit.kind = LiteralKind::kOptionBit;
    lit.option = g.option;
    // Assumes exactly one of the two values is allowed, which holds for CubeToLiterals because it
    // passes only groups with a value ruled out.
    lit.positive = in_values[1];
    return lit;
  }
  switch (d.desc.kind) {
    case DomainKind::kExclusiveFeature:
    case DomainKind::kFeature:
      lit.kind = LiteralKind::kOptionIn;
      for (uint32_t o = 0; o < in_values.size(); ++o)
        if (in_values[o]) lit.options.push_back(o);
      break;
    case DomainKind::kOrdered:
      lit.kind = LiteralKind::kRangeIn;
      for (uint32_t p = 0; p < in_values.size();) {
        if (!in_values[p]) {
          ++p;
          continue;
        }
        // Joins neighbouring allowed positions into one range. With boundaries 10, 20 and 30 and
        // positions 0, 2 and 3 allowed, the ranges are up to 9 and from 20 on.
        uint32_t q = p;
        while (q + 1 < in_values.size() && in_values[q + 1]) ++q;
        lit.ranges.push_back(RangeOfPositions(g.domain, p, q));
        p = q + 1;
      }
      break;
    case DomainKind::kTree: {
      lit.kind = LiteralKind::kTreeIn;
      uint32_t n = d.desc.size;
      // Prefix sums let the loop below test a whole subtree with one subtraction.
      std::vector<uint32_t> inSet(n + 1, 0);  // allowed elements among preorder 0 .. p-1
      for (uint32_t p = 0; p < n; ++p) inSet[p + 1] = inSet[p] + (in_values[d.atPre[p]] ? 1 : 0);
      for (uint32_t p = 0; p < n;) {
        uint32_t e = d.atPre[p];
        if (!in_values[e]) {
          ++p;
          continue;
        }
        uint32_t sub = d.subtree[e];
        // A fully allowed subtree becomes one item with descendants and is skipped as a whole.
        // Preorder visits the parent first, so the largest such subtree is taken. A leaf, or an
        // element with a disallowed descendant, is listed alone.
        if (sub > 1 && inSet[p + sub] - inSet[p] == sub) {
          lit.items.push_back(TreeItem{e, true});
          p += sub;
        } else {
          lit.items.push_back(TreeItem{e, false});
          ++p;
        }
      }
      break;
    }
  }
  return lit;
}

// Turns a cube over variables into at most one literal per group, in domain order. An empty cube
// gives no literals. A variable outside the encoding fails the call, with out_literals left empty.
HRESULT Encoding::CubeToLiterals(const std::vector<BddLiteral>& in_cube, std::vector<DomainLiteral>& out_literals) const {
  out_literals.clear();
  // Literals are gathered per group first because several bits of one packed group must be read
  // together to know which values remain.
  std::vector<bool> touched(m_groups.size(), false);
  for (const BddLiteral& l : in_cube) {
    if (l.var >= m_varCount) return E_INVALIDARG;
    // Groups are laid out by domain; find the one holding the variable.
    for (uint32_t gi = 0; gi < m_groups.size(); ++gi)
      if (l.var >= m_groups[gi].firstVar && l.var < m_groups[gi].firstVar + m_groups[gi].bits) touched[gi] = true;
  }
  for (uint32_t gi = 0; gi < m_groups.size(); ++gi) {
    if (!touched[gi]) continue;
    std::vector<bool> values = GroupValuesOfCube(m_groups[gi], in_cube);
    if (std::find(values.begin(), values.end(), false) != values.end())
      out_literals.push_back(GroupLiteral(m_groups[gi], values));
  }
  return S_OK;
}

}  // namespace PLMCfgCore
