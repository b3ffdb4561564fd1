#pragma once
// Irredundant sums of products (Minato–Morreale) of BDDs, and their semantic
// form: each cube read back per domain as "feature in {options}", option
// literals, value ranges and tree items, with cubes that differ in one
// domain only merged into one.
//
// Ownership: results are plain values owned by the caller. On failure the
// output vectors are left empty.
//
// Depth: no recursion grows with the input; the ISOP keeps its intervals on
// an explicit stack (the BDD operations it calls are the manager's).
//
// Collection: a manager that collects automatically does not collect while
// these run (its setting is restored on return); refs given and made stay.
#include <cstddef>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgCoreBdd.h"
#include "PLMCfgCoreEncoding.h"
#include "PLMCfgCoreFormula.h"

namespace PLMCfgCore {

typedef std::vector<BddLiteral> BitCube;       // literals sorted by variable
typedef std::vector<DomainLiteral> SemanticCube;  // literals sorted by domain (and option)

// An irredundant cover of some function between in_lower and in_upper
// (in_lower must imply in_upper, else E_INVALIDARG); for in_lower ==
// in_upper, of that function. False gives no cube, True one empty cube.
// More than in_maxCubes cubes, or the manager's budget, give E_OUTOFMEMORY.
// out_cover (optional) receives the BDD of the cover.
HRESULT ComputeIsop(BddManager& inout_mgr, BddRef in_lower, BddRef in_upper, size_t in_maxCubes,
                    std::vector<BitCube>& out_cubes, BddRef* out_cover = nullptr);

// The semantic sum of products of f under an encoding: the ISOP of f, each
// cube read as one literal per constrained group, then cubes equal except on
// one group merged (set union) and cubes contained in another dropped, until
// nothing changes. Never more cubes than the ISOP. Failures as ComputeIsop.
HRESULT ComputeSemanticSop(const Encoding& in_encoding, BddManager& inout_mgr, BddRef f, size_t in_maxCubes,
                           std::vector<SemanticCube>& out_cubes);

// The cover of a formula node read from its own rows, without its BDD: when
// the node is an Or of products whose factors each read on one group (an
// atom, its negation, an Or or And of such on the same group; one factor
// that is an Or of such products, as criteria under TRUE or under a common
// factor, is distributed over it), the products are the cover: each
// normalised per group (factors on one group intersected, a product with an
// empty group dropped), a product that the products overlapping it cover
// dropped (only overlapping products are built as BDDs), then merged as
// ComputeSemanticSop does. S_FALSE with no cube for any other shape and for
// more than in_maxCubes products; never more cubes than the products.
HRESULT ComputeRowSop(const Encoding& in_encoding, BddManager& inout_mgr, const Formula& in_formula,
                      FormulaRef in_root, size_t in_maxCubes, std::vector<SemanticCube>& out_cubes);

// Merging tries a group only where two cubes differ on it alone, found pair
// by pair while there are at most this many cubes; beyond, every group some
// cube constrains is tried. The cubes and their order do not depend on it:
// ComputeRowSop as above with another bound (0: every group, always).
constexpr size_t kPairwiseMergeLimit = 64;
HRESULT ComputeRowSop(const Encoding& in_encoding, BddManager& inout_mgr, const Formula& in_formula,
                      FormulaRef in_root, size_t in_maxCubes, std::vector<SemanticCube>& out_cubes,
                      size_t in_pairwiseLimit);
// The same with a manager made only when two products overlap.
HRESULT ComputeRowSop(const Encoding& in_encoding, BddManagerOnDemand& inout_mgr, const Formula& in_formula,
                      FormulaRef in_root, size_t in_maxCubes, std::vector<SemanticCube>& out_cubes,
                      size_t in_pairwiseLimit = kPairwiseMergeLimit);

// The rows of in_root when ComputeRowSop can read them, else the semantic
// sum of products of f, which must be in_root's BDD.
HRESULT ComputeSemanticSop(const Encoding& in_encoding, BddManager& inout_mgr, BddRef f, const Formula& in_formula,
                           FormulaRef in_root, size_t in_maxCubes, std::vector<SemanticCube>& out_cubes);

}  // namespace PLMCfgCore
