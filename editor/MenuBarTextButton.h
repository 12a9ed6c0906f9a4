#pragma once

#include "editor/MenuBarButton.h"

namespace qvtolm
{

/** A menu bar button that shows a word in the embedded Lato Bold, centred on one line. */
class MenuBarTextButton : public MenuBarButton
{
public:
    MenuBarTextButton();

    void setText (const juce::String& newText);
    const juce::String& getText() const { return text; }

    /** Font height := the content height (0.1 .. 10000). */
    void setContentHeight (float height) override;
    /** The text's width at that font height, rounded up; the font itself is left alone. */
    int getPreferredWidth (float height) override;

    const juce::Font& getFont() const { return font; }

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void resized() override;

private:
    juce::Font font;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarTextButton)
};

} // namespace qvtolm
