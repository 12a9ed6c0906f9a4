#pragma once

#include "core/TolmEqParamsManager.h"

namespace qvtest
{
/** The product's parameter model on a bare processor, for tests that need no plug-in instance.
    The processor owns the host parameters, as the plug-in instance does. */
struct StandaloneParamsModel
{
    struct NullProcessor : juce::AudioProcessor
    {
        const juce::String getName() const override { return {}; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };

    StandaloneParamsModel()
    {
        for (int i = 0; i < model.getNumAutomatableParameters(); ++i)
            processor.addParameter (model.getHostParameter (i));
    }

    NullProcessor processor;
    TolmEqParamsManager model{&processor};
};
} // namespace qvtest
