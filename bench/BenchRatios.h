#pragma once

#include <string>

/** Ratios printed after the run, between benchmarks measured in that same run: absolute times
    on shared machines vary from run to run, ratios much less. */
namespace qvbench
{
bool addRatio (const std::string& numerator, const std::string& denominator);
} // namespace qvbench
