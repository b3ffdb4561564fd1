#pragma once
// PLMCfgDnfVisitorGetChanges: collects the GUIDs of the changes a compiled
// effectivity used (its entries' change lists, and opaque change atoms of
// its sums of products when literals are visited).
//
//   PLMCfgDnfVisitorGetChanges v;
//   eff.visitDnf(v, PLMCfgInGuid(), 2, 1, 1, 0, 1);
//   const auto& ids = v.GetChanges();
#include <unordered_set>

#include "PLMCfgFltEffectivity.h"

class PLMCfgDnfVisitorGetChanges : public PLMCfgDnfVisitor {
public:
  typedef std::unordered_set<PLMCfgInGuid, PLMCfgInGuid::guidHash, PLMCfgInGuid::guidEqual> GuidSet;

  HRESULT VisitChange(const PLMCfgInGuid& in_change) override;
  HRESULT VisitLiteral(const PLMCfgFltEffectivity& in_eff, const PLMCfgFltLiteral& in_literal) override;

  const GuidSet& GetChanges() const { return m_changes; }

private:
  GuidSet m_changes;
};
