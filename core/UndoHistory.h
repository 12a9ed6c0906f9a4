#pragma once

#include "core/ParameterIndices.h"
#include "core/ParamsManager.h"
#include "core/SnapshotStore.h"
#include <array>
#include <functional>
#include <vector>

namespace qvtolm
{

/** The undo history of the 13 automatable values and the snapshot rows, cut into steps by change
    gestures: a gesture that starts after a quiet time opens a new step, and everything until the
    next such gesture belongs to it. A step is recorded only once something in it changes, so an
    action that changes nothing leaves the history, its redo tail included, as it was.
    Message thread only. */
class UndoHistory : public ParamsManager::AutomatableParamListener
{
public:
    using State = std::array<float, Param::count>;
    using Clock = std::function<juce::uint32()>;

    static constexpr int quietInterval = 500;
    static constexpr int maximumStates = 33;

    UndoHistory (ParamsManager* manager, SnapshotStore* store);

    void parameterValueChanged (int index, float value) override;
    void parameterGestureChanged (int index, bool starting) override;

    /** Both return the values and the snapshot rows to where they were, and return true when
        they moved. */
    bool undo();
    bool redo();

    bool canUndo() const { return current > 0; }
    bool canRedo() const { return current + 1 < (int) states.size(); }
    int getNumStates() const { return (int) states.size(); }
    int getCurrentState() const { return current; }
    const State& getState (int i) const { return states[(size_t) i].values; }

    /** The model is about to change snapshot rows other than through a value (a restore): an
        opened step is recorded first, so that it keeps the rows from before. */
    void rowsAboutToChange();

    /** The next gesture belongs to the current step, however long ago the last edge was: a
        snapshot's recall joins the step of the switch that started it. */
    void joinCurrentStep() { lastEdge = clock(); }

    /** Tests drive the quiet time with their own clock. */
    void setClock (Clock newClock);

private:
    /** The rows belong to the entry only while it is not the current one: the current entry's
        rows are the store's, copied into it when the history leaves it. */
    struct Entry
    {
        State values{};
        SnapshotStore::Table rows{};
    };

    /** Opens a step when no gesture is open and the quiet time has passed; notes the edge. */
    void edge();
    /** Called before a change: an opened step becomes an entry, and the redo tail goes. */
    void recordOpenedStep();
    void moveTo (int index);
    void publish();

    ParamsManager* manager;
    SnapshotStore* store;
    Clock clock;
    int depth = 0;
    bool recalling = false;
    bool stepOpened = false; // an opened step that has changed nothing yet
    int current = 0;
    juce::uint32 lastEdge = 0;
    std::vector<Entry> states;
};

} // namespace qvtolm
