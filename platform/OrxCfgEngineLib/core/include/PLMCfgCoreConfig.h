#pragma once
// Tunables of the decision core, each with its default. Every operation takes
// its limit from its caller; these are only the values used when none is given.
#include <cstddef>
#include <cstdint>

namespace PLMCfgCore {

// Internal BDD nodes one manager may hold (terminals are not counted).
// About 28 bytes per node (the node, two chain heads, its protection count)
// plus the computed cache.
constexpr size_t kDefaultNodeBudget = size_t(1) << 20;

// Formula nodes (both sides of a question) from which a decision asks the
// SAT path first: from there on it answers faster than the BDD path.
constexpr size_t kDefaultSatFirstFormulaNodes = 9000;

// Conflicts a SAT decision may spend before it answers "undecided".
constexpr int kDefaultConflictLimit = 200000;

// Cubes a sum of products may have before it is refused as too large.
constexpr size_t kDefaultMaxCubes = 10000;

// Largest number of BDD variables (bits) of one encoding. Operations recurse
// once per variable, so this bounds their stack depth.
constexpr uint32_t kMaxVariables = 8192;

// Largest number of options, boundary points or tree elements of one domain.
constexpr uint32_t kMaxDomainSize = uint32_t(1) << 20;

// First and last size (entries, powers of two) of a manager's computed cache.
constexpr size_t kInitialCacheSize = size_t(1) << 8;
constexpr size_t kMaxCacheSize = size_t(1) << 22;

}  // namespace PLMCfgCore
