/*
 * Keeps pictures as copies at the device's pixel size, so that most of a repaint is one copy of
 * pixels. Cache reads the pixel scale from the graphics it paints into, remakes its copy when that
 * no longer fits, and ends in blit, which cancels the scale so that image pixels meet device
 * pixels. A copy comes from a drawing callback or from resized, which averages areas to shrink and
 * interpolates to enlarge. ComponentCache sends a whole component through a Cache and depends on
 * the invalidate calls to learn that its look has changed.
 */
#include "controls/ScreenImage.h"

#include <cmath>
#include <vector>

namespace qvtolm
{

namespace ScreenImage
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
    // Zero is refused along with NaN and infinity because these factors become divisors, in
    // spansFor and in blit.
    return std::isfinite (factor) && factor > 0.0f;
}

// For each target pixel of one axis, the source pixels it covers with their share of it.
struct Span
{
    int first = 0;
    // Weight k belongs to source pixel first + k. Inside the source the weights of a span add up
    // to 1.
    std::vector<float> weights;
};

// Four source pixels at factor 0.75 give three target pixels and a step of 1.333. Target 0 takes
// 0.75 of pixel 0 and 0.25 of pixel 1, target 1 takes half each of pixels 1 and 2, and target 2
// takes 0.25 of pixel 2 and 0.75 of pixel 3.
std::vector<Span> spansFor (int sourceLength, int targetLength, float factor)
{
    std::vector<Span> spans ((size_t) targetLength);
    const double step = 1.0 / (double) factor; // source pixels per target pixel
    for (int t = 0; t < targetLength; ++t)
    {
        // Multiplying from the index each time keeps rounding errors from adding up along a long
        // axis.
        const double from = t * step;
        const double to = juce::jmin ((double) sourceLength, (t + 1) * step);
        auto& span = spans[(size_t) t];
        span.first = (int) std::floor (from);
        // The bound on s keeps each index inside the source, so areaAverage can read its lines
        // without a check of its own.
        for (int s = span.first; s < sourceLength && (double) s < to; ++s)
        {
            const double covered = juce::jmin (to, (double) s + 1.0) - juce::jmax (from, (double) s);
            span.weights.push_back ((float) (covered / step));
        }
    }
    return spans;
}

template <typename Pixel>
const Pixel* sourceLine (const juce::Image::BitmapData& data, int y)
{
    return reinterpret_cast<const Pixel*> (data.getLinePointer (y));
}

juce::uint8 toChannel (float f)
{
    // The limit comes before the narrowing cast, which would otherwise turn 256 into 0.
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (f));
}

template <typename Pixel>
void writePixel (Pixel& p, juce::uint8 a, juce::uint8 r, juce::uint8 g, juce::uint8 b)
{
    // Premultiplied colour never exceeds its alpha.
    p.setARGB (a, juce::jmin (a, r), juce::jmin (a, g), juce::jmin (a, b));
}

// Every target pixel the average of the source area it covers, on premultiplied values.
template <typename SourcePixel, typename TargetPixel>
void areaAverage (const juce::Image& source, juce::Image& target, float factor)
{
    const int sw = source.getWidth();
    const int sh = source.getHeight();
    const int tw = target.getWidth();
    const int th = target.getHeight();
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (target, juce::Image::BitmapData::writeOnly);

    // The size test matters as well as the factor: a source 5 pixels wide halves to 2, which
    // leaves a column outside the 2 x 2 blocks, so it takes the general way below.
    if (std::abs (factor - 0.5f) < 1.0e-6f && tw * 2 == sw && th * 2 == sh)
    {
        // Exactly half: each target pixel is the mean of a 2 x 2 block.
        for (int y = 0; y < th; ++y)
        {
            const auto* a = sourceLine<SourcePixel> (in, 2 * y);
            const auto* b = sourceLine<SourcePixel> (in, 2 * y + 1);
            auto* line = reinterpret_cast<TargetPixel*> (out.getLinePointer (y));
            for (int x = 0; x < tw; ++x, a += 2, b += 2)
            {
                // Adding 2 before the shift rounds to the nearest value: 1, 2, 2 and 2 add up to
                // 7, and (7 + 2) >> 2 gives 2 where 7 >> 2 would give 1.
                const auto mean = [&] (auto channel)
                { return (juce::uint8) ((channel (a[0]) + channel (a[1]) + channel (b[0]) + channel (b[1]) + 2) >> 2); };
                writePixel (line[x], mean ([] (const SourcePixel& p)
                                           { return (int) p.getAlpha(); }),
                            mean ([] (const SourcePixel& p)
                                  { return (int) p.getRed(); }),
                            mean ([] (const SourcePixel& p)
                                  { return (int) p.getGreen(); }),
                            mean ([] (const SourcePixel& p)
                                  { return (int) p.getBlue(); }));
            }
        }
        return;
    }

    // The area of a target pixel is a rectangle, so its weights split into a column part and a row
    // part. Each is worked out once per axis and used for every line, and the averaging runs in
    // two passes, first across and then down.
    const auto columns = spansFor (sw, tw, factor);
    const auto rows = spansFor (sh, th, factor);

    // Rows of the source reduced horizontally, four channels per target column.
    std::vector<float> across ((size_t) sh * (size_t) tw * 4, 0.0f);
    for (int y = 0; y < sh; ++y)
    {
        const auto* line = sourceLine<SourcePixel> (in, y);
        float* o = across.data() + (size_t) y * (size_t) tw * 4;
        for (int x = 0; x < tw; ++x, o += 4)
        {
            const auto& span = columns[(size_t) x];
            for (size_t k = 0; k < span.weights.size(); ++k)
            {
                const auto& p = line[span.first + (int) k];
                const float w = span.weights[k];
                o[0] += w * (float) p.getAlpha();
                o[1] += w * (float) p.getRed();
                o[2] += w * (float) p.getGreen();
                o[3] += w * (float) p.getBlue();
            }
        }
    }

    std::vector<float> sum ((size_t) tw * 4);
    for (int y = 0; y < th; ++y)
    {
        // One buffer serves all target rows, so it must be emptied or the rows above would be
        // added in.
        std::fill (sum.begin(), sum.end(), 0.0f);
        const auto& span = rows[(size_t) y];
        for (size_t k = 0; k < span.weights.size(); ++k)
        {
            const float w = span.weights[k];
            const float* row = across.data() + (size_t) (span.first + (int) k) * (size_t) tw * 4;
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += w * row[i];
        }

        // Both passes stay in floating point and are rounded only here, so the first pass adds no
        // rounding error to the second.
        auto* line = reinterpret_cast<TargetPixel*> (out.getLinePointer (y));
        for (int x = 0; x < tw; ++x)
        {
            const float* v = sum.data() + (size_t) x * 4;
            writePixel (line[x], toChannel (v[0]), toChannel (v[1]), toChannel (v[2]), toChannel (v[3]));
        }
    }
}

// Picks the source pixel type at run time. The type decides how far a step along a line goes, so
// it must match the stored format; a format other than RGB or ARGB is converted first.
template <typename TargetPixel>
void areaAverageInto (const juce::Image& source, juce::Image& target, float factor)
{
    if (source.getFormat() == juce::Image::RGB)
        areaAverage<juce::PixelRGB, TargetPixel> (source, target, factor);
    else if (source.getFormat() == juce::Image::ARGB)
        areaAverage<juce::PixelARGB, TargetPixel> (source, target, factor);
    else
        areaAverage<juce::PixelARGB, TargetPixel> (source.convertedToFormat (juce::Image::ARGB), target, factor);
}
} // namespace

float pixelScaleOf (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return usable (scale) ? scale : 1.0f;
}

int pixelsFor (float length, float pixelScale)
{
    // 101 units at a scale of 1.25 give 126.25 and so 126 pixels. The lower limit of 1 keeps tiny
    // lengths from asking for an image without pixels, and a product that is not finite never
    // reaches the conversion to int.
    const auto pixels = length * pixelScale;
    return std::isfinite (pixels) ? juce::jmax (1, juce::roundToInt (pixels)) : 1;
}

juce::Image resized (const juce::Image& source, float factor, juce::Image::PixelFormat format)
{
    if (source.isNull())
        return source;
    // When the format already fits, the result shares its pixels with the source, so drawing into
    // it would change the source too.
    if (!usable (factor) || isUnit (factor))
        return source.getFormat() == format ? source : source.convertedToFormat (format);

    const int w = pixelsFor ((float) source.getWidth(), factor);
    const int h = pixelsFor ((float) source.getHeight(), factor);
    if (factor > 1.0f)
    {
        // The interpolated image keeps the source's format, which is why it may still need
        // converting.
        const auto larger = source.rescaled (w, h, juce::Graphics::highResamplingQuality);
        return larger.getFormat() == format ? larger : larger.convertedToFormat (format);
    }

    // The image is left uncleared because the averaging writes each of its pixels.
    juce::Image target (format == juce::Image::RGB ? juce::Image::RGB : juce::Image::ARGB, w, h, false);
    if (format == juce::Image::RGB)
        areaAverageInto<juce::PixelRGB> (source, target, factor);
    else
        areaAverageInto<juce::PixelARGB> (source, target, factor);
    return target;
}

void blit (juce::Graphics& g, const juce::Image& image, float pixelScale, float opacity)
{
    if (image.isNull())
        return;

    // Restores the caller's resampling quality and opacity when the blit is done.
    const juce::Graphics::ScopedSaveState state (g);
    // With low quality a transform that only translates lands on the nearest whole pixel.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (opacity);
    // At a scale of 2 a picture of 100 units is 200 pixels wide; drawing it at 0.5 cancels the
    // scale of the graphics, so each pixel lands on one device pixel.
    if (isUnit (pixelScale) || !usable (pixelScale))
        g.drawImageTransformed (image, {}, false);
    else
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / pixelScale), false);
}

//==============================================================================
bool Cache::isCurrent (float scale, const juce::Image& source) const
{
    // Images compare equal when they share the same pixel data, so a new image is noticed but
    // drawing into the old one is not; that needs invalidate. The scales are compared exactly, as
    // a copy is good for one scale only.
    return image.isValid() && madeAtScale == scale && madeFrom == source;
}

void Cache::paint (juce::Graphics& g, int width, int height, const juce::Image& source,
                   const std::function<void (juce::Graphics&)>& draw, float opacity)
{
    // This has to be tested on the units, since pixelsFor turns a zero length into 1 pixel.
    if (width < 1 || height < 1)
        return;

    const auto scale = pixelScaleOf (g);
    const int w = pixelsFor ((float) width, scale);
    const int h = pixelsFor ((float) height, scale);
    // The size is tested apart from isCurrent because a component can be resized while its scale
    // and source stay the same.
    if (!isCurrent (scale, source) || image.getWidth() != w || image.getHeight() != h)
    {
        image = juce::Image (juce::Image::ARGB, w, h, true);
        madeAtScale = scale;
        madeFrom = source;
        juce::Graphics ig (image);
        // The callback draws in component units: at a scale of 1.5, a 100 x 40 picture fills an
        // image of 150 x 60 while draw still works in 100 x 40.
        if (!isUnit (scale))
            ig.addTransform (juce::AffineTransform::scale (scale));
        draw (ig);
    }
    blit (g, image, scale, opacity);
}

void Cache::paintImage (juce::Graphics& g, const juce::Image& source, juce::Image::PixelFormat format)
{
    if (source.isNull())
        return;

    const auto scale = pixelScaleOf (g);
    // No size test is needed here, as the size follows from the source and the scale. The format
    // counts only when the copy is made, so one cache should keep to one format.
    if (!isCurrent (scale, source))
    {
        image = resized (source, scale, format);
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
    const auto draw = [this] (juce::Graphics& ig)
    {
        owner.paintEntireComponent (ig, true);
        // Counts the real renders, not the paints, since the cache calls this only when its
        // picture no longer fits.
        ++renders;
    };
    // The picture is made without the component's alpha, which applies as it is drawn.
    cache.paint (g, owner.getWidth(), owner.getHeight(), {}, draw, owner.getAlpha());
}

// The cache is given a null source, so it cannot see a change in what the component draws;
// dropping the image here is what makes the next paint draw it again. Returning true lets the
// repaint go on to the window.
bool ComponentCache::invalidateAll()
{
    cache.invalidate();
    return true;
}

// The area is ignored: a change to any part renders the whole component again.
bool ComponentCache::invalidate (const juce::Rectangle<int>&)
{
    cache.invalidate();
    return true;
}

void ComponentCache::releaseResources()
{
    cache.invalidate();
}

void cacheOnScreen (juce::Component& component)
{
    // The cache refers back to the component that owns it, so it must not be handed to another
    // one.
    component.setCachedComponentImage (new ComponentCache (component));
}
} // namespace ScreenImage

} // namespace qvtolm
