#include "controls/PanelKnob.h"
#include "controls/PanelLookAndFeel.h"
#include "controls/ValueParser.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

// A knob whose cap lives in a look and feel, as the concrete knobs bind theirs.
struct CappedKnob : qvtolm::PanelKnob
{
    qvtolm::PanelLookAndFeel* capLookAndFeel = nullptr;
    int capIndex = -1;
    CapBinding getCapBinding() const override { return {capLookAndFeel, capIndex}; }
};

// The equaliser knobs' text functions: one decimal, typed text read with no unit, a rejected
// text keeping the value.
void installEqualiserTextFunctions (juce::Slider& knob)
{
    knob.textFromValueFunction = [] (double v)
    { return juce::String (v, 1); };
    knob.valueFromTextFunction = [&knob] (const juce::String& typed)
    {
        auto text = typed;
        return qvtolm::parseValueWithUnit (text, {}) ? text.getDoubleValue() : knob.getValue();
    };
}

struct KnobFixture : testing::Test
{
    KnobFixture()
    {
        knob.setSize (117, 117);
        installEqualiserTextFunctions (knob);
    }

    void attach (int index, float startValue)
    {
        model.setAutomatableValue (nullptr, index, startValue);
        knob.attachToParameter (model, index);
        model.addAutomatableListener (&recorder, index, true);
    }

    float modelValue (int index = qvtolm::Param::loBoost) const { return model.getAutomatableValue (index); }

    // The recorded kinds, in order, for checking that values fall inside gestures.
    std::vector<Event::Kind> kinds() const
    {
        std::vector<Event::Kind> out;
        for (auto& e : recorder.events)
            out.push_back (e.kind);
        return out;
    }

    void type (const juce::String& text)
    {
        knob.mouseDoubleClick (mouse.event ({58, 58}, {}, false, 2));
        auto* editor = knob.getValueLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        knob.getValueLabel().hideEditor (false);
    }

    qvtolm::PluginInstance instance;
    qvtolm::EqualiserParamsManager& model = instance.getParamsManager();
    RecordingListener recorder;
    CappedKnob knob;
    qvtest::SyntheticMouse mouse{knob};
};

const auto S = Event::gestureStart;
const auto V = Event::valueChange;
const auto E = Event::gestureEnd;
} // namespace

TEST_F (KnobFixture, DragPastTheEndHoldsTheValueTurnsTheCapAndComesBackAtOnce)
{
    qvtolm::PanelLookAndFeel laf;
    knob.capLookAndFeel = &laf;
    knob.capIndex = laf.registerKnob();
    attach (qvtolm::Param::loBoost, 0.0f);

    mouse.press (58, 58);
    mouse.dragTo (58 - 200); // one full turn of the cap
    EXPECT_NEAR (laf.getCapPhase (knob.capIndex), 0.0f, 1e-6);
    mouse.dragTo (58 - 250);
    EXPECT_NEAR (laf.getCapPhase (knob.capIndex), 0.25f, 1e-6);

    mouse.dragTo (58 - 700);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 10.0f);
    EXPECT_NEAR (laf.getCapPhase (knob.capIndex), 0.5f, 1e-6); // 700 px: 3.5 turns

    mouse.dragTo (58 - 650); // 50 px back: no dead zone
    EXPECT_NEAR (knob.getValue(), 9.0f, 1e-4);
    EXPECT_NEAR (laf.getCapPhase (knob.capIndex), 0.25f, 1e-6);

    mouse.dragTo (58 + 900); // far below the start: held at 0, then back up at once
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 0.0f);
    mouse.dragTo (58 + 850);
    EXPECT_NEAR (knob.getValue(), 1.0f, 1e-4);
    mouse.release();
    EXPECT_NEAR (modelValue(), 1.0f, 1e-4);
}

TEST_F (KnobFixture, ResetClickSetsTheDefaultInsideThePressGestureAndIgnoresDrags)
{
    // HPF FREQUENCY resets to its default of 20 Hz, not to the start of some other range.
    attach (qvtolm::Param::hpfFrequency, 120.0f);
    EXPECT_FLOAT_EQ (knob.getResetValue(), 20.0f);

    mouse.press (58, 58, ctrl);
    mouse.dragTo (58 - 300);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 20.0f);
    mouse.release();
    qvtest::pumpMessages (20); // nothing may arrive after the gesture's end

    EXPECT_FLOAT_EQ (modelValue (qvtolm::Param::hpfFrequency), 20.0f);
    EXPECT_EQ (kinds(), (std::vector<Event::Kind>{S, V, E}));

    // The next press is an ordinary drag again.
    recorder.clear();
    mouse.press (58, 58);
    mouse.dragTo (58 - 100);
    mouse.release();
    EXPECT_NEAR (modelValue (qvtolm::Param::hpfFrequency), 66.0f, 1e-3);

    // With the modifiers the editor picks for other hosts, Alt resets and Ctrl is fine.
    knob.resetModifier = alt;
    knob.fineModifier = ctrl;
    mouse.press (58, 58, ctrl);
    mouse.dragTo (58 - 100, ctrl);
    mouse.release();
    EXPECT_NEAR (modelValue (qvtolm::Param::hpfFrequency), 77.5f, 1e-3);
    mouse.press (58, 58, alt);
    mouse.release();
    EXPECT_FLOAT_EQ (modelValue (qvtolm::Param::hpfFrequency), 20.0f);
}

TEST_F (KnobFixture, AClickInACornerGoesToWhatLiesBelow)
{
    juce::Component parent;
    parent.setSize (200, 200);
    parent.setVisible (true);
    parent.addAndMakeVisible (knob);
    knob.setTopLeftPosition (10, 10);
    EXPECT_EQ (parent.getComponentAt (12, 12), &parent);
    EXPECT_EQ (parent.getComponentAt (68, 68), &knob);
}

TEST_F (KnobFixture, TypedValuesAreSetWithoutAGestureAndTheLabelShowsTheValue)
{
    struct Case
    {
        const char* typed;
        float expected;
        const char* label;
    } cases[] = {
        {"7,5", 7.5f, "7.5"},
        {"2*3", 6.0f, "6.0"},
        {"12", 10.0f, "10.0"},   // limited to the range
        {"9.96", 10.0f, "10.0"}, // snaps to the current value: the label must not keep "9.96"
        {"4.04", 4.0f, "4.0"},
        {"4.0 ", 4.0f, "4.0"},
        {"loud", 4.0f, "4.0"},                                      // refused: value and label as they were
        {"99999999999999999999999999999999999999*99", 4.0f, "4.0"}, // not finite: refused
    };
    juce::Component parent;
    knob.addToParent (parent, true);
    attach (qvtolm::Param::loBoost, 0.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        type (c.typed);
        qvtest::pumpUntil ([&]
                           { return std::abs (modelValue() - c.expected) < 1e-4f; },
                           200);
        EXPECT_NEAR (modelValue(), c.expected, 1e-4);
        EXPECT_EQ (knob.getValueLabel().getText(), juce::String (c.label));
    }
    EXPECT_EQ (recorder.count (S) + recorder.count (E), 0);
}

TEST_F (KnobFixture, AttachShowsTheModelValueAndModelChangesAreNotEchoed)
{
    model.setAutomatableValue (nullptr, qvtolm::Param::gain, -3.3f);
    model.addAutomatableListener (&recorder, qvtolm::Param::gain, true);
    knob.attachToParameter (model, qvtolm::Param::gain);

    EXPECT_FLOAT_EQ ((float) knob.getValue(), -3.3f);
    EXPECT_EQ (knob.getMinimum(), -8.0);
    EXPECT_EQ (knob.getMaximum(), 8.0);
    EXPECT_NEAR (knob.getInterval(), 0.1, 1e-6);
    EXPECT_EQ (knob.getValueLabel().getText(), "-3.3");
    EXPECT_TRUE (recorder.events.empty());

    // A change from elsewhere (the recorder as its source, so any event is an echo).
    model.setAutomatableValue (&recorder, qvtolm::Param::gain, 6.2f);
    EXPECT_FLOAT_EQ ((float) knob.getValue(), 6.2f);
    EXPECT_EQ (knob.getValueLabel().getText(), "6.2");
    model.setAutomatableValue (&recorder, qvtolm::Param::gain, 6.2f);
    qvtest::pumpMessages (20);
    EXPECT_TRUE (recorder.events.empty());
}

TEST_F (KnobFixture, ValueLabelShowsOnHoverAndPressAndStaysWhileEdited)
{
    juce::Component parent;
    knob.addToParent (parent, true);
    attach (qvtolm::Param::loBoost, 0.0f);
    auto& label = knob.getValueLabel();
    ASSERT_EQ (label.getParentComponent(), &parent);
    EXPECT_TRUE (knob.isVisible());
    EXPECT_FALSE (label.isVisible());

    knob.mouseEnter (mouse.event ({58, 58}, {}, false));
    EXPECT_TRUE (label.isVisible());
    knob.mouseExit (mouse.event ({200, 58}, {}, false));
    EXPECT_FALSE (label.isVisible());
    mouse.press (58, 58);
    EXPECT_TRUE (label.isVisible());
    mouse.release();
    knob.mouseExit (mouse.event ({200, 58}, {}, false));

    knob.mouseDoubleClick (mouse.event ({58, 58}, {}, false, 2));
    ASSERT_TRUE (label.isBeingEdited());
    EXPECT_TRUE (label.isVisible());
    EXPECT_TRUE (label.getCurrentTextEditor()->getJustificationType().testFlags (juce::Justification::horizontallyCentred));
    knob.mouseExit (mouse.event ({200, 58}, {}, false));
    EXPECT_TRUE (label.isVisible()); // leaving the knob does not end the typing
    label.hideEditor (true);
    EXPECT_FALSE (label.isVisible()); // the pointer is not over the knob
}

TEST_F (KnobFixture, GesturesStayBalanced)
{
    attach (qvtolm::Param::loBoost, 0.0f);
    mouse.release(); // a release without a press closes nobody's gesture
    model.beginParameterGesture (nullptr, qvtolm::Param::loBoost);
    mouse.release();
    EXPECT_EQ (model.getGestureDepth (qvtolm::Param::loBoost), 1);
    model.endParameterGesture (nullptr, qvtolm::Param::loBoost);

    {
        CappedKnob pressed;
        pressed.attachToParameter (model, qvtolm::Param::loBoost);
        qvtest::SyntheticMouse m{pressed};
        m.press (10, 10);
        EXPECT_EQ (model.getGestureDepth (qvtolm::Param::loBoost), 1);
    } // destroyed before its release
    EXPECT_EQ (model.getGestureDepth (qvtolm::Param::loBoost), 0);
}

TEST (KnobWithoutModel, DetachedOrForeignKnobsAreHarmless)
{
    juce::LookAndFeel_V4 foreign;
    qvtolm::PluginInstance instance;
    auto& model = instance.getParamsManager();

    for (int index : {-1, 42})
    {
        qvtolm::PanelKnob knob;
        knob.setLookAndFeel (&foreign);
        knob.setSize (117, 117);
        if (index != -1)
            knob.attachToParameter (model, index); // outside the table: value 0, no notifications
        EXPECT_EQ (knob.getCapKnobIndex(), -1);

        qvtest::SyntheticMouse mouse{knob};
        mouse.press (58, 58);
        mouse.dragTo (0);
        mouse.release();
        mouse.press (58, 58, ctrl);
        mouse.release();
        mouse.wheel (1.0f);
        knob.getValueLabel().setText ("0.5", juce::sendNotificationSync);
        knob.modifierKeysChanged (juce::ModifierKeys (shift));

        juce::Image image (juce::Image::ARGB, 117, 117, true);
        juce::Graphics g (image);
        knob.paintEntireComponent (g, false);
        knob.setLookAndFeel (nullptr);
    }
    for (int i = 0; i < qvtolm::Param::count; ++i)
        EXPECT_EQ (model.getGestureDepth (i), 0);
}

TEST_F (KnobFixture, PointerGoesThroughTheShownValueLabelToTheKnobUntilTypingStarts)
{
    juce::Component parent;
    parent.setSize (300, 300);
    parent.setVisible (true);
    knob.addToParent (parent, true);
    knob.setTopLeftPosition (20, 20);
    attach (qvtolm::Param::loBoost, 0.0f);
    auto& label = knob.getValueLabel();
    label.setBounds (49, 122, 58, 15); // the strip over the knob's lower edge, as the panel places it

    const juce::Point<int> strip{78, 130};
    ASSERT_TRUE (knob.hitTest (strip.x - 20, strip.y - 20));

    for (bool shown : {false, true})
    {
        label.setVisible (shown);
        EXPECT_EQ (parent.getComponentAt (strip), &knob) << "label shown " << shown;
    }

    knob.mouseDoubleClick (mouse.event ({58, 58}, {}, false, 2));
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (parent.getComponentAt (strip), editor); // while typing, the text takes the clicks
    label.hideEditor (true);
    EXPECT_EQ (parent.getComponentAt (strip), &knob);
}
