/*
 * Checks what a host learns about the plug-in without processing audio: the scan's description,
 * the parameters with their order, defaults and texts, and the text files of the LV2 bundle. The
 * parameter tests run per format and compare against tables indexed by position, after the
 * wrapper's bypass switch has been left out. The bundle test reads the files directly and needs no
 * plug-in instance.
 */
#include "HostedFixture.h"

using namespace qvhost;

namespace
{
struct ExpectedParameter
{
    const char* name;
    float normalisedDefault;
};

// What a host lists, in index order; GAIN's default 0 dB lies in the middle of -8..8.
const ExpectedParameter expectedParameters[] = {
    {"ENGAGE", 1.0f},
    {"LO BOOST", 0.0f},
    {"LO CUT", 0.0f},
    {"LO Hz", 0.0f},
    {"HI BOOST CURVE", 0.0f},
    {"HI BOOST", 0.0f},
    {"HI BOOST KHz", 0.0f},
    {"HI CUT", 0.0f},
    {"HI CUT KHz", 0.0f},
    {"GAIN", 0.5f},
    {"HPF FREQUENCY", 0.0f},
    {"HPF ENGAGE", 0.0f},
    {"SNAPSHOT", 0.0f},
};

// Taken from the table, so a row added there also raises the count the tests demand; the LV2
// bundle test below has a 13 of its own to keep in step.
constexpr int numProductParameters = (int) std::size (expectedParameters);

// The hosted parameters without the bypass switch that both wrappers add of their own.
std::vector<juce::AudioProcessorParameter*> productParameters (const juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> result;
    // Leaving out the bypass keeps the others in order, so an index matches a row of
    // expectedParameters wherever the wrapper puts its switch. The pointers stay owned by the
    // instance.
    for (auto* p : instance.getParameters())
        if (p != instance.getBypassParameter())
            result.push_back (p);
    return result;
}

struct HostedDescription : HostedPluginTest
{
};

struct HostedParameters : HostedPluginTest
{
};
} // namespace

TEST_P (HostedDescription, ScanFindsAnEffectNamedQvTolm)
{
    juce::String error;
    const auto description = findPlugin (format(), error);
    ASSERT_NE (description, nullptr) << error;

    EXPECT_EQ (description->name, "QV TOLM");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);
    EXPECT_EQ (plugin->getName(), "QV TOLM");
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_P (HostedParameters, AllThirteenInIndexOrderWithTheirDefaults)
{
    const auto parameters = productParameters (*plugin);

    juce::StringArray seen;
    for (auto* p : parameters)
        seen.add (p->getName (100));

    // Has to stop the test, since the loop below indexes parameters up to this count. The message
    // lists the names the host did see.
    ASSERT_EQ (parameters.size(), (size_t) numProductParameters) << seen.joinIntoString (" | ");

    for (int i = 0; i < numProductParameters; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].name);
        EXPECT_EQ (parameters[(size_t) i]->getName (100), expectedParameters[i].name);
        EXPECT_NEAR (parameters[(size_t) i]->getDefaultValue(), expectedParameters[i].normalisedDefault, 1.0e-6f);
        EXPECT_NEAR (parameters[(size_t) i]->getValue(), expectedParameters[i].normalisedDefault, 1.0e-6f);
    }
}

TEST_P (HostedParameters, ValueTexts)
{
    struct Case
    {
        int index;
        float normalised;
        const char* vst3Text;
        const char* lv2Text;
    };

    // The index counts rows of expectedParameters. GAIN at 0.5 is -8 + 0.5 * 16 = 0, and HPF
    // FREQUENCY at 80 / 230 is 20 + 80 = 100; for these two the VST3 text has two decimals and the
    // LV2 text none.
    const Case cases[] = {
        {0, 1.0f, "ON", "ON"},
        {0, 0.0f, "OFF", "OFF"},
        {3, 0.0f, "20", "20"},
        {3, 1.0f / 3.0f, "30", "30"},
        {3, 1.0f, "100", "100"},
        {6, 1.0f, "28", "28"},
        {8, 0.5f, "10", "10"},
        {9, 0.5f, "0.00", "0"},
        {9, 1.0f, "8.00", "8"},
        {10, 0.0f, "20.00", "20"},
        {10, 80.0f / 230.0f, "100.00", "100"},
        {11, 1.0f, "ON", "ON"},
        {12, 0.0f, "1", "1"},
        {12, 1.0f, "32", "32"},
    };

    const auto parameters = productParameters (*plugin);
    ASSERT_EQ (parameters.size(), (size_t) numProductParameters);

    for (const auto& c : cases)
    {
        const auto expected = format() == Format::vst3 ? c.vst3Text : c.lv2Text;
        EXPECT_EQ (parameters[(size_t) c.index]->getText (c.normalised, 100), expected)
            << parameters[(size_t) c.index]->getName (100) << " at " << c.normalised;
    }
}

QVHOST_INSTANTIATE (HostedDescription);
QVHOST_INSTANTIATE (HostedParameters);

TEST (LV2Bundle, ManifestNamesThePluginByItsUriAndEveryParameterHasItsOwnIri)
{
    const auto bundle = bundleOf (Format::lv2);
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    EXPECT_TRUE (manifest.contains ("<" QVTOLM_LV2_URI ">\n\ta lv2:Plugin")) << manifest;

    // Two parameters under one IRI are one parameter to every LV2 host.
    juce::StringArray lines;
    lines.addLines (bundle.getChildFile ("dsp.ttl").loadFileAsString());

    juce::StringArray iris;
    // A parameter is recognised by two lines in a row, its plug: subject and then its type; i + 1
    // < size keeps the look-ahead inside the array.
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith ("plug:") && lines[i + 1].trim() == "a lv2:Parameter ;")
            iris.add (lines[i].trim());

    EXPECT_EQ (iris.size(), 13) << iris.joinIntoString (" ");
    auto unique = iris;
    // false makes the comparison case-sensitive, so IRIs that differ only in case stay distinct.
    unique.removeDuplicates (false);
    EXPECT_EQ (unique.size(), iris.size()) << iris.joinIntoString (" ");
}
