#pragma once
// Tunables of the engine's expressions, with their defaults.

// Most models that one multi-model expression may hold criteria for
// (PLMCfgEeMultiModelExpression::getMaximumModelCriteriaNumberAllowed).
constexpr unsigned int PLMCfgEe_MaxModelCriteria = 256;

// Diversity domains are numbered 0 (Unset) to 5 (Variant); every reader of
// outside input refuses another number.
constexpr int PLMCfgEe_MaxDiversityDomain = 5;
inline bool PLMCfgEe_IsDiversityDomain(long long in_domain) {
  return in_domain >= 0 && in_domain <= PLMCfgEe_MaxDiversityDomain;
}

// Deepest nesting of criteria nodes that the engine's recursive walkers (the
// stored forms' readers and writers, the semantic services) accept; deeper
// criteria are refused before any walk. It is the binary form's limit.
constexpr unsigned PLMCfgEe_MaxCriteriaDepth = 512;
