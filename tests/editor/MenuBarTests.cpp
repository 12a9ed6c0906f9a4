/*
 * Checks the editor's menu bar: its buttons and icons, the commands they post, the settings menu,
 * the two settings windows and the device button with its rows. Fixture tests open a real editor
 * on their own plugin instance, click buttons or call the menu bar's handlers directly, and read
 * the outcome from the model, the editor or a recorded command. Clicks and commands travel through
 * the message loop, so tests pump messages before looking at them, whereas flags set in the model
 * must reach the buttons within the call. The classification of device units is tested without an
 * editor.
 */
#include "analyser/AnalyserSettingsWindow.h"
#include "core/ParameterIndices.h"
#include "editor/DeviceSelectorRow.h"
#include "editor/MenuBarIcons.h"
#include "editor/PluginEditor.h"
#include "editor/SnapshotSettingsWindow.h"
#include "plugin/PluginInstance.h"
#include "support/ImageProbe.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "support/SyntheticMouse.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

namespace
{
/** Takes every command, so none reaches the menu bar, the model or the instance. */
struct CommandRecorder : CommandListener
{
    bool commandReceived (const Command& command) override
    {
        received.add (command.getName().toString());
        return true;
    }
    // Names in order of arrival. A recorder is local to a test while the instance outlives it, so
    // the test has to remove it from the instance before returning.
    StringArray received;
};

// The editor is declared last and so would be destroyed before the instance that created it, even
// without TearDown().
struct MenuBarTest : testing::Test
{
    PluginInstance instance;
    EqualiserParamsManager& model = instance.getParamsManager();
    std::unique_ptr<PluginEditor> editor;

    void SetUp() override { open(); }

    void TearDown() override
    {
        // The editor goes first and the instance stays, so late menu answers are delivered while
        // the model still exists.
        editor.reset();
        qvtest::pumpMessages (10); // dismissed menus answer now
    }

    void open()
    {
        // createEditor() hands over a new object, which the pointer then owns. The pointer is
        // empty whenever this is called, so two editors are not open at once.
        editor.reset (dynamic_cast<PluginEditor*> (instance.createEditor()));
        ASSERT_NE (editor, nullptr);
        // Moves the editor off the origin, so screen and local coordinates differ in the tests of
        // window positions.
        editor->setTopLeftPosition (300, 300);
    }

    MenuBar& bar() { return editor->getMenuBar(); }
    void set (int index, const var& value) { model.setNonAutomatableValue (nullptr, index, value); }
    var get (int index) const { return model.getNonAutomatableValue (index); }

    // triggerClick() merely posts a message, so the click happens while messages are pumped. JUCE
    // drops it if the button is disabled by then.
    static void click (Button& button)
    {
        button.triggerClick();
        qvtest::pumpMessages (5);
    }

    /** The items of the settings menu, in order. */
    std::vector<PopupMenu::Item> settingsItems()
    {
        // Empty when there is no settings menu. The items are copies, so they can be inspected
        // independently of the menu.
        std::vector<PopupMenu::Item> items;
        if (auto* popup = bar().getSettingsPopup())
            for (PopupMenu::MenuItemIterator it (*popup); it.next();)
                items.push_back (it.getItem());
        return items;
    }
};
} // namespace

TEST_F (MenuBarTest, LayoutAtTheDesignSizeAndTheIconsProportions)
{
    EXPECT_EQ (bar().getBounds(), Rectangle<int> (0, 0, 2364, 50));

    struct Row
    {
        const char* name;
        Component& button;
        int x;
    };
    // Neighbouring square buttons are 50 apart, as with 781 and 831 or 1073, 1123 and 1173.
    const Row rows[] = {
        {"settings", bar().getSettingsButton(), 0},
        {"undo", bar().getUndoButton(), 781},
        {"redo", bar().getRedoButton(), 831},
        {"Snapshot:", bar().getSnapshotButton(), 921},
        {"previous", bar().getPreviousButton(), 1073},
        {"number", bar().getNumberButton(), 1123},
        {"next", bar().getNextButton(), 1173},
        {"Copy", bar().getCopyButton(), 1263},
        {"Paste", bar().getPasteButton(), 1353},
        {"Reset", bar().getResetButton(), 1487},
        {"device", bar().getDeviceButton(), 2304},
    };
    for (auto& row : rows)
    {
        EXPECT_EQ (row.button.getX(), row.x) << row.name;
        EXPECT_EQ (row.button.getY(), 0) << row.name;
        EXPECT_EQ (row.button.getHeight(), 50) << row.name;
    }
    // Text buttons are their text plus the padding wide, the others square.
    EXPECT_EQ (bar().getCopyButton().getWidth(), bar().getCopyButton().getPreferredWidth (30.0f) + 20);
    EXPECT_EQ (bar().getNumberButton().getWidth(), 50);
    EXPECT_EQ (bar().getCopyButton().getFont().getHeight(), 30.0f);

    // Each icon keeps its proportions and is centred at its content height.
    struct Icon
    {
        const char* name;
        Path stream;
        const Path& drawn;
        float aspect, width, height;
    };
    // The drawn height is the drawn width divided by the aspect: 37.5 / 1.86 gives 20.16 for undo,
    // 20 / 1.48 gives 13.51 for the arrows.
    const Icon icons[] = {
        {"settings", MenuBarIcons::settings(), bar().getSettingsButton().getShape(), 1.01f, 35.0f, 34.65f},
        {"undo", MenuBarIcons::undo(), bar().getUndoButton().getShape(), 1.86f, 37.5f, 20.16f},
        {"redo", MenuBarIcons::redo(), bar().getRedoButton().getShape(), 1.86f, 37.5f, 20.16f},
        {"device", MenuBarIcons::usb(), bar().getDeviceButton().getShape(), 2.25f, 50.0f, 22.22f},
        {"previous", MenuBarIcons::previous(), bar().getPreviousButton().getShape(), 1.48f, 20.0f, 13.51f},
        {"next", MenuBarIcons::next(), bar().getNextButton().getShape(), 1.48f, 20.0f, 13.51f},
    };
    for (auto& icon : icons)
    {
        const auto b = icon.stream.getBounds();
        EXPECT_NEAR (b.getWidth() / b.getHeight(), icon.aspect, 0.005f) << icon.name;
        // With non-zero winding, overlapping outlines that run in the same direction fill as one
        // shape instead of cutting holes.
        EXPECT_TRUE (icon.stream.isUsingNonZeroWinding()) << icon.name;
        const auto d = icon.drawn.getBounds();
        EXPECT_NEAR (d.getWidth(), icon.width, 0.02f) << icon.name;
        EXPECT_NEAR (d.getHeight(), icon.height, 0.02f) << icon.name;
        EXPECT_NEAR (d.getCentreX(), 25.0f, 0.01f) << icon.name;
        EXPECT_NEAR (d.getCentreY(), 25.0f, 0.01f) << icon.name;
    }
    EXPECT_EQ (bar().getUndoButton().getPreferredWidth (37.5f), 69); // 1.86 x 37.5, truncated
}

TEST_F (MenuBarTest, ButtonsPostTheirCommandsAndToggleTheSnapshotPanel)
{
    CommandRecorder recorder;
    instance.addCommandListener (&recorder);
    // These three buttons start disabled in a new editor, and a disabled button ignores clicks.
    set (NonAutomatableParam::canUndo, true);
    set (NonAutomatableParam::canRedo, true);
    set (NonAutomatableParam::canPaste, true);

    struct Case
    {
        Button& button;
        const Identifier& command;
    };
    const Case cases[] = {
        {bar().getUndoButton(), CommandNames::undo},
        {bar().getRedoButton(), CommandNames::redo},
        {bar().getCopyButton(), CommandNames::copy},
        {bar().getPasteButton(), CommandNames::paste},
        {bar().getResetButton(), CommandNames::resetPreset},
    };
    for (auto& c : cases)
    {
        // Cleared for each button so that entry 0 belongs to the click that follows.
        recorder.received.clear();
        click (c.button);
        EXPECT_TRUE (qvtest::pumpUntil ([&]
                                        { return recorder.received.size() == 1; }));
        // If nothing arrived, JUCE's StringArray returns an empty string here, so the test fails
        // without reading out of bounds.
        EXPECT_EQ (recorder.received[0], c.command.toString());
    }

    recorder.received.clear();
    for (auto* silent : {static_cast<Button*> (&bar().getNumberButton()), static_cast<Button*> (&bar().getSnapshotButton())})
        click (*silent);
    // The absence of a command cannot be waited for, so a fixed stretch of messages is pumped to
    // let a wrong one arrive.
    qvtest::pumpMessages (20);
    EXPECT_TRUE (recorder.received.isEmpty());
    instance.removeCommandListener (&recorder);

    // "Snapshot:" toggled the stored state, and the panel opens and closes with it.
    EXPECT_TRUE ((bool) get (NonAutomatableParam::snapshotVisible));
    EXPECT_TRUE (editor->getSnapshotPanel().isOpen());
    // The loop above clicked this button once and switched the panel on, so this second click
    // switches it off.
    click (bar().getSnapshotButton());
    EXPECT_FALSE ((bool) get (NonAutomatableParam::snapshotVisible));
    EXPECT_FALSE (editor->getSnapshotPanel().isOpen());
}

TEST_F (MenuBarTest, UndoRedoAndPasteFollowTheirFlagsThroughTheModel)
{
    struct Case
    {
        int index;
        MenuBarButton& button;
    };
    const Case cases[] = {
        {NonAutomatableParam::canUndo, bar().getUndoButton()},
        {NonAutomatableParam::canRedo, bar().getRedoButton()},
        {NonAutomatableParam::canPaste, bar().getPasteButton()},
    };
    for (auto& c : cases)
    {
        // A new editor starts from the model's value.
        EXPECT_FALSE (c.button.isEnabled()) << c.index;
        EXPECT_EQ (c.button.getContentColour(), Colour (0xff51565f));
        // Checked without pumping: the button must follow its flag within the call. The flag is
        // cleared again at the end, so later steps find the button disabled.
        set (c.index, true);
        EXPECT_TRUE (c.button.isEnabled()) << c.index;
        EXPECT_EQ (c.button.getContentColour(), Colour (0xffb3b6bd));
        set (c.index, false);
        EXPECT_FALSE (c.button.isEnabled()) << c.index;
    }
    // These two have no flag and stay enabled while the three above are all off.
    EXPECT_TRUE (bar().getCopyButton().isEnabled());
    EXPECT_TRUE (bar().getResetButton().isEnabled());

    // A disabled "Paste" posts nothing.
    CommandRecorder recorder;
    instance.addCommandListener (&recorder);
    click (bar().getPasteButton());
    qvtest::pumpMessages (20);
    EXPECT_TRUE (recorder.received.isEmpty());
    instance.removeCommandListener (&recorder);

    // "Copy" reaches the model, which then offers the paste.
    click (bar().getCopyButton());
    // The recorder had to be removed first. It takes all commands, so the copy would not have
    // reached the model and the wait would run out.
    EXPECT_TRUE (qvtest::pumpUntil ([this]
                                    { return bar().getPasteButton().isEnabled(); }));
}

TEST_F (MenuBarTest, SnapshotNumberFollowsTheParameterAndStepsStayInsideGesturesAtTheLimits)
{
    struct Shown
    {
        float value;
        const char* text;
    };
    // The text is the whole part of the value plus one: 7.9 becomes 7 and shows "8", where
    // rounding would show "9". Values outside 0 to 31 show the nearest end, so 40 gives "32" and
    // -3 gives "1".
    const Shown shown[] = {{0.0f, "1"}, {4.0f, "5"}, {31.0f, "32"}, {40.0f, "32"}, {-3.0f, "1"}, {7.9f, "8"}};
    for (auto& s : shown)
    {
        model.setAutomatableValue (nullptr, Param::snapshot, s.value);
        EXPECT_EQ (bar().getNumberButton().getText(), s.text) << s.value;
    }

    qvtest::RecordingListener host;
    model.addAutomatableListener (&host, Param::snapshot, true);

    struct Step
    {
        float from;
        bool next;
        float to;
        const char* text;
    };
    // At both ends the step still sends a complete gesture with an unchanged value, so the host
    // sees the same three events as for a real step.
    const Step steps[] = {{0.0f, false, 0.0f, "1"}, {5.0f, false, 4.0f, "5"}, {5.0f, true, 6.0f, "7"}, {31.0f, true, 31.0f, "32"}};
    for (auto& step : steps)
    {
        model.setAutomatableValue (nullptr, Param::snapshot, step.from);
        // Setting the start value can itself notify the listener, so the record is emptied before
        // the click.
        host.clear();
        if (step.next)
            click (bar().getNextButton());
        else
            click (bar().getPreviousButton());

        SCOPED_TRACE (String (step.from) + (step.next ? " next" : " previous"));
        // Stops here on a wrong count because the lines below index the events.
        ASSERT_EQ (host.events.size(), 3u);
        EXPECT_EQ (host.events[0].kind, qvtest::RecordingListener::Event::gestureStart);
        EXPECT_EQ (host.events[1].kind, qvtest::RecordingListener::Event::valueChange);
        EXPECT_EQ (host.events[1].value, step.to);
        EXPECT_EQ (host.events[2].kind, qvtest::RecordingListener::Event::gestureEnd);
        EXPECT_EQ (model.getAutomatableValue (Param::snapshot), step.to);
        EXPECT_EQ (bar().getNumberButton().getText(), step.text);
        // The panel highlights the same snapshot. It counts from 0, so step.to is used without
        // adding one.
        EXPECT_EQ (editor->getSnapshotPanel().getContent().getNumber ((int) step.to).getBrightness(), 1.0f);
    }
    // The listener is a local object and the model outlives it.
    model.removeAutomatableListener (&host, Param::snapshot);
}

TEST_F (MenuBarTest, SettingsMenuListsItsItemsAndTicksTheRoundedScale)
{
    struct Case
    {
        double scale;
        int ticked; // 0: none
    };
    // 1.249 ticks the 125% entry just as 1.25 does, while 1.3 is too far from an entry and 2.0 has
    // none in the menu, so neither ticks anything.
    const Case cases[] = {{0.75, 9}, {1.0, 10}, {1.249, 11}, {1.25, 11}, {1.3, 0}, {1.5, 12}, {2.0, 0}};
    for (auto& c : cases)
    {
        set (NonAutomatableParam::scaleFactor, c.scale);
        // Shown again for each scale, since the ticks are read from the menu that this call sets
        // up.
        bar().showSettingsMenu();
        int ticked = 0;
        for (auto& item : settingsItems())
            if (item.isTicked)
                ticked = item.itemID;
        EXPECT_EQ (ticked, c.ticked) << c.scale;
    }

    set (NonAutomatableParam::analyserOnOff, false);
    bar().showSettingsMenu();
    struct Expected
    {
        int id;
        const char* text;
        bool separator, header, enabled;
    };
    // Separators and headings carry id 0, which is also what JUCE reports for a dismissed menu, so
    // it cannot stand for a choice. The analyser entry names what choosing it would do, hence
    // "Analyser On" while the analyser is off.
    const Expected expected[] = {
        {101, "Snapshot settings", false, false, true},
        {0, "", true, false, true},
        {15, "Recall hardware settings", false, false, true},
        {0, "", true, false, true},
        {103, "Analyser On", false, false, true},
        {102, "Analyser settings", false, false, true},
        {0, "", true, false, true},
        {0, "GUI SIZE:", false, true, true},
        {9, "75%", false, false, true},
        {10, "100%", false, false, true},
        {11, "125%", false, false, true},
        {12, "150%", false, false, true},
        {0, "", true, false, true},
        {100, "Plugin version: 1.0.0", false, false, false},
    };
    const auto items = settingsItems();
    // The sizes must match before the loop indexes both lists together.
    ASSERT_EQ (items.size(), std::size (expected));
    for (size_t i = 0; i < items.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (items[i].itemID, expected[i].id);
        EXPECT_EQ (items[i].text, expected[i].text);
        EXPECT_EQ (items[i].isSeparator, expected[i].separator);
        EXPECT_EQ (items[i].isSectionHeader, expected[i].header);
        // Separators and headings cannot be chosen, so their enabled state is not compared.
        if (!expected[i].separator && !expected[i].header)
        {
            EXPECT_EQ (items[i].isEnabled, expected[i].enabled);
        }
    }

    set (NonAutomatableParam::analyserOnOff, true);
    bar().showSettingsMenu();
    // Entry 4 is the analyser item in the list above, counted from 0 with separators included.
    EXPECT_EQ (settingsItems()[4].text, "Analyser Off");
}

TEST_F (MenuBarTest, SettingsMenuItemsChangeSizeAnalyserAndHardware)
{
    CommandRecorder recorder;
    instance.addCommandListener (&recorder);

    struct Size
    {
        int id;
        double scale;
    };
    // The ids are passed straight to the handler, so no menu has to be shown or clicked.
    for (auto& s : {Size{9, 0.75}, Size{10, 1.0}, Size{11, 1.25}, Size{12, 1.5}})
    {
        // Both windows are opened on each round, as otherwise the checks that a size closes them
        // would pass without proving anything.
        bar().settingsMenuItemChosen (MenuBar::snapshotSettings);
        bar().settingsMenuItemChosen (MenuBar::analyserSettings);
        ASSERT_NE (bar().getSnapshotSettingsWindow(), nullptr);
        ASSERT_NE (bar().getAnalyserSettingsWindow(), nullptr);

        bar().settingsMenuItemChosen (s.id);
        EXPECT_EQ ((double) get (NonAutomatableParam::scaleFactor), s.scale);
        // A whole scale such as 1.0 must also be stored as a double, not as an integer.
        EXPECT_TRUE (get (NonAutomatableParam::scaleFactor).isDouble());
        // The editor is 1182 wide at scale 1, so 1.5 gives 1773.
        EXPECT_EQ (editor->getWidth(), roundToInt (1182 * s.scale));
        EXPECT_EQ (bar().getSnapshotSettingsWindow(), nullptr) << "a size closes the windows";
        EXPECT_EQ (bar().getAnalyserSettingsWindow(), nullptr);
    }

    bar().settingsMenuItemChosen (MenuBar::recallHardwareSettings);
    EXPECT_TRUE (qvtest::pumpUntil ([&]
                                    { return recorder.received.size() == 1; }));
    EXPECT_EQ (recorder.received[0], CommandNames::revertHardwareSettings.toString());

    // Starts from a known state, because the item flips the flag rather than setting it.
    set (NonAutomatableParam::analyserOnOff, false);
    bar().settingsMenuItemChosen (MenuBar::analyserOnOff);
    EXPECT_TRUE ((bool) get (NonAutomatableParam::analyserOnOff));
    bar().settingsMenuItemChosen (MenuBar::analyserOnOff);
    EXPECT_FALSE ((bool) get (NonAutomatableParam::analyserOnOff));

    // Dismissing, the version line and unknown ids do nothing.
    for (auto id : {0, 100, 13, -1})
        bar().settingsMenuItemChosen (id);
    // 1.5 is what the last size, id 12, left behind. The id 13 lies just past the sizes, so it
    // would catch a range check that is one too wide.
    EXPECT_EQ ((double) get (NonAutomatableParam::scaleFactor), 1.5);
    EXPECT_FALSE ((bool) get (NonAutomatableParam::analyserOnOff));
    EXPECT_EQ (bar().getSnapshotSettingsWindow(), nullptr);
    EXPECT_EQ (bar().getAnalyserSettingsWindow(), nullptr);
    qvtest::pumpMessages (20);
    // Still the one command from recalling the hardware settings.
    EXPECT_EQ (recorder.received.size(), 1);
    instance.removeCommandListener (&recorder);
}

TEST_F (MenuBarTest, OneWindowOfEachKindCentredOnTheEditorAtItsScale)
{
    // Set before the windows open, since they take their size from the scale at that moment.
    set (NonAutomatableParam::scaleFactor, 1.25);
    // Set on the menu bar before a window opens, and expected further down on each knob of the
    // analyser settings.
    bar().resetModifier = ModifierKeys::altModifier;
    bar().fineModifier = ModifierKeys::ctrlModifier;

    bar().settingsMenuItemChosen (MenuBar::snapshotSettings);
    auto* snapshotWindow = dynamic_cast<SnapshotSettingsWindow*> (bar().getSnapshotSettingsWindow());
    ASSERT_NE (snapshotWindow, nullptr);
    EXPECT_TRUE (snapshotWindow->isVisible());
    // The content is 600 x 300 at scale 1, so 1.25 gives 750 x 375. The analyser settings below
    // start from 720 x 200 and give 900 x 250.
    EXPECT_EQ (snapshotWindow->getSettingsComponent().getWidth(), 750);
    EXPECT_EQ (snapshotWindow->getSettingsComponent().getHeight(), 375);
    EXPECT_EQ (snapshotWindow->getBounds().getCentre(), editor->getScreenBounds().getCentre());

    // Chosen again: no second window, and the first one stays where it was moved.
    snapshotWindow->setTopLeftPosition (10, 10);
    bar().settingsMenuItemChosen (MenuBar::snapshotSettings);
    EXPECT_EQ (bar().getSnapshotSettingsWindow(), snapshotWindow);
    // An existing window must not be centred again, or it would jump away from where the user put
    // it.
    EXPECT_EQ (snapshotWindow->getPosition(), Point<int> (10, 10));

    bar().settingsMenuItemChosen (MenuBar::analyserSettings);
    auto* analyserWindow = dynamic_cast<AnalyserSettingsWindow*> (bar().getAnalyserSettingsWindow());
    ASSERT_NE (analyserWindow, nullptr);
    EXPECT_TRUE (analyserWindow->isVisible());
    EXPECT_EQ (analyserWindow->getSettingsComponent().getWidth(), 900);
    EXPECT_EQ (analyserWindow->getSettingsComponent().getHeight(), 250);
    EXPECT_EQ (analyserWindow->getBounds().getCentre(), editor->getScreenBounds().getCentre());
    for (auto* knob : analyserWindow->getSettingsComponent().getKnobs())
    {
        EXPECT_EQ (knob->resetModifier, ModifierKeys::altModifier);
        EXPECT_EQ (knob->fineModifier, ModifierKeys::ctrlModifier);
    }
    bar().settingsMenuItemChosen (MenuBar::analyserSettings);
    EXPECT_EQ (bar().getAnalyserSettingsWindow(), analyserWindow);

    // A window that closes itself clears its reference, and the item opens a new one.
    analyserWindow->closeButtonPressed();
    // The reference must be empty as soon as the call returns. The old pointer is not used after
    // this.
    EXPECT_EQ (bar().getAnalyserSettingsWindow(), nullptr);
    snapshotWindow->getSettingsComponent().cancel();
    bar().settingsMenuItemChosen (MenuBar::analyserSettings);
    EXPECT_NE (bar().getAnalyserSettingsWindow(), nullptr);

    // Closing the editor deletes what is open.
    Component::SafePointer<DocumentWindow> left (bar().getAnalyserSettingsWindow());
    editor.reset();
    // A SafePointer turns null when its component is deleted, so this proves that the window was
    // destroyed and not just hidden.
    EXPECT_EQ (left, nullptr);
}

TEST_F (MenuBarTest, BothWindowsTakeTheEditorsRuleForAStoredScale)
{
    struct Case
    {
        // A var rather than a double, so that a row can also hold no value at all.
        var stored;
        int snapshotWidth, analyserWidth, analyserHeight;
    };
    // The widths show the scale in effect. 3.0 is limited to 2 (600 x 2 = 1200) and 0.1 is raised
    // to 0.5 (600 x 0.5 = 300), while NaN and an empty value fall back to 1.
    const Case cases[] = {
        {3.0, 1200, 1440, 400},
        {0.1, 300, 360, 100},
        {std::numeric_limits<double>::quiet_NaN(), 600, 720, 200},
        {var(), 600, 720, 200},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        set (NonAutomatableParam::scaleFactor, c.stored);
        bar().settingsMenuItemChosen (MenuBar::snapshotSettings);
        bar().settingsMenuItemChosen (MenuBar::analyserSettings);
        auto* snapshotWindow = dynamic_cast<SnapshotSettingsWindow*> (bar().getSnapshotSettingsWindow());
        auto* analyserWindow = dynamic_cast<AnalyserSettingsWindow*> (bar().getAnalyserSettingsWindow());
        ASSERT_NE (snapshotWindow, nullptr);
        ASSERT_NE (analyserWindow, nullptr);
        EXPECT_EQ (snapshotWindow->getSettingsComponent().getWidth(), c.snapshotWidth);
        EXPECT_EQ (analyserWindow->getSettingsComponent().getWidth(), c.analyserWidth);
        EXPECT_EQ (analyserWindow->getSettingsComponent().getHeight(), c.analyserHeight);
        // A window left open would be reused by the next row and keep the size of this one.
        bar().closeSettingsWindows();
    }
}

TEST_F (MenuBarTest, SnapshotSettingsTextsGrowWithTheScale)
{
    for (auto scale : {1.0, 2.0})
    {
        set (NonAutomatableParam::scaleFactor, scale);
        bar().settingsMenuItemChosen (MenuBar::snapshotSettings);
        auto* window = dynamic_cast<SnapshotSettingsWindow*> (bar().getSnapshotSettingsWindow());
        ASSERT_NE (window, nullptr);
        auto& settings = window->getSettingsComponent();
        auto& laf = settings.getScaledLookAndFeel();
        // Compares addresses: the controls must use this window's own scaled look and feel, not
        // merely one with equal settings.
        EXPECT_EQ (&settings.getToggle (9).getLookAndFeel(), &laf);
        EXPECT_EQ (&settings.getAcceptButton().getLookAndFeel(), &laf);
        // Text 15 high at scale 1 has to be 30 high at scale 2. The accept button goes from 16 to
        // 32.
        EXPECT_FLOAT_EQ (laf.getToggleFontHeight (settings.getToggle (9)), 15.0f * (float) scale);
        EXPECT_FLOAT_EQ (laf.getTextButtonFont (settings.getAcceptButton(), settings.getAcceptButton().getHeight()).getHeight(), 16.0f * (float) scale);
        // Closed so that the next scale builds a new window instead of getting this one back.
        bar().closeSettingsWindows();
    }
}

TEST_F (MenuBarTest, ResizeCornerAndGuiSizesCloseTheSettingsWindows)
{
    bar().settingsMenuItemChosen (MenuBar::snapshotSettings);
    bar().settingsMenuItemChosen (MenuBar::analyserSettings);
    ASSERT_NE (bar().getSnapshotSettingsWindow(), nullptr);

    // The corner is pressed and released without a drag in between, and that alone has to close
    // both windows.
    qvtest::SyntheticMouse mouse (editor->getResizeCorner());
    mouse.press (5.0f, 5.0f, ModifierKeys::ctrlModifier);
    mouse.release();
    EXPECT_EQ (bar().getSnapshotSettingsWindow(), nullptr);
    EXPECT_EQ (bar().getAnalyserSettingsWindow(), nullptr);
}

TEST_F (MenuBarTest, AMenuAnsweringAfterTheEditorHasGoneDoesNothing)
{
    bar().showSettingsMenu();
    bar().openDeviceSelector();
    // Read before the editor closes, to compare with the model after the late answers have come
    // in.
    const auto scale = get (NonAutomatableParam::scaleFactor);

    // Closing dismisses the menu, whose answer (0) arrives once the menu bar is gone.
    editor.reset();
    // The instance outlives the editor, so the answers are delivered and the model can still be
    // read.
    qvtest::pumpMessages (30);
    EXPECT_EQ (get (NonAutomatableParam::scaleFactor), scale);

    // A device row left on screen does nothing once its menu bar is gone.
    open();
    // A row for a free, usable unit with serial 7, whose button would connect. It is owned here
    // and not by a menu, so it outlives the menu bar it was given.
    auto row = std::make_unique<DeviceSelectorRow> (bar(), 7, false, true);
    editor.reset();
    // Called directly, because the row is on no screen and the handler has to notice by itself
    // that its menu bar is gone.
    row->getButton().onClick();
    // The flag and the serial are tested together: a request to connect to unit 7 would show in
    // both.
    EXPECT_FALSE ((bool) get (NonAutomatableParam::shouldBeConnected) && (juce::int64) get (NonAutomatableParam::connectedDevSn) == 7);
}

TEST_F (MenuBarTest, DeviceButtonColoursBlinkOnlyWhileAUnitIsListedAndNotLinked)
{
    auto& device = bar().getDeviceButton();
    const Colour blue (0xff0092ff), grey (0xffb3b6bd);
    EXPECT_EQ (device.getOnColour(), blue);
    EXPECT_EQ (bar().getCopyButton().getOnColour(), Colour (0xffd63232));

    // No unit is listed on this machine: grey whatever "IS CONNECTED" says.
    EXPECT_FALSE (device.getToggleState());
    for (auto connected : {false, true})
    {
        // Without a listed unit, neither value of the flag may colour the button or start the
        // blinking.
        set (NonAutomatableParam::isConnected, connected);
        EXPECT_EQ (device.getUsbColour(), grey);
        EXPECT_FALSE (device.isBlinking());
    }

    // The phase runs 0, 1, 0 ... and blends the on colour into the normal one.
    device.setToggleState (true, dontSendNotification);
    device.setBlinking (true);
    const Colour expected[] = {blue, grey, blue, grey};
    for (auto& colour : expected)
    {
        // The timer callback is called by hand. No messages are pumped in this loop, so the real
        // timer cannot add a step of its own.
        device.timerCallback();
        EXPECT_EQ (device.getUsbColour(), colour);
    }
    device.setBlinking (false);
    // Stopping has to return the phase to 0. Otherwise a button stopped on its grey step would
    // stay grey although its unit is on.
    EXPECT_EQ (device.getBlendPhase(), 0.0f);
    EXPECT_EQ (device.getUsbColour(), blue);
    device.setEnabled (false);
    // Disabled wins over switched on, which is still set here.
    EXPECT_EQ (device.getUsbColour(), Colour (0xff51565f));
}

TEST (DeviceSelectorRows, KindOfEachUnit)
{
    // The two listeners do nothing. They exist for their addresses, by which a unit's user is told
    // apart.
    struct Listener : HidDevice::Listener
    {
        void reportReceived (const uint8*, int, uint8*, int, int&) override {}
        void connectionChanged (bool) override {}
    } own, other;

    // A unit counts as open while its status says in use, whoever uses it. It is usable if this
    // instance could act on it, by closing its own connection or by opening a free unit.
    struct Case
    {
        const char* what;
        int status;
        HidDevice::Listener* attached;
        bool open, usable;
        // Rows that leave the serial out get 42, an ordinary one. 0 is a valid serial, while -1
        // means that it could not be read and makes even a free unit unusable.
        int64 serial = 42;
    };
    const Case cases[] = {
        {"in use here", HardwareManager::statusInUse, &own, true, true},
        {"in use elsewhere", HardwareManager::statusInUse, &other, true, false},
        {"free", HardwareManager::statusFree, nullptr, false, true},
        {"free with serial 0", HardwareManager::statusFree, nullptr, false, true, 0},
        {"free, serial not read", HardwareManager::statusFree, nullptr, false, false, -1},
        {"busy", HardwareManager::statusBusy, nullptr, false, false},
        {"busy while closing from here", HardwareManager::statusBusy, &own, false, false},
    };
    for (auto& c : cases)
    {
        HardwareManager::ConnectionInfo info;
        info.serialNumber = c.serial;
        info.status = c.status;
        info.attachedListener = c.attached;
        const auto kind = MenuBar::describeDevice (info, &own);
        EXPECT_EQ (kind.open, c.open) << c.what;
        EXPECT_EQ (kind.usable, c.usable) << c.what;
    }

    // Without a bridge of its own no unit in use is this instance's.
    HardwareManager::ConnectionInfo inUse;
    // No attached listener is filled in here, so a missing listener on both sides must not be
    // taken for a match.
    inUse.status = HardwareManager::statusInUse;
    EXPECT_FALSE (MenuBar::describeDevice (inUse, nullptr).usable);
}

TEST_F (MenuBarTest, DeviceRowsShowTheirIdAndOnlyUsableOnesAButton)
{
    struct Case
    {
        int64 serial;
        bool open, usable;
        const char* button;
        bool shown, mine;
        Colour colour;
    };
    // The second serial is too large for a signed 32-bit integer, so the row has to keep all 64
    // bits. A row is "mine" when it is both open and usable, and just that one is drawn in blue.
    const Case cases[] = {
        {305419896, true, true, "DISCONNECT", true, true, Colour (0xff0092ff)},
        {4294967295LL, true, false, "DISCONNECT", false, false, Colour (0xffb3b6bd)},
        {0, false, true, "CONNECT", true, false, Colour (0xffb3b6bd)},
        {-1, false, false, "CONNECT", false, false, Colour (0xffb3b6bd)},
    };
    for (auto& c : cases)
    {
        DeviceSelectorRow row (bar(), c.serial, c.open, c.usable);
        SCOPED_TRACE (c.serial);
        EXPECT_EQ (row.getText(), "QV TolmEq, connection ID: " + String (c.serial));
        EXPECT_EQ (row.getButton().getButtonText(), c.button);
        // The button exists in each row with its text set, but it becomes a child, and so visible,
        // only for a usable unit. That is why its parent is checked.
        EXPECT_EQ (row.getButton().getParentComponent() == &row, c.shown);
        EXPECT_EQ (row.getButton().isEnabled(), c.usable);
        EXPECT_EQ (row.isMine(), c.mine);
        // JUCE would otherwise treat a click anywhere on the row as choosing the menu item. Here
        // the row's own button has to take the click.
        EXPECT_FALSE (row.isTriggeredAutomatically());

        int w = 0, h = 0;
        row.getIdealSize (w, h);
        EXPECT_EQ (w, 500);
        EXPECT_EQ (h, 50);
        row.setSize (w, h);
        // Leaves 5 pixels free at the top, right and bottom: 370 + 125 = 495 of 500 and 5 + 40 =
        // 45 of 50.
        EXPECT_EQ (row.getButton().getBounds(), Rectangle<int> (370, 5, 125, 40));

        // The text is drawn in the row's colour.
        Image image (Image::ARGB, w, h, true);
        Graphics g (image);
        // Draws the row without its children, so the button cannot add pixels of its own.
        row.paint (g);
        // One exact match is enough. The edges of the letters are blended with the background, but
        // a fully covered pixel has the pure colour.
        bool found = false;
        for (int y = 0; y < h && !found; ++y)
            for (int x = 10; x < 300 && !found; ++x)
                found = image.getPixelAt (x, y) == c.colour;
        EXPECT_TRUE (found);
    }
}

TEST_F (MenuBarTest, WritesPicturesOfBothSettingsWindowsAtTwiceTheSize)
{
    // Both contents double from their size at scale 1: 600 x 300 becomes 1200 x 600 and 720 x 200
    // becomes 1440 x 400.
    set (NonAutomatableParam::scaleFactor, 2.0);
    bar().settingsMenuItemChosen (MenuBar::snapshotSettings);
    bar().settingsMenuItemChosen (MenuBar::analyserSettings);
    auto* snapshotWindow = dynamic_cast<SnapshotSettingsWindow*> (bar().getSnapshotSettingsWindow());
    auto* analyserWindow = dynamic_cast<AnalyserSettingsWindow*> (bar().getAnalyserSettingsWindow());
    ASSERT_NE (snapshotWindow, nullptr);
    ASSERT_NE (analyserWindow, nullptr);

    struct Picture
    {
        Component& content;
        const char* file;
        int width, height;
    };
    for (auto& p : {Picture{snapshotWindow->getSettingsComponent(), "snapshot-settings-200.png", 1200, 600},
                    Picture{analyserWindow->getSettingsComponent(), "analyser-settings-200.png", 1440, 400}})
    {
        // Taken at a factor of 1, as the content is already twice as large. A factor of 2 would
        // double it again.
        const auto image = p.content.createComponentSnapshot (p.content.getLocalBounds(), false, 1.0f);
        EXPECT_EQ (image.getWidth(), p.width);
        EXPECT_EQ (image.getHeight(), p.height);
        // The pictures are for looking at: the test checks their size and that they could be
        // written, not what they show.
        EXPECT_TRUE (qvtest::writeArtifact (image, p.file));
    }
}
