#pragma once

#include "core/HostParameter.h"
#include "core/ParameterIndices.h"
#include "core/ParamsManager.h"

namespace qvtolm
{

/** The switchable fourth-order high-pass on channels 0 and 1: two identical second-order sections
    in direct form I, in double precision. Its settings are HPF FREQUENCY and HPF ENGAGE as their
    host parameters hold them, read at the start of every block: a host's change made before a
    block is heard in it, whatever the message thread does, and the model's changes (editor,
    undo, snapshots, a restore, the unit) reach the same values. Coefficients and states belong
    to the audio thread. */
template <typename SampleType>
class OutputHighPassFilter
{
public:
    static constexpr float minFrequency = 20.0f;
    static constexpr float maxFrequency = 250.0f;

    OutputHighPassFilter (juce::AudioProcessor* processorToUse, ParamsManager* manager)
        : processor (processorToUse)
        , frequencySource (dynamic_cast<const HostParameter*> (manager->getHostParameter (Param::hpfFrequency)))
        , engageSource (dynamic_cast<const HostParameter*> (manager->getHostParameter (Param::hpfEngage)))
    {
        jassert (frequencySource != nullptr && engageSource != nullptr);
    }

    /** Audio thread, in place. */
    void process (juce::AudioBuffer<SampleType>& buffer)
    {
        const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
        const auto sampleRate = processor->getSampleRate();

        // Without a known rate there is nothing sensible to design.
        if (numChannels == 0 || !(sampleRate > 0.0) || !std::isfinite (sampleRate))
            return;

        const auto setFrequency = getFrequency();

        if (setFrequency != designedFrequency || sampleRate != designedSampleRate)
            design (setFrequency, sampleRate);

        if (!isEngaged())
            return;

        buffer.setNotClear();
        const auto numSamples = buffer.getNumSamples();

        // Channels are independent, so each runs through the block with its state in registers.
        for (int ch = 0; ch < numChannels; ++ch)
            processChannel (channelStates[ch], buffer.getWritePointer (ch), numSamples);
    }

    /** The settings as the next block applies them; any thread. */
    bool isEngaged() const noexcept { return engageSource != nullptr && engageSource->getRealValue() > 0.5f; }
    float getFrequency() const noexcept
    {
        const auto value = frequencySource != nullptr ? frequencySource->getRealValue() : minFrequency;
        return std::isnan (value) ? minFrequency : juce::jlimit (minFrequency, maxFrequency, value);
    }

    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    /** The design for a set frequency: the corner lies at 0.8 times it, Q = 0.707. */
    static Coefficients makeCoefficients (float setFrequency, double sampleRate)
    {
        const float cornerFrequency = setFrequency / 5.0f * 4.0f;
        const double k = std::tan (juce::MathConstants<double>::pi * (double) cornerFrequency / sampleRate);
        const double inverseQ = 1.4144271570014144;
        const double norm = 1.0 / (1.0 + k * inverseQ + k * k);

        Coefficients c;
        c.b0 = norm;
        c.b1 = -2.0 * norm;
        c.b2 = norm;
        c.a1 = 2.0 * norm * (k * k - 1.0);
        c.a2 = (1.0 - k * inverseQ + k * k) * norm;
        return c;
    }

    const Coefficients& getCoefficients() const { return coefficients; }

private:
    struct SectionState
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };

    struct ChannelState
    {
        SectionState first, second;
    };

    void design (float setFrequency, double sampleRate)
    {
        coefficients = makeCoefficients (setFrequency, sampleRate);
        designedFrequency = setFrequency;
        designedSampleRate = sampleRate;
    }

    void processChannel (ChannelState& state, SampleType* samples, int numSamples) const
    {
        const auto c = coefficients;
        auto first = state.first;
        auto second = state.second;

        for (int i = 0; i < numSamples; ++i)
        {
            const double x = (double) samples[i];
            double y = c.b0 * x + c.b1 * first.x1 + c.b2 * first.x2 - c.a1 * first.y1 - c.a2 * first.y2;
            y = (y + 1e-36) - 1e-36; // flushes values too small to matter
            first.x2 = first.x1;
            first.x1 = x;
            first.y2 = first.y1;
            first.y1 = y;

            double z = c.b0 * y + c.b1 * second.x1 + c.b2 * second.x2 - c.a1 * second.y1 - c.a2 * second.y2;
            z = (z + 1e-36) - 1e-36;
            second.x2 = second.x1;
            second.x1 = y;
            second.y2 = second.y1;
            second.y1 = z;

            samples[i] = (SampleType) z;
        }

        // A NaN or infinity from the input would otherwise stay in the recursion for good;
        // the block it poisoned is silenced rather than handed on.
        if (!std::isfinite (second.y1 + second.y2 + first.y1 + first.y2))
        {
            state = {};
            std::fill (samples, samples + numSamples, SampleType (0));
            return;
        }

        state.first = first;
        state.second = second;
    }

    juce::AudioProcessor* processor;
    const HostParameter* frequencySource;
    const HostParameter* engageSource;
    Coefficients coefficients;
    ChannelState channelStates[2];
    float designedFrequency = 0.0f; // none yet
    double designedSampleRate = 0.0;

    JUCE_DECLARE_NON_COPYABLE (OutputHighPassFilter)
};

} // namespace qvtolm
