#include "analyser/AnalysisWorker.h"

namespace qvtolm
{

namespace
{
int validOverlap (int k)
{
    return k >= 8 ? 8 : k >= 4 ? 4
                    : k >= 2   ? 2
                               : 1;
}
} // namespace

AnalysisWorker::AnalysisWorker (const int& fftOrder, const int& overlapFactor)
    : juce::Thread ("FFT Processor thread")
    , order (fftOrder)
    , size (1 << fftOrder)
    , fft (fftOrder)
    , window ((size_t) (1 << fftOrder), juce::dsp::WindowingFunction<float>::blackmanHarris, true, 0.0f)
    , overlap (validOverlap (overlapFactor))
    , historySets ((size_t) overlap)
    , hop (size / overlap)
{
    positions.resize ((size_t) overlap);
    for (int k = 0; k < overlap; ++k)
        positions[(size_t) k] = k * hop;
}

AnalysisWorker::~AnalysisWorker()
{
    stopWorker();
}

void AnalysisWorker::addTap()
{
    jassert (!isThreadRunning());

    rings.emplace_back (1, ringCapacity);
    rings.back().clear();

    for (auto& set : historySets)
    {
        set.emplace_back (1, size);
        set.back().clear();
    }

    const juce::ScopedLock sl (lock);
    outputs.emplace_back (1, 2 * size);
    outputs.back().clear();
}

void AnalysisWorker::clearBuffers()
{
    discardEnd.store (writePosition);
}

void AnalysisWorker::pushSamples (const juce::AudioBuffer<float>& block)
{
    const auto numTaps = (int) rings.size();
    if (numTaps == 0)
        return;

    if (tapCounter == 0)
    {
        const auto n = block.getNumSamples();
        blockAccepted = block.getNumChannels() > 0 && n > 0 && n <= ringIndex.getFreeSpace();

        if (blockAccepted)
            ringIndex.prepareToWrite (n, start1, size1, start2, size2);
    }

    if (blockAccepted)
        copyIntoRing (rings[(size_t) tapCounter], block);

    tapCounter = (tapCounter + 1) % numTaps;

    if (tapCounter == 0 && blockAccepted)
    {
        // One store publishes the block of every tap at once.
        ringIndex.finishedWrite (size1 + size2);
        writePosition = (writePosition + size1 + size2) % ringCapacity;
        wakeEvent.signal();
    }
}

void AnalysisWorker::copyIntoRing (juce::AudioBuffer<float>& ring, const juce::AudioBuffer<float>& block) const
{
    // The regions were fixed by the first tap; a later tap's block that is shorter (or has no
    // channel) fills the rest with silence, so every ring stays in step with the shared index.
    const auto copyRegion = [&] (int ringStart, int blockStart, int regionSize)
    {
        if (regionSize <= 0)
            return;

        const auto available = block.getNumChannels() > 0 ? juce::jlimit (0, regionSize, block.getNumSamples() - blockStart) : 0;

        if (available > 0)
            ring.copyFrom (0, ringStart, block, 0, blockStart, available);
        if (available < regionSize)
            ring.clear (0, ringStart + available, regionSize - available);
    };

    copyRegion (start1, 0, size1);
    copyRegion (start2, size1, size2);
}

void AnalysisWorker::run()
{
    // Linux refuses a thread name longer than 15 characters, and JUCE passes the long one on
    // as it is; the system is given this shorter one.
    juce::Thread::setCurrentThreadName (systemThreadName);

    // Decaying audio ends in denormals, which would make a transform cost several times as much.
    const juce::ScopedNoDenormals noDenormals;

    while (!threadShouldExit())
        if (!processOverlap())
            wakeEvent.wait (10);
}

void AnalysisWorker::discardUpTo (int endPosition, int ready)
{
    const auto stale = juce::jmin (ready, (endPosition - readPosition + ringCapacity) % ringCapacity);
    ringIndex.finishedRead (stale);
    readPosition = (readPosition + stale) % ringCapacity;

    for (auto& set : historySets)
        for (auto& buffer : set)
            buffer.clear();

    const juce::ScopedLock sl (lock);
    for (auto& output : outputs)
        output.clear();
    newData.store (false);
}

void AnalysisWorker::discardEverything()
{
    // A clear the audio thread asked for is covered: it never reaches past what is ready now.
    discardEnd.store (-1);
    const auto ready = ringIndex.getNumReady();
    discardUpTo ((readPosition + ready) % ringCapacity, ready);
}

bool AnalysisWorker::processOverlap()
{
    // The ready count is read before the discard request: a block committed after a request is
    // then never read past the request's end before the request is seen.
    auto ready = ringIndex.getNumReady();

    // The request is withdrawn only once the outputs are cleared, so a reader never gets the
    // spectrum held before it; a newer request made meanwhile stays for the next step.
    if (auto end = discardEnd.load(); end >= 0)
    {
        discardUpTo (end, ready);
        discardEnd.compare_exchange_strong (end, -1);
        ready = ringIndex.getNumReady();
    }

    if (rings.empty() || ready < hop)
        return false;

    int r1, n1, r2, n2;
    ringIndex.prepareToRead (hop, r1, n1, r2, n2);

    // Every set gets the hop at its own position; the set that has just wrapped to 0 then holds
    // the newest N samples in time order. Rings are read raw: their clear flag is the audio
    // thread's.
    for (size_t tap = 0; tap < rings.size(); ++tap)
    {
        const auto* ring = rings[tap].getReadPointer (0);

        for (int k = 0; k < overlap; ++k)
        {
            auto* history = historySets[(size_t) k][tap].getWritePointer (0) + positions[(size_t) k];
            juce::FloatVectorOperations::copy (history, ring + r1, n1);
            if (n2 > 0)
                juce::FloatVectorOperations::copy (history + n1, ring + r2, n2);
        }
    }

    ringIndex.finishedRead (n1 + n2);
    readPosition = (readPosition + n1 + n2) % ringCapacity;

    size_t frameSet = 0;
    for (int k = overlap - 1; k >= 0; --k)
    {
        positions[(size_t) k] = (positions[(size_t) k] + hop) % size;
        if (positions[(size_t) k] == 0)
            frameSet = (size_t) k;
    }

    {
        const juce::ScopedLock sl (lock);

        for (size_t tap = 0; tap < outputs.size(); ++tap)
        {
            auto& output = outputs[tap];
            output.clear();
            output.copyFrom (0, 0, historySets[frameSet][tap], 0, 0, size);
            auto* data = output.getWritePointer (0);
            window.multiplyWithWindowingTable (data, (size_t) size);
            fft.performFrequencyOnlyForwardTransform (data, true);
        }
    }

    newData.store (true);
    return true;
}

int AnalysisWorker::readSpectrum (std::vector<juce::AudioBuffer<float>>& destination)
{
    const juce::ScopedLock sl (lock);

    if (discardEnd.load() >= 0 || !newData.load())
        return 0;

    newData.store (false);

    const auto numTaps = juce::jmin (outputs.size(), destination.size());
    for (size_t tap = 0; tap < numTaps; ++tap)
    {
        auto& target = destination[tap];
        const auto count = juce::jmin (size / 2, target.getNumSamples());
        if (target.getNumChannels() > 0 && count > 0)
            target.copyFrom (0, 0, outputs[tap], 0, 0, count);
    }

    return size;
}

void AnalysisWorker::startWorker()
{
    if (isThreadRunning())
        return;

    // The worker is stopped, so this thread may take the consumer's side of the ring.
    discardEverything();
    startThread();
}

void AnalysisWorker::stopWorker()
{
    if (!isThreadRunning())
        return;

    signalThreadShouldExit();
    wakeEvent.signal();
    stopThread (500);
}

} // namespace qvtolm
