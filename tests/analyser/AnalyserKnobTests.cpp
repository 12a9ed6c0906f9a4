/*
 * Drives the analyser's choice knobs with synthetic mouse events and checks values, hover state
 * and layout. Each test gets two laid-out knobs in one parent: a nearly continuous one with a
 * value label and a stepped one without. Choices lie evenly across a knob's range and can be
 * picked by the dots on the knob or by the text labels around it, which are components of their
 * own. Tests that need another size or set of choices build their own knob.
 */
#include "analyser/AnalyserChoiceKnob.h"
#include "support/MessagePump.h"
#include "support/SyntheticMouse.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// A 0..1 knob like the window's SPEED knob, and a stepped one like RESOLUTION.
struct AnalyserKnob : testing::Test
{
    AnalyserKnob()
    {
        // The last argument decides whether the knob uses a value label: true here, false for
        // RESOLUTION, whose value label never gets a parent.
        speed.configureChoiceKnob ("SPEED", {"slow", "fast"}, 0.0f, 1.0f, 0.01f, 0.75f, 0.1f, true);
        speed.textFromValueFunction = [] (double v)
        { return juce::String ((float) v * 100.0f, 0) + "%"; };
        speed.setBoundsAndLayout (320, 50, 75, 75);
        speed.addToParent (parent);

        resolution.configureChoiceKnob ("RESOLUTION", {"min", "low", "med", "high", "max"}, 6.0f, 10.0f, 1.0f, 8.0f, 0.1f, false);
        resolution.setBoundsAndLayout (180, 50, 75, 75);
        resolution.addToParent (parent);
        parent.setSize (720, 200);
    }

    juce::Component parent;
    qvtolm::AnalyserChoiceKnob speed;
    qvtolm::AnalyserChoiceKnob resolution;
    // The mice are built from the knobs, so they must be declared after them.
    qvtest::SyntheticMouse speedMouse{speed};
    qvtest::SyntheticMouse resolutionMouse{resolution};
};

juce::Point<float> centreOf (const juce::Rectangle<int>& r)
{
    // Converted to float before taking the centre, so that odd sizes keep their half pixel: a
    // width of 75 has its centre at 37.5, not 37.
    return r.toFloat().getCentre();
}
} // namespace

TEST_F (AnalyserKnob, PressOnAChoiceDotSelectsThatChoiceWithoutDragging)
{
    const auto& marks = resolution.getKnobLookAndFeel().getChoiceMarkPaths();
    ASSERT_EQ (marks.size(), 5);
    for (int j = 0; j < 5; ++j)
    {
        // The start must differ from the target 6 + j, or a press that did nothing would pass.
        // Only j = 2 has the target 8, so it starts from 6.
        resolution.setValue (j == 2 ? 6.0 : 8.0, juce::dontSendNotification);
        const auto dot = marks[j].getBounds().getCentre();
        resolution.mouseMove (resolutionMouse.event (dot, {}, false));
        EXPECT_EQ (resolution.getHoveredChoice(), j);
        resolutionMouse.press (dot.x, dot.y);
        // A drag this long would move the value if the press had begun one; the value must stay on
        // the chosen dot.
        resolutionMouse.dragTo (dot.y - 100);
        resolutionMouse.release();
        EXPECT_FLOAT_EQ ((float) resolution.getValue(), (float) 6.0 + j);
    }

    // Away from the dots the press drags.
    resolution.mouseMove (resolutionMouse.event ({37, 37}, {}, false));
    EXPECT_EQ (resolution.getHoveredChoice(), -1);
    resolution.setValue (6.0, juce::dontSendNotification);
    resolutionMouse.press (37, 37);
    // Half the range for 125 pixels upwards: 6 + 4 * 125 / 250 = 8, so the full range takes 250
    // pixels.
    resolutionMouse.dragTo (37 - 125);
    resolutionMouse.release();
    EXPECT_FLOAT_EQ ((float) resolution.getValue(), (float) 8.0);
}

TEST_F (AnalyserKnob, ClickingAChoiceTextSetsExactlyItsValue)
{
    struct Case
    {
        qvtolm::AnalyserChoiceKnob* knob;
        int choice;
        double start, expected;
    };
    // Choice i has the value min + i * (max - min) / (n - 1), so choice 1 of RESOLUTION is 6 + 1 *
    // 4 / 4 = 7. Each start value differs from the expected one.
    const Case cases[] = {{&speed, 1, 0.37, 1.0}, {&speed, 0, 0.37, 0.0}, {&resolution, 1, 10.0, 7.0}, {&resolution, 4, 6.0, 10.0}};
    for (const auto& c : cases)
    {
        c.knob->setValue (c.start, juce::dontSendNotification);
        auto* label = c.knob->getChoiceLabel (c.choice);
        ASSERT_NE (label, nullptr);
        qvtest::SyntheticMouse labelMouse{*label};
        // The value is set on the press itself; no release follows.
        labelMouse.press (5, 5);
        EXPECT_FLOAT_EQ ((float) c.knob->getValue(), (float) c.expected) << c.knob->getCaption().getText() << " " << c.choice;
    }

    // Before the first layout the labels have no owner and do nothing.
    qvtolm::AnalyserChoiceKnob fresh;
    fresh.configureChoiceKnob ("ZOOM", {"120dB", "90dB", "60dB", "30dB"}, -120.0f, -30.0f, 0.1f, -90.0f, 0.1f, true);
    fresh.setValue (-100.0, juce::dontSendNotification);
    qvtest::SyntheticMouse freshLabel{*fresh.getChoiceLabel (2)};
    freshLabel.press (1, 1);
    EXPECT_FLOAT_EQ ((float) fresh.getValue(), (float) -100.0);
    // A label's value is already known after configuring, before any layout: -120 + 2 * 90 / 3 =
    // -60.
    EXPECT_DOUBLE_EQ (fresh.getChoiceLabel (2)->getChoiceValue(), -60.0);
}

TEST_F (AnalyserKnob, ChoiceLabelsSitOnRingsThatWidenTowardsTheEnds)
{
    struct Case
    {
        juce::StringArray choices;
        std::vector<float> factors;
    };
    // Factors are distances from the knob's centre in units of its radius, mirrored about the
    // middle choice.
    const Case cases[] = {
        {{"a", "b"}, {1.3f, 1.3f}},
        {{"a", "b", "c"}, {1.3f, 1.15f, 1.3f}},
        {{"a", "b", "c", "d"}, {1.3f, 1.25f, 1.25f, 1.3f}},
        {{"a", "b", "c", "d", "e"}, {1.3f, 1.25f, 1.15f, 1.25f, 1.3f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.choices.size());
        qvtolm::AnalyserChoiceKnob knob;
        knob.configureChoiceKnob ("X", c.choices, 0.0f, 1.0f, 0.01f, 0.0f, 0.1f, true);
        knob.setBoundsAndLayout (100, 200, 150, 150);
        // The knob's corner (100, 200) plus half its size of 150.
        const juce::Point<float> centre (175.0f, 275.0f);
        const int n = c.choices.size();
        for (int i = 0; i < n; ++i)
        {
            auto* label = knob.getChoiceLabel (i);
            EXPECT_EQ (label->getOwner(), &knob);
            EXPECT_EQ (label->getWidth(), 80);
            EXPECT_EQ (label->getHeight(), 36);
            const auto at = centreOf (label->getBounds());
            // With a radius of 75, a factor of 1.3 means 97.5 pixels and 1.15 means 86.25. The
            // tolerance allows for label bounds being whole pixels.
            EXPECT_NEAR (at.getDistanceFrom (centre), c.factors[(size_t) i] * 75.0f, 1.5f) << i;
            // The end labels are justified towards the knob: the first, on its left, to the right,
            // and the last to the left.
            const auto expectedJustification = i == 0       ? juce::Justification::centredRight
                                               : i == n - 1 ? juce::Justification::centredLeft
                                                            : juce::Justification::centred;
            EXPECT_EQ (label->getJustificationType(), expectedJustification) << i;
            EXPECT_FLOAT_EQ (label->getFont().getHeight(), 22.0f);
        }
        // The first label lies lower left, the last lower right.
        EXPECT_LT (centreOf (knob.getChoiceLabel (0)->getBounds()).x, centre.x);
        // y grows downwards, so a greater y is lower on the screen.
        EXPECT_GT (centreOf (knob.getChoiceLabel (0)->getBounds()).y, centre.y);
        EXPECT_GT (centreOf (knob.getChoiceLabel (n - 1)->getBounds()).x, centre.x);
    }
}

TEST_F (AnalyserKnob, LayoutPlacesKnobCaptionAndValueLabel)
{
    // A non-square area takes the smaller side for the knob.
    qvtolm::AnalyserChoiceKnob wide;
    wide.configureChoiceKnob ("SLOPE", {"-6dB", "-3dB", "0dB", "3dB", "6dB"}, -6.0f, 6.0f, 0.1f, 0.0f, 0.1f, true);
    wide.setBoundsAndLayout (460, 50, 90, 75);
    EXPECT_EQ (wide.getBounds(), juce::Rectangle<int> (460, 50, 75, 75));
    EXPECT_EQ (wide.getKnobLookAndFeel().getSize(), 75);

    // Captions of up to five characters take the layout width, longer ones 40k more.
    EXPECT_EQ (speed.getCaption().getBounds(), juce::Rectangle<int> (320, 15, 75, 20));
    // Ten characters, so the width is 75 + 40 = 115, and x moves 20 to the left of 180 to keep the
    // caption centred on the knob.
    EXPECT_EQ (resolution.getCaption().getBounds(), juce::Rectangle<int> (160, 15, 115, 20));
    EXPECT_FLOAT_EQ (speed.getCaption().getFont().getHeight(), 17.0f);

    // Starts at the knob's lower edge, 50 + 75 = 125, and is 18 wider than the knob, 9 on each
    // side.
    EXPECT_EQ (speed.getValueLabel().getBounds(), juce::Rectangle<int> (311, 125, 93, 24));
    EXPECT_FLOAT_EQ (speed.getValueLabel().getFont().getHeight(), 17.0f);

    // At 1.5 times the size every part scales.
    qvtolm::AnalyserChoiceKnob big;
    big.configureChoiceKnob ("RESOLUTION", {"min", "max"}, 0.0f, 1.0f, 1.0f, 0.0f, 0.1f, true);
    big.setBoundsAndLayout (270, 75, 112, 112);
    // The extra width for a long caption grows from 40 to 60: 112 + 60 = 172, starting 30 to the
    // left of 270.
    EXPECT_EQ (big.getCaption().getBounds(), juce::Rectangle<int> (240, 23, 172, 30));
    EXPECT_EQ (big.getValueLabel().getBounds(), juce::Rectangle<int> (256, 187, 140, 36));
}

TEST_F (AnalyserKnob, AddToParentAddsTheValueLabelHiddenAndOnlyWhenUsed)
{
    EXPECT_EQ (speed.getParentComponent(), &parent);
    EXPECT_TRUE (speed.isVisible());
    EXPECT_TRUE (speed.getCaption().isVisible());
    for (int i = 0; i < speed.getNumChoices(); ++i)
        EXPECT_TRUE (speed.getChoiceLabel (i)->isVisible());
    EXPECT_EQ (speed.getValueLabel().getParentComponent(), &parent);
    EXPECT_FALSE (speed.getValueLabel().isVisible());
    EXPECT_EQ (resolution.getValueLabel().getParentComponent(), nullptr);

    // The value label shows on entering, on a press, and hides on leaving; RESOLUTION has none.
    speed.mouseEnter (speedMouse.event ({37, 37}, {}, false));
    EXPECT_TRUE (speed.getValueLabel().isVisible());
    // (90, 90) lies outside the 75-pixel knob.
    speed.mouseExit (speedMouse.event ({90, 90}, {}, false));
    EXPECT_FALSE (speed.getValueLabel().isVisible());
    // The label was hidden by the exit above, so it is the press that shows it again, and the
    // release leaves it showing.
    speedMouse.press (37, 37);
    speedMouse.release();
    EXPECT_TRUE (speed.getValueLabel().isVisible());

    resolution.mouseEnter (resolutionMouse.event ({37, 37}, {}, false));
    // On a knob with a value label a double click opens the text editor; here it must neither show
    // the label nor open one.
    resolutionMouse.doubleClick (37, 37);
    EXPECT_FALSE (resolution.getValueLabel().isVisible());
    EXPECT_EQ (resolution.getValueLabel().getCurrentTextEditor(), nullptr);
}

TEST_F (AnalyserKnob, ValueLabelShowsTheValueAndTakesTypedText)
{
    // Sent synchronously, so the label's text is up to date by the next line.
    speed.setValue (0.75, juce::sendNotificationSync);
    EXPECT_EQ (speed.getValueLabel().getText(), "75%");

    // Types as a user would: a double click on the knob opens the label's editor, and hideEditor
    // (false) commits the text instead of discarding it. A failed assertion leaves only this
    // lambda, not the test.
    auto type = [this] (const juce::String& text)
    {
        speedMouse.doubleClick (37, 37);
        auto* editor = speed.getValueLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->setText (text, false);
        speed.getValueLabel().hideEditor (false);
    };

    // Without a typed-value function the leading number is taken.
    type ("0.4 or so");
    EXPECT_NEAR (speed.getValue(), 0.4, 1.0e-6);
    // The label's new text may arrive by message, so messages are pumped before it is read.
    qvtest::pumpMessages();
    EXPECT_EQ (speed.getValueLabel().getText(), "40%");

    speed.valueFromTextFunction = [] (const juce::String& text)
    { return text.getDoubleValue() / 100.0; };
    // With the function set, "25" is read as a percentage, 25 / 100 = 0.25; the default reading
    // would take it as 25, far beyond the range.
    type ("25");
    EXPECT_NEAR (speed.getValue(), 0.25, 1.0e-6);

    // A function that gives no number keeps the value.
    speed.valueFromTextFunction = [] (const juce::String&)
    { return std::nan (""); };
    type ("x");
    // Still the 0.25 from the step before, so the NaN never reached the slider.
    EXPECT_NEAR (speed.getValue(), 0.25, 1.0e-6);
}
