#pragma once
// The pointer lists of the configuration interfaces. Like every ORXListPtr
// they count no references themselves: code that fills one for someone else
// AddRefs each entry, and the list's owner releases each entry.
#include "ORXListPtr.h"

class ORXICfgBuild;
class ORXICfgChangeApplicability;
class ORXICfgConfigurationFeature;
class ORXICfgConfigurationFeatureUsage;
class ORXICfgConfigurationOptionFeature;
class ORXICfgConfigurationOptionFeatureUsage;
class ORXICfgDictionary;
class ORXICfgDWSHistory;
class ORXICfgFilterable;
class ORXICfgManufacturingPlan;
class ORXICfgMilestone;
class ORXICfgModel;
class ORXICfgPLMEntity;
class ORXICfgProductState;
class ORXICfgTrack;

typedef ORXListPtr<ORXICfgBuild> ORXListPtrORXICfgBuild;
typedef ORXListPtr<ORXICfgChangeApplicability> ORXListPtrORXICfgChangeApplicability;
typedef ORXListPtr<ORXICfgConfigurationFeature> ORXListPtrORXICfgConfigurationFeature;
typedef ORXListPtr<ORXICfgConfigurationFeatureUsage> ORXListPtrORXICfgConfigurationFeatureUsage;
typedef ORXListPtr<ORXICfgConfigurationOptionFeature> ORXListPtrORXICfgConfigurationOptionFeature;
typedef ORXListPtr<ORXICfgConfigurationOptionFeatureUsage> ORXListPtrORXICfgConfigurationOptionFeatureUsage;
typedef ORXListPtr<ORXICfgDictionary> ORXListPtrORXICfgDictionary;
typedef ORXListPtr<ORXICfgDWSHistory> ORXListPtrORXICfgDWSHistory;
typedef ORXListPtr<ORXICfgFilterable> ORXListPtrORXICfgFilterable;
typedef ORXListPtr<ORXICfgManufacturingPlan> ORXListPtrORXICfgManufacturingPlan;
typedef ORXListPtr<ORXICfgMilestone> ORXListPtrORXICfgMilestone;
typedef ORXListPtr<ORXICfgModel> ORXListPtrORXICfgModel;
typedef ORXListPtr<ORXICfgPLMEntity> ORXListPtrORXICfgPLMEntity;
typedef ORXListPtr<ORXICfgProductState> ORXListPtrORXICfgProductState;
typedef ORXListPtr<ORXICfgTrack> ORXListPtrORXICfgTrack;

// Releases every non-null entry once and empties the list.
template <class T>
void ORXCfgReleaseAll(ORXListPtr<T>& io_list) {
  for (int i = 1; i <= io_list.Size(); ++i)
    if (T* p = io_list[i]) p->Release();
  io_list.RemoveAll();
}

// A list filled for its holder, whose entries are released when it goes:
//   ORXCfgOwnedList<ORXICfgConfigurationFeatureUsage> usages;
//   pFeature->GetFeatureUsages(usages.list);   // released on every way out
template <class T>
class ORXCfgOwnedList {
public:
  ORXCfgOwnedList() = default;
  ORXCfgOwnedList(const ORXCfgOwnedList&) = delete;
  ORXCfgOwnedList& operator=(const ORXCfgOwnedList&) = delete;
  ~ORXCfgOwnedList() { ORXCfgReleaseAll(list); }
  ORXListPtr<T> list;
};
