#pragma once

#include <cstring>
#include <functional>
#include <juce_graphics/juce_graphics.h>

namespace qvtest
{
/** Centre of the pixels (pixel centres, x + 0.5) for which the predicate holds; count = 0 if none. */
struct Centroid
{
    double x = 0.0, y = 0.0;
    int count = 0;
};

inline Centroid centroidOf (const juce::Image& image, const std::function<bool (juce::Colour)>& predicate)
{
    Centroid c;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (predicate (image.getPixelAt (x, y)))
            {
                c.x += x + 0.5;
                c.y += y + 0.5;
                ++c.count;
            }
    if (c.count > 0)
    {
        c.x /= c.count;
        c.y /= c.count;
    }
    return c;
}

inline bool isFullyTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    // Images of one format compare line by line; others colour by colour.
    if (a.getFormat() == b.getFormat())
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < a.getHeight(); ++y)
            if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
                return false;
        return true;
    }

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** Writes the image as a PNG into the build tree's artifact folder, for a person to look at. */
inline bool writeArtifact (const juce::Image& image, const juce::String& fileName)
{
#ifdef QVTOLM_TEST_OUTPUT_DIR
    const juce::File dir (QVTOLM_TEST_OUTPUT_DIR);
#else
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qvtolm-test-artifacts");
#endif
    if (!dir.createDirectory())
        return false;
    const auto file = dir.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace qvtest
