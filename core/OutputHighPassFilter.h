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

#if defined(__GNUC__)
        // The two channels' recursions are independent: one vector register carries both, each
        // lane through exactly the operations it would take alone.
        if (numChannels == 2)
        {
            processPair (buffer.getWritePointer (0), buffer.getWritePointer (1), numSamples);
            return;
        }
#endif

        // Channels are independent, so each runs through the block with its state in registers.
        for (int ch = 0; ch < numChannels; ++ch)
            processChannel (channelStates[ch], buffer.getWritePointer (ch), numSamples);
    }

    /** The settings as the next block applies them; any thread. */
    bool isEngaged() const noexcept
    {
        return engageSource != nullptr && engageSource->getRealValue() > 0.5f;
    }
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

    const Coefficients& getCoefficients() const
    {
        return coefficients;
    }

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

    /** One step of a second-order section in direct form I: a double for one channel, or a
        vector of two doubles for two channels side by side, each lane through exactly the
        operations a double takes. */
    template <typename Value>
    struct Section
    {
        Value b0, b1, b2, a1, a2;

        Value step (Value x, Value& x1, Value& x2, Value& y1, Value& y2) const
        {
            Value y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            y = (y + 1e-36) - 1e-36; // flushes values too small to matter
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    void processChannel (ChannelState& state, SampleType* samples, int numSamples) const
    {
        const auto& c = coefficients;
        const Section<double> section{c.b0, c.b1, c.b2, c.a1, c.a2};
        auto f = state.first;
        auto s = state.second;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = section.step ((double) samples[i], f.x1, f.x2, f.y1, f.y2);
            samples[i] = (SampleType) section.step (y, s.x1, s.x2, s.y1, s.y2);
        }

        keepIfFinite (state, {f, s}, samples, numSamples);
    }

#if defined(__GNUC__)
    using Pair = double __attribute__ ((vector_size (16)));

    void processPair (SampleType* left, SampleType* right, int numSamples)
    {
        const auto& c = coefficients;
        const Section<Pair> section{Pair{c.b0, c.b0}, Pair{c.b1, c.b1}, Pair{c.b2, c.b2}, Pair{c.a1, c.a1}, Pair{c.a2, c.a2}};
        const auto& l = channelStates[0];
        const auto& r = channelStates[1];
        Pair fx1{l.first.x1, r.first.x1}, fx2{l.first.x2, r.first.x2}, fy1{l.first.y1, r.first.y1}, fy2{l.first.y2, r.first.y2};
        Pair sx1{l.second.x1, r.second.x1}, sx2{l.second.x2, r.second.x2}, sy1{l.second.y1, r.second.y1}, sy2{l.second.y2, r.second.y2};

        for (int i = 0; i < numSamples; ++i)
        {
            const auto y = section.step (Pair{(double) left[i], (double) right[i]}, fx1, fx2, fy1, fy2);
            const auto z = section.step (y, sx1, sx2, sy1, sy2);
            left[i] = (SampleType) z[0];
            right[i] = (SampleType) z[1];
        }

        keepIfFinite (channelStates[0], {{fx1[0], fx2[0], fy1[0], fy2[0]}, {sx1[0], sx2[0], sy1[0], sy2[0]}}, left, numSamples);
        keepIfFinite (channelStates[1], {{fx1[1], fx2[1], fy1[1], fy2[1]}, {sx1[1], sx2[1], sy1[1], sy2[1]}}, right, numSamples);
    }
#endif

    /** A NaN or infinity from the input would otherwise stay in the recursion for good; the block
        it poisoned is silenced rather than handed on. */
    static void keepIfFinite (ChannelState& state, const ChannelState& after, SampleType* samples, int numSamples)
    {
        if (!std::isfinite (after.second.y1 + after.second.y2 + after.first.y1 + after.first.y2))
        {
            state = {};
            std::fill (samples, samples + numSamples, SampleType (0));
            return;
        }

        state = after;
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
