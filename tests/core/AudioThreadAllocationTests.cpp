#include "plugin/TolmEqPluginInstance.h"
#include "support/AllocationCounter.h"
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

// Counts every allocation made on a thread while counting is switched on for it.
namespace
{
thread_local bool countingHere = false;
std::atomic<int> allocationCount{0};

void* countedAllocation (std::size_t size)
{
    if (countingHere)
        ++allocationCount;
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return countedAllocation (size);
}
void* operator new[] (std::size_t size)
{
    return countedAllocation (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return countingHere ? (++allocationCount, std::malloc (size)) : std::malloc (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return countingHere ? (++allocationCount, std::malloc (size)) : std::malloc (size);
}
void qvtest::setCountingAllocations (bool shouldCount)
{
    countingHere = shouldCount;
}

int qvtest::getCountedAllocations()
{
    return allocationCount.load();
}

void qvtest::resetCountedAllocations()
{
    allocationCount = 0;
}

void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}

TEST (AudioThread, ProcessBlockAllocatesNothing)
{
    TolmEqPluginInstance instance;
    instance.setPlayConfigDetails (2, 2, 48000.0, 512);
    instance.prepareToPlay (48000.0, 512);
    auto& model = instance.getParamsManager();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();

    for (float engage : {0.0f, 1.0f})
    {
        model.setAutomatableValue (nullptr, TolmEqParam::hpfEngage, engage);
        model.setAutomatableValue (nullptr, TolmEqParam::hpfFrequency, 120.0f); // forces a redesign in the block

        allocationCount = 0;
        countingHere = true;
        for (int i = 0; i < 10; ++i)
            instance.processBlock (buffer, midi);
        countingHere = false;

        EXPECT_EQ (allocationCount.load(), 0) << "engaged " << engage;
    }
}

TEST (AudioThread, ResolutionSwitchInProcessBlockAllocatesNothing)
{
    TolmEqPluginInstance instance;
    instance.setPlayConfigDetails (2, 2, 48000.0, 512);
    instance.prepareToPlay (48000.0, 512);
    auto& engine = instance.getAnalysisEngine();

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();

    // The first block switches to the requested processor; the others change size.
    for (int index : {8, 10, 6, -1, 11, 9})
    {
        engine.setResolutionIndex (index);

        allocationCount = 0;
        countingHere = true;
        for (int i = 0; i < 3; ++i)
            instance.processBlock (buffer, midi);
        countingHere = false;

        EXPECT_EQ (allocationCount.load(), 0) << "index " << index;
    }
    EXPECT_EQ (engine.getCurrentProcessor(), engine.getProcessorForOrder (12));
}
