#include "AnalyserPanelFixture.h"
#include "support/ImageProbe.h"
#include "support/RepaintRecorder.h"
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace juce;
using namespace qvtolm;
using namespace analysertest;

namespace
{
/** The curves alone, in colours a pixel can be told apart by: no grid, labels or fade. */
void showCurvesOnly (AnalyserPanel& view)
{
    view.setColour (0, Colours::black);
    view.setColour (1, Colours::transparentBlack);
    view.setEdgeFadeFlags (false, false, false, false, false);
    view.setDisplayMode (0);
}

Image paintOf (Component& view)
{
    Image image (Image::RGB, view.getWidth(), view.getHeight(), true);
    Graphics g (image);
    view.paintEntireComponent (g, false);
    return image;
}

bool allFinite (const SpectrumAnalyser& analyser, int tap)
{
    const auto* columns = analyser.getColumns (tap);
    return std::all_of (columns, columns + analyser.getNumColumns(), [] (float y)
                        { return std::isfinite (y); });
}
} // namespace

// The engine is fed directly, both taps alike: what is tested is the analyser, not the filter.
struct CurveTest : PanelTest
{
    void SetUp() override
    {
        PanelTest::SetUp();
        set (NonAutomatableParam::analyserSlope, 0.0);
    }

    template <typename Source>
    void push (Source& source, int numBlocks)
    {
        for (int i = 0; i < numBlocks; ++i)
        {
            source.fill (block);
            pushAndDrain (block, block);
            analyser().refresh();
        }
    }

    /** One block to each tap and the analysis steps a worker would make: through the engine, or
        straight into a given worker, past the engine's switch to a new resolution. */
    void pushAndDrain (const AudioBuffer<float>& in, const AudioBuffer<float>& out, AnalysisWorker* worker = nullptr)
    {
        if (worker != nullptr)
        {
            worker->pushSamples (in);
            worker->pushSamples (out);
            while (worker->processOverlap())
            {
            }
            return;
        }

        engine.pushSamples (in);
        engine.pushSamples (out);
        while (engine.getCurrentProcessor()->processOverlap())
        {
        }
    }

    /** The level the Out curve shows at a frequency. */
    float dbAt (float frequency) const
    {
        const auto column = jlimit (0, analyser().getNumColumns() - 1, (int) xOfFrequency (frequency));
        return dbAtY (analyser().getColumns (1)[column]);
    }
};

TEST_F (CurveTest, ASampleThatIsNotFiniteOrOverflowsCountsAsSilenceAndTheCurvesReturn)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    set (NonAutomatableParam::analyserSpeed, 1.0);

    // A finite sample that overflows only some frames leaves others with a level however loud,
    // which is a level like any other: it falls at the fall divisor, which takes longer.
    struct Case
    {
        float bad;
        int blocksToRecover;
    };
    for (auto [bad, blocksToRecover] : {Case{inf, 90}, Case{-inf, 90}, Case{std::numeric_limits<float>::quiet_NaN(), 90}, Case{3.0e38f, 300}})
    {
        Sine sine{1000.0, 0.5};
        push (sine, 60);
        ASSERT_NEAR (dbAt (1000.0f), -6.0f, 1.5f) << bad;

        sine.fill (block);
        block.setSample (0, 100, bad);
        block.setSample (1, 100, bad);
        pushAndDrain (block, block);
        analyser().refresh();

        // Within a second the sine is back where it was, and nothing anywhere is left undefined.
        push (sine, blocksToRecover);
        EXPECT_TRUE (allFinite (analyser(), 0) && allFinite (analyser(), 1)) << bad;
        EXPECT_NEAR (dbAt (1000.0f), -6.0f, 1.5f) << bad;
        EXPECT_LT (dbAt (100.0f), -60.0f) << bad;
    }
}

TEST_F (CurveTest, AReadOfTheOldSizeAfterAResolutionChangeLeavesNoPeakAtARescaledFrequency)
{
    Sine sine{1000.0};
    Sine silence{1000.0, 0.0};

    for (auto [from, to, rescaled] : {std::tuple{8, 10, 250.0f}, std::tuple{10, 8, 4000.0f}})
    {
        set (NonAutomatableParam::analyserResolution, from);
        push (sine, 80);
        ASSERT_EQ (analyser().getHeldFftSize(), 1 << (from + 3));

        // Requested, but before the audio thread switches a tick still reads the old worker.
        set (NonAutomatableParam::analyserResolution, to);
        auto* old = engine.getCurrentProcessor();
        for (int i = 0; i < 24; ++i)
        {
            sine.fill (block);
            pushAndDrain (block, block, old);
            analyser().refresh();
        }
        const auto stale = dbAt (1000.0f);
        ASSERT_GT (stale, -20.0f);

        // Then silence at the new size: the old levels must not show at other frequencies.
        push (silence, 24);
        ASSERT_EQ (analyser().getHeldFftSize(), 1 << (to + 3));
        EXPECT_LT (dbAt (rescaled), stale - 60.0f) << from << " to " << to;
        EXPECT_LT (dbAt (1000.0f), stale - 60.0f) << from << " to " << to;
    }
}

TEST_F (CurveTest, TheOutCurveLiesOverTheInCurveLineIncluded)
{
    showCurvesOnly (*view);
    const auto inFill = Colour (0x60ff0000), inLine = Colour (0xffff4000);
    const auto outFill = Colour (0x8000ff00), outLine = Colour (0xff0000ff);
    view->setFillColour (0, inFill);
    view->setLineColour (0, inLine);
    view->setFillColour (1, outFill);
    view->setLineColour (1, outLine);
    view->setStrokeWidth (0, 5.0f);
    view->setStrokeWidth (1, 1.0f);

    // In 30 dB below Out, so the In line runs inside the Out fill.
    Noise loud (0.5f, true);
    AudioBuffer<float> quiet (2, blockSize);
    for (int i = 0; i < 80; ++i)
    {
        loud.fill (block);
        quiet.makeCopyOf (block, true);
        quiet.applyGain (0.03f);
        pushAndDrain (quiet, block);
        analyser().refresh();
    }

    const auto image = paintOf (*view);
    const auto* in = analyser().getColumns (0);
    const auto* out = analyser().getColumns (1);
    const auto expected = Colours::black.overlaidWith (inFill).overlaidWith (inLine).overlaidWith (outFill);
    const auto belowOut = Colours::black.overlaidWith (inFill).overlaidWith (outFill);

    int checked = 0;
    for (int x = 100; x < view->getWidth() - 100; x += 37)
    {
        const auto y = (int) in[x];
        if (!(out[x] + 4.0f < (float) y - 4.0f && *std::max_element (in + x - 3, in + x + 4) < (float) view->getHeight() - 8.0f))
            continue;
        ++checked;
        const auto onLine = image.getPixelAt (x, y);
        EXPECT_NEAR (onLine.getRed(), expected.getRed(), 3) << x;
        EXPECT_NEAR (onLine.getGreen(), expected.getGreen(), 3) << x;
        EXPECT_NEAR (onLine.getBlue(), expected.getBlue(), 3) << x;

        // Beside the line the two fills are blended once, as before.
        const auto below = image.getPixelAt (x, (int) *std::max_element (in + x - 3, in + x + 4) + 4);
        EXPECT_NEAR (below.getRed(), belowOut.getRed(), 3) << x;
        EXPECT_NEAR (below.getGreen(), belowOut.getGreen(), 3) << x;
    }
    EXPECT_GT (checked, 10);
}

TEST_F (CurveTest, ALineIsAsWideOnASteepFlankAsItsStrokeIsThick)
{
    showCurvesOnly (*view);
    set (NonAutomatableParam::analyserChannel, 1);
    set (NonAutomatableParam::analyserResolution, 10);
    view->setFillColour (1, Colours::transparentBlack);
    view->setLineColour (1, Colours::white);
    Sine sine{1000.0};
    push (sine, 100);

    for (auto stroke : {1.0f, 3.0f, 4.0f})
    {
        view->setStrokeWidth (1, stroke);
        const auto image = paintOf (*view);

        // A row halfway down the tone's left flank crosses the line once: its lit run is the
        // line's width there.
        const auto peak = highestColumn (1);
        const auto row = (int) (analyser().getColumns (1)[peak] + (float) view->getHeight() * 0.4f);
        int run = 0, longest = 0;
        for (int x = peak - 60; x <= peak; ++x)
        {
            run = image.getPixelAt (x, row).getBrightness() > 0.5f ? run + 1 : 0;
            longest = std::max (longest, run);
        }
        EXPECT_GE ((float) longest, stroke - 1.0f) << stroke;
        EXPECT_LE ((float) longest, stroke + 2.0f) << stroke;

        // Where it is flat, it is as thick as its stroke.
        int thickness = 0;
        const auto flat = (int) xOfFrequency (40.0f);
        for (int y = 0; y < view->getHeight(); ++y)
            thickness += image.getPixelAt (flat, y).getBrightness() > 0.5f ? 1 : 0;
        EXPECT_NEAR ((float) thickness, stroke, 1.0f) << stroke;
    }
}

TEST_F (CurveTest, SmoothingStartsOnTheLevelFloorSoSilenceShowsNothingFalling)
{
    struct Case
    {
        double zoom, slope;
    };
    for (auto c : {Case{-120.0, 6.0}, Case{-120.0, 3.0}, Case{-90.0, 0.0}, Case{-60.0, 6.0}})
    {
        set (NonAutomatableParam::analyserZoom, c.zoom);
        set (NonAutomatableParam::analyserSlope, c.slope);
        for (auto on : {true, false})
        {
            // Switching on and a new resolution both start from there.
            if (on)
                set (NonAutomatableParam::analyserOnOff, true);
            else
                set (NonAutomatableParam::analyserResolution, 9);
            analyser().refresh();
            set (NonAutomatableParam::analyserOnOff, false);

            const auto* columns = analyser().getColumns (1);
            const auto highest = *std::min_element (columns, columns + analyser().getNumColumns());
            EXPECT_GE (highest, (float) view->getHeight() - 0.5f) << c.zoom << " " << c.slope << " " << on;
            set (NonAutomatableParam::analyserResolution, 8);
        }
    }
}

TEST_F (CurveTest, ATickThatChangesNothingOnScreenRepaintsNothing)
{
    view->setVisible (true);
    auto& recorder = qvtest::RepaintRecorder::installOn (*view);
    set (NonAutomatableParam::analyserSpeed, 1.0);
    Sine sine{1000.0};
    Sine silence{1000.0, 0.0};

    int firstNewSpectrum = -1, firstRepaint = -1;
    const auto repaintsOver = [&] (auto& source, int numBlocks)
    {
        recorder.clear();
        int repaints = 0;
        firstNewSpectrum = firstRepaint = -1;
        for (int i = 0; i < numBlocks; ++i)
        {
            source.fill (block);
            pushAndDrain (block, block);
            if (firstNewSpectrum < 0 && engine.getCurrentProcessor()->hasNewData())
                firstNewSpectrum = i;
            analyser().refresh();
            if (!recorder.requests.isEmpty() && repaints++ == 0)
                firstRepaint = i;
            recorder.clear();
        }
        return repaints;
    };

    // A level floor of its own; the first ticks after a restart show silence where it settles.
    set (NonAutomatableParam::analyserResolution, 9);
    EXPECT_LE (repaintsOver (silence, 20), 1) << "silence from the start is settled at once";

    EXPECT_GE (repaintsOver (sine, 20), 15);
    EXPECT_GE (firstNewSpectrum, 0);
    EXPECT_EQ (firstRepaint, firstNewSpectrum) << "audio shows within one tick";
    repaintsOver (silence, 300);
    EXPECT_EQ (repaintsOver (silence, 20), 0) << "fallen to the floor and settled";

    // Whatever changes the look is shown at the next tick.
    view->setLineColour (1, Colours::red);
    EXPECT_EQ (repaintsOver (silence, 3), 1);
    view->setStrokeWidth (0, 3.0f);
    EXPECT_EQ (repaintsOver (silence, 3), 1);
    set (NonAutomatableParam::analyserChannel, 1);
    repaintsOver (silence, 1);
    set (NonAutomatableParam::analyserChannel, 2);
    EXPECT_GE (repaintsOver (silence, 3), 1);

    // Frozen, a curve held after the audio stops does not change.
    EXPECT_GE (repaintsOver (sine, 40), 39);
    set (NonAutomatableParam::analyserFreeze, true);
    // Where the tone's end spread in the last frames that hold it, levels rise, halving the way
    // each tick, until they stand.
    repaintsOver (silence, 30);
    EXPECT_EQ (repaintsOver (silence, 20), 0);

    // A held curve whose levels stand still moves with the slope and the size of the view.
    const std::vector<float> held (analyser().getColumns (1), analyser().getColumns (1) + analyser().getNumColumns());
    set (NonAutomatableParam::analyserSlope, 3.0);
    EXPECT_EQ (repaintsOver (silence, 3), 1);
    const auto column = (int) xOfFrequency (250.0f);
    EXPECT_NEAR (analyser().getColumns (1)[column] - held[(size_t) column], 6.0f * (float) view->getHeight() / zoom(), 1.0f);
    const auto peakBefore = held[(size_t) (int) xOfFrequency (1000.0f)];
    view->setSize (900, view->getHeight());
    EXPECT_EQ (repaintsOver (silence, 3), 1);
    EXPECT_EQ (analyser().getNumColumns(), 900);
    EXPECT_NEAR (analyser().getColumns (1)[(int) xOfFrequency (1000.0f)], peakBefore, 3.0f) << "1 kHz is the slope's pivot";
    set (NonAutomatableParam::analyserFreeze, false);
    EXPECT_EQ (repaintsOver (silence, 20), 20) << "released, it falls";
}

TEST_F (CurveTest, RepaintingOnlyTheAreasAskedForGivesTheFullPictureAndSparesMostOfTheView)
{
    view->setVisible (true);
    auto& recorder = qvtest::RepaintRecorder::installOn (*view);
    set (NonAutomatableParam::analyserSpeed, 1.0);
    setParam (Param::hiBoost, 8.0f); // In and Out apart

    for (const auto stroke : {1.0f, 3.0f})
    {
        view->setStrokeWidth (0, stroke);
        view->setStrokeWidth (1, stroke);
        Noise noise (0.3f, true);
        feed (noise, 40);
        auto screen = paintOf (*view);
        recorder.clear();

        double repainted = 0.0;
        for (int tick = 0; tick < 40; ++tick)
        {
            feed (noise, 1);
            for (const auto& area : recorder.areas)
                repainted += (double) area.getWidth() * area.getHeight();
            recorder.paintPendingInto (screen);
            ASSERT_TRUE (qvtest::samePixels (screen, paintOf (*view))) << "stroke " << stroke << ", tick " << tick;
        }

        const auto viewArea = (double) view->getWidth() * view->getHeight();
        EXPECT_GT (repainted, 0.0) << "noise moves the curves";
        EXPECT_LT (repainted / (40.0 * viewArea), 0.5) << "stroke " << stroke;
    }
}

TEST_F (CurveTest, TheFillsAreEvenAtEveryScale)
{
    // The window's scale, or a host's content scale, maps columns onto device pixels that two
    // columns may share. Placed in a window at an odd position, so that the view's origin lies
    // inside a device pixel too.
    showCurvesOnly (*view);
    Noise noise (0.3f, true);
    feed (noise, 60);
    const auto* in = analyser().getColumns (0);
    const auto* out = analyser().getColumns (1);

    Component window;
    window.setSize (view->getWidth() + 20, view->getHeight());
    window.addAndMakeVisible (*view);

    for (const auto scale : {1.0f, 1.25f, 1.5f, 2.0f, 0.8f})
        for (const auto x : {0, 3})
        {
            SCOPED_TRACE (testing::Message() << "scale " << scale << ", view at " << x);
            view->setTopLeftPosition (x, 0);
            Image image (Image::RGB, (int) std::ceil ((float) window.getWidth() * scale), (int) std::ceil ((float) window.getHeight() * scale), true);
            {
                Graphics g (image);
                g.addTransform (AffineTransform::scale (scale));
                window.paintEntireComponent (g, false);
            }

            // A row of device pixels well below both curves, where both fills lie, over the
            // columns where it is.
            const auto row = (float) view->getHeight() - 4.0f;
            std::map<uint32, int> colours;
            int checked = 0;
            for (int deviceX = 0; deviceX < image.getWidth(); ++deviceX)
            {
                const auto column = (int) (((float) deviceX + 0.5f) / scale) - x;
                if (column < 2 || column >= view->getWidth() - 2)
                    continue;
                if (*std::max_element (in + column - 2, in + column + 3) > row - 4.0f || *std::max_element (out + column - 2, out + column + 3) > row - 4.0f)
                    continue;
                ++colours[image.getPixelAt (deviceX, (int) (row * scale)).getARGB()];
                ++checked;
            }
            EXPECT_GT ((float) checked, (float) view->getWidth() * scale / 2.0f);
            EXPECT_EQ (colours.size(), 1u) << "colours in the fill: " << colours.size();
        }

    window.removeChildComponent (view.get());
}

TEST_F (CurveTest, TheEdgeFadeDarkensEvenlyTowardsTheEdgeAtEveryScale)
{
    // A bright fill under a bottom fade to the black background: down a device column the
    // fade only ever darkens, a row blended twice would stand out darker than the next.
    showCurvesOnly (*view);
    view->setFillColour (0, Colours::transparentBlack);
    view->setLineColour (0, Colours::transparentBlack);
    view->setFillColour (1, Colours::white);
    view->setLineColour (1, Colours::transparentBlack);
    view->setEdgeFadeFlags (true, false, false, false, false);
    view->setEdgeFadeDepth (60);
    Noise noise (0.5f);
    feed (noise, 60);
    const auto column = (int) xOfFrequency (1000.0f);
    ASSERT_LT (analyser().getColumns (1)[column], (float) view->getHeight() - 80.0f);

    Component window;
    window.setSize (view->getWidth(), view->getHeight() + 10);
    window.addAndMakeVisible (*view);

    for (const auto scale : {1.0f, 1.25f, 1.5f, 2.0f})
        for (const auto y : {0, 3})
        {
            SCOPED_TRACE (testing::Message() << "scale " << scale << ", view at " << y);
            view->setTopLeftPosition (0, y);
            Image image (Image::RGB, (int) std::ceil ((float) window.getWidth() * scale), (int) std::ceil ((float) window.getHeight() * scale), true);
            {
                Graphics g (image);
                g.addTransform (AffineTransform::scale (scale));
                window.paintEntireComponent (g, false);
            }

            const auto deviceX = (int) (((float) column + 0.5f) * scale);
            const auto from = (int) std::ceil ((float) (y + view->getHeight() - 60) * scale);
            const auto to = (int) std::floor ((float) (y + view->getHeight()) * scale);
            auto previous = 256;
            for (int deviceY = from; deviceY < to; ++deviceY)
            {
                const auto level = (int) image.getPixelAt (deviceX, deviceY).getGreen();
                EXPECT_LE (level, previous) << "device row " << deviceY;
                previous = level;
            }
        }

    window.removeChildComponent (view.get());
}
