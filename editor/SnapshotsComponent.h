#pragma once

#include "core/ParamsManager.h"
#include "editor/SnapshotNumber.h"

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtolm
{

/** The snapshot panel's content: a dark strip with the numbers 01 to 32 in two rows of sixteen.
    Clicking a number selects that snapshot through SNAPSHOT; the number of the current snapshot
    is lit at full brightness. Laid out in proportion to its height (90 units). */
class SnapshotsComponent : public juce::Component,
                           public ParamsManager::AutomatableParamListener
{
public:
    static constexpr int numNumbers = 32;

    explicit SnapshotsComponent (ParamsManager& model);
    ~SnapshotsComponent() override;

    void parameterValueChanged (int index, float value) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    SnapshotNumber& getNumber (int index) { return numbers[(size_t) juce::jlimit (0, numNumbers - 1, index)]; }
    const juce::Image& getBackground() const { return background; }

private:
    ParamsManager& model;
    juce::Image background;
    std::array<SnapshotNumber, numNumbers> numbers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotsComponent)
};

} // namespace qvtolm
