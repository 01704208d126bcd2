// A console reporter that keeps each benchmark's time per iteration, for the comparisons printed after the runs.
// With repetitions, every repetition's time is kept in the order it ran.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, std::vector<double>> times;  // by the name the benchmark was registered under
    std::map<std::string, double> pixels;              // a benchmark's "pixels" counter, when it sets one
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            times[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
            if (const auto c = r.counters.find("pixels"); c != r.counters.end())
                pixels[r.run_name.function_name] = c->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
