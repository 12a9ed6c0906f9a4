/*
 * Checks the dialog that chooses which parameters snapshots control: what its toggles show, when
 * they are stored, how it is laid out and painted, and how its window closes. The flags live in
 * the instance's parameter model; a component takes its toggle states from there when it is built,
 * and a changed toggle reaches the model only through accept. The fixture listens to the flags, so
 * tests can count writes as well as compare values. Its own setFlag calls are counted too.
 */
#include "core/ParameterIndices.h"
#include "editor/SnapshotSettingsWindow.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;
using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
// A toggle has the same index as its recall flag and its parameter, so Param constants serve for
// all three.
constexpr int gainToggle = Param::gain;

struct SnapshotSettingsTest : testing::Test
{
    SnapshotSettingsTest()
    {
        for (int i = 0; i < SnapshotSettingsComponent::numToggles; ++i)
            model.addNonAutomatableListener (&recorder, NonAutomatableParam::recallFlagOf (i), true);
    }

    // Runs before the members are destroyed. The recorder, declared last, dies first, so without
    // this the model would still point to it while the instance is torn down.
    ~SnapshotSettingsTest() override
    {
        for (int i = 0; i < SnapshotSettingsComponent::numToggles; ++i)
            model.removeNonAutomatableListener (&recorder, NonAutomatableParam::recallFlagOf (i));
    }

    bool flag (int i) const { return (bool) model.getNonAutomatableValue (NonAutomatableParam::recallFlagOf (i)); }
    void setFlag (int i, bool on) { model.setNonAutomatableValue (nullptr, NonAutomatableParam::recallFlagOf (i), on); }
    int flagWrites() const { return recorder.count (Event::nonAutomatable); }

    // Declaration order matters: model is a reference taken from instance, which must be built
    // before it.
    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    RecordingListener recorder;
};
} // namespace

TEST_F (SnapshotSettingsTest, TogglesShowTheStoredFlagsUnderTheParameterNames)
{
    // Set before the component is built, because that is when the toggles take their states; the
    // other flags keep their default, on.
    setFlag (gainToggle, false);
    setFlag (Param::loHz, false);
    SnapshotSettingsComponent settings (model);

    const char* names[] = {"ENGAGE", "LO BOOST", "LO CUT", "LO Hz", "HI BOOST CURVE", "HI BOOST",
                           "HI BOOST KHz", "HI CUT", "HI CUT KHz", "GAIN", "HPF FREQUENCY", "HPF ENGAGE"};
    for (int i = 0; i < SnapshotSettingsComponent::numToggles; ++i)
    {
        EXPECT_EQ (settings.getToggle (i).getButtonText(), names[i]);
        EXPECT_EQ (settings.getToggle (i).getToggleState(), flag (i)) << i;
    }
    EXPECT_FALSE (settings.getToggle (gainToggle).getToggleState());
    EXPECT_FALSE (settings.getToggle (Param::loHz).getToggleState());
    EXPECT_EQ (settings.getLabel().getText(), "Select what parameters will be controlled by snapshots.");
    EXPECT_EQ (settings.getBounds(), Rectangle<int> (0, 0, 100, 100));
    EXPECT_EQ (flagWrites(), 2) << "reading the flags writes nothing";
}

TEST_F (SnapshotSettingsTest, AcceptWritesAllTwelveShownStatesAndCancelWritesNothing)
{
    setFlag (Param::hiCut, false);
    recorder.clear();

    {
        SnapshotSettingsComponent settings (model);
        settings.getToggle (gainToggle).setToggleState (false, dontSendNotification);
        settings.cancel();
        EXPECT_EQ (flagWrites(), 0);
        EXPECT_TRUE (flag (gainToggle));
    }

    SnapshotSettingsComponent settings (model);
    EXPECT_TRUE (settings.getToggle (gainToggle).getToggleState()) << "a cancelled change is not shown again";
    settings.getToggle (gainToggle).setToggleState (false, dontSendNotification);
    settings.accept(); // outside any window: writes, closes nothing

    // Twelve writes for one changed toggle: accept stores each shown state, whether or not it
    // differs from the flag.
    EXPECT_EQ (flagWrites(), SnapshotSettingsComponent::numToggles);
    // Off are gain, switched off in the dialog, and hiCut, off before it opened; the others still
    // have their default.
    for (int i = 0; i < SnapshotSettingsComponent::numToggles; ++i)
        EXPECT_EQ (flag (i), i != gainToggle && i != Param::hiCut) << i;
    for (auto& e : recorder.events)
        EXPECT_TRUE (e.var.isBool());
}

TEST_F (SnapshotSettingsTest, LayoutAtScaleOneAndScaleTwo)
{
    SnapshotSettingsComponent settings (model);

    // The second case is the first with each number doubled, font included. At scale one the label
    // is 560 wide, 600 less a margin of 20 on both sides.
    struct Case
    {
        int width, height;
        Rectangle<int> label, firstToggle, lastToggle, cancel, accept;
        float fontHeight;
    } cases[] = {
        {600, 300, {20, 20, 560, 30}, {20, 60, 160, 30}, {420, 150, 160, 30}, {120, 250, 160, 30}, {320, 250, 160, 30}, 20.0f},
        {1200, 600, {40, 40, 1120, 60}, {40, 120, 320, 60}, {840, 300, 320, 60}, {240, 500, 320, 60}, {640, 500, 320, 60}, 40.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // setSize lays the children out before it returns, so their bounds can be read at once.
        settings.setSize (c.width, c.height);
        EXPECT_EQ (settings.getLabel().getBounds(), c.label);
        EXPECT_FLOAT_EQ (settings.getLabel().getFont().getHeight(), c.fontHeight);
        EXPECT_EQ (settings.getToggle (0).getBounds(), c.firstToggle);
        EXPECT_EQ (settings.getToggle (11).getBounds(), c.lastToggle);
        EXPECT_EQ (settings.getCancelButton().getBounds(), c.cancel);
        EXPECT_EQ (settings.getAcceptButton().getBounds(), c.accept);
    }

    // The loop left the component at 1200 by 600; the positions below are those of scale one.
    settings.setSize (600, 300);
    // Toggles fill rows of three from the left. Toggle 7 has column 7 % 3 = 1 and row 7 / 3 = 2,
    // so it sits at (220, 120).
    const int rows[] = {60, 90, 120, 150}, columns[] = {20, 220, 420};
    for (int i = 0; i < SnapshotSettingsComponent::numToggles; ++i)
        EXPECT_EQ (settings.getToggle (i).getPosition(), Point<int> (columns[i % 3], rows[i / 3])) << i;
}

TEST_F (SnapshotSettingsTest, BackgroundRunsFromTheLightToTheDarkGrey)
{
    SnapshotSettingsComponent settings (model);
    settings.setSize (600, 300);
    Image image (Image::ARGB, 600, 300, true);
    {
        Graphics g (image);
        settings.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (300, 0), Colour (0xff43464d));
    // The gradient ends at y = 300, one pixel below the last row. Row 299 is therefore 299/300 of
    // the way to the dark grey and keeps 1/300 of the light one.
    EXPECT_EQ (image.getPixelAt (300, 299), Colour (0xff252629).interpolatedWith (Colour (0xff43464d), 1.0f / 300.0f));
    EXPECT_EQ (image.getPixelAt (0, 150), image.getPixelAt (599, 150)) << "vertical only";
}

TEST_F (SnapshotSettingsTest, WindowIsAlwaysOnTopAndFollowsItsContent)
{
    // Far enough from the screen's edges that a real display does not push the window inside.
    Component editor;
    editor.setBounds (400, 400, 1182, 222);
    // The SafePointer does not own the window but turns null when it is deleted, which makes the
    // deletion testable.
    Component::SafePointer<SnapshotSettingsWindow> window (new SnapshotSettingsWindow (model));

    EXPECT_EQ (window->getName(), "QV TOLM Snapshot Settings");
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isUsingNativeTitleBar());
    EXPECT_FALSE (window->isResizable());
    EXPECT_EQ (window->getBackgroundColour(), Colour (0xff36383d));
    EXPECT_EQ (window->getContentComponent(), &window->getSettingsComponent());

    // The factor applies to the base size of 600 by 300, giving 900 by 450. The editor's centre is
    // (400 + 591, 400 + 111) = (991, 511), and the window must share it.
    window->showCentredOn (editor, 1.5);
    EXPECT_TRUE (window->isVisible());
    EXPECT_EQ (window->getSettingsComponent().getBounds().getWidth(), 900);
    EXPECT_EQ (window->getSettingsComponent().getBounds().getHeight(), 450);
    EXPECT_EQ (window->getBounds().getCentre(), editor.getScreenBounds().getCentre());

    delete window.getComponent();
    EXPECT_EQ (window, nullptr);
}

TEST_F (SnapshotSettingsTest, EveryWayOfClosingDeletesTheWindowAndOnlyAcceptWrites)
{
    struct Case
    {
        const char* how;
        std::function<void (SnapshotSettingsWindow&)> close;
        bool writes;
    } cases[] = {
        {"Accept", [] (SnapshotSettingsWindow& w)
         { w.getSettingsComponent().getAcceptButton().triggerClick(); },
         true},
        {"Cancel", [] (SnapshotSettingsWindow& w)
         { w.getSettingsComponent().getCancelButton().triggerClick(); },
         false},
        {"close button", [] (SnapshotSettingsWindow& w)
         { w.closeButtonPressed(); },
         false},
        {"Escape", [] (SnapshotSettingsWindow& w)
         { EXPECT_TRUE (w.keyPressed (KeyPress (KeyPress::escapeKey))); },
         false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // The Accept case leaves this flag off in the shared model, so each round puts it back on.
        setFlag (gainToggle, true);
        recorder.clear();

        Component::SafePointer<SnapshotSettingsWindow> window (new SnapshotSettingsWindow (model));
        window->setVisible (true);
        EXPECT_TRUE (window->getSettingsComponent().getToggle (gainToggle).getToggleState());
        // An unsaved change, toggle off and flag on, is what tells the ways of closing apart.
        window->getSettingsComponent().getToggle (gainToggle).setToggleState (false, dontSendNotification);

        // The window may be gone when this returns or after messages have run; from here on only
        // the SafePointer is consulted.
        c.close (*window);
        // Button clicks arrive as messages.
        for (int i = 0; i < 100 && window != nullptr; ++i)
            qvtest::pumpMessages (5);

        EXPECT_EQ (window, nullptr);
        EXPECT_EQ (flagWrites(), c.writes ? SnapshotSettingsComponent::numToggles : 0);
        EXPECT_EQ (flag (gainToggle), !c.writes);

        // Opened again, it shows what is stored, not the last toggles.
        SnapshotSettingsWindow again (model);
        EXPECT_EQ (again.getSettingsComponent().getToggle (gainToggle).getToggleState(), flag (gainToggle));
    }
}

TEST_F (SnapshotSettingsTest, EscapeWithAModifierOrAnotherKeyKeepsTheWindow)
{
    Component::SafePointer<SnapshotSettingsWindow> window (new SnapshotSettingsWindow (model));

    // Only a bare Escape closes; a false result says that the window did not use the key.
    for (const auto& key : {KeyPress (KeyPress::escapeKey, ModifierKeys::shiftModifier, 0),
                            KeyPress (KeyPress::escapeKey, ModifierKeys::ctrlModifier, 0),
                            KeyPress (KeyPress::escapeKey, ModifierKeys::altModifier, 0),
                            KeyPress (KeyPress::returnKey), KeyPress ('x')})
    {
        EXPECT_FALSE (window->keyPressed (key)) << key.getTextDescription();
        ASSERT_NE (window, nullptr);
    }

    // No key closed the window, so the test has to delete it.
    delete window.getComponent();
}
