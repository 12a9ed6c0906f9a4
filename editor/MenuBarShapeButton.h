#pragma once

#include "editor/MenuBarButton.h"

namespace qvtolm
{

/** A menu bar button that shows a filled icon, fitted to its content height and centred. The
    icon is kept in the button's coordinates, already scaled and placed. */
class MenuBarShapeButton : public MenuBarButton
{
public:
    MenuBarShapeButton() = default;

    /** Replaces the icon; a replacement is fitted at the height of the icon it replaces. A first
        icon keeps its own coordinates until the next resize or content height. */
    void setShape (const juce::Path& newShape);
    const juce::Path& getShape() const { return shape; }

    void setContentHeight (float height) override;
    /** The icon's width at that height, truncated; 0 without an icon. */
    int getPreferredWidth (float height) override;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
    void resized() override;

    /** The shared rules of the icon buttons, for the device button too. */
    static void replaceShape (juce::Component& button, juce::Path& shape, const juce::Path& newShape);
    static void fitShape (juce::Component& button, juce::Path& shape, float height);
    static int preferredWidth (const juce::Path& shape, float height);
    static void centreShape (juce::Component& button, juce::Path& shape);
    static void paintShape (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, bool isDown);

private:
    juce::Path shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBarShapeButton)
};

} // namespace qvtolm
