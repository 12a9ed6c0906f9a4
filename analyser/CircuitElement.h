#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qvtolm
{

/** One two-terminal element of the equaliser circuit, held as its impedance Z(s) = N(s) / D(s)
    with float coefficients in ascending powers of s. Combined elements are rebuilt from their
    inputs whenever an input changes; fractions are never reduced, so s = 0 evaluates like any
    other point. */
class CircuitElement
{
public:
    enum Kind : std::int32_t
    {
        none = 0,
        resistor = 1,
        capacitor = 2,
        inductor = 3,
        series = 4,
        parallel = 5,
        wyeBranch = 6 // Z_X * Z_Y / (Z_X + Z_Y + Z_W)
    };

    // The network's largest polynomials have 5 coefficients.
    static constexpr int maxCoefficients = 8;
    static constexpr int maxLinks = 3;

    struct Polynomial
    {
        std::array<float, maxCoefficients> c{};
        int count = 0;
    };

    /** A leaf with its construction value. */
    void makeLeaf (Kind leafKind, float value);

    /** A combined element of two (series, parallel) or three (wye branch) inputs; evaluated at once. */
    void makeCombined (Kind combinedKind, CircuitElement* a, CircuitElement* b, CircuitElement* c = nullptr);

    /** Writes the leaf's value (R, C or L) and re-evaluates everything built from it. */
    void setElementValue (float value);

    /** Recomputes the polynomials from the inputs, then the consumers in turn. */
    void reevaluate();

    const Polynomial& getNumerator() const { return numerator; }
    const Polynomial& getDenominator() const { return denominator; }
    Kind getKind() const { return kind; }
    int getNumConsumers() const { return numConsumers; }

    static Polynomial multiply (const Polynomial& a, const Polynomial& b);
    static Polynomial add (const Polynomial& a, const Polynomial& b);

private:
    int inputsNeeded() const;
    void evaluateFromInputs();
    void addConsumer (CircuitElement* consumer);

    Polynomial numerator, denominator;
    std::array<CircuitElement*, maxLinks> consumers{};
    int numConsumers = 0;
    std::array<CircuitElement*, maxLinks> inputs{};
    int numInputs = 0;
    Kind kind = none;
};

} // namespace qvtolm
