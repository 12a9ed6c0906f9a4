/*
 * Runs audio through the hosted plug-in and compares what comes out with what went in. One group
 * checks that samples stay bit-exact until HPF ENGAGE is on, and that a 20 Hz sine is then cut
 * while 1 kHz passes; the other goes through channel layouts and checks that shared channels are
 * unchanged and extra outputs silent. The filter fixture prepares the plug-in once in SetUp, while
 * the layout test prepares it anew after each layout is set.
 */
#include "HostedFixture.h"

using namespace qvhost;

namespace
{
float rms (const juce::AudioBuffer<float>& buffer, int channel)
{
    return buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
}

// Compares the raw bytes, so even 0.0 against -0.0 counts as a change. b must have at least as
// many samples as a.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel)
{
    return std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) == 0;
}

struct HostedFilter : HostedPluginTest
{
    void SetUp() override
    {
        HostedPluginTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // lines below could use a null plugin.
        if (HasFatalFailure())
            return;

        plugin->enableAllBuses();
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there may be no plugin to release.
        if (plugin != nullptr)
            plugin->releaseResources();

        HostedPluginTest::TearDown();
    }

    // A sine with continuous phase from block to block, on both channels.
    juce::AudioBuffer<float> nextSineBlock (double frequency)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            const auto s = (float) (0.5 * std::sin (phase));
            phase += juce::MathConstants<double>::twoPi * frequency / sampleRate;
            block.setSample (0, i, s);
            block.setSample (1, i, s);
        }
        return block;
    }

    juce::AudioBuffer<float> process (const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        plugin->processBlock (output, midi);
        return output;
    }

    // Output level over input level of a steady sine, both channels, after the transient.
    std::pair<float, float> steadyGain (double frequency)
    {
        // Five blocks are processed and thrown away so that the filter's transient does not enter
        // the measured sixth.
        for (int i = 0; i < 5; ++i)
            process (nextSineBlock (frequency));

        const auto input = nextSineBlock (frequency);
        const auto output = process (input);
        return {rms (output, 0) / rms (input, 0), rms (output, 1) / rms (input, 1)};
    }

    void setHostValue (const char* name, float normalised)
    {
        auto* parameter = findParameter (*plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValue (normalised);
    }

    double phase = 0.0;
};

juce::AudioBuffer<float> noiseBlock (int channels, int samples)
{
    // The fixed seed gives the same noise on each call; nextFloat's 0..1 is spread to -1..1.
    juce::Random random (42);
    juce::AudioBuffer<float> block (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            block.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    return block;
}
} // namespace

TEST_P (HostedFilter, PassesBitExactUntilEngagedThenCutsLowFrequencies)
{
    const auto noise = noiseBlock (2, blockSize);
    const auto untouched = process (noise);
    EXPECT_TRUE (identical (noise, untouched, 0));
    EXPECT_TRUE (identical (noise, untouched, 1));

    // HPF FREQUENCY starts at 20 and spans 230, so 80 / 230 asks for 100 Hz.
    setHostValue ("HPF FREQUENCY", (100.0f - 20.0f) / 230.0f);
    setHostValue ("HPF ENGAGE", 1.0f);
    // The ASSERT in setHostValue returns only from setHostValue, so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;

    // The values reach the plug-in with a block and its model on the plug-in's message thread.
    const auto lowCut = [this]
    {
        // 20 Hz lies more than two octaves below the 100 Hz setting; a gain of 0.03 is about -30
        // dB.
        const auto [left, right] = steadyGain (20.0);
        return left < 0.03f && right < 0.03f;
    };
    ASSERT_TRUE (repeatUntil (lowCut)) << "a 20 Hz sine still passes at " << steadyGain (20.0).first << "; the host shows HPF ENGAGE "
                                       << findParameter (*plugin, "HPF ENGAGE")->getValue() << ", HPF FREQUENCY "
                                       << findParameter (*plugin, "HPF FREQUENCY")->getValue();

    const auto [left, right] = steadyGain (1000.0);
    EXPECT_NEAR (left, 1.0f, 0.02f);
    EXPECT_NEAR (right, 1.0f, 0.02f);

    setHostValue ("HPF ENGAGE", 0.0f);
    // The filter need not be out of the path on the first block, so the exact comparison is
    // repeated until it holds.
    const auto passesAgain = [this, &noise]
    {
        const auto output = process (noise);
        return identical (noise, output, 0) && identical (noise, output, 1);
    };
    EXPECT_TRUE (repeatUntil (passesAgain));
}

namespace
{
struct Layout
{
    const char* name;
    juce::AudioChannelSet input, output;
    bool lv2CanOfferIt;
};

// An LV2 bundle describes one fixed set of ports, so an LV2 host can only offer the default layout.
const Layout layouts[] = {
    {"mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), false},
    {"stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true},
    {"mono to stereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false},
    {"stereo to mono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false},
    {"quad", juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic(), false},
    {"stereo to quad", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::quadraphonic(), false},
    {"mono to 5.1", juce::AudioChannelSet::mono(), juce::AudioChannelSet::create5point1(), false},
};

// Builds on HostedPluginTest and not on HostedFilter, whose SetUp would prepare the plug-in before
// a layout is chosen.
struct HostedLayouts : HostedPluginTest
{
};
} // namespace

TEST_P (HostedLayouts, EveryOfferedLayoutIsAcceptedAndExtraOutputsAreCleared)
{
    for (const auto& layout : layouts)
    {
        if (format() == Format::lv2 && !layout.lv2CanOfferIt)
            continue;

        SCOPED_TRACE (layout.name);

        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout.input);
        buses.outputBuses.add (layout.output);

        EXPECT_TRUE (plugin->checkBusesLayoutSupported (buses));
        // A refusal is recorded and the loop goes on, so one failing layout does not hide the
        // results of the others.
        if (!plugin->setBusesLayout (buses))
        {
            ADD_FAILURE() << "setBusesLayout refused";
            continue;
        }

        const int ins = layout.input.size();
        const int outs = layout.output.size();
        EXPECT_EQ (plugin->getTotalNumInputChannels(), ins);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), outs);

        plugin->prepareToPlay (HostedPluginTest::sampleRate, HostedPluginTest::blockSize);

        // Input channels carry noise; output-only channels start with what a host may leave there.
        auto buffer = noiseBlock (juce::jmax (ins, outs), HostedPluginTest::blockSize);
        // With mono to 5.1, ins is 1 and the buffer has 6 channels, so channels 1 to 5 start at
        // 0.75 and silence there must come from the plug-in.
        for (int ch = ins; ch < buffer.getNumChannels(); ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.75f, buffer.getNumSamples());
        const auto input = buffer;

        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);

        // For stereo to mono just channel 0 is compared; what is left in channel 1 is not looked
        // at.
        for (int ch = 0; ch < juce::jmin (ins, outs); ++ch)
            EXPECT_TRUE (identical (input, buffer, ch)) << "channel " << ch << " was changed";

        for (int ch = ins; ch < outs; ++ch)
            EXPECT_EQ (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), 0.0f) << "output channel " << ch << " not cleared";

        plugin->releaseResources();
    }
}

QVHOST_INSTANTIATE (HostedFilter);
QVHOST_INSTANTIATE (HostedLayouts);
