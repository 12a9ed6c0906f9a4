#include "resources/EmbeddedFonts.h"

#include <QvTolmFontData.h>

namespace TolmEqFonts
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
        case Face::calibriRegular:
            return {QvTolmFontData::CarlitoRegular_ttf, QvTolmFontData::CarlitoRegular_ttfSize};
        case Face::calibriBold:
            return {QvTolmFontData::CarlitoBold_ttf, QvTolmFontData::CarlitoBold_ttfSize};
        case Face::latoBold:
            return {QvTolmFontData::LatoBold_ttf, QvTolmFontData::LatoBold_ttfSize};
    }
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
} // namespace TolmEqFonts
