#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

class MenuBar;

/** One row of the device selector: the unit's connection ID and, for a unit this instance may
    take or let go, a "CONNECT" or "DISCONNECT" button. A click on the row itself neither
    chooses an item nor closes the menu. The popup window may outlive the menu bar, so the row
    only holds a weak reference to it. */
class DeviceSelectorRow : public juce::PopupMenu::CustomComponent
{
public:
    static constexpr juce::uint32 textColour = 0xffb3b6bd;
    static constexpr juce::uint32 mineColour = 0xff0092ff;

    /** `open`: the unit is in use; `usable`: it is free or linked to this instance. */
    DeviceSelectorRow (MenuBar& menuBar, juce::int64 serialNumber, bool open, bool usable);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    juce::int64 getSerialNumber() const { return serialNumber; }
    bool isMine() const { return mine; }
    juce::TextButton& getButton() { return button; }
    juce::String getText() const;

private:
    juce::Component::SafePointer<MenuBar> menuBar;
    juce::int64 serialNumber;
    bool mine;
    juce::TextButton button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectorRow)
};

} // namespace qvtolm
