#pragma once
// Tunables of the engine's expressions, with their defaults.

// Most models that one multi-model expression may hold criteria for
// (PLMCfgEeMultiModelExpression::getMaximumModelCriteriaNumberAllowed).
constexpr unsigned int PLMCfgEe_MaxModelCriteria = 256;
