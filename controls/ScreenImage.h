#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

// Copies of the front panel's pictures at the pixel size they land on, so that a paint is a
// plain blit with no resampling. They are made from the pictures at their own resolution
// whenever the pixel scale or the picture changes. Message thread only.
namespace ScreenImage
{
// Device pixels per unit of the graphics' coordinates.
float pixelScaleOf (juce::Graphics& g);

// Pixels that `length` units cover at `pixelScale`, at least 1.
int pixelsFor (float length, float pixelScale);

// `source` resized by `factor` (below 1: every pixel the average of the area it covers, so small
// round things stay round; above 1: smooth interpolation), in `format` (ARGB or RGB). A factor
// of 1 gives the source itself when it has that format.
juce::Image resized (const juce::Image& source, float factor, juce::Image::PixelFormat format = juce::Image::ARGB);

// Draws an image made for `pixelScale` 1:1 onto the device pixels, its top-left corner on the
// pixel nearest to the graphics' origin, at the given opacity.
void blit (juce::Graphics& g, const juce::Image& image, float pixelScale, float opacity = 1.0f);

// A picture drawn through `draw` at the scale of the graphics it lands on; drawn again only when
// that scale, its size or its source changes.
class Cache
{
public:
    // `source` is what the picture is made of (any image whose change should redraw it).
    void paint (juce::Graphics& g, int width, int height, const juce::Image& source,
                const std::function<void (juce::Graphics&)>& draw, float opacity = 1.0f);
    // The source image itself, resized to the graphics' scale, in `format` (ARGB or RGB).
    void paintImage (juce::Graphics& g, const juce::Image& source, juce::Image::PixelFormat format = juce::Image::ARGB);
    void invalidate()
    {
        image = {};
        madeFrom = {};
    }
    const juce::Image& getImage() const { return image; }

private:
    bool isCurrent (float scale, const juce::Image& source) const;

    juce::Image image, madeFrom;
    float madeAtScale = 0.0f;
};

// A component's whole picture kept at its screen size and painted as one blit; any repaint of
// the component draws it again. For leaves that change rarely: captions, labels, logos.
class ComponentCache : public juce::CachedComponentImage
{
public:
    explicit ComponentCache (juce::Component& owner);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override;

    int getNumRenders() const { return renders; }

private:
    juce::Component& owner;
    Cache cache;
    int renders = 0;
};

// Gives `component` a ComponentCache (the component owns it).
void cacheOnScreen (juce::Component& component);
} // namespace ScreenImage

} // namespace qvtolm
