/*
 * Keeps one process-wide table of class names, ids and construction counters, and passes reports
 * on to at most one construction observer and one reference observer. A report finds its class
 * under m_classesLock, releases that lock, and only if an observer is set takes that observer's
 * lock to call it. Setting an observer takes the same lock, which is what makes it wait for a
 * running call.
 */
#include "ORXOmxMlkTracker.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct TrackedClass {
  explicit TrackedClass(const char* in_name) : m_name(in_name) {}
  const std::string m_name;
  // The atomic makes the type impossible to move, which is why the table holds it by pointer.
  std::atomic<uint64_t> m_constructions{0};
};

// Never destroyed, so that classes destroyed by static destructors may still report.
struct Tracker {
  std::mutex m_classesLock;
  std::vector<std::unique_ptr<TrackedClass>> m_classes;  // id - 1 -> class; entries never move
  std::unordered_map<std::string, int> m_idByName;

  // Calls run under the lock so that Unset waits for running calls; recursive
  // so that a callback may itself cause a report.
  std::recursive_mutex m_constructionLock;
  // Atomic so that a report can see that no observer is set without taking the lock.
  std::atomic<ORXOmxMlkTracker::ConstructionObserver*> m_pConstruction{nullptr};
  std::recursive_mutex m_referenceLock;
  std::atomic<ORXOmxMlkTracker::ReferenceObserver*> m_pReference{nullptr};

  // The lock covers only the lookup. The returned pointer stays good afterwards because classes
  // are never removed and a growing vector moves just the pointers to them.
  TrackedClass* Find(int in_id) {
    std::lock_guard<std::mutex> guard(m_classesLock);
    if (in_id < 1 || static_cast<size_t>(in_id) > m_classes.size()) return nullptr;
    return m_classes[in_id - 1].get();
  }
};

Tracker& TheTracker() {
  // Made on first use, so classes constructed during static initialization can report too; the
  // language makes this initialization thread-safe.
  static Tracker* s_pTracker = new Tracker;
  return *s_pTracker;
}

}  // namespace

int ORXOmxMlkTracker::RegisterClass(const char* in_className) {
  if (!in_className || !*in_className) return 0;
  Tracker& t = TheTracker();
  std::lock_guard<std::mutex> guard(t.m_classesLock);
  // Lookup and insertion share one lock, so two threads registering the same name get the same id.
  auto found = t.m_idByName.find(in_className);
  if (found != t.m_idByName.end()) return found->second;
  t.m_classes.push_back(std::make_unique<TrackedClass>(in_className));
  // Taken after the push, so the first class gets 1 and 0 stays free to mean no class.
  int id = static_cast<int>(t.m_classes.size());
  t.m_idByName.emplace(in_className, id);
  return id;
}

const char* ORXOmxMlkTracker::GetClassName(int in_classId) {
  TrackedClass* c = TheTracker().Find(in_classId);
  return c ? c->m_name.c_str() : nullptr;
}

uint64_t ORXOmxMlkTracker::ReportConstruction(int in_classId, const void* in_pObject) {
  Tracker& t = TheTracker();
  TrackedClass* c = t.Find(in_classId);
  if (!c) return 0;
  // fetch_add returns the count before, hence the + 1: the first construction gets 1. Numbers are
  // unique across threads, but since counting comes before the lock, an observer may receive them
  // out of order.
  uint64_t number = c->m_constructions.fetch_add(1, std::memory_order_relaxed) + 1;
  if (t.m_pConstruction.load(std::memory_order_acquire)) {
    std::lock_guard<std::recursive_mutex> guard(t.m_constructionLock);
    // Read again under the lock, because the observer may have been unset since the first test.
    if (ConstructionObserver* o = t.m_pConstruction.load(std::memory_order_acquire))
      o->OnConstruction(in_classId, in_pObject, number);
  }
  return number;
}

void ORXOmxMlkTracker::ReportDestruction(int in_classId, const void* in_pObject) {
  Tracker& t = TheTracker();
  // The observer is tested first, so that without one no lock is taken; a construction must find
  // its class anyway in order to count.
  if (!t.m_pConstruction.load(std::memory_order_acquire) || !t.Find(in_classId)) return;
  std::lock_guard<std::recursive_mutex> guard(t.m_constructionLock);
  if (ConstructionObserver* o = t.m_pConstruction.load(std::memory_order_acquire))
    o->OnDestruction(in_classId, in_pObject);
}

void ORXOmxMlkTracker::ReportReference(int in_classId, const void* in_pObject, ReferenceCall in_call,
                                       unsigned long in_count) {
  Tracker& t = TheTracker();
  if (!t.m_pReference.load(std::memory_order_acquire) || !t.Find(in_classId)) return;
  // A lock of its own, so a slow construction observer does not hold up reference reports from
  // other threads.
  std::lock_guard<std::recursive_mutex> guard(t.m_referenceLock);
  if (ReferenceObserver* o = t.m_pReference.load(std::memory_order_acquire))
    o->OnReference(in_classId, in_pObject, in_call, in_count);
}

uint64_t ORXOmxMlkTracker::GetConstructionCount(int in_classId) {
  TrackedClass* c = TheTracker().Find(in_classId);
  return c ? c->m_constructions.load(std::memory_order_relaxed) : 0;
}

void ORXOmxMlkTracker::SetConstructionObserver(ConstructionObserver* in_pObserver) {
  Tracker& t = TheTracker();
  // Waits for a callback running on another thread. The lock is recursive, so it would not wait
  // for one on the same thread, which is why callbacks must not change observers.
  std::lock_guard<std::recursive_mutex> guard(t.m_constructionLock);
  t.m_pConstruction.store(in_pObserver, std::memory_order_release);
}

void ORXOmxMlkTracker::UnsetConstructionObserver() { SetConstructionObserver(nullptr); }

void ORXOmxMlkTracker::SetReferenceObserver(ReferenceObserver* in_pObserver) {
  Tracker& t = TheTracker();
  std::lock_guard<std::recursive_mutex> guard(t.m_referenceLock);
  t.m_pReference.store(in_pObserver, std::memory_order_release);
}

void ORXOmxMlkTracker::UnsetReferenceObserver() { SetReferenceObserver(nullptr); }
