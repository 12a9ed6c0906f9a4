/*
 * Passes on numbers from one shared, replaceable source, made non-negative.
 */
#include "controls/TolmEqNoise.h"

#include <cstdlib>

namespace TolmEqNoise
{
namespace
{
int libraryRand()
{
    return std::rand();
}

Source currentSource = libraryRand;
} // namespace

int next()
{
    const int v = currentSource();
    // Adding 1 before negating keeps INT_MIN in range; -5 becomes 4.
    return v < 0 ? -(v + 1) : v;
}

void setSource (Source source)
{
    currentSource = source != nullptr ? source : libraryRand;
}
} // namespace TolmEqNoise
