#pragma once

#include "core/QvParamsManager.h"

namespace juce
{

/** The framework half of the plug-in: buses, constant answers to the host, and the model's host
    parameters. The model is built by the given factory once the AudioProcessor base exists, so it
    never sees a half-built processor. */
class QvPluginInstance : public AudioProcessor
{
public:
    using ModelFactory = std::function<std::unique_ptr<QvParamsManager> (AudioProcessor*)>;

    explicit QvPluginInstance (const ModelFactory& createModel);
    ~QvPluginInstance() override;

    const String getName() const override { return "QV TOLM"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** Hosts list the one program by this name; an empty one is a blank menu entry. */
    const String getProgramName (int index) override { return index == 0 ? "Default" : String(); }
    void changeProgramName (int, const String&) override {}

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (AudioBuffer<float>&, MidiBuffer&) override {}
    using AudioProcessor::processBlock;

    void getStateInformation (MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    QvParamsManager* getModel() const { return model.get(); }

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
    std::unique_ptr<MessageManagerLock> teardownLock; // released last, once the model is gone
    std::unique_ptr<QvParamsManager> model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvPluginInstance)
};

} // namespace juce
