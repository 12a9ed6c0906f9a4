/*
 * Checks that a plot's size and sample rate can be requested from another thread while the message
 * thread reads levels. Such requests wait until the message thread handles its messages, so the
 * tests make them on a second thread and pump messages on their own. The old values have to be
 * checked before the first pumping.
 */
#include "analyser/FilterSpectralPlot.h"
#include "core/EqualiserParamsManager.h"
#include "support/MessagePump.h"
#include "support/StandaloneParamsModel.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
struct PlotThreadFixture : testing::Test
{
    // Declaration order matters: the plot is built from the model and destroyed before it.
    qvtest::StandaloneParamsModel host;
    qvtolm::EqualiserParamsManager& model = host.model;
    std::unique_ptr<qvtolm::FilterSpectralPlot> plot = qvtolm::makeFilterSpectralPlot (model);
};
} // namespace

TEST_F (PlotThreadFixture, SizeAndRateFromAnotherThreadApplyOnTheMessageThread)
{
    model.setAutomatableValue (nullptr, qvtolm::Param::hiBoost, 10.0f);
    const double before = plot->getMagnitudeDb (100);

    std::thread other ([this]
                       {
                          plot->setSampleRate (96000.0);
                          plot->setNumPoints (1024); });
    other.join();

    // Until the message thread takes them over, the reader keeps the old table.
    EXPECT_EQ (plot->getNumPoints(), 4096);
    EXPECT_EQ (plot->getSampleRate(), 44100.0);
    EXPECT_EQ (plot->getMagnitudeDb (100), before);

    // Waiting for the size alone is enough, as the rate was requested before it.
    ASSERT_TRUE (qvtest::pumpUntil ([this]
                                    { return plot->getNumPoints() == 1024; }));
    EXPECT_EQ (plot->getSampleRate(), 96000.0);
    EXPECT_EQ (plot->getLastIndex(), 1023);
    EXPECT_NEAR (plot->getAngularFrequency (1), juce::MathConstants<double>::twoPi * 96000.0 / 1024.0, 0.01);

    // Bin 34 now lies at 3.19 kHz, on the boost's peak.
    EXPECT_NEAR (plot->getMagnitudeDb (34), 20.2, 0.2);
}

TEST_F (PlotThreadFixture, ReadingWhileAnotherThreadKeepsResizing)
{
    std::atomic<bool> done{false};
    std::thread other ([this, &done]
                       {
                          for (int i = 0; i < 200; ++i)
                          {
                              // The last round, i = 199, is odd, so the table has to end at 48000
                              // Hz and 8192 points.
                              plot->setSampleRate ((i & 1) != 0 ? 48000.0 : 44100.0);
                              plot->setNumPoints ((i & 1) != 0 ? 8192 : 512);
                              if ((i & 3) == 0)
                                  plot->recomputeCurve();
                          }
                          done = true; });

    double sum = 0.0;
    while (!done)
    {
        for (int bin = 0; bin <= plot->getLastIndex(); ++bin)
            sum += plot->getMagnitudeDb (bin);
        qvtest::pumpMessages (1);
    }
    // Joined before the ASSERT below, which may leave the test: destroying a joinable thread ends
    // the program.
    other.join();

    ASSERT_TRUE (qvtest::pumpUntil ([this]
                                    { return plot->getNumPoints() == 8192 && plot->getSampleRate() == 48000.0; }));
    EXPECT_TRUE (std::isfinite (sum));
    EXPECT_TRUE (std::isfinite (plot->getMagnitudeDb (8191)));
}
