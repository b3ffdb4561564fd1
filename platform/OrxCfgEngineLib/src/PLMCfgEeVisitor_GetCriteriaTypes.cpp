/*
 * Classifies compiled functions by the kinds of criteria their covers mention. VisitCompiled takes
 * the entries of a domain and view, gives each model function a classification of its own and adds
 * it to m_result. It can also note whether some cube leaves the date without an upper bound.
 */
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
  // A nonzero in_flag adds to the results of earlier calls. The reset comes after the entries were
  // found, so a failed call keeps the former results.
  if (!in_flag) {
    m_result.clear();
    m_dateUpperBoundInfinite = 0;
  }
  const std::vector<PLMCfgFltCriterion>& crit = in_eff.Criteria();
  for (const PLMCfgFltEntry* e : entries) {
    std::vector<const PLMCfgFltSop*> fns;
    if (in_model.IsValuated()) fns.push_back(&e->FunctionOf(in_model));
    else
      for (const PLMCfgFltModelFunction& mf : e->models) fns.push_back(&mf.sop);
    for (const PLMCfgFltSop* sop : fns) {
      PLMCfgEVCClassification one(0);
      // Both constants are read from the form of the cover: no cube is FALSE, a single cube
      // without literals is TRUE. A cover such as "A or not A" in two cubes is not marked TRUE.
      one.isFalse_ = sop->empty() ? 1 : 0;
      one.isTrue_ = sop->size() == 1 && (*sop)[0].empty() ? 1 : 0;
      for (const PLMCfgFltCube& cube : *sop) {
        // A cube without a date literal does not limit the date, so it counts as open.
        bool dateOpenAbove = true;
        for (const PLMCfgFltLiteral& l : cube) {
          const PLMCfgFltCriterion& c = crit[l.criterion];
          switch (c.kind) {
            case PLMCfgFltCriterion::kExclusiveFeature:
            case PLMCfgFltCriterion::kFeature:
              if (!m_evolutionOnly) one.isVariant_ = 1;
              break;
            case PLMCfgFltCriterion::kNamedEff:
              if (!m_ignoreNamedEffs) one.isNamedEff_ = 1;
              break;
            case PLMCfgFltCriterion::kUnit: one.isUnit_ = 1; break;
            case PLMCfgFltCriterion::kDate:
              one.isDate_ = 1;
              // Looking at the last range alone relies on ascending ranges. Example: 1 to 5 and 9
              // without end is open above; 1 to 5 alone is not.
              dateOpenAbove = !l.ranges.empty() && !l.ranges.back().hasTo;
              break;
            case PLMCfgFltCriterion::kMilestone: one.isMilestone_ = 1; break;
            case PLMCfgFltCriterion::kSerial:
            case PLMCfgFltCriterion::kTree:
              if (c.series == 12 || c.series == 18) one.isProductState_ = 1;
              else one.isManufPlan_ = 1;
              break;
            default: break;
          }
          if (c.IsEvolution()) one.isEvolution_ = 1;
        }
        // One open cube is enough, since a cover is the union of its cubes. A FALSE function has
        // no cube and never sets this.
        if (m_withDateBound && dateOpenAbove) m_dateUpperBoundInfinite = 1;
      }
      m_result.AddFunction(one);
    }
  }
  return hr;
}
