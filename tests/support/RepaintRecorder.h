#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtest
{
/** Stands in for a window under a top-level component: records every area that the component or
    anything inside it asks to have repainted, in the component's coordinates. The component owns
    it once installed. */
struct RepaintRecorder : juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Component& c)
        : owner (c)
    {
    }

    static RepaintRecorder& installOn (juce::Component& c)
    {
        auto* recorder = new RepaintRecorder (c);
        c.setCachedComponentImage (recorder);
        return *recorder;
    }

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        requests.add (area);
        areas.add (area);
        return false;
    }
    void releaseResources() override {}

    /** Paints what was asked for into `target` (the component's size) and forgets it. */
    void paintPendingInto (juce::Image& target)
    {
        juce::Graphics g (target);
        if (g.reduceClipRegion (areas))
            owner.paintEntireComponent (g, true);
        clear();
    }

    void clear()
    {
        requests.clear();
        areas.clear();
    }

    juce::Component& owner;
    juce::Array<juce::Rectangle<int>> requests; // every request, as asked
    juce::RectangleList<int> areas;             // their union
};
} // namespace qvtest
