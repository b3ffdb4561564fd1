/*
 * Sets and clears real process variables to check that a lookup tells an unset variable (null)
 * from an empty one, and rejects malformed names.
 */
#include "ORXGetEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(ORXGetEnv, NullMeansUnsetAndAnyTextMeansSet) {
  struct Row { const char* what; const char* value; };  // value null: unset
  const Row rows[] = {{"unset", nullptr}, {"empty", ""}, {"non-empty", "0"}};
  for (const Row& r : rows) {
    if (r.value)
      ASSERT_EQ(setenv("ORX_TEST_GETENV", r.value, 1), 0);
    else
      ASSERT_EQ(unsetenv("ORX_TEST_GETENV"), 0);
    const char* got = ORXGetEnv("ORX_TEST_GETENV");
    if (!r.value) {
      EXPECT_EQ(got, nullptr) << r.what;
    } else {
      ASSERT_NE(got, nullptr) << r.what;
      EXPECT_EQ(std::string(got), r.value) << r.what;
    }
  }
  unsetenv("ORX_TEST_GETENV");
}

TEST(ORXGetEnv, InvalidNamesNameNoVariable) {
  // The environment entry becomes "ORX_TEST_A=B=x", so a lookup that merely matched the prefix
  // "ORX_TEST_A=B" followed by '=' would wrongly return "x".
  ASSERT_EQ(setenv("ORX_TEST_A", "B=x", 1), 0);
  EXPECT_EQ(ORXGetEnv("ORX_TEST_A=B"), nullptr);  // not the tail of ORX_TEST_A's value
  EXPECT_STREQ(ORXGetEnv("ORX_TEST_A"), "B=x");
  EXPECT_EQ(ORXGetEnv(""), nullptr);
  EXPECT_EQ(ORXGetEnv(nullptr), nullptr);
  unsetenv("ORX_TEST_A");
}
