/*
 * Appends each listener callback to one vector, so a test can check the order across values and
 * gestures or count one kind. Nothing guards the vector, so callbacks and reads must not overlap
 * on different threads.
 */
#pragma once

#include "core/ParamsManager.h"
#include <vector>

namespace qvtest
{
/** Records every value and gesture call it receives, in order. */
class RecordingListener : public qvtolm::ParamsManager::AutomatableParamListener,
                          public qvtolm::ParamsManager::NonAutomatableParamListener
{
public:
    // Gesture events leave `value` at 0 and `var` void; non-automatable changes carry their value
    // in `var` and leave `value` at 0.
    struct Event
    {
        enum Kind
        {
            valueChange,
            gestureStart,
            gestureEnd,
            nonAutomatable
        } kind;
        int index;
        float value;
        juce::var var;
    };

    void parameterValueChanged (int index, float value) override { events.push_back ({Event::valueChange, index, value, {}}); }
    void parameterGestureChanged (int index, bool starting) override { events.push_back ({starting ? Event::gestureStart : Event::gestureEnd, index, 0.0f, {}}); }
    void nonAutomatableValueChanged (int index, juce::var v) override { events.push_back ({Event::nonAutomatable, index, 0.0f, v}); }

    // A negative index matches every parameter, so count (Event::gestureStart) totals the gesture
    // starts of them all.
    int count (Event::Kind kind, int index = -1) const
    {
        int n = 0;
        for (auto& e : events)
            if (e.kind == kind && (index < 0 || e.index == index))
                ++n;
        return n;
    }

    void clear() { events.clear(); }

    std::vector<Event> events;
};
} // namespace qvtest
