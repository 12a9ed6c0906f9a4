#include "plugin/PluginInstance.h"

#include "core/QuitSignalHandler.h"
#include "editor/PluginEditor.h"

namespace qvtolm
{

PluginInstance::PluginInstance()
    : PluginInstanceBase ([] (juce::AudioProcessor* owner)
                          { return std::make_unique<EqualiserParamsManager> (owner); })
    , paramsManager (static_cast<EqualiserParamsManager*> (getModel()))
    , connectionCarrier (paramsManager, NonAutomatableParam::isConnected)
    , outputFilter (this, paramsManager)
    , analysisEngine (2)
    , tapIn (analysisEngine.addTap())
    , tapOut (analysisEngine.addTap())
    , bridge (std::make_unique<UnitBridge> (this, *paramsManager))
    , hardwareManager (HardwareManager::acquireInstance())
{
    addCommandListener (paramsManager);
    startTimer (connectionIntervalMs);

    if (wrapperType == wrapperType_Standalone)
        QuitSignalHandler::install();
}

PluginInstance::~PluginInstance()
{
    holdMessageThreadForTeardown();

    releaseBridge();
    stopTimer();
    timerRestart.cancelPendingUpdate();

    if (auto* manager = std::exchange (hardwareManager, nullptr))
        manager->releaseInstance();

    removeCommandListener (paramsManager);
}

void PluginInstance::releaseBridge()
{
    if (bridge == nullptr)
        return;

    bridge->detachFromOwner();

    if (hardwareManager != nullptr)
        hardwareManager->disconnect (bridge.get());

    bridge.reset();
}

void PluginInstance::linkLost()
{
    connectionCarrier.setValue (false);

    // Timers are started on the message thread only.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        startTimer (connectionIntervalMs);
    else
        timerRestart.triggerAsyncUpdate();
}

void PluginInstance::timerCallback()
{
    if (!(bool) paramsManager->getNonAutomatableValue (NonAutomatableParam::shouldBeConnected))
        return;

    stopTimer();

    if ((bool) paramsManager->getNonAutomatableValue (NonAutomatableParam::isConnected) || hardwareManager == nullptr)
    {
        startTimer (connectionIntervalMs);
        return;
    }

    auto candidate = std::make_unique<UnitBridge> (this, *paramsManager);
    const auto serial = (juce::int64) paramsManager->getNonAutomatableValue (NonAutomatableParam::connectedDevSn);
    bool linked = false;

    if (serial != 0)
    {
        // A unit listed again after failed answers is held for the bridge it was linked to.
        linked = hardwareManager->connectBySerial (serial, candidate.get(), bridge.get());
    }
    else
    {
        juce::int64 found = -1;
        linked = hardwareManager->connectToOnlyFreeDevice (candidate.get(), found);

        // Only a unit whose serial number has been read is linked, so the serial found is
        // always one a later connection can match.
        if (linked && found >= 0)
            paramsManager->setNonAutomatableValue (nullptr, NonAutomatableParam::connectedDevSn, found);

        if (!linked && hardwareManager->countFreeDevices() >= 1)
            postCommand (std::make_unique<Command> (CommandNames::showDeviceSelector));
    }

    if (!linked)
    {
        startTimer (connectionIntervalMs);
        return;
    }

    releaseBridge();
    bridge = std::move (candidate);
    stopTimer();
}

void PluginInstance::connectToDevice (juce::int64 serialNumber)
{
    paramsManager->setNonAutomatableValue (nullptr, NonAutomatableParam::connectedDevSn, serialNumber);

    if ((bool) paramsManager->getNonAutomatableValue (NonAutomatableParam::isConnected))
        disconnectFromDevice();

    timerCallback();
}

void PluginInstance::disconnectFromDevice()
{
    if (bridge != nullptr && hardwareManager != nullptr)
        hardwareManager->disconnect (bridge.get());

    bridge.reset();

    // The link is down now, not when its asynchronous report arrives: a connection asked for
    // right after this must not find the old link still marked up.
    if ((bool) paramsManager->getNonAutomatableValue (NonAutomatableParam::isConnected))
        paramsManager->setNonAutomatableValue (nullptr, NonAutomatableParam::isConnected, false);

    startTimer (connectionIntervalMs);
}

void PluginInstance::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree tree;
    {
        const juce::MessageManagerLock lock;
        // The host's changes the message thread has not yet picked up belong in what it saves.
        paramsManager->getHostChanges().deliverPending();
        tree = paramsManager->writeStateTree();
    }

    destData.reset();
    destData.ensureSize (32768); // a full state is a little under that
    juce::MemoryOutputStream stream (destData, false);
    tree.writeToStream (stream);
}

void PluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::MessageManagerLock lock;
    // The host's earlier changes go first, so none is delivered on top of what is restored.
    paramsManager->getHostChanges().deliverPending();
    paramsManager->readStateTree (data, sizeInBytes);
    reportParameterValuesToLv2Host();
}

void PluginInstance::prepareToPlay (double sampleRate, int)
{
    analysisEngine.setSampleRate (sampleRate);
    reportParameterValuesToLv2Host();
}

void PluginInstance::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Output channels without an input channel would otherwise carry whatever the host left there.
    for (int ch = getTotalNumInputChannels(); ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // The engine tells its taps apart by call order: both calls, every block, in this order.
    analysisEngine.pushSamples (buffer);
    outputFilter.process (buffer);
    analysisEngine.pushSamples (buffer);
}

juce::AudioProcessorEditor* PluginInstance::createEditor()
{
    auto* editor = new PluginEditor (*this, *paramsManager);

    if (pendingCommand != nullptr)
        postCommand (std::move (pendingCommand));

    return editor;
}

void PluginInstance::handleCommand (std::unique_ptr<Command> command)
{
    if (command == nullptr)
        return;

    if (command->is (CommandNames::resetPreset))
    {
        if (bridge != nullptr)
            bridge->hold();

        paramsManager->resetToDefaults();

        if (bridge != nullptr)
            bridge->requestPush();
    }
    else if (command->is (CommandNames::revertHardwareSettings))
    {
        if (bridge != nullptr)
            bridge->requestRevert();
    }
    else if (command->is (CommandNames::showDeviceSelector))
    {
        // Held until the next editor is created; a newer request replaces an older one.
        pendingCommand = std::move (command);
    }
}

} // namespace qvtolm

// The plug-in wrappers look this up by its global name.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new qvtolm::PluginInstance();
}
