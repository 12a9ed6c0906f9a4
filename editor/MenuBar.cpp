/*
 * Builds the strip of buttons at the top of the editor and turns clicks into commands on the
 * instance's queue, value changes in the parameter model or popup menus. Changes come back through
 * listener callbacks: the snapshot number, the enabled state of undo, redo and paste, and the
 * blinking device button all follow what the model and the hardware manager report. The device
 * selector opens from a click or from a command, and its state (shown flag, opening number,
 * dismissal watch, remembered free units) decides whether a later command may open it again. Menus
 * answer asynchronously, so their callbacks hold weak references and late answers are filtered by
 * the opening number. The destructor must undo each listener registration made in the constructor.
 */
#include "editor/MenuBar.h"

#include "analyser/AnalyserSettingsWindow.h"
#include "core/ParameterIndices.h"
#include "core/ScaleFactor.h"
#include "editor/DeviceSelectorRow.h"
#include "editor/MenuBarIcons.h"
#include "editor/SnapshotSettingsWindow.h"

#include <algorithm>
#include <cmath>

namespace qvtolm
{

namespace
{
// Shared with the selector's rows, so the lit device button and the rows' own-unit colour stay the
// same when one is changed.
const juce::Colour deviceOnColour{DeviceSelectorRow::mineColour};
const juce::Colour devicePopupBackground{0xff303030};
const juce::Colour devicePopupButtonFace{0xff1e1e1e};

// Window size at scale 1; settingsMenuItemChosen multiplies both sides by the user's scale, so at
// 1.25 the window is 900 x 250.
constexpr int analyserSettingsWidth = 720;
constexpr int analyserSettingsHeight = 200;

// JUCE places a popup window inside a display and has none to look at in a headless session;
// menus are built there but not shown.
bool canShowMenus()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

#ifdef JucePlugin_VersionString
const char* const versionText = JucePlugin_VersionString;
#else
const char* const versionText = "1.0.0";
#endif
} // namespace

/** Sees whether the user dismisses the device selector: Escape in it, or a press outside it.
    A menu JUCE closes by itself (no window of the process has the focus, or code closed every
    menu) leaves no such trace. */
class MenuBar::DismissalWatch : private juce::KeyListener,
                                private juce::MouseListener
{
public:
    explicit DismissalWatch (juce::Component* menuWindowToWatch)
        : menuWindow (menuWindowToWatch)
    {
        // The window may be null when no menu window was found; then only mouse presses are
        // watched.
        if (menuWindow != nullptr)
            menuWindow->addKeyListener (this);
        // A global listener is needed because a press outside the menu lands on some other
        // component, which would not report it here.
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    ~DismissalWatch() override
    {
        // The desktop and the window keep plain pointers to their listeners, so both registrations
        // must end here. The window is often deleted first, which the weak reference shows as
        // null.
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        if (menuWindow != nullptr)
            menuWindow->removeKeyListener (this);
    }

    bool sawUserDismiss() const noexcept { return userDismissed; }

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (key.isKeyCode (juce::KeyPress::escapeKey))
            userDismissed = true;
        return false; // the menu itself acts on it
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // Presses inside the menu choose or do nothing; the menu reports a choice itself.
        auto* target = e.eventComponent;
        // Comparing top-level components makes a press on a button inside a row count as inside
        // the menu. With the menu window unknown or already deleted, every press counts as a
        // dismissal; deviceSelectorClosed reads the flag only together with a result of 0.
        if (target == nullptr || menuWindow == nullptr || target->getTopLevelComponent() != menuWindow.getComponent())
            userDismissed = true;
    }

    // Weak, because JUCE owns the popup window and deletes it on its own schedule.
    juce::Component::SafePointer<juce::Component> menuWindow;
    bool userDismissed = false;
};

MenuBar::MenuBar (juce::Component& editorToUse, EditorContext& instanceToUse, ParamsManager& modelToUse, PanelLookAndFeel& lookAndFeelToUse)
    : menuLookAndFeel (lookAndFeelToUse)
    , editor (editorToUse)
    , instance (instanceToUse)
    , model (modelToUse)
{
    settingsButton.setShape (MenuBarIcons::settings());
    undoButton.setShape (MenuBarIcons::undo());
    redoButton.setShape (MenuBarIcons::redo());
    deviceButton.setShape (MenuBarIcons::usb());
    previousButton.setShape (MenuBarIcons::previous());
    nextButton.setShape (MenuBarIcons::next());

    copyButton.setText ("Copy");
    pasteButton.setText ("Paste");
    resetButton.setText ("Reset");
    snapshotButton.setText ("Snapshot:");

    for (auto* button : std::initializer_list<MenuBarButton*>{&settingsButton, &undoButton, &redoButton, &copyButton, &pasteButton, &resetButton, &deviceButton, &snapshotButton, &previousButton, &numberButton, &nextButton})
    {
        // The device button alone gets the device colour for its "on" state; the other ten share
        // the bar's own.
        button->setColours (normalColour, button == &deviceButton ? deviceOnColour : onColour, disabledColour);
        addAndMakeVisible (*button);
    }

    settingsButton.onClick = [this]
    { showSettingsMenu(); };
    undoButton.onClick = [this]
    { post (CommandNames::undo); };
    redoButton.onClick = [this]
    { post (CommandNames::redo); };
    copyButton.onClick = [this]
    { post (CommandNames::copy); };
    pasteButton.onClick = [this]
    { post (CommandNames::paste); };
    resetButton.onClick = [this]
    { post (CommandNames::resetPreset); };
    snapshotButton.onClick = [this]
    {
        // The current value is read from the model at each click rather than kept here, so the
        // toggle stays right when something else has opened or closed the panel.
        const auto visible = (bool) model.getNonAutomatableValue (NonAutomatableParam::snapshotVisible);
        model.setNonAutomatableValue (this, NonAutomatableParam::snapshotVisible, !visible);
    };
    previousButton.onClick = [this]
    { selectPreviousSnapshot(); };
    nextButton.onClick = [this]
    { selectNextSnapshot(); };
    deviceButton.onClick = [this]
    { openDeviceSelector(); };
    deviceButton.onStateChange = [this]
    { deviceButton.repaint(); };

    model.addAutomatableListener (this, Param::snapshot, false);
    // The destructor walks the same list. An index added here must be added there too, or the
    // model would go on calling a deleted menu bar.
    for (auto index : {NonAutomatableParam::isConnected, NonAutomatableParam::canUndo, NonAutomatableParam::canRedo, NonAutomatableParam::canPaste})
        model.addNonAutomatableListener (this, index, false);

    instance.getCommandQueue().addCommandListener (this);

    // The instance holds its own count on the shared manager for as long as it lives.
    hardwareManager = instance.getHardwareManager();
    if (hardwareManager != nullptr)
    {
        // Registered before the first read, so a change that comes after the read is still
        // reported. The direct call then shows the units that were listed before this bar existed.
        hardwareManager->addConnectionListListener (this);
        connectionListChanged();
    }
}

MenuBar::~MenuBar()
{
    // Menus still on screen answer later with 0; their callbacks hold weak references.
    if (settingsPopup != nullptr)
        juce::PopupMenu::dismissAllActiveMenus();

    model.removeAutomatableListener (this, Param::snapshot);
    for (auto index : {NonAutomatableParam::isConnected, NonAutomatableParam::canUndo, NonAutomatableParam::canRedo, NonAutomatableParam::canPaste})
        model.removeNonAutomatableListener (this, index);

    instance.getCommandQueue().removeCommandListener (this);

    if (hardwareManager != nullptr)
        hardwareManager->removeConnectionListListener (this);

    // The settings windows are created with a plain new and work on the model, so they are deleted
    // along with the bar instead of staying open after the editor.
    closeSettingsWindows();

    if (deviceSelectorShown)
        closeDeviceSelector();
}

void MenuBar::post (const juce::Identifier& command)
{
    instance.getCommandQueue().postCommand (std::make_unique<Command> (command));
}

//==============================================================================
void MenuBar::resized()
{
    // All sizes derive from the height, with 25 as the unit height. At the design height of 50, u
    // is 2, the text height t is 30, pad is 20 and gap is 40.
    const auto W = getWidth();
    const auto H = getHeight();
    const auto u = (float) H / 25.0f;
    const auto t = 15.0f * u;
    const auto pad = H - juce::roundToInt (15.0f * u);
    const auto gap = juce::roundToInt (20.0f * u);

    auto textWidth = [&] (MenuBarTextButton& b)
    { return b.getPreferredWidth (t) + pad; };

    // Total width of the centred group: five square buttons (undo, redo, previous, number, next),
    // three gaps and four text buttons with their padding. At height 50 that is 250 + 120 + 80 =
    // 450 plus the four text widths. It must match the place calls below, or the group sits off
    // centre.
    const auto group = 5 * H + 3 * gap + 4 * pad + snapshotButton.getPreferredWidth (t) + copyButton.getPreferredWidth (t) + pasteButton.getPreferredWidth (t) + resetButton.getPreferredWidth (t);
    const auto x0 = (W - group) / 2;

    // Returns the button's right edge, which the next call takes as its left edge; this is what
    // chains the row together.
    auto place = [H] (MenuBarButton& b, int x, int width, float contentHeight)
    {
        b.setBounds (x, 0, width, H);
        b.setContentHeight (contentHeight);
        return x + width;
    };

    const auto h = (float) H;
    place (settingsButton, 0, H, 0.7f * h);

    auto x = place (undoButton, x0, H, 0.75f * h);
    x = place (redoButton, x, H, 0.75f * h);
    x = place (snapshotButton, x + gap, textWidth (snapshotButton), t);
    x = place (previousButton, x, H, 0.4f * h);
    x = place (numberButton, x, H, t);
    x = place (nextButton, x, H, 0.4f * h);
    x = place (copyButton, x + gap, textWidth (copyButton), t);
    x = place (pasteButton, x, textWidth (pasteButton), t);
    place (resetButton, x + gap, textWidth (resetButton), t);

    // Leaves a margin of a fifth of the height on the right: with a width of 2364 and a height of
    // 50 the button runs from 2304 to 2354.
    place (deviceButton, (int) ((float) W - 1.2f * h), H, h);

    repaint();
}

void MenuBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (gradientTop, 0.0f, 0.0f, gradientBottom, 0.0f, h, false));
    g.fillAll();
    g.setColour (juce::Colour (0xff000000));
    g.drawLine (0.0f, h, w, h);
}

//==============================================================================
void MenuBar::parameterValueChanged (int index, float value)
{
    // The snapshot parameter carries a zero-based index as a float. A value of 4.0 shows "5", 1e20
    // is clamped to 31 and shows "32", and NaN or infinity falls back to index 0.
    if (index != Param::snapshot)
        return;

    // Clamped in float first: a huge value would not survive the conversion.
    snapshotIndex = std::isfinite (value) ? (int) juce::jlimit (0.0f, 31.0f, value) : 0;
    showSnapshotNumber();
}

void MenuBar::showSnapshotNumber()
{
    numberButton.setText (juce::String (snapshotIndex + 1));
}

void MenuBar::nonAutomatableValueChanged (int index, juce::var value)
{
    switch (index)
    {
        // The value passed in is not used; applyBlinkRule reads the model again because it also
        // needs the button's toggle state, and connectionListChanged calls it without any value.
        case NonAutomatableParam::isConnected:
            applyBlinkRule();
            break;
        case NonAutomatableParam::canUndo:
            undoButton.setEnabled ((bool) value);
            break;
        case NonAutomatableParam::canRedo:
            redoButton.setEnabled ((bool) value);
            break;
        case NonAutomatableParam::canPaste:
            pasteButton.setEnabled ((bool) value);
            break;
        default:
            break;
    }
}

void MenuBar::applyBlinkRule()
{
    // Blinking shows a listed unit that is not linked; with none listed the button is grey
    // whatever the phase, so the blink only runs while a unit is listed.
    const auto connected = (bool) model.getNonAutomatableValue (NonAutomatableParam::isConnected);
    // Both inputs can change in either order, so each change runs the whole rule again. Listed and
    // not linked blinks; listed and linked is steadily lit.
    deviceButton.setBlinking (!connected && deviceButton.getToggleState());
}

void MenuBar::connectionListChanged()
{
    if (hardwareManager == nullptr)
        return;

    const auto list = hardwareManager->getConnectionList();
    // The toggle state means "at least one unit is listed", whatever its status, so a unit in use
    // elsewhere lights the button too. It has to be set before applyBlinkRule, which reads it.
    deviceButton.setToggleState (!list->rows.isEmpty(), juce::dontSendNotification);
    applyBlinkRule();
}

bool MenuBar::commandReceived (const Command& command)
{
    if (!command.is (CommandNames::showDeviceSelector))
        return false;

    // The command counts as handled even when promptDeviceSelector decides not to open anything.
    promptDeviceSelector();
    return true;
}

//==============================================================================
void MenuBar::selectPreviousSnapshot()
{
    stepSnapshot (-1);
}

void MenuBar::selectNextSnapshot()
{
    stepSnapshot (1);
}

void MenuBar::stepSnapshot (int delta)
{
    // Steps from the index last reported by the model or set here, without wrapping: from 31 a
    // step forward stays at 31, from 0 a step back stays at 0. The number is shown at once, before
    // the model is told.
    snapshotIndex = juce::jlimit (0, 31, snapshotIndex + delta);
    showSnapshotNumber();

    // At a limit the same snapshot is set again, inside a gesture like any other step.
    model.setAutomatableValueInGesture (this, Param::snapshot, (float) snapshotIndex);
}

int MenuBar::getParamIndexForChild (const juce::Component* component) const
{
    // Compares addresses only, so null, any other button or a child inside one of these four gives
    // -1.
    for (const juce::Component* button : {static_cast<const juce::Component*> (&snapshotButton), static_cast<const juce::Component*> (&previousButton), static_cast<const juce::Component*> (&numberButton), static_cast<const juce::Component*> (&nextButton)})
        if (component == button)
            return Param::snapshot;

    return -1;
}

//==============================================================================
float MenuBar::readScale() const
{
    return ScaleFactor::sanitise (model.getNonAutomatableValue (NonAutomatableParam::scaleFactor));
}

void MenuBar::closeSettingsWindows()
{
    // Deleting a window clears its weak reference.
    if (auto* window = snapshotSettingsWindow.getComponent())
        delete window;

    if (auto* window = analyserSettingsWindow.getComponent())
        delete window;
}

void MenuBar::showSettingsMenu()
{
    const auto stored = model.getNonAutomatableValue (NonAutomatableParam::scaleFactor);
    // Rounding to whole percents makes the exact comparisons below work: a stored 0.7502 becomes
    // 0.75 and ticks "75%", while 1.33 ticks nothing. The four sizes compared are exactly
    // representable as floats.
    const auto s = std::round ((float) stored * 100.0f) / 100.0f;
    const auto analyserOn = (bool) model.getNonAutomatableValue (NonAutomatableParam::analyserOnOff);

    // Built anew each time, so the ticks and the analyser text show the current values. The menu
    // is kept as a member, and the destructor takes a non-null pointer as the sign that a menu may
    // still be on screen.
    settingsPopup = std::make_unique<juce::PopupMenu>();
    auto& menu = *settingsPopup;
    menu.addItem (snapshotSettings, "Snapshot settings");
    menu.addSeparator();
    menu.addItem (recallHardwareSettings, "Recall hardware settings");
    menu.addSeparator();
    // The text names what a click will do, not the present state.
    menu.addItem (analyserOnOff, analyserOn ? "Analyser Off" : "Analyser On");
    menu.addItem (analyserSettings, "Analyser settings");
    menu.addSeparator();
    menu.addSectionHeader ("GUI SIZE:");
    menu.addItem (size75, "75%", true, s == 0.75f);
    menu.addItem (size100, "100%", true, s == 1.0f);
    menu.addItem (size125, "125%", true, s == 1.25f);
    menu.addItem (size150, "150%", true, s == 1.5f);
    menu.addSeparator();
    // Disabled, so it is shown as information and cannot be chosen.
    menu.addItem (versionLine, juce::String ("Plugin version: ") + versionText, false, false);

    menu.setLookAndFeel (&menuLookAndFeel);

    if (!canShowMenus())
        return;

    // Closing the editor dismisses the menu, which then answers 0 after the menu bar is gone.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&settingsButton),
                        [safeThis = SafePointer<MenuBar> (this)] (int result)
                        {
                            if (safeThis != nullptr)
                                safeThis->settingsMenuItemChosen (result);
                        });
}

void MenuBar::settingsMenuItemChosen (int itemId)
{
    switch (itemId)
    {
        case size75:
        case size100:
        case size125:
        case size150:
        {
            // Indexed by the distance from size75, so the four size ids must be consecutive and in
            // this order: size125 gives index 2 and thus 1.25.
            const double sizes[] = {0.75, 1.0, 1.25, 1.5};
            model.setNonAutomatableValue (this, NonAutomatableParam::scaleFactor, sizes[itemId - size75]);
            // An open settings window got its size from the scale at the time it was opened.
            // Closing it lets the next opening use the new scale.
            closeSettingsWindows();
            break;
        }

        case recallHardwareSettings:
            post (CommandNames::revertHardwareSettings);
            break;

        case snapshotSettings:
            // Allows one window of this kind at a time; while it exists, choosing the item again
            // does nothing. The weak reference turns null once the window is deleted, and the item
            // then opens a new one.
            if (snapshotSettingsWindow == nullptr)
            {
                const auto s = readScale();
                auto* window = new SnapshotSettingsWindow (model);
                snapshotSettingsWindow = window;
                window->showCentredAround (editor, juce::roundToInt ((float) SnapshotSettingsWindow::baseWidth * s), juce::roundToInt ((float) SnapshotSettingsWindow::baseHeight * s));
            }
            break;

        case analyserSettings:
            if (analyserSettingsWindow == nullptr)
            {
                const auto s = readScale();
                auto* window = new AnalyserSettingsWindow (model);
                // The knobs live in a window of their own, so the bar hands them its modifier
                // settings before the window is shown.
                for (auto* knob : window->getSettingsComponent().getKnobs())
                {
                    knob->resetModifier = resetModifier;
                    knob->fineModifier = fineModifier;
                }
                analyserSettingsWindow = window;
                window->showCentredAround (editor, juce::roundToInt ((float) analyserSettingsWidth * s), juce::roundToInt ((float) analyserSettingsHeight * s));
            }
            break;

        case analyserOnOff:
        {
            // Read again instead of relying on the menu's text, since the value may have changed
            // while the menu was open.
            const auto on = (bool) model.getNonAutomatableValue (NonAutomatableParam::analyserOnOff);
            model.setNonAutomatableValue (nullptr, NonAutomatableParam::analyserOnOff, !on);
            break;
        }

        // Also reached with 0, the result of a menu closed without a choice.
        default:
            break;
    }
}

//==============================================================================
void MenuBar::openDeviceSelector()
{
    if (hardwareManager == nullptr)
        return;

    const auto list = hardwareManager->getConnectionList();

    // Closing first moves the opening number on, so the old menu's late answer cannot be taken for
    // the new one's.
    if (deviceSelectorShown)
        closeDeviceSelector();

    if (devicePopup != nullptr)
    {
        // The menu object and its look are set up once and reused; only the rows are rebuilt from
        // the current list.
        devicePopup->clear();
    }
    else
    {
        devicePopup = std::make_unique<juce::PopupMenu>();
        devicePopupLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, devicePopupBackground);
        devicePopupLookAndFeel.setColour (juce::TextButton::buttonColourId, devicePopupButtonFace);
        devicePopup->setLookAndFeel (&devicePopupLookAndFeel);
    }

    // Converted to the listener type because describeDevice compares it with the listener attached
    // to a unit; a conversion to a base class can change the address. Without a bridge it stays
    // null, and no row counts as this instance's own.
    const auto* ownBridge = static_cast<const HidDevice::Listener*> (instance.getBridge());
    int rowNumber = 0;

    for (auto* row : list->rows)
    {
        const auto kind = describeDevice (*row, ownBridge);

        // Item ids only tell the rows apart: a serial number may be 0, which is no item at all,
        // or too large for an int.
        devicePopup->addCustomItem (++rowNumber, std::make_unique<DeviceSelectorRow> (*this, row->serialNumber, kind.open, kind.usable), nullptr, {});
    }

    // An empty menu opens no window.
    if (!canShowMenus())
        return;

    deviceSelectorShown = true;
    // Each opening gets its own number, which the callback carries along; deviceSelectorClosed
    // ignores an answer whose number is no longer the current one.
    const auto opening = ++deviceSelectorOpening;
    devicePopup->showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&deviceButton),
                                [safeThis = SafePointer<MenuBar> (this), opening] (int result)
                                {
                                    if (safeThis != nullptr)
                                        safeThis->deviceSelectorClosed (result, opening);
                                });

    // The menu's window is made and made modal during the call.
    auto* modals = juce::ModalComponentManager::getInstance();
    // Index 0 is the front-most modal component, which is the menu just opened. It is used only if
    // it is a desktop window; otherwise the watch gets null and sees mouse presses alone.
    auto* menuWindow = modals->getNumModalComponents() > 0 ? modals->getModalComponent (0) : nullptr;
    dismissalWatch = std::make_unique<DismissalWatch> (menuWindow != nullptr && menuWindow->isOnDesktop() ? menuWindow : nullptr);
}

void MenuBar::promptDeviceSelector()
{
    // Unlike a click on the device button, this request does not come from the user at the bar, so
    // it gives way in each case where a menu would disturb or reappear unwanted.
    if (deviceSelectorShown || hardwareManager == nullptr)
        return;

    // Another menu (this instance's or another's) or a modal window is in use: the instance
    // prompts again later.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;

    // The user has already turned down exactly these units. After a dismissal with units 5 and 9
    // free, the prompt stays away until the set differs, for example when unit 12 appears or unit
    // 9 is taken.
    if (dismissedWithFreeUnits.has_value() && *dismissedWithFreeUnits == freeUnits())
        return;

    // JUCE closed the last one at once for want of focus; another would only flash up and go.
    if (promptWaitsForFocus)
    {
        // The flag is cleared only once the process is in front again, so until then each further
        // request ends here.
        if (!juce::Process::isForegroundProcess())
            return;
        promptWaitsForFocus = false;
    }

    // Forgets the old dismissal, since the set of free units has changed; closing the new selector
    // may record another.
    dismissedWithFreeUnits.reset();
    openDeviceSelector();
}

void MenuBar::deviceSelectorClosed (int result, int opening)
{
    // A selector closed here, or replaced by a newer one, answers late; that is no dismissal.
    if (opening != deviceSelectorOpening || !deviceSelectorShown)
        return;

    deviceSelectorShown = false;
    // Has to be read before the watch is deleted on the next line.
    const auto byUser = dismissalWatch != nullptr && dismissalWatch->sawUserDismiss();
    dismissalWatch.reset();

    // Three ways to end with 0: the user dismissed it, which records the free units; the process
    // lost the foreground, which defers the prompt; or neither, which leaves the next prompt free
    // to open. A non-zero result records nothing.
    if (result == 0 && byUser)
        dismissedWithFreeUnits = freeUnits();
    else if (result == 0 && !juce::Process::isForegroundProcess())
        promptWaitsForFocus = true;
}

std::vector<juce::int64> MenuBar::freeUnits() const
{
    std::vector<juce::int64> serials;
    if (hardwareManager == nullptr)
        return serials;

    const auto list = hardwareManager->getConnectionList();
    for (auto* row : list->rows)
        if (row->status == HardwareManager::statusFree)
            serials.push_back (row->serialNumber);
    // Sorted so that the comparison in promptDeviceSelector depends on which units are free and
    // not on their order in the list: 9, 5 and 5, 9 are the same set.
    std::sort (serials.begin(), serials.end());
    return serials;
}

MenuBar::DeviceRow MenuBar::describeDevice (const HardwareManager::ConnectionInfo& info, const HidDevice::Listener* ownBridge)
{
    const auto open = info.status == HardwareManager::statusInUse;
    // In use alone is not enough: the unit must be attached to this instance's bridge. The null
    // test keeps a unit without a listener from matching an instance without a bridge.
    const auto mine = open && ownBridge != nullptr && info.attachedListener == ownBridge;

    // A unit whose serial number is not read yet cannot be asked for by it, and -1 must never
    // become the remembered unit.
    const auto free = info.status == HardwareManager::statusFree && info.serialNumber >= 0;
    // The pairs that result: linked here gives open and usable, free gives usable only, and in use
    // by another gives open only.
    return {open, mine || free};
}

void MenuBar::closeDeviceSelector()
{
    // The flag and the number change before the menus are dismissed, so the closing menu's answer,
    // whenever it arrives, fails the test in deviceSelectorClosed and is not remembered as a
    // dismissal by the user.
    deviceSelectorShown = false;
    ++deviceSelectorOpening;
    dismissalWatch.reset();

    // JUCE offers no way here to name a single menu: this closes every popup menu that is open in
    // the process, the settings menu included.
    juce::PopupMenu::dismissAllActiveMenus();

    // Drops the rows but keeps the menu object and its look for the next opening.
    if (devicePopup != nullptr)
        devicePopup->clear();
}

void MenuBar::connectDevice (juce::int64 serialNumber)
{
    // The wish to be connected is stored before the attempt, so it is already in the model while
    // the instance connects; disconnectDevice keeps the same order.
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, true);
    instance.connectToDevice (serialNumber);
    closeDeviceSelector();
}

void MenuBar::disconnectDevice()
{
    model.setNonAutomatableValue (nullptr, NonAutomatableParam::shouldBeConnected, false);
    instance.disconnectFromDevice();
    closeDeviceSelector();
}

} // namespace qvtolm
