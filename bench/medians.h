#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Prints the usual table and keeps each benchmark's median real time, in nanoseconds.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.aggregate_name == "median")
                ns[r.run_name.str()] =
                    r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond   ? 1e3
                                               : r.time_unit == benchmark::kMillisecond ? 1e6
                                               : r.time_unit == benchmark::kSecond      ? 1e9
                                                                                        : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
};

// Runs the program's benchmarks five times each, since other work on the machine disturbs
// single runs, and gives their medians in nanoseconds by name.
inline std::map<std::string, double> RunMedians(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=5",
                only = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {reps.data(), only.data()});
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    MedianReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    return rep.ns;
}

}  // namespace benchsupport
