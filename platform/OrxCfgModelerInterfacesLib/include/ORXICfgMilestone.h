#pragma once
// ORXICfgMilestone: a milestone of a track.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXTime.h"

class ORXICfgMilestone : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgMilestone, ORXBaseUnknown)
 public:
  virtual HRESULT GetTrack(ORXICfgTrack*& out_pTrack) const = 0;
  // S_OK with the date; S_FALSE (out untouched) for a milestone without one.
  virtual HRESULT GetDate(ORXTime& out_date) const = 0;
  virtual HRESULT GetNextMilestones(ORXListPtrORXICfgMilestone& io_milestones, int in_depth) const = 0;
};
ORX_DEFINE_IID(ORXICfgMilestone)
