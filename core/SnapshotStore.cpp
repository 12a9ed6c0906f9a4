/*
 * Keeps one row of parameter values per snapshot, plus a separate copy buffer. Model changes enter
 * through setCurrentValue, which either selects the current row or writes into it, so a switch
 * must arrive before the values meant for the new row. wouldChangeRows predicts the same change
 * beforehand, so its branches must match.
 */
#include "core/SnapshotStore.h"

#include <algorithm>

namespace qvtolm
{

SnapshotStore::SnapshotStore (ParamsManager* ownerToUse)
    : owner (ownerToUse)
{
}

int SnapshotStore::snapshotIndexFor (float snapshotValue)
{
    if (!(snapshotValue > 0.0f)) // NaN lands here too
        return 0;
    // 2.7 selects row 2 and 1e20 row 31; converting 1e20 to int unclamped would be undefined
    // behaviour.
    return (int) juce::jmin (snapshotValue, (float) (numSnapshots - 1));
}

float SnapshotStore::getValue (int index, int snapshot) const
{
    if (!juce::isPositiveAndBelow (index, (int) Param::count))
        return 0.0f;
    if (!juce::isPositiveAndBelow (snapshot, numSnapshots))
        snapshot = current;
    return table[(size_t) snapshot][(size_t) index];
}

void SnapshotStore::setValue (int index, int snapshot, float value)
{
    // Unlike getValue, an out-of-range snapshot is ignored here, not redirected to the current
    // row.
    if (juce::isPositiveAndBelow (index, (int) Param::count) && juce::isPositiveAndBelow (snapshot, numSnapshots))
        table[(size_t) snapshot][(size_t) index] = value;
}

bool SnapshotStore::wouldChangeRows (int index, float value) const
{
    if (index == Param::snapshot)
        return std::any_of (table.begin(), table.end(), [value] (const Row& row)
                            { return row[Param::snapshot] != value; });

    return juce::isPositiveAndBelow (index, (int) Param::numRecalled) && table[(size_t) current][(size_t) index] != value;
}

bool SnapshotStore::setCurrentValue (int index, float value)
{
    if (index == Param::snapshot)
    {
        current = snapshotIndexFor (value);
        for (auto& row : table)
            row[Param::snapshot] = value;
        // True even when the same row is selected again.
        return true;
    }

    if (juce::isPositiveAndBelow (index, (int) Param::numRecalled))
        table[(size_t) current][(size_t) index] = value;

    return false;
}

void SnapshotStore::copyFrom (const ParamsManager& model)
{
    // Taken from the model, so later row changes leave the copy alone.
    for (int i = 0; i < Param::count; ++i)
        copyBuffer[i] = model.getAutomatableValue (i);
    copied = true;
}

float SnapshotStore::getCopiedValue (int index) const
{
    return juce::isPositiveAndBelow (index, (int) Param::count) ? copyBuffer[index] : 0.0f;
}

} // namespace qvtolm
