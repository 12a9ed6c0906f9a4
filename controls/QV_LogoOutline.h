#pragma once

#include <cstddef>

// Vector outline of the maker's logo, as written by juce::Path::writePathToStream.
namespace QV_LogoOutline
{
const void* getData();
size_t getSize();
} // namespace QV_LogoOutline
