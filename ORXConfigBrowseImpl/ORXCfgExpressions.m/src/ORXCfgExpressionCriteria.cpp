/*
 * Lists which configuration criteria an expression's compiled binary uses, and tells whether a
 * given criterion is covered by such a list. GetConfigCriteria builds the list from the binary and
 * domain its callbacks supply; Find then searches it without going back to the expression. Neither
 * keeps state between calls.
 */
#include "ORXCfgExpressionCriteria.h"

#include "ORXBoolean.h"
#include "ORXCfgExpressionHelper.h"
#include "ORXCfgTrace.h"
#include "ORXListVal.h"

// The trace macros write on CfgTrace with CfgTraceBaseName: in this file they
// are the calling class's channel and base name.
#define ORX_CFG_CRITERIA_CHANNEL(channel)                     \
  PLMCfgInTraceClass* const CfgTrace = (channel).trace;       \
  const char* const CfgTraceBaseName = (channel).traceBaseName

namespace {

// The order here is the order of the resulting list, since answers are matched to candidates by
// position.
constexpr int kCandidates[] = {CfgCriteria_Evolution_ContextualDate, CfgCriteria_Evolution_GlobalDate,
                               CfgCriteria_Evolution_ManufPlan,      CfgCriteria_Evolution_Milestone,
                               CfgCriteria_Evolution_ProductState,   CfgCriteria_Evolution_Unit,
                               CfgCriteria_Variant_ConfigFeature};

// Locate gives 0 for a kind that is not in the list, so any nonzero position counts as found.
bool AnyListed(const ORXRawCollint& in_listed, std::initializer_list<int> in_kinds) {
  for (int kind : in_kinds)
    if (in_listed.Locate(kind)) return true;
  return false;
}

}  // namespace

HRESULT ORXCfgExpressionCriteria::GetConfigCriteria(const Channel& in_channel,
                                                    const std::function<HRESULT(ORXBinary&)>& in_getCompiledBinary,
                                                    const std::function<HRESULT(ORXCfgDiversityDomain&)>& in_getDomain,
                                                    ORXRawCollint& io_criteria) {
  ORX_CFG_CRITERIA_CHANNEL(in_channel);
  io_criteria.RemoveAll();
  ORXBinary compiled;
  // Any code but S_OK counts as having no binary, even another success code, and the domain is
  // then never asked for.
  if (in_getCompiledBinary(compiled) != S_OK) {
    // No compiled binary: no criteria.
    ORX_CFG_TRACE("ERROR: GetCompiledBinaryCache failed");
    return S_OK;
  }
  ORXRawCollint candidates;
  for (int kind : kCandidates) candidates.Append(kind);

  ORXCfgDiversityDomain domain = CfgDomain_Unset;
  HRESULT rc = in_getDomain(domain);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: GetDiversityDomain failed");
    return rc;
  }
  ORXListValORXBoolean answers;
  rc = ORXCfgExpressionHelper::HasConfigCriteria(compiled, candidates, answers, domain, CfgEffectivityView_Current,
                                                 nullptr);
  if (FAILED(rc)) {
    ORX_CFG_TRACE_ERROR("ERROR: HasConfigCriteria failed");
    return rc;
  }
  // Both lists count from 1 and run in parallel: answers set at positions 2 and 7 add the global
  // date and the configuration feature.
  for (int pos = 1; pos <= candidates.Size(); ++pos)
    if (answers[pos]) io_criteria.Append(candidates[pos]);
  return rc;
}

// With only a milestone listed, Evolution gives S_OK and Evolution_Date gives S_FALSE. S_FALSE is
// a success code, so callers must compare with S_OK and not use SUCCEEDED.
HRESULT ORXCfgExpressionCriteria::Find(const ORXRawCollint& in_listed, ORXCfgConfigCriteria in_criteria) {
  bool found = false;
  switch (in_criteria) {
    case CfgCriteria_Evolution:
      found = AnyListed(in_listed, {CfgCriteria_Evolution_ContextualDate, CfgCriteria_Evolution_GlobalDate,
                                    CfgCriteria_Evolution_ManufPlan, CfgCriteria_Evolution_Milestone,
                                    CfgCriteria_Evolution_ProductState, CfgCriteria_Evolution_Unit});
      break;
    case CfgCriteria_Evolution_Date:
      found = AnyListed(in_listed, {CfgCriteria_Evolution_ContextualDate, CfgCriteria_Evolution_GlobalDate});
      break;
    case CfgCriteria_Variant:
      found = AnyListed(in_listed, {CfgCriteria_Variant_ConfigFeature});
      break;
    default:
      found = in_listed.Locate(in_criteria) != 0;
      break;
  }
  return found ? S_OK : S_FALSE;
}
