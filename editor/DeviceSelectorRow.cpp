/*
 * Builds, lays out and paints a selector row whose state is settled at construction. The click
 * handler keeps its own copy of the open flag, so its action matches the caption even if the
 * unit's state has changed meanwhile. A click leaves the row's own fields as they are and only
 * calls the menu bar.
 */
#include "editor/DeviceSelectorRow.h"

#include "editor/MenuBar.h"

namespace qvtolm
{

DeviceSelectorRow::DeviceSelectorRow (MenuBar& menuBarToUse, juce::int64 serial, bool open, bool usable)
    : CustomComponent (false)
    , menuBar (&menuBarToUse)
    , serialNumber (serial)
    , mine (open && usable)
    , button (open ? "DISCONNECT" : "CONNECT")
{
    // With open true and usable false, mine is false too: the row shows its text in the ordinary
    // colour and no button.
    if (usable)
        addAndMakeVisible (button);

    button.setEnabled (usable);
    // The row must live on the heap, because keepAlive takes a counted reference and releasing the
    // last one deletes the row.
    button.onClick = [this, open]
    {
        // The menu bar may be gone while its popup is still on screen.
        if (menuBar == nullptr)
            return;

        // The action removes the popup's rows; this one stays until its click has returned.
        const juce::ReferenceCountedObjectPtr<DeviceSelectorRow> keepAlive (this);

        if (open)
            menuBar->disconnectDevice();
        else
            menuBar->connectDevice (serialNumber);
    };
}

void DeviceSelectorRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 500;
    idealHeight = 50;
}

void DeviceSelectorRow::resized()
{
    button.setBounds (getWidth() - 130, 5, 125, getHeight() - 10);
}

juce::String DeviceSelectorRow::getText() const
{
    return "QV TolmEq, connection ID: " + juce::String (serialNumber);
}

void DeviceSelectorRow::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (isItemHighlighted())
    {
        juce::ColourGradient gradient (juce::Colour (0xff414141), 0.0f, 0.0f, juce::Colour (0xff1e1e1e), 0.0f, (float) h, false);
        gradient.addColour (0.5, juce::Colour (0xff282828));
        g.setGradientFill (gradient);
        g.fillRect (0, 2, w, h - 4);
    }

    g.setFont (g.getCurrentFont().withHeight (20.0f));
    g.setColour (juce::Colour (mine ? mineColour : textColour));
    // The text area runs on beneath the button, which paints over it as a child component.
    g.drawText (getText(), 10, 0, w - 10, h, juce::Justification::centredLeft, true);
}

} // namespace qvtolm
