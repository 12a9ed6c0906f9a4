#include "editor/SnapshotsView.h"

namespace qvtolm
{

namespace
{
const juce::Colour stripColour{0xff1d1c1c};
} // namespace

SnapshotsView::SnapshotsView (ParamsManager& model)
    : SnapshotsView (model, juce::Desktop::getInstance().getAnimator())
{
}

SnapshotsView::SnapshotsView (ParamsManager& model, juce::ComponentAnimator& animatorToUse)
    : animator (animatorToUse)
    , content (model)
{
    animator.addChangeListener (this);
    addAndMakeVisible (content);
    addChildComponent (proxy);
}

SnapshotsView::~SnapshotsView()
{
    // A slide still running only holds a weak reference to the proxy, so it ends harmlessly.
    animator.removeChangeListener (this);
    stopTimer();
}

void SnapshotsView::setOpenImmediately (bool shouldBeOpen)
{
    open = shouldBeOpen;
    slideOffset = open ? 0 : -getHeight();

    if (open)
    {
        content.setBounds (contentX, 0, contentWidth, getHeight());
        relayout();
        setVisible (true);
    }
    else
    {
        setVisible (false);
        content.setBounds (contentX, -getHeight(), contentWidth, getHeight());
        relayout();
    }
}

void SnapshotsView::setOpen (bool shouldBeOpen)
{
    // A restore re-sends the state it already has; a slide then would only leave the numbers
    // dead until it ended.
    if (shouldBeOpen == open)
        return;

    open = shouldBeOpen;
    const auto h = getHeight();

    if (animator.isAnimating (&proxy))
    {
        // Stop where it stands; the animator's change message turns it round.
        reversed = true;
        animator.cancelAnimation (&proxy, false);
        return;
    }

    if (isTimerRunning())
    {
        stopTimer();

        if (open)
        {
            // Closing pause: back down at once, without the delay and without a relayout.
            proxy.captureComponentImage();
            slideOffset = 0;
            slideTo (0, 1.0f, nextSlideDuration, 2.0, 0.0);
        }
        else
        {
            // Opening delay: close at once, nothing has moved yet. The still image goes too, so
            // the next opening takes a fresh one.
            slideOffset = -h;
            proxy.release();
            content.setBounds (contentX, slideOffset, contentWidth, h);
            setVisible (false);
            relayout();
        }
        return;
    }

    proxy.captureComponentImage();

    if (open)
    {
        relayout();
        setVisible (true);
        slideOffset = 0;
        startTimer (openDelayMs);
    }
    else
    {
        slideOffset = -h;
        slideTo (-h, 0.0f, nextSlideDuration, 2.0, 1.0);
    }
}

void SnapshotsView::timerCallback()
{
    stopTimer();

    if (open)
    {
        slideTo (slideOffset, 1.0f, nextSlideDuration, 10.0, 0.0);
    }
    else
    {
        setVisible (false);
        relayout();
    }
}

void SnapshotsView::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &animator)
        return;

    if (reversed)
        reverseSlide();
    else if (sliding && !animator.isAnimating (&proxy))
        finishSlide();
}

void SnapshotsView::reverseSlide()
{
    reversed = false;
    const auto h = getHeight();

    // Share of a full slide already travelled from the open place.
    const auto travelled = h > 0 ? juce::jlimit (0.0, 1.0, -(double) proxy.getY() / (double) h) : 1.0;

    if (open)
    {
        nextSlideDuration = juce::roundToInt (travelled * slideDurationMs);
        slideOffset = 0;
        slideTo (0, 1.0f, nextSlideDuration, 2.0, 0.0);
    }
    else
    {
        nextSlideDuration = juce::roundToInt ((1.0 - travelled) * slideDurationMs);
        slideOffset = -h;
        slideTo (-h, 0.0f, nextSlideDuration, 2.0, 0.0);
    }
}

void SnapshotsView::finishSlide()
{
    sliding = false;
    content.setBounds (contentX, slideOffset, contentWidth, getHeight());
    content.setVisible (true);
    proxy.setVisible (false);
    proxy.setActive (false);
    nextSlideDuration = slideDurationMs;

    // The swap would repaint only the content's area, and JUCE's renderer draws the numbers,
    // scaled by a fraction, a little differently for each origin of the area it repaints: the
    // numbers would stay as no full repaint shows them. One repaint of the whole window ends
    // every slide with the picture a full repaint gives.
    if (auto* window = getTopLevelComponent(); window != this)
        window->repaint();

    if (!open)
        startTimer (openDelayMs / 2);
}

void SnapshotsView::slideTo (int y, float alpha, int durationMs, double startSpeed, double endSpeed)
{
    sliding = true;
    animator.animateComponent (&proxy, {contentX, y, contentWidth, getHeight()}, alpha, durationMs, false, startSpeed, endSpeed);
}

void SnapshotsView::relayout()
{
    if (onLayoutNeeded != nullptr)
        onLayoutNeeded();
    else if (parent != nullptr)
        parent->resized();
}

void SnapshotsView::paint (juce::Graphics& g)
{
    g.fillAll (stripColour);
}

void SnapshotsView::resized()
{
    const auto h = getHeight();
    contentWidth = juce::roundToInt ((float) h / 90.0f * 980.0f);
    contentX = (int) ((float) (getWidth() - contentWidth) * 0.5f);
    content.setBounds (contentX, slideOffset, contentWidth, h);
    proxy.setBounds (contentX, slideOffset, contentWidth, h);
}

void SnapshotsView::parentHierarchyChanged()
{
    if (onLayoutNeeded == nullptr)
        parent = getParentComponent();
}

} // namespace qvtolm
