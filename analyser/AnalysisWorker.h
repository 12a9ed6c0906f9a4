#pragma once

#include "analyser/WorkerWakeEvent.h"
#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <vector>

namespace qvtolm
{

/** The analysis of one FFT size: a lock-free ring per tap, filled by the audio thread, and the
    worker thread that cuts it into overlapping frames, windows them and writes one magnitude
    spectrum per tap for the reader.

    Threads: the audio thread owns the write side of the rings, the tap counter and the write
    regions; the worker owns the read side, the history sets and their positions; the outputs and
    the new-data flag are shared with the reader under the lock. */
class AnalysisWorker : public juce::Thread
{
public:
    static constexpr int ringCapacity = 70000;

    /** The name ps and top show for the worker (the system takes at most 15 characters). */
    static constexpr const char* systemThreadName = "FFT Processor";

    /** order 9..13 gives N = 2^order; overlap is 1, 2, 4 or 8 (others are taken to the nearest
        of these below, at least 1). */
    AnalysisWorker (const int& order, const int& overlap);
    ~AnalysisWorker() override;

    /** Allocates the ring, history buffers and output of one more tap. Before any audio and
        while the worker is stopped only. */
    void addTap();

    /** Producer side (the audio thread), at a block boundary: everything pushed so far is
        dropped, and the frames and spectra are zeroed before the next analysis step. Until then
        readSpectrum gives nothing. Lock-free: the worker carries out the clear. */
    void clearBuffers();

    /** Audio thread, once per tap per block in tap order. Channel 0 of the block goes into the
        ring of the tap whose turn it is. The first tap's call decides for the whole block: if it
        does not fit (or has no channel or samples) the block is dropped for every tap, so a drop
        never shifts the taps. The block is committed after the last tap's call. */
    void pushSamples (const juce::AudioBuffer<float>& block);

    /** Carries out a pending clear, then one analysis step of a hop, for any overlap; false when
        less than a hop is waiting. Called by the worker, or by the owner while the worker is
        stopped. */
    bool processOverlap();

    /** Message thread: copies the newest spectrum of each tap (N / 2 magnitudes, or as many as a
        buffer holds) into channel 0 of the destination of the same tap and returns N, the size of
        the transform it came from; 0 (nothing copied) when nothing new arrived since the last read. */
    int readSpectrum (std::vector<juce::AudioBuffer<float>>& destination);

    /** Message thread. A start drops whatever the ring and the frames still hold, so the first
        spectrum after it holds only audio pushed after the start. */
    void startWorker();
    void stopWorker();

    int getFftOrder() const { return order; }
    int getFftSize() const { return size; }
    int getOverlap() const { return overlap; }
    int getHopSize() const { return hop; }
    int getNumTaps() const { return (int) rings.size(); }
    int getNumReady() const { return ringIndex.getNumReady(); }
    bool isAtBlockStart() const { return tapCounter == 0; }
    bool hasNewData() const { return newData.load(); }
    juce::CriticalSection& getLock() { return lock; }
    void wake() { wakeEvent.signal(); }

private:
    void run() override;
    void discardUpTo (int endPosition, int ready);
    void discardEverything();
    void copyIntoRing (juce::AudioBuffer<float>& ring, const juce::AudioBuffer<float>& block) const;

    const int order;
    const int size;
    juce::dsp::FFT fft;
    juce::AbstractFifo ringIndex{ringCapacity};
    juce::dsp::WindowingFunction<float> window;
    const int overlap;
    std::vector<juce::AudioBuffer<float>> rings;
    std::vector<std::vector<juce::AudioBuffer<float>>> historySets;
    std::vector<juce::AudioBuffer<float>> outputs;

    // Audio thread.
    int tapCounter = 0;
    bool blockAccepted = false;
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    int writePosition = 0;

    juce::CriticalSection lock;
    std::atomic<bool> newData{false};
    const int hop;

    // Worker.
    std::vector<int> positions;
    int readPosition = 0;

    // Ring position up to which pushed audio is to be dropped, -1 for none.
    std::atomic<int> discardEnd{-1};
    WorkerWakeEvent wakeEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalysisWorker)
};

} // namespace qvtolm
