#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace qvtolm
{

/** An always-on-top settings window with the native title bar around the content it owns. Its
    close button and Escape (without Shift, Ctrl or Alt) delete it, so it must be created with
    new; an opener keeps a `juce::Component::SafePointer` to it, which turns null when the
    window goes, and may delete it at any time. Message thread only. */
class SettingsWindowBase : public juce::DocumentWindow
{
public:
    ~SettingsWindowBase() override;

    void closeButtonPressed() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** Sizes the window, centres it on `around` and shows it. */
    void showCentredAround (juce::Component& around, int width, int height);

    void moved() override;

protected:
    SettingsWindowBase (const juce::String& title, std::unique_ptr<juce::Component> content);

    /** The content, as the type the derived window made it with. */
    template <typename Content>
    Content& contentAs() const
    {
        return *static_cast<Content*> (getContentComponent());
    }

private:
    // Where the window was placed, until its frame is known and it is known to sit there.
    std::optional<juce::Rectangle<int>> placement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsWindowBase)
};

} // namespace qvtolm
