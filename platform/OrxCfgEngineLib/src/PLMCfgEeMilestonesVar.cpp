/*
 * Keeps the milestones of a track in a significant order and owns them. addMilestone places a new
 * one by its predecessor and registers it in the track's context, if there is one. Without a
 * context, GetOwnedObjects later reports the milestones for adoption along with the track.
 */
#include "PLMCfgEeMilestonesVar.h"

#include <algorithm>

#include "PLMCfgEeMilestone.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeMilestonesVar, PLMCfgEeDicoObject)

PLMCfgEeMilestonesVar::PLMCfgEeMilestonesVar(PLMCfgEeModelDico& in_model, const PLMCfgInGuid& in_guid,
                                             const PLMCfgInString& in_name, const PLMCfgInString& in_discipline,
                                             unsigned char in_notLoaded)
    : PLMCfgEeDicoObject(in_name, in_guid), m_model(in_model), m_discipline(in_discipline), m_notLoaded(in_notLoaded) {}

PLMCfgEeMilestonesVar::~PLMCfgEeMilestonesVar() {
  for (PLMCfgEeMilestone* m : m_milestones) delete m;
}

HRESULT PLMCfgEeMilestonesVar::addMilestone(const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                                            const PLMCfgInTreeEvalIndex& in_index, const PLMCfgInDate* in_date,
                                            PLMCfgEeMilestone* in_previous, PLMCfgEeMilestone*& out_milestone) {
  out_milestone = nullptr;
  // A match on either name or GUID returns the existing milestone, ignoring the other arguments.
  // This has to precede CheckGuidIsFree, which would refuse the GUID of a milestone already
  // registered.
  for (PLMCfgEeMilestone* m : m_milestones)
    if (m->getName() == in_name || m->getGuid() == in_guid) {
      out_milestone = m;
      return S_FALSE;
    }
  // Without a predecessor the milestone goes last. In the track A, B a new C with predecessor A is
  // inserted before B, giving A, C, B.
  auto after = m_milestones.end();
  if (in_previous) {
    after = std::find(m_milestones.begin(), m_milestones.end(), in_previous);
    if (after == m_milestones.end()) return E_INVALIDARG;
    ++after;
  }
  HRESULT hr = CheckGuidIsFree(in_guid);
  if (FAILED(hr)) return hr;
  auto* milestone = new PLMCfgEeMilestone(*this, in_guid, in_name, in_index, in_date);
  m_milestones.insert(after, milestone);
  RegisterInContext(*milestone);
  out_milestone = milestone;
  return S_OK;
}

PLMCfgEeMilestone* PLMCfgEeMilestonesVar::getMilestone(const PLMCfgInString& in_name) const {
  for (PLMCfgEeMilestone* m : m_milestones)
    if (m->getName() == in_name) return m;
  return nullptr;
}

// The position is zero-based and found by address, not by name; -1 means that the milestone is not
// in this track. Later insertions can shift it.
int PLMCfgEeMilestonesVar::getPosition(const PLMCfgEeMilestone& in_milestone) const {
  auto it = std::find(m_milestones.begin(), m_milestones.end(), &in_milestone);
  return it == m_milestones.end() ? -1 : static_cast<int>(it - m_milestones.begin());
}

void PLMCfgEeMilestonesVar::GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const {
  out_objects.insert(out_objects.end(), m_milestones.begin(), m_milestones.end());
}
