/*
 * Runs sines, noise and buffers holding a NaN through a whole PluginInstance and checks what its
 * output high-pass does to them. The fixture prepares a stereo instance at 48 kHz; a test sets
 * parameters through the model, calls processBlock in place, then compares the result with a saved
 * copy of the input, with an RMS level or with ReferenceHighPass. The reference keeps state from
 * sample to sample as the filter does, so it must be fed the same samples in the same order. The
 * offline render builds its own instances and sets host parameters from a second thread instead.
 */
#include "plugin/PluginInstance.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>
#include <thread>

namespace
{
// An independent double-precision rendering of the filter design: corner at 0.8 x the set
// frequency, Q 0.707, two identical sections in direct form I.
struct ReferenceHighPass
{
    ReferenceHighPass (double setFrequency, double sampleRate)
    {
        const double fc = setFrequency * 0.8;
        // The tangent pre-warps the corner for the bilinear transform, so it lands exactly on fc.
        // Set to 100 Hz at 48 kHz, fc is 80 Hz and k about 0.005236.
        const double k = std::tan (juce::MathConstants<double>::pi * fc / sampleRate);
        const double q = 0.707;
        // Dividing by this term makes the leading feedback coefficient 1, which is why process()
        // has no a0. For 100 Hz at 48 kHz it gives b0 of about 0.9926.
        const double norm = 1.0 / (1.0 + k / q + k * k);
        b0 = norm;
        b1 = -2.0 * norm;
        b2 = norm;
        a1 = 2.0 * (k * k - 1.0) * norm;
        a2 = (1.0 - k / q + k * k) * norm;
    }

    // Advances the state by one sample, so a channel needs its own instance. The first section's
    // output becomes the second one's input through x.
    double process (double x)
    {
        for (auto& s : sections)
        {
            const double y = b0 * x + b1 * s[0] + b2 * s[1] - a1 * s[2] - a2 * s[3];
            // s holds the last two inputs, then the last two outputs, newest first. The older slot
            // has to be written before the newer one is overwritten, or both would hold the same
            // sample.
            s[1] = s[0];
            s[0] = x;
            s[3] = s[2];
            s[2] = y;
            x = y;
        }
        return x;
    }

    double b0, b1, b2, a1, a2;
    double sections[2][4]{};
};

struct FilterFixture : testing::Test
{
    FilterFixture()
    {
        instance.setPlayConfigDetails (2, 2, 48000.0, 512);
        // The 512 samples given here are not the size of the blocks used below: tests pass up to
        // 48000 samples in a single call.
        instance.prepareToPlay (48000.0, 512);
    }

    void set (int index, float value)
    {
        model.setAutomatableValue (nullptr, index, value);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
    }

    static juce::AudioBuffer<float> sine (int channels, int samples, double frequency, double sampleRate = 48000.0)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
        return buffer;
    }

    // Measures from start to the end of the buffer, so a caller can skip the filter's settling
    // time.
    static double rms (const juce::AudioBuffer<float>& buffer, int channel, int start)
    {
        return buffer.getRMSLevel (channel, start, buffer.getNumSamples() - start);
    }

    qvtolm::PluginInstance instance;
    // Declared after instance because members are initialised in declaration order and this
    // reference is taken from it.
    qvtolm::EqualiserParamsManager& model = instance.getParamsManager();
};
} // namespace

TEST_F (FilterFixture, DisengagedPassesBitExact)
{
    // A frequency is set but the filter stays disengaged. The 30 Hz tone lies well below the 80 Hz
    // corner, so any filtering would show in the bits.
    set (qvtolm::Param::hpfFrequency, 100.0f);
    auto buffer = sine (2, 4096, 30.0);
    // The buffer owns its samples, so this is a deep copy that the in-place processing leaves
    // alone.
    const auto original = buffer;
    process (buffer);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), sizeof (float) * 4096), 0);
}

TEST_F (FilterFixture, MatchesADoublePrecisionReferenceOfTheDesign)
{
    set (qvtolm::Param::hpfEngage, 1.0f);
    set (qvtolm::Param::hpfFrequency, 100.0f);

    // A fixed seed repeats the same noise in each run; the scaling spreads it over -1 to 1.
    juce::Random random (42);
    juce::AudioBuffer<float> buffer (2, 2048);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    const auto input = buffer;

    ReferenceHighPass reference[2]{{100.0, 48000.0}, {100.0, 48000.0}};

    // Across two blocks, so the state carries over.
    juce::AudioBuffer<float> first (buffer.getArrayOfWritePointers(), 2, 0, 1024);
    // Both halves refer to buffer's own memory, so after the two calls buffer holds the complete
    // output for the comparison.
    juce::AudioBuffer<float> second (buffer.getArrayOfWritePointers(), 2, 1024, 1024);
    process (first);
    process (second);

    double worst = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            worst = std::max (worst, std::abs (reference[ch].process (input.getSample (ch, i)) - buffer.getSample (ch, i)));
    EXPECT_LT (worst, 1e-6);

    const auto& c = instance.getOutputFilter().getCoefficients();
    EXPECT_NEAR (c.b0, reference[0].b0, 1e-6) << "designed for 80 Hz at 48 kHz";
}

TEST_F (FilterFixture, MinusThreeDecibelsAtTheSetFrequencyAndLowsRemoved)
{
    set (qvtolm::Param::hpfEngage, 1.0f);

    struct Case
    {
        float setFrequency;
        double probe;
        double expectedDb;
        double tolerance;
    };
    // At the set frequency the ratio to the corner is 1 / 0.8 = 1.25, and one section passes
    // 1.25^4 / (1 + 1.25^4) = 0.709 of the power, or -1.49 dB; two give -2.98 dB. A 20 Hz probe
    // against the 80 Hz corner has ratio 0.25 and loses about 24.1 dB per section, 48.2 dB in all,
    // inside the 5 dB tolerance.
    const Case cases[] = {
        {100.0f, 100.0, -3.0, 0.1},
        {20.0f, 20.0, -3.0, 0.1},
        {250.0f, 250.0, -3.0, 0.1},
        {100.0f, 20.0, -50.0, 5.0},
        {100.0f, 1000.0, 0.0, 0.05},
    };

    for (auto& c : cases)
    {
        set (qvtolm::Param::hpfFrequency, c.setFrequency);
        auto buffer = sine (2, 48000, c.probe);
        process (buffer);
        // A full-scale sine has an RMS of sqrt(0.5), so dividing by it makes an unchanged tone 0
        // dB. Starting at 24000 skips half a second, which also lets state left by the previous
        // case die away, and the remaining half second holds whole cycles of each probe, 10 of
        // them at 20 Hz.
        const auto db = juce::Decibels::gainToDecibels (rms (buffer, 0, 24000) / std::sqrt (0.5), -200.0);
        EXPECT_NEAR (db, c.expectedDb, c.tolerance) << c.setFrequency << " Hz filter, probe " << c.probe;
        EXPECT_NEAR (rms (buffer, 1, 24000), rms (buffer, 0, 24000), 1e-6);
    }
}

TEST_F (FilterFixture, SettingsAreClampedAndChannelsBeyondTheSecondUntouched)
{
    set (qvtolm::Param::hpfEngage, 1.0f);

    const std::pair<float, float> frequencies[] = {
        {10.0f, 20.0f},
        {300.0f, 250.0f},
        {std::numeric_limits<float>::quiet_NaN(), 20.0f},
        {std::numeric_limits<float>::infinity(), 250.0f},
    };
    for (auto [set_, expected] : frequencies)
    {
        set (qvtolm::Param::hpfFrequency, set_);
        // Read without processing a block, so the limited value must reach the filter as soon as
        // the model is set.
        EXPECT_EQ (instance.getOutputFilter().getFrequency(), expected);
    }

    // The loop above ends at 250 Hz, which puts the corner at 200 Hz and changes a 30 Hz tone
    // strongly. Sample 100 is about 0.38 in the input, well away from a zero crossing.
    auto four = sine (4, 512, 30.0);
    const auto original = four;
    process (four);
    EXPECT_NE (four.getSample (0, 100), original.getSample (0, 100));
    EXPECT_NE (four.getSample (1, 100), original.getSample (1, 100));
    for (int ch = 2; ch < 4; ++ch)
        EXPECT_EQ (std::memcmp (four.getReadPointer (ch), original.getReadPointer (ch), sizeof (float) * 512), 0);

    // No channels at all: the call just has to return without touching channel data.
    juce::AudioBuffer<float> none (0, 512);
    process (none);
}

TEST_F (FilterFixture, MonoFiltersChannelZeroAndNaNInputDoesNotPoisonTheState)
{
    set (qvtolm::Param::hpfEngage, 1.0f);
    instance.setPlayConfigDetails (1, 1, 48000.0, 512);

    auto mono = sine (1, 512, 30.0);
    // In a recursive filter a NaN that enters the output history feeds every later output. The
    // check is therefore made on the following block, not on this one.
    mono.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    process (mono);

    auto next = sine (1, 512, 1000.0);
    process (next);
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE (std::isfinite (next.getSample (0, i))) << i;
}

// Stereo blocks run both channels side by side: each channel's samples are bit for bit those it
// gets alone, across blocks, and a channel poisoned by a NaN leaves the other one alone.
TEST_F (FilterFixture, StereoChannelsAreFilteredExactlyAsAMonoChannelIs)
{
    qvtolm::PluginInstance mono;
    mono.setPlayConfigDetails (1, 1, 48000.0, 512);
    mono.prepareToPlay (48000.0, 512);
    // Both instances need identical settings, or the bitwise comparison below would fail for
    // reasons other than the channel layout.
    for (auto* each : {&model, &mono.getParamsManager()})
    {
        each->setAutomatableValue (nullptr, qvtolm::Param::hpfEngage, 1.0f);
        each->setAutomatableValue (nullptr, qvtolm::Param::hpfFrequency, 137.0f);
    }

    juce::Random random (3);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> stereo (2, 300);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 300; ++i)
                stereo.setSample (ch, i, random.nextFloat() - 0.5f);
        if (block == 2)
            stereo.setSample (1, 7, std::numeric_limits<float>::quiet_NaN());

        // Channel 0 must be copied out before process() overwrites the stereo buffer in place.
        juce::AudioBuffer<float> left (1, 300);
        left.copyFrom (0, 0, stereo, 0, 0, 300);
        process (stereo);
        mono.processBlock (left, midi);

        EXPECT_EQ (std::memcmp (stereo.getReadPointer (0), left.getReadPointer (0), sizeof (float) * 300), 0) << "block " << block;
        if (block == 2)
        {
            EXPECT_EQ (stereo.getMagnitude (1, 0, 300), 0.0f) << "the poisoned channel is silenced";
        }
    }
}

TEST_F (FilterFixture, RedesignsWhenTheSampleRateChangesAndWaitsForAKnownRate)
{
    set (qvtolm::Param::hpfEngage, 1.0f);
    set (qvtolm::Param::hpfFrequency, 100.0f);
    auto buffer = sine (2, 512, 1000.0);
    process (buffer);
    const auto at48k = instance.getOutputFilter().getCoefficients().b0;

    // No prepareToPlay follows, so the block itself has to notice the new rate and redesign. The
    // set 100 Hz stays, while b0 moves from about 0.9926 to 0.9963.
    instance.setPlayConfigDetails (2, 2, 96000.0, 512);
    process (buffer);
    const auto at96k = instance.getOutputFilter().getCoefficients().b0;
    EXPECT_NEAR (at96k, ReferenceHighPass (100.0, 96000.0).b0, 1e-9);
    EXPECT_NE (at48k, at96k);

    // With a rate of 0 the design would divide by zero, so the engaged filter has to pass the
    // block through unchanged.
    instance.setPlayConfigDetails (2, 2, 0.0, 512);
    auto untouched = sine (2, 512, 30.0);
    const auto original = untouched;
    process (untouched);
    EXPECT_EQ (std::memcmp (untouched.getReadPointer (0), original.getReadPointer (0), sizeof (float) * 512), 0);
}

TEST_F (FilterFixture, OutputsWithoutAnInputAreCleared)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (instance.setBusesLayout (layout));

    // Both channels start with the tone, so channel 1 holds stale samples that have to be cleared,
    // while channel 0 must keep its signal.
    auto buffer = sine (2, 256, 440.0);
    process (buffer);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 256), 0.0f);
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.5f);
}

// An offline render (a bounce, an export): blocks back to back on the host's thread, faster than
// any message-loop turn, which here never comes while it runs. The host engages the filter at
// 250 Hz with an automation point inside block 10; the wrappers apply a block's changes before
// its process call, so the filter is heard from block 10 on, and two renders are alike.
TEST (OfflineRender, HostAutomationIsHeardFromTheBlockItArrivesIn)
{
    constexpr int blockSize = 512, numBlocks = 24, changeBlock = 10;
    constexpr double sampleRate = 44100.0;

    juce::AudioBuffer<float> input (2, blockSize * numBlocks);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, random.nextFloat() - 0.5f);

    // Builds a fresh instance for each call and works on a copy of input, so the second render can
    // inherit nothing from the first.
    const auto render = [&]
    {
        qvtolm::PluginInstance instance;
        instance.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        instance.prepareToPlay (sampleRate, blockSize);
        auto output = input;

        std::thread host ([&]
                          {
            auto& frequency = *instance.getParameters()[qvtolm::Param::hpfFrequency];
            auto& engage = *instance.getParameters()[qvtolm::Param::hpfEngage];
            juce::MidiBuffer midi;

            for (int b = 0; b < numBlocks; ++b)
            {
                if (b == changeBlock)
                {
                    frequency.setValueNotifyingHost (1.0f); // 250 Hz
                    engage.setValueNotifyingHost (1.0f);
                }
                // A view into output at this block's offset, so processing writes the result
                // straight into place.
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
                instance.processBlock (block, midi);
            } });
        // Waiting here keeps the calling thread from dispatching messages during the render, and
        // keeps instance and output alive until the thread has finished with them.
        host.join();
        return output;
    };

    const auto first = render();
    const auto second = render();

    const auto changeAt = changeBlock * blockSize;
    // The reference starts with empty history at sample 10 * 512 = 5120. The match therefore also
    // requires the filter to begin from silence when engaged, not from the ten blocks that passed
    // before.
    ReferenceHighPass reference[2]{{250.0, sampleRate}, {250.0, sampleRate}};
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (std::memcmp (first.getReadPointer (ch), input.getReadPointer (ch), sizeof (float) * (size_t) changeAt), 0)
            << "untouched before the change";

        double worst = 0.0;
        for (int i = changeAt; i < input.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (reference[ch].process (input.getSample (ch, i)) - first.getSample (ch, i)));
        EXPECT_LT (worst, 1e-6) << "filtered at 250 Hz from the first sample of block " << changeBlock;

        EXPECT_EQ (std::memcmp (first.getReadPointer (ch), second.getReadPointer (ch), sizeof (float) * (size_t) input.getNumSamples()), 0)
            << "two renders of the same automation are alike";
    }
}
