/*
 * Supplies non-negative numbers from one replaceable function shared by all callers.
 */
#include "controls/RenderNoise.h"

#include <cstdlib>

namespace qvtolm
{

namespace RenderNoise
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
    // Maps -1 to 0 and INT_MIN to INT_MAX; a plain -v would overflow there.
    return v < 0 ? -(v + 1) : v;
}

void setSource (Source source)
{
    currentSource = source != nullptr ? source : libraryRand;
}
} // namespace RenderNoise

} // namespace qvtolm
