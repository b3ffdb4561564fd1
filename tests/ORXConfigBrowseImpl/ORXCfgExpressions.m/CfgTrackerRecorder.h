#pragma once
// Test helper: records what the memory-leak tracker reports for the named
// classes while it lives (constructions, destructions, AddRef and Release
// calls with the count before them), and unsets the observers after. The
// tracker has one observer of each kind: one recorder at a time.
#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ORXOmxMlkTracker.h"

class CfgTrackerRecorder : ORXOmxMlkTracker::ConstructionObserver, ORXOmxMlkTracker::ReferenceObserver {
public:
  using Call = std::tuple<const void*, ORXOmxMlkTracker::ReferenceCall, unsigned long>;

  explicit CfgTrackerRecorder(std::initializer_list<std::string> in_classNames) : m_classNames(in_classNames) {
    ORXOmxMlkTracker::SetConstructionObserver(this);
    ORXOmxMlkTracker::SetReferenceObserver(this);
  }
  ~CfgTrackerRecorder() override {
    ORXOmxMlkTracker::UnsetReferenceObserver();
    ORXOmxMlkTracker::UnsetConstructionObserver();
  }

  // Whether every object made while recording was destroyed again.
  bool AllDestroyed() const {
    return std::is_permutation(constructed.begin(), constructed.end(), destroyed.begin(), destroyed.end());
  }

  std::vector<const void*> constructed;  // in order; an address may come back
  std::vector<const void*> destroyed;
  std::vector<Call> references;

private:
  bool Ours(int in_classId) const { return m_classNames.count(ORXOmxMlkTracker::GetClassName(in_classId)) != 0; }
  void OnConstruction(int in_classId, const void* in_pObject, uint64_t) override {
    if (Ours(in_classId)) constructed.push_back(in_pObject);
  }
  void OnDestruction(int in_classId, const void* in_pObject) override {
    if (Ours(in_classId)) destroyed.push_back(in_pObject);
  }
  void OnReference(int in_classId, const void* in_pObject, ORXOmxMlkTracker::ReferenceCall in_call,
                   unsigned long in_count) override {
    if (Ours(in_classId)) references.emplace_back(in_pObject, in_call, in_count);
  }

  const std::set<std::string> m_classNames;
};
