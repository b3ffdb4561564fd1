/*
 * Specialises the multi-model expression for changes, leaving the copying of criteria and their
 * text to the base class. The caller of clone receives a newly allocated object.
 */
#include "PLMCfgEeChangeExpression.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeChangeExpression, PLMCfgEeMultiModelExpression)

PLMCfgEeChangeExpression::~PLMCfgEeChangeExpression() = default;

PLMCfgEeExpression* PLMCfgEeChangeExpression::clone() const {
  auto* copy = new PLMCfgEeChangeExpression;
  copy->CopyCriteriaFrom(*this);
  return copy;
}

PLMCfgInString PLMCfgEeChangeExpression::toString() const {
  return PLMCfgInString("Change{") + PLMCfgEeMultiModelExpression::toString() + "}";
}
