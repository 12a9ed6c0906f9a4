/*
 * Tests the geometry and drawing of two logo components. The maker's logo is followed from its
 * embedded outline, through its fitted main and shadow paths, to the pixels it paints. The product
 * name is checked for font sizes and line positions, then for the rows where its text leaves ink.
 * Both logos lay themselves out when they are resized, so a test sets the size before it reads
 * geometry or paints.
 */
#include "controls/MakerLogo.h"
#include "controls/MakerLogoOutline.h"
#include "controls/ProductLogo.h"
#include "support/ImageProbe.h"

#include <gtest/gtest.h>

namespace
{
juce::Path storedOutline()
{
    juce::Path path;
    // The stream reads the embedded bytes in place, without an internal copy; the path it fills
    // holds its own points and can be returned.
    juce::MemoryInputStream in (qvtolm::MakerLogoOutline::getData(), qvtolm::MakerLogoOutline::getSize(), false);
    path.loadPathFromStream (in);
    return path;
}

// Compares the serialised bytes, so a rounding drift far too small for a bounds check still counts
// as a difference.
bool samePath (const juce::Path& a, const juce::Path& b)
{
    juce::MemoryOutputStream sa, sb;
    a.writePathToStream (sa);
    b.writePathToStream (sb);
    return sa.getMemoryBlock() == sb.getMemoryBlock();
}
} // namespace

TEST (Logos, StoredOutlineHasTheLogoProportions)
{
    const auto path = storedOutline();
    EXPECT_TRUE (path.isUsingNonZeroWinding());
    const auto bounds = path.getBounds();
    EXPECT_NEAR (bounds.getWidth(), 104.244f, 1.0e-3f);
    EXPECT_NEAR (bounds.getHeight(), 23.024f, 1.0e-3f);
    EXPECT_NEAR (bounds.getHeight() / bounds.getWidth(), 0.22087f, 1.0e-4f);
}

TEST (Logos, MakerLogoFitsTheWidthAndIsCentredVertically)
{
    qvtolm::MakerLogo logo;
    logo.setSize (400, 119);

    EXPECT_FLOAT_EQ (logo.getOffset(), 2.5f);
    const auto main = logo.getMainPath().getBounds();
    EXPECT_NEAR (main.getX(), 6.0f, 1.0e-3f);
    EXPECT_NEAR (main.getWidth(), 388.0f, 1.0e-3f);
    // The height follows from the outline's proportions: 388 x 0.22087 = 85.7. Centred in 119, the
    // top lies at 59.5 - 85.7 / 2 = 16.65.
    EXPECT_NEAR (main.getHeight(), 85.7f, 0.05f);
    EXPECT_NEAR (main.getY(), 16.65f, 0.05f);
    EXPECT_NEAR (main.getCentreY(), 59.5f, 1.0e-3f);

    const auto shadow = logo.getShadowPath().getBounds();
    EXPECT_NEAR (shadow.getX() - main.getX(), 2.5f, 1.0e-3f);
    EXPECT_NEAR (shadow.getY() - main.getY(), 2.5f, 1.0e-3f);

    // Reloaded at every resize, not transformed again.
    const juce::Path first = logo.getMainPath();
    logo.setSize (200, 60);
    logo.setSize (400, 119);
    // setSize with an unchanged size does not call resized(), so a repeat at the same size needs
    // this direct call.
    logo.resized();
    EXPECT_TRUE (samePath (first, logo.getMainPath()));

    // With the default colours only the main fill shows.
    logo.mainColour = juce::Colour (0xfff5f6f7);
    juce::Image image (juce::Image::ARGB, 400, 119, true);
    {
        juce::Graphics g (image);
        logo.paintEntireComponent (g, true);
    }
    qvtest::writeArtifact (image, "maker-logo-400x119.png");
    EXPECT_FALSE (qvtest::isFullyTransparent (image));
    const auto ink = qvtest::centroidOf (image, [] (juce::Colour c)
                                         { return c.getAlpha() > 0x80; });
    EXPECT_GT (ink.count, 1000);
    // Edge pixels are blended with the transparent background, so the exact colour is asked only
    // of fully opaque ones.
    const auto otherColour = qvtest::centroidOf (image, [] (juce::Colour c)
                                                 { return c.getAlpha() == 0xff && c != juce::Colour (0xfff5f6f7); });
    EXPECT_EQ (otherColour.count, 0);
}

TEST (Logos, TinyLogosDrawNothingAndCrashNothing)
{
    qvtolm::MakerLogo maker;
    qvtolm::ProductLogo product;
    for (const auto size : {juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (1, 200), juce::Point<int> (300, 0)})
    {
        maker.setSize (size.x, size.y);
        product.setSize (size.x, size.y);
        // The image keeps a fixed size because some of the logo sizes have no area.
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        maker.paint (g);
        product.paint (g);
    }
    maker.setSize (0, 0);
    EXPECT_TRUE (maker.getMainPath().isEmpty());
}

TEST (Logos, ProductNameSizesFollowTheHeight)
{
    struct Case
    {
        int w, h;
        float nameFont, versionFont;
        int secondLine, version, nameLine, versionLine;
    };
    // Both rows share their proportions: 31.9976 / 92 and 15.9988 / 46 are both 0.3478. The name's
    // line boxes overlap: the first is 36 high, yet the second starts at 28.
    const Case cases[] = {
        {296, 92, 31.9976f, 17.9952f, 28, 60, 36, 20},
        {148, 46, 15.9988f, 8.9976f, 14, 30, 18, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.h);
        qvtolm::ProductLogo logo;
        logo.setSize (c.w, c.h);
        EXPECT_NEAR (logo.nameFontHeight, c.nameFont, 1.0e-3f);
        EXPECT_NEAR (logo.versionFontHeight, c.versionFont, 1.0e-3f);
        EXPECT_EQ (logo.secondLineTop, c.secondLine);
        EXPECT_EQ (logo.versionTop, c.version);
        EXPECT_EQ (logo.nameLineHeight, c.nameLine);
        EXPECT_EQ (logo.versionLineHeight, c.versionLine);
    }

    // The start values are those of the design size.
    qvtolm::ProductLogo fresh;
    // Compared exactly, because a resize to height 46 would give 15.9988 instead of 16.
    EXPECT_EQ (fresh.nameFontHeight, 16.0f);
    EXPECT_EQ (fresh.versionTop, 30);
    EXPECT_EQ (qvtolm::ProductLogo::getVersionText(), "v1.0.0");

    // Three rows of ink: the two name lines and the smaller version line.
    qvtolm::ProductLogo logo;
    logo.colour = juce::Colour (0xfff5f6f7);
    logo.setSize (296, 92);
    juce::Image image (juce::Image::ARGB, 296, 92, true);
    {
        juce::Graphics g (image);
        logo.paintEntireComponent (g, true);
    }
    qvtest::writeArtifact (image, "product-logo-296x92.png");
    // Covers rows y0 up to but not including y1, and ignores faint antialiasing of half alpha or
    // less.
    const auto rowHasInk = [&image] (int y0, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0x80)
                    return true;
        return false;
    };
    EXPECT_TRUE (rowHasInk (0, 28));
    EXPECT_TRUE (rowHasInk (28, 60));
    EXPECT_TRUE (rowHasInk (60, 80));
    // The version line's box ends at 60 + 20 = 80; two more rows are left out as a margin.
    EXPECT_FALSE (rowHasInk (82, 92));
}
