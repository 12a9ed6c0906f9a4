#pragma once

#include "core/ParamsManager.h"

namespace qvtolm
{

/** The framework half of the plug-in: buses, constant answers to the host, and the model's host
    parameters. The model is built by the given factory once the AudioProcessor base exists, so it
    never sees a half-built processor. */
class PluginInstanceBase : public juce::AudioProcessor
{
public:
    using ModelFactory = std::function<std::unique_ptr<ParamsManager> (juce::AudioProcessor*)>;

    explicit PluginInstanceBase (const ModelFactory& createModel);
    ~PluginInstanceBase() override;

    const juce::String getName() const override { return "QV TOLM"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** Hosts list the one program by this name; an empty one is a blank menu entry. */
    const juce::String getProgramName (int index) override { return index == 0 ? "Default" : juce::String(); }
    void changeProgramName (int, const juce::String&) override {}

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    ParamsManager* getModel() const { return model.get(); }

protected:
    /** Hosts build, restore and delete instances on threads of their own while the message thread
        runs listeners, timers and the editor. The product class calls this first thing in its
        destructor: the rest of the teardown, the model's included, then runs with the message
        thread held. On the message thread itself it does nothing. */
    void holdMessageThreadForTeardown();

    /** An LV2 host learns a parameter's value only when the plug-in reports it (the LV2 wrapper
        answers no request for it), so under that wrapper every host parameter reports its
        current value, to be sent with the next block. Call once the wrapper listens (it does
        from the first prepareToPlay on) and after every restore; under other wrappers this does
        nothing. */
    void reportParameterValuesToLv2Host();

private:
    std::unique_ptr<juce::MessageManagerLock> teardownLock; // released last, once the model is gone
    std::unique_ptr<ParamsManager> model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginInstanceBase)
};

} // namespace qvtolm
