#include "PLMCfgEeVisitor_GetCriteriaTypes.h"

#include <vector>

#include "PLMCfgFltEffectivity.h"

PLMCfgEeVisitor_GetCriteriaTypes::PLMCfgEeVisitor_GetCriteriaTypes(unsigned char in_ignoreNamedEffs,
                                                                   unsigned char in_evolutionOnly,
                                                                   unsigned char in_withDateBound)
    : m_ignoreNamedEffs(in_ignoreNamedEffs), m_evolutionOnly(in_evolutionOnly), m_withDateBound(in_withDateBound) {}

HRESULT PLMCfgEeVisitor_GetCriteriaTypes::VisitCompiled(const PLMCfgFltEffectivity& in_eff, int in_domain, int in_view,
                                                        const PLMCfgInGuid& in_model, unsigned char in_flag) {
  std::vector<const PLMCfgFltEntry*> entries;
  HRESULT hr = in_eff.EntriesForView(in_domain, in_view, entries);
  if (FAILED(hr)) return hr;
  if (!in_flag) m_result = PLMCfgEVCClassification();
  const std::vector<PLMCfgFltCriterion>& crit = in_eff.Criteria();
  for (const PLMCfgFltEntry* e : entries) {
    std::vector<const PLMCfgFltSop*> fns;
    if (in_model.IsValuated()) fns.push_back(&e->FunctionOf(in_model));
    else
      for (const PLMCfgFltModelFunction& mf : e->models) fns.push_back(&mf.sop);
    for (const PLMCfgFltSop* sop : fns) {
      if (sop->empty()) m_result.isFalse = 1;
      if (sop->size() == 1 && (*sop)[0].empty()) m_result.isTrue = 1;
      for (const PLMCfgFltCube& cube : *sop) {
        bool dateOpenAbove = true;
        for (const PLMCfgFltLiteral& l : cube) {
          const PLMCfgFltCriterion& c = crit[l.criterion];
          switch (c.kind) {
            case PLMCfgFltCriterion::kExclusiveFeature:
            case PLMCfgFltCriterion::kFeature:
              if (!m_evolutionOnly) m_result.isVariant = 1;
              break;
            case PLMCfgFltCriterion::kNamedEff:
              if (!m_ignoreNamedEffs) m_result.isNamedEff = 1;
              break;
            case PLMCfgFltCriterion::kUnit: m_result.isUnit = 1; break;
            case PLMCfgFltCriterion::kDate:
              m_result.isDate = 1;
              dateOpenAbove = !l.ranges.empty() && !l.ranges.back().hasTo;
              break;
            case PLMCfgFltCriterion::kMilestone: m_result.isMilestone = 1; break;
            case PLMCfgFltCriterion::kSerial:
            case PLMCfgFltCriterion::kTree:
              if (c.series == 12 || c.series == 18) m_result.isProductState = 1;
              else m_result.isManufPlan = 1;
              break;
            default: break;
          }
          if (c.IsEvolution()) m_result.isEvolution = 1;
        }
        if (m_withDateBound && dateOpenAbove) m_result.isDateUpperBoundInfinite = 1;
      }
    }
  }
  return hr;
}
