#pragma once
// PLMCfgEeMilestonesVar: a milestone track of one model: milestones in track
// order, each found by its name. Owned by its model dictionary; owns its
// milestones.
#include <vector>

#include "ORXResult.h"
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgInDate.h"
#include "PLMCfgInTreeEvalIndex.h"

class PLMCfgEeModelDico;
class PLMCfgEeMilestone;

class PLMCfgEeMilestonesVar : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeMilestonesVar)
public:
  PLMCfgEeMilestonesVar(PLMCfgEeModelDico& in_model, const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                        const PLMCfgInString& in_discipline, unsigned char in_notLoaded);
  ~PLMCfgEeMilestonesVar() override;

  PLMCfgEeModelDico& getModel() const { return m_model; }
  const PLMCfgInString& getDiscipline() const { return m_discipline; }
  unsigned char isNotLoaded() const { return m_notLoaded; }

  // Adds a milestone right after in_previous in the track order (null: at the
  // end). S_OK with the new milestone in out_milestone; S_FALSE when the track
  // holds a milestone of that name or GUID already (out: that milestone).
  // E_INVALIDARG (out null) for a previous milestone of another track, or an
  // unvaluated GUID or one held by another object of the context.
  // in_date (may be null) is copied.
  HRESULT addMilestone(const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name, const PLMCfgInTreeEvalIndex& in_index,
                       const PLMCfgInDate* in_date, PLMCfgEeMilestone* in_previous, PLMCfgEeMilestone*& out_milestone);
  PLMCfgEeMilestone* getMilestone(const PLMCfgInString& in_name) const;  // null when none
  // The milestones in track order, and the position (from 0) of one, -1 when not in the track.
  const std::vector<PLMCfgEeMilestone*>& getMilestones() const { return m_milestones; }
  int getPosition(const PLMCfgEeMilestone& in_milestone) const;

protected:
  void GetOwnedObjects(std::vector<PLMCfgEeDicoObject*>& out_objects) const override;

private:
  PLMCfgEeModelDico& m_model;
  PLMCfgInString m_discipline;
  unsigned char m_notLoaded;
  std::vector<PLMCfgEeMilestone*> m_milestones;  // owned, in track order
};
