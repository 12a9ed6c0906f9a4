/*
 * Draws a word in one stored font; measuring and the pressed state use resized copies, so neither
 * disturbs the height that setContentHeight() chose.
 */
#include "editor/MenuBarTextButton.h"

#include "resources/EmbeddedFonts.h"

#include <cmath>

namespace qvtolm
{

namespace
{
float limitedFontHeight (float height)
{
    return juce::jlimit (0.1f, 10000.0f, height);
}
} // namespace

MenuBarTextButton::MenuBarTextButton()
    : font (EmbeddedFonts::createFont (EmbeddedFonts::Face::latoBold))
{
}

void MenuBarTextButton::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void MenuBarTextButton::setContentHeight (float height)
{
    font.setHeight (limitedFontHeight (height));
    repaint();
}

int MenuBarTextButton::getPreferredWidth (float height)
{
    return (int) std::ceil (font.withHeight (limitedFontHeight (height)).getStringWidthFloat (text));
}

void MenuBarTextButton::paintButton (juce::Graphics& g, bool, bool isDown)
{
    g.setColour (getContentColour());
    // At height 50 the held text is drawn at 48. The limit is applied again because shrinking a
    // font that is already at 0.1 would take it below the minimum.
    g.setFont (isDown ? font.withHeight (limitedFontHeight ((1.0f - pressedInset) * font.getHeight())) : font);
    g.drawFittedText (text, 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1);
}

void MenuBarTextButton::resized()
{
    repaint();
}

} // namespace qvtolm
