#include "PluginHost.h"
#include "ScopedWindowManager.h"
#include "ScopedXvfb.h"

#include <csignal>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
/** Just enough of Xlib and XTest to find the app's window and turn its mouse wheel, loaded at run
    time like the rest of this host's X use. */
class FakeUser
{
public:
    FakeUser()
    {
        x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr || xtst == nullptr)
            return;

        load (x11, "XOpenDisplay", openDisplay);
        load (x11, "XCloseDisplay", closeDisplay);
        load (x11, "XDefaultRootWindow", defaultRoot);
        load (x11, "XQueryTree", queryTree);
        load (x11, "XFree", xFree);
        load (x11, "XGetGeometry", getGeometry);
        load (x11, "XSync", xSync);
        load (xtst, "XTestFakeMotionEvent", fakeMotion);
        load (xtst, "XTestFakeButtonEvent", fakeButton);
        load (xtst, "XTestFakeKeyEvent", fakeKey);
        load (x11, "XKeysymToKeycode", keysymToKeycode);

        if (openDisplay != nullptr && closeDisplay != nullptr && defaultRoot != nullptr && queryTree != nullptr && xFree != nullptr && getGeometry != nullptr && xSync != nullptr && fakeMotion != nullptr && fakeButton != nullptr && fakeKey != nullptr && keysymToKeycode != nullptr)
            display = openDisplay (nullptr);
    }

    ~FakeUser()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    bool isReady() const { return display != nullptr; }

    juce::Rectangle<int> screen()
    {
        unsigned long root = 0;
        int x = 0, y = 0;
        unsigned int w = 0, h = 0, border = 0, depth = 0;
        if (getGeometry (display, defaultRoot (display), &root, &x, &y, &w, &h, &border, &depth) == 0)
            return {};
        return {x, y, (int) w, (int) h};
    }

    /** The app's window, as x, y, width, height on the screen; empty while there is none. The
        display is this test's own, so the one large top-level window is the app's (JUCE names
        its windows only in properties of its own, and keeps a tiny hidden one). */
    juce::Rectangle<int> findAppWindow()
    {
        unsigned long rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        juce::Rectangle<int> found;
        if (queryTree (display, defaultRoot (display), &rootOfTree, &parent, &children, &numChildren) == 0)
            return found;

        for (unsigned int i = 0; i < numChildren; ++i)
        {
            unsigned long root = 0;
            int x = 0, y = 0;
            unsigned int w = 0, h = 0, border = 0, depth = 0;
            if (getGeometry (display, children[i], &root, &x, &y, &w, &h, &border, &depth) != 0 && w > 200 && h > 100)
                found = {x, y, (int) w, (int) h};
        }
        if (children != nullptr)
            xFree (children);
        return found;
    }

    /** Turns the wheel up by a few steps at each point of a grid over the area. */
    void turnTheWheelAllOver (juce::Rectangle<int> area)
    {
        for (int row = 1; row < 8; ++row)
            for (int column = 1; column < 24; ++column)
            {
                fakeMotion (display, -1, area.getX() + area.getWidth() * column / 24, area.getY() + area.getHeight() * row / 8, 0);
                for (int step = 0; step < 3; ++step)
                {
                    fakeButton (display, 4, 1, 0);
                    fakeButton (display, 4, 0, 0);
                }
                xSync (display, 0);
                juce::Thread::sleep (5);
            }
    }

    /** Presses a button (1 left, 3 right) at one point, moves to another in steps and lets go
        there, as a hand does; with Alt held, for the window manager's own moves and resizes. */
    void drag (juce::Point<int> from, juce::Point<int> to, unsigned int button = 1, bool withAlt = false)
    {
        constexpr int steps = 12;
        constexpr unsigned long altKeysym = 0xffe9; // Alt_L
        const auto alt = keysymToKeycode (display, altKeysym);
        fakeMotion (display, -1, from.x, from.y, 0);
        if (withAlt)
            fakeKey (display, alt, 1, 0);
        xSync (display, 0);
        juce::Thread::sleep (50);
        fakeButton (display, button, 1, 0);
        xSync (display, 0);
        for (int i = 1; i <= steps; ++i)
        {
            juce::Thread::sleep (20);
            fakeMotion (display, -1, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, 0);
            xSync (display, 0);
        }
        juce::Thread::sleep (50);
        fakeButton (display, button, 0, 0);
        if (withAlt)
            fakeKey (display, alt, 0, 0);
        xSync (display, 0);
    }

private:
    template <typename Function>
    static void load (void* library, const char* name, Function& function)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));
    }

    void* x11 = nullptr;
    void* xtst = nullptr;
    void* display = nullptr;

    void* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (void*) = nullptr;
    unsigned long (*defaultRoot) (void*) = nullptr;
    int (*queryTree) (void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*) = nullptr;
    int (*xFree) (void*) = nullptr;
    int (*getGeometry) (void*, unsigned long, unsigned long*, int*, int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*) = nullptr;
    int (*xSync) (void*, int) = nullptr;
    int (*fakeMotion) (void*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton) (void*, unsigned int, int, unsigned long) = nullptr;
    int (*fakeKey) (void*, unsigned int, int, unsigned long) = nullptr;
    unsigned char (*keysymToKeycode) (void*, unsigned long) = nullptr;
};

/** The Standalone app in a process of its own, with this process's environment (its private
    home and display). */
class RunningApp
{
public:
    RunningApp()
    {
        char* argv[] = {const_cast<char*> (QVTOLM_STANDALONE_APP), nullptr};
        if (posix_spawn (&pid, QVTOLM_STANDALONE_APP, nullptr, nullptr, argv, environ) != 0)
            pid = -1;
    }

    ~RunningApp()
    {
        if (pid > 0)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    bool isRunning() const { return pid > 0 && waitpid (pid, nullptr, WNOHANG) == 0; }

    /** Sends the signal and waits (bounded) for the app to end; its exit status, -1 when it did
        not end by itself or was killed. */
    int signalAndWait (int signalNumber)
    {
        kill (pid, signalNumber);
        for (int i = 0; i < 600; ++i)
        {
            int status = 0;
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            }
            juce::Thread::sleep (50);
        }
        return -1;
    }

private:
    pid_t pid = -1;
};

// The private home is set after static initialisation.
juce::File settingsFile()
{
    return juce::File ("~/.config/QV TOLM.settings");
}

/** The settings file's element that holds the app's saved state, or nullptr. */
juce::XmlElement* stateElement (juce::XmlElement* settings)
{
    juce::XmlElement* found = nullptr;
    if (settings != nullptr)
        for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "filterState")
                found = value;
    return found;
}

/** The state an element holds, or an invalid tree when there is none. */
juce::ValueTree decodeState (const juce::XmlElement* element)
{
    juce::MemoryBlock state;
    if (element != nullptr)
        state.fromBase64Encoding (element->getStringAttribute ("val"));
    return juce::ValueTree::readFromData (state.getData(), state.getSize());
}

/** The app's saved state from its settings file, or an invalid tree. */
juce::ValueTree savedState()
{
    const auto xml = juce::XmlDocument::parse (settingsFile());
    return decodeState (stateElement (xml.get()));
}

/** Parameters 0..12 of the current snapshot, as the app saved them in its settings file. */
std::vector<double> savedParameters()
{
    std::vector<double> values;
    const auto tree = savedState();
    const auto current = (int) tree.getChild (0).getChild (12).getProperty ("VALUE");
    const auto snapshot = tree.getChildWithProperty ("SNAP_NO", current);
    for (int i = 0; i < snapshot.getNumChildren(); ++i)
        values.push_back ((double) snapshot.getChild (i).getProperty ("VALUE"));
    return values;
}

juce::Rectangle<int> waitForWindow (FakeUser& user, RunningApp& app)
{
    juce::Rectangle<int> window;
    qvhost::repeatUntil ([&]
                         { return !app.isRunning() || !(window = user.findAppWindow()).isEmpty(); },
                         30000);
    return window;
}

/** A first start without settings, which leaves a saved state to edit. */
void startOnceForASavedState (FakeUser& user)
{
    settingsFile().deleteFile();
    RunningApp app;
    ASSERT_FALSE (waitForWindow (user, app).isEmpty()) << "the app showed no window";
    qvhost::pumpHostMessages (1000);
    ASSERT_EQ (app.signalAndWait (SIGTERM), 0);
}
} // namespace

TEST (Standalone, QuitsOnSigtermAsByItsCloseButtonAndKeepsWhatWasChanged)
{
    ASSERT_TRUE (qvhost::hasDisplay()) << "no X display: Xvfb did not start";
    FakeUser user;
    ASSERT_TRUE (user.isReady()) << "libX11 or libXtst is missing";

    // The default values, as a fresh app starts with them.
    const std::vector<double> defaults = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 0};

    // The user turns knobs: the wheel over the whole front panel. An app slow to come up may
    // miss the first turns; its next start then gets another go.
    std::vector<double> changed;
    for (int attempt = 1; attempt <= 3 && (changed.empty() || changed == defaults); ++attempt)
    {
        SCOPED_TRACE ("attempt " + std::to_string (attempt));
        RunningApp app;
        const auto window = waitForWindow (user, app);
        ASSERT_FALSE (window.isEmpty()) << "the app showed no window";

        qvhost::pumpHostMessages (500 * attempt);
        user.turnTheWheelAllOver (window);
        qvhost::pumpHostMessages (500 * attempt);

        ASSERT_EQ (app.signalAndWait (SIGTERM), 0) << "the app did not quit by itself";
        changed = savedParameters();
        ASSERT_EQ (changed.size(), defaults.size()) << "no state saved";
    }
    EXPECT_NE (changed, defaults) << "the wheel changed nothing";

    // Started again and ended again, untouched: it comes back with the change and saves it again.
    RunningApp again;
    ASSERT_FALSE (waitForWindow (user, again).isEmpty());
    qvhost::pumpHostMessages (500);
    EXPECT_EQ (again.signalAndWait (SIGINT), 0);
    EXPECT_EQ (savedParameters(), changed);
}

namespace
{
/** The saved state's entry of a non-automatable value, found by its name. */
juce::ValueTree savedEntry (const juce::ValueTree& tree, const juce::String& name)
{
    if (tree.getProperty ("NAME").toString() == name)
        return tree;
    for (const auto& child : tree)
        if (auto found = savedEntry (child, name); found.isValid())
            return found;
    return {};
}

/** Writes these values into the saved state, as the app would have saved them. */
bool editSavedState (const std::vector<std::pair<juce::String, double>>& values)
{
    auto xml = juce::XmlDocument::parse (settingsFile());
    auto* stored = stateElement (xml.get());
    auto tree = decodeState (stored);
    for (auto& [name, value] : values)
    {
        auto entry = savedEntry (tree, name);
        if (!entry.isValid())
            return false;
        entry.setProperty ("VALUE", value, nullptr);
    }

    if (xml == nullptr)
        return false;
    juce::MemoryOutputStream data;
    tree.writeToStream (data);
    if (stored != nullptr)
        stored->setAttribute ("val", data.getMemoryBlock().toBase64Encoding());
    return xml->writeTo (settingsFile());
}

/** Removes the window's saved place, so the app starts as it does the first time. */
bool forgetWindowPlace()
{
    auto xml = juce::XmlDocument::parse (settingsFile());
    if (xml == nullptr)
        return false;
    for (auto* name : {"windowX", "windowY"})
        if (auto* value = xml->getChildByAttribute ("name", name))
            xml->removeChildElement (value, true);
    return xml->writeTo (settingsFile());
}

/** ALSA's default device, for this test only, is a file: the app gets an audio device that runs,
    and the file shows that it ran. */
struct FileAudioDevice
{
    FileAudioDevice()
    {
        written.deleteFile();
        asoundrc.replaceWithText ("pcm.!default {\n    type file\n    slave.pcm \"null\"\n    file \"" + written.getFullPathName() + "\"\n    format \"raw\"\n}\n");
    }

    ~FileAudioDevice()
    {
        asoundrc.deleteFile();
        written.deleteFile();
    }

    const juce::File asoundrc{"~/.asoundrc"};
    const juce::File written{"~/alsa-out.raw"};
};
} // namespace

TEST (Standalone, KeepsItsScaleAcrossRestartsWithPanelsOpenAndTheAudioDeviceRunning)
{
    ASSERT_TRUE (qvhost::hasDisplay()) << "no X display: Xvfb did not start";
    FakeUser user;
    ASSERT_TRUE (user.isReady()) << "libX11 or libXtst is missing";
    const FileAudioDevice audio;
    const qvhost::ScopedWindowManager windowManager ([] (int milliseconds)
                                                     { qvhost::pumpHostMessages (milliseconds); });

    ASSERT_NO_FATAL_FAILURE (startOnceForASavedState (user));
    ASSERT_TRUE (savedEntry (savedState(), "SCALE FACTOR").isValid()) << "no state saved";

    struct Start
    {
        double scale;
        bool panel, analyser;
        int height;
    };
    const Start starts[] = {{2.0, true, true, 1}, {1.5, true, true, 0}, {0.53, false, true, 2}, {1.0, true, false, 0}, {0.79, true, true, 2}, {1.26, false, true, 1}};
    for (const auto& start : starts)
    {
        SCOPED_TRACE ("saved scale " + std::to_string (start.scale));
        ASSERT_TRUE (editSavedState ({{"SCALE FACTOR", start.scale}, {"SNAPSHOT VISIBLE", start.panel ? 1.0 : 0.0}, {"ANALYSER ON/OFF", start.analyser ? 1.0 : 0.0}, {"ANALYSER HEIGHT", (double) start.height}}));
        audio.written.deleteFile();

        RunningApp app;
        ASSERT_FALSE (waitForWindow (user, app).isEmpty()) << "the app showed no window";
        // Long enough for the panels to open, the analyser to run and the window to settle.
        qvhost::pumpHostMessages (2500);
        EXPECT_GT (audio.written.getSize(), 0) << "the audio device did not run";
        ASSERT_EQ (app.signalAndWait (SIGTERM), 0);

        EXPECT_EQ ((double) savedEntry (savedState(), "SCALE FACTOR").getProperty ("VALUE"), start.scale);
    }

    // Started without a saved place, with a size that differs from the editor's first one: the
    // window ends centred for the size it settles at.
    ASSERT_TRUE (editSavedState ({{"SCALE FACTOR", 1.5}, {"SNAPSHOT VISIBLE", 1.0}, {"ANALYSER ON/OFF", 1.0}, {"ANALYSER HEIGHT", 1.0}}));
    ASSERT_TRUE (forgetWindowPlace());
    RunningApp app;
    ASSERT_FALSE (waitForWindow (user, app).isEmpty()) << "the app showed no window";
    qvhost::pumpHostMessages (2500);
    const auto window = user.findAppWindow();
    const auto screen = user.screen();
    EXPECT_LE (std::abs (window.getCentreX() - screen.getCentreX()), 4) << window.toString() << " on " << screen.toString();
    EXPECT_LE (std::abs (window.getCentreY() - screen.getCentreY()), 4) << window.toString() << " on " << screen.toString();
    EXPECT_EQ (app.signalAndWait (SIGTERM), 0);
    EXPECT_EQ ((double) savedEntry (savedState(), "SCALE FACTOR").getProperty ("VALUE"), 1.5);
}

namespace
{
/** The largest whole percent from 50 to 200 whose window (1182 x the layout's height at 100 %)
    fits inside a size. */
double largestScaleInside (juce::Point<int> size, double baseHeight)
{
    int percent = 200;
    while (percent > 50 && (std::rint (1182.0 * percent / 100.0) > size.x || std::rint (baseHeight * percent / 100.0) > size.y))
        --percent;
    return percent / 100.0;
}
} // namespace

TEST (Standalone, MovesKeepTheScaleAndADragOfTheCornerIsTakenHoweverSoonItComes)
{
    ASSERT_TRUE (qvhost::hasDisplay()) << "no X display: Xvfb did not start";
    FakeUser user;
    ASSERT_TRUE (user.isReady()) << "libX11 or libXtst is missing";
    const qvhost::ScopedWindowManager windowManager ([] (int milliseconds)
                                                     { qvhost::pumpHostMessages (milliseconds); });

    ASSERT_NO_FATAL_FAILURE (startOnceForASavedState (user));

    // Dragged by its title bar, in layouts whose aspect ratio a window's constrainer would round
    // to another height: the window keeps its size and the scale stays.
    struct Start
    {
        double scale;
        bool panel, analyser;
        int height;
        int contentHeight;
    };
    for (auto start : {Start{0.75, true, true, 2, 530}, Start{0.75, true, true, 1, 456}, Start{1.26, false, true, 1, 652}})
    {
        SCOPED_TRACE ("scale " + std::to_string (start.scale) + ", height choice " + std::to_string (start.height));
        ASSERT_TRUE (editSavedState ({{"SCALE FACTOR", start.scale}, {"SNAPSHOT VISIBLE", start.panel ? 1.0 : 0.0}, {"ANALYSER ON/OFF", start.analyser ? 1.0 : 0.0}, {"ANALYSER HEIGHT", (double) start.height}}));
        RunningApp app;
        const auto before = waitForWindow (user, app);
        ASSERT_FALSE (before.isEmpty()) << "the app showed no window";
        qvhost::pumpHostMessages (1500);
        const auto shown = user.findAppWindow();

        auto at = shown.getPosition() + juce::Point<int> (shown.getWidth() / 2, 10);
        for (auto step : {juce::Point<int> (-120, 60), juce::Point<int> (37, -23), juce::Point<int> (101, 3)})
        {
            user.drag (at, at + step);
            at += step;
            qvhost::pumpHostMessages (300);
        }
        const auto moved = user.findAppWindow();
        EXPECT_NE (moved.getPosition(), shown.getPosition()) << "the drags did not move the window";
        EXPECT_EQ (moved.getWidth(), shown.getWidth());
        EXPECT_EQ (moved.getHeight(), shown.getHeight());

        ASSERT_EQ (app.signalAndWait (SIGTERM), 0);
        EXPECT_EQ ((double) savedEntry (savedState(), "SCALE FACTOR").getProperty ("VALUE"), start.scale);
    }

    // At once after the start, while the editor has just sized itself, the window's corner is
    // dragged: the size is taken, stays after the release, and its scale is saved.
    ASSERT_TRUE (editSavedState ({{"SCALE FACTOR", 1.0}, {"SNAPSHOT VISIBLE", 0.0}, {"ANALYSER ON/OFF", 0.0}, {"ANALYSER HEIGHT", 0.0}}));
    RunningApp app;
    const auto first = waitForWindow (user, app);
    ASSERT_FALSE (first.isEmpty()) << "the app showed no window";
    qvhost::pumpHostMessages (100);
    const auto shown = user.findAppWindow();
    const auto border = juce::Point<int> (shown.getWidth() - 1182, shown.getHeight() - 222); // the title bar and the frame
    ASSERT_GE (border.x, 0);
    ASSERT_GE (border.y, 0);
    const auto corner = shown.getBottomRight() - juce::Point<int> (2, 2);
    user.drag (corner, corner + juce::Point<int> (220, 61));
    const auto dragged = user.findAppWindow();
    EXPECT_GT (dragged.getWidth(), shown.getWidth() + 100) << "the drag did not resize the window";
    qvhost::pumpHostMessages (1500);
    const auto later = user.findAppWindow();
    EXPECT_EQ (later.getWidth(), dragged.getWidth()) << "the drag was undone";
    EXPECT_EQ (later.getHeight(), dragged.getHeight()) << "the drag was undone";

    ASSERT_EQ (app.signalAndWait (SIGTERM), 0);
    const auto content = juce::Point<int> (later.getWidth(), later.getHeight()) - border;
    EXPECT_NEAR ((double) savedEntry (savedState(), "SCALE FACTOR").getProperty ("VALUE"), largestScaleInside (content, 222.0), 1.0e-6);
}

TEST (Standalone, WindowManagerMovesAndResizesAreTakenAsTheyCome)
{
    ASSERT_TRUE (qvhost::hasDisplay()) << "no X display: Xvfb did not start";
    FakeUser user;
    ASSERT_TRUE (user.isReady()) << "libX11 or libXtst is missing";
    const qvhost::ScopedWindowManager windowManager ([] (int milliseconds)
                                                     { qvhost::pumpHostMessages (milliseconds); });

    ASSERT_NO_FATAL_FAILURE (startOnceForASavedState (user));

    // The analyser on at 100 %: 1182 x 419 inside the window's title bar and frame.
    ASSERT_TRUE (editSavedState ({{"SCALE FACTOR", 1.0}, {"SNAPSHOT VISIBLE", 0.0}, {"ANALYSER ON/OFF", 1.0}, {"ANALYSER HEIGHT", 0.0}}));
    RunningApp app;
    ASSERT_FALSE (waitForWindow (user, app).isEmpty()) << "the app showed no window";
    qvhost::pumpHostMessages (1500);
    const auto shown = user.findAppWindow();
    const auto border = juce::Point<int> (shown.getWidth() - 1182, shown.getHeight() - 419);

    // Moved by the window manager (Alt and the left button): nothing changes but the place.
    const auto middle = shown.getCentre();
    user.drag (middle, middle + juce::Point<int> (-90, 70), 1, true);
    qvhost::pumpHostMessages (500);
    const auto moved = user.findAppWindow();
    EXPECT_NE (moved.getPosition(), shown.getPosition()) << "the window manager did not move the window";
    EXPECT_EQ (moved.getWidth(), shown.getWidth());
    EXPECT_EQ (moved.getHeight(), shown.getHeight());

    // Resized by it (Alt and the right button near the bottom-right corner), wider and flatter
    // than the editor: the size stays, with the largest scale that fits inside it.
    const auto grip = moved.getBottomRight() - juce::Point<int> (30, 30);
    user.drag (grip, grip + juce::Point<int> (300, -100), 3, true);
    qvhost::pumpHostMessages (1500);
    const auto resized = user.findAppWindow();
    EXPECT_GT (resized.getWidth(), moved.getWidth() + 200) << "the window manager did not resize the window";
    EXPECT_LT (resized.getHeight(), moved.getHeight() - 50) << "the window manager did not resize the window";

    ASSERT_EQ (app.signalAndWait (SIGTERM), 0);
    const auto content = juce::Point<int> (resized.getWidth(), resized.getHeight()) - border;
    EXPECT_NEAR ((double) savedEntry (savedState(), "SCALE FACTOR").getProperty ("VALUE"), largestScaleInside (content, 419.0), 1.0e-6) << content.toString();
}
