#pragma once
// PLMCfgEeVisitor_GetCriteriaTypes: classifies which kinds of criteria the
// functions of a compiled effectivity really depend on
// (PLMCfgEVCClassification), and whether the date criterion ends at
// infinity. A compiled effectivity accepts it with
// PLMCfgFltEffectivity::accept (domain, view, model, flag).
//
// The sums of products of a compiled effectivity are irredundant covers
// within the values that exist: a criterion appears in them exactly when the
// function depends on it, so the classification is exact. The date upper
// bound is infinite when some configuration whose date lies after every
// boundary point satisfies a function classified (some cube leaves the
// date open above, or does not constrain it).
//
//   PLMCfgEeVisitor_GetCriteriaTypes v(0, 0, 1);
//   if (SUCCEEDED(eff.accept(v, 2, 1, PLMCfgInGuid(), 1)) && v.GetClassification().isDate()) ...
#include "ORXResult.h"
#include "PLMCfgEVCClassification.h"
#include "PLMCfgInGuid.h"

class PLMCfgFltEffectivity;

class PLMCfgEeVisitor_GetCriteriaTypes {
public:
  // in_ignoreNamedEffs 1: opaque named effectivities are not reported;
  // in_evolutionOnly 1: variant criteria are not reported;
  // in_withDateBound 1: the date upper bound is computed (else it stays 0).
  PLMCfgEeVisitor_GetCriteriaTypes(unsigned char in_ignoreNamedEffs, unsigned char in_evolutionOnly,
                                   unsigned char in_withDateBound);

  // Called by PLMCfgFltEffectivity::accept: classifies the functions of the
  // domain's entries for the view (3: every view held) and the model (unset:
  // every model function). in_flag 1 adds to what earlier visits found, 0
  // starts afresh. E_INVALIDARG for a view the effectivity cannot answer
  // (nothing changes); S_FALSE when it holds no entry of the domain.
  HRESULT VisitCompiled(const PLMCfgFltEffectivity& in_eff, int in_domain, int in_view, const PLMCfgInGuid& in_model,
                        unsigned char in_flag);

  const PLMCfgEVCClassification& GetClassification() const { return m_result; }
  // 1 when the date upper bound is infinite (see above); 0 when no function
  // classified accepts a date after every boundary point.
  unsigned char isDateUpperBoundInfinite() const { return m_dateUpperBoundInfinite; }

private:
  unsigned char m_ignoreNamedEffs;
  unsigned char m_evolutionOnly;
  unsigned char m_withDateBound;
  PLMCfgEVCClassification m_result{1};  // accumulating; VisitCompiled clears it for in_flag 0
  unsigned char m_dateUpperBoundInfinite = 0;
};
