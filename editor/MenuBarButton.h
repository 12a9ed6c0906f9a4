#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The common base of the menu bar's buttons: three content colours and the share by which the
    content shrinks while the button is held down. */
class MenuBarButton : public juce::Button
{
public:
    static constexpr float pressedInset = 0.04f;

    MenuBarButton();

    /** Stores the three colours and repaints. */
    void setColours (juce::Colour normal, juce::Colour on, juce::Colour disabled);

    /** Height of the text or icon inside the button, in the button's coordinates. */
    virtual void setContentHeight (float height) = 0;
    /** Width the content needs at the given content height. */
    virtual int getPreferredWidth (float height) = 0;

    /** Normal, then the on colour while toggled on, then the disabled colour while the button or
        a parent is disabled; the later rule wins. */
    juce::Colour getContentColour() const;

    juce::Colour getNormalColour() const { return normalColour; }
    juce::Colour getOnColour() const { return onColour; }
    juce::Colour getDisabledColour() const { return disabledColour; }

protected:
    juce::Colour normalColour{0x00000000};
    juce::Colour onColour{0x00000000};
    juce::Colour disabledColour{0x00000000};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarButton)
};

} // namespace qvtolm
