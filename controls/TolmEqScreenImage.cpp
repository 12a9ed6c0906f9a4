/*
 * Renders pictures once for a pixel scale and then copies them 1:1 to the screen. Cache holds one
 * copy, made by a callback or by resizing a source image, and checks it against the scale and
 * source it was made from before each use. ComponentCache does the same for a whole component but
 * keeps its own image, with a flag that repaints clear. Both take the scale from the graphics they
 * paint into, so a move to a display with another scale renders again, and both finish in blit.
 */
#include "controls/TolmEqScreenImage.h"

#include <cmath>
#include <vector>

namespace TolmEqScreenImage
{
namespace
{
// Scales closer than this to 1 count as 1: the blit then lands within 1/500 of a pixel.
constexpr float unitTolerance = 0.001f;

bool isUnit (float factor)
{
    return std::abs (factor - 1.0f) < unitTolerance;
}

bool usable (float factor)
{
    // Callers test this before they divide by a factor, which rules out a division by zero.
    return std::isfinite (factor) && factor > 0.0f;
}

// For each target pixel of one axis, the source pixels it covers with their share of it.
struct Span
{
    int first = 0;
    std::vector<float> weights;
};

// Three source pixels at factor 0.5 make two target pixels with a step of 2. The first weighs
// pixels 0 and 1 by 0.5 each; the second reaches past the end and holds only pixel 2 at 0.5, so
// its weights add up to 0.5.
std::vector<Span> spansFor (int sourceLength, int targetLength, float factor)
{
    std::vector<Span> spans ((size_t) targetLength);
    const double step = 1.0 / (double) factor; // source pixels per target pixel
    for (int t = 0; t < targetLength; ++t)
    {
        const double from = t * step;
        const double to = juce::jmin ((double) sourceLength, (t + 1) * step);
        auto& span = spans[(size_t) t];
        // Neighbouring spans can share a source pixel: when an edge falls inside it, each side
        // takes its own part.
        span.first = (int) std::floor (from);
        for (int s = span.first; s < sourceLength && (double) s < to; ++s)
        {
            const double covered = juce::jmin (to, (double) s + 1.0) - juce::jmax (from, (double) s);
            span.weights.push_back ((float) (covered / step));
        }
    }
    return spans;
}

// Every target pixel the average of the source area it covers, on premultiplied values.
juce::Image areaAverage (const juce::Image& sourceImage, int targetWidth, int targetHeight, float factor)
{
    // With one known format the lines can be read as PixelARGB below, whatever the source was.
    const auto source = sourceImage.convertedToFormat (juce::Image::ARGB);
    const int sw = source.getWidth();
    const int sh = source.getHeight();
    // Columns and rows are weighed separately, so a target pixel costs a sum along each axis
    // instead of one over its whole area.
    const auto columns = spansFor (sw, targetWidth, factor);
    const auto rows = spansFor (sh, targetHeight, factor);

    // Rows of the source reduced horizontally, four channels per target column.
    std::vector<float> across ((size_t) sh * (size_t) targetWidth * 4, 0.0f);
    {
        // The inner block ends the read access to the source as soon as the horizontal pass is
        // done.
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < sh; ++y)
        {
            const auto* line = reinterpret_cast<const juce::PixelARGB*> (in.getLinePointer (y));
            float* out = across.data() + (size_t) y * (size_t) targetWidth * 4;
            for (int x = 0; x < targetWidth; ++x, out += 4)
            {
                const auto& span = columns[(size_t) x];
                for (size_t k = 0; k < span.weights.size(); ++k)
                {
                    const auto& p = line[span.first + (int) k];
                    const float w = span.weights[k];
                    out[0] += w * (float) p.getAlpha();
                    out[1] += w * (float) p.getRed();
                    out[2] += w * (float) p.getGreen();
                    out[3] += w * (float) p.getBlue();
                }
            }
        }
    }

    // No clearing is needed, since the loop below sets every pixel.
    juce::Image target (juce::Image::ARGB, targetWidth, targetHeight, false);
    const juce::Image::BitmapData out (target, juce::Image::BitmapData::writeOnly);
    std::vector<float> sum ((size_t) targetWidth * 4);
    for (int y = 0; y < targetHeight; ++y)
    {
        std::fill (sum.begin(), sum.end(), 0.0f);
        const auto& span = rows[(size_t) y];
        for (size_t k = 0; k < span.weights.size(); ++k)
        {
            const float w = span.weights[k];
            // Each row of across already has the target's width, so this pass only has to add up
            // whole rows by their weights.
            const float* row = across.data() + (size_t) (span.first + (int) k) * (size_t) targetWidth * 4;
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += w * row[i];
        }

        auto* line = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));
        for (int x = 0; x < targetWidth; ++x)
        {
            const float* v = sum.data() + (size_t) x * 4;
            // Rounds and limits to 0 .. 255 before the cast, as float sums can end slightly above
            // 255.
            const auto channel = [] (float f)
            { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (f)); };
            const auto a = channel (v[0]);
            // Premultiplied colour never exceeds its alpha.
            line[x].setARGB (a, juce::jmin (a, channel (v[1])), juce::jmin (a, channel (v[2])), juce::jmin (a, channel (v[3])));
        }
    }
    return target;
}
} // namespace

float pixelScaleOf (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A scale that is zero, negative or not finite falls back to one pixel per unit, so the
    // callers can multiply and divide by the result.
    return usable (scale) ? scale : 1.0f;
}

int pixelsFor (float length, float pixelScale)
{
    const auto pixels = length * pixelScale;
    // Never returns 0, so it cannot be used to find out whether a length was empty.
    return std::isfinite (pixels) ? juce::jmax (1, juce::roundToInt (pixels)) : 1;
}

juce::Image resized (const juce::Image& source, float factor)
{
    // The result here is the source itself with shared pixels, in whatever format it has;
    // shrinking always gives ARGB.
    if (source.isNull() || !usable (factor) || isUnit (factor))
        return source;

    const int w = pixelsFor ((float) source.getWidth(), factor);
    const int h = pixelsFor ((float) source.getHeight(), factor);
    if (factor < 1.0f)
        return areaAverage (source, w, h, factor);
    return source.rescaled (w, h, juce::Graphics::highResamplingQuality);
}

void blit (juce::Graphics& g, const juce::Image& image, float pixelScale)
{
    if (image.isNull())
        return;

    // Keeps the quality and opacity set below from leaking into the caller's later drawing.
    const juce::Graphics::ScopedSaveState state (g);
    // With low quality a transform that only translates lands on the nearest whole pixel.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    // An image made at a scale of 1.5 is drawn at 1 / 1.5, and the graphics' own scale brings it
    // back to its pixel size. Near 1 the transform is left out, so that nothing is resampled.
    if (isUnit (pixelScale) || !usable (pixelScale))
        g.drawImageTransformed (image, {}, false);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / pixelScale), false);
}

//==============================================================================
bool Cache::isCurrent (float scale, const juce::Image& source) const
{
    // The source is compared by its shared pixel data, not by its contents, so changes drawn into
    // the same image need a call to invalidate.
    return image.isValid() && madeAtScale == scale && madeFrom == source;
}

void Cache::paint (juce::Graphics& g, int width, int height, const juce::Image& source,
                   const std::function<void (juce::Graphics&)>& draw)
{
    if (width < 1 || height < 1)
        return;

    const auto scale = pixelScaleOf (g);
    // A width of 101 at a scale of 1.5 needs 152 pixels; an image of another width was made for an
    // earlier size and is replaced.
    if (!isCurrent (scale, source) || image.getWidth() != pixelsFor ((float) width, scale) || image.getHeight() != pixelsFor ((float) height, scale))
    {
        // The image starts out transparent, so the parts that draw leaves alone let the background
        // through.
        image = juce::Image (juce::Image::ARGB, pixelsFor ((float) width, scale), pixelsFor ((float) height, scale), true);
        madeAtScale = scale;
        madeFrom = source;
        juce::Graphics ig (image);
        if (!isUnit (scale))
            ig.addTransform (juce::AffineTransform::scale (scale));
        draw (ig);
    }
    blit (g, image, scale);
}

void Cache::paintImage (juce::Graphics& g, const juce::Image& source)
{
    if (source.isNull())
        return;

    const auto scale = pixelScaleOf (g);
    // The copy's size depends only on the scale and the source, so these two are all that is
    // compared.
    if (!isCurrent (scale, source))
    {
        image = resized (source, scale);
        madeAtScale = scale;
        madeFrom = source;
    }
    blit (g, image, scale);
}

//==============================================================================
ComponentCache::ComponentCache (juce::Component& ownerToUse)
    : owner (ownerToUse)
{
}

void ComponentCache::paint (juce::Graphics& g)
{
    const auto scale = pixelScaleOf (g);
    const int w = pixelsFor ((float) owner.getWidth(), scale);
    const int h = pixelsFor ((float) owner.getHeight(), scale);
    // Tests the component's own size, because w and h are at least 1 even when it is empty.
    if (owner.getWidth() < 1 || owner.getHeight() < 1)
        return;

    // The flag covers changes in what the component shows; the other tests catch a new scale or
    // size, which may come without a call to invalidate.
    if (!valid || madeAtScale != scale || image.getWidth() != w || image.getHeight() != h)
    {
        image = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics ig (image);
        if (!isUnit (scale))
            ig.addTransform (juce::AffineTransform::scale (scale));
        // Draws the children as well as the component itself, so a change in a child also has to
        // reach invalidate.
        owner.paintEntireComponent (ig, true);
        madeAtScale = scale;
        valid = true;
        ++renders;
    }
    blit (g, image, scale);
}

bool ComponentCache::invalidateAll()
{
    // Only marks the picture as out of date; the next paint replaces it. The result true lets the
    // repaint carry on to the window.
    valid = false;
    return true;
}

bool ComponentCache::invalidate (const juce::Rectangle<int>&)
{
    valid = false;
    return true;
}

void ComponentCache::releaseResources()
{
    // Frees the pixels as well as clearing the flag; the next paint builds the picture again.
    image = {};
    valid = false;
}

void cacheOnScreen (juce::Component& component)
{
    // The component takes over the new object, and a further call replaces it.
    component.setCachedComponentImage (new ComponentCache (component));
}
} // namespace TolmEqScreenImage
