/*
 * Shows one device as a popup menu row and turns its button click into a connect or disconnect
 * call on the menu bar. Two constructor flags fix the button's caption, visibility and action as
 * well as the text colour, so a changed connection needs a new row. Layout and painting follow the
 * row's actual size.
 */
#include "editor/DeviceComponent.h"

#include "editor/MenuBar.h"

using namespace juce;

DeviceComponent::DeviceComponent (MenuBar& menuBarToUse, int64 serial, bool open, bool usable)
    : CustomComponent (false)
    , menuBar (&menuBarToUse)
    , serialNumber (serial)
    , mine (open && usable)
    , button (open ? "DISCONNECT" : "CONNECT")
{
    if (usable)
        addAndMakeVisible (button);

    button.setEnabled (usable);
    // The handler is stored inside the button this row owns, so losing the row mid-click would
    // destroy the running lambda and its captures.
    button.onClick = [this, open]
    {
        // The menu bar may be gone while its popup is still on screen.
        if (menuBar == nullptr)
            return;

        // The action removes the popup's rows; this one stays until its click has returned.
        const ReferenceCountedObjectPtr<DeviceComponent> keepAlive (this);

        if (open)
            menuBar->disconnectDevice();
        else
            menuBar->connectDevice (serialNumber);
    };
}

void DeviceComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 500;
    idealHeight = 50;
}

void DeviceComponent::resized()
{
    // At 500 by 50 the button spans x 370 to 495 and y 5 to 45.
    button.setBounds (getWidth() - 130, 5, 125, getHeight() - 10);
}

String DeviceComponent::getText() const
{
    return "QV TolmEq, connection ID: " + String (serialNumber);
}

void DeviceComponent::paint (Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (isItemHighlighted())
    {
        ColourGradient gradient (Colour (0xff414141), 0.0f, 0.0f, Colour (0xff1e1e1e), 0.0f, (float) h, false);
        gradient.addColour (0.5, Colour (0xff282828));
        g.setGradientFill (gradient);
        g.fillRect (0, 2, w, h - 4);
    }

    g.setFont (g.getCurrentFont().withHeight (20.0f));
    g.setColour (Colour (mine ? mineColour : textColour));
    g.drawText (getText(), 10, 0, w - 10, h, Justification::centredLeft, true);
}
