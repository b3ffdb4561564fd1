#pragma once
// PLMCfgInTraceClass: one named trace channel of the configuration engine.
//
// A line is begun with beginTrace(level), filled with operator<< pieces and
// ended with endTraceWithLineNumber(level, line, file). Channels are off by
// default; callers test IsActivated() before formatting anything, except for
// error lines, which are handed over regardless.
//
// Switching on: the environment variable ORX_TRACE, read when a channel is
// built, holds "all" or a comma-separated list of channel names; activated
// channels print readable lines to standard error. ORX_TRACE_ERRORS (any
// value) also prints the lines handed to channels that are off (error lines).
// Each listed name that no channel of the process had gets one warning line
// on standard error when the library unloads (at the end of the program).
// Tests attach a PLMCfgInTraceSink to see every line with its pieces.
//
// Threads: the pending line and the method stack are per thread; sinks and
// standard error are written under one lock; the activation flag may be
// switched while other threads trace.
#include <atomic>
#include <string>
#include <vector>

#include "ORXUnicodeString.h"

struct PLMCfgInTraceLine {
  std::string channel;             // the channel's name
  int level = 0;                   // 0 body, 1 entry, 2 exit
  std::vector<std::string> pieces; // each operator<< piece, in order
  int lineNumber = 0;
  std::string fileName;            // empty when none was given
  bool hasFileName = false;
  bool activated = false;          // whether the channel was activated
  std::string method;              // innermost SetMethod text of this thread, if any
  std::string Text() const;        // the pieces joined
};

class PLMCfgInTraceSink {
public:
  virtual ~PLMCfgInTraceSink() = default;
  virtual void OnLine(const PLMCfgInTraceLine& line) = 0;
};

class PLMCfgInTraceClass {
public:
  PLMCfgInTraceClass(const char* in_name, const char* in_category);
  ~PLMCfgInTraceClass();
  PLMCfgInTraceClass(const PLMCfgInTraceClass&) = delete;
  PLMCfgInTraceClass& operator=(const PLMCfgInTraceClass&) = delete;

  bool IsActivated() const { return m_activated.load(std::memory_order_relaxed); }
  void SetActivated(bool in_on) { m_activated.store(in_on, std::memory_order_relaxed); }
  const std::string& GetName() const { return m_name; }
  const std::string& GetCategory() const { return m_category; }

  void SetMethod(const char* in_signature);
  void RemoveMethod();

  PLMCfgInTraceClass& beginTrace(int in_level);
  PLMCfgInTraceClass& operator<<(const char* in_text);
  PLMCfgInTraceClass& operator<<(const ORXUnicodeString& in_text);
  PLMCfgInTraceClass& operator<<(int in_value);
  PLMCfgInTraceClass& operator<<(unsigned int in_value);
  PLMCfgInTraceClass& operator<<(long in_value);
  PLMCfgInTraceClass& operator<<(const void* in_address);
  void endTraceWithLineNumber(int in_level, int in_line, const char* in_file);

  static const char* GetError();        // opens the first line of an error
  static const char* GetErrorIndent();  // opens the message line of an error

  // Channel registry (channels register while they live).
  static PLMCfgInTraceClass* Find(const char* in_name);
  static void ActivateAll(bool in_on);

  // One process-wide sink; null detaches. The sink must outlive its use.
  static void SetSink(PLMCfgInTraceSink* in_sink);

private:
  std::string m_name;
  std::string m_category;
  std::atomic<bool> m_activated{false};
};
