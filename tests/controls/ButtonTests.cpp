/*
 * Drives push buttons and multi-position switches with synthetic mouse events and compares what
 * they show with what they write to the parameter model. A bound control is set up by place,
 * operated through CapPress or clickAt, and judged by writes, which turns the recorded events into
 * a list of values. Changes also travel the other way: a value set in the model has to move the
 * lit LED without coming back as a write. The last tests do without the fixture and cover awkward
 * counts and sizes and the rendered LED images.
 */
#include "controls/FlatLedButton.h"
#include "controls/PanelLookAndFeel.h"
#include "controls/PanelSwitch.h"
#include "controls/RaisedLedButton.h"
#include "support/ImageProbe.h"
#include "support/RecordingListener.h"
#include "support/SyntheticMouse.h"

#include "support/NullProcessor.h"
#include <cmath>
#include <gtest/gtest.h>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
using qvtest::NullProcessor;

// Both indices must stay below the 13 parameters that the fixture adds.
constexpr int engageIndex = 0;
constexpr int switchIndex = 3;

// A model of 13 parameters, a parent with our look and feel, and a recorder of what the
// controls write.
struct ButtonFixture : testing::Test
{
    ButtonFixture()
    {
        for (int i = 0; i < 13; ++i)
            model.addAutomatableParameter (nullptr);
        parent.setLookAndFeel (&laf);
        parent.setBounds (0, 0, 600, 300);
        parent.setVisible (true);
        // The recorder listens to both parameters, so writes of either control land in one list,
        // in the order they happen.
        model.addAutomatableListener (&recorder, engageIndex, true);
        model.addAutomatableListener (&recorder, switchIndex, true);
    }

    // The parent doesn't own the look-and-feel, so the link is cut before the members are
    // destroyed.
    ~ButtonFixture() override { parent.setLookAndFeel (nullptr); }

    // Binds, attaches and lays out a control, in that order. The recorder is cleared last, so
    // events from before or during this setup don't count in the test; placing a second control
    // also drops what the first one recorded.
    void place (qvtolm::PanelButton& control, int index, juce::Rectangle<int> bounds)
    {
        control.bindToParameter (model, index);
        control.addToParent (&parent);
        control.setBounds (bounds);
        recorder.clear();
    }

    // Writes as (gesture start, value, gesture end) triples; anything else fails the test.
    std::vector<float> writes() const
    {
        std::vector<float> values;
        for (size_t i = 0; i < recorder.events.size(); i += 3)
        {
            // The check on i + 2 comes first so that an incomplete triple at the end is reported
            // instead of read past the end. Start, 1, end, start, 0, end gives {1, 0}.
            if (i + 2 >= recorder.events.size() || recorder.events[i].kind != Event::gestureStart || recorder.events[i + 1].kind != Event::valueChange || recorder.events[i + 2].kind != Event::gestureEnd)
            {
                ADD_FAILURE() << "a write outside a gesture of its own";
                return values;
            }
            values.push_back (recorder.events[i + 1].value);
        }
        return values;
    }

    static juce::Point<int> centreInParent (juce::Component& c)
    {
        return c.getBoundsInParent().getCentre();
    }

    // The processor stands before the model because the model takes its address when it is
    // constructed and must not outlive it.
    NullProcessor processor;
    qvtolm::ParamsManager model{&processor};
    RecordingListener recorder;
    // Declared before the parent that uses it, so it is destroyed after it.
    qvtolm::PanelLookAndFeel laf;
    juce::Component parent;
};

// A press on a cap, optional drags to points in the cap, then a release at the last point.
struct CapPress
{
    // The press happens in the constructor, at the middle of the cap. A temporary followed by
    // release() is therefore a full click in one statement.
    explicit CapPress (qvtolm::PanelButtonCap& cap)
        : mouse (cap)
    {
        mouse.press (cap.getWidth() * 0.5f, cap.getHeight() * 0.5f);
    }
    void dragTo (float x, float y)
    {
        // The handler is called directly with button 0 held. The point is in the cap's own
        // coordinates, so a negative x lies to the left of the cap.
        mouse.component.mouseDrag (mouse.event ({x, y}, qvtest::SyntheticMouse::buttons (0), true));
        last = {x, y};
    }
    void release()
    {
        // Without a drag there is no last point, and the release falls back to where the press
        // was.
        mouse.component.mouseUp (mouse.event (last.value_or (mouse.downPosition), {}, true));
    }

    qvtest::SyntheticMouse mouse;
    std::optional<juce::Point<float>> last;
};

// Clicks whatever component lies on top at a point of the control, found by JUCE's own hit test.
// This shows whether a lit LED lets the click through to the dark one below. The control must be
// visible, or the lookup finds nothing. A failed assertion here leaves this helper but not the
// calling test.
void clickAt (juce::Component& control, juce::Point<int> local)
{
    auto* target = control.getComponentAt (local);
    ASSERT_NE (target, nullptr);
    qvtest::SyntheticMouse mouse (*target);
    const auto p = target->getLocalPoint (&control, local).toFloat();
    mouse.press (p.x, p.y);
    mouse.release();
}
} // namespace

//==============================================================================
TEST_F (ButtonFixture, LayoutAtTheMainViewHeight)
{
    qvtolm::RaisedLedButton engage;
    qvtolm::PanelSwitch loHz (2, 4);
    place (engage, engageIndex, {100, 120, 40, 75});
    place (loHz, switchIndex, {200, 120, 171, 75});

    EXPECT_EQ (laf.getButtonSize(), 39.0f);
    EXPECT_TRUE (engage.usesOwnLookAndFeel());

    // The square cap stands on the bottom edge: 36 + 39 is the full height of 75.
    EXPECT_EQ (engage.getPart (0)->getBounds(), juce::Rectangle<int> (0, 36, 39, 39));
    EXPECT_EQ (engage.getDarkLed (0)->getBounds(), juce::Rectangle<int> (5, 0, 30, 30));
    EXPECT_EQ (engage.getLitLed()->getBounds(), engage.getDarkLed (0)->getBounds());
    // 86.5 and 21.5 go to the even neighbours; the caption stands right under the control.
    EXPECT_EQ (engage.getCaption().getBounds(), juce::Rectangle<int> (77, 195, 86, 22));
    EXPECT_EQ (engage.getCaption().getParentComponent(), &parent);
    EXPECT_FLOAT_EQ (engage.getCaption().getFont().getHeight(), 20.0f);

    // The two cap centres lie 66 apart around the middle of the 171 wide switch, rounded to whole
    // pixels.
    EXPECT_EQ (loHz.getPart (0)->getBounds().getCentre(), juce::Point<int> (52, 56));
    EXPECT_EQ (loHz.getPart (1)->getBounds().getCentre(), juce::Point<int> (118, 56));
    EXPECT_EQ (loHz.getPart (1)->getWidth(), 39);
    // LED centres are 45 apart and symmetric about the middle: (18 + 153) / 2 = 85.5, half of 171.
    const int ledX[] = {18, 63, 108, 153};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (loHz.getDarkLed (i)->getBounds().getCentre(), juce::Point<int> (ledX[i], 15));
        EXPECT_EQ (loHz.getDarkLed (i)->getWidth(), 30);
        auto* label = loHz.getPositionLabel (i);
        EXPECT_EQ (label->getParentComponent(), &parent);
        // The texts are children of the parent, hence the offset by the switch's own 200 and 120.
        // Each is centred over its LED and ends 13 pixels above the LED's centre; the first one
        // starts at x = 200 + 18 - 30 = 188 and y = 96.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (200 + ledX[i] - 30, 120 + 15 - 26 - 13, 60, 26));
    }
    EXPECT_EQ (loHz.getLitLed()->getBounds().getCentre(), juce::Point<int> (18, 15));
    loHz.setPositionTexts ({"30", "60", "100", "220"});
    engage.getCaption().setText ("ENGAGE", juce::dontSendNotification);
    qvtest::writeArtifact (parent.createComponentSnapshot (parent.getLocalBounds()), "buttons-at-main-view-size.png");

    // Moving the control carries its caption and texts along.
    loHz.setTopLeftPosition (210, 130);
    // Both coordinates move by 10: 188 and 96 become 198 and 106, and the caption goes from 195 to
    // 205.
    EXPECT_EQ (loHz.getPositionLabel (0)->getBounds().getPosition(), juce::Point<int> (198, 106));
    EXPECT_EQ (loHz.getCaption().getBounds().getY(), 205);
}

TEST_F (ButtonFixture, PushButtonPressAndReleaseWritesOnceInOneGesture)
{
    qvtolm::RaisedLedButton engage;
    place (engage, engageIndex, {0, 0, 40, 75});
    auto& cap = *engage.getPart (0);

    {
        CapPress press (cap);
        press.release();
    }
    // JUCE's own click on a release inside runs onClick once more; it must write nothing.
    cap.onClick();

    EXPECT_EQ (writes(), std::vector<float> ({1.0f}));
    EXPECT_EQ (model.getAutomatableValue (engageIndex), 1.0f);
    EXPECT_TRUE (engage.getLitLed()->isVisible());

    recorder.clear();
    // A second click flips the button back, so it writes 0.
    CapPress (cap).release();
    EXPECT_EQ (writes(), std::vector<float> ({0.0f}));
    EXPECT_FALSE (engage.getLitLed()->isVisible());
}

TEST_F (ButtonFixture, DraggingOffThePushCapUndoesThePressInASecondGesture)
{
    qvtolm::FlatLedButton button;
    place (button, engageIndex, {0, 0, 20, 38});
    auto& cap = *button.getPart (0);

    // The press itself writes 1 at once. Only crossing the edge of the cap writes again, not every
    // drag event.
    CapPress press (cap);
    press.dragTo (5.0f, 5.0f);   // still on the cap: nothing
    press.dragTo (-30.0f, 5.0f); // off: undone
    press.dragTo (-40.0f, 5.0f); // still off: nothing more
    press.release();

    EXPECT_EQ (writes(), std::vector<float> ({1.0f, 0.0f}));
    EXPECT_EQ (model.getAutomatableValue (engageIndex), 0.0f);
    EXPECT_FALSE (button.getLitLed()->isVisible());

    // Coming back onto the cap before the release redoes the press.
    recorder.clear();
    CapPress again (cap);
    again.dragTo (-30.0f, 5.0f);
    again.dragTo (5.0f, 5.0f);
    again.release();
    // Press, leave and return each flip the value once, and the release on the cap adds nothing.
    EXPECT_EQ (writes(), std::vector<float> ({1.0f, 0.0f, 1.0f}));
}

TEST_F (ButtonFixture, SwitchStepsCycleOnOneCapAndStopAtTheEndsOnTwo)
{
    struct Case
    {
        std::uint64_t parts, positions;
        int start, cap;
        int expected;
    };
    // With one cap and three positions, a step from 2 reaches 3 and wraps to 0. With two caps, the
    // left one steps down and the right one up, and neither passes the end.
    const Case cases[] = {
        {1, 3, 2, 0, 0}, // one cap cycles round
        {1, 3, 0, 0, 1},
        {2, 4, 0, 0, 0}, // left cap at the lower end: blocked, but written again
        {2, 4, 3, 1, 3}, // right cap at the upper end
        {2, 4, 2, 0, 1},
        {2, 4, 2, 1, 3},
        {3, 4, 1, 0, 2}, // any other part count is one cap
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.parts << " caps, " << c.positions << " positions, from " << c.start);
        qvtolm::PanelSwitch sw (c.parts, c.positions);
        place (sw, switchIndex, {0, 0, 171, 75});
        // Sets the starting position without a write; the list checked below holds the value of
        // the press alone.
        sw.stepPosition (c.start);
        const auto litBefore = sw.getLitLed()->getBounds();

        CapPress (*sw.getPart (c.cap)).release();

        EXPECT_EQ (sw.getPosition(), c.expected);
        EXPECT_EQ (writes(), std::vector<float> ({(float) c.expected}));
        EXPECT_EQ (sw.getLitLed()->getBounds().getCentre(), sw.getDarkLed (c.expected)->getBounds().getCentre());
        if (c.expected == c.start)
        {
            // A blocked step must leave the lit LED exactly where it was, although the value is
            // written again.
            EXPECT_EQ (sw.getLitLed()->getBounds(), litBefore);
        }
    }
}

TEST_F (ButtonFixture, HoldingASwitchCapRepeatsUntilReleaseOrDragOff)
{
    qvtolm::PanelSwitch sw (2, 4);
    place (sw, switchIndex, {0, 0, 171, 75});
    auto& right = *sw.getPart (1);

    CapPress press (right);
    EXPECT_EQ (sw.getPosition(), 1);
    EXPECT_TRUE (sw.isTimerRunning());
    // The press has already made the first step; the timer waits 350 ms before the next one.
    EXPECT_EQ (sw.getTimerInterval(), 350);

    for (int tick = 0; tick < 3; ++tick)
        sw.timerCallback(); // 350, 700 and 1050 ms
    // The callback is called by hand, so the test needs neither waiting nor a message loop. The
    // press gives 1, the ticks give 2 and 3, and the third tick is blocked at the end but still
    // writes 3.
    EXPECT_EQ (writes(), std::vector<float> ({1.0f, 2.0f, 3.0f, 3.0f}));

    press.release();
    EXPECT_FALSE (sw.isTimerRunning());

    // Dragging off steps once more and stops repeating; coming back steps and repeats again.
    sw.stepPosition (0);
    recorder.clear();
    CapPress held (right);
    // Unlike a push button, a switch does not undo its step when the pointer leaves the cap.
    held.dragTo (-100.0f, 5.0f);
    EXPECT_FALSE (sw.isTimerRunning());
    held.dragTo (5.0f, 5.0f);
    EXPECT_TRUE (sw.isTimerRunning());
    held.release();
    // One value each for the press, the drag off and the drag back; the release writes nothing.
    EXPECT_EQ (writes(), std::vector<float> ({1.0f, 2.0f, 3.0f}));
}

TEST_F (ButtonFixture, ClicksOnLitAndDarkLeds)
{
    qvtolm::PanelSwitch sw (2, 4);
    place (sw, switchIndex, {0, 0, 171, 75});
    // clickAt depends on this: JUCE's lookup skips invisible components.
    sw.setVisible (true);

    // x = 108 is the centre of LED 2 at a width of 171, and y = 15 is the middle of its 30 pixel
    // height.
    clickAt (sw, {108, 15}); // dark LED 2
    EXPECT_EQ (sw.getPosition(), 2);
    clickAt (sw, {108, 15}); // now under the lit LED: falls through, written again
    EXPECT_EQ (writes(), std::vector<float> ({2.0f, 2.0f}));
    EXPECT_EQ (sw.getLitLed()->getBounds().getCentre(), juce::Point<int> (108, 15));

    // A position text selects its position too.
    recorder.clear();
    // The text belongs to the parent and not to the switch, so clickAt on the switch couldn't
    // reach it; the press goes to the label directly.
    qvtest::SyntheticMouse label (*sw.getPositionLabel (3));
    label.press (1.0f, 1.0f);
    // The press alone selects the position, before any release.
    EXPECT_EQ (writes(), std::vector<float> ({3.0f}));

    // On a push button the lit LED passes the click to the dark one, which flips the cap.
    qvtolm::RaisedLedButton engage;
    place (engage, engageIndex, {300, 0, 40, 75});
    engage.setVisible (true);
    // The LED starts at x = 5 and is 30 wide, so (20, 15) is its centre.
    clickAt (engage, {20, 15});
    EXPECT_TRUE (engage.getLitLed()->isVisible());
    clickAt (engage, {20, 15});
    EXPECT_FALSE (engage.getLitLed()->isVisible());
    EXPECT_EQ (writes(), std::vector<float> ({1.0f, 0.0f}));
}

TEST_F (ButtonFixture, ModelValuesMoveTheLedsAndAreNeverWrittenBack)
{
    qvtolm::PanelSwitch sw (1, 10);
    qvtolm::RaisedLedButton engage;
    place (sw, switchIndex, {0, 0, 240, 75});
    place (engage, engageIndex, {300, 0, 40, 75});
    RecordingListener host;

    struct Case
    {
        float value;
        int position;
    };
    // Fractions are cut off (2.7 gives 2), values outside 0 to 9 go to the nearer end, and NaN
    // gives 0. The last two matter because converting NaN or 1e30 straight to int is undefined in
    // C++.
    const Case cases[] = {{2.7f, 2}, {12.0f, 9}, {-1.0f, 0}, {5.0f, 5}, {std::nanf (""), 0}, {1.0e30f, 9}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        // The host is passed as the source of the change; the recorder is a different listener and
        // so hears it too.
        model.setAutomatableValue (&host, switchIndex, c.value);
        EXPECT_EQ (sw.getPosition(), c.position);
        EXPECT_EQ (sw.getLitLed()->getBounds().getCentre(), sw.getDarkLed (c.position)->getBounds().getCentre());
    }

    // A push button has just two states, and a value halfway between them already counts as on.
    model.setAutomatableValue (&host, engageIndex, 0.5f);
    EXPECT_TRUE (engage.getPart (0)->getToggleState());
    EXPECT_TRUE (engage.getLitLed()->isVisible());
    model.setAutomatableValue (&host, engageIndex, 0.0f);
    EXPECT_FALSE (engage.getLitLed()->isVisible());

    // The recorder heard only the host's own changes.
    for (const auto& e : recorder.events)
        EXPECT_EQ (e.kind, Event::valueChange);
    // Six values for the switch and two for the button make eight events. A control that echoed a
    // change would add to them.
    EXPECT_EQ (recorder.events.size(), std::size (cases) + 2);
}

TEST_F (ButtonFixture, BindingShowsTheCurrentValueWithoutWriting)
{
    // The values are in the model before the controls exist, so binding itself has to fetch them;
    // no later change will announce them.
    model.setAutomatableValue (nullptr, engageIndex, 1.0f);
    model.setAutomatableValue (nullptr, switchIndex, 3.0f);
    recorder.clear();

    qvtolm::RaisedLedButton engage;
    qvtolm::PanelSwitch sw (2, 5);
    // Two texts for five positions, set before the switch is bound: the remaining labels stay
    // empty.
    sw.setPositionTexts ({"50", "100"});
    place (engage, engageIndex, {0, 0, 40, 75});
    place (sw, switchIndex, {100, 0, 171, 75});

    EXPECT_TRUE (engage.getLitLed()->isVisible());
    EXPECT_EQ (sw.getPosition(), 3);
    EXPECT_EQ (sw.getLitLed()->getBounds().getCentre(), sw.getDarkLed (3)->getBounds().getCentre());
    EXPECT_EQ (sw.getPositionLabel (1)->getText(), "100");
    EXPECT_EQ (sw.getPositionLabel (4)->getText(), "");
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (ButtonFixture, UnboundControlsStepButWriteNothing)
{
    qvtolm::PanelSwitch sw (1, 3);
    // This switch is never bound and has no parent, so its position lives in the control alone.
    sw.setBounds (0, 0, 171, 75);
    CapPress (*sw.getPart (0)).release();
    CapPress (*sw.getPart (0)).release();
    // Two presses on the single cap go from 0 to 1 to 2, one short of wrapping round.
    EXPECT_EQ (sw.getPosition(), 2);
    // A new layout keeps the lit LED on the held position.
    sw.setSize (120, 75);
    EXPECT_EQ (sw.getLitLed()->getBounds().getCentre(), sw.getDarkLed (2)->getBounds().getCentre());

    qvtolm::RaisedLedButton engage;
    engage.setBounds (0, 0, 40, 75);
    CapPress (*engage.getPart (0)).release();
    EXPECT_TRUE (engage.getLitLed()->isVisible());
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (ButtonFixture, DestroyedControlsLeaveTheModel)
{
    {
        // The inner scope destroys both controls while the model and the parent live on.
        qvtolm::PanelSwitch sw (2, 4);
        qvtolm::RaisedLedButton engage;
        place (sw, switchIndex, {0, 0, 171, 75});
        place (engage, engageIndex, {200, 0, 40, 75});
    }
    // A control still registered as a listener would be called here after its destruction.
    model.setAutomatableValue (nullptr, switchIndex, 2.0f);
    model.setAutomatableValue (nullptr, engageIndex, 1.0f);
    // Captions and position texts are children of the parent as well, so they have to go along
    // with their controls.
    EXPECT_TRUE (parent.getChildren().isEmpty());
}

//==============================================================================
TEST (ButtonRobustness, ZeroPositionsTinySizesAndForeignLookAndFeel)
{
    // Zero positions are raised to one, so position 0 always exists; a request for 5, a press and
    // a timer tick all stay on it.
    qvtolm::PanelSwitch none (2, 0);
    EXPECT_EQ (none.getNumPositions(), 1);
    none.stepPosition (5);
    EXPECT_EQ (none.getPosition(), 0);
    CapPress (*none.getPart (1)).release();
    none.timerCallback();
    EXPECT_EQ (none.getPosition(), 0);

    // The low 32 bits of 2 to the power of 40 are all zero, so a limit applied after narrowing to
    // 32 bits would see 0 instead of a huge count.
    qvtolm::PanelSwitch huge (1, std::uint64_t (1) << 40);
    EXPECT_EQ (huge.getNumPositions(), qvtolm::PanelSwitch::maxPositions);

    juce::LookAndFeel_V4 foreign;
    qvtolm::RaisedLedButton plain;
    qvtolm::FlatLedButton flat;
    qvtolm::PanelSwitch sw (2, 3);
    // This look-and-feel isn't the panel's own type, so the button has to notice that and still
    // lay out and paint.
    plain.setLookAndFeel (&foreign);
    EXPECT_FALSE (plain.usesOwnLookAndFeel());

    // Width and height pairs: empty, smaller than any LED or cap, normal, and far too narrow for
    // the height.
    const juce::Rectangle<int> sizes[] = {{0, 0}, {1, 1}, {3, 2}, {40, 75}, {2, 400}};
    for (auto* control : std::initializer_list<qvtolm::PanelButton*>{&plain, &flat, &sw})
        for (const auto& size : sizes)
        {
            control->setBounds (size);
            // Painting into an image runs the complete paint path of the control and its children
            // without a window.
            juce::Image image (juce::Image::ARGB, 64, 64, true);
            juce::Graphics g (image);
            control->paintEntireComponent (g, true);
            // Changing the colour after each layout also makes the LEDs handle a new colour at
            // these sizes.
            for (int i = 0; i < control->getNumPositions(); ++i)
                control->getDarkLed (i)->setDiodeColour (juce::Colours::green);
        }
    // The button has to let go of the look-and-feel before that object is destroyed.
    plain.setLookAndFeel (nullptr);
}

TEST (ButtonDiodes, EachKindRendersAtItsSize)
{
    // Raised unlit LED of 30: a 15 wide lens with a 2 pixel metal ring.
    qvtolm::ButtonDarkDiode dark;
    dark.setSize (30, 30);
    ASSERT_EQ (dark.getImage().getWidth(), 30);
    const auto lens = dark.getImage().getPixelAt (15, 15);
    EXPECT_EQ (lens.getAlpha(), 0xff);
    EXPECT_LT (lens.getRed(), 0x60);
    EXPECT_GT (dark.getImage().getPixelAt (8, 15).getAlpha(), 0xc0); // ring
    EXPECT_EQ (dark.getImage().getPixelAt (3, 15).getAlpha(), 0);    // outside

    qvtolm::ButtonLightDiode light;
    light.setSize (30, 30);
    light.setDiodeColour (juce::Colour (0xffe01515));
    EXPECT_EQ (light.getImage().getWidth(), 30);
    // This pixel lies far outside the 15 wide lens, so colour here comes from the glow around it.
    // The unlit LED is already transparent at x = 3.
    const auto glow = light.getImage().getPixelAt (4, 15);
    EXPECT_GT (glow.getAlpha(), 0);
    // Red has to lead green by more than 128 of 255, so a pale or grey glow fails.
    EXPECT_GT (glow.getRed(), glow.getGreen() + 0x80);

    // A new colour at the same size is rendered again.
    light.setDiodeColour (juce::Colour (0xff15e015));
    const auto green = light.getImage().getPixelAt (4, 15);
    EXPECT_GT (green.getGreen(), green.getRed() + 0x80);

    qvtolm::ButtonFlatDarkDiode flatDark;
    flatDark.setSize (15, 15);
    EXPECT_EQ (flatDark.getImage().getBounds(), juce::Rectangle<int> (15, 15));
    // The flat LED is opaque in the middle and leaves its corners clear, so the panel shows around
    // the round shape.
    EXPECT_EQ (flatDark.getImage().getPixelAt (7, 7).getAlpha(), 0xff);
    EXPECT_EQ (flatDark.getImage().getPixelAt (1, 1).getAlpha(), 0);

    qvtolm::ButtonFlatLightDiode flatLight;
    // Here the colour comes before the size, the reverse of the raised LED above; both orders must
    // end in an image of the right colour.
    flatLight.setDiodeColour (juce::Colour (0xffd91f1f));
    flatLight.setSize (15, 15);
    // The centre must match the given colour exactly, which leaves no room for shading or a
    // highlight there.
    EXPECT_EQ (flatLight.getImage().getPixelAt (7, 7), juce::Colour (0xffd91f1f));
    EXPECT_EQ (flatLight.getImage().getPixelAt (2, 2).getAlpha(), 0);
}
