/*
 * Drives two kinds of knob with synthetic mouse events and checks the value each ends up with.
 * Most tests are tables of start value, movement, keys and expected result, run through one
 * fixture that picks the knob and its mouse by kind. The front panel's knob also writes to the
 * parameter model, where a recorder notes gesture starts, value changes and gesture ends, so its
 * tests check those too. Setting a start value also empties the recorder, so it has to come before
 * the mouse events.
 */
#include "analyser/AnalyserChoiceKnob.h"
#include "controls/PanelKnob.h"
#include "core/EqualiserParamsManager.h"
#include "support/RecordingListener.h"
#include "support/StandaloneParamsModel.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

// The knob interaction both knob kinds share, run over each kind: the front panel's knob bound
// to LO BOOST (0..10 in tenths, 500 px for the full range, fine a quarter, every change inside
// a gesture), the analyser's 0..1 knob like SPEED (250 px, fine a tenth) and its stepped one
// like RESOLUTION (6..10 in whole steps).
namespace
{
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;

enum class Kind
{
    frontPanel,
    analyser,
    analyserStepped
};

const char* nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::frontPanel:
            return "front panel";
        case Kind::analyser:
            return "analyser";
        case Kind::analyserStepped:
            return "analyser stepped";
    }
    return "";
}

const auto S = Event::gestureStart;
const auto V = Event::valueChange;
const auto E = Event::gestureEnd;

// Holds the knobs, each with its own mouse. Members are destroyed in reverse order, so the mice go
// before their knobs, the analyser knobs before their parent and the front knob before the model.
struct KnobKinds : testing::Test
{
    KnobKinds()
    {
        front.setSize (117, 117);
        // Set before the recorder is added, so this change is not recorded.
        model.setAutomatableValue (nullptr, qvtolm::Param::loBoost, 0.0f);
        front.attachToParameter (model, qvtolm::Param::loBoost);
        model.addAutomatableListener (&recorder, qvtolm::Param::loBoost, true);

        // Range 0 to 1 in steps of 0.01, reset value 0.75 and fine factor 0.1.
        speed.configureChoiceKnob ("SPEED", {"slow", "fast"}, 0.0f, 1.0f, 0.01f, 0.75f, 0.1f, true);
        speed.setBoundsAndLayout (320, 50, 75, 75);
        speed.addToParent (parent);
        resolution.configureChoiceKnob ("RESOLUTION", {"min", "low", "med", "high", "max"}, 6.0f, 10.0f, 1.0f, 8.0f, 0.1f, false);
        resolution.setBoundsAndLayout (180, 50, 75, 75);
        resolution.addToParent (parent);
        parent.setSize (720, 200);
    }

    // Unregisters before any member is destroyed, since the recorder goes before the model that
    // knows it as a listener.
    ~KnobKinds() override { model.removeAutomatableListener (&recorder, qvtolm::Param::loBoost); }

    qvtolm::KnobSlider& knob (Kind kind)
    {
        // The cast gives the branches a common type, so that the result is a reference to the knob
        // itself.
        return kind == Kind::frontPanel ? static_cast<qvtolm::KnobSlider&> (front) : kind == Kind::analyser ? speed
                                                                                                            : resolution;
    }

    qvtest::SyntheticMouse& mouse (Kind kind) { return kind == Kind::frontPanel ? frontMouse : kind == Kind::analyser ? speedMouse
                                                                                                                      : resolutionMouse; }

    // The middle of the knob, where presses land.
    float centre (Kind kind) { return (float) knob (kind).getWidth() / 2.0f; }

    // Sets the value as a change from elsewhere; the front panel's goes through the model.
    void start (Kind kind, double value)
    {
        if (kind == Kind::frontPanel)
            model.setAutomatableValue (&recorder, qvtolm::Param::loBoost, (float) value);
        else
            knob (kind).setValue (value, juce::dontSendNotification);
        // Drops what the change itself caused, so that a test sees only the events of its mouse
        // actions.
        recorder.clear();
    }

    // The front panel's value passes through the model as a float, so it gets the wider tolerance.
    double tolerance (Kind kind) const { return kind == Kind::frontPanel ? 1.0e-4 : 1.0e-6; }

    std::vector<Event::Kind> kinds() const
    {
        std::vector<Event::Kind> out;
        for (auto& e : recorder.events)
            out.push_back (e.kind);
        return out;
    }

    float modelValue() const { return model.getAutomatableValue (qvtolm::Param::loBoost); }

    qvtest::StandaloneParamsModel params;
    qvtolm::EqualiserParamsManager& model = params.model;
    RecordingListener recorder;
    qvtolm::PanelKnob front;
    qvtest::SyntheticMouse frontMouse{front};

    juce::Component parent;
    qvtolm::AnalyserChoiceKnob speed;
    qvtolm::AnalyserChoiceKnob resolution;
    qvtest::SyntheticMouse speedMouse{speed};
    qvtest::SyntheticMouse resolutionMouse{resolution};
};
} // namespace

// Pixels become value as range * pixels / full travel, times the fine factor. On the front panel
// 100 px give 10 * 100 / 500 = 2, so 5.0 becomes 7.0, or 5.5 with Shift at a quarter. On the
// stepped knob 125 px give 4 * 125 / 250 = 2, from 6 to 8. The modifiers have to match exactly:
// Ctrl with Shift drags at normal speed.
TEST_F (KnobKinds, DragDistancesInNormalAndFineMode)
{
    struct Case
    {
        Kind kind;
        int keys;
        double start;
        float pixelsUp;
        double expected;
    } cases[] = {
        {Kind::frontPanel, 0, 0.0, 250.0f, 5.0},
        {Kind::frontPanel, 0, 0.0, 500.0f, 10.0},
        {Kind::frontPanel, 0, 10.0, -250.0f, 5.0},
        {Kind::frontPanel, shift, 0.0, 1000.0f, 5.0},
        {Kind::frontPanel, shift, 0.0, 2000.0f, 10.0},
        {Kind::frontPanel, 0, 5.0, 100.0f, 7.0},
        {Kind::frontPanel, shift, 5.0, 100.0f, 5.5},
        {Kind::frontPanel, ctrl | shift, 5.0, 100.0f, 7.0}, // neither the reset nor the fine modifier
        {Kind::frontPanel, alt, 5.0, 100.0f, 7.0},
        {Kind::analyser, 0, 0.0, 125.0f, 0.5},
        {Kind::analyser, shift, 0.0, 125.0f, 0.05},
        {Kind::analyser, ctrl | shift, 0.0, 125.0f, 0.5},
        {Kind::analyser, 0, 0.5, 700.0f, 1.0}, // past an end stays at the end
        {Kind::analyserStepped, 0, 6.0, 125.0f, 8.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << nameOf (c.kind) << ": keys " << c.keys << " from " << c.start << " by " << c.pixelsUp);
        start (c.kind, c.start);
        auto& m = mouse (c.kind);
        // Since y grows downwards, a drag upwards subtracts from this value.
        const float y = centre (c.kind);

        m.press (y, y, c.keys);
        // In ten moves, so the anchor is used throughout and not only at the end.
        for (int i = 1; i <= 10; ++i)
            m.dragTo (y - c.pixelsUp * (float) i / 10.0f, c.keys);
        m.release (c.keys);

        EXPECT_NEAR (knob (c.kind).getValue(), c.expected, tolerance (c.kind));
        if (c.kind == Kind::frontPanel)
        {
            EXPECT_NEAR (modelValue(), c.expected, 1e-4);
            // Every step reached the model inside the press's one gesture.
            ASSERT_GE (recorder.events.size(), 3u);
            // With a start first, an end last and two such events in all, there can be only one
            // gesture.
            EXPECT_EQ (recorder.events.front().kind, S);
            EXPECT_EQ (recorder.events.back().kind, E);
            EXPECT_EQ (recorder.count (S) + recorder.count (E), 2);
        }
    }
}

TEST_F (KnobKinds, TurningBackFromPastAnEnd)
{
    // The front panel's anchor follows the pointer past an end, so turning back moves at once;
    // the analyser's stays at the press, so the value holds until the pointer is back in range.
    struct Case
    {
        Kind kind;
        double start;
        float pixelsUp, thenUp;
        double expected;
    } cases[] = {
        {Kind::frontPanel, 0.0, 700.0f, 650.0f, 9.0},
        {Kind::analyser, 0.5, 700.0f, 650.0f, 1.0},
        {Kind::analyser, 0.5, 700.0f, 100.0f, 0.9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << nameOf (c.kind) << ": back to " << c.thenUp);
        start (c.kind, c.start);
        const float y = centre (c.kind);
        mouse (c.kind).press (y, y);
        mouse (c.kind).dragTo (y - c.pixelsUp);
        EXPECT_FLOAT_EQ ((float) knob (c.kind).getValue(), (float) knob (c.kind).getMaximum());
        mouse (c.kind).dragTo (y - c.thenUp);
        EXPECT_NEAR (knob (c.kind).getValue(), c.expected, tolerance (c.kind));
        mouse (c.kind).release();
    }
}

TEST_F (KnobKinds, NoMovementBeforeTheFrameworkSeesADrag)
{
    for (const auto& [kind, value] : {std::pair{Kind::frontPanel, 3.0}, std::pair{Kind::analyser, 0.3}})
    {
        SCOPED_TRACE (nameOf (kind));
        start (kind, value);
        const float y = centre (kind);
        mouse (kind).press (y, y);
        // The last argument makes this a move that does not yet count as a drag.
        mouse (kind).dragTo (y - 100, 0, false);
        mouse (kind).release();
        EXPECT_FLOAT_EQ ((float) knob (kind).getValue(), (float) value);
        if (kind == Kind::frontPanel)
        {
            // The press still opens a gesture and the release closes it, with no value change in
            // between.
            EXPECT_EQ (kinds(), (std::vector<Event::Kind>{S, E}));
        }
    }
}

// A changed modifier restarts the count from the current value and pointer. On the front panel 100
// px give 2.0, the next 100 in fine mode add 0.5 and the last 100 in normal mode add 2.0, so 4.5.
// Counting from the press with the new factor would make the value jump.
TEST_F (KnobKinds, FineModifierChangedMidDragContinuesWithoutAJump)
{
    // Pixels up from the press and the value there: plain, then fine from the second step on,
    // then plain again from the fourth.
    struct Case
    {
        Kind kind;
        float up[5];
        double value[5];
    } cases[] = {
        {Kind::frontPanel, {100, 100, 200, 200, 300}, {2.0, 2.0, 2.5, 2.5, 4.5}},
        {Kind::analyser, {50, 50, 100, 100, 150}, {0.2, 0.2, 0.22, 0.22, 0.42}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c.kind));
        start (c.kind, 0.0);
        auto& k = knob (c.kind);
        auto& m = mouse (c.kind);
        const float y = centre (c.kind);

        m.press (y, y);
        m.dragTo (y - c.up[0]);
        EXPECT_NEAR (k.getValue(), c.value[0], tolerance (c.kind));

        k.modifierKeysChanged (juce::ModifierKeys (shift | left));
        // The pointer is where it was and only the modifier differs, so the value must hold.
        m.dragTo (y - c.up[1], shift);
        EXPECT_NEAR (k.getValue(), c.value[1], tolerance (c.kind));
        m.dragTo (y - c.up[2], shift);
        EXPECT_NEAR (k.getValue(), c.value[2], tolerance (c.kind));

        k.modifierKeysChanged (juce::ModifierKeys (left));
        m.dragTo (y - c.up[3]);
        EXPECT_NEAR (k.getValue(), c.value[3], tolerance (c.kind));
        m.dragTo (y - c.up[4]);
        EXPECT_NEAR (k.getValue(), c.value[4], tolerance (c.kind));
        m.release();
    }
}

// The analyser's values in order: 0.1, reset to 0.75, plus 25 / 250 gives 0.85, plus a tenth of
// that step gives 0.86, and reset to 0.75 again.
TEST_F (KnobKinds, ResetPressSetsTheResetValueIgnoresDragsAndTheNextPressDragsAgain)
{
    struct Case
    {
        Kind kind;
        double start, reset;
        float nextPixelsUp;
        double afterNextDrag, afterFineDrag;
    } cases[] = {
        {Kind::frontPanel, 7.0, 0.0, 100.0f, 2.0, 2.5},
        {Kind::analyser, 0.1, 0.75, 25.0f, 0.85, 0.86},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c.kind));
        start (c.kind, c.start);
        auto& k = knob (c.kind);
        auto& m = mouse (c.kind);
        const float y = centre (c.kind);

        m.press (y, y, ctrl);
        EXPECT_FLOAT_EQ ((float) k.getValue(), (float) c.reset);
        // A move to the top edge is over 30 px for both kinds and would raise the value if it
        // counted as a drag.
        m.dragTo (0, ctrl);
        EXPECT_FLOAT_EQ ((float) k.getValue(), (float) c.reset);
        m.release();

        m.press (y, y);
        m.dragTo (y - c.nextPixelsUp);
        m.release();
        EXPECT_NEAR (k.getValue(), c.afterNextDrag, tolerance (c.kind));

        // With the modifiers chosen for other hosts, Alt resets and Ctrl is fine.
        k.resetModifier = alt;
        // Each kind appears once in the table, so the exchanged modifiers do not reach another
        // case.
        k.fineModifier = ctrl;
        m.press (y, y, ctrl);
        m.dragTo (y - c.nextPixelsUp, ctrl);
        m.release();
        EXPECT_NEAR (k.getValue(), c.afterFineDrag, tolerance (c.kind));
        m.press (y, y, alt);
        m.release();
        EXPECT_FLOAT_EQ ((float) k.getValue(), (float) c.reset);
    }
}

// A wheel delta of 1 is 0.15 of the range, times the fine factor with Shift, then snapped and
// limited. For the analyser, delta 2 with Shift is 2 * 0.15 * 0.1 = 0.03, so 0.53. A step below
// one interval counts as one: delta 0.01 on the front panel is 0.015 but moves the value by 0.1.
TEST_F (KnobKinds, WheelStepsAreAtLeastOneInterval)
{
    struct Case
    {
        Kind kind;
        double start;
        float deltaY, deltaX;
        int keys;
        bool reversed;
        double expected;
    } cases[] = {
        {Kind::frontPanel, 5.0, 0.01f, 0.0f, 0, false, 5.1}, // tiny step: one interval
        {Kind::frontPanel, 5.0, -0.01f, 0.0f, 0, false, 4.9},
        {Kind::frontPanel, 5.0, 1.0f, 0.0f, 0, false, 6.5},     // 0.15 of the travel
        {Kind::frontPanel, 5.0, 1.0f, 0.0f, shift, false, 5.4}, // a quarter of 1.5, snapped
        {Kind::frontPanel, 5.0, 0.0f, 1.0f, 0, false, 3.5},     // horizontal wheel counts negated
        {Kind::frontPanel, 5.0, 1.0f, 0.0f, 0, true, 3.5},      // reversed wheel
        {Kind::frontPanel, 9.9, 1.0f, 0.0f, 0, false, 10.0},    // limited at the end
        {Kind::analyser, 0.5, 1.0f, 0.0f, 0, false, 0.65},
        {Kind::analyser, 0.5, 2.0f, 0.0f, shift, false, 0.53},
        {Kind::analyser, 0.5, 0.001f, 0.0f, 0, false, 0.51},
        {Kind::analyser, 0.5, -1.0f, 0.0f, 0, false, 0.35},
        {Kind::analyser, 0.5, 0.0f, -1.0f, 0, false, 0.65}, // to the left counts as up
        {Kind::analyser, 0.65, 1.0f, 0.0f, 0, true, 0.5},
        {Kind::analyserStepped, 8.0, 1.0f, 0.0f, 0, false, 9.0}, // snapped to the steps
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << nameOf (c.kind) << ": from " << c.start << " dy " << c.deltaY << " dx " << c.deltaX);
        start (c.kind, c.start);
        mouse (c.kind).wheel (c.deltaY, c.keys, false, c.deltaX, c.reversed);
        if (c.kind == Kind::frontPanel)
        {
            // Each step is a gesture of its own and reaches the model at once.
            EXPECT_NEAR (modelValue(), c.expected, 1e-4);
            EXPECT_EQ (kinds(), (std::vector<Event::Kind>{S, V, E}));
        }
        EXPECT_NEAR (knob (c.kind).getValue(), c.expected, tolerance (c.kind));
    }
}

// One step up from the minimum is 0.15 of the range, so 1.5 or 0.15. The four turns after it must
// change nothing: one repeats the time stamp of the turn before, and three come with a mouse
// button held.
TEST_F (KnobKinds, WheelDoesNothingAtTheEndsOnRepeatsOrWithAButtonHeld)
{
    struct Case
    {
        Kind kind;
        double oneStepFromMinimum;
    } cases[] = {{Kind::frontPanel, 1.5}, {Kind::analyser, 0.15}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (nameOf (c.kind));
        auto& k = knob (c.kind);
        auto& m = mouse (c.kind);

        start (c.kind, k.getMaximum());
        m.wheel (1.0f);
        m.wheel (1.0f, shift);
        EXPECT_FLOAT_EQ ((float) k.getValue(), (float) k.getMaximum());
        start (c.kind, k.getMinimum());
        m.wheel (-1.0f);
        EXPECT_FLOAT_EQ ((float) k.getValue(), (float) k.getMinimum());
        // A turn outwards at the end must not open a gesture either.
        EXPECT_TRUE (recorder.events.empty());

        m.wheel (1.0f);
        EXPECT_NEAR (k.getValue(), c.oneStepFromMinimum, tolerance (c.kind));
        m.wheel (1.0f, 0, true); // same time stamp
        m.wheel (1.0f, left);
        m.wheel (1.0f, right);
        m.wheel (1.0f, shift | left);
        EXPECT_NEAR (k.getValue(), c.oneStepFromMinimum, tolerance (c.kind));
        if (c.kind == Kind::frontPanel)
        {
            EXPECT_EQ (recorder.count (S), 1);
        }
    }
}

// The data puts the circle's centre at (size - 1) / 2 with a radius of the same length and the rim
// outside. For 117 px that is 58: (17, 17) is 41 away on both axes, 57.98 in all, and hits, while
// (16, 16) at 59.4 misses. For 75 px it is 37, so (37, 1) hits and (37, 0) misses.
TEST_F (KnobKinds, OnlyPointsInsideTheCircleHit)
{
    struct Case
    {
        Kind kind;
        int x, y;
        bool hits;
    } cases[] = {
        {Kind::frontPanel, 58, 58, true},
        {Kind::frontPanel, 1, 58, true},
        {Kind::frontPanel, 115, 58, true},
        {Kind::frontPanel, 58, 1, true},
        {Kind::frontPanel, 17, 17, true}, // distance under 58
        {Kind::frontPanel, 0, 58, false},
        {Kind::frontPanel, 116, 58, false},
        {Kind::frontPanel, 58, 0, false}, // exactly 58
        {Kind::frontPanel, 16, 16, false},
        {Kind::frontPanel, 0, 0, false},
        {Kind::frontPanel, 116, 116, false},
        {Kind::frontPanel, 100, 100, false},
        {Kind::analyser, 37, 37, true},
        {Kind::analyser, 2, 2, false},
        {Kind::analyser, 72, 72, false},
        {Kind::analyser, 37, 1, true},
        {Kind::analyser, 37, 0, false},
        {Kind::analyser, 0, 37, false},
        {Kind::analyser, 73, 37, true},
        {Kind::analyser, 74, 37, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (knob (c.kind).hitTest (c.x, c.y), c.hits) << nameOf (c.kind) << ": " << c.x << ", " << c.y;
}

// Button flags are dropped and key flags kept. In JUCE the command modifier is the same flag as
// Ctrl on Windows and Linux and a separate one on macOS; the last case holds for both.
TEST (KnobModifiers, KeyboardModifiersLeaveOutEveryMouseButton)
{
    struct Case
    {
        int flags, keys;
    } cases[] = {
        {0, 0},
        {left | right | juce::ModifierKeys::middleButtonModifier, 0},
        {shift | left, shift},
        {ctrl | alt | right, ctrl | alt},
        {juce::ModifierKeys::commandModifier | shift, juce::ModifierKeys::commandModifier | shift},
    };
    for (const auto& c : cases)
        EXPECT_EQ (qvtolm::KnobSlider::keyboardModifiersOf (juce::ModifierKeys (c.flags)), c.keys) << c.flags;
}
