#pragma once

namespace qvtolm
{

// A knob that keeps its turning-cap state in a PanelLookAndFeel. The look and feel asks the slider it
// draws for its index; a slider that is not a cap knob, or answers -1, is not drawn.
class CapKnob
{
public:
    virtual ~CapKnob() = default;

    // The index registerKnob gave this knob, or -1 while it is not registered.
    virtual int getCapKnobIndex() const = 0;
};

} // namespace qvtolm
