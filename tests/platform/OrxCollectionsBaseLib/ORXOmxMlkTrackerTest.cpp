/*
 * Exercises the process-wide tracker that hands out class ids by name, counts constructions per
 * id, and forwards construction, destruction and reference reports to whichever observers are set.
 * Ids and counters outlive a test, so every test registers class names of its own; a name shared
 * between two tests would start the second one with the count left by the first. A typical path is
 * to register a name, set an observer, report through the id, then unset the observer before the
 * observer object is destroyed. The mocks check what is told and in which order, while the
 * threaded tests check exact counting and the guarantee given by unsetting.
 */
#include "ORXOmxMlkTracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using ::testing::_;
using ::testing::InSequence;

class MockConstructionObserver : public ORXOmxMlkTracker::ConstructionObserver {
 public:
  MOCK_METHOD(void, OnConstruction, (int, const void*, uint64_t), (override));
  MOCK_METHOD(void, OnDestruction, (int, const void*), (override));
};
class MockReferenceObserver : public ORXOmxMlkTracker::ReferenceObserver {
 public:
  MOCK_METHOD(void, OnReference, (int, const void*, ORXOmxMlkTracker::ReferenceCall, unsigned long), (override));
};

// Observers are process-wide: every test leaves them unset.
class ORXOmxMlkTrackerTest : public ::testing::Test {
 protected:
  // Runs also after tests that set no observer or have unset theirs already, so both calls must
  // accept that nothing is set. Locals of a test body are gone before this runs, so a test with a
  // local observer has to unset it itself.
  void TearDown() override {
    ORXOmxMlkTracker::UnsetConstructionObserver();
    ORXOmxMlkTracker::UnsetReferenceObserver();
  }
};

TEST_F(ORXOmxMlkTrackerTest, RegistrationGivesOneIdPerName) {
  int a = ORXOmxMlkTracker::RegisterClass("TrackerTestA");
  int b = ORXOmxMlkTracker::RegisterClass("TrackerTestB");
  EXPECT_GE(a, 1);
  EXPECT_NE(a, b);
  // Registering is idempotent: the same text answers the id given first, so several places can
  // register one class and share its counter.
  EXPECT_EQ(ORXOmxMlkTracker::RegisterClass("TrackerTestA"), a);
  EXPECT_STREQ(ORXOmxMlkTracker::GetClassName(b), "TrackerTestB");
  struct Row { const char* what; int id; };
  // Id 0 is the refusal value, which is why valid ids are expected to start at 1.
  for (const Row& r : {Row{"null name", ORXOmxMlkTracker::RegisterClass(nullptr)},
                       Row{"empty name", ORXOmxMlkTracker::RegisterClass("")}})
    EXPECT_EQ(r.id, 0) << r.what;
  // An unknown id is answered, not asserted on. A count of 0 cannot be mistaken for a real report,
  // because the first construction of a known class answers 1.
  for (int unknown : {0, -1, 1 << 30}) {
    EXPECT_EQ(ORXOmxMlkTracker::GetClassName(unknown), nullptr) << unknown;
    EXPECT_EQ(ORXOmxMlkTracker::ReportConstruction(unknown, this), 0u) << unknown;
    EXPECT_EQ(ORXOmxMlkTracker::GetConstructionCount(unknown), 0u) << unknown;
  }
}

TEST_F(ORXOmxMlkTrackerTest, ConstructionCounterRisesPerClassAndNeverFalls) {
  int a = ORXOmxMlkTracker::RegisterClass("TrackerTestCountA");
  int b = ORXOmxMlkTracker::RegisterClass("TrackerTestCountB");
  // Only the addresses are used as object identities; the values are never read.
  int objects[3];
  EXPECT_EQ(ORXOmxMlkTracker::ReportConstruction(a, &objects[0]), 1u);
  EXPECT_EQ(ORXOmxMlkTracker::ReportConstruction(a, &objects[1]), 2u);
  EXPECT_EQ(ORXOmxMlkTracker::ReportConstruction(b, &objects[2]), 1u);
  ORXOmxMlkTracker::ReportDestruction(a, &objects[0]);
  ORXOmxMlkTracker::ReportDestruction(a, &objects[1]);
  // Still 2 although both objects were reported destroyed: the counter numbers constructions and
  // is no measure of live objects.
  EXPECT_EQ(ORXOmxMlkTracker::GetConstructionCount(a), 2u);
  EXPECT_EQ(ORXOmxMlkTracker::GetConstructionCount(b), 1u);
}

TEST_F(ORXOmxMlkTrackerTest, CountsExactlyUnderConcurrentConstructions) {
  const int kThreads = 4, kEach = 5000;
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread writes its own element and the vector never
  // reallocates under them.
  std::vector<int> ids(kThreads);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ids[t] = ORXOmxMlkTracker::RegisterClass("TrackerTestConcurrent");  // first construction races too
      for (int i = 0; i < kEach; ++i) ORXOmxMlkTracker::ReportConstruction(ids[t], &ids);
    });
  // Joining comes before any read of ids or of the counter; only then are all writes of the
  // threads visible here.
  for (std::thread& t : threads) t.join();
  for (int id : ids) EXPECT_EQ(id, ids[0]);
  // 4 threads with 5000 reports each must give exactly 20000; a lost update would make the count
  // smaller.
  EXPECT_EQ(ORXOmxMlkTracker::GetConstructionCount(ids[0]), static_cast<uint64_t>(kThreads * kEach));
}

TEST_F(ORXOmxMlkTrackerTest, ObserversHearEachReportOnlyWhileSet) {
  int id = ORXOmxMlkTracker::RegisterClass("TrackerTestObserved");
  int object = 0;
  MockConstructionObserver constructions;
  MockReferenceObserver references;
  {
    // Expectations made while this object lives must be met in the order written, across both
    // mocks.
    InSequence order;
    // The number told is the counter after the construction: the first one
    // below is made before any observer is set.
    EXPECT_CALL(constructions, OnConstruction(id, &object, 2u));
    EXPECT_CALL(references, OnReference(id, &object, ORXOmxMlkTracker::Call_AddRef, 1ul));
    EXPECT_CALL(references, OnReference(id, &object, ORXOmxMlkTracker::Call_Release, 2ul));
    EXPECT_CALL(constructions, OnDestruction(id, &object));
  }
  EXPECT_EQ(ORXOmxMlkTracker::ReportConstruction(id, &object), 1u);  // counted, nobody told
  ORXOmxMlkTracker::SetConstructionObserver(&constructions);
  ORXOmxMlkTracker::SetReferenceObserver(&references);
  EXPECT_EQ(ORXOmxMlkTracker::ReportConstruction(id, &object), 2u);
  // The count passed in is forwarded as it is: 1 and 2 arrive as the 1ul and 2ul expected above.
  ORXOmxMlkTracker::ReportReference(id, &object, ORXOmxMlkTracker::Call_AddRef, 1);
  ORXOmxMlkTracker::ReportReference(id, &object, ORXOmxMlkTracker::Call_Release, 2);
  ORXOmxMlkTracker::ReportDestruction(id, &object);
  ORXOmxMlkTracker::ReportReference(0, &object, ORXOmxMlkTracker::Call_AddRef, 1);  // unknown class: nobody told

  ORXOmxMlkTracker::UnsetConstructionObserver();
  ORXOmxMlkTracker::UnsetReferenceObserver();
  EXPECT_CALL(constructions, OnConstruction(_, _, _)).Times(0);
  EXPECT_CALL(constructions, OnDestruction(_, _)).Times(0);
  EXPECT_CALL(references, OnReference(_, _, _, _)).Times(0);
  // Counting does not depend on an observer: the third construction is numbered 3 although nobody
  // listens any more.
  EXPECT_EQ(ORXOmxMlkTracker::ReportConstruction(id, &object), 3u);
  ORXOmxMlkTracker::ReportDestruction(id, &object);
  ORXOmxMlkTracker::ReportReference(id, &object, ORXOmxMlkTracker::Call_AddRef, 1);
}

TEST_F(ORXOmxMlkTrackerTest, UnsetWaitsForRunningCallsSoTheObserverMayGoRightAfter) {
  int id = ORXOmxMlkTracker::RegisterClass("TrackerTestUnset");
  struct Counting : ORXOmxMlkTracker::ReferenceObserver {
    // Atomic because the reporter thread changes the count while the test thread polls it.
    std::atomic<int> calls{0};
    std::atomic<bool> alive{true};
    void OnReference(int, const void*, ORXOmxMlkTracker::ReferenceCall, unsigned long) override {
      EXPECT_TRUE(alive.load());
      ++calls;
    }
  };
  // Repeating the race gives unsetting many chances to fall in the middle of a running call.
  for (int round = 0; round < 20; ++round) {
    auto* observer = new Counting;
    ORXOmxMlkTracker::SetReferenceObserver(observer);
    std::atomic<bool> stop{false};
    std::thread reporter([&] {
      while (!stop.load()) ORXOmxMlkTracker::ReportReference(id, &id, ORXOmxMlkTracker::Call_AddRef, 1);
    });
    while (observer->calls.load() == 0) std::this_thread::yield();
    // Returns only once a call already inside the observer has finished. Without that wait, the
    // reporter could still be in OnReference when alive is cleared or the observer is deleted.
    ORXOmxMlkTracker::UnsetReferenceObserver();
    observer->alive = false;  // no call may run from here on
    // Taken while the reporter is still looping, so an unchanged count after the yield shows that
    // its reports no longer reach the observer.
    int seen = observer->calls.load();
    std::this_thread::yield();
    EXPECT_EQ(observer->calls.load(), seen);
    // Must precede the join: the reporter loops until it sees this flag.
    stop = true;
    reporter.join();
    delete observer;
  }
}

}  // namespace
