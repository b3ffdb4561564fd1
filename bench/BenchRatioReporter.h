#pragma once
// The console reporter of the benchmarks that print ratios: it keeps each benchmark's
// fastest repetition (the least disturbed on a shared machine) and its
// errors, so that a program prints its ratios to the floor at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The program's arguments with the repetitions of all its benchmarks run in
// a random interleaved order first: on a machine whose speed drifts, both
// sides of a ratio are then sampled over the same span of time rather than
// one after the other. A flag given by the caller comes later and wins.
//
//   std::vector<char*> args = InterleavedArgs(argc, argv);
//   int count = static_cast<int>(args.size()) - 1;
//   benchmark::Initialize(&count, args.data());
inline std::vector<char*> InterleavedArgs(int argc, char** argv) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave);
  args.push_back(nullptr);
  return args;
}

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
