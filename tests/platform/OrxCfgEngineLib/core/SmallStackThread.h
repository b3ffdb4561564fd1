#pragma once
// Runs a test body on a thread with a small stack (std::thread cannot set
// one), as a caller's worker thread might have: deep recursion in the code
// under test ends the process there instead of passing unnoticed.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>

namespace OrxTest {

constexpr size_t kSmallStackBytes = 256 * 1024;

inline void RunOnSmallStack(const std::function<void()>& in_body, size_t in_stackBytes = kSmallStackBytes) {
  pthread_attr_t attr;
  ASSERT_EQ(0, pthread_attr_init(&attr));
  ASSERT_EQ(0, pthread_attr_setstacksize(&attr, in_stackBytes));
  pthread_t thread;
  auto trampoline = [](void* in_arg) -> void* {
    (*static_cast<const std::function<void()>*>(in_arg))();
    return nullptr;
  };
  int rc = pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&in_body));
  pthread_attr_destroy(&attr);
  ASSERT_EQ(0, rc);
  ASSERT_EQ(0, pthread_join(thread, nullptr));
}

}  // namespace OrxTest
