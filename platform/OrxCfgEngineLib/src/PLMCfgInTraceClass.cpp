/*
 * Collects the pieces of a trace line streamed into a channel, completes the line with its level,
 * place and method, then hands it to the sink, if one is set, and prints it to stderr when the
 * channel is activated. A line is opened by beginTrace, grows through operator<< and is finished
 * by endTraceWithLineNumber, on one thread, since the open line and the method stack are
 * thread-local. Channels, names and sink are shared by the process and guarded by one mutex.
 */
#include "PLMCfgInTraceClass.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>

namespace {

struct Registry {
  std::mutex lock;
  std::vector<PLMCfgInTraceClass*> channels;
  std::set<std::string> names;  // of every channel built in the process, kept after it goes
  PLMCfgInTraceSink* sink = nullptr;
};

Registry& GetRegistry() {
  static Registry* registry = new Registry;  // never destroyed: channels unregister at unload
  return *registry;
}

// A null channel means no line is open. A thread has one slot, so beginning a line on a second
// channel discards the unfinished line of the first.
struct PendingLine {
  const PLMCfgInTraceClass* channel = nullptr;
  PLMCfgInTraceLine line;
};

thread_local PendingLine t_pending;
thread_local std::vector<std::pair<const PLMCfgInTraceClass*, std::string>> t_methods;

// Items are compared exactly, without trimming: "A, B" lists "A" and " B", so a channel named "B"
// is not found. The words "all" and "1" switch everything on only as the whole value.
bool NameListed(const char* list, const std::string& name) {
  if (!list) return false;
  std::string all(list);
  if (all == "all" || all == "1") return true;
  std::stringstream ss(all);
  std::string item;
  while (std::getline(ss, item, ','))
    if (item == name) return true;
  return false;
}

// Destroyed when this library unloads, after every library built on it (and
// so every channel) is gone: one warning line per name of ORX_TRACE that no
// channel of the process had, so that a mistyped name does not pass silently.
struct UnknownChannelWarning {
  ~UnknownChannelWarning() {
    const char* list = std::getenv("ORX_TRACE");
    if (!list || std::strcmp(list, "all") == 0 || std::strcmp(list, "1") == 0) return;
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::stringstream ss{std::string(list)};
    for (std::string item; std::getline(ss, item, ',');)
      if (!item.empty() && !r.names.count(item))
        std::fprintf(stderr, "warning: ORX_TRACE names no trace channel: \"%s\"\n", item.c_str());
  }
} s_unknownChannelWarning;

std::string CurrentMethod(const PLMCfgInTraceClass* channel) {
  for (auto it = t_methods.rbegin(); it != t_methods.rend(); ++it)
    if (it->first == channel) return it->second;
  return std::string();
}

}  // namespace

std::string PLMCfgInTraceLine::Text() const {
  std::string out;
  for (const std::string& p : pieces) out += p;
  return out;
}

PLMCfgInTraceClass::PLMCfgInTraceClass(const char* in_name, const char* in_category)
    : m_name(in_name ? in_name : ""), m_category(in_category ? in_category : "") {
  SetActivated(NameListed(std::getenv("ORX_TRACE"), m_name));
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.channels.push_back(this);
  r.names.insert(m_name);
}

PLMCfgInTraceClass::~PLMCfgInTraceClass() {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.channels.erase(std::remove(r.channels.begin(), r.channels.end(), this), r.channels.end());
}

void PLMCfgInTraceClass::SetMethod(const char* in_signature) {
  t_methods.emplace_back(this, in_signature ? in_signature : "");
}

// Removes this channel's newest entry even when other channels have pushed later ones: with A:f,
// B:g on the stack, a call on A leaves B:g. Without an entry nothing happens.
void PLMCfgInTraceClass::RemoveMethod() {
  for (auto it = t_methods.rbegin(); it != t_methods.rend(); ++it) {
    if (it->first == this) {
      // base() of a reverse iterator points one past its element, so the next one's base() is the
      // forward iterator to the entry found.
      t_methods.erase(std::next(it).base());
      return;
    }
  }
}

PLMCfgInTraceClass& PLMCfgInTraceClass::beginTrace(int in_level) {
  t_pending.channel = this;
  t_pending.line = PLMCfgInTraceLine();
  t_pending.line.channel = m_name;
  t_pending.line.level = in_level;
  return *this;
}

PLMCfgInTraceClass& PLMCfgInTraceClass::operator<<(const char* in_text) {
  // Text streamed while this channel has no open line on the thread is dropped.
  if (t_pending.channel == this) t_pending.line.pieces.emplace_back(in_text ? in_text : "");
  return *this;
}

PLMCfgInTraceClass& PLMCfgInTraceClass::operator<<(const ORXUnicodeString& in_text) {
  if (t_pending.channel == this) t_pending.line.pieces.push_back(in_text.str());
  return *this;
}

PLMCfgInTraceClass& PLMCfgInTraceClass::operator<<(int in_value) {
  if (t_pending.channel == this) t_pending.line.pieces.push_back(std::to_string(in_value));
  return *this;
}

PLMCfgInTraceClass& PLMCfgInTraceClass::operator<<(unsigned int in_value) {
  if (t_pending.channel == this) t_pending.line.pieces.push_back(std::to_string(in_value));
  return *this;
}

PLMCfgInTraceClass& PLMCfgInTraceClass::operator<<(long in_value) {
  if (t_pending.channel == this) t_pending.line.pieces.push_back(std::to_string(in_value));
  return *this;
}

PLMCfgInTraceClass& PLMCfgInTraceClass::operator<<(const void* in_address) {
  if (t_pending.channel == this) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", in_address);
    t_pending.line.pieces.emplace_back(buf);
  }
  return *this;
}

void PLMCfgInTraceClass::endTraceWithLineNumber(int in_level, int in_line, const char* in_file) {
  if (t_pending.channel != this) beginTrace(in_level);  // a line ended without a begin
  PLMCfgInTraceLine line = std::move(t_pending.line);
  t_pending.channel = nullptr;
  line.level = in_level;
  line.lineNumber = in_line;
  line.hasFileName = in_file != nullptr;
  line.fileName = in_file ? in_file : "";
  line.activated = IsActivated();
  line.method = CurrentMethod(this);

  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // The sink also gets lines of channels that are not activated. It runs with the registry lock
  // held, and std::mutex is not recursive, so OnLine must not end a trace line or call Find,
  // ActivateAll or SetSink.
  if (r.sink) r.sink->OnLine(line);
  // Read when the process finishes its first line and kept from then on.
  static const bool printErrors = std::getenv("ORX_TRACE_ERRORS") != nullptr;
  if (line.activated || printErrors) {
    static const char* const kLevel[] = {"   ", ">> ", "<< "};
    const char* tag = (in_level >= 0 && in_level <= 2) ? kLevel[in_level] : "?? ";
    std::fprintf(stderr, "[%s] %s%s%s (%s:%d)\n", m_name.c_str(), tag,
                 in_level == 1 ? line.method.c_str() : "", line.Text().c_str(),
                 line.hasFileName ? line.fileName.c_str() : "-", in_line);
  }
}

const char* PLMCfgInTraceClass::GetError() { return "********** ERROR **********"; }

const char* PLMCfgInTraceClass::GetErrorIndent() { return "    "; }

PLMCfgInTraceClass* PLMCfgInTraceClass::Find(const char* in_name) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  // When channels share a name, the one registered first is returned. The pointer is borrowed and
  // the lock ends with the call, so the caller must know that the channel still lives.
  for (PLMCfgInTraceClass* c : r.channels)
    if (in_name && c->m_name == in_name) return c;
  return nullptr;
}

void PLMCfgInTraceClass::ActivateAll(bool in_on) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (PLMCfgInTraceClass* c : r.channels) c->SetActivated(in_on);
}

// The sink stays the caller's, and null turns it off. As OnLine runs under this same lock, no
// thread is still inside the old sink once this returns.
void PLMCfgInTraceClass::SetSink(PLMCfgInTraceSink* in_sink) {
  Registry& r = GetRegistry();
  std::lock_guard<std::mutex> guard(r.lock);
  r.sink = in_sink;
}
