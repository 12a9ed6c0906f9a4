#pragma once

#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"

namespace qvtest
{
/** What the instance saves, as a host would store it. */
inline juce::MemoryBlock stateOf (qvtolm::PluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

/** A tree as the state writer streams it, for tests that alter a saved tree before restoring it. */
inline juce::MemoryBlock toBytes (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    {
        // The stream trims the block to what was written only when it goes.
        juce::MemoryOutputStream out (block, false);
        tree.writeToStream (out);
    }
    return block;
}

/** Restores a state and lets the updates it posts arrive. */
inline void restore (qvtolm::PluginInstance& into, const juce::MemoryBlock& state)
{
    into.setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages (10);
}
} // namespace qvtest
