#pragma once

#include "analyser/EqCircuitModel.h"
#include <cstdint>

namespace qvtolm
{

/** The points at which the circuit is evaluated: one per FFT bin, bin i at i * rate / count Hz.
    The buffers belong to the owner; the table only points at them. */
struct ResponseTable
{
    std::int32_t sampleRate = 0;
    std::int32_t count = 0;
    float* magnitudes = nullptr;         // linear, then dB after the conversion
    float* angularFrequencies = nullptr; // rad/s

    /** Takes the buffers and lays out the bin frequencies for the rate. */
    void fillFrequencyTable (float rate, std::int32_t numPoints, float* magnitudeBuffer, float* omegaBuffer);

    void setUnityResponse();

    /** Multiplies every magnitude by the divider's gain 12.5 |Z_L / (Z_U + Z_L)| at that point. */
    void evaluateResponse (const EqCircuitModel& model);

    /** Linear to dB; a magnitude of 0 or one that gives no finite level reads as the floor. */
    void responseToDecibels();

    void addGainToResponse (float gainDb);

    static constexpr float floorDb = -10000.0f;
};

} // namespace qvtolm
