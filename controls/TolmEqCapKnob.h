#pragma once

// A knob that keeps its turning-cap state in a TolmEq_LAF. The look and feel asks the slider it
// draws for its index; a slider that is not a cap knob, or answers -1, is not drawn.
class TolmEq_CapKnob
{
public:
    virtual ~TolmEq_CapKnob() = default;

    // The index registerKnob gave this knob, or -1 while it is not registered.
    virtual int getCapKnobIndex() const = 0;
};
