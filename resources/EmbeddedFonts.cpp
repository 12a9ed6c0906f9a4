/*
 * Builds JUCE typefaces and fonts from font bytes compiled into the program, with an empty
 * typeface or the default font as the fallback.
 */
#include "resources/EmbeddedFonts.h"

#include <EmbeddedFontData.h>

namespace qvtolm
{

namespace EmbeddedFonts
{
namespace
{
struct FontData
{
    const char* data;
    int size;
};

FontData dataFor (Face face)
{
    switch (face)
    {
        // Both calibri faces are served by Carlito data.
        case Face::calibriRegular:
            return {EmbeddedFontData::CarlitoRegular_ttf, EmbeddedFontData::CarlitoRegular_ttfSize};
        case Face::calibriBold:
            return {EmbeddedFontData::CarlitoBold_ttf, EmbeddedFontData::CarlitoBold_ttfSize};
        case Face::latoBold:
            return {EmbeddedFontData::LatoBold_ttf, EmbeddedFontData::LatoBold_ttfSize};
    }
    // Reached only by a value outside the enum; createTypeface turns the null data into an empty
    // pointer, and createFont then returns a default font.
    return {nullptr, 0};
}
} // namespace

juce::Typeface::Ptr createTypeface (Face face)
{
    const auto font = dataFor (face);
    if (font.data == nullptr || font.size <= 0)
        return {};
    return juce::Typeface::createSystemTypefaceFor (font.data, (size_t) font.size);
}

juce::Font createFont (Face face)
{
    if (auto typeface = createTypeface (face))
        return juce::Font (typeface);
    return {};
}
} // namespace EmbeddedFonts

} // namespace qvtolm
