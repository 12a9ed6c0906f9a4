#pragma once

#include <string>

/** Ratios printed after the run, between benchmarks measured in that same run: absolute times
    on shared machines vary from run to run, ratios much less. */
namespace qvbench
{
// `limit`, when given, is printed beside the ratio as the most it may be.
bool addRatio (const std::string& numerator, const std::string& denominator, double limit = 0.0);

/** A line printed with the ratios, for a goal that is not a ratio. */
void addNote (const std::string& line);

/** Whether real windows can be opened: a display was named, or a virtual one was started. */
bool hasWindows();
} // namespace qvbench
