#include "HostedFixture.h"

#include <map>

using namespace qvhost;

namespace
{
// The hosted parameters without the bypass switch that the wrappers add of their own.
std::vector<juce::AudioProcessorParameter*> productParameters (const juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    for (auto* p : instance.getParameters())
        if (p != instance.getBypassParameter())
            result.push_back (p);
    return result;
}

/** What the plug-in reported to the host for each hosted parameter since the last clear. */
struct ReportedValues : juce::AudioProcessorParameter::Listener
{
    explicit ReportedValues (std::vector<juce::AudioProcessorParameter*> toWatch)
        : parameters (std::move (toWatch))
    {
        for (auto* p : parameters)
            p->addListener (this);
    }

    ~ReportedValues() override
    {
        for (auto* p : parameters)
            p->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override { reported[index] = value; }
    void parameterGestureChanged (int, bool) override {}

    bool allReported() const
    {
        for (auto* p : parameters)
            if (reported.count (p->getParameterIndex()) == 0)
                return false;
        return true;
    }

    juce::String missing() const
    {
        juce::StringArray names;
        for (auto* p : parameters)
            if (reported.count (p->getParameterIndex()) == 0)
                names.add (p->getName (100));
        return names.joinIntoString (", ");
    }

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::map<int, float> reported;
};

struct HostedValues : HostedPluginTest
{
    void SetUp() override
    {
        HostedPluginTest::SetUp();
        if (HasFatalFailure())
            return;

        plugin->enableAllBuses();
    }

    void runBlocks (juce::AudioPluginInstance& instance, int count)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            instance.processBlock (buffer, midi);
        }
    }
};

// Normalised values that differ from every default.
const std::map<juce::String, float> changedValues = {
    {"ENGAGE", 0.0f},
    {"LO BOOST", 0.3f},
    {"LO Hz", 2.0f / 3.0f},
    {"GAIN", 0.75f},
    {"HPF FREQUENCY", 80.0f / 230.0f},
    {"HPF ENGAGE", 1.0f},
};

// The instance's parameters of changedValues with their values; a missing one fails the test.
std::vector<std::pair<juce::AudioProcessorParameter*, float>> changedParameters (const juce::AudioPluginInstance& instance)
{
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> result;
    for (const auto& [name, value] : changedValues)
    {
        if (auto* parameter = findParameter (instance, name))
            result.emplace_back (parameter, value);
        else
            ADD_FAILURE() << "no hosted parameter named " << name;
    }
    return result;
}
} // namespace

TEST_P (HostedValues, TheOneProgramHasAName)
{
    ASSERT_EQ (plugin->getNumPrograms(), 1);
    EXPECT_EQ (plugin->getProgramName (0), "Default");
}

TEST_P (HostedValues, TheHostLearnsEveryValueAfterInstantiationAndAfterARestore)
{
    // JUCE's LV2 hosting makes a new instance in prepareToPlay and restores the old one's state
    // into it, so the blocks before that show what a host learns from instantiation alone.
    ReportedValues reports (productParameters (*plugin));
    runBlocks (*plugin, 2);
    EXPECT_TRUE (reports.allReported()) << "never reported after instantiation: " << reports.missing();
    for (auto* p : reports.parameters)
        EXPECT_NEAR (p->getValue(), p->getDefaultValue(), 1.0e-6f) << p->getName (100).toStdString();
    plugin->prepareToPlay (sampleRate, blockSize);

    // A second instance takes other values, and its state is restored into the first.
    auto other = makeInstance();
    ASSERT_NE (other, nullptr);
    const auto changed = changedParameters (*plugin);
    const auto otherChanged = changedParameters (*other);
    ASSERT_FALSE (HasFailure());
    other->enableAllBuses();
    other->prepareToPlay (sampleRate, blockSize);
    for (const auto& [parameter, value] : otherChanged)
        parameter->setValue (value);

    // The values reach the other plug-in's model on its own message thread.
    juce::MemoryBlock state;
    const auto stateHoldsTheValues = [&]
    {
        runBlocks (*other, 1);
        other->getStateInformation (state);

        plugin->setStateInformation (state.getData(), (int) state.getSize());
        reports.reported.clear();
        runBlocks (*plugin, 2);

        for (const auto& [parameter, value] : changed)
            if (std::abs (parameter->getValue() - value) > 1.0e-4f)
                return false;
        return true;
    };
    EXPECT_TRUE (repeatUntil (stateHoldsTheValues));
    EXPECT_TRUE (reports.allReported()) << "never reported after the restore: " << reports.missing();

    for (const auto& [parameter, value] : changed)
        EXPECT_NEAR (parameter->getValue(), value, 1.0e-4f) << parameter->getName (100).toStdString();

    other->releaseResources();
    plugin->releaseResources();
}

// LV2 only: a VST3 host reads the values itself, and JUCE's VST3 hosting lists programs only for
// plug-ins with more than one (the program's name is checked on the instance itself).
INSTANTIATE_TEST_SUITE_P (Formats, HostedValues, testing::Values (Format::lv2), formatTestName);
