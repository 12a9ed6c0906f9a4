/*
 * Computes circuit impedances as ratios of two polynomials in s, coefficients stored lowest power
 * first. Leaves hold one component value; combined elements derive their ratio from two or three
 * inputs and register with them as consumers. Setting a leaf's value rewrites one coefficient and
 * then recomputes everything downstream, depth first. Links are raw pointers, so linked elements
 * must stay at their addresses, and the graph must be free of cycles or the recursion would not
 * end.
 */
#include "analyser/CircuitElement.h"

#include <algorithm>
#include <juce_core/juce_core.h>

namespace qvtolm
{

CircuitElement::Polynomial CircuitElement::multiply (const Polynomial& a, const Polynomial& b)
{
    Polynomial result;

    // An empty polynomial counts as zero; without this exit the count formula would give a wrong
    // length.
    if (a.count == 0 || b.count == 0)
        return result;

    // Degrees add, so two and two coefficients give three: (1 + 2s)(3 + 4s) = 3 + 10s + 8s^2.
    result.count = a.count + b.count - 1;
    jassert (result.count <= maxCoefficients);
    // Where the assertion is compiled out, powers beyond the capacity are dropped.
    result.count = std::min (result.count, maxCoefficients);

    for (int i = 0; i < a.count; ++i)
        for (int j = 0; j < b.count && i + j < result.count; ++j)
            result.c[(size_t) (i + j)] += a.c[(size_t) i] * b.c[(size_t) j];

    return result;
}

CircuitElement::Polynomial CircuitElement::add (const Polynomial& a, const Polynomial& b)
{
    Polynomial result;
    result.count = std::max (a.count, b.count);

    for (int i = 0; i < result.count; ++i)
        result.c[(size_t) i] = (i < a.count ? a.c[(size_t) i] : 0.0f) + (i < b.count ? b.c[(size_t) i] : 0.0f);

    return result;
}

void CircuitElement::makeLeaf (Kind leafKind, float value)
{
    kind = leafKind;
    numInputs = 0;

    switch (kind)
    {
        case resistor:
            numerator = {{value}, 1};
            denominator = {{1.0f}, 1};
            break;
        case capacitor:
            // 1 / (sC): the value is the coefficient of s in the denominator, the same place
            // setElementValue writes to.
            numerator = {{1.0f}, 1};
            denominator = {{0.0f, value}, 2};
            break;
        case inductor:
            numerator = {{0.0f, value}, 2};
            denominator = {{1.0f}, 1};
            break;
        case none:
        case series:
        case parallel:
        case wyeBranch:
            jassertfalse;
            break;
    }
}

void CircuitElement::makeCombined (Kind combinedKind, CircuitElement* a, CircuitElement* b, CircuitElement* c)
{
    kind = combinedKind;
    inputs = {a, b, c};
    // A null third input means two inputs; a wyeBranch then stays unevaluated.
    numInputs = c != nullptr ? 3 : 2;

    for (int i = 0; i < numInputs; ++i)
        if (inputs[(size_t) i] != nullptr)
            inputs[(size_t) i]->addConsumer (this);

    evaluateFromInputs();
}

void CircuitElement::addConsumer (CircuitElement* consumer)
{
    jassert (numConsumers < maxLinks);

    if (numConsumers < maxLinks)
        consumers[(size_t) numConsumers++] = consumer;
}

void CircuitElement::setElementValue (float value)
{
    switch (kind)
    {
        case resistor:
            numerator.c[0] = value;
            break;
        case capacitor:
            denominator.c[1] = value;
            break;
        case inductor:
            numerator.c[1] = value;
            break;
        case none:
        case series:
        case parallel:
        case wyeBranch:
            return;
    }

    // An element reached by several paths is recomputed once per path; the last pass sees all its
    // inputs updated.
    for (int i = 0; i < numConsumers; ++i)
        consumers[(size_t) i]->reevaluate();
}

void CircuitElement::reevaluate()
{
    evaluateFromInputs();

    for (int i = 0; i < numConsumers; ++i)
        consumers[(size_t) i]->reevaluate();
}

int CircuitElement::inputsNeeded() const
{
    switch (kind)
    {
        case series:
        case parallel:
            return 2;
        case wyeBranch:
            return 3;
        case none:
        case resistor:
        case capacitor:
        case inductor:
            break;
    }

    return 0;
}

void CircuitElement::evaluateFromInputs()
{
    const int needed = inputsNeeded();

    if (needed == 0 || numInputs < needed)
        return;

    for (int i = 0; i < needed; ++i)
        if (inputs[(size_t) i] == nullptr)
            return;

    const auto& nA = inputs[0]->numerator;
    const auto& dA = inputs[0]->denominator;
    const auto& nB = inputs[1]->numerator;
    const auto& dB = inputs[1]->denominator;

    switch (kind)
    {
        case series:
            // Za + Zb over a common denominator. Common factors are not cancelled, so counts grow
            // with nesting.
            numerator = add (multiply (nA, dB), multiply (nB, dA));
            denominator = multiply (dA, dB);
            break;
        case parallel:
            // Za Zb / (Za + Zb): 100 ohms beside 0.01 farads gives 100 / (1 + s).
            numerator = multiply (nA, nB);
            denominator = add (multiply (nA, dB), multiply (nB, dA));
            break;
        case wyeBranch:
        {
            const auto& nW = inputs[2]->numerator;
            const auto& dW = inputs[2]->denominator;
            // Za Zb / (Za + Zb + Zw), multiplied through by dA dB dW. The third input appears only
            // in the sum, so input order matters.
            numerator = multiply (multiply (nA, nB), dW);
            denominator = add (add (multiply (multiply (nA, dB), dW), multiply (multiply (dA, nB), dW)), multiply (multiply (dA, dB), nW));
            break;
        }
        case none:
        case resistor:
        case capacitor:
        case inductor:
            break;
    }
}

} // namespace qvtolm
