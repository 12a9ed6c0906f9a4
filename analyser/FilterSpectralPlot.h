#pragma once

#include "analyser/EqCircuitModel.h"
#include "analyser/ResponseTable.h"
#include "core/ParamsManager.h"
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace qvtolm
{

/** The response of the unit's equaliser, in dB per FFT bin, computed from a circuit model whose
    elements follow parameters 0..9. The view-side analyser owns it and subtracts the response from
    the "In" spectrum.
    Threads: the model, the curve and its buffers belong to the message thread. A size or rate set
    from another thread (the host preparing playback) is carried over in atomics and applied on the
    message thread, so the reader there never sees a buffer being resized. */
class FilterSpectralPlot : public ParamsManager::AutomatableParamListener,
                           private juce::AsyncUpdater
{
public:
    static constexpr int defaultNumPoints = 4096;
    static constexpr int maxNumPoints = 65536;
    static constexpr double defaultSampleRate = 44100.0;
    static constexpr double maxSampleRate = 10000000.0;

    explicit FilterSpectralPlot (ParamsManager& manager);
    ~FilterSpectralPlot() override;

    void parameterValueChanged (int index, float value) override;
    void parameterGestureChanged (int, bool) override {}

    /** The response at a bin while the equaliser is engaged; 0 dB otherwise or outside the bins. */
    double getMagnitudeDb (int index) const;

    /** One point per bin of an FFT of this size; counts outside 1..maxNumPoints are ignored. */
    void setNumPoints (int numPoints);

    /** Rates that are not finite, not above 0 or above maxSampleRate are ignored. */
    void setSampleRate (double rate);

    /** Recomputes the curve, or, while deferred, marks it for the next refreshCurve. */
    void recomputeCurve();

    /** The analyser recomputes at most once per tick: changes then only mark the curve, and
        refreshCurve computes it when marked. */
    void setDeferredRecompute (bool shouldDefer) { deferred = shouldDefer; }
    bool refreshCurve();

    int getNumPoints() const { return numPoints; }
    int getLastIndex() const { return lastIndex; }
    double getSampleRate() const { return sampleRate; }
    bool isValid() const { return valid; }
    float getGainOffset() const { return gainOffset; }
    float getAngularFrequency (int index) const;
    const EqCircuitModel& getModel() const { return model; }
    const ResponseTable& getTable() const { return table; }

    /** How often the curve has been computed; repeated settings must not add to it. */
    int getNumRecomputations() const { return numRecomputations; }

private:
    void handleAsyncUpdate() override;
    bool mayTouchBuffersHere() const;
    void applyNumPoints (int count);
    void applySampleRate (double rate);
    void refillTable();
    void computeCurve();

    /** True when the value differs from the last one applied for the parameter, which it then becomes. */
    bool takeNewValue (int index, float value);

    ParamsManager& manager;
    double sampleRate = defaultSampleRate;
    int numPoints = defaultNumPoints;
    int lastIndex = defaultNumPoints - 1;
    EqCircuitModel model;
    ResponseTable table;
    std::vector<float> magnitudeBuffer, omegaBuffer;
    bool hasBuffers = false;
    bool valid = false;
    float gainOffset = 0.0f;
    std::array<std::optional<float>, 10> lastApplied;
    int numRecomputations = 0;
    bool deferred = false;
    bool curveDirty = false;

    // Written by another thread, read on the message thread.
    std::atomic<double> pendingSampleRate{0.0};
    std::atomic<int> pendingNumPoints{0};
    std::atomic<bool> pendingRecompute{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterSpectralPlot)
};

/** A plot following the given parameter model; the view-side analyser takes ownership. */
std::unique_ptr<FilterSpectralPlot> makeFilterSpectralPlot (ParamsManager& manager);

} // namespace qvtolm
