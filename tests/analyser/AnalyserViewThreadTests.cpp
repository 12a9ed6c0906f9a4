/*
 * Checks how a new sample rate travels from prepareToPlay through the engine to the analyser
 * panel. A prepare on another thread changes the engine's rate at once, while the analyser keeps
 * its old one until refresh() runs; a prepare on the message thread needs no refresh.
 */
#include "analyser/AnalyserPanel.h"
#include "plugin/PluginInstance.h"
#include <gtest/gtest.h>
#include <thread>

// The analyser panel and a host that prepares playback on a thread of its own.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

struct PanelThreadTest : testing::Test
{
    qvtolm::PluginInstance instance;
    qvtolm::AnalysisEngine& engine = instance.getAnalysisEngine();
    // Declared after the instance, so it is destroyed before the engine and parameters it was
    // built on.
    std::unique_ptr<qvtolm::AnalyserPanel> view;

    void SetUp() override
    {
        instance.setPlayConfigDetails (2, 2, rate, blockSize);
        instance.prepareToPlay (rate, blockSize);
        view = std::make_unique<qvtolm::AnalyserPanel> (engine, instance.getParamsManager());
        view->setBounds (0, 0, 1182, 197);
    }

    qvtolm::SpectrumAnalyser& analyser() { return view->getAnalyser(); }
};
} // namespace

TEST_F (PanelThreadTest, RateFromAHostThreadReachesTheAnalyserOnTheMessageThread)
{
    ASSERT_EQ (analyser().getSampleRate(), (float) rate);

    std::thread host ([this]
                      { instance.prepareToPlay (96000.0, blockSize); });
    host.join();
    EXPECT_EQ (engine.getSampleRate(), 96000.0);
    EXPECT_EQ (analyser().getSampleRate(), (float) rate) << "nothing touched from the host's thread";

    analyser().refresh();
    EXPECT_EQ (analyser().getSampleRate(), 96000.0f);
    // 96000 / 2048 = 46.875 Hz, so the derived values must follow the rate too.
    EXPECT_NEAR (analyser().getBinWidth(), 96000.0 / 2048.0, 1.0e-3);
    EXPECT_EQ (analyser().getCurvePlot()->getSampleRate(), 96000.0);

    // On the message thread the analyser is prepared at once.
    instance.prepareToPlay (44100.0, blockSize);
    EXPECT_EQ (analyser().getSampleRate(), 44100.0f);
    // The direct path must leave nothing for a later refresh to pick up.
    EXPECT_FALSE (engine.takePendingPrepare());
}
