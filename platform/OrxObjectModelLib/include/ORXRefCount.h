#pragma once
// ORXRefCount: the reference count of one object, starting at one (the
// creator's reference). Atomic, so references may be taken and dropped from
// several threads.
#include <atomic>

class ORXRefCount {
 public:
  unsigned long Increment() { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The count after the decrement; the caller destroys the object at zero.
  unsigned long Decrement() { return m_count.fetch_sub(1, std::memory_order_acq_rel) - 1; }
  unsigned long Get() const { return m_count.load(std::memory_order_relaxed); }

 private:
  std::atomic<unsigned long> m_count{1};
};
