/*
 * Keeps flags that classify functions and merges them over several functions. BeginFill comes
 * first and drops earlier results unless m_accumulate is set; each AddFunction then adds one
 * function.
 */
#include "PLMCfgEVCClassification.h"

unsigned char PLMCfgEVCClassification::isEvolutionType(int in_series) const {
  switch (in_series) {
    case 12: return isProductState_;
    case 14: return isManufPlan_;
    case 13: return isUnit_;
    default: return 0;
  }
}

void PLMCfgEVCClassification::clear() {
  // Saved first because the assignment below overwrites every field, and the mode must survive a
  // clear.
  const unsigned char keep = m_accumulate;
  *this = PLMCfgEVCClassification(keep);
}

void PLMCfgEVCClassification::BeginFill() {
  if (!m_accumulate) clear();
}

void PLMCfgEVCClassification::AddFunction(const PLMCfgEVCClassification& in_f) {
  isVariant_ |= in_f.isVariant_;
  isEvolution_ |= in_f.isEvolution_;
  isProductState_ |= in_f.isProductState_;
  isManufPlan_ |= in_f.isManufPlan_;
  isUnit_ |= in_f.isUnit_;
  isDate_ |= in_f.isDate_;
  isMilestone_ |= in_f.isMilestone_;
  isNamedEff_ |= in_f.isNamedEff_;
  isDateUpperBoundInfinite_ |= in_f.isDateUpperBoundInfinite_;
  // True and false must hold for all functions, hence AND where the other flags use OR. The first
  // function is copied, so the initial value has no say.
  isTrue_ = m_filled ? (isTrue_ & in_f.isTrue_) : in_f.isTrue_;
  isFalse_ = m_filled ? (isFalse_ & in_f.isFalse_) : in_f.isFalse_;
  m_filled = 1;
}
