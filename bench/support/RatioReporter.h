#pragma once

// A console reporter that also keeps the time of every repetition of each benchmark and, at the
// end, prints min/median/max of each and the ratios a benchmark asks for (with addRatio(), or in
// a subclass's ratios()). Run the benchmarks with --benchmark_repetitions=N.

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
        for (const Ratio& r : m_ratios)
            ratio(r.a, r.b, r.label);
        ratios();
    }

protected:
    /// Prints further ratios of the run (with ratio() and times()).
    virtual void ratios() { }

    static double median(const std::vector<double>& sorted) { return sorted[sorted.size() / 2]; }

    /// The sorted times of benchmark \a name in seconds; null when it did not run.
    const std::vector<double>* times(const std::string& name) const
    {
        const auto it = m_seconds.find(name);
        return it == m_seconds.end() ? nullptr : &it->second;
    }

    /// \a a / \a b: min (a's fastest over b's slowest), median and max, each scaled by \a scale.
    void ratio(const std::string& a, const std::string& b, const std::string& label, double scale = 1,
        const char* suffix = "")
    {
        const std::vector<double>* x = times(a);
        const std::vector<double>* y = times(b);
        if (!x || !y)
            return;
        std::printf("%-52s min %.2fx  median %.2fx  max %.2fx%s\n", label.c_str(),
            x->front() / y->back() * scale, median(*x) / median(*y) * scale, x->back() / y->front() * scale,
            suffix);
    }

private:
    struct Ratio
    {
        std::string a;
        std::string b;
        std::string label;
    };

    std::map<std::string, std::vector<double>> m_seconds;
    std::vector<Ratio> m_ratios;
};

} // namespace bench
