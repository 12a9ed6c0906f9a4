#pragma once

#include "core/ParameterIndices.h"
#include "core/ParamsManager.h"
#include <array>

namespace qvtolm
{

/** 32 rows of the 13 automatable values. The current row follows every change of 0..11; column 12
    of every row holds the last value given to SNAPSHOT, so row 0 tells which snapshot was current. */
class SnapshotStore
{
public:
    static constexpr int numSnapshots = 32;

    using Row = std::array<float, Param::count>;
    using Table = std::array<Row, numSnapshots>;

    explicit SnapshotStore (ParamsManager* owner);

    /** A snapshot outside 0..31 means the current one. */
    float getValue (int index, int snapshot) const;
    void setValue (int index, int snapshot, float value);

    /** The model's change of one index: SNAPSHOT selects the current row, 0..11 write into it.
        Returns true when SNAPSHOT changed, so the caller starts the recall. */
    bool setCurrentValue (int index, float value);

    /** True when setCurrentValue (index, value) would change a row. */
    bool wouldChangeRows (int index, float value) const;

    /** All rows at once, as the undo history keeps and returns them; the current snapshot is
        SNAPSHOT's to select. */
    const Table& getTable() const { return table; }
    void setTable (const Table& rows) { table = rows; }

    int getCurrentSnapshot() const { return current; }

    /** Clamped in float before the truncation, so NaN or huge values select a row safely. */
    static int snapshotIndexFor (float snapshotValue);

    void copyFrom (const ParamsManager& model);
    bool hasCopy() const { return copied; }
    float getCopiedValue (int index) const;

private:
    ParamsManager* owner;
    float copyBuffer[Param::count]{};
    Table table{};
    bool copied = false;
    int current = 0;
};

} // namespace qvtolm
