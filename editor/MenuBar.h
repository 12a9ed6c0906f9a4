#pragma once

#include "controls/PanelLookAndFeel.h"
#include "core/CommandManager.h"
#include "core/ParamsManager.h"
#include "editor/EditorContext.h"
#include "editor/MenuBarShapeButton.h"
#include "editor/MenuBarTextButton.h"
#include "editor/MenuBarUsbButton.h"
#include "hardware/HardwareManager.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <vector>

namespace qvtolm
{

/** The strip across the top of the editor: the settings menu, undo, redo, the snapshot buttons,
    copy, paste, reset and, at the right edge, the device button with its device selector. It
    posts commands to the instance, steps "SNAPSHOT", toggles "SNAPSHOT VISIBLE", follows
    "CAN UNDO", "CAN REDO", "CAN PASTE", "IS CONNECTED" and the hardware manager's list of units,
    and owns the two settings windows while they are open. Laid out once in design units
    (2364 x 50). Message thread only. */
class MenuBar : public juce::Component,
                public ParamsManager::AutomatableParamListener,
                public ParamsManager::NonAutomatableParamListener,
                public HardwareManager::ConnectionListListener,
                public CommandListener
{
public:
    /** Ids of the settings menu's items. */
    enum SettingsItem
    {
        size75 = 9,
        size100 = 10,
        size125 = 11,
        size150 = 12,
        recallHardwareSettings = 15,
        versionLine = 100,
        snapshotSettings = 101,
        analyserSettings = 102,
        analyserOnOff = 103
    };

    /** `editor` is where the settings windows are centred. */
    MenuBar (juce::Component& editor, EditorContext& instance, ParamsManager& model, PanelLookAndFeel& menuLookAndFeel);
    ~MenuBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void parameterValueChanged (int index, float value) override;
    void nonAutomatableValueChanged (int index, juce::var value) override;
    void connectionListChanged() override;
    bool commandReceived (const Command& command) override;

    void selectPreviousSnapshot();
    void selectNextSnapshot();

    /** 12 for the snapshot buttons, -1 for anything else. */
    int getParamIndexForChild (const juce::Component* component) const;

    /** Deletes the settings windows that are open. */
    void closeSettingsWindows();

    void showSettingsMenu();
    void settingsMenuItemChosen (int itemId);

    /** The device selector: one row per listed unit, with "CONNECT" for a free unit and
        "DISCONNECT" for the one linked to this instance. */
    void openDeviceSelector();

    /** The instance's prompt for a unit: opens the selector unless it is already shown, another
        menu or modal window of this process is open, or the user dismissed it while the same
        units were free. Only the user's Escape in the selector or press outside it dismisses
        it: a selector JUCE closes by itself (the process lost the focus, or every menu was
        closed) comes back at the next prompt, once a window of the process has the focus. */
    void promptDeviceSelector();
    bool isDeviceSelectorShown() const { return deviceSelectorShown; }

    /** How the device selector shows a unit: `open` while it is in use, `usable` when it is
        free with a known serial number or linked to this instance's bridge. */
    struct DeviceRow
    {
        bool open = false;
        bool usable = false;
    };
    static DeviceRow describeDevice (const HardwareManager::ConnectionInfo& info, const HidDevice::Listener* ownBridge);

    void connectDevice (juce::int64 serialNumber);
    void disconnectDevice();

    int resetModifier = 0;
    int fineModifier = 0;

    int getSnapshotIndex() const { return snapshotIndex; }
    MenuBarShapeButton& getSettingsButton() { return settingsButton; }
    MenuBarShapeButton& getUndoButton() { return undoButton; }
    MenuBarShapeButton& getRedoButton() { return redoButton; }
    MenuBarTextButton& getCopyButton() { return copyButton; }
    MenuBarTextButton& getPasteButton() { return pasteButton; }
    MenuBarTextButton& getResetButton() { return resetButton; }
    MenuBarUsbButton& getDeviceButton() { return deviceButton; }
    MenuBarTextButton& getSnapshotButton() { return snapshotButton; }
    MenuBarShapeButton& getPreviousButton() { return previousButton; }
    MenuBarTextButton& getNumberButton() { return numberButton; }
    MenuBarShapeButton& getNextButton() { return nextButton; }
    juce::PopupMenu* getSettingsPopup() const { return settingsPopup.get(); }
    juce::PopupMenu* getDevicePopup() const { return devicePopup.get(); }
    juce::LookAndFeel_V4& getDevicePopupLookAndFeel() { return devicePopupLookAndFeel; }
    juce::DocumentWindow* getSnapshotSettingsWindow() const { return snapshotSettingsWindow.getComponent(); }
    juce::DocumentWindow* getAnalyserSettingsWindow() const { return analyserSettingsWindow.getComponent(); }

private:
    void post (const juce::Identifier& command);
    void stepSnapshot (int delta);
    void showSnapshotNumber();
    void applyBlinkRule();
    class DismissalWatch;

    void closeDeviceSelector();
    void deviceSelectorClosed (int result, int opening);
    std::vector<juce::int64> freeUnits() const;
    float readScale() const;

    juce::Colour gradientTop{0xff43464d};
    juce::Colour gradientBottom{0xff252629};
    juce::Colour onColour{0xffd63232};
    juce::Colour normalColour{0xffb3b6bd};
    juce::Colour disabledColour{0xff51565f};

    PanelLookAndFeel& menuLookAndFeel;
    juce::Component& editor;
    EditorContext& instance;
    ParamsManager& model;
    HardwareManager* hardwareManager = nullptr;

    MenuBarShapeButton settingsButton;
    MenuBarShapeButton undoButton;
    MenuBarShapeButton redoButton;
    MenuBarTextButton copyButton;
    MenuBarTextButton pasteButton;
    MenuBarTextButton resetButton;
    MenuBarUsbButton deviceButton;
    MenuBarTextButton snapshotButton;
    MenuBarShapeButton previousButton;
    MenuBarTextButton numberButton;
    MenuBarShapeButton nextButton;

    int snapshotIndex = 0;

    // The look and feel outlives the popup that refers to it.
    juce::LookAndFeel_V4 devicePopupLookAndFeel;
    std::unique_ptr<juce::PopupMenu> devicePopup;
    std::unique_ptr<juce::PopupMenu> settingsPopup;
    bool deviceSelectorShown = false;
    // Counts the selector's openings and closings here: a later answer of an earlier one is
    // ignored.
    int deviceSelectorOpening = 0;
    std::unique_ptr<DismissalWatch> dismissalWatch;
    // The free units' serial numbers when the user last dismissed the selector.
    std::optional<std::vector<juce::int64>> dismissedWithFreeUnits;
    // The selector went without the user while no window of the process had the focus: the
    // next prompt waits until one has it.
    bool promptWaitsForFocus = false;

    // Weak: each window deletes itself when it is closed by its own buttons or Escape.
    juce::Component::SafePointer<juce::DocumentWindow> snapshotSettingsWindow;
    juce::Component::SafePointer<juce::DocumentWindow> analyserSettingsWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};

} // namespace qvtolm
