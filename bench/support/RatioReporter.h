#pragma once

// A console reporter that also keeps the time of every repetition of each benchmark and, at the
// end, prints min/median/max of each and the ratios a benchmark asks for. Run the benchmarks with
// --benchmark_repetitions=N.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    /// Prints "label: a / b" at the end: min is the fastest \a a over the slowest \a b, max the
    /// other way round. Names are the benchmarks' full run names ("BM_X/1000/iterations:1").
    void addRatio(std::string a, std::string b, std::string label)
    {
        m_ratios.push_back({ std::move(a), std::move(b), std::move(label) });
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0 && run.run_type == Run::RT_Iteration)
                m_seconds[run.run_name.str()].push_back(run.real_accumulated_time / double(run.iterations));
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (auto& [name, times] : m_seconds) {
            std::sort(times.begin(), times.end());
            std::printf("%-52s min %9.1f  median %9.1f  max %9.1f ms (%zu runs)\n", name.c_str(),
                times.front() * 1e3, median(times) * 1e3, times.back() * 1e3, times.size());
        }
        for (const Ratio& r : m_ratios) {
            const auto ia = m_seconds.find(r.a);
            const auto ib = m_seconds.find(r.b);
            if (ia == m_seconds.end() || ib == m_seconds.end())
                continue;
            const std::vector<double>& x = ia->second;
            const std::vector<double>& y = ib->second;
            std::printf("%-52s min %.1fx  median %.1fx  max %.1fx\n", r.label.c_str(), x.front() / y.back(),
                median(x) / median(y), x.back() / y.front());
        }
    }

private:
    struct Ratio
    {
        std::string a;
        std::string b;
        std::string label;
    };

    static double median(const std::vector<double>& sorted) { return sorted[sorted.size() / 2]; }

    std::map<std::string, std::vector<double>> m_seconds;
    std::vector<Ratio> m_ratios;
};

} // namespace bench
