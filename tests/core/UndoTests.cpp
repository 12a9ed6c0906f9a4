/*
 * Exercises the undo history of the model on a clock the tests move by hand. A gesture later than
 * the quiet time after the last one opens a new state; one that follows sooner joins the current
 * state, and so does a plain knob value set without one. Undo, redo, copy and paste arrive as
 * commands, and flags in the model show what is possible. A snapshot switch queues a recall that
 * brings the row's values into the model, so tests pump messages for it. Advancing the clock by
 * 1000 first keeps a step apart from what came before.
 */
#include "core/HostParameter.h"
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include "support/RecordingListener.h"
#include "support/SavedState.h"
#include "support/UndoRig.h"
#include <gtest/gtest.h>
#include <thread>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;
using qvtest::restore;
using qvtest::stateOf;

namespace
{
using qvtest::UndoRig;

struct UndoFixture : testing::Test, UndoRig
{
};
} // namespace

TEST_F (UndoFixture, GesturesCloserThanTheQuietTimeFormOneStep)
{
    // Moves away from the construction, since a change within the quiet time after it lands in the
    // starting state.
    now += 1000;
    // The last argument is the time that passes after the release: 300 ms here, within the quiet
    // time, so LO BOOST joins GAIN's step; the 600 ms after LO BOOST put HI CUT in a step of its
    // own.
    drag (qvtolm::Param::gain, 2.0f, 300);
    drag (qvtolm::Param::loBoost, 4.0f, 600);
    EXPECT_EQ (undo.getNumStates(), 2) << "300 ms apart: one step";

    drag (qvtolm::Param::hiCut, 5.0f);
    EXPECT_EQ (undo.getNumStates(), 3) << "600 ms apart: a second step";
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canUndo));
    EXPECT_FALSE (flag (qvtolm::NonAutomatableParam::canRedo));

    // The first undo takes back HI CUT alone. The second takes back GAIN and LO BOOST together and
    // ends at the starting state, so there is nothing left to undo.
    command (qvtolm::CommandNames::undo);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::hiCut), 0.0f);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 2.0f);
    command (qvtolm::CommandNames::undo);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 0.0f);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::loBoost), 0.0f);
    EXPECT_FALSE (flag (qvtolm::NonAutomatableParam::canUndo));
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canRedo));

    // At the ends nothing changes, and the command still counts as handled.
    command (qvtolm::CommandNames::undo);
    command (qvtolm::CommandNames::redo);
    command (qvtolm::CommandNames::redo);
    command (qvtolm::CommandNames::redo);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::hiCut), 5.0f);
}

TEST_F (UndoFixture, AutomationWithoutGesturesOpensNoStep)
{
    now += 1000;
    model.setAutomatableValue (nullptr, qvtolm::Param::gain, 3.0f);
    EXPECT_EQ (undo.getNumStates(), 1);
    // The value goes into the current state, so a later undo or redo back to it shows 3 and not
    // what GAIN was when the state was opened.
    EXPECT_EQ (undo.getState (0)[qvtolm::Param::gain], 3.0f);
}

TEST_F (UndoFixture, KeepsAtMostThirtyThreeStates)
{
    // Each drag makes a step, so the newest 33 states are those after drags 8 to 40. Undoing 32
    // times from drag 40 ends at drag 8, where GAIN is 8 / 10 = 0.8.
    for (int i = 1; i <= 40; ++i)
        drag (qvtolm::Param::gain, (float) i / 10.0f);
    EXPECT_EQ (undo.getNumStates(), 33);

    int undos = 0;
    // Relies on canUndo going off at the oldest state; otherwise the loop would not end.
    while (flag (qvtolm::NonAutomatableParam::canUndo))
    {
        command (qvtolm::CommandNames::undo);
        ++undos;
    }
    EXPECT_EQ (undos, 32);
    EXPECT_FLOAT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 0.8f);
}

TEST_F (UndoFixture, ANewStepAfterUndoDropsTheRedoTail)
{
    now += 1000;
    drag (qvtolm::Param::gain, 1.0f);
    drag (qvtolm::Param::gain, 2.0f);
    command (qvtolm::CommandNames::undo);
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canRedo));

    now += 1000;
    drag (qvtolm::Param::loCut, 7.0f);
    EXPECT_FALSE (flag (qvtolm::NonAutomatableParam::canRedo));
    // The start, GAIN 1 and LO CUT 7: the dropped GAIN 2 would make it four.
    EXPECT_EQ (undo.getNumStates(), 3);
}

TEST_F (UndoFixture, UndoOfOneChangedValueGivesExactlyOneGestureAndOneChange)
{
    now += 1000;
    drag (qvtolm::Param::gain, 4.0f);

    RecordingListener listener;
    // Registered after the drag, so the counts cover the undo alone, and on all thirteen
    // parameters, so a gesture on an unchanged one would be counted too.
    for (int i = 0; i < 13; ++i)
        model.addAutomatableListener (&listener, i, true);

    command (qvtolm::CommandNames::undo);
    EXPECT_EQ (listener.count (Event::valueChange), 1);
    EXPECT_EQ (listener.count (Event::valueChange, qvtolm::Param::gain), 1);
    EXPECT_EQ (listener.count (Event::gestureStart), 1);
    EXPECT_EQ (listener.count (Event::gestureEnd), 1);

    for (int i = 0; i < 13; ++i)
        model.removeAutomatableListener (&listener, i);
}

TEST_F (UndoFixture, UndoAndRedoAcrossASnapshotSwitchKeepBothRowsAndTheRedoTail)
{
    auto& store = model.getSnapshotStore();
    now += 1000;
    drag (qvtolm::Param::gain, 3.0f);               // row 0 holds GAIN 3
    // Written straight into the store: row 1 is not current, so the model keeps GAIN 3 until the
    // switch.
    store.setValue (qvtolm::Param::gain, 1, -5.0f); // row 1 holds GAIN -5

    // Selecting snapshot 1 as the snapshot panel does, then its recall.
    model.beginParameterGesture (nullptr, qvtolm::Param::snapshot);
    model.setAutomatableValue (nullptr, qvtolm::Param::snapshot, 1.0f);
    model.endParameterGesture (nullptr, qvtolm::Param::snapshot);
    qvtest::pumpMessages (5);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), -5.0f);
    now += 1000;

    command (qvtolm::CommandNames::undo);
    now += 1000;
    // The undo has to bring back SNAPSHOT and GAIN as one. Were GAIN 3 set while snapshot 1 is
    // still current, it could end up in row 1 and overwrite -5.
    EXPECT_EQ (store.getCurrentSnapshot(), 0);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 3.0f);
    EXPECT_EQ (store.getValue (qvtolm::Param::gain, 0), 3.0f);
    EXPECT_EQ (store.getValue (qvtolm::Param::gain, 1), -5.0f) << "row 1 must survive the undo";
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canRedo)) << "no recall may open a step on top of the undo";

    command (qvtolm::CommandNames::redo);
    EXPECT_EQ (store.getCurrentSnapshot(), 1);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), -5.0f);
    EXPECT_EQ (store.getValue (qvtolm::Param::gain, 0), 3.0f) << "row 0 must survive the redo";
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canUndo));
}

TEST (UndoOfASnapshotSwitch, ReturnsSnapshotAndValuesAndLeavesEveryRowAsItWas)
{
    enum class Switch
    {
        hostAutomation, // through the host parameter, without a gesture
        hostValueLateRecall,
        gestureLateRecall // as the snapshot panel does, its recall delayed past the quiet time
    };

    for (auto how : {Switch::hostAutomation, Switch::hostValueLateRecall, Switch::gestureLateRecall})
    {
        SCOPED_TRACE ((int) how);
        UndoRig rig; // each case from a fresh instance
        auto& now = rig.now;
        auto& instance = rig.instance;
        auto& model = rig.model;
        auto& undo = rig.undo;
        auto& store = model.getSnapshotStore();
        auto& snapshot = *dynamic_cast<qvtolm::HostParameter*> (instance.getParameters()[qvtolm::Param::snapshot]);

        now += 1000;
        model.setAutomatableValueInGesture (nullptr, qvtolm::Param::gain, 1.0f); // row 0 holds GAIN 1
        store.setValue (qvtolm::Param::gain, 5, 3.0f);                           // row 5 holds GAIN 3
        now += 1000;
        const auto statesBefore = undo.getNumStates();

        // Hosts speak in normalised values, so SNAPSHOT 5 is converted first, 5 / 31 or about
        // 0.16.
        if (how == Switch::hostAutomation)
            snapshot.setValueNotifyingHost (snapshot.getRange().convertTo0to1 (5.0f));
        else if (how == Switch::hostValueLateRecall)
            model.setAutomatableValue (&snapshot, qvtolm::Param::snapshot, 5.0f);
        else
            model.setAutomatableValueInGesture (nullptr, qvtolm::Param::snapshot, 5.0f);

        // Time passes between the switch and the pump that runs its recall, so the recall comes
        // later than the quiet time. Judged by the clock alone it would open a second step.
        if (how != Switch::hostAutomation)
            now += 1000;
        qvtest::pumpMessages (10);
        ASSERT_EQ (store.getCurrentSnapshot(), 5);
        ASSERT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 3.0f);
        EXPECT_EQ (undo.getNumStates(), statesBefore + 1) << "the switch and its recall form one step";
        now += 1000;

        rig.command (qvtolm::CommandNames::undo);
        EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::snapshot), 0.0f);
        EXPECT_EQ (store.getCurrentSnapshot(), 0);
        EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 1.0f);
        EXPECT_EQ (store.getValue (qvtolm::Param::gain, 5), 3.0f) << "row 5 must not take row 0's values";
        EXPECT_EQ (store.getValue (qvtolm::Param::gain, 0), 1.0f);
        EXPECT_EQ (snapshot.getValue(), 0.0f) << "the host hears the undo";

        rig.command (qvtolm::CommandNames::redo);
        EXPECT_EQ (store.getCurrentSnapshot(), 5);
        EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 3.0f);
        EXPECT_EQ (store.getValue (qvtolm::Param::gain, 0), 1.0f);

        // A host value equal to the current SNAPSHOT switches nothing and opens no step.
        now += 1000;
        const auto statesNow = undo.getNumStates();
        model.setAutomatableValue (&snapshot, qvtolm::Param::snapshot, 5.0f);
        qvtest::pumpMessages (5);
        EXPECT_EQ (undo.getNumStates(), statesNow);
    }
}

TEST_F (UndoFixture, ARestoreSoonAfterConstructionOpensNoStepAndALaterOneOpensOne)
{
    // Supplies two saved states: first has GAIN 2 and LO CUT 4 in snapshot 0, second has snapshot
    // 3 current with GAIN -6.
    qvtolm::PluginInstance other;
    auto& otherModel = other.getParamsManager();
    otherModel.setAutomatableValue (nullptr, qvtolm::Param::gain, 2.0f);
    otherModel.setAutomatableValue (nullptr, qvtolm::Param::loCut, 4.0f);
    const auto first = stateOf (other);
    otherModel.getSnapshotStore().setValue (qvtolm::Param::gain, 3, -6.0f);
    otherModel.setAutomatableValue (nullptr, qvtolm::Param::snapshot, 3.0f);
    qvtest::pumpMessages (10);
    const auto second = stateOf (other);

    // Within the quiet time of the construction: the restored values land in the only state.
    now += 400;
    restore (instance, first);
    EXPECT_EQ (undo.getNumStates(), 1);
    EXPECT_EQ (undo.getState (0)[qvtolm::Param::gain], 2.0f);
    EXPECT_EQ (undo.getState (0)[qvtolm::Param::loCut], 4.0f);
    EXPECT_FALSE (flag (qvtolm::NonAutomatableParam::canUndo));

    // Later: one step, and one undo returns to the values from before this restore.
    now += 600;
    // 600 ms after the first restore and 1000 ms after the construction, so past the quiet time of
    // both.
    restore (instance, second);
    ASSERT_EQ (model.getAutomatableValue (qvtolm::Param::gain), -6.0f);
    EXPECT_EQ (undo.getNumStates(), 2);
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canUndo));
    now += 1000;

    // Goes back to what the first restore left, not to the defaults, because those values were
    // taken into the starting state.
    command (qvtolm::CommandNames::undo);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::snapshot), 0.0f);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::gain), 2.0f);
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::loCut), 4.0f);
    EXPECT_FALSE (flag (qvtolm::NonAutomatableParam::canUndo));
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canRedo));
}

TEST_F (UndoFixture, AfterARestartUndoRedoAndPasteShowWhatThisInstanceHolds)
{
    // A session saved with the three buttons lit; neither the history nor the copy is saved.
    now += 1000;
    // Dragging twice and undoing once leaves a state on either side of GAIN 1, and the copy in
    // between makes paste possible, so the three flags are on when the state is saved.
    drag (qvtolm::Param::gain, 1.0f);
    command (qvtolm::CommandNames::copy);
    drag (qvtolm::Param::gain, 2.0f);
    command (qvtolm::CommandNames::undo);
    ASSERT_TRUE (flag (qvtolm::NonAutomatableParam::canUndo));
    ASSERT_TRUE (flag (qvtolm::NonAutomatableParam::canRedo));
    ASSERT_TRUE (flag (qvtolm::NonAutomatableParam::canPaste));
    const auto saved = stateOf (instance);

    // The restart: a new instance restores it at once, which opens no step.
    qvtolm::PluginInstance restarted;
    auto& restartedModel = restarted.getParamsManager();
    // Shares the fixture's clock, so no time passes before the restore. The lambda holds the
    // fixture's this, which outlives the local instance.
    restartedModel.getUndoManager().setClock ([this]
                                              { return now; });
    restore (restarted, saved);
    EXPECT_EQ (restartedModel.getAutomatableValue (qvtolm::Param::gain), 1.0f);
    EXPECT_FALSE ((bool) restartedModel.getNonAutomatableValue (qvtolm::NonAutomatableParam::canUndo));
    EXPECT_FALSE ((bool) restartedModel.getNonAutomatableValue (qvtolm::NonAutomatableParam::canRedo));
    EXPECT_FALSE ((bool) restartedModel.getNonAutomatableValue (qvtolm::NonAutomatableParam::canPaste));

    // Restored into an instance with a history and a copy, the buttons keep showing them.
    now += 1000;
    drag (qvtolm::Param::loCut, 3.0f); // drops the redo tail
    restore (instance, saved);
    // The flags follow this instance's own history and copy: the saved state says redo is
    // possible, but the tail is gone and canRedo stays off.
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canUndo));
    EXPECT_FALSE (flag (qvtolm::NonAutomatableParam::canRedo));
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canPaste));
}

TEST_F (UndoFixture, PasteBeforeCopyDoesNothingAndAfterCopyRestoresAllButSnapshot)
{
    command (qvtolm::CommandNames::paste);
    // ENGAGE starts at 1, so pasting an empty copy of zeros would show here.
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::engage), 1.0f);
    EXPECT_FALSE (flag (qvtolm::NonAutomatableParam::canPaste));

    for (int i = 0; i < 12; ++i)
        model.setAutomatableValue (nullptr, i, 1.0f);
    command (qvtolm::CommandNames::copy);
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canPaste));

    model.resetToDefaults();
    model.setAutomatableValue (nullptr, qvtolm::Param::snapshot, 3.0f);
    // Lets the recall of snapshot 3 finish first; run after the paste, it would replace the pasted
    // values with the row's.
    qvtest::pumpMessages (5);
    command (qvtolm::CommandNames::paste);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (model.getAutomatableValue (i), 1.0f) << i;
    EXPECT_EQ (model.getAutomatableValue (qvtolm::Param::snapshot), 3.0f);

    // A false return means the model did not take the command; undo and redo count as handled even
    // at the ends of the history.
    EXPECT_FALSE (model.commandReceived (qvtolm::Command (qvtolm::CommandNames::resetPreset)));
}

namespace
{
// Posts a command the moment SNAPSHOT reaches the model: a click that the message loop handles
// after the switch and before the recall that the switch queues, however the host's value came.
struct CommandOnSwitch : qvtolm::ParamsManager::AutomatableParamListener
{
    CommandOnSwitch (UndoRig& rigToUse, const juce::Identifier& idToPost)
        : rig (rigToUse)
        , id (idToPost)
    {
        // The listener is held by address, so the destructor takes it off again and the rig has to
        // outlive this object.
        rig.model.addAutomatableListener (this, qvtolm::Param::snapshot, true);
    }

    ~CommandOnSwitch() override { rig.model.removeAutomatableListener (this, qvtolm::Param::snapshot); }

    void parameterValueChanged (int, float) override
    {
        // An undo sets SNAPSHOT back and so calls this again; without the flag that would post a
        // second undo.
        if (!posted)
            rig.instance.postCommand (std::make_unique<qvtolm::Command> (id));
        posted = true;
    }

    UndoRig& rig;
    juce::Identifier id;
    bool posted = false;
};
} // namespace

TEST_F (UndoFixture, AnUndoBeforeAHostSwitchsRecallLeavesARedoThatShowsWhatIsSaved)
{
    namespace Param = qvtolm::Param;
    auto& store = model.getSnapshotStore();
    now += 1000;
    drag (Param::gain, 1.0f);              // row 0 holds GAIN 1
    store.setValue (Param::gain, 5, 3.0f); // row 5 holds GAIN 3

    {
        CommandOnSwitch click (*this, qvtolm::CommandNames::undo);
        hostSets (Param::snapshot, 5.0f);
        // Both conditions are needed: the queue is also empty before the switch arrives, and
        // posted is true before the undo has run.
        ASSERT_TRUE (qvtest::pumpUntil ([&]
                                        { return click.posted && instance.getNumWaitingCommands() == 0; }));
        // Gives the recall queued by the switch its turn after the undo, where it must not bring
        // back snapshot 5's values.
        qvtest::pumpMessages (10);
    }
    EXPECT_EQ (model.getAutomatableValue (Param::snapshot), 0.0f);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 1.0f);
    EXPECT_EQ (store.getValue (Param::gain, 5), 3.0f);
    EXPECT_TRUE (flag (qvtolm::NonAutomatableParam::canRedo));
    now += 1000;

    // The undo came before the recall, so the step was left when SNAPSHOT was 5 but GAIN still 1.
    // The redo must not show that mix but row 5's own GAIN 3.
    command (qvtolm::CommandNames::redo);
    EXPECT_EQ (model.getAutomatableValue (Param::snapshot), 5.0f);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 3.0f) << "snapshot 6 is shown with its own values";

    // What is heard is what the host saves: a reload changes nothing.
    UndoRig reloaded;
    restore (reloaded.instance, stateOf (instance));
    for (int i = 0; i < Param::count; ++i)
        EXPECT_EQ (reloaded.model.getAutomatableValue (i), model.getAutomatableValue (i)) << i;
    EXPECT_EQ (qvtest::firstDifference (reloaded.rows(), rows()), "");
}

TEST (UndoOfARestore, ReturnsTheRowsAndTheValuesToWhereTheyWereBothWays)
{
    namespace Param = qvtolm::Param;

    // The state to restore: row 0 holds GAIN 1, and snapshot 3 is current with GAIN -6.
    UndoRig source;
    source.hostSets (Param::gain, 1.0f);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return source.model.getAutomatableValue (Param::gain) > 0.5f; }));
    source.model.getSnapshotStore().setValue (Param::gain, 3, -6.0f);
    source.hostSets (Param::snapshot, 3.0f);
    ASSERT_TRUE (qvtest::pumpUntil ([&]
                                    { return source.model.getAutomatableValue (Param::gain) == -6.0f; }));
    const auto saved = stateOf (source.instance);
    const auto restoredRows = source.rows();

    struct Case
    {
        const char* name;
        bool knobStepFirst;      // LO CUT to 4 in row 0 before the restore
        juce::uint32 restoreGap; // from the knob's release, or from the construction
        // Whether an undo takes the knob step back along with the restore.
        bool joinsTheKnobStep;
    };
    const Case cases[] = {
        {"later than the quiet time after a knob step: a step of its own", true, 600, false},
        {"within the quiet time of a knob step: one step with it", true, 300, true},
        {"within the quiet time of the construction: no step", false, 400, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UndoRig rig;
        // Taken before any step, as the rows that an undo of a joined step has to return to.
        const auto rowsAtStart = rig.rows();
        if (c.knobStepFirst)
        {
            rig.now += 1000;
            rig.drag (Param::loCut, 4.0f, c.restoreGap);
        }
        else
        {
            rig.now += c.restoreGap;
        }
        // What the undo should give: with a 600 ms gap the restore is a step of its own and LO CUT
        // 4 stays; with 300 ms both go back together, so rows and LO CUT are those of the start.
        const auto rowsBefore = c.joinsTheKnobStep ? rowsAtStart : rig.rows();
        const auto loCutBefore = c.joinsTheKnobStep ? 0.0f : rig.model.getAutomatableValue (Param::loCut);
        const auto statesBefore = rig.undo.getNumStates();

        restore (rig.instance, saved);
        ASSERT_EQ (qvtest::firstDifference (rig.rows(), restoredRows), "");
        rig.now += 1000;

        if (!c.knobStepFirst)
        {
            EXPECT_EQ (rig.undo.getNumStates(), statesBefore) << "the restored values land in the current state";
            EXPECT_FALSE (rig.flag (qvtolm::NonAutomatableParam::canUndo));
            // There is nothing to undo here, so the command must leave the restored values alone.
            rig.command (qvtolm::CommandNames::undo);
            EXPECT_EQ (rig.model.getAutomatableValue (Param::gain), -6.0f);
            EXPECT_EQ (qvtest::firstDifference (rig.rows(), restoredRows), "");
            continue;
        }

        // Start and knob step make two states; a separate restore makes three, a joined one leaves
        // two.
        EXPECT_EQ (rig.undo.getNumStates(), c.joinsTheKnobStep ? statesBefore : statesBefore + 1);
        rig.command (qvtolm::CommandNames::undo);
        EXPECT_EQ (rig.model.getAutomatableValue (Param::snapshot), 0.0f);
        EXPECT_EQ (rig.model.getAutomatableValue (Param::gain), 0.0f);
        EXPECT_EQ (rig.model.getAutomatableValue (Param::loCut), loCutBefore);
        EXPECT_EQ (qvtest::firstDifference (rig.rows(), rowsBefore), "") << "after the undo";

        rig.command (qvtolm::CommandNames::redo);
        EXPECT_EQ (rig.model.getAutomatableValue (Param::snapshot), 3.0f);
        EXPECT_EQ (rig.model.getAutomatableValue (Param::gain), -6.0f);
        EXPECT_EQ (qvtest::firstDifference (rig.rows(), restoredRows), "") << "after the redo";
    }
}

TEST_F (UndoFixture, AHostChangeNotYetPickedUpComesBeforeAnUndo)
{
    namespace Param = qvtolm::Param;
    now += 1000;
    drag (Param::gain, 1.0f);

    // The host's automation, from its own thread, is still waiting to be picked up when the
    // user's undo runs.
    std::thread host ([this]
                      { hostSets (Param::gain, 4.0f); });
    host.join();
    // Called directly instead of posted, so no message loop runs before it and the host's 4 is
    // still waiting. The undo first takes it into the current state, over the drag's 1, and then
    // goes back to 0.
    EXPECT_TRUE (model.commandReceived (qvtolm::Command (qvtolm::CommandNames::undo)));
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 0.0f);
    qvtest::pumpMessages (20);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 0.0f) << "nothing lands on top of the undo";

    now += 1000;
    command (qvtolm::CommandNames::redo);
    EXPECT_EQ (model.getAutomatableValue (Param::gain), 4.0f) << "the redo returns what the host had set";
}
