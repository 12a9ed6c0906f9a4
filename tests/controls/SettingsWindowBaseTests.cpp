/*
 * Checks the fixed look of the settings window and the ways it can be closed. A small subclass
 * supplies a title and a plain component, so the tests can compare the base class's content with
 * the one handed in. Closing destroys the window itself, which is why the closing test works on
 * heap windows and the others on local ones.
 */
#include "controls/SettingsWindowBase.h"

#include <gtest/gtest.h>

namespace
{
struct Window : qvtolm::SettingsWindowBase
{
    Window()
        : qvtolm::SettingsWindowBase ("Some Settings", std::make_unique<juce::Component>())
    {
    }
    juce::Component& content() { return contentAs<juce::Component>(); }
};
} // namespace

TEST (SettingsWindowBase, IsAFixedAlwaysOnTopWindowAroundItsContent)
{
    Window window;
    EXPECT_EQ (window.getName(), "Some Settings");
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_FALSE (window.isResizable());
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_EQ (window.getContentComponent(), &window.content());
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (0xff36383d));
}

TEST (SettingsWindowBase, CloseButtonAndPlainEscapeDeleteTheWindowAndItsContent)
{
    const std::function<bool (Window&)> ways[] = {
        [] (Window& w)
        {
            w.closeButtonPressed();
            return true;
        },
        [] (Window& w)
        { return w.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
    };
    for (const auto& close : ways)
    {
        // The window is created with a bare new and never deleted here, because closing it deletes
        // it. The safe pointers have to be taken before the close; they turn null once their
        // component is destroyed.
        auto* window = new Window();
        juce::Component::SafePointer<Window> weak (window);
        juce::Component::SafePointer<juce::Component> content (&window->content());
        EXPECT_TRUE (close (*window));
        EXPECT_EQ (weak, nullptr);
        EXPECT_EQ (content, nullptr);
    }
}

TEST (SettingsWindowBase, EscapeWithAModifierOrAnotherKeyKeepsTheWindow)
{
    Window window;
    // keyPressed has to return false for each of these keys, so Escape counts as a close request
    // just when no modifier is held.
    for (const auto& key : {juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0),
                            juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0),
                            juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0),
                            juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress ('x')})
        EXPECT_FALSE (window.keyPressed (key)) << key.getTextDescription();
}
