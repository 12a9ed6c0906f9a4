#include "analyser/QV_FFT_MultiProcessor.h"
#include "core/ThreadRules.h"

#include "analyser/QV_FFT_Analyser.h"

using namespace juce;

namespace
{
constexpr int firstProcessorOrder = 9;
constexpr int lastProcessorOrder = 13;
constexpr int defaultOrder = 11;
constexpr int superviseIntervalMs = 20;
} // namespace

QV_FFT_MultiProcessor::QV_FFT_MultiProcessor (const int& overlapFactor)
    : overlap (overlapFactor >= 8 ? 8 : overlapFactor >= 4 ? 4
                                    : overlapFactor >= 2   ? 2
                                                           : 1)
{
    for (int order = firstProcessorOrder; order <= lastProcessorOrder; ++order)
        slots[order - firstSlotOrder] = std::make_shared<QV_FFT_SingleProcessor> (order, overlap);
}

QV_FFT_MultiProcessor::~QV_FFT_MultiProcessor()
{
    supervisor.stopTimer();

    for (auto& slot : slots)
        slot.reset();
}

QV_FFT_SingleProcessor* QV_FFT_MultiProcessor::getProcessorForOrder (int order) const
{
    const auto slot = order - firstSlotOrder;
    return isPositiveAndBelow (slot, numSlots) ? slots[slot].get() : nullptr;
}

int QV_FFT_MultiProcessor::addTap()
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

void QV_FFT_MultiProcessor::pushSamples (const AudioBuffer<float>& block)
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

void QV_FFT_MultiProcessor::applyResolution()
{
    auto* old = current.load();
    if (old != nullptr && !old->isAtBlockStart())
        return;

    const auto requested = requestedIndex.load();
    const auto target = isPositiveAndBelow (requested, numSlots) ? requested : defaultResolutionIndex;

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

void QV_FFT_MultiProcessor::setResolutionIndex (const int& index)
{
    requestedIndex.store (index);

    if (MessageManager::existsAndIsCurrentThread())
        superviseWhilePending();
}

int QV_FFT_MultiProcessor::getFftSizeForIndex (int index)
{
    return isPositiveAndBelow (index, numSlots) ? 1 << (index + firstSlotOrder) : 1 << defaultOrder;
}

int QV_FFT_MultiProcessor::getFftSize() const
{
    return getFftSizeForIndex (requestedIndex.load());
}

bool QV_FFT_MultiProcessor::isSwitchPending() const
{
    if (!workersWanted.load())
        return false;

    if (workersNeedSync.load())
        return true;

    // A request the audio thread will carry out at its next block; one without a processor never is.
    const auto requested = requestedIndex.load();
    const auto target = isPositiveAndBelow (requested, numSlots) ? requested : defaultResolutionIndex;
    return target != appliedIndex.load() && slots[target] != nullptr;
}

void QV_FFT_MultiProcessor::superviseWhilePending()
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

void QV_FFT_MultiProcessor::supervise()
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

void QV_FFT_MultiProcessor::carryOutSwitch()
{
    if (workersNeedSync.load())
    {
        syncWorkers();
        superviseWhilePending();
    }
}

void QV_FFT_MultiProcessor::syncWorkers()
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

void QV_FFT_MultiProcessor::stopCurrent()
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

void QV_FFT_MultiProcessor::startCurrent()
{
    QVTOLM_ASSERT_MESSAGE_MANAGER_IS_LOCKED;

    workersWanted.store (true);
    syncWorkers();
    superviseWhilePending();
}

QV_FFT_SpectrumRead QV_FFT_MultiProcessor::readSpectrum (std::vector<AudioBuffer<float>>& destination)
{
    auto* processor = current.load();
    if (processor == nullptr)
        return {};

    return {processor->readSpectrum (destination), sampleRate.load()};
}

void QV_FFT_MultiProcessor::setSampleRate (const double& rate)
{
    if (!(rate > 0.0) || !std::isfinite (rate))
        return;

    sampleRate.store (rate);

    // The analyser belongs to the message thread; a rate from another thread reaches it there.
    if (MessageManager::existsAndIsCurrentThread())
        prepareAnalyser();
    else
        analyserNeedsPrepare.store (true);
}

void QV_FFT_MultiProcessor::prepareAnalyser()
{
    analyserNeedsPrepare.store (false);

    if (analyser != nullptr)
        analyser->prepare ((float) sampleRate.load());
}
