#pragma once

#include "PluginHost.h"
#include <gtest/gtest.h>

namespace qvhost
{
/** A test run once per plug-in format. */
struct HostedFormatTest : testing::TestWithParam<Format>
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 4800;

    Format format() const { return GetParam(); }

    /** A new instance of the plug-in as this test's format's host loads it; null (and a failure)
        when it cannot load. */
    std::unique_ptr<juce::AudioPluginInstance> makeInstance()
    {
        juce::String error;
        auto created = createInstance (format(), sampleRate, blockSize, error);
        EXPECT_NE (created, nullptr) << formatName (format()) << ": " << error;
        return created;
    }
};

/** As above, with one instance loaded before the test body. */
struct HostedPluginTest : HostedFormatTest
{
    void SetUp() override
    {
        plugin = makeInstance();
        ASSERT_NE (plugin, nullptr);
    }

    void TearDown() override
    {
        plugin.reset();
        pumpHostMessages (5);
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

inline std::string formatTestName (const testing::TestParamInfo<Format>& info)
{
    return formatName (info.param);
}
} // namespace qvhost

#define QVHOST_INSTANTIATE(suite) \
    INSTANTIATE_TEST_SUITE_P (Formats, suite, testing::Values (qvhost::Format::vst3, qvhost::Format::lv2), qvhost::formatTestName)
