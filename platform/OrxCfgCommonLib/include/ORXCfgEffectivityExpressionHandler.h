#pragma once
// ORXCfgEffectivityExpressionHandler: a handle on an effectivity's compiled
// binary, given to a caller who deletes it. It owns its internal object.
//   ORXCfgEffectivityExpressionHandler* h = nullptr;
//   if (SUCCEEDED(eff->GetExpressionHandler(h))) { ...h->GetInternal()...; delete h; }
#include "ORXBinary.h"

// The compiled binary of the handler, copied at construction.
class ORXCfgEffectivityExpressionHandlerInternal {
public:
  explicit ORXCfgEffectivityExpressionHandlerInternal(const ORXBinary& in_compiledBinary);
  const ORXBinary& GetCompiledBinary() const { return m_CompiledBinary; }

private:
  ORXBinary m_CompiledBinary;
};

class ORXCfgEffectivityExpressionHandler {
public:
  ORXCfgEffectivityExpressionHandler() = default;
  ~ORXCfgEffectivityExpressionHandler();
  ORXCfgEffectivityExpressionHandler(const ORXCfgEffectivityExpressionHandler&) = delete;
  ORXCfgEffectivityExpressionHandler& operator=(const ORXCfgEffectivityExpressionHandler&) = delete;

  // Takes ownership of in_pInternal (may be null); the one held before is deleted.
  void setInternal(ORXCfgEffectivityExpressionHandlerInternal* in_pInternal);
  // Null until setInternal; owned by the handler.
  const ORXCfgEffectivityExpressionHandlerInternal* GetInternal() const { return m_pInternal; }

private:
  ORXCfgEffectivityExpressionHandlerInternal* m_pInternal = nullptr;
};
