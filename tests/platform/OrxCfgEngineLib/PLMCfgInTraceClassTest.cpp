/*
 * Checks how a trace channel registers itself by name, gathers the pieces of a line and hands the
 * finished line to a sink. Each beginTrace is closed by an endTraceWithLineNumber, which supplies
 * the line number and file name. The sink is set for the whole class and is a local object in
 * these tests, so it has to be taken off before the test returns.
 */
#include "PLMCfgInTraceClass.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// Lines are appended without a lock, so only one thread may trace into this sink at a time.
struct CaptureSink : PLMCfgInTraceSink {
  std::vector<PLMCfgInTraceLine> lines;
  void OnLine(const PLMCfgInTraceLine& line) override { lines.push_back(line); }
};
}  // namespace

TEST(PLMCfgInTraceClass, CapturesPiecesLevelLineAndFile) {
  PLMCfgInTraceClass channel("TraceTestChannel", "CfgExp");
  EXPECT_FALSE(channel.IsActivated());
  EXPECT_EQ(PLMCfgInTraceClass::Find("TraceTestChannel"), &channel);
  CaptureSink sink;
  PLMCfgInTraceClass::SetSink(&sink);
  channel.SetActivated(true);
  channel.SetMethod("void f()");
  // Every << adds a piece of its own, with numbers turned into text, so this line yields six
  // pieces.
  channel.beginTrace(0) << "n" << " = " << 7 << ORXUnicodeString("!") << -3L << 4u;
  channel.endTraceWithLineNumber(0, 42, "File");
  channel.beginTrace(2);
  channel.endTraceWithLineNumber(2, 40, nullptr);
  channel.RemoveMethod();
  PLMCfgInTraceClass::SetSink(nullptr);

  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[0].pieces, (std::vector<std::string>{"n", " = ", "7", "!", "-3", "4"}));
  EXPECT_EQ(sink.lines[0].lineNumber, 42);
  EXPECT_EQ(sink.lines[0].fileName, "File");
  EXPECT_EQ(sink.lines[0].method, "void f()");
  EXPECT_TRUE(sink.lines[0].activated);
  EXPECT_EQ(sink.lines[1].level, 2);
  EXPECT_FALSE(sink.lines[1].hasFileName);
}

TEST(PLMCfgInTraceClass, UnregistersWhenDestroyed) {
  { PLMCfgInTraceClass channel("ShortLived", "CfgExp"); }
  EXPECT_EQ(PLMCfgInTraceClass::Find("ShortLived"), nullptr);
}

// The switch may be flipped while other threads trace on the channel; each
// thread's lines stay whole (a ThreadSanitizer build checks the flag itself).
TEST(PLMCfgInTraceClass, SwitchedWhileAnotherThreadTraces) {
  PLMCfgInTraceClass channel("TraceSwitchChannel", "CfgExp");
  CaptureSink sink;
  PLMCfgInTraceClass::SetSink(&sink);
  std::atomic<bool> stop{false};
  std::thread tracer([&] {
    while (!stop.load()) {
      if (channel.IsActivated()) {
        channel.beginTrace(0) << "on" << 1;
        channel.endTraceWithLineNumber(0, 1, "T");
      }
    }
  });
  // The two switches run out of step: at i = 2 the channel goes on and then off through
  // ActivateAll, at i = 3 off and then on.
  for (int i = 0; i < 2000; ++i) {
    channel.SetActivated(i % 2 == 0);
    PLMCfgInTraceClass::ActivateAll(i % 3 == 0);
  }
  stop.store(true);
  // Joining first keeps the tracer from using the sink while it is taken off and its lines are
  // read.
  tracer.join();
  PLMCfgInTraceClass::SetSink(nullptr);
  for (const PLMCfgInTraceLine& line : sink.lines) EXPECT_EQ(line.Text(), "on1");
}

// When the process ends, each name of ORX_TRACE that no channel had gets one
// warning line; the names of channels built (and gone) get none.
TEST(PLMCfgInTraceClassDeathTest, WarnsOfNamesThatAreNoChannel) {
  // The statement runs in a child process, so the environment change does not reach the other
  // tests. The empty name between the two commas gets no warning, and the anchors rule out extra
  // output.
  EXPECT_EXIT(
      {
        setenv("ORX_TRACE", "TraceKnownChannel,NoSuchChannel,,Other", 1);
        { PLMCfgInTraceClass channel("TraceKnownChannel", "CfgExp"); }
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      "^warning: ORX_TRACE names no trace channel: \"NoSuchChannel\"\n"
      "warning: ORX_TRACE names no trace channel: \"Other\"\n$");
  // These values are not taken for channel names, so the child must print nothing.
  for (const char* value : {"all", "1"}) {
    SCOPED_TRACE(value);
    EXPECT_EXIT(
        {
          setenv("ORX_TRACE", value, 1);
          std::exit(0);
        },
        testing::ExitedWithCode(0), "^$");
  }
}
