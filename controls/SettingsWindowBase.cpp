#include "controls/SettingsWindowBase.h"

#include <utility>

namespace qvtolm
{

SettingsWindowBase::SettingsWindowBase (const juce::String& title, std::unique_ptr<juce::Component> content)
    : juce::DocumentWindow (title, juce::Colour (0xff36383d), juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentOwned (content.release(), true);
    setAlwaysOnTop (true);
}

SettingsWindowBase::~SettingsWindowBase()
{
    // The content goes first, while the window is still whole.
    clearContentComponent();
}

void SettingsWindowBase::showCentredAround (juce::Component& around, int width, int height)
{
    // JUCE keeps the window inside the monitor it finds there; with no display at all (a
    // headless session) it would have none to look at, so the window is only centred.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreAroundComponent (&around, width, height);
    else
        setBounds (juce::Rectangle<int> (width, height).withCentre (around.getScreenBounds().getCentre()));

    placement = getBounds();
    setVisible (true);
}

void SettingsWindowBase::moved()
{
    juce::DocumentWindow::moved();

    if (!placement.has_value())
        return;

    // A window manager puts its frame where a new window asked to be, before JUCE knows that
    // frame, so the content lands a title bar lower. Once the frame is known, place it again.
    auto* peer = getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize{};
    if (!frame || (frame->getTopAndBottom() == 0 && frame->getLeftAndRight() == 0))
        return;

    const auto target = *std::exchange (placement, std::nullopt);
    if (getBounds() != target)
        setBounds (target);
}

void SettingsWindowBase::closeButtonPressed()
{
    delete this;
}

bool SettingsWindowBase::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        delete this;
        return true;
    }
    return false;
}

} // namespace qvtolm
