#include "analyser/ResponseTable.h"

#include <algorithm>
#include <cmath>

namespace qvtolm
{

namespace
{
// The double nearest to the float nearest to pi.
constexpr double floatPi = (double) 3.14159265358979323846f;

struct ComplexF
{
    float re = 0.0f, im = 0.0f;
};

// p(j w) from the powers of w: even powers alternate in sign on the real part, odd powers on the
// imaginary part, each part summed in ascending order.
ComplexF evaluateAt (const CircuitElement::Polynomial& p, const float* powers)
{
    ComplexF result;
    float sign = 1.0f;

    for (int k = 0; k < p.count; k += 2, sign = -sign)
        result.re += sign * (p.c[(size_t) k] * powers[k]);

    sign = 1.0f;

    for (int k = 1; k < p.count; k += 2, sign = -sign)
        result.im += sign * (p.c[(size_t) k] * powers[k]);

    return result;
}

ComplexF multiply (ComplexF a, ComplexF b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
} // namespace

void ResponseTable::fillFrequencyTable (float rate, std::int32_t numPoints, float* magnitudeBuffer, float* omegaBuffer)
{
    magnitudes = magnitudeBuffer;
    angularFrequencies = omegaBuffer;
    count = numPoints;
    sampleRate = (std::int32_t) rate;

    if (count <= 0)
        return;

    const float step = rate / (float) count;

    for (std::int32_t i = 0; i < count; ++i)
    {
        const float twiceFrequency = 2.0f * ((float) i * step);
        angularFrequencies[i] = (float) ((double) twiceFrequency * floatPi);
    }
}

void ResponseTable::setUnityResponse()
{
    for (std::int32_t i = 0; i < count; ++i)
        magnitudes[i] = 1.0f;
}

void ResponseTable::evaluateResponse (const EqCircuitModel& model)
{
    const auto& upper = model[EqCircuitModel::upperArm];
    const auto& lower = model[EqCircuitModel::lowerArm];
    const int maxCount = std::max ({upper.getNumerator().count, upper.getDenominator().count, lower.getNumerator().count, lower.getDenominator().count});

    for (std::int32_t i = 0; i < count; ++i)
    {
        // Powers by repeated multiplication, shared by the four polynomials.
        const float omega = angularFrequencies[i];
        float powers[CircuitElement::maxCoefficients];
        powers[0] = 1.0f;
        for (int k = 1; k < maxCount; ++k)
            powers[k] = powers[k - 1] * omega;

        const auto nU = evaluateAt (upper.getNumerator(), powers);
        const auto dU = evaluateAt (upper.getDenominator(), powers);
        const auto nL = evaluateAt (lower.getNumerator(), powers);
        const auto dL = evaluateAt (lower.getDenominator(), powers);

        // H = Z_L / (Z_U + Z_L) = P / Q with P = N_L D_U and Q = N_U D_L + P.
        const auto p = multiply (nL, dU);
        const auto nUdL = multiply (nU, dL);
        const ComplexF q{nUdL.re + p.re, nUdL.im + p.im};

        const double qSquared = (double) q.re * q.re + (double) q.im * q.im;
        const double hRe = ((double) p.re * q.re + (double) p.im * q.im) / qSquared;
        const double hIm = ((double) p.im * q.re - (double) p.re * q.im) / qSquared;

        magnitudes[i] *= 12.5f * std::sqrt ((float) (hRe * hRe + hIm * hIm));
    }
}

void ResponseTable::responseToDecibels()
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        const float m = magnitudes[i];
        const float db = m != 0.0f ? 20.0f * std::log10 (m) : floorDb;
        magnitudes[i] = std::isfinite (db) ? db : floorDb;
    }
}

void ResponseTable::addGainToResponse (float gainDb)
{
    for (std::int32_t i = 0; i < count; ++i)
        magnitudes[i] += gainDb;
}

} // namespace qvtolm
