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

#include <gtest/gtest.h>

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

// One object of the class made by in_make (one reference), then AddRef,
// Release, Release: the tracker hears of its construction, each call with the
// count before it, and its destruction.
template <class Make>
void ExpectTrackedLifecycle(const std::string& in_className, Make in_make) {
  CfgTrackerRecorder recorder({in_className});
  auto* pNew = in_make();
  const void* address = pNew;
  pNew->AddRef();
  pNew->Release();
  pNew->Release();
  EXPECT_EQ(recorder.constructed, std::vector<const void*>{address});
  EXPECT_EQ(recorder.destroyed, std::vector<const void*>{address});
  using Call = CfgTrackerRecorder::Call;
  EXPECT_EQ(recorder.references, (std::vector<Call>{Call{address, ORXOmxMlkTracker::Call_AddRef, 1},
                                                    Call{address, ORXOmxMlkTracker::Call_Release, 2},
                                                    Call{address, ORXOmxMlkTracker::Call_Release, 1}}));
}
