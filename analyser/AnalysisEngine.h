#pragma once

#include "analyser/AnalysisWorker.h"
#include "core/CallbackTimer.h"
#include <atomic>
#include <juce_events/juce_events.h>
#include <memory>

namespace qvtolm
{

class SpectrumAnalyser;

/** What one read of the spectra holds: the size of the transform they came from (0 when nothing
    new was copied) and the sample rate of the audio. */
struct SpectrumRead
{
    int fftSize = 0;
    double sampleRate = 0.0;

    explicit operator bool() const { return fftSize > 0; }
};

/** The analysis engine of one plug-in instance: a processor per FFT size (512 to 8192 points), of
    which the current one receives the audio of every tap.

    Threads: the audio thread pushes the blocks and switches the current processor at a block
    boundary; the message thread starts and stops the workers, reads spectra and requests
    resolutions; the resolution request, the current processor and the sample rate are atomics.
    Workers run only between startCurrent and stopCurrent (while an analyser is on). A switch made
    by the audio thread meanwhile is carried out by a short timer that runs only while a switch
    is pending and audio arrives; without audio it stops, and the analyser's tick carries out the
    switch once audio returns. */
class AnalysisEngine
{
public:
    static constexpr int numSlots = 14;
    static constexpr int firstSlotOrder = 3;
    static constexpr int defaultResolutionIndex = 8;
    /** Ticks of the supervising timer without an audio block after which it stops. */
    static constexpr int idleTicksBeforePause = 25;

    explicit AnalysisEngine (const int& overlap);
    ~AnalysisEngine();

    /** Construction time only, before any audio: returns 0 for the first tap, 1 for the second. */
    int addTap();

    /** Audio thread, once per tap per block in tap order. A pending resolution switch is applied
        first when the block is a new one. */
    void pushSamples (const juce::AudioBuffer<float>& block);

    /** Any thread; rates that are not positive and finite are ignored. The attached analyser is
        prepared on the message thread: at once when called there, otherwise at its next tick or
        start (takePendingPrepare). */
    void setSampleRate (const double& rate);
    double getSampleRate() const { return sampleRate.load(); }

    /** Any thread: the processor to use from the next block on. */
    void setResolutionIndex (const int& index);
    int getRequestedResolutionIndex() const { return requestedIndex.load(); }
    int getAppliedResolutionIndex() const { return appliedIndex.load(); }

    /** The size for the requested index: 2^(index + 3) for 0..13, otherwise 2048. */
    int getFftSize() const;
    static int getFftSizeForIndex (int index);

    /** Audio thread: the switch part of pushSamples, only at a block boundary. A request for an
        index without a processor is ignored; one outside 0..13 means the 2048-point one. */
    void applyResolution();

    /** Message thread: stop every worker (including one a switch has not yet stopped) until the
        next start, or bring the workers in line with the current processor and start its worker. */
    void stopCurrent();
    void startCurrent();
    bool areWorkersWanted() const { return workersWanted.load(); }

    /** Message thread: whether the timer that carries out switches runs, and one of its ticks. */
    bool isSupervising() const { return supervisor.isTimerRunning(); }
    void supervise();
    /** Message thread: starts the worker of a processor the audio thread switched to, if it did. */
    void carryOutSwitch();

    /** Message thread: the current processor's readSpectrum, with the size and rate of what it
        copied. */
    SpectrumRead readSpectrum (std::vector<juce::AudioBuffer<float>>& destination);

    /** Message thread: true once after a rate arrived from another thread. */
    bool takePendingPrepare() { return analyserNeedsPrepare.exchange (false); }

    AnalysisWorker* getCurrentProcessor() const { return current.load(); }
    AnalysisWorker* getProcessorForOrder (int order) const;
    int getTapCount() const { return tapCount; }
    int getOverlap() const { return overlap; }
    int getLargestSize() const { return largestSize; }

    /** Message thread: set by the view-side analyser while it exists. */
    void setAnalyser (SpectrumAnalyser* analyserToUse) { analyser = analyserToUse; }
    SpectrumAnalyser* getAnalyser() const { return analyser; }

private:
    void syncWorkers();
    void prepareAnalyser();
    bool isSwitchPending() const;
    void superviseWhilePending();

    std::shared_ptr<AnalysisWorker> slots[numSlots];
    std::atomic<AnalysisWorker*> current{nullptr};
    int tapCount = 0;
    const int overlap;
    int largestOrder = 2;
    int largestSize = 0;
    std::atomic<int> appliedIndex{0};
    int recordedTapCount = 0;
    int recordedOverlap = 1;
    std::atomic<int> requestedIndex{defaultResolutionIndex};
    std::atomic<double> sampleRate{44100.0};
    SpectrumAnalyser* analyser = nullptr;

    std::atomic<bool> workersWanted{false};
    std::atomic<bool> workersNeedSync{false};
    std::atomic<bool> analyserNeedsPrepare{false};
    // Blocks seen by the audio thread, and the supervisor's view of them.
    std::atomic<unsigned int> blocksSeen{0};
    unsigned int blocksAtLastTick = 0;
    int idleTicks = 0;
    CallbackTimer supervisor{[this]
                             { supervise(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalysisEngine)
};

} // namespace qvtolm
