/*
 * Runs the registered benchmarks with a console reporter that also remembers each time by name,
 * then prints the requested ratios and notes. Requests arrive through addRatio and addNote, ratios
 * from static initialisers before main starts, and wait in two lists until printRatios reads them
 * after the run.
 */
#include "BenchRatios.h"
#include "host/ScopedXvfb.h"
#include "support/XErrorHandling.h"
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <vector>

namespace qvbench
{
namespace
{
struct Ratio
{
    std::string numerator, denominator;
    double limit;
};

// A function-local static is built on first use, so static initialisers in other source files can
// add to it in whatever order they run.
std::vector<Ratio>& ratios()
{
    static std::vector<Ratio> list;
    return list;
}

std::vector<std::string>& notes()
{
    static std::vector<std::string> list;
    return list;
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter()
        : ConsoleReporter (OO_Tabular)
    {
    } // plain text: the output goes to CI logs

    void ReportRuns (const std::vector<Run>& runs) override
    {
        // The time is per iteration in the benchmark's own unit, so both sides of a ratio must
        // share one unit. A repeated name keeps its last time.
        for (auto& run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns (runs);
    }

    void printRatios() const
    {
        for (auto& [numerator, denominator, limit] : ratios())
        {
            auto n = times.find (numerator), d = times.find (denominator);
            // A benchmark that was filtered out has no time, so its ratio is skipped. Otherwise 30
            // over 20 with a limit of 1.3 prints 1.500 and NOT met.
            if (n == times.end() || d == times.end() || d->second <= 0.0)
                continue;
            const auto ratio = n->second / d->second;
            if (limit > 0.0)
                std::printf ("ratio %-40s / %-32s = %.3f  (at most %.2f: %s)\n", numerator.c_str(), denominator.c_str(), ratio, limit,
                             ratio <= limit ? "met" : "NOT met");
            else
                std::printf ("ratio %-40s / %-32s = %.3f\n", numerator.c_str(), denominator.c_str(), ratio);
        }

        for (auto& line : notes())
            std::printf ("%s\n", line.c_str());
    }

private:
    std::map<std::string, double> times;
};
} // namespace

bool addRatio (const std::string& numerator, const std::string& denominator, double limit)
{
    ratios().push_back ({numerator, denominator, limit});
    return true;
}

void addNote (const std::string& line)
{
    notes().push_back (line);
}

bool hasWindows()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace qvbench

int main (int argc, char** argv)
{
    // Real windows need a display, which JUCE looks for once: one is started before it does.
    std::unique_ptr<qvhost::ScopedXvfb> xvfb;
    if (!qvhost::hasDisplay())
        xvfb = std::make_unique<qvhost::ScopedXvfb>();
    qvtest::installXErrorHandlers();

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Initialize takes the flags it knows out of argv; anything left over ends the program with 1.
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    qvbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    // Needs the times gathered during the run. A limit that is not met is only printed: the exit
    // code stays 0.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0; // JUCE closes its connection before the server, declared first, is ended
}
