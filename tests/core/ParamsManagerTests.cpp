/*
 * Exercises the bare parameter model without a plugin or host parameters behind it. Recording
 * listeners are registered per index, a value or gesture call is made with an optional source, and
 * the recorded events show who was told, in which order and how often. Notifications arrive within
 * the call, so no messages are pumped. The later tests change the listener list while a
 * notification is running, which the model has to survive without skipping anyone who is still
 * registered.
 */
#include "core/ParamsManager.h"
#include "support/NullProcessor.h"
#include "support/RecordingListener.h"
#include <functional>
#include <gtest/gtest.h>

using qvtest::RecordingListener;
using Event = RecordingListener::Event;

namespace
{
using qvtest::NullProcessor;

struct ModelFixture : testing::Test
{
    ModelFixture()
    {
        // A null host parameter leaves just the model's own value. Valid indices are then 0 to 2
        // for automatable values, and 0 (a bool) and 1 (a double) for the others.
        for (int i = 0; i < 3; ++i)
            model.addAutomatableParameter (nullptr);
        model.addNonAutomatableParameter (false);
        model.addNonAutomatableParameter (1.5);
    }

    NullProcessor processor;
    // Takes the address of processor, so it has to be declared after it.
    qvtolm::ParamsManager model{&processor};
    RecordingListener a, b, c;
};
} // namespace

TEST_F (ModelFixture, EveryCallNotifiesAndTheSourceIsNeverTold)
{
    model.addAutomatableListener (&a, 1, true);
    model.addAutomatableListener (&b, 1, true);

    model.setAutomatableValue (&a, 1, 0.5f);
    // Setting the same value again is not filtered out: b expects two events. The source a hears
    // neither, although it is registered.
    model.setAutomatableValue (&a, 1, 0.5f);

    EXPECT_TRUE (a.events.empty());
    ASSERT_EQ (b.count (Event::valueChange, 1), 2);
    EXPECT_FLOAT_EQ (model.getAutomatableValue (1), 0.5f);

    model.setNonAutomatableValue (nullptr, 1, 3.0);
    model.setNonAutomatableValue (nullptr, 1, 3.0);
    EXPECT_EQ ((double) model.getNonAutomatableValue (1), 3.0);
}

TEST_F (ModelFixture, RegistrationCallsBackUnlessToldNotToAndNeverDuplicates)
{
    model.setAutomatableValue (nullptr, 0, 7.0f);
    // With false as the last argument the listener is called at once with the current value, even
    // when it is already registered. The second call therefore adds a callback but no second
    // entry.
    model.addAutomatableListener (&a, 0, false);
    model.addAutomatableListener (&a, 0, false);
    ASSERT_EQ (a.count (Event::valueChange, 0), 2);
    EXPECT_FLOAT_EQ (a.events[1].value, 7.0f);

    a.clear();
    model.setAutomatableValue (nullptr, 0, 1.0f);
    EXPECT_EQ (a.count (Event::valueChange, 0), 1) << "registered only once";

    model.removeAutomatableListener (&a, 0);
    model.setAutomatableValue (nullptr, 0, 2.0f);
    // Still the one event from before the removal.
    EXPECT_EQ (a.count (Event::valueChange, 0), 1);

    model.addNonAutomatableListener (&b, 1, false);
    ASSERT_EQ (b.count (Event::nonAutomatable, 1), 1);
    EXPECT_EQ ((double) b.events[0].var, 1.5);
}

TEST_F (ModelFixture, NestedGesturesReachOthersOnceAndUnbalancedEndsAreIgnored)
{
    model.addAutomatableListener (&a, 2, true);
    model.addAutomatableListener (&b, 2, true);
    model.addAutomatableListener (&c, 2, true);

    // The depth goes 1, 2, 1, 0. Only the steps from 0 to 1 and from 1 to 0 are reported, and both
    // of these come from a, so b and c hear one start and one end while a hears nothing.
    model.beginParameterGesture (&a, 2);
    model.beginParameterGesture (&b, 2);
    model.endParameterGesture (&b, 2);
    model.endParameterGesture (&a, 2);

    EXPECT_EQ (a.count (Event::gestureStart), 0);
    EXPECT_EQ (a.count (Event::gestureEnd), 0);
    EXPECT_EQ (b.count (Event::gestureStart), 1);
    EXPECT_EQ (b.count (Event::gestureEnd), 1);
    EXPECT_EQ (c.count (Event::gestureStart), 1);
    EXPECT_EQ (c.count (Event::gestureEnd), 1);

    // A stray end must not leave the depth negative, or the next gesture would never start.
    model.endParameterGesture (nullptr, 2);
    EXPECT_EQ (model.getGestureDepth (2), 0);
    c.clear();
    model.beginParameterGesture (nullptr, 2);
    EXPECT_EQ (c.count (Event::gestureStart), 1);
}

TEST_F (ModelFixture, AChangeInAGestureOfItsOwnReachesOthersAsStartValueEnd)
{
    model.addAutomatableListener (&a, 1, true);
    model.addAutomatableListener (&b, 1, true);

    model.setAutomatableValueInGesture (&a, 1, 0.25f);

    EXPECT_TRUE (a.events.empty());
    ASSERT_EQ (b.events.size(), 3u);
    EXPECT_EQ (b.events[0].kind, Event::gestureStart);
    EXPECT_EQ (b.events[1].kind, Event::valueChange);
    EXPECT_FLOAT_EQ (b.events[1].value, 0.25f);
    EXPECT_EQ (b.events[2].kind, Event::gestureEnd);
    EXPECT_EQ (model.getGestureDepth (1), 0);

    // Inside a gesture that is already open, it neither ends that gesture nor starts another.
    model.beginParameterGesture (nullptr, 1);
    // Drops the start of the outer gesture, so the counts below belong to the nested change alone.
    b.clear();
    model.setAutomatableValueInGesture (nullptr, 1, 0.5f);
    EXPECT_EQ (model.getGestureDepth (1), 1);
    EXPECT_EQ (b.count (Event::gestureStart), 0);
    EXPECT_EQ (b.count (Event::gestureEnd), 0);
    EXPECT_EQ (b.count (Event::valueChange, 1), 1);
}

TEST_F (ModelFixture, IndicesOutsideTheTableAreIgnored)
{
    model.addAutomatableListener (&a, 0, true);
    // 3 is the first index past the automatable table. Reads outside it give 0.0f, or an int of -1
    // for a non-automatable value. Listening on index 0 shows whether a stray write ends up there.
    for (int index : {-1, 3, 1000})
    {
        model.setAutomatableValue (nullptr, index, 1.0f);
        model.beginParameterGesture (nullptr, index);
        model.endParameterGesture (nullptr, index);
        model.setNonAutomatableValue (nullptr, index, 1);
        model.addAutomatableListener (&a, index, false);
        EXPECT_EQ (model.getAutomatableValue (index), 0.0f);
        EXPECT_TRUE (model.getNonAutomatableValue (index).isInt());
        EXPECT_EQ ((int) model.getNonAutomatableValue (index), -1);
    }
    EXPECT_TRUE (a.events.empty());
}

TEST_F (ModelFixture, AListenerMayRemoveAnotherDuringANotification)
{
    struct Remover : qvtolm::ParamsManager::AutomatableParamListener
    {
        qvtolm::ParamsManager* model = nullptr;
        qvtolm::ParamsManager::AutomatableParamListener* victim = nullptr;
        void parameterValueChanged (int index, float) override { model->removeAutomatableListener (victim, index); }
    } remover;
    remover.model = &model;
    remover.victim = &b;

    // Listeners are told in the order they were added, so remover takes b off the list before its
    // turn comes, and c must still be reached.
    model.addAutomatableListener (&remover, 0, true);
    model.addAutomatableListener (&b, 0, true);
    model.addAutomatableListener (&c, 0, true);
    model.setAutomatableValue (nullptr, 0, 1.0f);

    EXPECT_EQ (b.count (Event::valueChange), 0);
    EXPECT_EQ (c.count (Event::valueChange), 1);
}

TEST_F (ModelFixture, AListenerThatRemovesItselfOrAnEarlierOneLeavesTheNextOneNotified)
{
    // Removes the victim (possibly itself) when it hears a call of one kind.
    struct Remover : RecordingListener
    {
        qvtolm::ParamsManager* model = nullptr;
        RecordingListener* victim = nullptr;
        Event::Kind removeOn = Event::valueChange;

        // The overrides below record the event before they call this, so a remover that takes
        // itself off still counts the call that triggered it. The victim leaves both lists, since
        // it was added to both under the same index.
        void heard (Event::Kind kind, int index)
        {
            if (kind == removeOn)
            {
                model->removeAutomatableListener (victim, index);
                model->removeNonAutomatableListener (victim, index);
            }
        }
        void parameterValueChanged (int index, float value) override
        {
            RecordingListener::parameterValueChanged (index, value);
            heard (Event::valueChange, index);
        }
        void parameterGestureChanged (int index, bool starting) override
        {
            RecordingListener::parameterGestureChanged (index, starting);
            heard (starting ? Event::gestureStart : Event::gestureEnd, index);
        }
        void nonAutomatableValueChanged (int index, juce::var v) override
        {
            RecordingListener::nonAutomatableValueChanged (index, v);
            heard (Event::nonAutomatable, index);
        }
    };

    const std::pair<Event::Kind, std::function<void()>> notifications[] = {
        {Event::valueChange, [this]
         { model.setAutomatableValue (nullptr, 0, 1.0f); }},
        {Event::gestureStart, [this]
         { model.beginParameterGesture (nullptr, 0); }},
        {Event::gestureEnd, [this]
         {
             // An end without an open gesture is ignored, so one has to be opened first. The start
             // this causes does not match removeOn and removes nobody.
             model.beginParameterGesture (nullptr, 0);
             model.endParameterGesture (nullptr, 0);
         }},
        {Event::nonAutomatable, [this]
         { model.setNonAutomatableValue (nullptr, 0, true); }}};

    for (const auto& [kind, notify] : notifications)
    {
        for (bool removesItself : {true, false})
        {
            RecordingListener first, next;
            Remover remover;
            remover.model = &model;
            // The victim is either the listener being called or one that has already been called.
            // In both cases the entries behind it move up: with remover at position 1 removing
            // itself, next slides from 2 to 1, and a plain loop going on to 2 would miss it.
            remover.victim = removesItself ? &remover : &first;
            remover.removeOn = kind;
            const std::initializer_list<RecordingListener*> all{&first, &remover, &next};

            for (auto* l : all)
            {
                model.addAutomatableListener (l, 0, true);
                model.addNonAutomatableListener (l, 0, true);
            }

            notify();

            for (auto* l : all)
                EXPECT_EQ (l->count (kind), 1) << "kind " << kind << (l == &next ? ", next" : l == &first ? ", first"
                                                                                                          : ", remover")
                                               << (removesItself ? ", removes itself" : ", removes the first");

            // The model is kept for the next round but these listeners are not, so they must all
            // be removed here. Removing one that is already gone has to be harmless.
            for (auto* l : all)
            {
                model.removeAutomatableListener (l, 0);
                model.removeNonAutomatableListener (l, 0);
            }
            // The gestureStart round leaves its gesture open. At a depth above 0 the next round's
            // begin would report no start.
            while (model.getGestureDepth (0) > 0)
                model.endParameterGesture (nullptr, 0);
        }
    }
}
