/*
 * Renders two kinds of picture pixel by pixel or from radial fills: a gradient running around a
 * centre, and a lit LED with its glow. The conical gradient is first computed into a square
 * pattern, which is then clipped to a disc on the target or masked to a ring in an image of its
 * own. Sizes are checked for non-finite values and rounded to whole pixels first, and a size below
 * one pixel yields a null image or no drawing.
 */
#include "controls/Gradients.h"

#include "controls/Rounding.h"

#include <cmath>

namespace qvtolm
{

namespace
{
// Gives a null image for an empty size, so callers test isNull() before they draw into the result.
juce::Image makeClearedImage (int width, int height)
{
    if (width < 1 || height < 1)
        return {};
    return juce::Image (juce::Image::ARGB, width, height, true);
}

// Pixel offset inside the pattern, wrapped once into 0 .. n - 1 as the pattern tiles.
int wrapOnce (int v, int n)
{
    if (v < 0)
        return v + n;
    if (v >= n)
        return v - n;
    return v;
}

// Turns each pixel's angle into an index of the gradient's colour table. Straight up, atan2 gives
// -pi/2, so (angle + pi) / 2 pi is 0.25, a quarter of the way through the table.
juce::Image renderConicalPattern (const juce::ColourGradient& gradient, float size, int n, float offsetX, float offsetY)
{
    auto pattern = makeClearedImage (n, n);
    // With fewer than two colours there is nothing to interpolate, and the pattern stays
    // transparent.
    if (pattern.isNull() || gradient.getNumColours() < 2)
        return pattern;

    juce::HeapBlock<juce::PixelARGB> table;
    const int numEntries = gradient.createLookupTable (juce::AffineTransform(), table);

    const double half = size * 0.5;
    // Limited before the conversion, so a huge offset cannot overflow the int.
    const int dx = std::isfinite (offsetX) ? Rounding::truncate (juce::jlimit (-1.0e6f, 1.0e6f, offsetX)) : 0;
    const int dy = std::isfinite (offsetY) ? Rounding::truncate (juce::jlimit (-1.0e6f, 1.0e6f, offsetY)) : 0;

    juce::Image::BitmapData pixels (pattern, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < n; ++y)
    {
        const int py = wrapOnce (y + dy, n);
        // One wrap covers offsets up to the pattern's size: with n = 10 and dy = 3, row 8 goes to
        // 1. With dy = 25, row 0 only comes down to 15 and is skipped.
        if (py < 0 || py >= n)
            continue;
        auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (py));
        const float ry = (float) (y - half);
        for (int x = 0; x < n; ++x)
        {
            const int px = wrapOnce (x + dx, n);
            if (px < 0 || px >= n)
                continue;
            const float angle = std::atan2 (ry, (float) (x - half));
            int index = Rounding::halfEven ((float) (numEntries - 1) * (angle + 3.1415927f) * 0.15915494f);
            // Rounding at the seam could step just past the last entry.
            index = juce::jlimit (0, numEntries - 1, index);
            // The table holds premultiplied pixels; taking one as a plain colour premultiplies
            // it a second time, which darkens the partly transparent stretches.
            line[px] = juce::Colour (table[index].getInARGBMaskOrder()).getPixelARGB();
        }
    }
    return pattern;
}
} // namespace

void renderConicalGradient (juce::Graphics& g, const juce::ColourGradient& gradient, float size,
                            float targetWidth, float offsetX, float offsetY, float ringWidth)
{
    if (!std::isfinite (size) || !std::isfinite (targetWidth) || !std::isfinite (ringWidth))
        return;
    const int n = Rounding::halfEven (size);
    if (n < 1)
        return;

    const auto pattern = renderConicalPattern (gradient, size, n, offsetX, offsetY);
    // Centres the disc: a size of 80 in a target of 100 starts at 10.
    const int offset = Rounding::halfAway ((targetWidth - size) * 0.5);

    if (ringWidth <= 0.0f || ringWidth >= size * 0.5f)
    {
        juce::Path disc;
        disc.addEllipse ((float) offset, (float) offset, (float) n, (float) n);
        g.reduceClipRegion (disc);
        g.drawImageAt (pattern, offset, offset);
        return;
    }

    auto mask = makeClearedImage (n, n);
    {
        juce::Graphics mg (mask);
        // The clip below uses only the mask's alpha, so any opaque colour would do.
        mg.setColour (juce::Colour (0xffff0000));
        // A stroke straddles its path, so the ellipse is inset by half the ring width to keep the
        // ring's outer edge on the square's edge.
        mg.drawEllipse (ringWidth * 0.5f, ringWidth * 0.5f, (float) n - ringWidth, (float) n - ringWidth, ringWidth);
    }

    auto ring = makeClearedImage (n, n);
    {
        juce::Graphics rg (ring);
        rg.reduceClipRegion (mask, juce::AffineTransform());
        rg.drawImageAt (pattern, 0, 0);
    }
    g.drawImageAt (ring, offset, offset);
}

juce::Colour ledHotColour (juce::Colour colour)
{
    // Red stays, green and blue are raised and capped at 255: (217, 31, 31) becomes (217, 202,
    // 160).
    return juce::Colour (colour.getRed(),
                         (juce::uint8) juce::jmin (255, colour.getGreen() + 171),
                         (juce::uint8) juce::jmin (255, colour.getBlue() + 129),
                         (juce::uint8) 0xff);
}

void renderLedLight (juce::Image& image, float size, juce::Colour colour)
{
    // A non-finite size counts as 0, which matches the width of a null image.
    const int n = std::isfinite (size) ? Rounding::halfAway (2.0 * size) : 0;
    if (image.getWidth() == juce::jmax (0, n))
        return;

    if (image.isValid())
        image.clear (image.getBounds());
    image = makeClearedImage (n, n);
    if (image.isNull())
        return;

    const float side = (float) n;
    const float h = side * 0.5f;
    juce::Graphics g (image);

    juce::ColourGradient glow (colour, h, h, colour.withAlpha (0.0f), h + h, h, true);
    // Full colour up to 45 % of the radius, then a fade to transparent at the edge.
    glow.addColour (0.45, colour);
    g.setGradientFill (glow);
    g.fillEllipse (0.0f, 0.0f, side, side);

    const auto hot = ledHotColour (colour);
    // The lens is laid out in fifteenths of the side: with a side of 30, u is 2, the lens is 15
    // wide and starts at 7.5.
    const float u = side / 15.0f;
    const float lens = 7.5f * u;
    const float o = h - 3.75f * u;

    g.setGradientFill (juce::ColourGradient (hot, h, h, colour, h + 3.75f * u, h, true));
    g.fillEllipse (o, o, lens, lens);

    g.setColour (hot);
    g.drawEllipse (o, o, lens, lens, 0.75f * u);
}

} // namespace qvtolm
