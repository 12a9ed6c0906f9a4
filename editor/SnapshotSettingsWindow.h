#pragma once

#include "controls/SettingsWindowBase.h"
#include "core/ParamsManager.h"
#include "editor/SnapshotSettingsComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The snapshot settings window: an always-on-top desktop window around a `SnapshotSettingsComponent`.
    It deletes itself when closed by its close button, Escape, "Accept" or "Cancel", so it must be
    created with new; an opener keeps a `juce::Component::SafePointer` to it, which turns null
    when the window goes, and may delete it at any time. */
class SnapshotSettingsWindow : public SettingsWindowBase
{
public:
    static constexpr int baseWidth = 600;
    static constexpr int baseHeight = 300;

    explicit SnapshotSettingsWindow (ParamsManager& model);
    ~SnapshotSettingsWindow() override;

    /** Sizes the window to 600 x 300 times the scale, centres it on the component and shows it. */
    void showCentredOn (juce::Component& around, double scale);

    SnapshotSettingsComponent& getSettingsComponent() { return contentAs<SnapshotSettingsComponent>(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotSettingsWindow)
};

} // namespace qvtolm
