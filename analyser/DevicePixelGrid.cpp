#include "analyser/DevicePixelGrid.h"

#include <cmath>

namespace qvtolm
{

DevicePixelGrid DevicePixelGrid::of (juce::Graphics& g, const juce::Component& component)
{
    DevicePixelGrid grid;
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale > 0.0f && std::isfinite (scale))
        grid.scale = scale;

    // The window's own transform is part of the paint's scale; below it, only the component's
    // position in the window, at the window's scale, moves it off the device pixels.
    const auto* window = component.getTopLevelComponent();
    if (window == &component)
        return grid;

    const auto origin = window->getLocalPoint (&component, juce::Point<float>());
    const auto unit = window->getLocalPoint (&component, juce::Point<float> (1.0f, 1.0f)) - origin;
    const auto fraction = [] (float v)
    { return std::isfinite (v) ? v - std::floor (v) : 0.0f; };
    if (unit.x > 0.0f)
        grid.phaseX = fraction (grid.scale / unit.x * origin.x);
    if (unit.y > 0.0f)
        grid.phaseY = fraction (grid.scale / unit.y * origin.y);
    return grid;
}

float DevicePixelGrid::snap (float value, float phase) const
{
    return (std::ceil (scale * value + phase - 0.5f) - phase) / scale;
}

} // namespace qvtolm
