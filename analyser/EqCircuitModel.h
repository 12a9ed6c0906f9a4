#pragma once

#include "analyser/CircuitElement.h"

namespace qvtolm
{

/** The unit's equaliser as a voltage divider of resistors, capacitors and inductors: E0..E15 are
    the leaves the controls change, E16..E31 the combinations, E30 the upper and E31 the lower arm. */
class EqCircuitModel
{
public:
    static constexpr int numElements = 32;
    static constexpr int upperArm = 30;
    static constexpr int lowerArm = 31;

    EqCircuitModel() { buildNetwork(); }

    CircuitElement& operator[] (int index) { return elements[(size_t) index]; }
    const CircuitElement& operator[] (int index) const { return elements[(size_t) index]; }

    void setElementValue (int index, float value) { elements[(size_t) index].setElementValue (value); }

private:
    void buildNetwork();
    void deltaToWye (int a, int b, int c, int acBranch, int abBranch, int bcBranch);

    std::array<CircuitElement, numElements> elements;
};

} // namespace qvtolm
