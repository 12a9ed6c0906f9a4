#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvtest
{
/** Builds mouse events for calling a component's handlers directly, without a window. Positions
    are in the component's own coordinates. */
struct SyntheticMouse
{
    explicit SyntheticMouse (juce::Component& target)
        : component (target)
    {
    }

    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods, bool dragged, int clicks = 1) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, time, downPosition,
                                 time, clicks, dragged);
    }

    // Press at (x, y) with the given keyboard modifiers (the left button is added).
    void press (float x, float y, int keyModifiers = 0)
    {
        downPosition = {x, y};
        component.mouseDown (event (downPosition, buttons (keyModifiers), false));
    }

    // Drag to y, keeping x of the press; dragged means the pointer has moved since the press.
    void dragTo (float y, int keyModifiers = 0, bool dragged = true)
    {
        component.mouseDrag (event ({downPosition.x, y}, buttons (keyModifiers), dragged));
    }

    void release (int keyModifiers = 0)
    {
        component.mouseUp (event (downPosition, juce::ModifierKeys (keyModifiers), true));
    }

    void doubleClick (float x, float y)
    {
        downPosition = {x, y};
        component.mouseDoubleClick (event (downPosition, buttons (0), false, 2));
    }

    // One wheel event; each call gets a new time stamp unless `sameTime` is set.
    void wheel (float deltaY, int modifiers = 0, bool sameTime = false, float deltaX = 0.0f, bool reversed = false)
    {
        if (!sameTime)
            time = time + juce::RelativeTime::milliseconds (10);
        juce::MouseWheelDetails details{};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        details.isReversed = reversed;
        component.mouseWheelMove (event (downPosition, juce::ModifierKeys (modifiers), false), details);
    }

    static juce::ModifierKeys buttons (int keyModifiers)
    {
        return juce::ModifierKeys (keyModifiers | juce::ModifierKeys::leftButtonModifier);
    }

    juce::Component& component;
    juce::Point<float> downPosition;
    juce::Time time{1000000};
};
} // namespace qvtest
