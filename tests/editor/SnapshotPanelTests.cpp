/*
 * Tests the sliding snapshot panel, from the segments of one digit up to a whole editor in a
 * window. An opening runs through a delay, a slide and rest; a closing runs through a slide, a
 * pause and hiding. A still image in a proxy component stands in for the live numbers while the
 * panel waits to open or moves. The fixture steps through these phases by hand: it calls the
 * view's timer callback itself, jumps the animator to its end point and delivers its pending
 * message, so phases do not depend on real time. The window test at the end lets the message loop
 * run the same phases and compares the frames with a full repaint.
 */
#include "core/ParameterIndices.h"
#include "editor/PluginEditor.h"
#include "editor/SnapshotsView.h"
#include "plugin/PluginInstance.h"
#include "support/CountingWindow.h"
#include "support/ImageProbe.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>
#include <set>

using namespace juce;
using namespace qvtolm;
using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
// Height of the view and of its content, and so the length of a full slide: the content rests at y
// = 0 when open and at y = -180, just above the view's clip, when closed.
constexpr int panelHeight = 180;

// Asks about each segment in turn and collects the lit ones in a set, so that a comparison with an
// expected digit fails on a missing segment as well as on an extra one.
std::set<int> litSegments (const SnapshotNumber& number, int digit)
{
    std::set<int> lit;
    for (int s = 0; s < SnapshotNumber::numSegments; ++s)
        if (number.isSegmentLit (digit, s))
            lit.insert (s);
    return lit;
}

// Joins the outlines of all segments, lit or not, so the result depends on the layout alone and
// not on the number shown.
Rectangle<float> digitBounds (const SnapshotNumber& number, int digit)
{
    auto bounds = number.getSegment (digit, 0).getBounds();
    for (int s = 1; s < SnapshotNumber::numSegments; ++s)
        bounds = bounds.getUnion (number.getSegment (digit, s).getBounds());
    return bounds;
}

// Paints onto a transparent image of the component's own size. The true argument ignores the
// component's own alpha, so a faded component would still be painted in full.
Image paintOf (Component& c)
{
    Image image (Image::ARGB, c.getWidth(), c.getHeight(), true);
    Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

std::vector<float> brightnesses (SnapshotsComponent& content)
{
    std::vector<float> b;
    for (int i = 0; i < SnapshotsComponent::numNumbers; ++i)
        b.push_back (content.getNumber (i).getBrightness());
    return b;
}

// The brightness list expected when one number is selected: 1.0 at the index and 0.4 elsewhere. A
// negative index means that no number is lit, so all stay at 0.4.
std::vector<float> onlyLit (int index)
{
    std::vector<float> b (SnapshotsComponent::numNumbers, 0.4f);
    if (index >= 0)
        b[(size_t) index] = 1.0f;
    return b;
}

// A host component that counts its layouts.
struct Host : Component
{
    // JUCE calls this when the size changes; the view calls it on its parent too when no layout
    // callback is set.
    void resized() override { ++layouts; }
    int layouts = 0;
};

// Holds a closed panel in a wide host, with an animator of its own so that no other animation in
// the process can disturb it. Layout requests are counted through the callback instead of being
// carried out, which leaves the view's bounds fixed through each test.
struct SnapshotPanelTest : testing::Test
{
    SnapshotPanelTest()
    {
        host.setSize (2364, 600);
        host.addChildComponent (view);
        view.setBounds (0, 50, 2364, panelHeight);
        view.onLayoutNeeded = [this]
        { ++layouts; };
        // Every test starts closed and without a slide. The count is cleared afterwards so that a
        // layout request made during this set-up is not taken for one made by the test.
        view.setOpenImmediately (false);
        layouts = 0;
    }

    // Ends whatever slide runs, at its end point, and delivers the animator's message.
    void finishSlide()
    {
        // Cancelling with true puts each animated component at its destination, but the change
        // message is only queued. Without the dispatch on the next line the view would not learn
        // that its slide has ended, and the proxy would stay in front.
        animator.cancelAllAnimations (true);
        animator.dispatchPendingMessages();
    }

    // Delivers the change message of a cancellation, which turns the slide round.
    void deliver() { animator.dispatchPendingMessages(); }

    // Goes through the real opening in order: setOpen starts the delay, the timer callback ends it
    // and starts the slide, and finishSlide completes it. The layout count is cleared so that
    // tests count only what follows.
    void openFully()
    {
        view.setOpen (true);
        view.timerCallback();
        finishSlide();
        layouts = 0;
    }

    // True only when nothing is left of a slide: the live content is visible at y, the proxy is
    // both hidden and inactive, and neither the animator nor the view reports movement. A running
    // timer is not checked, since the close pause also counts as rest.
    bool atRest (int y)
    {
        auto& content = view.getContent();
        return content.isVisible() && content.getY() == y && !view.getProxy().isVisible() && !view.getProxy().isActive() && !animator.isAnimating() && !view.isSliding();
    }

    // The end point of the proxy's running animation. With no animation JUCE returns the
    // component's present bounds, so the answer proves a target only while the proxy stands
    // somewhere else.
    Rectangle<int> destination() { return animator.getComponentDestination (&view.getProxy()); }

    // The order of these members matters. The model belongs to the instance, and the view keeps
    // using the model and the animator, so both come before it; members are destroyed in reverse,
    // which takes the view away first.
    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    ComponentAnimator animator;
    Host host;
    SnapshotsView view{model, animator};
    int layouts = 0;
};
} // namespace

TEST (SnapshotNumberTest, DigitsLightTheirSegments)
{
    // Expected segments per digit. Of the digits listed here only the 1 uses segments 10 and 11,
    // which is why the check further down for segments that no digit lights starts at 12.
    const std::set<int> zero{0, 1, 2, 3, 4, 5, 6, 7}, one{0, 4, 5, 10, 11}, two{0, 1, 2, 4, 5, 6, 8, 9},
        three{0, 1, 2, 3, 4, 5, 9}, five{0, 1, 3, 4, 5, 7, 8, 9}, eight{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, none{};
    // Each case gives the number and the lit segments of its left and right digit. For -5, C++
    // division gives -5 / 10 = 0 and -5 % 10 = -5, which matches a lit 0 followed by a blank.
    struct Case
    {
        int n;
        std::set<int> tens, units;
    } cases[] = {
        {5, zero, five}, // a lit 0 in front of a single digit
        {32, three, two},
        {18, one, eight},
        {10, one, zero},
        {123, two, three}, // only the last two digits show
        {-5, zero, none},  // a negative units digit lights nothing
    };

    SnapshotNumber number;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        number.setNumber (c.n);
        EXPECT_EQ (litSegments (number, 0), c.tens);
        EXPECT_EQ (litSegments (number, 1), c.units);
    }

    // The diagonals and the point are never lit by any digit.
    for (int n = 0; n < 100; ++n)
    {
        number.setNumber (n);
        for (int d = 0; d < 2; ++d)
            for (int s = 12; s < SnapshotNumber::numSegments; ++s)
                ASSERT_FALSE (number.isSegmentLit (d, s)) << n;
    }
}

// In a box of 102 x 58 the digits meet at 102 / 2 = 51, and a digit height of 46 leaves (58 - 46)
// / 2 = 6 above them.
TEST (SnapshotNumberTest, DigitsMeetAtTheCentreAndAreTheDigitHeightTall)
{
    SnapshotNumber number;
    number.setBounds (0, 0, 102, 58);
    number.setDigitHeight (46.0f);

    const auto tens = digitBounds (number, 0);
    const auto units = digitBounds (number, 1);
    EXPECT_NEAR (tens.getRight(), 51.0f, 1.0e-3f);
    EXPECT_NEAR (units.getX(), 51.0f, 1.0e-3f);
    for (const auto& b : {tens, units})
    {
        EXPECT_NEAR (b.getHeight(), 46.0f, 1.0e-3f);
        EXPECT_NEAR (b.getY(), 6.0f, 1.0e-3f);
    }
    EXPECT_NEAR (tens.getWidth(), units.getWidth(), 1.0e-3f);
    EXPECT_LT (tens.getWidth(), 46.0f) << "proportions kept: a digit is narrower than tall";

    // Any number of relayouts, even through an empty size, lands in the same place.
    number.setBounds (0, 0, 0, 0);
    // A height of 0 inside an empty box is the hardest case: segments rescaled from their previous
    // shape would collapse here and could not grow back. The comparisons below are exact, so small
    // rounding errors may not build up over relayouts either.
    number.setDigitHeight (0.0f);
    number.setDigitHeight (46.0f);
    number.setBounds (0, 0, 102, 58);
    EXPECT_EQ (digitBounds (number, 0), tens);
    EXPECT_EQ (digitBounds (number, 1), units);
}

TEST (SnapshotNumberTest, LitSegmentsAreRedAtTheBrightnessAndUnlitOnesNearBlack)
{
    SnapshotNumber number;
    number.setBounds (0, 0, 102, 58);
    number.setDigitHeight (46.0f);
    number.setNumber (5); // tens 0: its middle bar (segment 8) is dark; units 5: lit

    // Reads the pixel at the centre of a segment's bounds. The bounds of a slanted or bent shape
    // can have their centre outside the shape, so the path is asked first; otherwise a background
    // pixel could be taken for the segment.
    const auto pixelInside = [&] (int digit, int segment)
    {
        const auto centre = number.getSegment (digit, segment).getBounds().getCentre();
        EXPECT_TRUE (number.getSegment (digit, segment).contains (centre));
        return paintOf (number).getPixelAt ((int) centre.x, (int) centre.y);
    };

    // Both brightnesses are tried on the same segment of both digits: the lit one must follow the
    // setting exactly, while the dark one must keep its colour.
    for (auto brightness : {1.0f, 0.4f})
    {
        number.setBrightness (brightness);
        EXPECT_EQ (pixelInside (1, 8), Colour (0xfff32426).withBrightness (brightness));
        EXPECT_EQ (pixelInside (0, 8), Colour (0xff141414));
    }
    EXPECT_GT (Colour (0xfff32426).withBrightness (1.0f).getBrightness(), Colour (0xfff32426).withBrightness (0.4f).getBrightness());

    // The button's state does not change the look.
    number.setBrightness (1.0f);
    // The idle picture is taken at the same brightness as the pressed one, so the button state is
    // the only difference between the two.
    const auto idle = paintOf (number);
    number.setState (Button::buttonDown);
    EXPECT_TRUE (qvtest::samePixels (paintOf (number), idle));
}

TEST_F (SnapshotPanelTest, ContentIsCentredAndItsNumbersPlacedInTwoRows)
{
    // The content is 1960 wide in a view of 2364, so it starts at (2364 - 1960) / 2 = 202. Closed,
    // it lies one panel height above the view.
    auto& content = view.getContent();
    EXPECT_EQ (view.getContentX(), 202);
    EXPECT_EQ (content.getBounds(), Rectangle<int> (202, -panelHeight, 1960, panelHeight));

    // Sixteen numbers make a row, so index 16 starts the second one below index 0. From x = 20 to
    // x = 1838 there are 15 steps of 121.2 pixels, which puts index 1 at 141.2, rounded to 141.
    struct Case
    {
        int index;
        Rectangle<int> bounds;
    } cases[] = {
        {0, {20, 20, 102, 58}},
        {1, {141, 20, 102, 58}},
        {15, {1838, 20, 102, 58}},
        {16, {20, 100, 102, 58}},
        {31, {1838, 100, 102, 58}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (content.getNumber (c.index).getBounds(), c.bounds) << c.index;
        EXPECT_EQ (content.getNumber (c.index).getDigitHeight(), 46.0f);
    }

    // The points probed below follow from the slots: the first covers x 20 to 122 and y 20 to 78,
    // and the next starts at x = 141, so x = 131 lies in the gap. The pixel (20, 20) is inside the
    // slot's rectangle but outside its rounded corner.
    const auto& background = content.getBackground();
    ASSERT_EQ (background.getBounds(), Rectangle<int> (0, 0, 1960, 180));
    EXPECT_EQ (background.getPixelAt (70, 50), Colour (0xff111111)) << "inside the first slot";
    EXPECT_EQ (background.getPixelAt (70, 130), Colour (0xff111111)) << "inside the slot below it";
    EXPECT_EQ (background.getPixelAt (131, 50), Colour (0xff1d1c1c)) << "between two slots";
    EXPECT_EQ (background.getPixelAt (70, 10), Colour (0xff1d1c1c)) << "above the first row";
    EXPECT_EQ (background.getPixelAt (20, 20), Colour (0xff1d1c1c)) << "a rounded corner";
}

TEST_F (SnapshotPanelTest, LitNumberFollowsSnapshotFromAnySource)
{
    auto& content = view.getContent();
    EXPECT_EQ (brightnesses (content), onlyLit ((int) model.getAutomatableValue (Param::snapshot))) << "lit at once when built";

    // The value is set once with a listener named as its source and once with none; the panel has
    // to follow both.
    RecordingListener menuBar;
    model.setAutomatableValue (&menuBar, Param::snapshot, 4.0f);
    EXPECT_EQ (brightnesses (content), onlyLit (4));
    model.setAutomatableValue (nullptr, Param::snapshot, 31.0f);
    EXPECT_EQ (brightnesses (content), onlyLit (31));

    // Values sent straight to the content, past the model. From 32 up nothing is lit, fractions
    // are cut off (7.9 lights 7), and negative values light number 0. NaN lights nothing;
    // converting it to an int would be undefined in C++.
    struct Case
    {
        float value;
        int lit;
    } cases[] = {{32.0f, -1}, {45.5f, -1}, {std::numeric_limits<float>::quiet_NaN(), -1}, {7.9f, 7}, {-3.0f, 0}};
    for (const auto& c : cases)
    {
        content.parameterValueChanged (Param::snapshot, c.value);
        EXPECT_EQ (brightnesses (content), onlyLit (c.lit)) << c.value;
    }

    // The last case left number 0 lit. A content that ignored which parameter changed would light
    // number 3 here.
    content.parameterValueChanged (Param::gain, 3.0f);
    EXPECT_EQ (brightnesses (content), onlyLit (0)) << "other parameters are not snapshots";
}

TEST_F (SnapshotPanelTest, ClickingANumberSelectsItsSnapshotInOneGestureThatEveryoneHears)
{
    RecordingListener recorder;
    model.addAutomatableListener (&recorder, Param::snapshot, true);
    openFully();

    auto& number = view.getContent().getNumber (9);
    // JUCE posts a triggered click as a message instead of running it at once, so the loop has to
    // be pumped. Waiting for the end of the gesture ensures that the whole sequence has been
    // recorded.
    number.triggerClick();
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return recorder.count (Event::gestureEnd) > 0; }));

    // Stops the test on a wrong count, since the lines below index the events directly.
    ASSERT_EQ (recorder.events.size(), 3u);
    EXPECT_EQ (recorder.events[0].kind, Event::gestureStart);
    EXPECT_EQ (recorder.events[1].kind, Event::valueChange);
    EXPECT_EQ (recorder.events[1].value, 9.0f);
    EXPECT_EQ (recorder.events[2].kind, Event::gestureEnd);
    EXPECT_EQ (model.getAutomatableValue (Param::snapshot), 9.0f);
    EXPECT_EQ (brightnesses (view.getContent()), onlyLit (9)) << "the panel hears its own click";
    // The recorder is a local and dies before the fixture's model, which must not keep a pointer
    // to it.
    model.removeAutomatableListener (&recorder, Param::snapshot);
}

TEST_F (SnapshotPanelTest, OpeningGrowsTheOwnerWaitsThenSlidesTheImageDown)
{
    // The owner is asked for room at once, before the delay, so that the space is there by the
    // time the image starts to slide.
    view.setOpen (true);
    EXPECT_TRUE (view.isOpen());
    EXPECT_EQ (layouts, 1);
    EXPECT_TRUE (view.isVisible());
    EXPECT_TRUE (view.isTimerRunning());
    EXPECT_FALSE (animator.isAnimating()) << "nothing moves during the open delay";

    // During the delay the proxy already stands at the start of the slide with a picture of the
    // whole content, and the live numbers are hidden.
    auto& proxy = view.getProxy();
    EXPECT_TRUE (proxy.isVisible());
    EXPECT_FALSE (view.getContent().isVisible());
    EXPECT_EQ (proxy.getBounds(), Rectangle<int> (202, -panelHeight, 1960, panelHeight));
    ASSERT_TRUE (proxy.getImage().isValid());
    EXPECT_EQ (proxy.getImage().getBounds(), Rectangle<int> (0, 0, 1960, panelHeight));

    // Called by hand in place of the timer, which would need a running message loop.
    view.timerCallback();
    EXPECT_FALSE (view.isTimerRunning());
    EXPECT_TRUE (animator.isAnimating (&proxy));
    EXPECT_EQ (destination(), Rectangle<int> (202, 0, 1960, panelHeight));

    // JUCE's animator sends the same change message when an animation starts as when it ends. The
    // view has to tell them apart, or it would swap the live content in before the slide had run.
    deliver(); // the animator's message about the slide starting changes nothing
    EXPECT_TRUE (proxy.isVisible());

    finishSlide();
    EXPECT_TRUE (atRest (0));
    EXPECT_EQ (view.getNextSlideDuration(), 350);
    EXPECT_EQ (layouts, 1);
    EXPECT_EQ (view.getContent().getAlpha(), 1.0f);
}

TEST_F (SnapshotPanelTest, ClosingSlidesUpFadingThenPausesAndShrinksTheOwner)
{
    openFully();

    view.setOpen (false);
    auto& proxy = view.getProxy();
    EXPECT_TRUE (animator.isAnimating (&proxy));
    EXPECT_EQ (destination(), Rectangle<int> (202, -panelHeight, 1960, panelHeight));
    EXPECT_FALSE (view.getContent().isVisible());

    // The end of the slide starts the pause but leaves the owner's size alone: the view stays
    // visible and the layout count stays 0 until the timer callback below.
    finishSlide();
    EXPECT_EQ (proxy.getAlpha(), 0.0f);
    EXPECT_TRUE (atRest (-panelHeight));
    EXPECT_TRUE (view.isVisible()) << "hidden only after the pause";
    EXPECT_TRUE (view.isTimerRunning());
    EXPECT_EQ (layouts, 0);

    view.timerCallback();
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (layouts, 1);
    EXPECT_FALSE (view.isTimerRunning());
}

TEST_F (SnapshotPanelTest, ClosingDuringTheOpenDelayHidesAtOnceWithoutASlide)
{
    // No slide has started yet, so there is nothing to run back. The view hides and gives back its
    // room straight away, without the pause that follows a slide.
    view.setOpen (true);
    view.setOpen (false);

    EXPECT_FALSE (view.isOpen());
    EXPECT_FALSE (view.isVisible());
    EXPECT_FALSE (view.isTimerRunning());
    EXPECT_FALSE (animator.isAnimating());
    EXPECT_EQ (layouts, 2) << "grown, then shrunk again";

    // The next opening runs the whole way and ends with live content.
    view.setOpen (true);
    view.timerCallback();
    EXPECT_EQ (destination(), Rectangle<int> (202, 0, 1960, panelHeight));
    finishSlide();
    EXPECT_TRUE (atRest (0));
}

TEST_F (SnapshotPanelTest, TheStateItAlreadyHasChangesNothingInAnyPhase)
{
    // At rest closed and open, in the open delay, mid-slide in and in the close pause.
    view.setOpen (false);
    EXPECT_TRUE (atRest (-panelHeight));
    EXPECT_FALSE (view.isTimerRunning());
    EXPECT_EQ (layouts, 0);

    openFully();
    view.setOpen (true);
    EXPECT_TRUE (atRest (0)) << "the numbers stay live";
    EXPECT_EQ (layouts, 0);

    // Closes completely, including the pause, so that the next opening starts with a delay.
    // Clearing the count here lets the check at the end prove that the repeated calls asked for no
    // second layout.
    view.setOpen (false);
    finishSlide();
    view.timerCallback();
    layouts = 0;
    view.setOpen (true);
    view.setOpen (true);
    EXPECT_TRUE (view.isTimerRunning()) << "the open delay runs on";
    // Ends the delay, so the next repeated call meets a slide already under way. That call must
    // neither stop it nor change its target.
    view.timerCallback();
    view.setOpen (true);
    EXPECT_TRUE (animator.isAnimating (&view.getProxy()));
    EXPECT_EQ (destination(), Rectangle<int> (202, 0, 1960, panelHeight)) << "not turned round";
    finishSlide();
    EXPECT_TRUE (atRest (0));
    EXPECT_EQ (layouts, 1);

    view.setOpen (false);
    finishSlide();
    view.setOpen (false);
    EXPECT_TRUE (view.isTimerRunning()) << "the close pause runs on";
}

TEST_F (SnapshotPanelTest, ClosingDuringTheOpenDelayDropsTheStillImage)
{
    view.setOpen (true);
    // This copy shares the pixels with the proxy's image and keeps them alive after the proxy
    // drops its own. The later comparison by identity therefore cannot be fooled by a new image
    // that reuses the same memory.
    const auto first = view.getProxy().getImage();
    view.setOpen (false);
    EXPECT_FALSE (view.getProxy().isActive());
    EXPECT_FALSE (view.getProxy().isVisible());
    EXPECT_FALSE (view.getProxy().getImage().isValid());
    EXPECT_TRUE (view.getContent().isVisible());
    EXPECT_EQ (view.getContent().getY(), -panelHeight);

    // The next opening shows the content as it is now, not as it was.
    model.setAutomatableValue (nullptr, Param::snapshot, 9.0f);
    view.setOpen (true);
    const auto second = view.getProxy().getImage();
    ASSERT_TRUE (second.isValid());
    EXPECT_FALSE (second == first);
    EXPECT_FALSE (qvtest::samePixels (first, second)) << "the newly lit number shows";
}

TEST_F (SnapshotPanelTest, OpeningDuringTheClosePauseSlidesBackAtOnce)
{
    openFully();
    view.setOpen (false);
    finishSlide();
    ASSERT_TRUE (view.isTimerRunning());

    // The view is still visible and its owner still has the full size, so the reopening needs
    // neither a layout nor a delay.
    view.setOpen (true);
    EXPECT_FALSE (view.isTimerRunning());
    EXPECT_TRUE (animator.isAnimating (&view.getProxy())) << "no open delay";
    EXPECT_EQ (destination(), Rectangle<int> (202, 0, 1960, panelHeight));
    EXPECT_EQ (layouts, 0) << "the owner never shrank";

    finishSlide();
    EXPECT_TRUE (atRest (0));
    EXPECT_TRUE (view.isVisible());
    EXPECT_FALSE (view.isTimerRunning());
}

TEST_F (SnapshotPanelTest, ASlideTurnedRoundRunsBackFromWhereItStandsInTheRemainingTime)
{
    // A turned slide keeps the speed of a full one, 180 pixels in 350 ms, so its time is 350 *
    // distance / 180. Closing from -120 has 60 pixels left to -180, which gives 116.7, rounded to
    // 117; opening from -60 has the same distance to 0.
    struct Case
    {
        bool closeWhileOpening;
        int standingY, expectedDuration;
    } cases[] = {
        {true, -90, 175}, // halfway down: half the way back up
        {true, -120, 117},
        {false, -60, 117}, // a third of the way up: a third back down
        {false, -90, 175},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.closeWhileOpening ? "closing" : "opening") << " at " << c.standingY);
        auto& proxy = view.getProxy();

        if (c.closeWhileOpening)
        {
            view.setOpen (true);
            view.timerCallback();
        }
        else
        {
            openFully();
            view.setOpen (false);
        }
        ASSERT_TRUE (animator.isAnimating (&proxy));
        // Placing the proxy by hand gives an exact position; waiting for the animator to get there
        // would depend on timing.
        proxy.setTopLeftPosition (202, c.standingY); // where the slide has got to

        // Turning round takes two steps: this call only stops the animation, and the new one
        // starts when the cancellation's message is delivered. Until then the proxy must stay
        // where it is.
        view.setOpen (!c.closeWhileOpening);
        EXPECT_FALSE (animator.isAnimating (&proxy)) << "stopped where it stands";
        EXPECT_EQ (proxy.getY(), c.standingY);

        deliver();
        // Has to be read before the slide finishes, because the end of a slide sets the duration
        // back to 350.
        EXPECT_EQ (view.getNextSlideDuration(), c.expectedDuration);
        ASSERT_TRUE (animator.isAnimating (&proxy));
        EXPECT_EQ (destination().getY(), c.closeWhileOpening ? -panelHeight : 0);

        finishSlide();
        EXPECT_EQ (proxy.getAlpha(), c.closeWhileOpening ? 0.0f : 1.0f);
        EXPECT_TRUE (atRest (c.closeWhileOpening ? -panelHeight : 0));
        EXPECT_EQ (view.getNextSlideDuration(), 350) << "back to a full slide";

        // Settle closed for the next case.
        if (view.isTimerRunning())
            view.timerCallback();
        // A case that ended open still has to be closed and taken through its pause. One that
        // ended closed was already hidden by the timer callback above.
        if (view.isOpen())
        {
            view.setOpen (false);
            finishSlide();
            view.timerCallback();
        }
        ASSERT_FALSE (view.isVisible());
    }
}

TEST_F (SnapshotPanelTest, OtherAnimationsOnTheSameAnimatorDoNotEndASlideThatDidNotStart)
{
    // Shares the animator with the view. The animator's change message does not say which
    // component it concerns, so the view hears of this animation too.
    Component other;
    host.addAndMakeVisible (other);
    other.setBounds (0, 0, 10, 10);

    // At rest and closed: another animation's end starts no close pause.
    animator.animateComponent (&other, {5, 5, 10, 10}, 1.0f, 100, false, 1.0, 1.0);
    finishSlide();
    EXPECT_FALSE (view.isTimerRunning());

    // During the open delay: the image stays up there until the delay is over.
    view.setOpen (true);
    animator.animateComponent (&other, {0, 0, 10, 10}, 1.0f, 100, false, 1.0, 1.0);
    // Only the other component is animated at this point, so this ends its animation and sends the
    // view a message while its own slide is still waiting.
    finishSlide();
    EXPECT_TRUE (view.getProxy().isVisible());
    EXPECT_FALSE (view.getContent().isVisible());
    EXPECT_TRUE (view.isTimerRunning());
}

TEST_F (SnapshotPanelTest, ShowingImmediatelyPlacesTheLiveContent)
{
    // No timer callback or animator message is delivered here, so the final state has to be in
    // place when the call returns.
    view.setOpenImmediately (true);
    EXPECT_TRUE (view.isOpen());
    EXPECT_TRUE (view.isVisible());
    EXPECT_TRUE (atRest (0));
    EXPECT_EQ (layouts, 1);

    view.setOpenImmediately (false);
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (view.getContent().getY(), -panelHeight);
    EXPECT_EQ (layouts, 2);
}

TEST_F (SnapshotPanelTest, WithoutALayoutCallbackTheParentIsLaidOutAgain)
{
    Host parent;
    // This view gets no layout callback, unlike the fixture's. It is declared after its parent and
    // so is destroyed before it.
    SnapshotsView orphan (model, animator);
    parent.addChildComponent (orphan);
    orphan.setBounds (0, 50, 2364, panelHeight);
    parent.layouts = 0;

    orphan.setOpen (true);
    EXPECT_EQ (parent.layouts, 1);
    // This closes during the open delay, so the second layout comes at once and no slide or timer
    // has to be played through.
    orphan.setOpen (false);
    EXPECT_EQ (parent.layouts, 2);
}

TEST_F (SnapshotPanelTest, ProxyLetsTheMouseThroughAndLiveNumbersTakeIt)
{
    openFully();
    // The number's bounds are relative to the content, so the content's position is added to get a
    // point in the view's coordinates.
    const auto numberCentre = view.getContent().getNumber (3).getBounds().getCentre() + view.getContent().getPosition();
    EXPECT_EQ (view.getComponentAt (numberCentre), &view.getContent().getNumber (3));

    // Mid-slide the image is in front but transparent to the mouse.
    view.setOpen (false);
    // Puts the image right over the tested point. At its place above the view it would be missed
    // even if it did take the mouse.
    view.getProxy().setTopLeftPosition (202, 0);
    EXPECT_NE (view.getComponentAt (numberCentre), &view.getProxy());
}

TEST (SnapshotPanelLifetimeTest, APanelDestroyedMidSlideLeavesTheAnimatorSafe)
{
    PluginInstance instance;
    ComponentAnimator animator;
    {
        // The inner scope destroys the view in the middle of its closing slide, while the animator
        // outside lives on with that animation still listed.
        Component host;
        host.setSize (2364, 600);
        SnapshotsView view (instance.getParamsManager(), animator);
        host.addAndMakeVisible (view);
        view.setBounds (0, 50, 2364, panelHeight);
        view.setOpenImmediately (true);
        view.setOpen (false);
        ASSERT_TRUE (animator.isAnimating());
    }

    // Would reach the destroyed proxy if the animator held a plain pointer to it, and the dispatch
    // would call the destroyed view if that were still registered as a listener.
    animator.cancelAllAnimations (true);
    animator.dispatchPendingMessages();
    EXPECT_FALSE (animator.isAnimating());
}

TEST (SnapshotPanelLifetimeTest, TheDesktopAnimatorIsUsedByDefault)
{
    PluginInstance instance;
    auto& shared = Desktop::getInstance().getAnimator();
    Component host;
    host.setSize (2364, 600);
    SnapshotsView view (instance.getParamsManager());
    host.addAndMakeVisible (view);
    view.setBounds (0, 50, 2364, panelHeight);
    view.setOpenImmediately (true);

    view.setOpen (false);
    EXPECT_TRUE (shared.isAnimating (&view.getProxy()));
    // The desktop's animator is shared by the whole process, so only this proxy's animation is
    // ended and any others are left to run.
    shared.cancelAnimation (&view.getProxy(), true);
    shared.dispatchPendingMessages();
    EXPECT_TRUE (view.getContent().isVisible());
}

TEST (SnapshotPanelWindowTest, AfterEachOpeningTheWindowShowsWhatAFullRepaintShows)
{
    // A window that paints what it is asked to as JUCE's Linux window does; its frames come as
    // the message loop runs the open delay and the slide.
    struct Case
    {
        bool analyserOn;
        double scale;
    } cases[] = {{false, 1.0}, {true, 1.5}};

    PluginInstance instance;
    auto& model = instance.getParamsManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "analyser " << c.analyserOn << ", scale " << c.scale);
        model.setNonAutomatableValue (nullptr, NonAutomatableParam::snapshotVisible, false);
        model.setNonAutomatableValue (nullptr, NonAutomatableParam::analyserOnOff, c.analyserOn);
        model.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, c.scale);
        // A new editor is made for each case after the model is set, so it starts closed and at
        // the case's scale. It is destroyed at the end of the round, before the instance that made
        // it.
        std::unique_ptr<PluginEditor> editor (dynamic_cast<PluginEditor*> (instance.createEditor()));
        auto& panel = editor->getSnapshotPanel();
        qvtest::CountingWindow window;
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0);
        window.setVisible (true);

        // Keeps its pixels from frame to frame as a real screen does. An area that changes without
        // a repaint request stays stale here and shows up in the comparison with the full repaint.
        Image screen;
        const auto frame = [&]
        {
            // The window follows the editor's size, as a host's or the Standalone's does.
            if (window.getLocalBounds() != editor->getBounds())
                window.setSize (editor->getWidth(), editor->getHeight());
            // A new size starts from a black image, so everything on it has to be painted again
            // before it can match.
            if (screen.getBounds() != window.getLocalBounds())
                screen = Image (Image::RGB, window.getWidth(), window.getHeight(), true);
            window.paintPendingInto (screen);
        };
        // Paints a frame each time the condition is polled, so the slide is drawn step by step.
        // The extra pumping and the last frame pick up repaints that are requested just as the
        // condition becomes true.
        const auto settle = [&] (const std::function<bool()>& done)
        {
            EXPECT_TRUE (qvtest::pumpUntil ([&]
                                            {
                                                frame();
                                                return done(); },
                                            3000));
            qvtest::pumpMessages (50);
            frame();
        };

        // The second opening starts from what the first closing left behind, both in the panel's
        // state and on the screen.
        for (int opening = 0; opening < 2; ++opening)
        {
            model.setNonAutomatableValue (nullptr, NonAutomatableParam::snapshotVisible, true);
            // Both conditions are needed: during the delay only the timer runs, and during the
            // slide only the animation does.
            settle ([&]
                    { return !panel.isTimerRunning() && !panel.isSliding(); });

            Image full (Image::RGB, window.getWidth(), window.getHeight(), true);
            {
                Graphics g (full);
                window.paintEntireComponent (g, true);
            }
            EXPECT_TRUE (qvtest::samePixels (screen, full)) << "opening " << opening;

            model.setNonAutomatableValue (nullptr, NonAutomatableParam::snapshotVisible, false);
            settle ([&]
                    { return !panel.isVisible(); });
        }

        // The window only shows the editor and does not own it, so the editor is taken out before
        // the window leaves the desktop.
        window.removeChildComponent (editor.get());
        window.removeFromDesktop();
    }
}
