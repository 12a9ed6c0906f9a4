/*
 * Runs the spectrum analyser from audio blocks to drawn pixels and checks what each stage reports.
 * The PanelTest cases push a signal through a whole plugin instance with feed, then read one y per
 * pixel column and turn it back into decibels with dbAtY. The other cases build their own instance
 * and view, and check the arithmetic of the axes, grid and labels, mostly without audio. Screen y
 * grows downwards throughout, so a larger column value means a quieter level. Settings act as soon
 * as they are set, but the transform size in use changes only once more samples have been pushed.
 */
#include "AnalyserPanelFixture.h"
#include "analyser/AnalyserPanel.h"
#include "core/ParameterIndices.h"
#include "plugin/PluginInstance.h"
#include "support/ImageProbe.h"
#include "support/MessagePump.h"
#include <gtest/gtest.h>

using namespace juce;
using namespace qvtolm;
using namespace analysertest;

// Ties both axes to a known signal: an amplitude of 1 has to read 0 dB, and the peak has to stand
// at 1 kHz on the logarithmic axis. Half a column is added because a column index names its left
// edge, while the frequency position is compared with its centre.
TEST_F (PanelTest, FullScaleSineAt1kHzPeaksAtItsFrequencyAtZeroDb)
{
    Sine sine{1000.0};
    feed (sine, 200);

    const auto out = instance.getTapOut();
    const auto column = highestColumn (out);
    EXPECT_NEAR ((float) column + 0.5f, xOfFrequency (1000.0f), 3.0f);
    EXPECT_NEAR (dbAtY (analyser().getColumns (out)[column]), 0.0f, 1.0f);

    // The path drawn through the same points agrees.
    const auto bounds = analyser().getPath (out).getBounds();
    EXPECT_NEAR (dbAtY (bounds.getY()), 0.0f, 1.0f);
}

// Measures how far the analysis leaks energy sideways. A sine halfway between bins 30 and 31 is
// the hard case, as neither bin matches it. At 44.1 kHz, for example, bins are 21.53 Hz wide and
// the sine lies near 657 Hz.
TEST_F (PanelTest, SineBetweenTwoBinsIsAtLeast85DbDownSixBinsAway)
{
    // Low enough that every bin is a point of its own, so no merging widens the peak.
    set (NonAutomatableParam::analyserZoom, -120.0);
    const auto binWidth = rate / 2048.0;
    const auto centre = 30.5;
    Sine sine{centre * binWidth};
    feed (sine, 400);

    const auto out = instance.getTapOut();
    const auto* columns = analyser().getColumns (out);
    int checked = 0;
    for (int c = 0; c < analyser().getNumColumns(); ++c)
    {
        // Inverts the axis to get the frequency at the centre of a column. The view spans 10 Hz to
        // 30 kHz, a ratio of 3000, so the middle of the width is 10 * sqrt(3000), about 548 Hz,
        // and not 15 kHz.
        const auto f = 10.0 * std::exp (((double) c + 0.5) / view->getWidth() * std::log (3000.0));
        // Skips the peak itself, up to six bins to either side, and columns at or below the floor,
        // whose level is out of view and says nothing about leakage.
        if (std::abs (f / binWidth - centre) <= 6.0 || columns[c] >= analyser().getFloorY())
            continue;
        ++checked;
        ASSERT_LE (dbAtY (columns[c]), -85.0f) << f << " Hz";
    }
    // Without this count the loop could pass by skipping every column, for instance if the whole
    // curve lay on the floor.
    EXPECT_GT (checked, 500);
    EXPECT_NEAR (dbAtY (columns[highestColumn (out)]), 0.0f, 1.0f);
}

// The boost has to appear as a gap between the two curves: the In curve sinks by the equaliser's
// response and the Out curve stays where it was. The response is first read from the curve plot,
// then compared with the gap measured in noise, and last the Out curve is matched against an
// instance whose equaliser was never engaged.
TEST_F (PanelTest, EqualiserBoostShowsAsADipInTheInCurveOnly)
{
    // Find a HI BOOST that lifts the response by 6 dB at its peak.
    setParam (Param::engage, 1.0f);
    auto* plot = analyser().getCurvePlot();
    ASSERT_NE (plot, nullptr);
    float boost = 0.0f;
    int peakBin = 0;
    double peakDb = 0.0;
    for (; boost <= 10.0f && peakDb < 6.0; boost += 0.1f)
    {
        // No tick runs inside this search, so the curve is refreshed by hand after each step;
        // otherwise the magnitudes read below would belong to an earlier boost.
        setParam (Param::hiBoost, boost);
        plot->refreshCurve();
        // The search starts at bin 1, which leaves out the bin at 0 Hz. Bins 1 to 1023 cover the
        // lower half of a 2048-point transform.
        peakBin = 1;
        for (int b = 1; b < 1024; ++b)
            if (plot->getMagnitudeDb (b) > plot->getMagnitudeDb (peakBin))
                peakBin = b;
        peakDb = plot->getMagnitudeDb (peakBin);
    }
    // Fails when the loop reached its limit of 10 without finding 6 dB, or when one step of 0.1
    // overshot by more than half a decibel. By now boost is one step above the value that was
    // applied, so it must not be used as the setting.
    ASSERT_NEAR (peakDb, 6.0, 0.5);

    set (NonAutomatableParam::analyserSpeed, 1.0);
    Noise noise (0.5f);
    feed (noise, 600);

    const auto in = instance.getTapIn(), out = instance.getTapOut();
    EXPECT_EQ (analyser().getTapMode (in), 2);
    EXPECT_EQ (analyser().getTapMode (out), 0);
    // Out minus In in decibels at one frequency, positive where the In curve lies lower. Both
    // levels come from the same column, so they are compared at the same place on the axis.
    const auto dipAt = [&] (double frequency)
    {
        const auto column = (int) xOfFrequency ((float) frequency);
        return dbAtY (analyser().getColumns (out)[column]) - dbAtY (analyser().getColumns (in)[column]);
    };
    const auto peakFrequency = peakBin * analyser().getBinWidth();
    EXPECT_NEAR (dipAt (peakFrequency), peakDb, 0.75) << peakFrequency << " Hz";
    // A second point, well away from the peak, shows that the In curve follows the response and is
    // not just shifted as a whole. The division is cut to a whole bin: at 44.1 kHz, 100 / 21.53 =
    // 4.6 gives bin 4.
    EXPECT_NEAR (dipAt (100.0), plot->getMagnitudeDb ((int) (100.0 / analyser().getBinWidth())), 0.5);

    // The Out curve is the same whether the equaliser is engaged or not.
    std::vector<float> engaged (analyser().getColumns (out), analyser().getColumns (out) + analyser().getNumColumns());
    // The second instance keeps its default equaliser settings but gets the same rate, block size,
    // view bounds and speed. The columns are compared for exact equality, so any difference in
    // set-up or in the number of blocks would show.
    PluginInstance other;
    other.setPlayConfigDetails (2, 2, rate, blockSize);
    other.prepareToPlay (rate, blockSize);
    AnalyserPanel otherView (other.getAnalysisEngine(), other.getParamsManager());
    otherView.setBounds (view->getBounds());
    other.getParamsManager().setNonAutomatableValue (nullptr, NonAutomatableParam::analyserSpeed, 1.0);
    // A new generator with the same level, so that the sequence starts from its beginning as the
    // first one did. Carrying on with the used one would supply different samples and break the
    // exact comparison.
    Noise again (0.5f);
    for (int i = 0; i < 600; ++i)
    {
        again.fill (block);
        other.processBlock (block, midi);
        // Works through the pending overlaps on this thread until none is left, so that each
        // refresh sees the same data on every run and does not depend on a worker's timing.
        while (other.getAnalysisEngine().getCurrentProcessor()->processOverlap())
        {
        }
        otherView.getAnalyser().refresh();
    }
    for (int c = 0; c < analyser().getNumColumns(); ++c)
        ASSERT_EQ (otherView.getAnalyser().getColumns (out)[c], engaged[(size_t) c]) << c;
}

// The requested size and the size of the spectrum on hand differ for a while after a change. Bin
// width, normalisation and curve length have to follow the spectrum on hand, or its bins would be
// drawn at the wrong frequencies: at 44.1 kHz, bin 100 is 2153 Hz with 2048 points but 538 Hz with
// 8192.
TEST_F (PanelTest, ReadsFollowTheSizeOfTheSpectrumHeldNotTheRequest)
{
    Noise noise (0.1f);
    feed (noise, 8);
    EXPECT_EQ (analyser().getHeldFftSize(), 2048);

    // Requested, but the audio thread has not switched yet: what is read is still 2048 points.
    set (NonAutomatableParam::analyserResolution, 10);
    EXPECT_EQ (engine.getFftSize(), 8192);
    EXPECT_EQ (analyser().getHeldFftSize(), 2048);
    EXPECT_NEAR (analyser().getBinWidth(), rate / 2048.0, 1.0e-3);

    feed (noise, 24);
    EXPECT_EQ (engine.getCurrentProcessor()->getFftSize(), 8192);
    EXPECT_EQ (analyser().getHeldFftSize(), 8192);
    EXPECT_NEAR (analyser().getBinWidth(), rate / 8192.0, 1.0e-3);
    // A full-scale sine centred on a bin sums to half the number of points in a plain transform,
    // here 4096, so a factor of 2 / 8192 brings it back to 1, which is 0 dB.
    EXPECT_FLOAT_EQ (analyser().getNormalisation(), 2.0f / 8192.0f);
    EXPECT_EQ (analyser().getCurvePlot()->getNumPoints(), 8192);

    // Without a processor (a damaged state) the held size stays that of the processor in use.
    for (int index : {5, 11})
    {
        // 5 and 11 lie just outside the resolutions 6 to 10 that have a fall divisor. The 8192
        // points chosen above have to survive both.
        set (NonAutomatableParam::analyserResolution, index);
        feed (noise, 20);
        EXPECT_EQ (analyser().getHeldFftSize(), 8192) << index;
    }
}

TEST_F (PanelTest, EqualiserCurveIsRecomputedAtMostOncePerTick)
{
    setParam (Param::engage, 1.0f);
    auto* plot = analyser().getCurvePlot();
    // Uses up the change made by engaging the equaliser, so that the count taken next starts from
    // a curve that is up to date.
    analyser().refresh();
    const auto before = plot->getNumRecomputations();

    // A reset changes nine of its parameters at once.
    for (int index = Param::loBoost; index <= Param::gain; ++index)
        setParam (index, 3.0f);
    // Setting a parameter does no work by itself. The first refresh afterwards recomputes the
    // curve once for all the changes, and a refresh with nothing new leaves it alone.
    EXPECT_EQ (plot->getNumRecomputations(), before);
    analyser().refresh();
    EXPECT_EQ (plot->getNumRecomputations(), before + 1);
    analyser().refresh();
    EXPECT_EQ (plot->getNumRecomputations(), before + 1);
}

TEST_F (PanelTest, FreezeHoldsTheCurveAndReleasingLetsItFallAtTheFallDivisor)
{
    set (NonAutomatableParam::analyserSpeed, 1.0);
    Sine sine{1000.0};
    feed (sine, 100);
    const auto out = instance.getTapOut();
    // The column is fixed while the sine sounds. Looking for the highest column again after the
    // signal has stopped could land somewhere else and compare unrelated levels.
    const auto column = highestColumn (out);
    const auto held = analyser().getColumns (out)[column];

    set (NonAutomatableParam::analyserFreeze, true);
    // The input falls silent during the freeze, so a curve that still followed its input would
    // drop within these 60 rounds.
    sine.amplitude = 0.0;
    feed (sine, 60);
    EXPECT_NEAR (dbAtY (analyser().getColumns (out)[column]), dbAtY (held), 0.1f) << "the peak is held";

    // One tick after the release the peak has moved a fall divisor's share towards silence.
    set (NonAutomatableParam::analyserFreeze, false);
    EXPECT_EQ (analyser().getFallDivisor(), 15.0f);
    feed (sine, 1);
    const auto fallen = analyser().getColumns (out)[column];
    // Greater means lower on the screen, so this checks the direction of the movement; the next
    // line checks that it is at least half a decibel.
    EXPECT_GT (fallen, held);
    EXPECT_LT (dbAtY (fallen), dbAtY (held) - 0.5f);
    feed (sine, 200);
    EXPECT_LT (dbAtY (analyser().getColumns (out)[column]), -80.0f);
}

TEST_F (PanelTest, ChannelSelectorHidesACurveButKeepsComputingIt)
{
    struct Case
    {
        int selector;
        bool in, out;
    };
    // Selector 0 shows In, 1 shows Out and 2 shows both. The values 3 and -1 name no choice and
    // have to end up as Out alone, so that a bad stored value never leaves both curves hidden.
    for (auto c : {Case{1, false, true}, Case{3, false, true}, Case{-1, false, true}, Case{0, true, false}, Case{2, true, true}})
    {
        set (NonAutomatableParam::analyserChannel, c.selector);
        EXPECT_EQ (analyser().isTapEnabled (0), c.in) << c.selector;
        EXPECT_EQ (analyser().isTapEnabled (1), c.out) << c.selector;
    }

    set (NonAutomatableParam::analyserChannel, 1);
    Sine sine{1000.0};
    feed (sine, 60);
    EXPECT_LT (analyser().getColumns (0)[highestColumn (0)], analyser().getFloorY() - 50.0f) << "the hidden curve is computed";

    // Painted, the hidden curve leaves no trace.
    const auto snapshot = [this]
    { return view->createComponentSnapshot (view->getLocalBounds(), false, 1.0f); };
    // Taken with the In curve hidden but still in its normal colours. Making those colours
    // transparent must change no pixel, which shows that nothing of the curve was painted.
    const auto hidden = snapshot();
    analyser().setFillColour (0, Colours::transparentBlack);
    analyser().setLineColour (0, Colours::transparentBlack);
    EXPECT_TRUE (qvtest::samePixels (hidden, snapshot()));
    // The counter-check: with a white fill and both curves selected the picture has to differ,
    // which proves that the comparison above is able to notice the In curve.
    analyser().setFillColour (0, Colours::white);
    set (NonAutomatableParam::analyserChannel, 2);
    EXPECT_FALSE (qvtest::samePixels (hidden, snapshot()));
}

TEST_F (PanelTest, StoredSpeedsAreHeldToTheirRange)
{
    struct Case
    {
        double stored, speed;
    };
    // Finite speeds are clamped to 0..1, so 5.0 becomes 1 and -1.0 becomes 0. NaN and both
    // infinities become 0.75 instead; negative infinity is not treated as a very low speed.
    const Case cases[] = {{5.0, 1.0}, {1.1000001, 1.0}, {-1.0, 0.0}, {std::nan (""), 0.75}, {HUGE_VAL, 0.75}, {-HUGE_VAL, 0.75}, {0.3, 0.3}};
    for (auto c : cases)
    {
        // Through a saved state, and set directly.
        MemoryBlock state;
        instance.getStateInformation (state);
        // The bad value is written into a real saved state, because the setter would already have
        // corrected it on the way in. Only the VALUE of the matching PARAM_ID is replaced, and the
        // rest of the state is restored unchanged.
        auto tree = ValueTree::readFromData (state.getData(), state.getSize());
        auto settings = tree.getChildWithName ("SETTINGS");
        for (int i = 0; i < settings.getNumChildren(); ++i)
            if ((int) settings.getChild (i).getProperty ("PARAM_ID") == NonAutomatableParam::analyserSpeed)
                settings.getChild (i).setProperty ("VALUE", c.stored, nullptr);
        MemoryOutputStream stream;
        tree.writeToStream (stream);
        instance.setStateInformation (stream.getData(), (int) stream.getDataSize());
        qvtest::pumpMessages (5);
        EXPECT_NEAR ((double) model.getNonAutomatableValue (NonAutomatableParam::analyserSpeed), c.speed, 1.0e-6) << c.stored;
        EXPECT_NEAR (analyser().getSpeed(), c.speed, 1.0e-6) << c.stored;

        // 0.5 is the expected result of none of the cases. Moving there first makes the next call
        // a real change; otherwise the speed left by the restored state would satisfy the check on
        // its own.
        set (NonAutomatableParam::analyserSpeed, 0.5);
        set (NonAutomatableParam::analyserSpeed, c.stored);
        EXPECT_NEAR (analyser().getSpeed(), c.speed, 1.0e-6) << c.stored;
        // The divisor is derived from the speed, so a NaN that slipped through would surface here
        // and spoil every later level.
        EXPECT_TRUE (std::isfinite (analyser().getFallDivisor()));
    }
}

TEST_F (PanelTest, SettingsApplyAtOnceAndTheAnalyserRunsOnlyWhileOn)
{
    // Everything up to the switch-on below is set while the analyser is off, so the values checked
    // there cannot have been applied by a tick.
    EXPECT_FALSE (analyser().isTimerRunning());
    EXPECT_FALSE (engine.areWorkersWanted());
    EXPECT_EQ (view->getDisplayMode(), 0);

    set (NonAutomatableParam::analyserSlope, 3.0);
    set (NonAutomatableParam::analyserZoom, -60.0);
    set (NonAutomatableParam::analyserResolution, 6);
    set (NonAutomatableParam::analyserSpeed, 0.0);
    // The stored zoom is negative and the grid's range is its magnitude, so -60 gives 60. At this
    // slope of 3 the level floor lies 20 dB below the range, at -80; the mapping test finds -140
    // for a zoom of 120 in the same way.
    EXPECT_EQ (view->getGrid().range, 60.0f);
    EXPECT_EQ (analyser().getLevelFloor(), -80.0f);
    EXPECT_EQ (analyser().getFallDivisor(), 160.0f);
    EXPECT_EQ (engine.getRequestedResolutionIndex(), 6);

    set (NonAutomatableParam::analyserOnOff, true);
    EXPECT_TRUE (analyser().isTimerRunning());
    EXPECT_TRUE (engine.getCurrentProcessor()->isThreadRunning());

    // Not on screen: the first tick stops the timer, and a paint starts it again.
    analyser().timerCallback();
    EXPECT_FALSE (analyser().isTimerRunning());
    // Stopping the timer off screen is only a pause: the analyser still counts as enabled, and
    // that is what lets the next paint restart it.
    EXPECT_TRUE (analyser().isEnabled());
    Image image (Image::RGB, view->getWidth(), view->getHeight(), true);
    Graphics g (image);
    view->paintEntireComponent (g, false);
    EXPECT_TRUE (analyser().isTimerRunning());

    set (NonAutomatableParam::analyserOnOff, false);
    EXPECT_FALSE (analyser().isTimerRunning());
    // Looks at the processor of every order and not just the one in use, since a thread started
    // for another size would otherwise keep running unnoticed.
    for (int order = 9; order <= 13; ++order)
        EXPECT_FALSE (engine.getProcessorForOrder (order)->isThreadRunning()) << order;
    view->paintEntireComponent (g, false);
    EXPECT_FALSE (analyser().isTimerRunning()) << "a paint does not switch it on";
}

TEST (AnalyserMapping, LevelsFrequenciesBinsAndFallDivisors)
{
    PluginInstance instance;
    auto& engine = instance.getAnalysisEngine();
    AnalyserView view (engine);
    view.setBounds (0, 0, 1182, 200);
    auto& analyser = view.getAnalyser();
    analyser.prepare (44100.0f);

    // Where a level at a frequency is drawn, as a share of the height from the top.
    struct Level
    {
        const char* name;
        float zoom, slope, frequency, db, share;
    };
    // The slope turns about 1 kHz and is given in decibels per octave. 4 kHz is two octaves up, so
    // +3 raises -45 dB by 6 to -39, which is 39/90 of the way down a 90 dB range. 250 Hz is two
    // octaves down and lands at 51/90.
    const Level levels[] = {
        {"zoom 90, slope 0, 1 kHz", 90, 0, 1000, -45, 0.5f},
        {"slope +3 raises 4 kHz by 6 dB", 90, 3, 4000, -45, 39.0f / 90.0f},
        {"slope +3 lowers 250 Hz by 6 dB", 90, 3, 250, -45, 51.0f / 90.0f},
        {"zoom 120 at the top", 120, 0, 1000, 0, 0.0f},
        {"zoom 30 at the bottom", 30, 0, 1000, -30, 1.0f},
    };
    for (auto c : levels)
    {
        view.setZoom (c.zoom);
        view.setSlope (c.slope);
        // A point is first placed in the analyser's own units, then mapped to the view by the
        // transform. levelToY is given no frequency, so the slope has to come from the transform.
        // 1 kHz ends up at 1182 * ln(100) / ln(3000), about 680 pixels.
        const auto x = std::log (c.frequency / 10.0f) * analyser.getUnitsPerLn();
        const auto drawn = Point<float> (x, analyser.levelToY (c.db)).transformedBy (analyser.getTransform());
        EXPECT_NEAR (drawn.y, c.share * 200.0f, 1.0e-3f) << c.name;
        EXPECT_NEAR (drawn.x, 1182.0f * std::log (c.frequency / 10.0f) / std::log (3000.0f), 1.0e-3f) << c.name;
    }
    view.setZoom (120.0f);
    view.setSlope (3.0f);
    EXPECT_EQ (analyser.getLevelFloor(), -140.0f);

    struct Bins
    {
        int resolution;
        float binWidth, x0, x1;
    };
    // x0 is the smaller of 0, which is 10 Hz, and the position of bin 1. With 2048 points bin 1 is
    // 21.5 Hz, right of the edge, so x0 stays 0. With 8192 points it is 5.4 Hz, left of the edge,
    // so x0 moves out to -30.9 and the curve still begins outside the view.
    for (auto c : {Bins{8, 21.533f, 0.0f, 38.3f}, Bins{10, 5.383f, -30.9f, -30.9f}})
    {
        view.setResolution (c.resolution);
        juce::AudioBuffer<float> silence (1, 512);
        silence.clear();
        // Setting the resolution only requests it. Samples have to be pushed before the engine
        // changes over, and prepare then picks up the bin width that results.
        engine.pushSamples (silence);
        engine.pushSamples (silence);
        analyser.prepare (44100.0f);
        EXPECT_NEAR (analyser.getBinWidth(), c.binWidth, 1.0e-3f) << c.resolution;
        EXPECT_NEAR (analyser.getX0(), c.x0, 0.05f) << c.resolution;
        EXPECT_NEAR (analyser.binToX (1), c.x1, 0.05f) << c.resolution;
    }

    struct Divisor
    {
        int resolution;
        float fast, slow;
    };
    for (auto c : {Divisor{6, 15, 160}, Divisor{7, 12, 160}, Divisor{8, 15, 160}, Divisor{9, 13, 140}, Divisor{10, 15, 150}})
    {
        EXPECT_FLOAT_EQ (*SpectrumAnalyser::fallDivisorFor (c.resolution, 1.0f), c.fast) << c.resolution;
        EXPECT_FLOAT_EQ (*SpectrumAnalyser::fallDivisorFor (c.resolution, 0.0f), c.slow) << c.resolution;
    }
    // Between the two ends the divisor is interpolated linearly: 160 + 0.75 * (15 - 160) = 51.25.
    EXPECT_FLOAT_EQ (*SpectrumAnalyser::fallDivisorFor (8, 0.75f), 51.25f);
    // Outside resolutions 6 to 10 the result is empty, so a caller must test it before
    // dereferencing it as the lines above do for valid indices.
    EXPECT_FALSE (SpectrumAnalyser::fallDivisorFor (5, 1.0f).has_value());
    EXPECT_FALSE (SpectrumAnalyser::fallDivisorFor (11, 1.0f).has_value());
}

TEST (AnalyserMapping, BadSizesRangesAndIndicesLeaveTheAnalyserAsItWas)
{
    PluginInstance instance;
    AnalyserView view (instance.getAnalysisEngine());
    view.setBounds (0, 0, 1182, 197);
    auto& analyser = view.getAnalyser();
    view.setSpeed (1.0f);
    // Taken before the bad calls, so the comparison is with the state this view really had and not
    // with assumed defaults.
    const auto transform = analyser.getTransform();
    const auto unitsPerLn = analyser.getUnitsPerLn();
    const auto divisor = analyser.getFallDivisor();

    analyser.setSize (0, 250);
    analyser.setSize (400, -3);
    analyser.setFrequencyRange (0.0f, 30000.0f);
    analyser.setFrequencyRange (-10.0f, 30000.0f);
    analyser.setFrequencyRange (100.0f, 100.0f);
    analyser.setFrequencyRange (100.0f, 50.0f);
    analyser.setFrequencyRange (std::nanf (""), 30000.0f);
    analyser.setFrequencyRange (10.0f, HUGE_VALF);
    analyser.setViewSize (0.0f, 197.0f);
    analyser.setViewSize (std::nanf (""), 197.0f);
    view.setZoom (0.0f);
    view.setZoom (std::nanf (""));
    view.setSlope (HUGE_VALF);
    view.setResolution (12);
    // Zero is a valid speed. The divisor still has to keep its old value, because the resolution
    // of 12 requested just before has none to offer.
    view.setSpeed (0.0f);

    EXPECT_EQ (analyser.getBaseWidth(), 400.0f);
    EXPECT_EQ (analyser.getBaseHeight(), 250.0f);
    EXPECT_EQ (analyser.getUnitsPerLn(), unitsPerLn);
    EXPECT_EQ (analyser.getTransform(), transform);
    EXPECT_EQ (analyser.getNumColumns(), 1182);
    EXPECT_EQ (analyser.getFallDivisor(), divisor);

    // Tap indices outside the engine's taps are ignored.
    for (int tap : {-1, 2, 100})
    {
        analyser.setTapMode (tap, 1);
        analyser.setTapEnabled (tap, false);
        view.setStrokeWidth (tap, 3.0f);
        EXPECT_EQ (analyser.getTapMode (tap), 0);
        EXPECT_FALSE (analyser.isTapEnabled (tap));
    }
    // An ignored index must not be wrapped or clamped onto a real tap either: both valid taps are
    // still enabled after the calls that switched others off.
    EXPECT_TRUE (analyser.isTapEnabled (0) && analyser.isTapEnabled (1));

    // A view of no size paints its background and creates no image.
    view.setBounds (0, 0, 0, 0);
    Image image (Image::RGB, 4, 4, true);
    Graphics g (image);
    view.paint (g);
    // Here only the height is zero, so a check of the width alone would not be enough.
    view.setBounds (0, 0, 10, 0);
    view.paint (g);
}

TEST (AnalyserGridTests, LinesLabelsAndSizes)
{
    PluginInstance instance;
    AnalyserView view (instance.getAnalysisEngine());

    struct Width
    {
        int width;
        float labelWidth, labelHeight, font, line;
    };
    // Label, font and line sizes scale with the width: half of 1182 gives half of each. The height
    // is the same in both cases, so it cannot be the cause.
    for (auto c : {Width{1182, 25, 12.5f, 10, 0.25f}, Width{591, 12.5f, 6.25f, 5, 0.125f}})
    {
        view.setBounds (0, 0, c.width, 197);
        const auto& grid = view.getGrid();
        EXPECT_FLOAT_EQ (grid.labelWidth, c.labelWidth) << c.width;
        EXPECT_FLOAT_EQ (grid.labelHeight, c.labelHeight) << c.width;
        EXPECT_FLOAT_EQ (grid.fontHeight, c.font) << c.width;
        EXPECT_FLOAT_EQ (grid.lineThickness, c.line) << c.width;
    }

    StringArray frequencyLabels;
    int frequencyLines = 0;
    view.getGrid().forEachFrequencyLine ([&] (AnalyserGrid::FrequencyLine line)
                                         {
                                             ++frequencyLines;
                                             if (line.labelled)
                                                 frequencyLabels.add (AnalyserGrid::frequencyLabel (line.frequency)); });
    EXPECT_EQ (frequencyLabels.joinIntoString (" "), "20 50 100 200 500 1k 2k 5k 10k 20k");
    EXPECT_EQ (frequencyLines, 8 + 9 + 9 + 2); // 20..90, 100..900, 1k..9k, 10k and 20k; not 10 Hz or 30 kHz
    EXPECT_EQ (AnalyserGrid::frequencyLabel (1500.0f), "1.5k");

    struct Zoom
    {
        float zoom;
        int step;
        const char* lines;
        const char* labels;
    };
    // The step is 5 below a zoom of 40, 10 at 40 and 90, and 20 at 120; 39.9 and 40 pin the
    // switch. Neither lines nor labels include the bottom edge, so a zoom of 40 stops at -30, and
    // only the labels include the top, written as -0.
    const Zoom zooms[] = {
        {120, 20, "-20 -40 -60 -80 -100", "-0 -20 -40 -60 -80 -100"},
        {90, 10, "-10 -20 -30 -40 -50 -60 -70 -80", "-0 -10 -20 -30 -40 -50 -60 -70 -80"},
        {40, 10, "-10 -20 -30", "-0 -10 -20 -30"},
        {39.9f, 5, "-5 -10 -15 -20 -25 -30 -35", "-0 -5 -10 -15 -20 -25 -30 -35"},
        {30, 5, "-5 -10 -15 -20 -25", "-0 -5 -10 -15 -20 -25"},
    };
    for (auto c : zooms)
    {
        // Negative here and positive in the mapping test: setZoom has to accept either sign and
        // use the magnitude.
        view.setZoom (-c.zoom);
        StringArray lines, labels;
        view.getGrid().forEachLevel (false, [&] (float level)
                                     { lines.add (AnalyserGrid::levelLabel (level)); });
        view.getGrid().forEachLevel (true, [&] (float level)
                                     { labels.add (AnalyserGrid::levelLabel (level)); });
        EXPECT_EQ (view.getGrid().levelStep, c.step) << c.zoom;
        EXPECT_EQ (lines.joinIntoString (" "), c.lines) << c.zoom;
        EXPECT_EQ (labels.joinIntoString (" "), c.labels) << c.zoom;
    }
}

TEST (AnalyserGridTests, LabelsLieOverTheFadeOnlyInMode2AndLayersAreCached)
{
    PluginInstance instance;
    AnalyserView view (instance.getAnalysisEngine());
    view.setBounds (0, 0, 1182, 197);
    view.setColour (0, Colour (0xff0f0a0f));
    view.setColour (1, Colour (0xffffffff));

    // The 50 Hz label sits in the bottom fade.
    const auto labelArea = Rectangle<int> ((int) view.getGrid().xOfFrequency (50.0f) - 12, 197 - 12, 24, 12);
    const auto brightest = [&] (const Image& image)
    {
        int best = 0;
        for (int y = labelArea.getY(); y < labelArea.getBottom(); ++y)
            for (int x = labelArea.getX(); x < labelArea.getRight(); ++x)
                best = jmax (best, (int) (image.getPixelAt (x, y).getBrightness() * 255.0f));
        return best;
    };

    view.setEdgeFadeFlags (true, false, false, false, true);
    view.setEdgeFadeDepth (80);
    EXPECT_EQ (view.getDisplayMode(), 1);
    const auto faded = view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);

    view.setEdgeFadeFlags (true, false, false, false, false);
    view.setEdgeFadeDepth (80);
    EXPECT_EQ (view.getDisplayMode(), 2);
    const auto onTop = view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    EXPECT_GT (brightest (onTop), brightest (faded));

    // Repeated snapshots and a new slope must reuse the rendered layers, since the slope tilts the
    // curves and not the grid. A new zoom moves the level lines and costs exactly one render.
    const auto renders = view.getNumLayerRenders();
    for (int i = 0; i < 3; ++i)
        view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    view.setSlope (3.0f);
    view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (view.getNumLayerRenders(), renders);
    view.setZoom (60.0f);
    view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (view.getNumLayerRenders(), renders + 1);
}

TEST (AnalyserGridTests, LabelsNeverOutgrowTheGridAtAnySize)
{
    PluginInstance instance;
    AnalyserView view (instance.getAnalysisEngine());

    // The analyser's sizes in the editor, and wide and flat ones such as a host once gave it.
    const Point<int> sizes[] = {{1182, 197}, {591, 99}, {1773, 443}, {2364, 788}, {1600, 102}, {2000, 138}, {1600, 222}, {300, 400}};
    for (auto size : sizes)
        for (auto zoom : {30.0f, 60.0f, 90.0f, 120.0f, 99.0f, 39.0f})
        {
            SCOPED_TRACE (size.toString() + " at zoom " + String (zoom));
            view.setZoom (zoom);
            view.setBounds (0, 0, size.x, size.y);
            const auto& grid = view.getGrid();

            // Level labels one step apart do not overlap, nor do the frequency labels side by side.
            const auto levelSpacing = grid.height * (float) grid.levelStep / grid.range;
            EXPECT_LE (grid.labelHeight, levelSpacing);
            const auto frequencySpacing = grid.xOfFrequency (50.0f) - grid.xOfFrequency (20.0f);
            EXPECT_LE (grid.labelWidth, frequencySpacing);
            EXPECT_LE (grid.fontHeight, grid.labelHeight);
            // The level labels' column ends before the first frequency label begins.
            EXPECT_LE (grid.levelLabelX + grid.labelWidth, grid.xOfFrequency (20.0f) - grid.labelWidth / 2.0f);
        }
}

TEST (AnalyserGridTests, ALevelLabelTheBottomWouldCutIsLeftOut)
{
    PluginInstance instance;
    AnalyserView view (instance.getAnalysisEngine());
    view.setColour (0, Colour (0xff000000));
    view.setColour (1, Colour (0xffffffff));
    view.setDisplayMode (0);
    view.setBounds (0, 0, 1182, 197);

    // The label column's bottom rows, below the lowest level line.
    const auto litInLabelColumnBottom = [&view]
    {
        Image image (Image::RGB, view.getWidth(), view.getHeight(), true);
        {
            // The inner scope ends the graphics context before any pixel is read, so that all
            // drawing has reached the image.
            Graphics g (image);
            view.paint (g);
        }
        int lit = 0;
        for (int y = view.getHeight() - 3; y < view.getHeight(); ++y)
            for (int x = 1; x < 27; ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.2f ? 1 : 0;
        return lit;
    };

    // At 41 dB the -40 line lies 5 pixels above the bottom, and its label would hang below it.
    view.setZoom (41.0f);
    EXPECT_EQ (litInLabelColumnBottom(), 0);

    // At 90 dB the lowest label, -80, lies well inside; the column's bottom rows stay dark too.
    view.setZoom (90.0f);
    // The -80 line is at 197 * 80 / 90, about 175. Even a 12.5 pixel label that starts there ends
    // by 188, above the three rows that are counted.
    EXPECT_EQ (litInLabelColumnBottom(), 0);
}
