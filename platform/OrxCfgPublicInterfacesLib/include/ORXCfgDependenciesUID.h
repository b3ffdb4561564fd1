#pragma once
// ORXCfgDependenciesUID: the dependencies of an expression as PLM
// identifiers, a value owned by its caller: the models and the change
// actions that the expression refers to.
//   ORXCfgDependenciesUID deps;
//   deps.Models.Append(ORXPLMID("plm:car"));
#include "ORXPLMID.h"
#include "ORXUnicodeString.h"

class ORXCfgDependenciesUID {
public:
  // Empties both lists.
  void Reset();
  // "Models\n" and one identifier (ToString(1)) per line, then
  // "ChangeActions\n" and its identifiers the same way.
  ORXUnicodeString toString() const;

  ORXListValORXPLMID Models;
  ORXListValORXPLMID ChangeActions;
};
