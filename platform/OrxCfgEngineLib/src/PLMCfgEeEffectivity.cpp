/*
 * Gives a dictionary object an expression that it owns: the caller hands over the pointer, and the
 * effectivity deletes it on replacement or destruction.
 */
#include "PLMCfgEeEffectivity.h"

#include "PLMCfgEeExpression.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeEffectivity, PLMCfgEeDicoObject)

PLMCfgEeEffectivity::PLMCfgEeEffectivity(const PLMCfgInString& in_name, const PLMCfgInGuid& in_guid)
    : PLMCfgEeDicoObject(in_name, in_guid) {}

PLMCfgEeEffectivity::~PLMCfgEeEffectivity() { delete m_expr; }

HRESULT PLMCfgEeEffectivity::setExpr(PLMCfgEeExpression*& io_expr) {
  // Handing back the expression already held must not delete it.
  if (io_expr != m_expr) {
    delete m_expr;
    m_expr = io_expr;
  }
  io_expr = nullptr;
  return S_OK;
}

PLMCfgInString PLMCfgEeEffectivity::toString() const {
  PLMCfgInString text = PLMCfgEeDicoObject::toString();
  if (m_expr) {
    text += ": ";
    text += m_expr->toString();
  }
  return text;
}
