#include "analyser/SpectrumAnalyser.h"

#include "analyser/DevicePixelGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace qvtolm
{

namespace
{
// Tangent factor at the low end of the curve, in force until two points lie less than 2.1 units
// apart.
constexpr float startTension = 0.14f;
constexpr float silentDb = -250.0f;

// A column that moves less than this shows no change: the renderer resolves 1/256 of a pixel.
constexpr float invisibleChange = 1.0f / 256.0f;

// Zero, negative, infinite and NaN values all fail; a caller then keeps the values it had.
bool isUsableSize (float value)
{
    return std::isfinite (value) && value > 0.0f;
}
} // namespace

SpectrumAnalyser::SpectrumAnalyser (AnalysisEngine& engineToUse, juce::Component& viewToRepaint)
    : engine (engineToUse)
    , view (viewToRepaint)
{
    sampleRate = (float) engine.getSampleRate();
    setEnabledFlags (engine.getTapCount());

    // The largest order comes first, so the calls for 12 down to 9 find buffers that are big
    // enough and return at once.
    for (int order = 13; order >= 9; --order)
        prepareBuffers (order, engine.getTapCount(), engine.getOverlap());

    // Registered once the buffers exist, because prepare works on them.
    engine.setAnalyser (this);
    prepare (sampleRate);
    setSize (400, 250);
    setFrequencyRange (10.0f, 30000.0f);
}

SpectrumAnalyser::~SpectrumAnalyser()
{
    // The workers and the timer stop before the members go. The engine's pointer is cleared only
    // if it still names this object, so another analyser registered in the meantime stays
    // registered.
    engine.stopCurrent();
    stopTimer();

    if (engine.getAnalyser() == this)
        engine.setAnalyser (nullptr);
}

void SpectrumAnalyser::setEnabledFlags (int count)
{
    // An atomic can be neither copied nor moved, so each flag lives behind a pointer that the
    // vector can move when it grows.
    tapEnabled.clear();
    for (int t = 0; t < count; ++t)
        tapEnabled.push_back (std::make_unique<std::atomic<bool>> (true));
}

// Allocates for half the engine's largest FFT size, so a later switch of resolution only refills
// tables. A call with the same taps and overlap and no larger order changes nothing. Otherwise the
// taps are made anew, which also puts their colours, stroke widths and modes back to the defaults.
void SpectrumAnalyser::prepareBuffers (const int& order, const int& numTaps, const int& overlap)
{
    if (order <= bufferOrder && numTaps == bufferTaps && overlap == bufferOverlap)
        return;

    bufferOrder = order;
    bufferTaps = numTaps;
    bufferOverlap = overlap;

    const auto m = juce::jmax (1, engine.getLargestSize() / 2);
    taps.clear();
    spectra.clear();
    taps.resize ((size_t) juce::jmax (0, numTaps));

    for (auto& tap : taps)
    {
        spectra.emplace_back (1, m);
        spectra.back().clear();
        // A cubic takes seven floats in a path, a marker and six coordinates, and there is less
        // than one cubic per bin.
        tap.path.preallocateSpace (7 * m);
        tap.smoothing.assign ((size_t) m, levelToY (levelFloor));
        tap.columns.assign ((size_t) juce::jmax (1, numColumns), floorY);
        tap.shownColumns.assign ((size_t) juce::jmax (1, numColumns), floorY);
        tap.lineSpans.assign ((size_t) juce::jmax (1, numColumns), {});
    }

    xTable.assign ((size_t) m, 0.0f);
    plusGain.assign ((size_t) m, 1.0f);
    minusGain.assign ((size_t) m, 1.0f);
    curveBins.reserve ((size_t) m);
    rebuildCurveBins();

    if (auto* processor = engine.getCurrentProcessor())
        adoptSpectrumSize (processor->getFftSize(), sampleRate);
    else
        adoptSpectrumSize (engine.getFftSize(), sampleRate);
}

// Takes a new sample rate and starts again from silence, since the old levels were measured at
// other bin frequencies. An unusable rate leaves everything as it was.
void SpectrumAnalyser::prepare (const float& rate)
{
    if (!isUsableSize (rate))
        return;

    sampleRate = rate;

    // What the buffers hold from now on comes from the current processor at this rate.
    const auto* processor = engine.getCurrentProcessor();
    adoptSpectrumSize (processor != nullptr ? processor->getFftSize() : engine.getFftSize(), rate);
    resetSpectraAndSmoothing();
}

void SpectrumAnalyser::adoptSpectrumSize (int fftSize, double rate)
{
    // Written as a negated comparison so that a NaN rate is refused too.
    if (fftSize <= 0 || !(rate > 0.0))
        return;

    heldFftSize = fftSize;
    heldSampleRate = rate;
    rebuildBinTables();
    updatePlotSize();
}

void SpectrumAnalyser::rebuildBinTables()
{
    ++geometryVersion;
    // At 48000 Hz and 2048 points a bin is 23.4375 Hz wide. The normalisation is then 2 / 2048, so
    // a magnitude of 1024 becomes 1, which is 0 dB.
    binWidth = (float) (heldSampleRate / heldFftSize);
    normalisation = 2.0f / (float) heldFftSize;

    if (!xTable.empty())
    {
        // Bin 0 is 0 Hz, whose logarithm is minus infinity, so it takes its position from getX0
        // instead of the formula.
        xTable[0] = getX0();
        for (size_t b = 1; b < xTable.size(); ++b)
            xTable[b] = std::log ((float) b * binWidth / minimumFrequency) * unitsPerLn;
    }

    rebuildCurveBins();
}

void SpectrumAnalyser::rebuildCurveBins()
{
    // Bins closer than the merge distance to the last point are merged into the next one, so
    // which bins carry a point depends on their x alone. Within the reserved capacity.
    curveNumBins = juce::jmin (heldFftSize / 2, (int) xTable.size());
    // Bins crowd together as frequency rises: at 50 units per ln, bins 100 and 101 are about 0.5
    // units apart. After the loop curveEndsMerged tells whether the last bin was left without a
    // point, in which case buildCurve adds a closing line to it.
    curveBins.clear();
    curveEndsMerged = false;

    // Bins 0, 1 and 2 always carry their own points and start the curve; with fewer there is
    // nothing to draw.
    if (curveNumBins < 3)
        return;

    auto lastX = xTable[2];
    for (int bin = 3; bin < curveNumBins; ++bin)
    {
        const auto x = xTable[(size_t) bin];
        curveEndsMerged = x - lastX < mergeDistance;
        if (curveEndsMerged)
            continue;

        curveBins.push_back (bin);
        lastX = x;
    }
}

void SpectrumAnalyser::updatePlotSize()
{
    if (curvePlot == nullptr || heldFftSize <= 0)
        return;

    // The setters are called only for a value that differs, so an unchanged plot is left alone.
    if (curvePlot->getSampleRate() != heldSampleRate)
        curvePlot->setSampleRate (heldSampleRate);
    if (curvePlot->getNumPoints() != heldFftSize)
        curvePlot->setNumPoints (heldFftSize);

    // Makes the stored count differ from the plot's own, so the next refresh rebuilds the gain
    // tables for the new bins.
    plotRecomputations = -1;
}

void SpectrumAnalyser::rebuildGainTables()
{
    // Validity and recomputation count are remembered here, and refresh compares them with the
    // plot to see whether the tables are out of date.
    plotWasValid = curvePlot != nullptr && curvePlot->isValid();
    plotRecomputations = curvePlot != nullptr ? curvePlot->getNumRecomputations() : -1;

    // A plot with another number of points has other frequencies at the same bin index, so its
    // gains are not used and both tables stay at 1.
    const auto usable = plotWasValid && curvePlot->getNumPoints() == heldFftSize;

    for (size_t b = 0; b < plusGain.size(); ++b)
    {
        // Adding the response in dB is multiplying the magnitude by its gain.
        const auto db = usable ? curvePlot->getMagnitudeDb ((int) b) : 0.0;
        // A response of +6 dB gives a plus gain of about 1.995 and a minus gain of about 0.501.
        plusGain[b] = usable ? (float) std::pow (10.0, db / 20.0) : 1.0f;
        minusGain[b] = usable ? (float) std::pow (10.0, -db / 20.0) : 1.0f;
    }
}

void SpectrumAnalyser::resetSpectraAndSmoothing()
{
    for (auto& spectrum : spectra)
        spectrum.clear();

    resetSmoothing();
}

void SpectrumAnalyser::resetSmoothing()
{
    // Silence lies on the level floor: starting anywhere above it would show a falling line.
    const auto start = levelToY (levelFloor);
    for (auto& tap : taps)
        std::fill (tap.smoothing.begin(), tap.smoothing.end(), start);
}

void SpectrumAnalyser::setResolution (const int& resolutionIndex)
{
    resolution = resolutionIndex;
    engine.setResolutionIndex (resolutionIndex);
    resetSpectraAndSmoothing();
    // The fall divisor depends on the resolution as well as the speed, so the same speed is
    // applied again.
    setSpeed (speed);
}

// Maps a speed from 0 to 1 to the divisor of a falling level; a larger divisor falls more slowly.
// For index 8, speed 0 gives 160, speed 0.75 gives 51.25 and speed 1 gives 15. An index outside 6
// to 10 gives no value, and setSpeed then keeps the divisor it had.
std::optional<float> SpectrumAnalyser::fallDivisorFor (int resolutionIndex, float s)
{
    switch (resolutionIndex)
    {
        case 6:
            return (1.0f - s) * 145.0f + 15.0f;
        case 7:
            return (1.0f - s) * 148.0f + 12.0f;
        case 8:
            return (1.0f - s) * 145.0f + 15.0f;
        case 9:
            return (1.0f - s) * 127.0f + 13.0f;
        case 10:
            return (1.0f - s) * 135.0f + 15.0f;
        default:
            return std::nullopt;
    }
}

void SpectrumAnalyser::setSpeed (const float& newSpeed)
{
    speed = std::isfinite (newSpeed) ? juce::jlimit (0.0f, 1.0f, newSpeed) : 0.75f;

    if (const auto divisor = fallDivisorFor (resolution, speed))
        fallDivisor = *divisor;
}

// Switching on first takes over a sample rate that arrived in the meantime, then drops the old
// levels, so the curve rises from the floor instead of continuing from where it stopped. The
// workers start before the timer that reads their results.
void SpectrumAnalyser::setEnabled (const bool& shouldBeOn)
{
    enabled = shouldBeOn;

    if (!shouldBeOn)
    {
        stopTimer();
        engine.stopCurrent();
        return;
    }

    if (engine.takePendingPrepare())
        prepare ((float) engine.getSampleRate());

    resetSmoothing();
    engine.startCurrent();
    startTimer (refreshIntervalMs);
}

void SpectrumAnalyser::timerCallback()
{
    // A hidden panel costs nothing; its next paint starts the timer again. Not isShowing(): it
    // asks the window system whether the window is minimised, a round trip each tick on Linux.
    if (!viewIsInAWindow())
    {
        stopTimer();
        return;
    }

    refresh();
}

bool SpectrumAnalyser::viewIsInAWindow() const
{
    const juce::Component* component = &view;
    for (; component->getParentComponent() != nullptr; component = component->getParentComponent())
        if (!component->isVisible())
            return false;

    return component->isVisible() && component->isOnDesktop();
}

bool SpectrumAnalyser::holdForMinimisedWindow()
{
    // A minimised window still paints what it is asked to, so curves that move would cost their
    // paints unseen. A settled analyser repaints nothing and so never asks.
    if (ticksSinceMinimisedCheck < minimisedCheckTicks)
        return false;

    ticksSinceMinimisedCheck = 0;
    auto* peer = view.getPeer();
    if (peer == nullptr || !peer->isMinimised())
        return false;

    // What was not shown is shown in full once the window is painted again.
    appearanceChanged = true;
    stopTimer();
    return true;
}

void SpectrumAnalyser::resumeIfSuspended()
{
    if (enabled && !isTimerRunning())
    {
        startTimer (refreshIntervalMs);
        ticksSinceMinimisedCheck = minimisedCheckTicks;
    }
}

void SpectrumAnalyser::setTapEnabled (const int& tap, const bool& shouldBeEnabled)
{
    // The flag decides whether the curve is shown. Refresh goes on smoothing and building the
    // curve of a disabled tap. An index out of range is ignored.
    if (juce::isPositiveAndBelow (tap, (int) tapEnabled.size()))
        tapEnabled[(size_t) tap]->store (shouldBeEnabled);
}

bool SpectrumAnalyser::isShown (size_t tap) const
{
    // A path is empty until the first buildCurve, so a new tap is not shown before it has a curve.
    // The enabled check comes first and also rejects an index without a flag.
    return isTapEnabled ((int) tap) && !taps[tap].path.isEmpty();
}

bool SpectrumAnalyser::isTapEnabled (int tap) const
{
    return juce::isPositiveAndBelow (tap, (int) tapEnabled.size()) && tapEnabled[(size_t) tap]->load();
}

// Mode 0 shows the spectrum as measured, 1 multiplies it by the curve plot's gain and 2 divides it
// by that gain. Other modes are ignored.
void SpectrumAnalyser::setTapMode (const int& tap, const int& mode)
{
    if (juce::isPositiveAndBelow (tap, (int) taps.size()) && juce::isPositiveAndBelow (mode, 3))
        taps[(size_t) tap].mode = mode;
}

int SpectrumAnalyser::getTapMode (int tap) const
{
    return juce::isPositiveAndBelow (tap, (int) taps.size()) ? taps[(size_t) tap].mode : 0;
}

// Takes ownership of the plot. Deferred recomputation is set before the rate and size, and one
// refreshCurve follows them. Null removes the plot and brings the gain tables back to 1.
void SpectrumAnalyser::setCurvePlot (std::unique_ptr<FilterSpectralPlot> plot)
{
    curvePlot = std::move (plot);

    if (curvePlot != nullptr)
    {
        curvePlot->setDeferredRecompute (true);
        updatePlotSize();
        curvePlot->refreshCurve();
    }

    rebuildGainTables();
}

// Sets the base coordinate system, in which bin positions and levels are stored, and makes the
// view the same size until setViewSize gives another. The column buffers are not resized here.
void SpectrumAnalyser::setSize (const int& newWidth, const int& newHeight)
{
    if (newWidth <= 0 || newHeight <= 0)
        return;

    baseWidth = width = (float) newWidth;
    baseHeight = height = (float) newHeight;
    unitsPerDb = baseHeight / zoomRange;
    topOffset = unitsPerDb * topLevel;
    // Two pixels below the view, so that the closing edge of a curve's path is out of sight.
    floorY = height + 2.0f;
    setFrequencyRange (minimumFrequency, maximumFrequency);
}

void SpectrumAnalyser::setFrequencyRange (const float& minimum, const float& maximum)
{
    if (!std::isfinite (minimum) || !std::isfinite (maximum) || !(minimum > 0.0f) || !(maximum > minimum))
        return;

    minimumFrequency = minimum;
    maximumFrequency = maximum;
    // With 400 units from 10 Hz to 30 kHz, ln 3000 is about 8.006, which gives 49.96 units per ln.
    // 1 kHz then lies at x = 230.1 and an octave is 34.6 units wide.
    unitsPerLn = baseWidth / std::log (maximum / minimum);
    xOf1kHz = std::log (1000.0f / minimum) * unitsPerLn;
    unitsPerOctave = std::log (2.0f) * unitsPerLn;
    rebuildBinTables();
    updateTransform();
}

// Changes only the scale from base units to pixels, so the smoothed levels carry on. There is one
// column per pixel, with a partial pixel rounded up: a width of 400.5 gives 401 columns. The
// columns lie at the floor until the next refresh, and updateTransform makes it rebuild them.
void SpectrumAnalyser::setViewSize (float newWidth, float newHeight)
{
    if (!isUsableSize (newWidth) || !isUsableSize (newHeight))
        return;

    width = newWidth;
    height = newHeight;
    floorY = height + 2.0f;
    numColumns = (int) std::ceil (newWidth);

    for (auto& tap : taps)
    {
        tap.columns.assign ((size_t) numColumns, floorY);
        tap.shownColumns.assign ((size_t) numColumns, floorY);
        tap.lineSpans.assign ((size_t) numColumns, {});
    }

    appearanceChanged = true;
    updateTransform();
}

void SpectrumAnalyser::setZoom (float range)
{
    // The sign is dropped, so -90 and 90 both show 90 dB below the top level. Zero would divide by
    // zero and is refused.
    const auto z = std::abs (range);
    if (!std::isfinite (z) || z == 0.0f)
        return;

    bottomLevel = topLevel - z;
    zoomRange = topLevel - bottomLevel;
    unitsPerDb = baseHeight / zoomRange;
    topOffset = unitsPerDb * topLevel;
    appearanceChanged = true;
    updateTransform();
    updateLevelFloor();
}

void SpectrumAnalyser::setSlope (float dbPerOctave)
{
    if (!std::isfinite (dbPerOctave))
        return;

    // Stored negated because y grows downwards: a positive slope must make y smaller as frequency
    // rises, which lifts the treble.
    slope = -dbPerOctave;
    appearanceChanged = true;
    updateTransform();
    updateLevelFloor();
}

void SpectrumAnalyser::updateLevelFloor()
{
    // The slope can lift a level into view far from 1 kHz, so silence is placed that much lower.
    // At 3 dB per octave this is 20 dB, enough for 6.67 octaves; from 1 kHz down to 10 Hz there
    // are 6.64.
    levelFloor = bottomLevel - std::abs (slope) * 40.0f / 6.0f;
}

void SpectrumAnalyser::updateTransform()
{
    ++geometryVersion;
    const auto sx = width / baseWidth;
    const auto sy = height / baseHeight;
    // The tilt in y units per x unit, zero at 1 kHz. Without it a level comes out at (top level -
    // dB) * units per dB, so the top level lies at y = 0 and the bottom level at the base height.
    const auto q = slope * unitsPerDb / unitsPerOctave;

    // x' = sx x, y' = sy (q (x - x of 1 kHz) + (span / zoom) y + top offset)
    transform = juce::AffineTransform (sx, 0.0f, 0.0f, sy * q, sy * mapSpan / zoomRange, sy * (topOffset - q * xOf1kHz));
}

void SpectrumAnalyser::setLineColour (const int& tap, juce::Colour colour)
{
    if (juce::isPositiveAndBelow (tap, (int) taps.size()))
    {
        taps[(size_t) tap].lineColour = colour;
        appearanceChanged = true;
    }
}

void SpectrumAnalyser::setFillColour (const int& tap, juce::Colour colour)
{
    if (juce::isPositiveAndBelow (tap, (int) taps.size()))
    {
        taps[(size_t) tap].fillColour = colour;
        appearanceChanged = true;
    }
}

void SpectrumAnalyser::setStrokeWidth (const int& tap, const float& strokeWidth)
{
    if (juce::isPositiveAndBelow (tap, (int) taps.size()) && std::isfinite (strokeWidth))
    {
        // A negative width becomes 0, which draws no line and leaves just the fill.
        taps[(size_t) tap].strokeWidth = juce::jmax (0.0f, strokeWidth);
        appearanceChanged = true;
    }
}

float SpectrumAnalyser::getStrokeWidth (int tap) const
{
    return juce::isPositiveAndBelow (tap, (int) taps.size()) ? taps[(size_t) tap].strokeWidth : 0.0f;
}

juce::Colour SpectrumAnalyser::getLineColour (int tap) const
{
    return juce::isPositiveAndBelow (tap, (int) taps.size()) ? taps[(size_t) tap].lineColour : juce::Colour();
}

juce::Colour SpectrumAnalyser::getFillColour (int tap) const
{
    return juce::isPositiveAndBelow (tap, (int) taps.size()) ? taps[(size_t) tap].fillColour : juce::Colour();
}

float SpectrumAnalyser::getX0() const
{
    // When bin 1 lies below the minimum frequency, bin 0 shares its negative x, left of the view.
    // With bins of 5.86 Hz and a minimum of 10 Hz that is about -26.7 at 49.96 units per ln.
    // Otherwise the curve starts at the left edge.
    return binWidth >= minimumFrequency ? 0.0f : std::log (binWidth / minimumFrequency) * unitsPerLn;
}

float SpectrumAnalyser::binToX (int bin) const
{
    if (juce::isPositiveAndBelow (bin, (int) xTable.size()))
        return xTable[(size_t) bin];

    return std::log ((float) bin * binWidth / minimumFrequency) * unitsPerLn;
}

float SpectrumAnalyser::levelToY (float db) const
{
    // 0 dB maps to 0 and -mapSpan to the base height, so a louder level has a smaller y. Zoom and
    // slope are absent, which lets smoothed values outlive a change of either.
    return (db + mapSpan) * (0.0f - baseHeight) / mapSpan + baseHeight;
}

float SpectrumAnalyser::levelOfMagnitude (float magnitude) const
{
    // A transform that overflowed (or had a sample that was not finite) counts as silence: one
    // infinite level would make every smoothed value NaN for good.
    const auto v = normalisation * magnitude;
    const auto db = v > 0.0f && std::isfinite (v) ? juce::jmax (20.0f * std::log10 (v), silentDb) : silentDb;
    return juce::jmax (levelFloor, db);
}

// Moves a level a fraction of the way to its new value, once per refresh. With a fall divisor of
// 51.25, a level 100 units too high falls by about 1.95 in the first step. Freeze stops the falls
// alone, so louder levels still push the curve up and it holds its peaks.
float SpectrumAnalyser::smoothLevel (int tap, int bin, float y)
{
    auto& s = taps[(size_t) tap].smoothing[(size_t) bin];

    if (s > y)
        s += (y - s) / riseDivisor;
    else if (!freeze.load())
        s += (y - s) / fallDivisor;

    return s;
}

const juce::Path& SpectrumAnalyser::getPath (int tap) const
{
    // Static, so the returned reference stays valid for an index out of range.
    static const juce::Path empty;
    return juce::isPositiveAndBelow (tap, (int) taps.size()) ? taps[(size_t) tap].path : empty;
}

const float* SpectrumAnalyser::getColumns (int tap) const
{
    // Points into the tap's own buffer, so setViewSize or newly prepared buffers can make it
    // invalid.
    return juce::isPositiveAndBelow (tap, (int) taps.size()) ? taps[(size_t) tap].columns.data() : nullptr;
}

void SpectrumAnalyser::refresh()
{
    ticksSinceMinimisedCheck = juce::jmin (ticksSinceMinimisedCheck + 1, minimisedCheckTicks);

    if (engine.takePendingPrepare())
        prepare ((float) engine.getSampleRate());

    engine.carryOutSwitch();

    // Smoothed levels of another size belong to other frequencies: they would show at rescaled ones.
    if (const auto read = engine.readSpectrum (spectra))
        if (read.fftSize != heldFftSize || read.sampleRate != heldSampleRate)
        {
            if (read.fftSize != heldFftSize)
                resetSmoothing();
            adoptSpectrumSize (read.fftSize, read.sampleRate);
        }

    if (curvePlot != nullptr)
    {
        curvePlot->refreshCurve();
        if (curvePlot->getNumRecomputations() != plotRecomputations || curvePlot->isValid() != plotWasValid)
            rebuildGainTables();
    }

    if (curveNumBins >= 3)
        for (size_t t = 0; t < taps.size(); ++t)
            buildCurve (taps[t], (int) t);

    repaintShownChange();
}

void SpectrumAnalyser::repaintShownChange()
{
    auto all = appearanceChanged;
    appearanceChanged = false;

    for (size_t t = 0; t < taps.size(); ++t)
    {
        const auto shown = isShown (t);
        all = all || shown != taps[t].wasShown;
        taps[t].wasShown = shown;
    }

    if (all)
    {
        if (holdForMinimisedWindow())
            return;

        for (auto& tap : taps)
        {
            tap.rebuilt = false;
            std::copy (tap.columns.begin(), tap.columns.end(), tap.shownColumns.begin());
        }
        view.repaint();
        return;
    }

    // A pixel changes only where a curve's fill edge or line crosses it, so a block of columns
    // needs only the band its curves span, before and after, widened by the lines; the fills
    // below and the grid are the same as on screen. A column's line reaches its neighbours.
    constexpr int maxBlocks = 16;
    const auto blockWidth = juce::jmax (64, (numColumns + maxBlocks - 1) / maxBlocks);
    float bandTop[maxBlocks], bandEnd[maxBlocks];
    bool dirty[maxBlocks] = {};
    std::fill (std::begin (bandTop), std::end (bandTop), std::numeric_limits<float>::max());
    std::fill (std::begin (bandEnd), std::end (bandEnd), std::numeric_limits<float>::lowest());

    for (size_t t = 0; t < taps.size(); ++t)
    {
        auto& tap = taps[t];

        // Columns not rebuilt since the last look compare as they did then.
        if (!std::exchange (tap.rebuilt, false) || !tap.wasShown)
            continue;

        // What lies beyond the top or bottom edge by more than the line's half width is not seen.
        const auto margin = tap.strokeWidth * 0.5f + 1.0f;
        const auto visible = [&] (float y)
        { return juce::jlimit (-margin, height + margin, y); };
        const auto reach = (int) std::ceil (juce::jmax (0.5f, tap.strokeWidth * 0.5f)) + 1;
        const auto widening = tap.strokeWidth * 0.5f + 2.0f;

        for (int block = 0; block * blockWidth < numColumns; ++block)
        {
            const auto from = juce::jmax (0, block * blockWidth - reach);
            const auto to = juce::jmin (numColumns, (block + 1) * blockWidth + reach);
            auto moved = false;
            auto low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();

            for (int c = from; c < to; ++c)
            {
                const auto now = visible (tap.columns[(size_t) c]);
                const auto before = visible (tap.shownColumns[(size_t) c]);
                moved = moved || std::abs (now - before) > invisibleChange;
                low = juce::jmin (low, now, before);
                high = juce::jmax (high, now, before);
            }

            if (!moved)
                continue;

            dirty[block] = true;
            bandTop[block] = juce::jmin (bandTop[block], low - widening);
            bandEnd[block] = juce::jmax (bandEnd[block], high + widening);
        }
    }

    if (std::none_of (std::begin (dirty), std::end (dirty), [] (bool d)
                      { return d; }) ||
        holdForMinimisedWindow())
        return;

    for (int block = 0; block * blockWidth < numColumns; ++block)
    {
        if (!dirty[block])
            continue;

        // The reference moves only where the view repaints, so changes too small to see add
        // up until they show.
        const auto first = block * blockWidth;
        const auto last = juce::jmin (numColumns, first + blockWidth);
        for (auto& tap : taps)
            std::copy (tap.columns.begin() + first, tap.columns.begin() + last, tap.shownColumns.begin() + first);

        const auto top = juce::jmax (0, (int) std::floor (bandTop[block]));
        const auto end = juce::jmin ((int) std::ceil (height), (int) std::ceil (bandEnd[block]));
        if (top < end)
            view.repaint (first, top, last - first, end - top);
    }
}

// Smooths one tap's levels and tells whether any value changed. A merged group is stored at the
// bin that carries its point: if bins 3, 4 and 6 have points, the larger magnitude of bins 5 and 6
// goes to 6, and entry 5 is not updated.
bool SpectrumAnalyser::smoothTap (Tap& tap, int tapIndex)
{
    const auto* magnitudes = spectra[(size_t) tapIndex].getReadPointer (0);
    const float* gain = tap.mode == 1 ? plusGain.data() : tap.mode == 2 ? minusGain.data()
                                                                        : nullptr;
    const auto magnitudeAt = [&] (int b)
    { return gain != nullptr ? magnitudes[b] * gain[b] : magnitudes[b]; };

    bool moved = false;
    const auto smooth = [&] (int bin, float magnitude)
    {
        const auto before = tap.smoothing[(size_t) bin];
        // The call stands before the "or", so a bin is smoothed even when an earlier one has
        // already moved.
        moved = smoothLevel (tapIndex, bin, levelToY (levelOfMagnitude (magnitude))) != before || moved;
    };

    smooth (0, magnitudeAt (0));
    smooth (1, magnitudeAt (1));
    smooth (2, magnitudeAt (2));

    // Levels rise with the loudest bin merged into a point: the largest magnitude gives it.
    int from = 3;
    const auto smoothMerged = [&] (int to)
    {
        float loudest = 0.0f;
        for (; from <= to; ++from)
            loudest = juce::jmax (loudest, magnitudeAt (from));
        smooth (to, loudest);
    };

    for (const auto bin : curveBins)
        smoothMerged (bin);

    // The bins after the last point have none of their own; their loudest magnitude goes to the
    // last bin.
    if (curveEndsMerged)
        smoothMerged (curveNumBins - 1);

    return moved;
}

void SpectrumAnalyser::buildCurve (Tap& tap, int tapIndex)
{
    // A curve whose levels all stand (silent and settled, or frozen) is the one already built.
    // The bin count changes only with the bin tables, or with new taps.
    if (!smoothTap (tap, tapIndex) && tap.builtGeometry == geometryVersion)
        return;

    tap.builtGeometry = geometryVersion;
    tap.rebuilt = true;

    const auto* level = tap.smoothing.data();
    const juce::Point<float> p0 (xTable[0], level[0]);
    const juce::Point<float> p1 (xTable[1], level[1]);
    const juce::Point<float> p2 (xTable[2], level[2]);

    auto& path = tap.path;
    auto* columns = tap.columns.data();
    // Columns the curve does not reach keep this value and so show nothing.
    std::fill (tap.columns.begin(), tap.columns.end(), floorY);

    // Extends the path in base units and the columns in view pixels. An affine transform of the
    // four control points gives the transformed cubic, so both describe the same curve.
    const auto addCubic = [&] (juce::Point<float> from, juce::Point<float> c1, juce::Point<float> c2, juce::Point<float> to)
    {
        path.cubicTo (c1, c2, to);
        rasteriseSegment (columns, from.transformedBy (transform), c1.transformedBy (transform), c2.transformedBy (transform), to.transformedBy (transform));
    };

    auto k = startTension;
    path.clear();
    path.startNewSubPath (p0);
    addCubic (p0, p0 + (p1 - p0) * k, p1 - (p2 - p0) * k, p1);

    // Four neighbouring points slide along the curve. The segment from b to c needs a and d for
    // its tangents, so drawing lags one point behind and the last stretch, which has no following
    // point, is a straight line.
    juce::Point<float> a, b = p0, c = p1, d = p2;

    for (const auto bin : curveBins)
    {
        const auto x = xTable[(size_t) bin];
        const auto dx = x - d.x;
        const juce::Point<float> e (x, level[bin]);
        // Close points get shorter tangents, which keeps the curve from overshooting: 2.1 units
        // apart gives 0.15, 1 unit gives 0.01. The factor then holds until another close pair
        // changes it.
        if (dx < 2.1f)
            k = dx * 0.12727273f - 0.11727273f;

        a = b;
        b = c;
        c = d;
        d = e;
        addCubic (b, b + (c - a) * k, c - (d - b) * k, c);
    }

    path.lineTo (d);
    rasteriseLine (columns, c.transformedBy (transform), d.transformedBy (transform));

    if (curveEndsMerged)
    {
        const juce::Point<float> last (xTable[(size_t) curveNumBins - 1], level[curveNumBins - 1]);
        path.lineTo (last);
        rasteriseLine (columns, d.transformedBy (transform), last.transformedBy (transform));
    }

    // The closing edges are added after the transform because floorY is already in view pixels.
    path.applyTransform (transform);
    path.lineTo (path.getCurrentPosition().x, floorY);
    path.lineTo (xTable[0], floorY);
    path.closeSubPath();
}

void SpectrumAnalyser::rasteriseSegment (float* columns, juce::Point<float> p0, juce::Point<float> c1, juce::Point<float> c2, juce::Point<float> p3) const
{
    // Enough steps that no step spans more than about one column.
    const auto span = std::abs (p3.x - p0.x);
    // A segment 10.3 pixels wide takes 11 steps. Successive lines share their end point, so no
    // column between them is missed.
    const auto steps = juce::jlimit (1, 256, (int) std::ceil (span));
    auto previous = p0;

    for (int i = 1; i <= steps; ++i)
    {
        const auto t = (float) i / (float) steps;
        const auto u = 1.0f - t;
        const auto point = p0 * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + p3 * (t * t * t);
        rasteriseLine (columns, previous, point);
        previous = point;
    }
}

void SpectrumAnalyser::rasteriseLine (float* columns, juce::Point<float> a, juce::Point<float> b) const
{
    if (b.x < a.x)
        std::swap (a, b);

    // A line without width crosses no column centre and would divide by zero below.
    if (!(b.x > a.x))
        return;

    // Columns whose centre lies in [a.x, b.x).
    const auto first = juce::jmax (0, (int) std::ceil (a.x - 0.5f));
    // From 2.3 to 4.7 this covers columns 2, 3 and 4, whose centres are 2.5, 3.5 and 4.5. The end
    // is exclusive, so adjoining lines do not write the same column twice, and both limits stay
    // within the buffer.
    const auto end = juce::jmin (numColumns, (int) std::ceil (b.x - 0.5f));
    const auto gradient = (b.y - a.y) / (b.x - a.x);

    for (int column = first; column < end; ++column)
        columns[column] = a.y + ((float) column + 0.5f - a.x) * gradient;
}

juce::Range<float> SpectrumAnalyser::lineSpan (const Tap& tap, int column) const
{
    // The line through the column centres, over half a column either side (more for a wider
    // stroke), so that a steep segment is as wide as a flat one is thick.
    const auto* y = tap.columns.data();
    const auto halfWidth = tap.strokeWidth * 0.5f;
    const auto reach = juce::jmax (0.5f, halfWidth);
    const auto last = numColumns - 1;

    const auto levelAt = [&] (float position)
    {
        const auto p = juce::jlimit (0.0f, (float) last, position);
        const auto i = (int) p;
        return i >= last ? y[last] : y[i] + (y[i + 1] - y[i]) * (p - (float) i);
    };

    // With a stroke of 1 and columns at 10, 20 and 30, the middle one is read at 15 and 25 and
    // gives a span of 14.5 to 25.5. The loop below adds the centres in between, so a peak inside
    // the reach is not cut off.
    const auto from = (float) column - reach, to = (float) column + reach;
    const auto atFrom = levelAt (from), atTo = levelAt (to);
    auto low = juce::jmin (atFrom, atTo);
    auto high = juce::jmax (atFrom, atTo);
    for (int i = juce::jmax (0, (int) std::ceil (from)); i <= juce::jmin (last, (int) std::floor (to)); ++i)
    {
        low = juce::jmin (low, y[i]);
        high = juce::jmax (high, y[i]);
    }

    return {low - halfWidth, high + halfWidth};
}

void SpectrumAnalyser::paintSpectra (juce::Graphics& g) const
{
    // A column changes no pixel outside its own: only those inside the area painted are drawn.
    const auto clip = g.getClipBounds();
    const auto firstColumn = juce::jlimit (0, numColumns, clip.getX());
    const auto endColumn = juce::jlimit (firstColumn, numColumns, clip.getRight());
    const auto bottom = juce::jmin (floorY, height);

    // Where a column's edges fall inside a device pixel (a scale of 125 % or a host's content
    // scale), two columns would each blend part of that pixel, and the fill would come out
    // darker there than beside it. So each device pixel column goes to the one column its centre
    // lies in: the edges move to the device pixel boundaries nearest them.
    const auto pixels = DevicePixelGrid::of (g, view);

    // A column's rectangle from y top down to y end; none where it has no device pixel.
    const auto fillColumn = [&] (int column, float top, float end)
    {
        const auto x = pixels.snapX ((float) column);
        const auto w = pixels.snapX ((float) (column + 1)) - x;
        if (w > 0.0f)
            g.fillRect (juce::Rectangle<float> (x, top, w, end - top));
    };

    // A column's part of a fill from y top down to y end, leaving out the range hole.
    const auto fillSpan = [&] (int column, float top, float end, juce::Range<float> hole)
    {
        end = juce::jmin (end, bottom);
        if (!(top < end))
            return;

        if (hole.isEmpty() || hole.getEnd() <= top || hole.getStart() >= end)
        {
            fillColumn (column, top, end);
            return;
        }
        if (hole.getStart() > top)
            fillColumn (column, top, hole.getStart());
        if (hole.getEnd() < end)
            fillColumn (column, hole.getEnd(), end);
    };

    const auto hasLine = [] (const Tap& tap)
    { return tap.lineColour.getAlpha() > 0 && tap.strokeWidth > 0.0f; };

    const auto drawLine = [&] (const Tap& tap)
    {
        g.setColour (tap.lineColour);
        for (int column = firstColumn; column < endColumn; ++column)
        {
            const auto span = tap.lineSpans[(size_t) column];
            if (span.getStart() < height && span.getEnd() > 0.0f)
                fillColumn (column, span.getStart(), span.getEnd());
        }
    };

    // Each column's line span is asked for several times below: worked out once per paint.
    for (size_t t = 0; t < taps.size(); ++t)
        if (isShown (t) && hasLine (taps[t]))
            for (int column = firstColumn; column < endColumn; ++column)
                taps[t].lineSpans[(size_t) column] = lineSpan (taps[t], column);

    int numShown = 0;
    size_t shown[2] = {0, 0};
    for (size_t t = 0; t < taps.size(); ++t)
        if (isShown (t))
        {
            if (numShown < 2)
                shown[numShown] = t;
            ++numShown;
        }

    if (numShown == 2 && taps[shown[0]].fillColour.getAlpha() > 0 && taps[shown[1]].fillColour.getAlpha() > 0)
    {
        // Where both fills lie, blending the first and then the second is blending the second
        // composited over the first once: each pixel is blended once, not twice. The first line
        // lies between the two fills, so its span is left out of them here and its three layers
        // are drawn over it afterwards.
        const auto& first = taps[shown[0]];
        const auto& second = taps[shown[1]];
        const auto* a = first.columns.data();
        const auto* b = second.columns.data();
        const auto firstHasLine = hasLine (first);
        const auto firstLine = [&] (int column)
        { return firstHasLine ? first.lineSpans[(size_t) column] : juce::Range<float>(); };

        g.setColour (first.fillColour);
        for (int column = firstColumn; column < endColumn; ++column)
            fillSpan (column, a[column], b[column], firstLine (column));

        g.setColour (second.fillColour);
        for (int column = firstColumn; column < endColumn; ++column)
            fillSpan (column, b[column], a[column], firstLine (column));

        g.setColour (first.fillColour.overlaidWith (second.fillColour));
        for (int column = firstColumn; column < endColumn; ++column)
            fillSpan (column, juce::jmax (a[column], b[column]), bottom, firstLine (column));

        if (firstHasLine)
        {
            g.setColour (first.fillColour);
            for (int column = firstColumn; column < endColumn; ++column)
            {
                const auto span = firstLine (column);
                fillSpan (column, juce::jmax (a[column], span.getStart()), span.getEnd(), {});
            }

            drawLine (first);

            g.setColour (second.fillColour);
            for (int column = firstColumn; column < endColumn; ++column)
            {
                const auto span = firstLine (column);
                fillSpan (column, juce::jmax (b[column], span.getStart()), span.getEnd(), {});
            }
        }

        if (hasLine (second))
            drawLine (second);
        return;
    }

    for (size_t t = 0; t < taps.size(); ++t)
    {
        const auto& tap = taps[t];
        if (!isShown (t))
            continue;

        if (tap.fillColour.getAlpha() > 0)
        {
            g.setColour (tap.fillColour);
            for (int column = firstColumn; column < endColumn; ++column)
                fillSpan (column, tap.columns[(size_t) column], bottom, {});
        }

        if (hasLine (tap))
            drawLine (tap);
    }
}

} // namespace qvtolm
