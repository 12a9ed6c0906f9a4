#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/SavedState.h"
#include <gtest/gtest.h>

using qvtest::stateOf;

namespace
{
constexpr int gain = 9;
// Positions used both in getParameters() and as model indices, so they must follow the parameter
// order.
constexpr int hpfFrequency = 10;
constexpr int hpfEngage = 11;
} // namespace

// Hosts set parameters right after a restore (a JUCE LV2 host restores the state in every
// prepareToPlay); nothing the restore leaves queued may take those values back.
TEST (StateRestore, HostChangesMadeRightAfterARestoreAreKept)
{
    qvtolm::PluginInstance saved;
    const auto state = stateOf (saved);

    qvtolm::PluginInstance restored;
    auto& model = restored.getParamsManager();
    auto& engage = *restored.getParameters()[hpfEngage];
    auto& frequency = *restored.getParameters()[hpfFrequency];

    restored.setStateInformation (state.getData(), (int) state.getSize());
    engage.setValue (1.0f);
    // 80/230 must read as 100 in the model, which fits a linear range 230 wide starting at 20: 20
    // + 80 = 100.
    frequency.setValue (80.0f / 230.0f);
    // Gives anything the restore left queued the chance to overwrite the two values before they
    // are checked.
    qvtest::pumpMessages (50);

    EXPECT_EQ (model.getAutomatableValue (hpfEngage), 1.0f);
    EXPECT_NEAR (model.getAutomatableValue (hpfFrequency), 100.0f, 1.0e-3f);
    EXPECT_EQ (engage.getValue(), 1.0f);
    EXPECT_NEAR (frequency.getValue(), 80.0f / 230.0f, 1.0e-6f);
}

// Hosts and validators read the state back right after setting it, without a message-loop turn.
TEST (StateRestore, ASaveRightAfterARestoreHoldsWhatWasRestored)
{
    qvtolm::PluginInstance saved;
    auto& savedModel = saved.getParamsManager();
    const std::pair<int, juce::var> settings[] = {
        {qvtolm::NonAutomatableParam::connectedDevSn, (juce::int64) 4242},
        {qvtolm::NonAutomatableParam::scaleFactor, 1.25},
        {qvtolm::NonAutomatableParam::analyserOnOff, true},
        {qvtolm::NonAutomatableParam::analyserSpeed, 0.5},
        {qvtolm::NonAutomatableParam::recallFlagOf (qvtolm::Param::gain), false},
    };
    for (auto& [id, value] : settings)
        savedModel.setNonAutomatableValue (nullptr, id, value);
    const auto state = stateOf (saved);

    qvtolm::PluginInstance restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    // No pumping may come between the restore and this save, or the test would no longer cover an
    // immediate read-back.
    const auto again = stateOf (restored);

    // Children of SETTINGS are fetched by position below, so a setting's id has to equal its child
    // index.
    const auto tree = juce::ValueTree::readFromData (again.getData(), again.getSize()).getChildWithName ("SETTINGS");
    for (auto& [id, value] : settings)
    {
        EXPECT_TRUE (restored.getParamsManager().getNonAutomatableValue (id) == value) << id;
        EXPECT_TRUE (tree.getChild (id).getProperty ("VALUE") == value) << id;
    }
}

// Hosts save right after they set values (the last automation of a render, then a save) with no
// message-loop turn between: the state holds what the host set.
TEST (StateRestore, ASaveRightAfterHostChangesHoldsThem)
{
    qvtolm::PluginInstance instance;
    instance.getParameters()[gain]->setValue (0.75f); // +4 dB
    instance.getParameters()[hpfEngage]->setValue (1.0f);
    const auto state = stateOf (instance);

    const auto current = juce::ValueTree::readFromData (state.getData(), state.getSize()).getChild (0);
    EXPECT_EQ ((double) current.getChild (gain).getProperty ("VALUE"), 4.0);
    EXPECT_EQ ((double) current.getChild (hpfEngage).getProperty ("VALUE"), 1.0);
}
