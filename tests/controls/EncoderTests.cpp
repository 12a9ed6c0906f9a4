/*
 * Drives equaliser knobs with synthetic mouse events and checks what reaches the parameter model,
 * the look and feel and the components around the knob. A knob's caption, value label and
 * pictograms are its siblings in the parent view, so the tests look at where they end up when the
 * knob is bound, moved, resized or given another look and feel. Mouse input on a knob, caption or
 * pictogram changes the model, and a listener registered there records the resulting value and
 * gesture events. Knobs sharing one look and feel share its rendered images, while each has a cap
 * index of its own.
 */
#include "controls/EqualiserKnob.h"
#include "controls/PanelLookAndFeel.h"
#include "plugin/PluginInstance.h"
#include "support/ImageProbe.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>
#include <memory>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
const int equaliserKnobs[] = {qvtolm::Param::loBoost, qvtolm::Param::loCut, qvtolm::Param::hiBoostCurve,
                              qvtolm::Param::hiBoost, qvtolm::Param::hiCut, qvtolm::Param::gain};

// Counts the knob-body renders, which happen once per new knob width.
struct CountingLAF : qvtolm::PanelLookAndFeel
{
    int bodyRenders = 0;
    void renderKnobBody() override
    {
        // The base call still runs, so counting leaves the drawing as it is.
        ++bodyRenders;
        qvtolm::PanelLookAndFeel::renderKnobBody();
    }
};

// Members are destroyed in reverse order, so the knobs go first, while the view, look and feel and
// model they refer to still exist. The instance has to stay ahead of the model reference, which is
// initialised from it.
struct EncoderFixture : testing::Test
{
    // As the main view builds them: look and feel, binding, then the parent.
    qvtolm::EqualiserKnob& make (int index, juce::Rectangle<int> bounds = {200, 100, 117, 117})
    {
        // The returned reference stays valid when later calls grow the vector, because only the
        // unique_ptrs move and the knobs stay where they are on the heap.
        auto& knob = *knobs.emplace_back (std::make_unique<qvtolm::EqualiserKnob>());
        knob.setLookAndFeel (&laf);
        knob.attachToParameter (model, index);
        knob.addToParent (view, true);
        // Setting the bounds last means the siblings already exist in the parent when they are
        // laid out. The opposite order, binding after the bounds, has its own test further down.
        knob.setBounds (bounds);
        return knob;
    }

    qvtolm::PluginInstance instance;
    qvtolm::EqualiserParamsManager& model = instance.getParamsManager();
    RecordingListener recorder;
    CountingLAF laf;
    juce::Component view;
    std::vector<std::unique_ptr<qvtolm::EqualiserKnob>> knobs;
};

// Turns a missing pictogram into an empty rectangle, so it compares equal to the {} entries in the
// layout table.
juce::Rectangle<int> boundsOf (const juce::Component* c)
{
    return c != nullptr ? c->getBounds() : juce::Rectangle<int>();
}
} // namespace

TEST_F (EncoderFixture, CaptionsAndPictogramsPerParameter)
{
    struct Case
    {
        int index;
        juce::StringArray lines;
        bool pictograms;
    } cases[] = {
        {qvtolm::Param::loBoost, {"LO", "BOOST"}, false},
        {qvtolm::Param::loCut, {"LO", "CUT"}, false},
        {qvtolm::Param::hiBoostCurve, {"HI", "BOOST", "CURVE"}, true},
        {qvtolm::Param::hiBoost, {"HI", "BOOST"}, false},
        {qvtolm::Param::hiCut, {"HI", "CUT"}, false},
        {qvtolm::Param::gain, {"GAIN"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        auto& knob = make (c.index);
        EXPECT_EQ (knob.getCaption().getLines(), c.lines);
        EXPECT_EQ (knob.getCaption().getParentComponent(), &view);
        EXPECT_TRUE (knob.getCaption().isVisible());
        EXPECT_EQ (knob.getValueLabel().getParentComponent(), &view);
        // The label belongs to the parent from the start but stays hidden until the pointer
        // enters, as the caption test shows.
        EXPECT_FALSE (knob.getValueLabel().isVisible());
        EXPECT_EQ (knob.hasPictograms(), c.pictograms);
        EXPECT_EQ (knob.getNarrowPictogram() != nullptr, c.pictograms);
        EXPECT_EQ (knob.getWidePictogram() != nullptr, c.pictograms);
        if (c.pictograms)
        {
            EXPECT_EQ (knob.getNarrowPictogram()->getParentComponent(), &view);
            EXPECT_TRUE (knob.getWidePictogram()->isVisible());
        }
    }
    // Six knobs, six cap indices of their own in the shared look and feel.
    EXPECT_EQ (laf.getNumKnobs(), 6);
    // The fixture's vector keeps the knobs of earlier passes alive, so the six are registered
    // together and the indices follow the order of creation.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (knobs[(size_t) i]->getCapKnobIndex(), i);
}

TEST_F (EncoderFixture, LayoutAtWidth117AndTwice)
{
    struct Case
    {
        int index, width;
        juce::Rectangle<int> caption, label, narrow, wide;
    } cases[] = {
        // Knob at (200, 100). Caption: x - xOff, centred on the knob's height plus 2 s.
        {qvtolm::Param::loBoost, 117, {167, 152, 40, 16}, {230, 202, 58, 20}, {}, {}},
        {qvtolm::Param::loCut, 117, {172, 152, 40, 16}, {230, 202, 58, 20}, {}, {}}, // 27.5 to 28
        {qvtolm::Param::hiBoostCurve, 117, {167, 148, 40, 24}, {230, 202, 58, 20}, {195, 202, 30, 17}, {291, 202, 30, 17}},
        {qvtolm::Param::hiBoost, 117, {167, 152, 40, 16}, {230, 202, 58, 20}, {}, {}},
        {qvtolm::Param::hiCut, 117, {174, 152, 40, 16}, {230, 202, 58, 20}, {}, {}}, // 26.5 to 26
        {qvtolm::Param::gain, 117, {174, 156, 40, 8}, {230, 202, 58, 20}, {}, {}},
        {qvtolm::Param::loBoost, 234, {134, 205, 79, 32}, {258, 304, 117, 40}, {}, {}},
        {qvtolm::Param::hiBoostCurve, 234, {134, 197, 79, 48}, {258, 304, 117, 40}, {190, 305, 60, 34}, {382, 305, 60, 34}},
    };
    for (const auto& c : cases)
    {
        // Each pass leaves its knob in the view, and none of the expected positions depend on the
        // knobs made before.
        SCOPED_TRACE (testing::Message() << c.index << " at " << c.width);
        auto& knob = make (c.index, {200, 100, c.width, c.width});
        EXPECT_EQ (knob.getCaption().getTextBox(), c.caption);
        // The caption component may be larger than its text, so only containment is required.
        EXPECT_TRUE (knob.getCaption().getBounds().contains (c.caption));
        EXPECT_EQ (knob.getValueLabel().getBounds(), c.label);
        EXPECT_EQ (boundsOf (knob.getNarrowPictogram()), c.narrow);
        EXPECT_EQ (boundsOf (knob.getWidePictogram()), c.wide);
        // The height scales with the knob: 12 at width 117 and 24 at width 234.
        EXPECT_FLOAT_EQ (knob.getCaption().getFont().getHeight(), 12.0f * (float) c.width / 117.0f);

        // Moved without a change of size, the siblings follow.
        knob.setTopLeftPosition (250, 90);
        // The knob goes from (200, 100) to (250, 90), hence the shift by (50, -10).
        EXPECT_EQ (knob.getCaption().getTextBox(), c.caption.translated (50, -10));
        EXPECT_EQ (knob.getValueLabel().getBounds(), c.label.translated (50, -10));
        // An empty rectangle is compared untranslated, since translating it would move its origin
        // to (50, -10) and it would no longer equal the default one that boundsOf() returns for
        // null.
        EXPECT_EQ (boundsOf (knob.getWidePictogram()), c.wide.isEmpty() ? c.wide : c.wide.translated (50, -10));
    }
}

TEST_F (EncoderFixture, KnobImagesAreRenderedOncePerSizeForAllKnobs)
{
    for (int index : equaliserKnobs)
        make (index);
    EXPECT_EQ (laf.getKnobWidth(), 117);
    // The first knob set to 117 triggers the render; the other five find that width already in
    // place.
    EXPECT_EQ (laf.bodyRenders, 1);
    for (auto& knob : knobs)
        knob->setSize (150, 150);
    EXPECT_EQ (laf.getKnobWidth(), 150);
    EXPECT_EQ (laf.bodyRenders, 2);
}

TEST_F (EncoderFixture, DragTurnsOnlyTheDraggedKnobsCap)
{
    auto& a = make (qvtolm::Param::loBoost);
    auto& b = make (qvtolm::Param::hiCut);
    qvtest::SyntheticMouse mouse{b};
    // The press is near the middle of the 117 pixel knob. A smaller y is further up, and the drag
    // may leave the component's bounds.
    mouse.press (58, 58);
    mouse.dragTo (58 - 150);
    mouse.release();
    EXPECT_NEAR (b.getValue(), 3.0, 1e-4);
    // 150 pixels upward give a phase of 0.75, so a whole turn of the cap takes 200 pixels.
    EXPECT_NEAR (laf.getCapPhase (b.getCapKnobIndex()), 0.75f, 1e-6);
    EXPECT_FLOAT_EQ (laf.getCapPhase (a.getCapKnobIndex()), 0.0f);

    // The next drag starts from where the cap was left.
    mouse.press (58, 58);
    mouse.dragTo (58 - 50);
    // Another 50 pixels add 0.25 to the 0.75 left by the first drag, and the phase wraps from 1 to
    // 0. Starting afresh would have given 0.25.
    EXPECT_NEAR (laf.getCapPhase (b.getCapKnobIndex()), 0.0f, 1e-6);
    mouse.release();
}

TEST_F (EncoderFixture, PictogramClicksSetTheEndsWithoutAGesture)
{
    auto& knob = make (qvtolm::Param::hiBoostCurve);
    model.addAutomatableListener (&recorder, qvtolm::Param::hiBoostCurve, true);
    // Starting at 4, between the two ends, makes the first click on the wide pictogram a real
    // change.
    model.setAutomatableValue (&recorder, qvtolm::Param::hiBoostCurve, 4.0f);

    struct Case
    {
        qvtolm::Pictogram* pictogram;
        float expected;
        // The number of events expected from one click. A single event that is a value change
        // leaves no room for a gesture start or end.
        size_t events;
    } cases[] = {
        {knob.getWidePictogram(), 10.0f, 1},
        {knob.getWidePictogram(), 10.0f, 0}, // already there: the model is not told
        {knob.getNarrowPictogram(), 0.0f, 1},
        {knob.getNarrowPictogram(), 0.0f, 0},
    };
    // The cases depend on their order: the second click on a pictogram finds the value where the
    // first one put it, and so produces no event.
    for (const auto& c : cases)
    {
        recorder.clear();
        qvtest::SyntheticMouse mouse{*c.pictogram};
        mouse.press (5, 5, juce::ModifierKeys::ctrlModifier); // any modifiers
        // Runs the message loop before counting, so events delivered through it are included.
        qvtest::pumpMessages (20);
        EXPECT_FLOAT_EQ (model.getAutomatableValue (qvtolm::Param::hiBoostCurve), c.expected);
        // Asserted and not merely expected, because the first event is read next.
        ASSERT_EQ (recorder.events.size(), c.events);
        if (c.events > 0)
        {
            EXPECT_EQ (recorder.events[0].kind, Event::valueChange);
        }
    }
}

// Reads the rendered pictograms at knob width 234, where they are 60 by 34 pixels, twice their
// size at width 117.
TEST_F (EncoderFixture, PictogramsDrawANarrowTallAndAWideLowBump)
{
    auto& knob = make (qvtolm::Param::hiBoostCurve, {200, 100, 234, 234});
    const auto& narrow = knob.getNarrowPictogram()->getImage();
    const auto& wide = knob.getWidePictogram()->getImage();
    ASSERT_EQ (narrow.getBounds(), juce::Rectangle<int> (0, 0, 60, 34));
    ASSERT_EQ (wide.getBounds(), narrow.getBounds());

    // Gives the y of the first pixel from the top that is more than half opaque, or -1 for a
    // column without ink. A smaller result therefore means a taller shape.
    auto topOfColumn = [] (const juce::Image& image, int x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 128)
                return y;
        return -1;
    };
    auto inked = [] (juce::Colour c)
    { return c.getAlpha() > 128; };

    // The tops, with their rounded corners and half the stroke, near 4.5 and 13.5 units; the
    // flat lines at 28 and 22.5 units, from 8.5 units in from each side.
    const int narrowTop = topOfColumn (narrow, 30), wideTop = topOfColumn (wide, 30);
    // The ranges for the two tops do not overlap, so the narrow bump has to be the taller one.
    EXPECT_GE (narrowTop, 2);
    EXPECT_LE (narrowTop, 6);
    EXPECT_GE (wideTop, 11);
    EXPECT_LE (wideTop, 14);
    // Column 12 lies left of both bumps, on the flat line.
    EXPECT_NEAR (topOfColumn (narrow, 12), 26, 1);
    EXPECT_NEAR (topOfColumn (wide, 12), 21, 1);
    for (int x : {0, 5, 54, 59})
    {
        EXPECT_EQ (topOfColumn (narrow, x), -1) << x;
        EXPECT_EQ (topOfColumn (wide, x), -1) << x;
    }
    // Sampled one pixel below the top edge, where antialiasing no longer thins the stroke's
    // colour.
    EXPECT_EQ (narrow.getPixelAt (30, narrowTop + 1), juce::Colour (0xfff5f6f7));
    // Both are symmetric about the middle.
    EXPECT_NEAR (qvtest::centroidOf (narrow, inked).x, 30.0, 0.5);
    EXPECT_NEAR (qvtest::centroidOf (wide, inked).x, 30.0, 0.5);
}

// Walks through one continuous scenario on the caption; the expected values build on each other,
// so steps cannot be reordered on their own.
TEST_F (EncoderFixture, CaptionActsAsPartOfTheKnob)
{
    auto& knob = make (qvtolm::Param::loBoost);
    auto& caption = knob.getCaption();
    model.addAutomatableListener (&recorder, qvtolm::Param::loBoost, true);
    qvtest::SyntheticMouse mouse{caption};

    caption.mouseEnter (mouse.event ({5, 5}, {}, false));
    EXPECT_TRUE (knob.getValueLabel().isVisible());
    caption.mouseExit (mouse.event ({-50, 5}, {}, false));
    EXPECT_FALSE (knob.getValueLabel().isVisible());

    mouse.press (10, 8);
    mouse.dragTo (8 - 250);
    mouse.release();
    // 250 pixels upward make 5.0, which is 50 pixels per unit.
    EXPECT_NEAR (model.getAutomatableValue (qvtolm::Param::loBoost), 5.0f, 1e-4);
    // The whole press, drag and release is one gesture, however many moves it contains.
    EXPECT_EQ (recorder.count (Event::gestureStart), 1);
    EXPECT_EQ (recorder.count (Event::gestureEnd), 1);

    // The fine modifier pressed during a drag on the caption re-anchors the knob as on the knob.
    mouse.press (10, 8);
    mouse.dragTo (8 - 50);
    // Pressing the modifier takes the present position and value as the new start. Without that,
    // the fine rate would apply to the drag from its beginning and give 5.25 instead of 6.
    caption.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier));
    mouse.dragTo (8 - 50, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (model.getAutomatableValue (qvtolm::Param::loBoost), 6.0f, 1e-4);
    // 200 further pixels at the fine rate add 1.0, a quarter of the normal 4.0.
    mouse.dragTo (8 - 250, juce::ModifierKeys::shiftModifier);
    mouse.release();
    EXPECT_NEAR (model.getAutomatableValue (qvtolm::Param::loBoost), 7.0f, 1e-4);

    mouse.press (10, 8, juce::ModifierKeys::ctrlModifier);
    mouse.release();
    // A press with ctrl resets the parameter, which makes the wheel step below start from 0.
    EXPECT_FLOAT_EQ (model.getAutomatableValue (qvtolm::Param::loBoost), 0.0f);

    mouse.wheel (1.0f);
    EXPECT_NEAR (model.getAutomatableValue (qvtolm::Param::loBoost), 1.5f, 1e-4);

    mouse.doubleClick (10, 8);
    EXPECT_TRUE (knob.getValueLabel().isBeingEdited());
    // Leaving the caption would normally hide the label, but an open editor keeps it visible.
    caption.mouseExit (mouse.event ({-50, 5}, {}, false));
    EXPECT_TRUE (knob.getValueLabel().isVisible());
    // The argument discards the typed text. With the editor closed and the pointer gone, the label
    // hides.
    knob.getValueLabel().hideEditor (true);
    EXPECT_FALSE (knob.getValueLabel().isVisible());

    // A caption paints its lines in its own colour.
    juce::Image image (juce::Image::ARGB, caption.getWidth(), caption.getHeight(), true);
    {
        // The inner scope ends the Graphics object before the image's pixels are read.
        juce::Graphics g (image);
        caption.paint (g);
    }
    EXPECT_GT (qvtest::centroidOf (image, [] (juce::Colour c)
                                   { return c.getAlpha() > 200; })
                   .count,
               0);
}

TEST_F (EncoderFixture, PictogramsMadeAfterTheKnobHasAParentJoinItLaidOut)
{
    qvtolm::EqualiserKnob knob;
    knob.setLookAndFeel (&laf);
    // Added with false, the knob and whatever joins the parent later start out invisible.
    knob.addToParent (view, false);
    knob.setBounds (200, 100, 117, 117);
    // Binding creates the pictograms when parent and bounds are already set, so they have to be
    // added and laid out at once instead of waiting for a resize.
    knob.attachToParameter (model, qvtolm::Param::hiBoostCurve);
    ASSERT_TRUE (knob.hasPictograms());
    EXPECT_EQ (knob.getNarrowPictogram()->getParentComponent(), &view);
    EXPECT_FALSE (knob.getNarrowPictogram()->isVisible());
    // The same rectangle as in the layout table for width 117.
    EXPECT_EQ (knob.getWidePictogram()->getBounds(), juce::Rectangle<int> (291, 202, 30, 17));

    // Bound again to another parameter, it keeps no pictograms.
    knob.attachToParameter (model, qvtolm::Param::hiBoost);
    EXPECT_FALSE (knob.hasPictograms());
    EXPECT_EQ (view.getNumChildComponents(), 3); // knob, label, caption
}

TEST_F (EncoderFixture, LookAndFeelRegistration)
{
    juce::LookAndFeel_V4 foreign;
    qvtolm::PanelLookAndFeel other;
    // Declared after both look and feels, so the knob is destroyed before them.
    qvtolm::EqualiserKnob knob;
    knob.setLookAndFeel (&foreign);
    knob.attachToParameter (model, qvtolm::Param::gain);
    knob.addToParent (view, true);
    knob.setBounds (0, 0, 117, 117);

    // Not ours: no cap binding, no knob size, but the knob still works.
    EXPECT_FALSE (knob.isRegisteredWithLookAndFeel());
    EXPECT_EQ (knob.getCapKnobIndex(), -1);
    // The fixture's look and feel has not met this knob yet, so no width has reached it.
    EXPECT_EQ (laf.getKnobWidth(), 0);
    qvtest::SyntheticMouse mouse{knob};
    mouse.press (58, 58);
    mouse.dragTo (58 - 125);
    mouse.release();
    EXPECT_NEAR (model.getAutomatableValue (qvtolm::Param::gain), 4.0f, 1e-4);
    juce::Image image (juce::Image::ARGB, 117, 117, true);
    {
        juce::Graphics g (image);
        // Drawn through the foreign look and feel; the pixels are not compared, the call only has
        // to succeed.
        knob.paintEntireComponent (g, false);
    }

    knob.setLookAndFeel (&laf);
    EXPECT_TRUE (knob.isRegisteredWithLookAndFeel());
    EXPECT_EQ (knob.getCapKnobIndex(), 0);
    EXPECT_EQ (&knob.getValueLabel().getLookAndFeel(), &laf);
    // The width arrives with the registration, without another resize.
    EXPECT_EQ (laf.getKnobWidth(), 117);
    {
        // Registered, the look and feel draws this knob.
        juce::Image drawn (juce::Image::ARGB, 117, 117, true);
        juce::Graphics g (drawn);
        knob.paintEntireComponent (g, false);
        EXPECT_FALSE (qvtest::isFullyTransparent (drawn));
    }

    // A colour change re-runs the look-and-feel hook; the knob keeps its index.
    knob.setColour (juce::Slider::thumbColourId, juce::Colours::red);
    EXPECT_EQ (laf.getNumKnobs(), 1);

    // Takes index 0 in advance. The knob then has to get 1, which shows that it registered anew
    // and did not carry over its old 0.
    other.registerKnob();
    knob.setLookAndFeel (&other);
    EXPECT_EQ (knob.getCapKnobIndex(), 1); // the newest index, in the new look and feel
    EXPECT_EQ (other.getKnobWidth(), 117);
    knob.setLookAndFeel (nullptr);
}

TEST_F (EncoderFixture, ValueEditorTakesTheLabelFontAndTransparentFrame)
{
    auto& knob = make (qvtolm::Param::gain, {200, 100, 234, 234});
    // Calls the handler directly with a click count of 2 to open the label's editor.
    knob.mouseDoubleClick (qvtest::SyntheticMouse (knob).event ({100, 100}, {}, false, 2));
    auto* editor = knob.getValueLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getName(), knob.getValueLabel().getName());
    EXPECT_EQ (&editor->getLookAndFeel(), &laf);
    EXPECT_FLOAT_EQ (editor->getFont().getHeight(), 28.0f); // the look and feel's 14 at scale 2
    EXPECT_EQ (editor->getText(), "0.0");
    for (auto id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                    juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
        EXPECT_EQ (editor->findColour (id), juce::Colour (0x00000000)) << id;
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colour (0xff000000));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), juce::Colour (0xffa9ccdb));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), juce::Colour (0xff000000));
    knob.getValueLabel().hideEditor (true);
}
