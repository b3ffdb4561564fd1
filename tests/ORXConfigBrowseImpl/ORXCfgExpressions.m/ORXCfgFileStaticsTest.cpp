// The load-time statics: trace channels and settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "ORXCfgFileStatics.h"
#include "PLMCfgInTraceClass.h"

namespace {

// The environment variables behind the settings, saved and restored around a test.
const char* const kVariables[] = {"NotSmoothMigration", "CFG_NO_XMLDictionary", "CFG_DECOUPLING",
                                  "CFG_BRANCHING"};

class SavedEnvironment {
public:
  SavedEnvironment() {
    for (const char* name : kVariables)
      if (const char* v = std::getenv(name)) m_saved[name] = v;
  }
  ~SavedEnvironment() { Clear(); for (const auto& [name, v] : m_saved) setenv(name.c_str(), v.c_str(), 1); }
  static void Clear() { for (const char* name : kVariables) unsetenv(name); }

private:
  std::map<std::string, std::string> m_saved;
};

// The four settings as a file's copies read them: decoupling, smooth
// migration, XML dictionary, branching.
std::string SettingsText() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "settings=%d%d%d%d", ORXCfgSettings::ReadDecoupling(),
                ORXCfgSettings::ReadSmoothMigration(), ORXCfgSettings::ReadXMLDictionary(),
                ORXCfgSettings::ReadBranchingVar());
  return buf;
}

}  // namespace

// Only the files of tracing classes own a channel; it exists from load on.
TEST(ORXCfgFileStatics, TraceChannelsExistFromLoad) {
  PLMCfgInTraceClass* data = PLMCfgInTraceClass::Find("ORXCfgExpressionData");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetCategory(), "CfgExp");
  for (const char* silent : {"ORXCfgChangeRefData", "ORXCfgDWSRefData", "ORXCfgExpressionContext",
                             "ORXListValORXCfgExpressionData"})
    EXPECT_EQ(PLMCfgInTraceClass::Find(silent), nullptr) << silent;
}

// Each row runs a fresh copy of this program with one variable set, as the
// files' copies see it at load; an empty value counts as set.
TEST(ORXCfgFileStatics, SettingsAreReadFromTheEnvironment) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // re-executes the program
  struct Row {
    const char* variable;  // null: none set
    const char* value;
    const char* expected;  // decoupling, smooth migration, XML dictionary, branching
  };
  const Row rows[] = {
      {nullptr, nullptr, "settings=0110"},
      {"NotSmoothMigration", "", "settings=0010"},
      {"NotSmoothMigration", "yes", "settings=0010"},
      {"CFG_NO_XMLDictionary", "", "settings=0100"},
      {"CFG_DECOUPLING", "", "settings=1110"},
      {"CFG_BRANCHING", "0", "settings=0111"},
  };
  SavedEnvironment saved;
  for (const Row& row : rows) {
    SavedEnvironment::Clear();
    if (row.variable) setenv(row.variable, row.value, 1);
    EXPECT_EXIT(
        {
          std::fprintf(stderr, "%s\n", SettingsText().c_str());
          std::exit(0);
        },
        testing::ExitedWithCode(0), std::string("^") + row.expected + "\n")
        << (row.variable ? row.variable : "(none)");
  }
}
