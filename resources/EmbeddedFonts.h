#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvtolm
{

// The typefaces compiled into the library. Each call builds a new typeface from the bytes in
// memory, so every user owns its own, as the framework's typeface-from-memory route expects.
namespace EmbeddedFonts
{
enum class Face
{
    calibriRegular,
    calibriBold,
    latoBold
};

// Null only if the embedded data could not be read as a font.
juce::Typeface::Ptr createTypeface (Face face);

// A font of the framework's default height on the embedded face; the framework's default font
// when the typeface is missing.
juce::Font createFont (Face face);
} // namespace EmbeddedFonts

} // namespace qvtolm
