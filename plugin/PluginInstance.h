#pragma once

#include "analyser/AnalysisEngine.h"
#include "core/CallbackAsyncUpdater.h"
#include "core/CommandManager.h"
#include "core/CopyingValueCarrier.h"
#include "core/EqualiserParamsManager.h"
#include "core/OutputHighPassFilter.h"
#include "core/PluginInstanceBase.h"
#include "editor/EditorContext.h"
#include "hardware/HardwareManager.h"
#include "hardware/UnitBridge.h"

namespace qvtolm
{

/** One insert of the plug-in, where its parts are put together: owns the model, the analyser
    engine and the link to a unit, is the insert's command queue, filters the audio, creates the
    editor and executes the commands that no other listener takes. */
class PluginInstance : public PluginInstanceBase,
                       public CommandManager,
                       public UnitBridge::Owner,
                       public EditorContext,
                       private juce::Timer
{
public:
    PluginInstance();
    ~PluginInstance() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using PluginInstanceBase::processBlock;

    bool hasEditor() const override { return true; }
    /** A new editor; a "showDeviceSelector" held while no editor was open is posted again, so
        the new editor's menu bar receives it. */
    juce::AudioProcessorEditor* createEditor() override;

    void handleCommand (std::unique_ptr<Command> command) override;

    /** The saved state. Hosts may call these on any thread: the model is only touched with the
        message thread held. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override { getStateInformation (destData); }
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override { setStateInformation (data, sizeInBytes); }

    EqualiserParamsManager& getParamsManager() const { return *paramsManager; }
    const Command* getPendingCommand() const { return pendingCommand.get(); }
    OutputHighPassFilter<float>& getOutputFilter() { return outputFilter; }
    AnalysisEngine& getAnalysisEngine() override { return analysisEngine; }
    int getTapIn() const override { return tapIn; }
    int getTapOut() const override { return tapOut; }
    juce::AudioProcessor& getProcessor() override { return *this; }
    CommandManager& getCommandQueue() override { return *this; }

    /** The connection attempt, once a second until the instance is linked to a unit: the
        remembered unit by its serial number, or the only free one. Message thread. */
    void timerCallback() override;

    /** The device selector's choice (message thread). */
    void connectToDevice (juce::int64 serialNumber) override;
    void disconnectFromDevice() override;

    /** The bridge lost its link (any thread): IS CONNECTED false, and the timer tries again. */
    void linkLost() override;

    UnitBridge* getBridge() const noexcept override { return bridge.get(); }
    HardwareManager* getHardwareManager() const noexcept override { return hardwareManager; }
    bool isConnectionTimerRunning() const noexcept { return isTimerRunning(); }

    static constexpr int connectionIntervalMs = 1000;

private:
    /** Detaches the bridge from the manager (it may be attached without being connected yet,
        and the hardware thread would call it) and deletes it, without telling this instance. */
    void releaseBridge();

    EqualiserParamsManager* paramsManager;
    std::unique_ptr<Command> pendingCommand;
    CopyingValueCarrier connectionCarrier;
    OutputHighPassFilter<float> outputFilter;
    AnalysisEngine analysisEngine;
    const int tapIn;  // the block as it arrives
    const int tapOut; // after the output filter
    std::unique_ptr<UnitBridge> bridge;
    HardwareManager* hardwareManager = nullptr;

    /** Starts the connection timer on the message thread for a lost link reported elsewhere. */
    CallbackAsyncUpdater timerRestart{[this]
                                      { startTimer (connectionIntervalMs); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginInstance)
};

} // namespace qvtolm
