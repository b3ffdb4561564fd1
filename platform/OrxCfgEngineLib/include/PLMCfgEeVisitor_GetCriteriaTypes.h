#pragma once
// PLMCfgEeVisitor_GetCriteriaTypes: classifies which kinds of criteria a
// compiled function really depends on, and whether its date criterion ends
// at infinity. A compiled effectivity accepts it with
// PLMCfgFltEffectivity::accept (domain, view, model, flag).
//
// The sums of products of a compiled effectivity are irredundant covers:
// a criterion appears in them exactly when the function depends on it, so
// the classification is exact. The date upper bound is infinite when some
// configuration whose date lies after every boundary point satisfies the
// function (some cube leaves the date open above, or does not constrain it).
//
//   PLMCfgEeVisitor_GetCriteriaTypes v(0, 0, 1);
//   if (SUCCEEDED(eff.accept(v, 2, 1, PLMCfgInGuid(), 1)) && v.GetClassification().isDate) ...
#include "ORXResult.h"
#include "PLMCfgInGuid.h"

class PLMCfgFltEffectivity;

// What a function depends on. Flags are 0 or 1.
struct PLMCfgEVCClassification {
  unsigned char isVariant = 0;      // a configuration feature
  unsigned char isEvolution = 0;    // any evolution criterion below
  unsigned char isProductState = 0; // serial 12 or tree 18
  unsigned char isManufPlan = 0;    // serial 14 or tree 19
  unsigned char isUnit = 0;
  unsigned char isDate = 0;
  unsigned char isMilestone = 0;
  unsigned char isNamedEff = 0;     // an opaque named effectivity
  unsigned char isTrue = 0;         // a function classified is TRUE
  unsigned char isFalse = 0;        // a function classified is FALSE
  unsigned char isDateUpperBoundInfinite = 0;  // see the class comment; 0 when no function is satisfiable
};

class PLMCfgEeVisitor_GetCriteriaTypes {
public:
  // in_ignoreNamedEffs 1: opaque named effectivities are not reported;
  // in_evolutionOnly 1: variant criteria are not reported;
  // in_withDateBound 1: the date upper bound is computed.
  PLMCfgEeVisitor_GetCriteriaTypes(unsigned char in_ignoreNamedEffs, unsigned char in_evolutionOnly,
                                   unsigned char in_withDateBound);

  // Called by PLMCfgFltEffectivity::accept: classifies the functions of the
  // domain's entries for the view (3: every view held) and the model (unset:
  // every model function). in_flag 1 adds to what earlier visits found, 0
  // starts afresh. E_INVALIDARG for a view the effectivity cannot answer;
  // S_FALSE when it holds no entry of the domain (nothing classified).
  HRESULT VisitCompiled(const PLMCfgFltEffectivity& in_eff, int in_domain, int in_view, const PLMCfgInGuid& in_model,
                        unsigned char in_flag);

  const PLMCfgEVCClassification& GetClassification() const { return m_result; }

private:
  unsigned char m_ignoreNamedEffs;
  unsigned char m_evolutionOnly;
  unsigned char m_withDateBound;
  PLMCfgEVCClassification m_result;
};
