#pragma once
// ORXICfgTrack: a milestone track of a model: a name, a discipline and a tree of milestones.
#include "ORXBaseUnknown.h"
#include "ORXCfgModelerLists.h"
#include "ORXUnicodeString.h"

class ORXICfgTrack : public ORXBaseUnknown {
  ORX_DECLARE_INTERFACE(ORXICfgTrack, ORXBaseUnknown)
 public:
  virtual HRESULT GetModel(ORXICfgModel*& out_pModel) const = 0;
  virtual HRESULT GetName(ORXUnicodeString& out_name) const = 0;
  virtual HRESULT GetDiscipline(ORXUnicodeString& out_discipline) const = 0;
  // S_OK with the first milestone; S_FALSE (null) for a track without one.
  virtual HRESULT GetFirstMilestone(ORXICfgMilestone*& out_pMilestone) const = 0;
};
ORX_DEFINE_IID(ORXICfgTrack)
