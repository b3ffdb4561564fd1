#pragma once
// Test helper: captures every line handed to the trace channels while it
// lives, optionally with one channel switched on, and restores both after;
// ErrorMessages gives the messages of the error pairs it caught.
#include <string>
#include <vector>

#include "PLMCfgInTraceClass.h"

class CfgTraceCapture : public PLMCfgInTraceSink {
public:
  // in_channel: the channel to switch on (null: leave all as they are).
  explicit CfgTraceCapture(const char* in_channel = nullptr, bool in_on = true) {
    if (in_channel) {
      m_channel = PLMCfgInTraceClass::Find(in_channel);
      if (m_channel) {
        m_wasOn = m_channel->IsActivated();
        m_channel->SetActivated(in_on);
      }
    }
    PLMCfgInTraceClass::SetSink(this);
  }
  ~CfgTraceCapture() override {
    PLMCfgInTraceClass::SetSink(nullptr);
    if (m_channel) m_channel->SetActivated(m_wasOn);
  }
  void OnLine(const PLMCfgInTraceLine& in_line) override { lines.push_back(in_line); }

  // The lines of one channel only.
  std::vector<PLMCfgInTraceLine> Of(const std::string& in_channel) const {
    std::vector<PLMCfgInTraceLine> out;
    for (const PLMCfgInTraceLine& l : lines)
      if (l.channel == in_channel) out.push_back(l);
    return out;
  }

  std::vector<PLMCfgInTraceLine> lines;

private:
  PLMCfgInTraceClass* m_channel = nullptr;
  bool m_wasOn = false;
};

// The message of each error pair of the channel (the text after the indent).
inline std::vector<std::string> ErrorMessages(const CfgTraceCapture& in_capture, const std::string& in_channel) {
  std::vector<std::string> out;
  const auto lines = in_capture.Of(in_channel);
  const std::string error = PLMCfgInTraceClass::GetError();
  const std::string indent = PLMCfgInTraceClass::GetErrorIndent();
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].Text() == error) {
      const std::string next = lines[i + 1].Text();
      out.push_back(next.compare(0, indent.size(), indent) == 0 ? next.substr(indent.size()) : next);
      ++i;
    }
  }
  return out;
}
