#pragma once

#include <cstddef>

namespace qvtolm
{

/** A bounded walk over bytes in JUCE's binary value-tree form. JUCE's reader trusts the counts in
    the stream, so a few bytes claiming millions of entries cost seconds and gigabytes; this walk
    refuses any count larger than the bytes left, unterminated strings, value sizes that do not fit
    their type, and nesting deeper than the limit, before the bytes reach JUCE. */
namespace StateStreamValidator
{
bool isWellFormed (const void* data, size_t numBytes, int maximumDepth = 8);
} // namespace StateStreamValidator

} // namespace qvtolm
