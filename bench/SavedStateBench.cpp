#include "BenchRatios.h"
#include "plugin/PluginInstance.h"
#include <benchmark/benchmark.h>

// A full state written and read, and the refusal of a hostile 7-byte blob that claims 2^31
// properties (JUCE's reader alone would loop and allocate on the counts it is given).
namespace
{
void BM_GetStateInformation (benchmark::State& state)
{
    qvtolm::PluginInstance instance;
    for (auto _ : state)
    {
        juce::MemoryBlock block;
        instance.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}

void BM_SetStateInformation (benchmark::State& state)
{
    qvtolm::PluginInstance instance;
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    for (auto _ : state)
        instance.setStateInformation (block.getData(), (int) block.getSize());
}

// JUCE's own reader on the same bytes: the floor under BM_SetStateInformation.
void BM_JuceReadFromData (benchmark::State& state)
{
    qvtolm::PluginInstance instance;
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    for (auto _ : state)
        benchmark::DoNotOptimize (juce::ValueTree::readFromData (block.getData(), block.getSize()));
}

void BM_RefuseHostileState (benchmark::State& state)
{
    qvtolm::PluginInstance instance;
    const char hostile[] = "\x54\x00\x84\xff\xff\xff\x7f";
    for (auto _ : state)
        instance.setStateInformation (hostile, 7);
}
} // namespace

BENCHMARK (BM_GetStateInformation)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SetStateInformation)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_JuceReadFromData)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RefuseHostileState)->Unit (benchmark::kMicrosecond);

static const bool ratiosAdded = qvbench::addRatio ("BM_SetStateInformation", "BM_JuceReadFromData");
