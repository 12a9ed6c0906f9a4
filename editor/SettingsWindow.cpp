#include "editor/SettingsWindow.h"

using namespace juce;

SettingsWindow::SettingsWindow (QvParamsManager& model)
    : SettingsWindowBase ("QV TOLM Snapshot Settings", std::make_unique<SettingsComponent> (model))
{
}

SettingsWindow::~SettingsWindow() = default;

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
