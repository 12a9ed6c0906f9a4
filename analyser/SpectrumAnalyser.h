#pragma once

#include "analyser/AnalysisEngine.h"
#include "analyser/FilterSpectralPlot.h"

#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <vector>

namespace qvtolm
{

/** Turns the engine's spectra into one filled curve per tap: levels in dB (the equaliser's
    response added or subtracted for taps that ask for it), smoothed, placed on a log frequency
    axis with bins closer than one unit merged, joined by cubic segments, tilted and zoomed for
    display and closed down to the floor.

    Geometry is computed in a base frame (400 x 250 by default); one transform maps it onto the
    view. Every per-bin table follows the size and rate of the spectrum last read, never the
    requested size. Each curve is also sampled once per pixel column, which is what the view
    paints, so a paint neither flattens nor strokes a path and allocates nothing.

    Threads: message thread only, apart from the freeze and tap-enable flags (atomics) and a
    sample rate that arrives through the engine from the host's thread. */
class SpectrumAnalyser : public juce::Timer
{
public:
    static constexpr int refreshIntervalMs = 10;
    /** While the curves move, whether the window is minimised is asked at most once in this
        many ticks: on Linux each question is a round trip to the X server. */
    static constexpr int minimisedCheckTicks = 25;

    SpectrumAnalyser (AnalysisEngine& engine, juce::Component& view);
    ~SpectrumAnalyser() override;

    /** Every 10 ms while on: one refresh while the view and its parents are visible in a window;
        otherwise the timer stops until the view is painted again (resumeIfSuspended). A tick
        reads only the components' flags; a tick that would repaint also stops the timer when the
        window is minimised (asked of the window system now and then, see minimisedCheckTicks). */
    void timerCallback() override;

    /** One tick: take the newest spectra and rebuild the curves, then repaint the view unless
        every curve shown equals what was last handed to it (silent and settled, or frozen). */
    void refresh();

    /** The view is being painted: a timer that stopped while it was hidden starts again. */
    void resumeIfSuspended();

    /** Message thread: a new sample rate (the engine hands over one from another thread). */
    void prepare (const float& sampleRate);
    void setResolution (const int& resolutionIndex);
    /** 0 slow .. 1 fast; clamped, and anything not finite is the default 0.75. */
    void setSpeed (const float& speed);
    void setEnabled (const bool& shouldBeOn);
    void resetAndStart() { setEnabled (true); }
    void stop() { setEnabled (false); }
    bool isEnabled() const { return enabled; }
    void setFreeze (const bool& shouldFreeze) { freeze.store (shouldFreeze); }
    bool isFrozen() const { return freeze.load(); }
    void setTapEnabled (const int& tap, const bool& shouldBeEnabled);
    bool isTapEnabled (int tap) const;
    /** 0 plain, 1 plus the equaliser's response, 2 minus it; other modes are ignored. */
    void setTapMode (const int& tap, const int& mode);
    int getTapMode (int tap) const;
    void setCurvePlot (std::unique_ptr<FilterSpectralPlot> plot);
    FilterSpectralPlot* getCurvePlot() const { return curvePlot.get(); }

    /** The base frame; sizes that are not positive and finite are ignored. */
    void setSize (const int& width, const int& height);
    /** A range with minimum <= 0, maximum <= minimum or a value not finite is ignored. */
    void setFrequencyRange (const float& minimum, const float& maximum);
    /** The view's size in pixels; the curves close along floor y = height + 2. */
    void setViewSize (float width, float height);
    /** Levels shown: top level down to top - range (the absolute value is used; 0 is ignored). */
    void setZoom (float range);
    /** "ANALYSER SLOPE": dB per octave about 1 kHz. */
    void setSlope (float dbPerOctave);
    void updateTransform();

    void setLineColour (const int& tap, juce::Colour colour);
    void setFillColour (const int& tap, juce::Colour colour);
    void setStrokeWidth (const int& tap, const float& width);
    float getStrokeWidth (int tap) const;
    juce::Colour getLineColour (int tap) const;
    juce::Colour getFillColour (int tap) const;

    /** Draws the enabled curves column by column, tap 0 first (its fill, then its line), so tap 1
        lies on top. At any scale each device pixel column is drawn by one curve column only, so
        the fills are even where columns and device pixels do not line up. */
    void paintSpectra (juce::Graphics& g) const;

    void prepareBuffers (const int& order, const int& taps, const int& overlap);

    /** Base-frame x of an FFT bin of the spectrum held. */
    float binToX (int bin) const;
    /** Base-frame y of a level in dB; 0 dB is the top, -120 dB the base height. */
    float levelToY (float db) const;
    /** The smoothed y of a bin after a new level y: rises at the rise divisor, falls at the fall
        divisor unless frozen. */
    float smoothLevel (int tap, int bin, float y);

    /** The fall divisor of a resolution at a speed; none for an index outside 6..10, which leaves
        the divisor in force as it is. */
    static std::optional<float> fallDivisorFor (int resolutionIndex, float speed);

    int getNumTaps() const { return (int) taps.size(); }
    const juce::Path& getPath (int tap) const;
    /** The curve's y in view pixels at each column centre (floor y where it has none). */
    const float* getColumns (int tap) const;
    int getNumColumns() const { return numColumns; }
    int getHeldFftSize() const { return heldFftSize; }
    double getHeldSampleRate() const { return heldSampleRate; }
    float getBinWidth() const { return binWidth; }
    float getNormalisation() const { return normalisation; }
    float getX0() const;
    float getFallDivisor() const { return fallDivisor; }
    float getRiseDivisor() const { return riseDivisor; }
    float getSpeed() const { return speed; }
    int getResolution() const { return resolution; }
    float getLevelFloor() const { return levelFloor; }
    float getFloorY() const { return floorY; }
    float getSampleRate() const { return sampleRate; }
    float getUnitsPerLn() const { return unitsPerLn; }
    float getXOf1kHz() const { return xOf1kHz; }
    float getBaseWidth() const { return baseWidth; }
    float getBaseHeight() const { return baseHeight; }
    const juce::AffineTransform& getTransform() const { return transform; }

private:
    struct Tap
    {
        int mode = 0;
        juce::Path path;
        std::vector<float> smoothing;
        std::vector<float> columns;
        // The columns as the view was last asked to show them, and whether it showed the tap.
        std::vector<float> shownColumns;
        // Each column's line span, worked out at the start of a paint.
        mutable std::vector<juce::Range<float>> lineSpans;
        bool wasShown = false;
        // The geometry the path and columns were last built for.
        int builtGeometry = -1;
        bool rebuilt = false;
        float strokeWidth = 1.0f;
        juce::Colour lineColour{0xffffffff};
        juce::Colour fillColour{0x40ffffff};
    };

    void resetSpectraAndSmoothing();
    void resetSmoothing();
    void adoptSpectrumSize (int fftSize, double rate);
    void rebuildBinTables();
    void rebuildGainTables();
    void updatePlotSize();
    /** Which bins from the fourth on carry a point of the curve, after the bin tables changed. */
    void rebuildCurveBins();
    /** Smooths the levels of the bins the curve passes through; true if any of them moved. */
    bool smoothTap (Tap& tap, int tapIndex);
    /** Rebuilds the path and columns unless no level moved and nothing else changed. */
    void buildCurve (Tap& tap, int tapIndex);
    float levelOfMagnitude (float magnitude) const;
    void rasteriseSegment (float* columns, juce::Point<float> p0, juce::Point<float> c1, juce::Point<float> c2, juce::Point<float> p3) const;
    void rasteriseLine (float* columns, juce::Point<float> a, juce::Point<float> b) const;
    void updateLevelFloor();
    void setEnabledFlags (int count);
    /** The view and every parent visible, the outermost on the desktop: flags only, no call to
        the window system. */
    bool viewIsInAWindow() const;
    /** Before a repaint: true if the view's window is minimised, which stops the timer. Asked of
        the window system at most once in minimisedCheckTicks ticks. */
    bool holdForMinimisedWindow();
    bool isShown (size_t tap) const;
    /** Asks the view to repaint what the curves changed on screen since it was last asked to:
        all of it when the look changed, else the bands of the blocks of columns where a shown
        curve moved, or nothing. */
    void repaintShownChange();
    /** The y range a column of a tap's line covers: the line between the neighbouring columns'
        levels, widened by the stroke width. */
    juce::Range<float> lineSpan (const Tap& tap, int column) const;

    AnalysisEngine& engine;
    juce::Component& view;
    std::unique_ptr<FilterSpectralPlot> curvePlot;
    std::vector<Tap> taps;
    std::vector<juce::AudioBuffer<float>> spectra;
    std::vector<std::unique_ptr<std::atomic<bool>>> tapEnabled;

    // Per-bin tables of the spectrum held: base-frame x, and the equaliser's response as a gain.
    std::vector<float> xTable, plusGain, minusGain;
    // The bins the curve passes through: 0 to 2, then these; and the last bin when the bins
    // after the last of these were merged.
    std::vector<int> curveBins;
    int curveNumBins = 0;
    bool curveEndsMerged = false;
    int heldFftSize = 0;
    double heldSampleRate = 0.0;
    int plotRecomputations = -1;
    bool plotWasValid = false;

    float baseWidth = 400.0f;
    float width = 400.0f;
    float sampleRate = 44100.0f;
    float binWidth = 0.0f;
    float minimumFrequency = 10.0f;
    float maximumFrequency = 30000.0f;
    float unitsPerLn = 0.0f;
    float xOf1kHz = 0.0f;
    float unitsPerOctave = 0.0f;
    float mergeDistance = 1.0f;
    float levelFloor = -120.0f;
    float baseHeight = 250.0f;
    float height = 250.0f;
    float normalisation = 0.0f;
    float bottomLevel = -90.0f;
    float topLevel = -0.0f;
    float zoomRange = 90.0f;
    float mapSpan = 120.0f;
    float unitsPerDb = 250.0f / 90.0f;
    float topOffset = 0.0f;
    float slope = -6.0f;
    float riseDivisor = 2.0f;
    float fallDivisor = 25.0f;
    std::atomic<bool> freeze{false};
    float floorY = 252.0f;
    juce::AffineTransform transform;
    int resolution = 8;
    float speed = 1.0f;
    int bufferOrder = 2, bufferTaps = 1, bufferOverlap = 1;
    int numColumns = 0;
    bool enabled = false;
    bool appearanceChanged = true;
    // Ticks since the window was last asked whether it is minimised; the first repaint asks.
    int ticksSinceMinimisedCheck = minimisedCheckTicks;
    // Counts changes of the bin tables and the transform, which move every curve.
    int geometryVersion = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyser)
};

} // namespace qvtolm
