#pragma once

#include "core/CommandManager.h"
#include "core/ParameterIndices.h"
#include "core/ParamsManager.h"
#include "core/SnapshotStore.h"
#include "core/UndoHistory.h"
#include <array>

namespace qvtolm
{

/** The product's parameter model: the 13 automatable parameters and 29 non-automatable values
    of the equaliser, their host parameters, the snapshots, the undo history, copy and paste,
    and the saved state. */
class EqualiserParamsManager : public ParamsManager,
                               public CommandListener,
                               public juce::AsyncUpdater
{
public:
    explicit EqualiserParamsManager (juce::AudioProcessor* owner);
    ~EqualiserParamsManager() override;

    void setAutomatableValue (AutomatableParamListener* source, int index, float value) override;
    void beginParameterGesture (AutomatableParamListener* source, int index) override;
    void endParameterGesture (AutomatableParamListener* source, int index) override;
    void setNonAutomatableValue (NonAutomatableParamListener* source, int index, juce::var value) override;

    bool commandReceived (const Command& command) override;
    void handleAsyncUpdate() override;

    /** Parameters 0..11 to their defaults, each within its own gesture; SNAPSHOT is left alone. */
    void resetToDefaults();

    /** The saved state, as one tree; see the reader for what it accepts. */
    juce::ValueTree writeStateTree() const;

    /** Reads JUCE's binary value-tree form and applies it. Bytes that are not a well-formed tree of
        ours are refused whole and change nothing. Runs on the host's thread with the message
        thread held; everything restored is in the model when it returns. */
    void readStateTree (const void* data, int size);

    static const juce::Identifier stateType;

    UndoHistory& getUndoManager() { return undoManager; }
    SnapshotStore& getSnapshotStore() { return snapshotStore; }
    const SnapshotStore& getSnapshotStore() const { return snapshotStore; }

    static juce::String getParameterName (int index);
    static juce::StringArray getParameterChoices (int index);
    static juce::NormalisableRange<float> getParameterRange (int index);
    static double getParameterDefault (int index);
    static UnitCoding::Coding getUnitCoding (int index);
    static juce::String getNonAutomatableName (int index);
    static juce::var getNonAutomatableDefault (int index);

    /** A value from outside (a saved state) brought to the type of the default and into what the
        controls can produce; a value that cannot be read as one gives the fallback. */
    float sanitiseAutomatable (int index, double value) const;
    static juce::var sanitiseNonAutomatable (int index, const juce::var& value, const juce::var& fallback);

private:
    void readSnapshot (const juce::ValueTree& snapshot, SnapshotStore::Table& rows) const;
    void readSettingsParam (const juce::ValueTree& setting, std::array<juce::var, NonAutomatableParam::count>& settings) const;

    juce::AudioProcessor* owner;
    SnapshotStore snapshotStore{this};
    UndoHistory undoManager{this, &snapshotStore};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualiserParamsManager)
};

} // namespace qvtolm
