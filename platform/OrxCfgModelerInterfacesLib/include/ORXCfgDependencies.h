#pragma once
// ORXCfgDependencies: the modeler objects an expression depends on, nine
// lists matching, list for list, the engine's binary expression data.
//
// Ownership: each list holds one reference per entry; Reset releases them.
// The destructor does not: the owner calls Reset before the record goes
// (lists passed along without references must not be released twice).
//   ORXCfgDependencies deps;
//   core->GetDefinitionDependencies(deps);   // filled with references
//   ...; deps.Reset();
#include "ORXCfgModelerLists.h"

class ORXCfgDependencies {
public:
  // Releases every non-null entry of the nine lists once and empties them.
  void Reset();

  ORXListPtrORXICfgDictionary Dictionaries;             // models
  ORXListPtrORXICfgPLMEntity Criteria;
  ORXListPtrORXICfgPLMEntity RuleCriteria;
  ORXListPtrORXICfgPLMEntity DefaultCriteria;
  ORXListPtrORXICfgPLMEntity DismissedCriteria;
  ORXListPtrORXICfgPLMEntity IncompatibleCriteria;
  ORXListPtrORXICfgPLMEntity ImpactingCriteria;
  ORXListPtrORXICfgFilterable InheritedEffectivities;   // filterables
  ORXListPtrORXICfgDictionary InheritedDictionaries;    // models of the inherited effectivities
};
