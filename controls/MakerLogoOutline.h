#pragma once

#include <cstddef>

namespace qvtolm
{

// Vector outline of the maker's logo, as written by juce::Path::writePathToStream.
namespace MakerLogoOutline
{
const void* getData();
size_t getSize();
} // namespace MakerLogoOutline

} // namespace qvtolm
