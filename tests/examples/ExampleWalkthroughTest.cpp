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

// Runs the example with the arguments given (each quoted), in_env put
// before the command (variable settings).
Outcome RunProgram(const std::vector<std::string>& in_args, const std::string& in_env = "") {
  TempDir scratch;
  const fs::path errFile = scratch.path / "stderr";
  std::string cmd = in_env + " '" + ORX_EXAMPLE_PROGRAM + "'";
  for (const std::string& a : in_args) cmd += " '" + a + "'";
  cmd += " 2>'" + errFile.string() + "'";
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

Outcome RunExample(const fs::path& in_data) { return RunProgram({in_data.string()}); }

const fs::path kData = fs::path(ORX_EXAMPLES_DIR) / "data";
const fs::path kBicycle = fs::path(ORX_EXAMPLES_DIR) / "bicycle";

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
  const Outcome o = RunExample(kData);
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
  const Outcome o = RunExample(kData);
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

// A copy of a shipped data folder, removed at the end of the test; in_edit
// replaces the first in_from of one file (relative to the folder) by in_to.
struct DataCopy {
  TempDir dir;
  fs::path data;
  explicit DataCopy(const fs::path& in_source) : data(dir.path / in_source.filename()) {
    fs::copy(in_source, data, fs::copy_options::recursive);
  }
  void Edit(const std::string& in_file, const std::string& in_from, const std::string& in_to) const {
    std::string text = Slurp(data / in_file);
    const size_t at = text.find(in_from);
    ASSERT_NE(at, std::string::npos) << in_from << " in " << in_file;
    text.replace(at, in_from.size(), in_to);
    std::ofstream(data / in_file, std::ios::binary | std::ios::trunc) << text;
  }
};

// Exit code 1, one error line (in_error, whole), no step after in_lastStep.
void ExpectStoppedAt(const Outcome& in_o, const std::string& in_error, const char* in_lastStep) {
  EXPECT_EQ(in_o.exitCode, 1) << in_o.out;
  EXPECT_EQ(in_o.err, in_error + "\n");
  const size_t last = in_o.out.rfind("== Step ");
  ASSERT_NE(last, std::string::npos) << in_o.out;
  const std::string heading = std::string(in_lastStep) + ":";
  EXPECT_EQ(in_o.out.compare(last + 3, heading.size(), heading), 0) << in_o.out;
  EXPECT_FALSE(Has(in_o.out, "Walk-through complete.")) << in_o.out;
}

// A mistake in a file of the data folder ends the run at its step with the
// reader's message and the file's path, line and column.
TEST(ExampleWalkthrough, NamesTheFileLineAndColumnOfAMistake) {
  struct Row {
    const char* file;  // relative to the data folder
    const char* from;
    const char* to;
    const char* step;      // as the error line names it
    const char* position;  // ":line:column: " and the message
    const char* lastStep;
  };
  const Row rows[] = {
      {"models/EBike.xml", "Exclusive=\"true\"", "Exclusive=\"ture\"", "step 1 (model dictionaries)",
       ":3:3: bad value \"ture\" of attribute \"Exclusive\" on \"Feature\": expected true or false", "Step 1"},
      {"models/Bike.xml", "  </Feature>", "  </Option>", "step 1 (model dictionaries)",
       ":7:5: malformed XML: mismatched tag", "Step 1"},
      {"changes/changes.txt", "OFFICIALIZED Large", "OFFICIAL Large", "step 2 (change records)",
       ":5:52: unknown status \"OFFICIAL\" (UNPUBLISHED, OFFICIALIZED or REJECTED)", "Step 2"},
      {"changes/changes.txt", "EXTEND CHG-10", "EXTEND CHG-12", "step 2 (change records)",
       ":10:18: the operation's change \"CHG-12\" is not listed", "Step 2"},
      {"changes/CHG-10.xml", "Name=\"Large\"", "Name=\"Lrage\"", "step 2 (change records)",
       ":5:7: unknown option \"Lrage\" of feature \"FrameSize\"", "Step 2"},
      {"effectivities/2-ShortFork.xml", "Name=\"Small\"", "Name=\"Smal\"", "step 4 (effectivity records)",
       ":6:9: unknown option \"Smal\" of feature \"FrameSize\"", "Step 4"},
      {"effectivities/3-BigBattery.xml", "From=\"500\"", "Form=\"500\"", "step 4 (effectivity records)",
       ":10:11: unknown attribute \"Form\" on \"Range\"", "Step 4"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + ": " + row.to);
    DataCopy copy(kBicycle);
    copy.Edit(row.file, row.from, row.to);
    ExpectStoppedAt(RunExample(copy.data),
                    std::string("ERROR: ") + row.step + ": " + (copy.data / row.file).string() + row.position,
                    row.lastStep);
  }
}

// Failures that are no mistake in a text: the error line names the step and
// what failed.
TEST(ExampleWalkthrough, StopsAtTheFailingStep) {
  struct Row {
    const char* label;
    const char* removed;  // relative to the data folder
    const char* error;    // the error line after the data folder's path
    const char* lastStep;
  };
  const Row rows[] = {
      {"no dictionary", "models", "ERROR: step 1 (model dictionaries): cannot list ", "Step 1"},
      {"no change list", "changes/changes.txt", "ERROR: step 2 (change records): cannot read ", "Step 2"},
      {"missing change expression", "changes/ECO-2.xml", "ERROR: step 2 (change records): cannot read ", "Step 2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    DataCopy copy(kData);
    fs::remove_all(copy.data / row.removed);
    const Outcome o = RunExample(copy.data);
    EXPECT_EQ(o.exitCode, 1) << o.out;
    EXPECT_EQ(o.err.rfind(std::string(row.error), 0), 0u) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    const size_t last = o.out.rfind("== Step ");
    ASSERT_NE(last, std::string::npos) << o.out;
    EXPECT_EQ(o.out.compare(last + 3, 6, row.lastStep), 0) << o.out;
  }
}

// The second shipped folder, another product, runs through; its operation
// and its change records come from its own changes.txt.
TEST(ExampleWalkthrough, RunsOnTheSecondDataFolder) {
  const Outcome o = RunExample(kBicycle);
  ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
  EXPECT_EQ(o.err, "");
  for (const char* line :
       {"  model Bike  0000b100-0000-0000-0000-000000000001  (models/Bike.xml)\n",
        "  model EBike 0000eb00-0000-0000-0000-000000000001  (models/EBike.xml)\n",
        "  change CHG-10 0000c400-0000-0000-0000-000000000010 OFFICIALIZED: Large frames come with lights\n",
        "  change CHG-11 0000c400-0000-0000-0000-000000000011 UNPUBLISHED: Mid-drive e-bikes, under review\n",
        "  context holds models: Bike EBike\n", "  context holds changes: CHG-10 CHG-11\n",
        "  EXTEND by CHG-10 applied to 3 records\n", "Walk-through complete.\n"})
    EXPECT_TRUE(Has(o.out, line)) << line << "\n" << o.out;
  // The extension by CHG-10 (Bike, Large frame) widens each record in the
  // current view: it brings Bike into the EBike-only record, not as FALSE.
  struct Row {
    const char* record;
    const char* changesUsed;
    const char* falseOn;
  };
  const Row rows[] = {{"-- record 1 Lights --", "CHG-10", "(none)"},
                      {"-- record 2 ShortFork --", "CHG-10", "EBike"},
                      {"-- record 3 BigBattery --", "CHG-10, CHG-11", "(none)"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.record);
    const std::string block = Block(o.out, row.record);
    ASSERT_FALSE(block.empty()) << o.out;
    EXPECT_TRUE(Has(block, std::string("  changes used by the compiled binary: ") + row.changesUsed + "\n")) << block;
    EXPECT_TRUE(Has(block, std::string("  false on models (current view): ") + row.falseOn + "\n")) << block;
    const std::string current = ViewXml(block, "current");
    const size_t bike = current.find("<Context HolderType=\"Model\" HolderName=\"Bike\"");
    ASSERT_NE(bike, std::string::npos) << current;
    EXPECT_NE(current.find("Name=\"Large\"/>", bike), std::string::npos) << current;
  }
}

// The first road on each shipped folder: the modeler loaded, the factory
// reached by its late type, every expression created from XML within the
// transaction, each call answering S_OK, in the order of the steps; the
// comparisons answer what the models mean (a narrower effectivity included,
// other models' expressions disjoint, an expression equal to itself read back
// from its XML, the product configuration equal to the filter it was made
// from).
TEST(ExampleWalkthrough, RunsTheFirstRoadOnBothFolders) {
  struct Row {
    fs::path data;
    std::vector<std::string> lines;  // in this order
  };
  const Row rows[] = {
      {kData,
       {"== Step 7: load the in-memory modeler ==", "  LoadModelXML (models/Car.xml): S_OK",
        "  LoadModelXML (models/Van.xml): S_OK", "  LoadChangesFile (firstroad/modeler.txt): S_OK",
        "  GetExpressionTransaction: S_OK", "  GetExpressionFactory (ORXCfgExpressionFactoryImpl_LT): S_OK",
        "  AddChange (ECO-1): S_OK", "  AddChange (ECO-2): S_OK", "  CreateEffectivityExpression (BodyPanel): S_OK",
        "  CreateEffectivityExpression (Sunroof): S_OK", "  CreateEffectivityExpression (LadderRack): S_OK",
        "  CreateFilterExpression (filter): S_OK", "  GetXMLExpression (filter): S_OK",
        "            <Feature Type=\"ConfigFeature\" Name=\"Blue\" SelectedBy=\"User\"/>",
        "  CreateChangeExpression (ECO-1): S_OK", "  CreateChangeExpression (ECO-2): S_OK",
        "-- effectivity BodyPanel --", "  GetXMLExpression (BodyPanel, no view): S_OK",
        "      <Context HolderType=\"Model\" HolderName=\"Van\">", "  GetXMLExpression (BodyPanel, projected view): S_OK",
        "-- effectivity LadderRack --", "          <Change Name=\"ECO-2\"/>",
        "== Step 12: decouple a mixed effectivity ==", "  CreateEffectivityExpression (mixed): S_OK",
        "  AreEvolutionAndVariantMixed (mixed): S_FALSE", "  decouplable into the domains 4 5", "  Decouple (mixed): S_OK",
        "== Step 13: make a product configuration from the filter and its expression ==",
        "  ORXCfgProductConfigurationExpression (PC-1): S_OK", "  GetXMLExpression (PC-1): S_OK",
        "            <Feature Type=\"ConfigFeature\" Name=\"Blue\" SelectedBy=\"User\"/>",
        "== Step 14: compare the expressions ==", "  IsIntersect (BodyPanel, Sunroof): S_OK, yes",
        "  IsIntersect (BodyPanel, LadderRack): S_OK, yes", "  IsIncluding (BodyPanel, mixed): S_OK, yes",
        "  IsIncluding (mixed, BodyPanel): S_OK, no", "  IsIntersect (Sunroof, LadderRack): S_OK, no",
        "  IsEqual (BodyPanel, BodyPanel read back): S_OK, yes", "  IsEqual (mixed, mixed read back): S_OK, yes",
        "  IsIntersect (filter, BodyPanel): S_OK, yes", "  IsIntersect (filter, mixed): S_OK, no",
        "  IsIntersect (PC-1, mixed): S_OK, no", "  IsEqual (filter, PC-1): S_OK, yes",
        "  IsIntersect (filter, ECO-1): S_OK, no", "  IsEqual (ECO-1, ECO-2): S_OK, no", "Walk-through complete."}},
      {kBicycle,
       {"== Step 7: load the in-memory modeler ==", "  LoadModelXML (models/EBike.xml): S_OK",
        "  GetExpressionFactory (ORXCfgExpressionFactoryImpl_LT): S_OK", "  AddChange (CHG-11): S_OK",
        "  CreateEffectivityExpression (BigBattery): S_OK", "  CreateFilterExpression (filter): S_OK",
        "  CreateChangeExpression (CHG-10): S_OK", "  CreateChangeExpression (CHG-11): S_OK",
        "-- effectivity ShortFork --", "            <Single Name=\"Bike\" Revision=\"A\"/>",
        "== Step 12: decouple a mixed effectivity ==", "  CreateEffectivityExpression (mixed): S_OK",
        "  AreEvolutionAndVariantMixed (mixed): S_FALSE", "  decouplable into the domains 4 5", "  Decouple (mixed): S_OK",
        "  ORXCfgProductConfigurationExpression (PC-1): S_OK", "  IsIncluding (Lights, BigBattery): S_OK, yes",
        "  IsIncluding (BigBattery, Lights): S_OK, no", "  IsIncluding (Lights, mixed): S_OK, yes",
        "  IsIntersect (ShortFork, mixed): S_OK, no", "  IsIntersect (filter, ShortFork): S_OK, yes",
        "  IsIntersect (PC-1, BigBattery): S_OK, no", "  IsEqual (filter, PC-1): S_OK, yes",
        "  IsIntersect (filter, CHG-10): S_OK, no", "Walk-through complete."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.data.string());
    const Outcome o = RunExample(row.data);
    ASSERT_EQ(o.exitCode, 0) << o.err << o.out;
    EXPECT_EQ(o.err, "");
    size_t pos = o.out.find("The first road");
    ASSERT_NE(pos, std::string::npos) << o.out;
    for (const std::string& line : row.lines) {
      const size_t at = o.out.find("\n" + line + "\n", pos);
      ASSERT_NE(at, std::string::npos) << line << "\n" << o.out.substr(pos);
      pos = at + 1;
    }
    const std::string firstRoad = o.out.substr(o.out.find("The first road"));
    EXPECT_FALSE(Has(firstRoad, ": E_")) << firstRoad;
  }
}

// A failing call of the first road ends the run at its step: one error line
// naming the file, the call, its code and the reader's message.
TEST(ExampleWalkthrough, StopsAtAFailingStepOfTheFirstRoad) {
  struct Row {
    const char* file;  // relative to the data folder
    const char* from;
    const char* to;
    const char* error;  // after "ERROR: " and before the file's path
    const char* rest;   // after the file's path
    const char* lastStep;
  };
  const Row rows[] = {
      {"firstroad/modeler.txt", "Models=Van", "Models=Truck", "step 7 (modeler)", ": line 4: no model Truck", "Step 7"},
      {"firstroad/filter.xml", "Name=\"Blue\"", "Name=\"Bleu\"", "step 10 (filter and changes)",
       ": CreateFilterExpression (filter) failed with E_INVALIDARG: unknown option \"Bleu\" of feature \"Color\" at "
       "line : 9, column : 9",
       "Step 10"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    DataCopy copy(kData);
    copy.Edit(row.file, row.from, row.to);
    ExpectStoppedAt(RunExample(copy.data),
                    std::string("ERROR: ") + row.error + ": " + (copy.data / row.file).string() + row.rest, row.lastStep);
  }
  DataCopy copy(kData);
  fs::remove(copy.data / "firstroad" / "filter.xml");
  ExpectStoppedAt(RunExample(copy.data),
                  "ERROR: step 10 (filter and changes): cannot read " + (copy.data / "firstroad" / "filter.xml").string(),
                  "Step 10");
  // An Or of an evolution and a variant criterion has no split into parts.
  DataCopy undecouplable(kData);
  undecouplable.Edit("firstroad/mixed.xml", "<And>", "<Or>");
  undecouplable.Edit("firstroad/mixed.xml", "</And>", "</Or>");
  ExpectStoppedAt(RunExample(undecouplable.data), "ERROR: step 12 (decoupling): the mixed effectivity is not decouplable",
                  "Step 12");
}

// Usage: --help prints it and succeeds; no argument or an unknown option
// prints it on standard error and fails.
TEST(ExampleWalkthrough, PrintsItsUse) {
  const Outcome help = RunProgram({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: orx_example <data folder>\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--verbose"}, {"a", "b"}}) {
    const Outcome o = RunProgram(args);
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("usage: orx_example <data folder>\n", 0), 0u) << o.err;
  }
}

// A name in ORX_TRACE that is no channel of the program gets one warning
// line; the run is otherwise the same.
TEST(ExampleWalkthrough, WarnsOfAnUnknownTraceChannel) {
  const Outcome o = RunProgram({kData.string()}, "ORX_TRACE=ORXCfgExpresionData");
  EXPECT_EQ(o.exitCode, 0);
  EXPECT_EQ(o.err, "warning: ORX_TRACE names no trace channel: \"ORXCfgExpresionData\"\n");
  EXPECT_TRUE(Has(o.out, "Walk-through complete.")) << o.out;
}
