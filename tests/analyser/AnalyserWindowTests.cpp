#include "AnalyserPanelFixture.h"
#include "support/CountingWindow.h"

#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;
using namespace analysertest;

namespace
{
struct AnalyserWindowTest : PanelTest
{
    void SetUp() override
    {
        PanelTest::SetUp();
        window.setSize (view->getWidth(), view->getHeight());
        window.addAndMakeVisible (*view);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_NE (window.peer, nullptr);
    }

    void TearDown() override
    {
        window.removeChildComponent (view.get());
        window.removeFromDesktop();
    }

    /** Ticks as the timer makes them, each after one block of audio. */
    template <typename Source>
    void tick (Source& source, int numTicks)
    {
        for (int i = 0; i < numTicks; ++i)
        {
            source.fill (block);
            instance.processBlock (block, midi);
            while (engine.getCurrentProcessor()->processOverlap())
            {
            }
            analyser().timerCallback();
        }
    }

    void resetCounts()
    {
        window.peer->minimisedQuestions = 0;
        window.peer->repaints = 0;
    }

    qvtest::CountingWindow window;
};
} // namespace

TEST_F (AnalyserWindowTest, ASettledTickAsksTheWindowNothingAndMovingCurvesAskOnlyNowAndThen)
{
    set (NonAutomatableParam::analyserSpeed, 1.0);
    Noise noise (0.3f);
    Sine silence{1000.0, 0.0};

    resetCounts();
    tick (noise, 100);
    EXPECT_GT (window.peer->repaints, 90) << "the curves move";
    EXPECT_GE (window.peer->minimisedQuestions, 1);
    EXPECT_LE (window.peer->minimisedQuestions, 100 / SpectrumAnalyser::minimisedCheckTicks + 1);

    tick (silence, 400);
    resetCounts();
    tick (silence, 200);
    EXPECT_EQ (window.peer->repaints, 0) << "fallen to the floor and settled";
    EXPECT_EQ (window.peer->minimisedQuestions, 0) << "a settled tick asks the window system nothing";
}

TEST_F (AnalyserWindowTest, TheTimerStopsInAHiddenOrMinimisedWindowAndAPaintStartsItAgain)
{
    Noise noise (0.3f);
    set (NonAutomatableParam::analyserOnOff, true);
    set (NonAutomatableParam::analyserOnOff, false);
    analyser().startTimer (SpectrumAnalyser::refreshIntervalMs); // on, with no worker to race

    // A parent hidden: the flags tell, nothing is asked.
    resetCounts();
    window.setVisible (false);
    analyser().timerCallback();
    EXPECT_FALSE (analyser().isTimerRunning());
    EXPECT_EQ (window.peer->minimisedQuestions, 0);
    window.setVisible (true);

    // Minimised while the curves move: the first tick that would repaint stops it unpainted.
    analyser().startTimer (SpectrumAnalyser::refreshIntervalMs);
    window.peer->minimised = true;
    resetCounts();
    int ticks = 0;
    for (; analyser().isTimerRunning() && ticks < 5; ++ticks)
        tick (noise, 1);
    EXPECT_EQ (ticks, 1);
    EXPECT_EQ (window.peer->minimisedQuestions, 1);
    EXPECT_EQ (window.peer->repaints, 0);

    // Restored: the paint that shows the window again starts the timer, and the next tick that
    // repaints asks again rather than trusting what it last heard.
    window.peer->minimised = false;
    set (NonAutomatableParam::analyserOnOff, true);
    analyser().stopTimer();
    Image image (Image::RGB, view->getWidth(), view->getHeight(), true);
    Graphics g (image);
    view->paintEntireComponent (g, false);
    EXPECT_TRUE (analyser().isTimerRunning());
    set (NonAutomatableParam::analyserOnOff, false);
    analyser().startTimer (SpectrumAnalyser::refreshIntervalMs);
    resetCounts();
    tick (noise, 3);
    EXPECT_TRUE (analyser().isTimerRunning());
    EXPECT_EQ (window.peer->minimisedQuestions, 1);
    EXPECT_GT (window.peer->repaints, 0);
}
