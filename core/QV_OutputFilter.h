/*
 * Filters the first two channels of a buffer in place, with its frequency and on/off switch taken
 * from two automatable parameters. parameterValueChanged only stores settings in atomics; process
 * picks them up at its next call, so the coefficients are written by the thread that runs process
 * and by no other. A new design is made when the frequency was marked dirty or the sample rate
 * differs from the one last designed for. Each sample then runs through both sections of its own
 * channel. The manager must outlive the filter, whose destructor still calls it.
 */
#pragma once

#include "core/QvParamsManager.h"
#include "core/TolmEqParameterIndices.h"

/** The switchable fourth-order high-pass on channels 0 and 1: two identical second-order sections
    in direct form I, in double precision. Settings cross from the message thread as atomics;
    coefficients and states belong to the audio thread. */
template <typename SampleType>
class QV_OutputFilter : public juce::QvParamsManager::AutomatableParamListener
{
public:
    static constexpr float minFrequency = 20.0f;
    static constexpr float maxFrequency = 250.0f;

    QV_OutputFilter (juce::AudioProcessor* processorToUse, juce::QvParamsManager* managerToUse)
        : processor (processorToUse), manager (managerToUse)
    {
        manager->addAutomatableListener (this, TolmEqParam::hpfFrequency, false);
        manager->addAutomatableListener (this, TolmEqParam::hpfEngage, false);
    }

    ~QV_OutputFilter() override
    {
        manager->removeAutomatableListener (this, TolmEqParam::hpfFrequency);
        manager->removeAutomatableListener (this, TolmEqParam::hpfEngage);
    }

    void parameterValueChanged (int index, float value) override
    {
        if (index == TolmEqParam::hpfFrequency)
        {
            // NaN is caught first because the comparisons in jlimit would let it through; other
            // values are limited, so 400 becomes 250.
            frequency.store (std::isnan (value) ? minFrequency : juce::jlimit (minFrequency, maxFrequency, value));
            // Set after the frequency is stored: process clears the flag before it loads the
            // frequency, so a new value is either used at once or leaves the flag set for the next
            // block.
            dirty.store (true);
        }
        else if (index == TolmEqParam::hpfEngage)
        {
            engaged.store (value > 0.5f);
        }
    }

    /** Audio thread, in place. */
    void process (juce::AudioBuffer<SampleType>& buffer)
    {
        const auto numChannels = juce::jmin (buffer.getNumChannels(), 2);
        const auto sampleRate = processor->getSampleRate();

        // Without a known rate there is nothing sensible to design.
        if (numChannels == 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
            return;

        // designedSampleRate starts at 0, so the first block with a valid rate designs even though
        // dirty starts as false.
        if (dirty.exchange (false) || sampleRate != designedSampleRate)
            design (sampleRate);

        // Tested after the design, so the coefficients keep up with changes of frequency and rate
        // even while the filter is off.
        if (! engaged.load())
            return;

        buffer.setNotClear();
        const auto numSamples = buffer.getNumSamples();
        SampleType* channelData[2] = { buffer.getWritePointer (0), numChannels > 1 ? buffer.getWritePointer (1) : nullptr };

        for (int i = 0; i < numSamples; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
                channelData[ch][i] = (SampleType) processSample (channelStates[ch], (double) channelData[ch][i]);
    }

    bool isEngaged() const { return engaged.load(); }
    float getFrequency() const { return frequency.load(); }

    struct Coefficients
    {
        // The defaults pass the signal through unchanged: b0 is 1 and the rest 0.
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    /** The design for a set frequency: the corner lies at 0.8 times it, Q = 0.707. */
    static Coefficients makeCoefficients (float setFrequency, double sampleRate)
    {
        // A setting of 100 Hz gives a corner of 80 Hz; the whole range of 20 to 250 Hz gives 16 to
        // 200 Hz.
        const float cornerFrequency = setFrequency / 5.0f * 4.0f;
        // The tangent corrects the corner for the frequency warping of the bilinear transform. For
        // 80 Hz at 48 kHz, k is about 0.00524 and norm about 0.9926.
        const double k = std::tan (juce::MathConstants<double>::pi * (double) cornerFrequency / sampleRate);
        const double inverseQ = 1.4144271570014144;
        const double norm = 1.0 / (1.0 + k * inverseQ + k * k);

        Coefficients c;
        c.b0 = norm;
        // b0 + b1 + b2 is zero, so a constant input is removed completely.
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

    // Channels share the coefficients but never the history, and each of the two sections needs
    // its own.
    struct ChannelState
    {
        SectionState first, second;
    };

    void design (double sampleRate)
    {
        coefficients = makeCoefficients (frequency.load(), sampleRate);
        designedSampleRate = sampleRate;
    }

    double processSection (SectionState& s, double x) const
    {
        const auto& c = coefficients;
        double y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2;
        y = (y + 1e-36) - 1e-36; // flushes values too small to matter
        // The older values move first; storing x or y before the shift would lose the previous
        // sample.
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    double processSample (ChannelState& state, double x)
    {
        // A non-finite value in the first section reaches z within the same sample, so testing z
        // alone covers both sections.
        const auto z = processSection (state.second, processSection (state.first, x));

        // A NaN or infinity in the input must not stay in the recursion for good.
        if (! std::isfinite (z))
        {
            state = {};
            return 0.0;
        }

        return z;
    }

    juce::AudioProcessor* processor;
    juce::QvParamsManager* manager;
    Coefficients coefficients;
    ChannelState channelStates[2];
    double designedSampleRate = 0.0;
    std::atomic<bool> dirty { false };
    std::atomic<bool> engaged { false };
    std::atomic<float> frequency { minFrequency };

    JUCE_DECLARE_NON_COPYABLE (QV_OutputFilter)
};
