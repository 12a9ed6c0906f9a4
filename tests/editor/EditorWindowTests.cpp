#include "core/ParameterIndices.h"
#include "editor/PluginEditor.h"
#include "hardware/HardwareManager.h"
#include "host/ScopedWindowManager.h"
#include "host/ScopedXvfb.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/SimulatedHidBackend.h"
#include <cstdlib>
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;

namespace
{
bool hasDisplayHere()
{
    return Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** Runs this one test again in a child process, which inherits the environment set up here. */
void runInChildProcess (const char* testName)
{
    ChildProcess child;
    const StringArray command{File::getSpecialLocation (File::currentExecutableFile).getFullPathName(),
                              String ("--gtest_filter=") + testName};
    ASSERT_TRUE (child.start (command));
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

/** Unsets DISPLAY, and the other variable when one is named, as it goes: the virtual server a
    test starts names itself there for the child only, and this process keeps none afterwards. */
struct ForgetDisplay
{
    ~ForgetDisplay()
    {
        unsetenv ("DISPLAY");
        if (alsoForget != nullptr)
            unsetenv (alsoForget);
    }

    const char* alsoForget = nullptr;
};

/** Runs this one test again in a child process on a virtual X server of its own: this process
    asked for its display when it started and keeps the answer. */
void runOnVirtualDisplay (const char* testName)
{
    if (qvhost::hasDisplay())
        GTEST_SKIP() << "the display named for this process cannot be opened";

    const ForgetDisplay forgetDisplay;

    const qvhost::ScopedXvfb xvfb;
    if (!xvfb.isRunning())
        GTEST_SKIP() << "no virtual X server could be started";

    runInChildProcess (testName);
}

/** False when this process has a display to run the test on; otherwise the test has run (or
    was skipped) on a virtual display, and the caller returns. */
bool ranOnVirtualDisplay (const char* testName)
{
    if (hasDisplayHere())
        return false;

    runOnVirtualDisplay (testName);
    return true;
}

/** The user's Escape in a menu, as its window receives it. */
bool pressEscapeIn (Component* menuWindow)
{
    auto* peer = menuWindow != nullptr ? menuWindow->getPeer() : nullptr;
    if (peer == nullptr)
        return false;
    peer->handleKeyPress (KeyPress (KeyPress::escapeKey));
    return true;
}

/** The user's press and release at a point of the window, outside any open menu. */
void clickInWindow (Component& window, Point<float> position)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return;
    const auto source = MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent (source, position, ModifierKeys (ModifierKeys::leftButtonModifier), MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation, Time::currentTimeMillis());
    peer->handleMouseEvent (source, position, ModifierKeys(), MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation, Time::currentTimeMillis());
}

const char* const windowManagerVariable = "QVTOLM_TEST_WINDOW_MANAGER";

bool underTestWindowManager()
{
    return SystemStats::getEnvironmentVariable (windowManagerVariable, {}) == "1";
}

/** Runs this one test again in a child process on a virtual X server of its own with a window
    manager that frames its windows, as a user's desktop does. */
void runUnderWindowManager (const char* testName)
{
    if (!qvhost::ScopedWindowManager::isInstalled())
        GTEST_SKIP() << "no window manager installed (openbox)";

    const ForgetDisplay forgetDisplay{windowManagerVariable};

    const qvhost::ScopedXvfb xvfb;
    if (!xvfb.isRunning())
        GTEST_SKIP() << "no virtual X server could be started";

    const qvhost::ScopedWindowManager windowManager ([] (int milliseconds)
                                                     { Thread::sleep (milliseconds); });
    ASSERT_TRUE (windowManager.hasStarted());
    ASSERT_TRUE (windowManager.isRunning());

    setenv (windowManagerVariable, "1", 1);
    runInChildProcess (testName);
}
} // namespace

TEST (EditorWindow, OpenMenusAndSettingsWindowsGoWithTheEditor)
{
    if (ranOnVirtualDisplay ("EditorWindow.OpenMenusAndSettingsWindowsGoWithTheEditor"))
        return;

    // One free simulated unit, so the device selector has a row with a button on screen.
    ASSERT_EQ (HardwareManager::getInstanceWithoutCreating(), nullptr);
    auto sim = std::make_shared<SimulatedHidBackend>();
    HidBackend::setDefaultFactory ([sim]
                                   { return sim; });
    sim->plug (unitOptions ("unit-a", 0x1234));

    {
        PluginInstance instance;
        auto& model = instance.getParamsManager();
        model.setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, false);
        ASSERT_TRUE (qvtest::pumpUntil ([]
                                        {
            auto list = HardwareManager::getInstanceWithoutCreating()->getConnectionList();
            return list->rows.size() == 1 && list->rows[0]->status == HardwareManager::statusFree && list->rows[0]->serialNumber == 0x1234; }));

        const auto windowsBefore = Desktop::getInstance().getNumComponents();
        std::unique_ptr<AudioProcessorEditor> editor (instance.createEditor());
        auto& bar = dynamic_cast<PluginEditor&> (*editor).getMenuBar();
        editor->setTopLeftPosition (200, 200);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_NE (editor->getPeer(), nullptr);

        bar.settingsMenuItemChosen (MenuBar::snapshotSettings);
        bar.settingsMenuItemChosen (MenuBar::analyserSettings);
        ASSERT_NE (bar.getSnapshotSettingsWindow(), nullptr);
        ASSERT_NE (bar.getAnalyserSettingsWindow(), nullptr);
        EXPECT_NE (bar.getSnapshotSettingsWindow()->getPeer(), nullptr);
        Component::SafePointer<Component> snapshotWindow (bar.getSnapshotSettingsWindow());
        Component::SafePointer<Component> analyserWindow (bar.getAnalyserSettingsWindow());

        qvtest::pumpMessages (100);

        // Any window with a title bar that is moved or restacked closes open menus, and opening
        // a menu restacks the always-on-top windows; so both menus open right before the editor
        // goes, with no message in between.
        bar.openDeviceSelector();
        bar.showSettingsMenu();
        EXPECT_EQ (ModalComponentManager::getInstance()->getNumModalComponents(), 2);

        const auto scale = model.getNonAutomatableValue (NonAutomatableParam::scaleFactor);
        const auto serial = model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn);
        editor.reset();

        // The dismissed menus answer now, after their menu bar has gone.
        qvtest::pumpMessages (200);
        EXPECT_EQ (snapshotWindow, nullptr);
        EXPECT_EQ (analyserWindow, nullptr);
        EXPECT_EQ (ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        EXPECT_EQ (Desktop::getInstance().getNumComponents(), windowsBefore);
        EXPECT_EQ (model.getNonAutomatableValue (NonAutomatableParam::scaleFactor), scale);
        EXPECT_EQ (model.getNonAutomatableValue (NonAutomatableParam::connectedDevSn), serial);
        EXPECT_FALSE ((bool) model.getNonAutomatableValue (NonAutomatableParam::shouldBeConnected));
    }

    HidBackend::setDefaultFactory ({});
}

TEST (EditorWindow, DevicePromptLeavesOpenMenusAloneAndRespectsADismissal)
{
    if (ranOnVirtualDisplay ("EditorWindow.DevicePromptLeavesOpenMenusAloneAndRespectsADismissal"))
        return;

    // Two free units and no remembered one: the instance would prompt every second.
    ASSERT_EQ (HardwareManager::getInstanceWithoutCreating(), nullptr);
    auto sim = std::make_shared<SimulatedHidBackend>();
    HidBackend::setDefaultFactory ([sim]
                                   { return sim; });
    const auto plug = [&sim] (const char* path, uint32 serial)
    { sim->plug (unitOptions (path, serial)); };
    const auto freeRows = []
    {
        auto list = HardwareManager::getInstanceWithoutCreating()->getConnectionList();
        int n = 0;
        for (auto* row : list->rows)
            n += row->status == HardwareManager::statusFree && row->serialNumber > 0 ? 1 : 0;
        return n;
    };
    const auto openModals = []
    { return ModalComponentManager::getInstance()->getNumModalComponents(); };
    plug ("unit-a", 0x1234);
    plug ("unit-b", 0x5678);

    {
        PluginInstance instance;
        // The test prompts by itself, at the moments it chooses.
        instance.getParamsManager().setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, false);
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return freeRows() == 2; }));

        std::unique_ptr<AudioProcessorEditor> editor (instance.createEditor());
        auto& bar = dynamic_cast<PluginEditor&> (*editor).getMenuBar();
        editor->setTopLeftPosition (200, 200);
        editor->addToDesktop (0);
        editor->setVisible (true);
        const Command prompt (CommandNames::showDeviceSelector);

        // Without a window manager nothing has the focus, and a menu closes itself at the next
        // message it sees; so each check follows its step with no message in between.

        // The settings menu is open: the prompt waits and the menu stays.
        bar.showSettingsMenu();
        ASSERT_EQ (openModals(), 1);
        Component::SafePointer<Component> settingsMenu (ModalComponentManager::getInstance()->getModalComponent (0));
        bar.commandReceived (prompt);
        EXPECT_FALSE (bar.isDeviceSelectorShown());
        EXPECT_EQ (openModals(), 1);
        EXPECT_NE (settingsMenu, nullptr);
        PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return openModals() == 0; }));

        // Nothing open: the selector comes, and later prompts leave it as it is.
        bar.commandReceived (prompt);
        EXPECT_TRUE (bar.isDeviceSelectorShown());
        ASSERT_EQ (openModals(), 1);
        Component::SafePointer<Component> selector (ModalComponentManager::getInstance()->getModalComponent (0));
        for (int i = 0; i < 3; ++i)
            bar.commandReceived (prompt);
        EXPECT_NE (selector, nullptr);
        EXPECT_EQ (openModals(), 1);
        EXPECT_EQ (ModalComponentManager::getInstance()->getModalComponent (0), selector.getComponent());

        // Dismissed by the user: it stays away while the same units are free...
        ASSERT_TRUE (pressEscapeIn (selector));
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return openModals() == 0 && !bar.isDeviceSelectorShown(); }));
        bar.commandReceived (prompt);
        EXPECT_FALSE (bar.isDeviceSelectorShown());
        EXPECT_EQ (openModals(), 0);

        // ... and comes back once they change.
        plug ("unit-c", 0x9abc);
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return freeRows() == 3; }));
        bar.commandReceived (prompt);
        EXPECT_TRUE (bar.isDeviceSelectorShown());
        EXPECT_EQ (openModals(), 1);

        editor.reset();
        qvtest::pumpMessages (100);
        EXPECT_EQ (openModals(), 0);
    }

    HidBackend::setDefaultFactory ({});
}

TEST (EditorWindow, OnlyTheUsersDismissalOfTheDevicePromptIsRemembered)
{
    if (ranOnVirtualDisplay ("EditorWindow.OnlyTheUsersDismissalOfTheDevicePromptIsRemembered"))
        return;

    // Two free units and no remembered one: the instance would prompt every second.
    ASSERT_EQ (HardwareManager::getInstanceWithoutCreating(), nullptr);
    auto sim = std::make_shared<SimulatedHidBackend>();
    HidBackend::setDefaultFactory ([sim]
                                   { return sim; });
    sim->plug (unitOptions ("unit-a", 0x1234));
    sim->plug (unitOptions ("unit-b", 0x5678));
    const auto openModals = []
    { return ModalComponentManager::getInstance()->getNumModalComponents(); };

    struct Case
    {
        const char* name;
        bool byUser;
    };

    {
        PluginInstance instance;
        // The test prompts by itself, at the moments it chooses.
        instance.getParamsManager().setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, false);
        ASSERT_TRUE (qvtest::pumpUntil ([]
                                        {
            auto list = HardwareManager::getInstanceWithoutCreating()->getConnectionList();
            int n = 0;
            for (auto* row : list->rows)
                n += row->status == HardwareManager::statusFree && row->serialNumber > 0 ? 1 : 0;
            return n == 2; }));
        const Command prompt (CommandNames::showDeviceSelector);

        // Without a window manager nothing has the focus, and JUCE closes a menu at the next
        // message it sees, as it does in a host whose window lacks the focus; so each user
        // step follows the prompt with no message in between.
        for (auto c : {Case{"closed by JUCE for want of focus", false},
                       Case{"every menu closed by code", false},
                       Case{"reopened while shown", false},
                       Case{"Escape", true},
                       Case{"press outside the menu", true}})
        {
            std::unique_ptr<AudioProcessorEditor> editor (instance.createEditor());
            auto& bar = dynamic_cast<PluginEditor&> (*editor).getMenuBar();
            editor->setTopLeftPosition (200, 200);
            editor->addToDesktop (0);
            editor->setVisible (true);

            bar.commandReceived (prompt);
            ASSERT_TRUE (bar.isDeviceSelectorShown()) << c.name;
            ASSERT_EQ (openModals(), 1) << c.name;
            Component::SafePointer<Component> selector (ModalComponentManager::getInstance()->getModalComponent (0));

            const String name (c.name);
            if (name == "every menu closed by code")
                PopupMenu::dismissAllActiveMenus();
            else if (name == "reopened while shown")
            {
                bar.openDeviceSelector();
                // With the focus, JUCE leaves the new one open; code closes it instead.
                if (Process::isForegroundProcess())
                    PopupMenu::dismissAllActiveMenus();
            }
            else if (name == "Escape")
                ASSERT_TRUE (pressEscapeIn (selector));
            else if (name == "press outside the menu")
                clickInWindow (*editor, {60.0f, 12.0f}); // the menu bar, between its buttons

            ASSERT_TRUE (qvtest::pumpUntil ([&]
                                            { return openModals() == 0 && !bar.isDeviceSelectorShown(); }))
                << c.name;
            qvtest::pumpMessages (50); // any late answer has arrived

            bar.commandReceived (prompt);
            if (!c.byUser && !Process::isForegroundProcess())
            {
                // Closed while nothing had the focus: it waits for the focus instead of
                // flashing up at every prompt.
                EXPECT_FALSE (bar.isDeviceSelectorShown()) << c.name;
                editor->getPeer()->grabFocus();
                ASSERT_TRUE (qvtest::pumpUntil ([]
                                                { return Process::isForegroundProcess(); }))
                    << c.name;
                bar.commandReceived (prompt);
            }
            EXPECT_EQ (bar.isDeviceSelectorShown(), !c.byUser) << c.name;
            EXPECT_EQ (openModals(), c.byUser ? 0 : 1) << c.name;

            editor.reset();
            qvtest::pumpMessages (100);
            EXPECT_EQ (openModals(), 0) << c.name;
        }
    }

    HidBackend::setDefaultFactory ({});
}

TEST (EditorWindow, SettingsWindowsAreCentredOnTheEditorUnderAWindowManager)
{
    if (!underTestWindowManager())
    {
        runUnderWindowManager ("EditorWindow.SettingsWindowsAreCentredOnTheEditorUnderAWindowManager");
        return;
    }

    PluginInstance instance;
    instance.getParamsManager().setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, false);

    for (auto scale : {1.0, 1.5})
    {
        instance.getParamsManager().setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, scale);
        std::unique_ptr<AudioProcessorEditor> editor (instance.createEditor());
        auto& bar = dynamic_cast<PluginEditor&> (*editor).getMenuBar();
        editor->setTopLeftPosition (300, 300);
        editor->addToDesktop (ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return (bool) editor->getPeer()->getFrameSizeIfPresent(); }));
        qvtest::pumpMessages (300);
        const auto centre = editor->getScreenBounds().getCentre();

        bar.settingsMenuItemChosen (MenuBar::snapshotSettings);
        bar.settingsMenuItemChosen (MenuBar::analyserSettings);
        for (auto* window : {bar.getSnapshotSettingsWindow(), bar.getAnalyserSettingsWindow()})
        {
            ASSERT_NE (window, nullptr);
            // The window manager frames the window after it is shown; wait until it has.
            qvtest::pumpUntil ([&]
                               { return window->getScreenBounds().getCentre() == centre; });
            qvtest::pumpMessages (200);
            const auto placed = window->getScreenBounds().getCentre();
            EXPECT_LE (std::abs (placed.x - centre.x), 1) << "scale " << scale << ": " << placed.toString() << " for " << centre.toString();
            EXPECT_LE (std::abs (placed.y - centre.y), 1) << "scale " << scale << ": " << placed.toString() << " for " << centre.toString();
        }

        bar.closeSettingsWindows();
        editor.reset();
        qvtest::pumpMessages (100);
    }
}

namespace
{
/** The Standalone wrapper's window content: sized to the editor, it follows the editor's size
    and hands the editor its own with setBoundsConstrained. */
class StandaloneContent : public Component,
                          private ComponentListener
{
public:
    explicit StandaloneContent (AudioProcessorEditor& editorToHold)
        : editor (editorToHold)
    {
        setSize (editor.getWidth(), editor.getHeight());
        addAndMakeVisible (editor);
        editor.addComponentListener (this);
    }

    ~StandaloneContent() override
    {
        editor.removeComponentListener (this);
        removeChildComponent (&editor);
    }

    void resized() override
    {
        if (!followingEditor)
            editor.setBoundsConstrained (getLocalBounds());
    }

private:
    void componentMovedOrResized (Component&, bool, bool) override
    {
        const ScopedValueSetter<bool> following (followingEditor, true);
        setSize (editor.getWidth(), editor.getHeight());
    }

    AudioProcessorEditor& editor;
    bool followingEditor = false;
};
} // namespace

TEST (EditorWindow, StandaloneWindowTakesEveryOutsideSizeAtOncePutsLateAnswersRightAndStaysOnScreen)
{
    // No window manager: some keep a growing window on the screen themselves, and not all do.
    if (ranOnVirtualDisplay ("EditorWindow.StandaloneWindowTakesEveryOutsideSizeAtOncePutsLateAnswersRightAndStaysOnScreen"))
        return;

    PluginInstance instance;
    auto& model = instance.getParamsManager();
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, false);
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::scaleFactor, 1.5);
    const auto savedScale = [&]
    { return (double) model.getNonAutomatableValue (NonAutomatableParam::scaleFactor); };

    std::unique_ptr<AudioProcessorEditor> created (instance.createEditor());
    auto& editor = dynamic_cast<PluginEditor&> (*created);
    editor.setOwnsItsWindow (true);
    const auto size = [&]
    { return Point<int> (editor.getWidth(), editor.getHeight()); };
    ASSERT_EQ (size(), Point<int> (1773, 333));

    // The wrapper's way: a window with its own title bar whose content follows the editor and
    // hands it the window's size, here placed close to the bottom-right corner of the screen.
    StandaloneContent content (editor);
    DocumentWindow window ("app", Colours::black, 0);
    window.setContentNonOwned (&content, true);
    const auto area = Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    window.setTopLeftPosition (area.getRight() - window.getWidth() - 40, area.getBottom() - window.getHeight() - 60);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    qvtest::pumpMessages (300);
    const auto known = window.getPeer()->getFrameSizeIfPresent();
    const auto frame = known ? *known : BorderSize<int>();
    const auto outer = [&]
    { return frame.addedTo (window.getBounds()); };

    // A panel opening grows the window, which is moved to stay on the screen.
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::snapshotVisible, true);
    EXPECT_EQ (size(), Point<int> (1773, 468));
    qvtest::pumpMessages (300);
    EXPECT_TRUE (area.contains (outer())) << outer().toString() << " on " << area.toString();
    EXPECT_EQ (size(), Point<int> (1773, 468));

    // A late answer with the size it had before: not a scale, and put right.
    editor.setSize (1773, 333);
    EXPECT_EQ (savedScale(), 1.5);
    qvtest::pumpMessages (300);
    EXPECT_EQ (size(), Point<int> (1773, 468));
    EXPECT_EQ (savedScale(), 1.5);

    // The analyser opens, and at once the user resizes the window: that size is taken as it is,
    // with the largest scale that fits, and stays.
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::analyserOnOff, true);
    EXPECT_EQ (size(), Point<int> (1773, 764));
    window.setTopLeftPosition (area.getPosition() + Point<int> (frame.getLeft(), frame.getTop()));
    const auto user = Point<int> (1400, 700);
    window.setSize (user.x + window.getWidth() - content.getWidth(), user.y + window.getHeight() - content.getHeight());
    const auto expected = (double) EditorLayout::scaleForWindowSize (user, editor.getBaseHeight());
    EXPECT_EQ (size(), user);
    EXPECT_NEAR (savedScale(), expected, 1.0e-6);
    qvtest::pumpMessages (700);
    EXPECT_EQ (size(), user);
    EXPECT_NEAR (savedScale(), expected, 1.0e-6);
    EXPECT_LE (editor.getGeometry().content.getRight(), user.x);
    EXPECT_LE (editor.getGeometry().content.getBottom(), user.y);

    // Window and content go before the editor they hold, in reverse order of their making.
    window.clearContentComponent();
}
