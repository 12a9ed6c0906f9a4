/*
 * Hands a newly made settings component to the window base, which receives it as a unique_ptr.
 */
#include "analyser/AnalyserSettingsWindow.h"

namespace qvtolm
{

AnalyserSettingsWindow::AnalyserSettingsWindow (ParamsManager& model)
    : SettingsWindowBase ("QV TOLM Analyser Settings", std::make_unique<AnalyserSettingsComponent> (model))
{
}

AnalyserSettingsWindow::~AnalyserSettingsWindow() = default;

} // namespace qvtolm
