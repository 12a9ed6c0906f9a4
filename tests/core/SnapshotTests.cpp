/*
 * Drives the snapshot parameter of a whole plugin instance and checks which row of the store
 * becomes current and what the live values turn into. Setting the parameter switches the row at
 * once, while the copying of that row into the live parameters waits for the message loop. So a
 * test selects, pumps messages and then compares; whatever it checks before the pump sees the new
 * row with the old values.
 */
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include <gtest/gtest.h>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
struct SnapshotFixture : testing::Test
{
    SnapshotFixture()
    {
        // Every cell gets its own value, so a result tells which row and parameter it came from:
        // parameter 9 in row 3 holds 0.3 + 0.09 = 0.39.
        for (int s = 0; s < 32; ++s)
            for (int i = 0; i < 12; ++i)
                store.setValue (i, s, (float) s / 10.0f + (float) i / 100.0f);
    }

    void select (float snapshot)
    {
        model.setAutomatableValue (nullptr, qvtolm::Param::snapshot, snapshot);
    }

    // Must stay above the two references below, which are initialised from it in declaration
    // order.
    qvtolm::PluginInstance instance;
    qvtolm::EqualiserParamsManager& model = instance.getParamsManager();
    qvtolm::SnapshotStore& store = model.getSnapshotStore();
};
} // namespace

TEST_F (SnapshotFixture, SelectingASnapshotRecallsItsRowInGesturesAsOneUndoStep)
{
    juce::uint32 now = 10000;
    model.getUndoManager().setClock ([&now]
                                     { return now; });
    // Moves past the quiet time, so the recall opens a step of its own instead of joining the
    // initial state.
    now += 1000;

    RecordingListener listener;
    for (int i = 0; i < 13; ++i)
        model.addAutomatableListener (&listener, i, true);

    select (4.0f);
    EXPECT_EQ (listener.count (Event::gestureStart), 0) << "the recall is asynchronous";
    qvtest::pumpMessages();

    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ (model.getAutomatableValue (i), 0.4f + (float) i / 100.0f) << i;
    // The selection itself is made without a gesture, so all twelve come from the recall, one for
    // each recalled parameter.
    EXPECT_EQ (listener.count (Event::gestureStart), 12);
    EXPECT_EQ (listener.count (Event::gestureEnd), 12);
    EXPECT_EQ (model.getUndoManager().getNumStates(), 2);

    for (int i = 0; i < 13; ++i)
        model.removeAutomatableListener (&listener, i);
}

TEST_F (SnapshotFixture, AClearedFlagKeepsTheLiveValueWhichThenFollowsTheNewRow)
{
    model.setAutomatableValue (nullptr, qvtolm::Param::gain, 6.0f);
    model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::recallFlagOf (qvtolm::Param::gain), false);

    select (2.0f);
    qvtest::pumpMessages();
    // Row 2 holds 0.29 for GAIN; the live 6 stays because its recall flag is off.
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 6.0f);
    EXPECT_FLOAT_EQ (model.getAutomatableValue (qvtolm::Param::loBoost), 0.21f);

    model.setAutomatableValue (nullptr, qvtolm::Param::gain, -1.0f);
    EXPECT_EQ (store.getValue (qvtolm::Param::gain, 2), -1.0f);

    // A non-zero number counts as true for a flag.
    model.setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::recallFlagOf (qvtolm::Param::gain), 2);
    select (3.0f);
    qvtest::pumpMessages();
    EXPECT_FLOAT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 0.39f);
}

TEST_F (SnapshotFixture, OutOfRangeSnapshotValuesSelectByClampingAndAreKeptAsGiven)
{
    const std::pair<float, int> cases[] = {
        {31.7f, 31},
        {40.0f, 31},
        {-3.0f, 0},
        {1e30f, 31},
        {-1e30f, 0},
        {std::numeric_limits<float>::infinity(), 31},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {4.99f, 4},
    };

    for (auto [value, expected] : cases)
    {
        select (value);
        EXPECT_EQ (store.getCurrentSnapshot(), expected) << value;
        // The raw value, unclamped, is expected in rows far apart, not just in the selected one.
        // NaN differs from itself and needs its own check.
        for (int s : {0, 17, 31})
            EXPECT_TRUE (store.getValue (qvtolm::Param::snapshot, s) == value || (std::isnan (value) && std::isnan (store.getValue (qvtolm::Param::snapshot, s))));
    }
    qvtest::pumpMessages();
}

TEST_F (SnapshotFixture, TwoChangesInOneTurnRecallOnlyTheLast)
{
    RecordingListener listener;
    model.addAutomatableListener (&listener, qvtolm::Param::gain, true);

    select (2.0f);
    select (7.0f);
    qvtest::pumpMessages();

    // Recalling row 2 as well would give two changes, 0.29 and then 0.79.
    EXPECT_EQ (listener.count (Event::valueChange, qvtolm::Param::gain), 1);
    EXPECT_FLOAT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 0.79f);
    model.removeAutomatableListener (&listener, qvtolm::Param::gain);
}

TEST_F (SnapshotFixture, ChangesGoIntoTheCurrentRowOnly)
{
    select (3.0f);
    qvtest::pumpMessages();
    model.setAutomatableValue (nullptr, qvtolm::Param::hpfFrequency, 123.0f);

    // The fixture's values stay below 4, so 123 can come from nothing but the write above.
    for (int s = 0; s < 32; ++s)
        EXPECT_EQ (store.getValue (qvtolm::Param::hpfFrequency, s) == 123.0f, s == 3) << s;
}
