#pragma once

#include <string>

/** Ratios printed after the run, between benchmarks measured in that same run: absolute times
    on shared machines vary from run to run, ratios much less. */
namespace qvbench
{
// `limit`, when given, is printed beside the ratio as the most it may be.
bool addRatio (const std::string& numerator, const std::string& denominator, double limit = 0.0);
} // namespace qvbench
