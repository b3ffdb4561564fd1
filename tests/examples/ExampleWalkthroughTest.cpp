// The example program of the main job, run as a user runs it: its
// walk-through on the shipped data, and its exit on a failing step.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

std::string Slurp(const fs::path& in_path) {
  std::ifstream in(in_path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A scratch folder removed at the end of the test.
struct TempDir {
  fs::path path;
  TempDir() {
    char templ[] = "/tmp/orx_example_test_XXXXXX";
    path = mkdtemp(templ);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

Outcome RunExample(const fs::path& in_folder) {
  TempDir scratch;
  const fs::path errFile = scratch.path / "stderr";
  const std::string cmd = std::string("'") + ORX_EXAMPLE_PROGRAM + "' '" + in_folder.string() + "' 2>'" +
                          errFile.string() + "'";
  Outcome o;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return o;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) o.out.append(buf, n);
  const int status = pclose(pipe);
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.err = Slurp(errFile);
  return o;
}

// The lines of in_text from the line in_start (included) up to the next line
// starting with "-- " or "== ", or the end.
std::string Block(const std::string& in_text, const std::string& in_start) {
  const size_t at = in_text.find("\n" + in_start + "\n");
  if (at == std::string::npos) return "";
  size_t end = in_text.size();
  for (const char* next : {"\n-- ", "\n== ", "\nWalk-through"}) end = std::min(end, in_text.find(next, at + 1));
  return in_text.substr(at + 1, end - at - 1);
}

bool Has(const std::string& in_text, const std::string& in_line) {
  return in_text.find(in_line) != std::string::npos;
}

}  // namespace

TEST(ExampleWalkthrough, RunsEveryStepOnTheShippedData) {
  const Outcome o = RunExample(ORX_EXAMPLES_DIR);
  ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
  EXPECT_EQ(o.err, "");

  // The labelled steps, in order.
  size_t pos = 0;
  for (const char* step : {"== Step 1: read the model dictionaries ==", "== Step 2: make the change records",
                           "== Step 3: build the engine context", "== Step 4: fill the effectivity records",
                           "== Step 5: apply a change operation", "== Step 6: each record", "Walk-through complete."}) {
    const size_t at = o.out.find(step, pos);
    ASSERT_NE(at, std::string::npos) << step << "\n" << o.out;
    pos = at;
  }

  // Each change's expression comes back from its record as it was read.
  const std::string changes = o.out.substr(o.out.find("== Step 2"), o.out.find("== Step 3") - o.out.find("== Step 2"));
  for (const char* part : {"HolderName=\"Car\"", "Name=\"Red\"/>", "HolderName=\"Van\"", "Name=\"High\"/>"})
    EXPECT_TRUE(Has(changes, part)) << part << "\n" << changes;
  EXPECT_LT(changes.find("Name=\"Red\""), changes.find("change ECO-2")) << changes;

  // The context made from the records holds both models and both changes.
  EXPECT_TRUE(Has(o.out, "  context holds models: Car Van\n")) << o.out;
  EXPECT_TRUE(Has(o.out, "  context holds changes: ECO-1 ECO-2\n")) << o.out;
  EXPECT_TRUE(Has(o.out, "  CUT by ECO-1 applied to 3 records\n")) << o.out;

  struct Row {
    const char* record;
    const char* changesUsed;
    const char* falseOn;
    std::vector<const char*> criteria;  // UUID lines of the text form, with what they name
  };
  const Row rows[] = {
      // Car product states A..B, Van standard roof; extended by ECO-2, then cut by ECO-1.
      {"-- record 1 BodyPanel --", "ECO-1, ECO-2", "(none)",
       {"0000ca00-0000-0000-0000-000000000031  (product state Car A)",
        "0000fa00-0000-0000-0000-000000000011  (option Roof.Standard)",
        "0000ec00-0000-0000-0000-000000000001  (change ECO-1)", "0000fa00-0000-0000-0000-000000000001  (model Van)"}},
      // Car only, so false on Van; the cut by ECO-1 (Car, Red) is the one change it uses.
      {"-- record 2 Sunroof --", "ECO-1", "Van", {"0000ca00-0000-0000-0000-000000000021  (option Extras.Sunroof)"}},
      // Van only; the cut brings in Car, on which it is false.
      {"-- record 3 LadderRack --", "ECO-1, ECO-2", "Car",
       {"0000fa00-0000-0000-0000-000000000022  (option Equipment.LadderRack)",
        "0000ec00-0000-0000-0000-000000000002  (change ECO-2)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.record);
    const std::string block = Block(o.out, row.record);
    ASSERT_FALSE(block.empty()) << o.out;
    EXPECT_TRUE(Has(block, "  text form:\n    expressionBin = ")) << block;
    EXPECT_TRUE(Has(block, "\n    compiledBin = ")) << block;
    for (const char* line : row.criteria) EXPECT_TRUE(Has(block, std::string("\n    ") + line + "\n")) << line;
    EXPECT_TRUE(Has(block, std::string("  changes used by the compiled binary: ") + row.changesUsed + "\n")) << block;
    EXPECT_TRUE(Has(block, std::string("  false on models (current view): ") + row.falseOn + "\n")) << block;
  }
}

// The XML of a record in one view: the indented lines under its heading.
std::string ViewXml(const std::string& in_block, const std::string& in_view) {
  const std::string heading = "  XML, " + in_view + " view:\n";
  size_t at = in_block.find(heading);
  if (at == std::string::npos) return "";
  at += heading.size();
  size_t end = at;
  while (end < in_block.size() && in_block.compare(end, 4, "    ") == 0) end = in_block.find('\n', end) + 1;
  return in_block.substr(at, end - at);
}

// Each view means what the engine says of it: no view keeps the operation
// stack; source drops it; current applies the cut by ECO-1 (officialized);
// projected also applies the extension by ECO-2 (defined, not rejected).
TEST(ExampleWalkthrough, WritesEachRecordInEachView) {
  const Outcome o = RunExample(ORX_EXAMPLES_DIR);
  ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
  const std::string panel = Block(o.out, "-- record 1 BodyPanel --");
  struct Row {
    const char* view;
    std::vector<std::string> present, absent;
  };
  const Row rows[] = {
      {"no",
       {"<Operation Type=\"Extend\" Change=\"ECO-2\"/>", "<Operation Type=\"Cut\" Change=\"ECO-1\"/>", "\"Standard\""},
       {"\"Color\""}},
      {"source", {"FromRevision=\"A\" To=\"Car\" ToRevision=\"B\"", "\"Standard\""}, {"<Operation", "\"Color\""}},
      {"current", {"\"Blue\"", "\"Standard\""}, {"<Operation", "\"Red\""}},
      {"projected", {"\"Blue\"", "<True/>"}, {"<Operation", "\"Red\"", "\"Standard\"", "\"High\""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.view);
    const std::string xml = ViewXml(panel, row.view);
    ASSERT_NE(xml.find("<EffectivityExpression "), std::string::npos) << panel;
    for (const std::string& s : row.present) EXPECT_NE(xml.find(s), std::string::npos) << s << "\n" << xml;
    for (const std::string& s : row.absent) EXPECT_EQ(xml.find(s), std::string::npos) << s << "\n" << xml;
  }
  // The cut brings Car into a Van-only record, as FALSE.
  const std::string rack = ViewXml(Block(o.out, "-- record 3 LadderRack --"), "current");
  const size_t car = rack.find("<Context HolderType=\"Model\" HolderName=\"Car\"");
  ASSERT_NE(car, std::string::npos) << rack;
  EXPECT_EQ(rack.find("<", rack.find('>', car)), rack.find("<False/>", car)) << rack;
}

// A failing step ends the run there: exit code 1, one error line naming the
// step and the failing call, and no later step.
TEST(ExampleWalkthrough, StopsAtTheFailingStep) {
  struct Row {
    const char* label;
    const char* file;     // under data/, replaced (or removed when text is null)
    const char* text;
    const char* error;    // start of the error line
    const char* lastStep; // the last step begun
  };
  const Row rows[] = {
      {"missing dictionary", "models/Van.xml", nullptr, "ERROR: step 1 (model dictionaries): cannot read ", "Step 1"},
      {"malformed dictionary", "models/Van.xml", "<ModelDictionary Name=\"Van\"",
       "ERROR: step 2 (change records): setEffectivitiesExpressionData for ECO-1 failed with 0x80070057", "Step 2"},
      {"effectivity naming an unknown option", "effectivities/2-Sunroof.xml",
       "<EffectivityExpression><Context HolderType=\"Model\" HolderName=\"Car\">"
       "<Feature Type=\"ConfigFeature\" Name=\"Extras\"><Feature Type=\"ConfigFeature\" Name=\"Radio\"/></Feature>"
       "</Context></EffectivityExpression>",
       "ERROR: step 4 (effectivity records): setEffectivitiesExpressionData failed with 0x80070057", "Step 4"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempDir folder;
    fs::copy(fs::path(ORX_EXAMPLES_DIR) / "data", folder.path / "data", fs::copy_options::recursive);
    const fs::path target = folder.path / "data" / row.file;
    if (row.text) std::ofstream(target, std::ios::binary | std::ios::trunc) << row.text;
    else fs::remove(target);

    const Outcome o = RunExample(folder.path);
    EXPECT_EQ(o.exitCode, 1) << o.out;
    EXPECT_EQ(o.err.rfind(row.error, 0), 0u) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    const size_t last = o.out.rfind("== Step ");
    ASSERT_NE(last, std::string::npos) << o.out;
    EXPECT_EQ(o.out.compare(last + 3, 6, row.lastStep), 0) << o.out;
    EXPECT_FALSE(Has(o.out, "Walk-through complete.")) << o.out;
  }
}
