/*
 * Gives back the references that a dependency result holds in its nine lists, and turns a time
 * into the engine's date by handing over its seconds unchanged.
 */
#include "ORXCfgDependencies.h"
#include "ORXICfgDictionary.h"
#include "ORXICfgFilterable.h"
#include "ORXICfgPLMEntity.h"
#include "ORXTime.h"
#include "PLMCfgInDate.h"

// A list added to ORXCfgDependencies needs its own line here, or its references outlive the reset.
void ORXCfgDependencies::Reset() {
  ORXCfgReleaseAll(Dictionaries);
  ORXCfgReleaseAll(Criteria);
  ORXCfgReleaseAll(RuleCriteria);
  ORXCfgReleaseAll(DefaultCriteria);
  ORXCfgReleaseAll(DismissedCriteria);
  ORXCfgReleaseAll(IncompatibleCriteria);
  ORXCfgReleaseAll(ImpactingCriteria);
  ORXCfgReleaseAll(InheritedEffectivities);
  ORXCfgReleaseAll(InheritedDictionaries);
}

HRESULT ORXTime::ConvertToEngineDate(PLMCfgInDate& out_date) const {
  out_date.setSeconds(m_seconds);
  return S_OK;
}
