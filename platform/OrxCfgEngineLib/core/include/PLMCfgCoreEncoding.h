#pragma once
// PLMCfgCore::Encoding: how the criteria of a decision become BDD variables.
//
// A domain is one criterion that a configuration gives exactly one value:
//   - exclusive feature, n options: the chosen option. Validity mode 1
//     (kValid) codes it on k = ceil(log2 n) bits with a complete prefix code,
//     so every bit pattern is one option and no domain constraint is needed:
//     with L = 2n - 2^k, options 0 .. L-1 have the k-bit codes 0 .. L-1 and
//     option L + j (j = 0 .. 2^k - n - 1) has the (k-1)-bit prefix
//     L/2 + j followed by a free last bit. Decoding a pattern p:
//     option = p < L ? p : L + (p - L) / 2. One option needs no bit.
//     Validity mode 0 (kFree) treats the options as independent switches
//     (none or several may be chosen): one bit per option, as below.
//   - non-exclusive feature, n options: the set of chosen options, one bit
//     per option.
//   - ordered criterion (unit, date, state, plan, milestone values) with m
//     boundary points b_0 < .. < b_{m-1}: the position of the value among
//     them, pos(v) = number of b_i <= v, in 0 .. m, coded in binary on
//     ceil(log2(m+1)) bits; patterns above m read as m (saturating).
//   - tree series of n elements given by their parents: the element, coded
//     by its depth-first preorder number (children in index order) on
//     ceil(log2 n) bits; patterns above n-1 read as the last element in
//     preorder. "An element and its descendants" is one preorder interval.
// Every bit pattern of every domain thus denotes exactly one value; the
// encoded space and the configurations of the domains are the same set.
//
// Variable order (fixed, deterministic): the variant domains (features) in
// the order they were given, then the evolution domains (ordered criteria,
// tree series) in the order they were given; each domain's bits together,
// most significant first.
//
// Ownership: an Encoding is a value, immutable once built and safe to read
// from any number of threads. Atoms and configurations name domains by their
// index in the description list given to Build.
//
//   std::vector<DomainDesc> d{DomainDesc::ExclusiveFeature(6), DomainDesc::Ordered({10, 20})};
//   Encoding enc;
//   if (FAILED(Encoding::Build(d, ValidityMode::kValid, enc))) ...  // enc left empty
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgCoreBdd.h"

namespace PLMCfgCore {

enum class DomainKind { kExclusiveFeature, kFeature, kOrdered, kTree };

// How exclusive features are read: kFree (comparison mode 0) lets a
// configuration choose none or several of their options; kValid (mode 1)
// only the configurations that choose exactly one.
enum class ValidityMode { kFree = 0, kValid = 1 };

struct DomainDesc {
  DomainKind kind = DomainKind::kExclusiveFeature;
  uint32_t size = 0;                // options or tree elements
  std::vector<int64_t> boundaries;  // kOrdered: boundary points (sorted, deduplicated by Build)
  std::vector<int32_t> parents;     // kTree: parent element of each element, -1 for a root

  static DomainDesc ExclusiveFeature(uint32_t n) { return DomainDesc{DomainKind::kExclusiveFeature, n, {}, {}}; }
  static DomainDesc Feature(uint32_t n) { return DomainDesc{DomainKind::kFeature, n, {}, {}}; }
  static DomainDesc Ordered(std::vector<int64_t> b) { return DomainDesc{DomainKind::kOrdered, 0, std::move(b), {}}; }
  static DomainDesc Tree(std::vector<int32_t> p) {
    uint32_t n = static_cast<uint32_t>(p.size());
    return DomainDesc{DomainKind::kTree, n, {}, std::move(p)};
  }
};

// A value range of an ordered criterion: from <= v <= to; no `to` is an open
// upper bound, from == kNoLowerBound an open lower one.
constexpr int64_t kNoLowerBound = INT64_MIN;
struct ValueRange {
  int64_t from = kNoLowerBound;
  std::optional<int64_t> to;
  bool operator==(const ValueRange& o) const { return from == o.from && to == o.to; }
};

// One condition on one domain.
//   kOption:    feature takes option `option` (non-exclusive or kFree: the option is chosen)
//   kOptionSet: feature takes one of `options` (non-exclusive or kFree: one of them is chosen)
//   kRange:     ordered value lies in `range`; both finite ends must be
//               boundary points of the domain (to + 1 for `to`)
//   kTree:      element is `element`, or with `withDescendants` lies in its subtree
enum class AtomKind { kOption, kOptionSet, kRange, kTree };
struct Atom {
  AtomKind kind = AtomKind::kOption;
  uint32_t domain = 0;
  uint32_t option = 0;
  std::vector<uint32_t> options;
  ValueRange range;
  uint32_t element = 0;
  bool withDescendants = false;

  static Atom Option(uint32_t d, uint32_t o) { Atom a; a.kind = AtomKind::kOption; a.domain = d; a.option = o; return a; }
  static Atom OptionSet(uint32_t d, std::vector<uint32_t> os) { Atom a; a.kind = AtomKind::kOptionSet; a.domain = d; a.options = std::move(os); return a; }
  static Atom Range(uint32_t d, ValueRange r) { Atom a; a.kind = AtomKind::kRange; a.domain = d; a.range = r; return a; }
  static Atom Tree(uint32_t d, uint32_t e, bool sub) { Atom a; a.kind = AtomKind::kTree; a.domain = d; a.element = e; a.withDescendants = sub; return a; }
};

// One value per domain (a configuration). By domain kind:
//   exclusive feature (kValid): `index` is the option;
//   non-exclusive feature, or exclusive in kFree: `chosen[o]` per option;
//   ordered: `value` is the criterion's value;  tree: `index` is the element.
struct DomainValue {
  uint32_t index = 0;
  std::vector<bool> chosen;
  int64_t value = 0;
};
typedef std::vector<DomainValue> Configuration;

// The semantic reading of a cube's condition on one domain, for writing sums
// of products by option indexes and boundary values, never by variable.
//   kOptionIn:  exclusive feature (kValid) takes one of `options` (sorted)
//   kOptionBit: option `option` is chosen (`positive`) or not
//   kRangeIn:   ordered value lies in one of `ranges` (ascending, disjoint)
//   kTreeIn:    element lies in one of `items` (element alone, or with descendants)
enum class LiteralKind { kOptionIn, kOptionBit, kRangeIn, kTreeIn };
struct TreeItem {
  uint32_t element = 0;
  bool withDescendants = false;
  bool operator==(const TreeItem& o) const { return element == o.element && withDescendants == o.withDescendants; }
};
struct DomainLiteral {
  LiteralKind kind = LiteralKind::kOptionIn;
  uint32_t domain = 0;
  std::vector<uint32_t> options;
  uint32_t option = 0;
  bool positive = true;
  std::vector<ValueRange> ranges;
  std::vector<TreeItem> items;
};

// A group is the unit a cube's literal is read on: one exclusive feature
// (kValid), one option bit, one ordered criterion or one tree series. Its
// values are 0 .. ValueCount-1 (options, {not chosen, chosen}, positions,
// elements). ISOP grouping works on groups.
struct EncodingGroup {
  uint32_t domain = 0;
  uint32_t option = 0;     // the option of an option-bit group
  bool optionBit = false;  // one bit of a non-exclusive or kFree feature
  BddVar firstVar = 0;
  uint32_t bits = 0;
  uint32_t valueCount = 0;
};

class Encoding {
public:
  // Validates the descriptions (sizes 1 .. kMaxDomainSize, tree parents
  // acyclic and in range; ordered boundaries are sorted and deduplicated)
  // and fixes the variable order. On failure (E_INVALIDARG) out_encoding is
  // left empty.
  static HRESULT Build(const std::vector<DomainDesc>& in_domains, ValidityMode in_mode, Encoding& out_encoding);

  // The accessors below that take a domain index d or a group require
  // d < DomainCount() and a group from Groups() (checked by the callers, who
  // got them from this encoding); AtomToBdd, EncodeConfiguration and
  // CubeToLiterals check what they are given.
  ValidityMode Mode() const { return m_mode; }
  uint32_t VarCount() const { return m_varCount; }
  size_t DomainCount() const { return m_domains.size(); }
  DomainKind KindOf(uint32_t d) const { return m_domains[d].desc.kind; }
  const DomainDesc& Desc(uint32_t d) const { return m_domains[d].desc; }
  bool IsEvolution(uint32_t d) const;
  // The variables of a domain (MSB first); empty for a bad index.
  std::vector<BddVar> DomainVars(uint32_t d) const;
  const std::vector<EncodingGroup>& Groups() const { return m_groups; }

  // The BDD of one atom. E_INVALIDARG for an atom that does not fit its
  // domain (bad index, option, element, a bound that is not a boundary
  // point); E_OUTOFMEMORY when the manager's budget is exhausted.
  HRESULT AtomToBdd(BddManager& inout_mgr, const Atom& in_atom, BddRef& out_bdd) const;

  // The canonical bit pattern of a configuration (one entry per variable).
  HRESULT EncodeConfiguration(const Configuration& in_config, std::vector<bool>& out_bits) const;
  // The configuration that a bit pattern denotes (every pattern denotes one).
  // Ordered values come back as the lowest value of their position
  // (kNoLowerBound for position 0).
  Configuration DecodePattern(const std::vector<bool>& in_bits) const;

  // Position of a value of an ordered domain, and the range of values one
  // position stands for.
  uint32_t PositionOf(uint32_t d, int64_t in_value) const;
  ValueRange RangeOfPositions(uint32_t d, uint32_t in_first, uint32_t in_last) const;

  // Value of a group under a bit pattern, and the set of a group's values
  // that agree with a cube's literals (all values when the cube does not
  // constrain the group).
  uint32_t GroupValue(const EncodingGroup& g, const std::vector<bool>& in_bits) const;
  std::vector<bool> GroupValuesOfCube(const EncodingGroup& g, const std::vector<BddLiteral>& in_cube) const;
  // The literal that says "the group takes one of in_values" (in_values not
  // all true, not all false).
  DomainLiteral GroupLiteral(const EncodingGroup& g, const std::vector<bool>& in_values) const;
  // One cube of bit literals read back as one literal per group it
  // constrains, in group order (no literal for a group it leaves free).
  // E_INVALIDARG, with out_literals empty, for a variable beyond the encoding.
  HRESULT CubeToLiterals(const std::vector<BddLiteral>& in_cube, std::vector<DomainLiteral>& out_literals) const;

  // Preorder of a tree domain: number of each element, subtree size of each
  // element, element at each preorder number.
  const std::vector<uint32_t>& TreePreorder(uint32_t d) const { return m_domains[d].pre; }
  const std::vector<uint32_t>& TreeSubtreeSize(uint32_t d) const { return m_domains[d].subtree; }

private:
  struct DomainInfo {
    DomainDesc desc;
    BddVar firstVar = 0;
    uint32_t bits = 0;
    std::vector<uint32_t> pre;      // tree: preorder number of element e
    std::vector<uint32_t> subtree;  // tree: subtree size of element e
    std::vector<uint32_t> atPre;    // tree: element of preorder number p
  };
  // BDD of lo <= P <= hi for the binary number P on a domain's bits.
  HRESULT IntervalBdd(BddManager& inout_mgr, BddVar in_first, uint32_t in_bits, uint64_t in_lo, uint64_t in_hi,
                      BddRef& out_bdd) const;
  HRESULT ExclusiveOptionBdd(BddManager& inout_mgr, const DomainInfo& in_d, uint32_t in_option, BddRef& out_bdd) const;
  uint64_t PatternOf(const std::vector<bool>& in_bits, BddVar in_first, uint32_t in_bits_count) const;
  void PutPattern(std::vector<bool>& inout_bits, BddVar in_first, uint32_t in_count, uint64_t in_pattern) const;
  bool FreeBits(const DomainInfo& in_d) const;

  ValidityMode m_mode = ValidityMode::kValid;
  uint32_t m_varCount = 0;
  std::vector<DomainInfo> m_domains;
  std::vector<EncodingGroup> m_groups;
  std::vector<uint32_t> m_firstGroup;  // first group of each domain
};

}  // namespace PLMCfgCore
