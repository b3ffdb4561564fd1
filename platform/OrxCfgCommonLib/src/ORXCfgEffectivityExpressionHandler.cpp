/*
 * The handler keeps one internal object by raw pointer and deletes it on replacement or
 * destruction.
 */
#include "ORXCfgEffectivityExpressionHandler.h"

ORXCfgEffectivityExpressionHandlerInternal::ORXCfgEffectivityExpressionHandlerInternal(const ORXBinary& in_compiledBinary)
    : m_CompiledBinary(in_compiledBinary) {}

ORXCfgEffectivityExpressionHandler::~ORXCfgEffectivityExpressionHandler() { delete m_pInternal; }

void ORXCfgEffectivityExpressionHandler::setInternal(ORXCfgEffectivityExpressionHandlerInternal* in_pInternal) {
  // Without this test, passing the object already held would delete it and keep a dangling
  // pointer.
  if (in_pInternal == m_pInternal) return;
  delete m_pInternal;
  m_pInternal = in_pInternal;
}
