#pragma once
// Memory-leak tracking of the library's counted classes: each keeps one
// static ORXCfgTrackedClass and reports every construction and destruction.
//
//   static ORXCfgTrackedClass s_tracked("ORXCfgFoo");
//   ORXCfgFoo::ORXCfgFoo() { s_tracked.Constructed(this, &ORXCfgFoo::MetaObject); }
//   ORXCfgFoo::~ORXCfgFoo() { s_tracked.Destroyed(this); }
//   unsigned long ORXCfgFoo::AddRef() {   // for a class whose references are tracked too
//     s_tracked.Referenced(this, ORXOmxMlkTracker::Call_AddRef, CoreRefCount());
//     return CoreAddRef();
//   }
//
// The first construction in the process makes the class's meta class and
// registers the class with the tracker; every construction then increments
// the tracker's instance counter of the class (atomic, never decremented) and
// tells the tracker's observer, when one is set, the object and its number. Nothing
// here fails or traces.
#include <atomic>

#include "ORXMetaClass.h"
#include "ORXOmxMlkTracker.h"

class ORXCfgTrackedClass {
public:
  explicit constexpr ORXCfgTrackedClass(const char* in_className) : m_className(in_className) {}

  void Constructed(const void* in_pObject, ORXMetaClass* (*in_pfnMetaObject)()) {
    int id = m_classId.load(std::memory_order_acquire);
    if (id == 0) {  // the first construction (registering twice gives the same id)
      in_pfnMetaObject();
      id = ORXOmxMlkTracker::RegisterClass(m_className);
      m_classId.store(id, std::memory_order_release);
    }
    ORXOmxMlkTracker::ReportConstruction(id, in_pObject);
  }
  void Destroyed(const void* in_pObject) const {
    ORXOmxMlkTracker::ReportDestruction(m_classId.load(std::memory_order_acquire), in_pObject);
  }
  // An AddRef or Release about to count on the object, whose count is in_count.
  void Referenced(const void* in_pObject, ORXOmxMlkTracker::ReferenceCall in_call, unsigned long in_count) const {
    ORXOmxMlkTracker::ReportReference(m_classId.load(std::memory_order_acquire), in_pObject, in_call, in_count);
  }
  // The tracker's id of the class; 0 before its first construction.
  int ClassId() const { return m_classId.load(std::memory_order_acquire); }

private:
  const char* const m_className;
  std::atomic<int> m_classId{0};
};
