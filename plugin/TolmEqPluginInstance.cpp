/*
 * Joins the equaliser's audio path to its link with a hardware unit. While unlinked, a
 * message-thread timer keeps trying to connect: each attempt builds a fresh bridge and swaps it in
 * only once it is linked. A lost or dropped link starts the timer again. Audio passes through the
 * filter between two analyser taps, and state and commands go through the shared parameter
 * manager. The bridge may be null at any time between links, so its users check it first.
 */
#include "plugin/TolmEqPluginInstance.h"

#include "core/QuitSignalHandler.h"
#include "editor/PluginEditor.h"

using namespace juce;

// The base class builds the model first, so getModel() is already valid here. The carrier, filter
// and bridge take paramsManager, which must therefore be declared before them. The input tap is
// added before the output tap, the order in which processBlock feeds them.
TolmEqPluginInstance::TolmEqPluginInstance()
    : qvtolm::PluginInstanceBase ([] (AudioProcessor* owner)
                                  { return std::make_unique<qvtolm::EqualiserParamsManager> (owner); })
    , paramsManager (static_cast<qvtolm::EqualiserParamsManager*> (getModel()))
    , connectionCarrier (paramsManager, qvtolm::NonAutomatableParam::isConnected)
    , outputFilter (this, paramsManager)
    , analysisEngine (2)
    , tapIn (analysisEngine.addTap())
    , tapOut (analysisEngine.addTap())
    , bridge (std::make_unique<qvtolm::UnitBridge> (this, *paramsManager))
    , hardwareManager (qvtolm::HardwareManager::acquireInstance())
{
    timerRestart.restart = [this]
    { startTimer (connectionIntervalMs); };

    addCommandListener (paramsManager);
    startTimer (connectionIntervalMs);

    // Only the standalone build owns its process; inside a host, signal handling belongs to the
    // host.
    if (wrapperType == wrapperType_Standalone)
        qvtolm::QuitSignalHandler::install();
}

TolmEqPluginInstance::~TolmEqPluginInstance()
{
    holdMessageThreadForTeardown();

    // The bridge goes while hardwareManager is still set, because releaseBridge needs it to
    // disconnect. The timer and the queued restart are cancelled after that, so neither can call
    // into a destroyed instance.
    releaseBridge();
    stopTimer();
    timerRestart.cancelPendingUpdate();

    if (auto* manager = std::exchange (hardwareManager, nullptr))
        manager->releaseInstance();

    removeCommandListener (paramsManager);
}

void TolmEqPluginInstance::releaseBridge()
{
    if (bridge == nullptr)
        return;

    // The manager was handed a raw pointer to this bridge, so it must let go of it before reset()
    // destroys the object.
    bridge->detachFromOwner();

    if (hardwareManager != nullptr)
        hardwareManager->disconnect (bridge.get());

    bridge.reset();
}

// May run on any thread. With no message manager, or off its thread, the restart is queued for
// timerRestart to carry out.
void TolmEqPluginInstance::linkLost()
{
    connectionCarrier.setValue (false);

    // Timers are started on the message thread only.
    auto* mm = MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        startTimer (connectionIntervalMs);
    else
        timerRestart.triggerAsyncUpdate();
}

void TolmEqPluginInstance::timerCallback()
{
    // Returns with the timer still running, so a later change of shouldBeConnected is noticed at
    // the next tick.
    if (!(bool) paramsManager->getNonAutomatableValue (qvtolm::NonAutomatableParam::shouldBeConnected))
        return;

    // No tick may start a second attempt during this one. Each exit below restarts the timer,
    // except the one that ends with a link.
    stopTimer();

    if ((bool) paramsManager->getNonAutomatableValue (qvtolm::NonAutomatableParam::isConnected) || hardwareManager == nullptr)
    {
        startTimer (connectionIntervalMs);
        return;
    }

    auto candidate = std::make_unique<qvtolm::UnitBridge> (this, *paramsManager);
    // Zero means no unit has been chosen yet; any other value ties the attempt to that one unit.
    const auto serial = (int64) paramsManager->getNonAutomatableValue (qvtolm::NonAutomatableParam::connectedDevSn);
    bool linked = false;

    if (serial != 0)
    {
        linked = hardwareManager->connectBySerial (serial, candidate.get());
    }
    else
    {
        int64 found = -1;
        linked = hardwareManager->connectToOnlyFreeDevice (candidate.get(), found);

        // Only a unit whose serial number has been read is linked, so the serial found is
        // always one a later connection can match.
        if (linked && found >= 0)
            paramsManager->setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::connectedDevSn, found);

        // No link although a unit is free: the choice is left to the user.
        if (!linked && hardwareManager->countFreeDevices() >= 1)
            postCommand (std::make_unique<qvtolm::Command> (qvtolm::CommandNames::showDeviceSelector));
    }

    if (!linked)
    {
        startTimer (connectionIntervalMs);
        return;
    }

    // The old bridge is replaced only now, so a failed attempt destroys just the candidate and
    // leaves the old one in place.
    releaseBridge();
    bridge = std::move (candidate);
    stopTimer();
}

void TolmEqPluginInstance::connectToDevice (int64 serialNumber)
{
    // Stored before the attempt, because timerCallback reads the serial from the parameters. The
    // direct call below saves waiting for a tick, but still does nothing unless shouldBeConnected
    // is set.
    paramsManager->setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::connectedDevSn, serialNumber);

    if ((bool) paramsManager->getNonAutomatableValue (qvtolm::NonAutomatableParam::isConnected))
        disconnectFromDevice();

    timerCallback();
}

void TolmEqPluginInstance::disconnectFromDevice()
{
    if (bridge != nullptr && hardwareManager != nullptr)
        hardwareManager->disconnect (bridge.get());

    bridge.reset();

    // The link is down now, not when its asynchronous report arrives: a connection asked for
    // right after this must not find the old link still marked up.
    if ((bool) paramsManager->getNonAutomatableValue (qvtolm::NonAutomatableParam::isConnected))
        paramsManager->setNonAutomatableValue (nullptr, qvtolm::NonAutomatableParam::isConnected, false);

    // If shouldBeConnected is still set, the next tick tries to link again.
    startTimer (connectionIntervalMs);
}

void TolmEqPluginInstance::getStateInformation (MemoryBlock& destData)
{
    ValueTree tree;
    {
        // Held only while the tree is built, so the message thread is not blocked during
        // serialisation.
        const MessageManagerLock lock;
        tree = paramsManager->writeStateTree();
    }

    destData.reset();
    destData.ensureSize (32768); // a full state is a little under that
    // The stream trims destData to the bytes written when it is destroyed, so the size reserved
    // above never reaches the host as padding.
    MemoryOutputStream stream (destData, false);
    tree.writeToStream (stream);
}

void TolmEqPluginInstance::setStateInformation (const void* data, int sizeInBytes)
{
    const MessageManagerLock lock;
    paramsManager->readStateTree (data, sizeInBytes);
    reportParameterValuesToLv2Host();
}

void TolmEqPluginInstance::prepareToPlay (double sampleRate, int)
{
    analysisEngine.setSampleRate (sampleRate);
    reportParameterValuesToLv2Host();
}

void TolmEqPluginInstance::processBlock (AudioBuffer<float>& buffer, MidiBuffer&)
{
    ScopedNoDenormals noDenormals;

    // Output channels without an input channel would otherwise carry whatever the host left there.
    for (int ch = getTotalNumInputChannels(); ch < jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    // The engine tells its taps apart by call order: both calls, every block, in this order.
    analysisEngine.pushSamples (buffer);
    // Filters in place, so the second push sees the processed signal.
    outputFilter.process (buffer);
    analysisEngine.pushSamples (buffer);
}

AudioProcessorEditor* TolmEqPluginInstance::createEditor()
{
    auto* editor = new qvtolm::PluginEditor (*this, *paramsManager);

    // Posted only after the editor exists to receive it. The move leaves pendingCommand null, so a
    // request is delivered to one editor only.
    if (pendingCommand != nullptr)
        postCommand (std::move (pendingCommand));

    return editor;
}

void TolmEqPluginInstance::handleCommand (std::unique_ptr<qvtolm::Command> command)
{
    if (command == nullptr)
        return;

    if (command->is (qvtolm::CommandNames::resetPreset))
    {
        // The hold comes before the parameters change and the push after all have their defaults.
        // Without a bridge only the parameters are reset.
        if (bridge != nullptr)
            bridge->hold();

        paramsManager->resetToDefaults();

        if (bridge != nullptr)
            bridge->requestPush();
    }
    else if (command->is (qvtolm::CommandNames::revertHardwareSettings))
    {
        if (bridge != nullptr)
            bridge->requestRevert();
    }
    else if (command->is (qvtolm::CommandNames::showDeviceSelector))
    {
        // Held until the next editor is created; a newer request replaces an older one.
        pendingCommand = std::move (command);
    }
}

AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TolmEqPluginInstance();
}
