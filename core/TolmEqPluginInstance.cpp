#include "core/TolmEqPluginInstance.h"

#include "editor/TolmEqAudioProcessorEditor.h"

using namespace juce;

TolmEqPluginInstance::TolmEqPluginInstance()
    : QvPluginInstance ([] (AudioProcessor* owner)
                        { return std::make_unique<TolmEqParamsManager> (owner); })
    , paramsManager (static_cast<TolmEqParamsManager*> (getModel()))
    , outputFilter (this, paramsManager)
    , analysisEngine (2)
    , tapIn (analysisEngine.addTap())
    , tapOut (analysisEngine.addTap())
{
    addCommandListener (paramsManager);
}

TolmEqPluginInstance::~TolmEqPluginInstance()
{
    holdMessageThreadForTeardown();
    removeCommandListener (paramsManager);
}

void TolmEqPluginInstance::getStateInformation (MemoryBlock& destData)
{
    ValueTree tree;
    {
        const MessageManagerLock lock;
        tree = paramsManager->writeStateTree();
    }

    destData.reset();
    destData.ensureSize (32768); // a full state is a little under that
    MemoryOutputStream stream (destData, false);
    tree.writeToStream (stream);
}

void TolmEqPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    const MessageManagerLock lock;
    paramsManager->readStateTree (data, sizeInBytes);
}

void TolmEqPluginInstance::prepareToPlay (double sampleRate, int)
{
    analysisEngine.setSampleRate (sampleRate);
}

void TolmEqPluginInstance::processBlock (AudioBuffer<float>& buffer, MidiBuffer&)
{
    ScopedNoDenormals noDenormals;

    // Output channels without an input channel would otherwise carry whatever the host left there.
    for (int ch = getTotalNumInputChannels(); ch < jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // The engine tells its taps apart by call order: both calls, every block, in this order.
    analysisEngine.pushSamples (buffer);
    outputFilter.process (buffer);
    analysisEngine.pushSamples (buffer);
}

AudioProcessorEditor* TolmEqPluginInstance::createEditor()
{
    auto* editor = new TolmEqAudioProcessorEditor (*this, *paramsManager);

    if (pendingCommand != nullptr)
        postCommand (std::move (pendingCommand));

    return editor;
}

void TolmEqPluginInstance::handleCommand (std::unique_ptr<QvCommand> command)
{
    if (command == nullptr)
        return;

    if (command->is (QvCommands::resetPreset))
    {
        paramsManager->resetToDefaults();
    }
    else if (command->is (QvCommands::showDeviceSelector))
    {
        // Held until the next editor is created; a newer request replaces an older one.
        pendingCommand = std::move (command);
    }
}

AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TolmEqPluginInstance();
}
