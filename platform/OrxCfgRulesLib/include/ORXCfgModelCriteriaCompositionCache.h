#pragma once
// ORXCfgModelCriteriaCompositionCache: carries an effectivity of child
// models up to the criteria of the models they are composed into.
//
// Composition rules are texts, given per model; each is one Boolean
// constraint over options, that every composed configuration satisfies:
//
//   rule    := expr [ ("=>" | "<=>") expr ]
//   expr    := term { "OR" term }
//   term    := factor { "AND" factor }
//   factor  := "NOT" factor | "(" rule ")" | "TRUE" | "FALSE" | Feature ":" Option
//
// A name is a run of characters other than blanks, parentheses and ':';
// keywords are upper case. "Feature:Option" names an option of a feature
// attached to one of the models whose rules are given (or to a target model),
// looked up by name; for an exclusive feature it holds when the feature takes
// that option, for a non-exclusive one when the option is chosen. Example, a
// child engine that fixes the parent's trim:
//   "Engine:Electric => Trim:Eco"    "Trim:Eco <=> (Engine:Electric OR Engine:Hybrid)"
// A model's builds (integers) are the units it is built in: when a model has
// builds, its unit criterion takes one of them.
//
// Meaning of getParentCompositionCriterias(E): for each target model T,
//   T's criteria = exists (every criterion that is not T's) .
//                  OR over the input models M (E's function on M) AND rules AND builds
// where T's criteria are the features attached to T and the opaque named
// effectivities; everything else (the children's own features, every
// evolution criterion) is projected away. The answer is a new effectivity
// expression of domain 2 with one model criteria per target (FALSE where
// nothing composes), written as an Or of Ands of option leaves.
//
// Use, in this order: addCompositionRulesForModels (any number of times),
// computeCompositionDependenciesForModels (the input models), then
// getParentCompositionCriterias.
//
// Ownership: the cache refers to the context and its objects, which must
// outlive it; it copies what it needs from the maps and lists it is given
// and owns none of them. The expression answered is the caller's.
//
// Failures: E_INVALIDARG for a map of the wrong types, a rule that does not
// parse or names an unknown feature or option (nothing of that call is
// kept), a target or input that is no model of the context; E_FAIL when
// asked before any target or input was given; E_OUTOFMEMORY beyond the node
// budget or the cube cap.
#include <map>
#include <memory>
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeSemanticOptions.h"
#include "PLMCfgInGuid.h"

class PLMCfgEeEffectivityExpression;
class PLMCfgEeExpressionContext;
class PLMCfgEeModelDico;
class PLMCfgFltEffectivity;
class PLMCfgInList;
class PLMCfgInMap;

class ORXCfgModelCriteriaCompositionCache {
public:
  explicit ORXCfgModelCriteriaCompositionCache(const PLMCfgEeExpressionContext& in_context,
                                               const PLMCfgEeSemanticOptions& in_opt = PLMCfgEeSemanticOptions());
  ~ORXCfgModelCriteriaCompositionCache();
  ORXCfgModelCriteriaCompositionCache(const ORXCfgModelCriteriaCompositionCache&) = delete;
  ORXCfgModelCriteriaCompositionCache& operator=(const ORXCfgModelCriteriaCompositionCache&) = delete;

  // in_rules: PLMCfgInGuid (a model's GUID) -> PLMCfgInListVal of PLMCfgInString;
  // in_builds: PLMCfgInGuid -> PLMCfgInSetVal of PLMCfgInIntHolder (may lack models);
  // in_targets: PLMCfgEeModelDico elements. S_OK when a model's rules or a
  // target was new, S_FALSE when everything was known already.
  HRESULT addCompositionRulesForModels(const PLMCfgInMap& in_rules, const PLMCfgInMap& in_builds,
                                       const PLMCfgInList& in_targets);
  // The child models whose functions are carried up (PLMCfgEeModelDico elements).
  HRESULT computeCompositionDependenciesForModels(const PLMCfgInList& in_models);
  // E's functions of domain 2 (in the view it was compiled for; source when
  // it holds the three), carried up to the targets.
  HRESULT getParentCompositionCriterias(const PLMCfgFltEffectivity& in_eff, PLMCfgEeEffectivityExpression*& out_expr);

  struct Rule;  // a parsed rule (internal)

private:
  const PLMCfgEeExpressionContext& m_context;
  PLMCfgEeSemanticOptions m_opt;
  std::map<PLMCfgInGuid, std::vector<std::shared_ptr<Rule>>> m_rules;  // per model
  std::map<PLMCfgInGuid, std::vector<int>> m_builds;                   // per model
  std::vector<PLMCfgEeModelDico*> m_targets;
  std::vector<PLMCfgEeModelDico*> m_inputs;
};
