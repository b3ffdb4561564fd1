/*
 * Stores a milestone's track, index and optional date; a missing date is replaced by a default
 * one, so m_hasDate must be tested before m_date is used.
 */
#include "PLMCfgEeMilestone.h"

PLMCFGIN_DEFINE_TYPE(PLMCfgEeMilestone, PLMCfgEeDicoObject)

PLMCfgEeMilestone::PLMCfgEeMilestone(PLMCfgEeMilestonesVar& in_track, const PLMCfgInGuid& in_guid,
                                     const PLMCfgInString& in_name, const PLMCfgInTreeEvalIndex& in_index,
                                     const PLMCfgInDate* in_date)
    : PLMCfgEeDicoObject(in_name, in_guid), m_track(in_track), m_index(in_index), m_hasDate(in_date != nullptr),
      m_date(in_date ? *in_date : PLMCfgInDate()) {}

PLMCfgEeMilestone::~PLMCfgEeMilestone() = default;
