#pragma once
// ORXOmxMlkTracker: the memory-leak tracker of the process. A class registers
// once, at its first construction, and gets an id; each construction bumps the
// class's construction counter (atomic, never decremented). Constructions,
// destructions and reference-count changes are handed to the observers when
// they are set. Every call is thread-safe.
//
// Ownership: the tracker never owns an observer. Unset...Observer returns only
// once no call of that observer is running, so the observer may be destroyed
// right after. An observer must not set or unset observers from its callbacks.
//   static const int s_id = ORXOmxMlkTracker::RegisterClass("ORXFoo");  // first construction
//   ORXOmxMlkTracker::ReportConstruction(s_id, this);                   // each construction
#include <cstdint>

class ORXOmxMlkTracker {
 public:
  enum ReferenceCall { Call_AddRef = 1, Call_Release = 2 };

  // Told of every construction and destruction of a registered class.
  class ConstructionObserver {
   public:
    virtual ~ConstructionObserver() = default;
    // in_constructionNumber: the class's counter after this construction.
    virtual void OnConstruction(int in_classId, const void* in_pObject, uint64_t in_constructionNumber) = 0;
    virtual void OnDestruction(int in_classId, const void* in_pObject) = 0;
  };
  // Told of every reported AddRef and Release, with the count before it.
  class ReferenceObserver {
   public:
    virtual ~ReferenceObserver() = default;
    virtual void OnReference(int in_classId, const void* in_pObject, ReferenceCall in_call,
                             unsigned long in_count) = 0;
  };

  // The id (from 1) of the class named in_className, made on the first call
  // for that name; the same id afterwards. 0 for a null or empty name.
  static int RegisterClass(const char* in_className);
  // The name of a registered class; null for an unknown id.
  static const char* GetClassName(int in_classId);

  // Counts one construction of the class and tells the construction observer.
  // Returns the class's counter after it; 0 (nothing counted) for an unknown id.
  static uint64_t ReportConstruction(int in_classId, const void* in_pObject);
  // Tells the construction observer; the counter does not change.
  static void ReportDestruction(int in_classId, const void* in_pObject);
  // Tells the reference observer of an AddRef or Release about to count on
  // in_pObject, whose count is in_count.
  static void ReportReference(int in_classId, const void* in_pObject, ReferenceCall in_call, unsigned long in_count);
  // The class's construction counter; 0 for an unknown id.
  static uint64_t GetConstructionCount(int in_classId);

  // Set replaces the observer (null unsets); Unset removes it.
  static void SetConstructionObserver(ConstructionObserver* in_pObserver);
  static void UnsetConstructionObserver();
  static void SetReferenceObserver(ReferenceObserver* in_pObserver);
  static void UnsetReferenceObserver();

  ORXOmxMlkTracker() = delete;
};
