#pragma once
// Test helper: records what the memory-leak tracker reports for one class
// while it lives (constructions with their numbers, destructions, AddRef and
// Release calls with the count before them), and unsets the observers after.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ORXOmxMlkTracker.h"

class CfgTrackerRecorder : ORXOmxMlkTracker::ConstructionObserver, ORXOmxMlkTracker::ReferenceObserver {
public:
  using Call = std::tuple<const void*, ORXOmxMlkTracker::ReferenceCall, unsigned long>;

  explicit CfgTrackerRecorder(std::string in_className) : m_className(std::move(in_className)) {
    ORXOmxMlkTracker::SetConstructionObserver(this);
    ORXOmxMlkTracker::SetReferenceObserver(this);
  }
  ~CfgTrackerRecorder() override {
    ORXOmxMlkTracker::UnsetReferenceObserver();
    ORXOmxMlkTracker::UnsetConstructionObserver();
  }

  std::map<const void*, uint64_t> constructed;
  std::vector<const void*> destroyed;
  std::vector<Call> references;

private:
  bool Ours(int in_classId) const { return ORXOmxMlkTracker::GetClassName(in_classId) == m_className; }
  void OnConstruction(int in_classId, const void* in_pObject, uint64_t in_number) override {
    if (Ours(in_classId)) constructed[in_pObject] = in_number;
  }
  void OnDestruction(int in_classId, const void* in_pObject) override {
    if (Ours(in_classId)) destroyed.push_back(in_pObject);
  }
  void OnReference(int in_classId, const void* in_pObject, ORXOmxMlkTracker::ReferenceCall in_call,
                   unsigned long in_count) override {
    if (Ours(in_classId)) references.emplace_back(in_pObject, in_call, in_count);
  }

  const std::string m_className;
};
