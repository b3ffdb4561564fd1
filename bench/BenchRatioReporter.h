#pragma once
// The console reporter of the benchmarks that print ratios: it keeps each benchmark's
// fastest repetition (the least disturbed on a shared machine) and its
// errors, so that a program prints its ratios to the floor at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> times;
  std::map<std::string, std::string> errors;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // "BM_X/10" for a benchmark with arguments, "BM_X" for one without.
      std::string name = r.run_name.function_name;
      if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
      if (r.error_occurred) {
        errors[name] = r.error_message;
        continue;
      }
      if (r.run_type != Run::RT_Iteration) continue;
      const double t = r.GetAdjustedRealTime();
      auto it = times.find(name);
      if (it == times.end() || t < it->second) times[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const double* Find(const std::string& in_name) const {
    auto it = times.find(in_name);
    return it == times.end() ? nullptr : &it->second;
  }
};
