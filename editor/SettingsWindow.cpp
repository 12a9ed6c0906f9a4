#include "editor/SettingsWindow.h"

using namespace juce;

namespace
{
const Colour windowBackground{0xff36383d};
constexpr int escapeKeyCode = 27;
} // namespace

SettingsWindow::SettingsWindow (QvParamsManager& model)
    : DocumentWindow ("QV TOLM Snapshot Settings", windowBackground, DocumentWindow::closeButton, true)
    , settings (model)
{
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentNonOwned (&settings, true);
    setAlwaysOnTop (true);
}

SettingsWindow::~SettingsWindow()
{
    // The content goes first; the window must not keep a pointer to it.
    clearContentComponent();
}

void SettingsWindow::showCentredOn (Component& around, double scale)
{
    const auto width = roundToInt (baseWidth * scale);
    const auto height = roundToInt (baseHeight * scale);

    // JUCE keeps the window inside the monitor it finds there; with no display at all (a
    // headless session) it would have none to look at, so the window is only centred.
    if (Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreAroundComponent (&around, width, height);
    else
        setBounds (Rectangle<int> (width, height).withCentre (around.getScreenBounds().getCentre()));

    setVisible (true);
}

void SettingsWindow::closeButtonPressed()
{
    delete this;
}

bool SettingsWindow::keyPressed (const KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (key.getKeyCode() == escapeKeyCode && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        delete this;
        return true;
    }

    return false;
}
