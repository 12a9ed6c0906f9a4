#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** A still image of another component that slides in its place. While inactive it is hidden
    and lets the mouse through to what lies below. */
class SlidingProxy : public juce::Component
{
public:
    explicit SlidingProxy (juce::Component& proxied);

    /** Takes the image, bounds, transform and alpha of the proxied component, shows itself and
        hides the proxied one. Does nothing while active, so a slide that is turned round keeps
        the image it started with. */
    void captureComponentImage();

    /** Drops the image, hides itself and shows the proxied component again. */
    void release();

    bool isActive() const { return active; }
    void setActive (bool shouldBeActive) { active = shouldBeActive; }
    const juce::Image& getImage() const { return image; }

    void paint (juce::Graphics& g) override;

private:
    juce::Component& proxied;
    bool active = false;
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidingProxy)
};

} // namespace qvtolm
