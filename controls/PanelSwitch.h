#pragma once

#include "controls/RaisedLedButton.h"

#include <atomic>
#include <cstdint>

namespace qvtolm
{

// A step switch: one cap that cycles through the positions, or two caps that step down and up
// and stop at the ends. Holding a cap repeats the step every 350 ms. The lit LED always sits on
// the current position. Message thread only; the atomics are never shared with another thread.
class PanelSwitch : public RaisedLedButton
{
public:
    // A part count other than 2 gives one cap; the position count is kept within 1 .. maxPositions.
    PanelSwitch (std::uint64_t numParts, std::uint64_t numPositions);
    ~PanelSwitch() override;

    static constexpr int maxPositions = 64;

    // target >= 0 selects that position (limited to the positions); a negative target steps as
    // the last pressed cap asks.
    void stepPosition (int target);
    // Centres the lit LED on the dark LED of the current position.
    void moveIndicator();
    // A click on LED or text i: selects it and writes it, also when it is already selected.
    void selectPosition (int i);

    int getPosition() const { return position.load(); }

    void partStateChanged (juce::Button* part) override;
    void timerCallback() override;
    void parameterValueChanged (int index, float value) override;
    void resized() override;

private:
    void writePosition();

    std::atomic<int> position{0};
    juce::OwnedArray<std::atomic<bool>> partStates;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelSwitch)
};

} // namespace qvtolm
