#pragma once

#include "analyser/QV_FFT_MultiProcessor.h"
#include "core/CommandManager.h"
#include "core/QV_OutputFilter.h"
#include "core/QvPluginInstance.h"
#include "core/TolmEqParamsManager.h"

/** One insert of the plug-in: owns the model, is the insert's command queue, filters the audio
    and executes the commands that no other listener takes. */
class TolmEqPluginInstance : public juce::QvPluginInstance,
                             public juce::CommandManager,
                             private juce::Timer
{
public:
    TolmEqPluginInstance();
    ~TolmEqPluginInstance() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::QvPluginInstance::processBlock;

    bool hasEditor() const override { return true; }
    /** A new editor; a "showDeviceSelector" held while no editor was open is posted again, so
        the new editor's menu bar receives it. */
    juce::AudioProcessorEditor* createEditor() override;

    void handleCommand (std::unique_ptr<juce::QvCommand> command) override;

    /** The saved state. Hosts may call these on any thread: the model is only touched with the
        message thread held. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override { getStateInformation (destData); }
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override { setStateInformation (data, sizeInBytes); }

    TolmEqParamsManager& getParamsManager() const { return *paramsManager; }
    const juce::QvCommand* getPendingCommand() const { return pendingCommand.get(); }
    QV_OutputFilter<float>& getOutputFilter() { return outputFilter; }
    QV_FFT_MultiProcessor& getAnalysisEngine() { return analysisEngine; }
    int getTapIn() const { return tapIn; }
    int getTapOut() const { return tapOut; }

private:
    void timerCallback() override {}

    TolmEqParamsManager* paramsManager;
    std::unique_ptr<juce::QvCommand> pendingCommand;
    QV_OutputFilter<float> outputFilter;
    QV_FFT_MultiProcessor analysisEngine;
    const int tapIn;  // the block as it arrives
    const int tapOut; // after the output filter

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolmEqPluginInstance)
};
