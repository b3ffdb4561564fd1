#pragma once
// Internal to the infrastructure library: compiled binaries read and put onto
// the engine's decision space for the comparisons and the classification.
//
// A CompiledSide is one binary read for one view; Decide merges the criteria
// tables of the two sides in one engine decision space (PLMCfgFltDecisionSpace),
// makes per model the function of each side (the conjunction of its entries'
// functions) and asks the engine the question, model by model.
#include <cstdint>
#include <memory>
#include <vector>

#include "ORXBinary.h"
#include "ORXResult.h"
#include "PLMCfgEeSemanticOptions.h"
#include "PLMCfgFltEffectivity.h"

namespace ORXCfgComparison {

// The view a binary is read in when none is asked (3): the one it was compiled for, or 1 when it holds the three.
constexpr int kNoView = 3;

struct CompiledSide {
  std::shared_ptr<const PLMCfgFltEffectivity> eff;  // possibly shared with the read cache: never changed
  std::vector<const PLMCfgFltEntry*> entries;       // of the view read, every domain
  bool valid = true;                                // comparison mode 1
  const unsigned char* bytes = nullptr;             // the caller's binary, for the call only
  size_t size = 0;
  uint64_t table = 0;  // sides of one non-zero number carry the same criteria table (0: not known)
};

// Reads the compiled effectivity of in_binary: E_UNABLE_TO_READ_COMPILED_FORM
// when empty or not an effectivity, the parser's failure when unreadable;
// out_eff is unchanged on failure. A binary this thread read lately is not
// parsed again (a bounded per-thread cache, found by content).
HRESULT ReadEffectivity(const ORXBinary& in_binary, std::shared_ptr<const PLMCfgFltEffectivity>& out_eff);
// The same, with the number of its criteria table in this thread's cache (0 when not kept).
HRESULT ReadEffectivity(const ORXBinary& in_binary, std::shared_ptr<const PLMCfgFltEffectivity>& out_eff,
                        uint64_t& out_table);
// Reads in_binary (failures as ReadEffectivity) and picks the entries of in_view (0..2, or kNoView). E_INVALIDARG for a view
// out of range or not held.
HRESULT ReadSide(const ORXBinary& in_binary, int in_view, bool in_valid, CompiledSide& out_side);
// The entries of in_view of an effectivity already read.
HRESULT EntriesOfView(const PLMCfgFltEffectivity& in_eff, int in_view, std::vector<const PLMCfgFltEntry*>& out_entries);

enum class Question { kEqual, kIncludes, kIntersects };  // kIncludes: b => a

// The answer to a question on two sides, model by model.
HRESULT Decide(Question in_q, const CompiledSide& in_a, const CompiledSide& in_b, const PLMCfgEeSemanticOptions& in_opt,
               bool& out_answer);

}  // namespace ORXCfgComparison
