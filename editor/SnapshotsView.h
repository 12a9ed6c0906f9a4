#pragma once

#include "core/ParamsManager.h"
#include "editor/SlidingProxy.h"
#include "editor/SnapshotsComponent.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The snapshot strip under the menu bar. It opens by sliding a still image of its content down
    out of the top edge and closes by sliding it up while it fades; the owner grows before the
    slide in and shrinks after the slide out. A slide turned round halfway runs back from where
    it stands in the remaining share of the time. Message thread only. */
class SnapshotsView : public juce::Component,
                      public juce::ChangeListener,
                      public juce::Timer
{
public:
    static constexpr int slideDurationMs = 350;
    static constexpr int openDelayMs = 200;

    /** Slides with the desktop's shared animator. */
    explicit SnapshotsView (ParamsManager& model);
    /** Slides with the given animator, which must outlive the panel. */
    SnapshotsView (ParamsManager& model, juce::ComponentAnimator& animator);
    ~SnapshotsView() override;

    /** Asked to lay the owner out again after the panel shows or hides. When empty, the parent's
        `resized` is called instead. */
    std::function<void()> onLayoutNeeded;

    /** Opens or closes with the slide. */
    void setOpen (bool shouldBeOpen);
    /** Opens or closes at once, without a slide; meant for the owner's construction. */
    void setOpenImmediately (bool shouldBeOpen);
    bool isOpen() const { return open; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

    /** Ends the open delay (starting the slide in) or the close pause (hiding the panel). */
    void timerCallback() override;
    /** Turns a cancelled slide round, or swaps the live content back in once a slide has ended. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    SnapshotsComponent& getContent() { return content; }
    SlidingProxy& getProxy() { return proxy; }
    int getSlideOffset() const { return slideOffset; }
    int getContentX() const { return contentX; }
    int getContentWidth() const { return contentWidth; }
    int getNextSlideDuration() const { return nextSlideDuration; }
    bool isSliding() const { return sliding; }

private:
    void relayout();
    void slideTo (int y, float alpha, int durationMs, double startSpeed, double endSpeed);
    void reverseSlide();
    void finishSlide();

    juce::ComponentAnimator& animator;
    juce::Component::SafePointer<juce::Component> parent;
    SnapshotsComponent content;
    SlidingProxy proxy{content};
    int slideOffset = 0;
    int contentX = 0;
    int contentWidth = 0;
    bool open = false;
    bool reversed = false;
    // Set while a slide of ours is under way, so that the shared animator's messages about other
    // components' animations do not end a slide that never started.
    bool sliding = false;
    int nextSlideDuration = slideDurationMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotsView)
};

} // namespace qvtolm
