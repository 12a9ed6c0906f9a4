#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtest
{
/** A window without a display that counts what is asked of it: whether it is minimised (a round
    trip to the X server on Linux) and which areas are to be repainted, in the window's
    coordinates. Components inside it are showing, so they repaint as they would on screen. */
struct CountingPeer : juce::ComponentPeer
{
    using juce::ComponentPeer::ComponentPeer;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override
    {
        // An X window of the default bit gravity is exposed in full when its size changes.
        if (newBounds.getWidth() != bounds.getWidth() || newBounds.getHeight() != bounds.getHeight())
            areas.add (newBounds.withZeroOrigin());
        bounds = newBounds;
    }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool shouldBeMinimised) override { minimised = shouldBeMinimised; }
    bool isMinimised() const override
    {
        ++minimisedQuestions;
        return minimised;
    }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>& area) override
    {
        ++repaints;
        areas.add (area);
    }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    juce::Rectangle<int> bounds;
    bool minimised = false;
    mutable int minimisedQuestions = 0;
    int repaints = 0;
    juce::RectangleList<int> areas;
};

/** A top-level component whose peer is a CountingPeer. */
struct CountingWindow : juce::Component
{
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override
    {
        peer = new CountingPeer (*this, styleFlags);
        return peer;
    }

    /** Paints what the window was asked to repaint into `screen` (the window's size) as JUCE's
        Linux window does, into an image of the areas' bounds whose origin is their top left
        corner, and forgets it. (The renderer draws scaled paths a little differently for each
        origin.) */
    void paintPendingInto (juce::Image& screen)
    {
        if (peer == nullptr)
            return;

        peer->areas.clipTo (screen.getBounds());
        const auto total = peer->areas.getBounds();
        if (!total.isEmpty())
        {
            juce::Image frame (juce::Image::RGB, total.getWidth(), total.getHeight(), true);
            {
                auto region = peer->areas;
                region.offsetAll (-total.getPosition());
                juce::LowLevelGraphicsSoftwareRenderer context (frame, -total.getPosition(), region);
                juce::Graphics g (context);
                paintEntireComponent (g, true);
            }

            juce::Graphics g (screen);
            if (g.reduceClipRegion (peer->areas))
                g.drawImageAt (frame, total.getX(), total.getY());
        }
        peer->areas.clear();
    }

    CountingPeer* peer = nullptr;
};

} // namespace qvtest
