#include "core/UndoHistory.h"

namespace qvtolm
{

UndoHistory::UndoHistory (ParamsManager* managerToUse, SnapshotStore* storeToUse)
    : manager (managerToUse)
    , store (storeToUse)
    , clock ([]
             { return juce::Time::getApproximateMillisecondCounter(); })
    , lastEdge (clock())
    , states (1)
{
    states.reserve (maximumStates + 1);
}

void UndoHistory::setClock (Clock newClock)
{
    clock = std::move (newClock);
    lastEdge = clock();
}

void UndoHistory::parameterValueChanged (int index, float value)
{
    if (!juce::isPositiveAndBelow (index, (int) Param::count))
        return;

    // Called before the store takes the value, so the rows are still those from before it.
    const auto changes = value != states[(size_t) current].values[(size_t) index] || store->wouldChangeRows (index, value);

    if (changes && !recalling)
    {
        // A snapshot switch without a gesture (host automation) is an edge of its own: the
        // state before it must keep the old SNAPSHOT, or its undo would write this row's values
        // into the newly selected one. The recall's gestures that follow join the step.
        if (index == Param::snapshot && depth == 0)
            edge();

        recordOpenedStep();
    }

    states[(size_t) current].values[(size_t) index] = value;
}

void UndoHistory::parameterGestureChanged (int, bool starting)
{
    if (recalling)
        return;

    edge();
    depth = juce::jmax (0, depth + (starting ? 1 : -1));
    publish();
}

void UndoHistory::edge()
{
    const auto now = clock();

    if (depth == 0 && now - lastEdge > (juce::uint32) quietInterval)
        stepOpened = true;

    lastEdge = now;
}

void UndoHistory::rowsAboutToChange()
{
    if (!recalling)
        recordOpenedStep();
}

void UndoHistory::recordOpenedStep()
{
    if (!stepOpened)
        return;

    stepOpened = false;
    states.resize ((size_t) current + 1); // the redo tail goes
    states[(size_t) current].rows = store->getTable();
    states.push_back (states[(size_t) current]);
    current = (int) states.size() - 1;

    if ((int) states.size() > maximumStates)
    {
        states.erase (states.begin());
        --current;
    }

    publish();
}

bool UndoHistory::undo()
{
    if (current == 0)
        return false;

    moveTo (current - 1);
    return true;
}

bool UndoHistory::redo()
{
    if (current + 1 >= (int) states.size())
        return false;

    moveTo (current + 1);
    return true;
}

void UndoHistory::moveTo (int index)
{
    stepOpened = false; // what comes after the move opens a step of its own
    states[(size_t) current].rows = store->getTable();
    current = index;

    const auto target = states[(size_t) current]; // the listener calls below write into it
    recalling = true;

    auto setIfDifferent = [this, &target] (int i)
    {
        if (target.values[(size_t) i] != manager->getAutomatableValue (i))
            manager->setAutomatableValueInGesture (nullptr, i, target.values[(size_t) i]);
    };

    // SNAPSHOT first: the values that follow belong to the row of the snapshot being restored,
    // not to the row that happens to be current.
    setIfDifferent (Param::snapshot);

    for (int i = 0; i < Param::numRecalled; ++i)
        setIfDifferent (i);

    // Last, as the values wrote into the current row: every row as it was, including those
    // that a restore replaced.
    store->setTable (target.rows);

    recalling = false;
    publish();
}

void UndoHistory::publish()
{
    manager->setNonAutomatableValue (nullptr, NonAutomatableParam::canUndo, canUndo());
    manager->setNonAutomatableValue (nullptr, NonAutomatableParam::canRedo, canRedo());
}

} // namespace qvtolm
