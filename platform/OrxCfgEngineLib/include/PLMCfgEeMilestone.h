#pragma once
// PLMCfgEeMilestone: one milestone of a track, with its tree index and an
// optional date. Owned by its track.
#include "PLMCfgEeDicoObject.h"
#include "PLMCfgInDate.h"
#include "PLMCfgInTreeEvalIndex.h"

class PLMCfgEeMilestonesVar;

class PLMCfgEeMilestone : public PLMCfgEeDicoObject {
  PLMCFGIN_DECLARE_TYPE(PLMCfgEeMilestone)
public:
  PLMCfgEeMilestone(PLMCfgEeMilestonesVar& in_track, const PLMCfgInGuid& in_guid, const PLMCfgInString& in_name,
                    const PLMCfgInTreeEvalIndex& in_index, const PLMCfgInDate* in_date);
  ~PLMCfgEeMilestone() override;

  PLMCfgEeMilestonesVar& getTrack() const { return m_track; }
  const PLMCfgInTreeEvalIndex& getIndex() const { return m_index; }
  bool hasDate() const { return m_hasDate; }
  const PLMCfgInDate& getDate() const { return m_date; }  // meaningful when hasDate()

private:
  PLMCfgEeMilestonesVar& m_track;
  PLMCfgInTreeEvalIndex m_index;
  bool m_hasDate;
  PLMCfgInDate m_date;
};
