#include "analyser/AnalysisEngine.h"
#include "core/ThreadRules.h"

#include "analyser/SpectrumAnalyser.h"

namespace qvtolm
{

namespace
{
constexpr int firstProcessorOrder = 9;
constexpr int lastProcessorOrder = 13;
constexpr int defaultOrder = 11;
constexpr int superviseIntervalMs = 20;
} // namespace

AnalysisEngine::AnalysisEngine (const int& overlapFactor)
    : overlap (overlapFactor >= 8 ? 8 : overlapFactor >= 4 ? 4
                                    : overlapFactor >= 2   ? 2
                                                           : 1)
{
    for (int order = firstProcessorOrder; order <= lastProcessorOrder; ++order)
        slots[order - firstSlotOrder] = std::make_shared<AnalysisWorker> (order, overlap);
}

AnalysisEngine::~AnalysisEngine()
{
    supervisor.stopTimer();

    for (auto& slot : slots)
        slot.reset();
}

AnalysisWorker* AnalysisEngine::getProcessorForOrder (int order) const
{
    const auto slot = order - firstSlotOrder;
    return juce::isPositiveAndBelow (slot, numSlots) ? slots[slot].get() : nullptr;
}

int AnalysisEngine::addTap()
{
    for (auto& slot : slots)
        if (slot != nullptr && slot->isThreadRunning())
        {
            jassertfalse; // taps are added before the workers run
            return -1;
        }

    ++tapCount;

    for (int order = firstProcessorOrder; order <= lastProcessorOrder; ++order)
    {
        auto* processor = getProcessorForOrder (order);
        processor->addTap();

        if (order <= largestOrder && tapCount == recordedTapCount && overlap == recordedOverlap)
            continue;

        recordedTapCount = tapCount;
        recordedOverlap = overlap;
        largestOrder = order;
        largestSize = 1 << order;

        if (order == defaultOrder)
            current.store (processor);
    }

    return tapCount - 1;
}

void AnalysisEngine::pushSamples (const juce::AudioBuffer<float>& block)
{
    auto* processor = current.load();
    if (processor == nullptr)
        return;

    if (processor->isAtBlockStart())
    {
        blocksSeen.fetch_add (1, std::memory_order_relaxed);
        applyResolution();
        processor = current.load();
    }

    processor->pushSamples (block);
}

void AnalysisEngine::applyResolution()
{
    auto* old = current.load();
    if (old != nullptr && !old->isAtBlockStart())
        return;

    const auto requested = requestedIndex.load();
    const auto target = juce::isPositiveAndBelow (requested, numSlots) ? requested : defaultResolutionIndex;

    if (target == appliedIndex.load())
        return;

    auto* next = slots[target].get();
    if (next == nullptr)
        return; // no processor of that size: the current one stays, and the request is looked at again

    appliedIndex.store (target);
    next->clearBuffers();
    current.store (next);

    // The old worker is stopped and the new one started on the message thread, not here.
    workersNeedSync.store (true);
}

void AnalysisEngine::setResolutionIndex (const int& index)
{
    requestedIndex.store (index);

    if (juce::MessageManager::existsAndIsCurrentThread())
        superviseWhilePending();
}

int AnalysisEngine::getFftSizeForIndex (int index)
{
    return juce::isPositiveAndBelow (index, numSlots) ? 1 << (index + firstSlotOrder) : 1 << defaultOrder;
}

int AnalysisEngine::getFftSize() const
{
    return getFftSizeForIndex (requestedIndex.load());
}

bool AnalysisEngine::isSwitchPending() const
{
    if (!workersWanted.load())
        return false;

    if (workersNeedSync.load())
        return true;

    // A request the audio thread will carry out at its next block; one without a processor never is.
    const auto requested = requestedIndex.load();
    const auto target = juce::isPositiveAndBelow (requested, numSlots) ? requested : defaultResolutionIndex;
    return target != appliedIndex.load() && slots[target] != nullptr;
}

void AnalysisEngine::superviseWhilePending()
{
    if (isSwitchPending())
    {
        if (!supervisor.isTimerRunning())
        {
            blocksAtLastTick = blocksSeen.load (std::memory_order_relaxed);
            idleTicks = 0;
            supervisor.startTimer (superviseIntervalMs);
        }
    }
    else
    {
        supervisor.stopTimer();
    }
}

void AnalysisEngine::supervise()
{
    if (workersNeedSync.load())
        syncWorkers();

    // With the transport stopped or no device, the switch waits for audio that may never come:
    // the timer stops rather than wake the message thread for nothing.
    const auto blocks = blocksSeen.load (std::memory_order_relaxed);
    idleTicks = blocks == blocksAtLastTick ? idleTicks + 1 : 0;
    blocksAtLastTick = blocks;

    if (idleTicks >= idleTicksBeforePause)
        supervisor.stopTimer();
    else
        superviseWhilePending();
}

void AnalysisEngine::carryOutSwitch()
{
    if (workersNeedSync.load())
    {
        syncWorkers();
        superviseWhilePending();
    }
}

void AnalysisEngine::syncWorkers()
{
    // Cleared before the current processor is read: a switch after this point asks again.
    workersNeedSync.store (false);
    auto* processor = workersWanted.load() ? current.load() : nullptr;

    for (auto& slot : slots)
        if (slot != nullptr && slot.get() != processor)
            slot->stopWorker();

    if (processor != nullptr)
        processor->startWorker();
}

void AnalysisEngine::stopCurrent()
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    // A switch that the timer has not yet carried out starts nothing afterwards.
    workersWanted.store (false);
    workersNeedSync.store (false);
    supervisor.stopTimer();

    for (auto& slot : slots)
        if (slot != nullptr)
            slot->stopWorker();
}

void AnalysisEngine::startCurrent()
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    workersWanted.store (true);
    syncWorkers();
    superviseWhilePending();
}

SpectrumRead AnalysisEngine::readSpectrum (std::vector<juce::AudioBuffer<float>>& destination)
{
    auto* processor = current.load();
    if (processor == nullptr)
        return {};

    return {processor->readSpectrum (destination), sampleRate.load()};
}

void AnalysisEngine::setSampleRate (const double& rate)
{
    if (!(rate > 0.0) || !std::isfinite (rate))
        return;

    sampleRate.store (rate);

    // The analyser belongs to the message thread; a rate from another thread reaches it there.
    if (juce::MessageManager::existsAndIsCurrentThread())
        prepareAnalyser();
    else
        analyserNeedsPrepare.store (true);
}

void AnalysisEngine::prepareAnalyser()
{
    analyserNeedsPrepare.store (false);

    if (analyser != nullptr)
        analyser->prepare ((float) sampleRate.load());
}

} // namespace qvtolm
