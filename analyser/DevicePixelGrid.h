#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The device pixels a component is painted onto: at a scale that is not whole (125 %, or a
    host's content scale) an edge at a whole logical coordinate can fall inside a device pixel,
    and two rectangles sharing that edge would each blend part of that pixel. Edges snapped to
    the grid share none. At a whole scale with the component on whole device pixels, snapping
    changes no edge. */
struct DevicePixelGrid
{
    float scale = 1.0f;
    // Where the component's origin lies inside a device pixel.
    float phaseX = 0.0f, phaseY = 0.0f;

    /** The grid of a paint of `component`, whose window's origin lies on a device pixel. */
    static DevicePixelGrid of (juce::Graphics& g, const juce::Component& component);

    /** The device pixel boundary nearest a logical x or y, in logical coordinates. */
    float snapX (float x) const { return snap (x, phaseX); }
    float snapY (float y) const { return snap (y, phaseY); }

private:
    float snap (float value, float phase) const;
};

} // namespace qvtolm
