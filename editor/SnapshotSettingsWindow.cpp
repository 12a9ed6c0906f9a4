/*
 * Builds the window around a settings component bound to the model, and turns a scale into a size,
 * such as 900 x 450 at 1.5.
 */
#include "editor/SnapshotSettingsWindow.h"

namespace qvtolm
{

SnapshotSettingsWindow::SnapshotSettingsWindow (ParamsManager& model)
    : SettingsWindowBase ("QV TOLM Snapshot Settings", std::make_unique<SnapshotSettingsComponent> (model))
{
}

SnapshotSettingsWindow::~SnapshotSettingsWindow() = default;

void SnapshotSettingsWindow::showCentredOn (juce::Component& around, double scale)
{
    showCentredAround (around, juce::roundToInt (baseWidth * scale), juce::roundToInt (baseHeight * scale));
}

} // namespace qvtolm
