/*
 * Gathers change identifiers from two sources: changes visited directly, and literals whose
 * criterion is a named effectivity with flag 1. A literal whose criterion index is out of range is
 * refused.
 */
#include "PLMCfgDnfVisitorGetChanges.h"

HRESULT PLMCfgDnfVisitorGetChanges::VisitChange(const PLMCfgInGuid& in_change) {
  m_changes.insert(in_change);
  return S_OK;
}

HRESULT PLMCfgDnfVisitorGetChanges::VisitLiteral(const PLMCfgFltEffectivity& in_eff, const PLMCfgFltLiteral& in_literal) {
  if (in_literal.criterion >= in_eff.Criteria().size()) return E_INVALIDARG;
  const PLMCfgFltCriterion& c = in_eff.Criteria()[in_literal.criterion];
  if (c.kind == PLMCfgFltCriterion::kNamedEff && c.flag == 1) m_changes.insert(c.id);
  return S_OK;
}
