/*
 * Runs the report exchange between one unit and the plug-in's parameters, with one link per
 * parameter translating between payload codes and values. Each input report is handled by the
 * current exchange state: it may be stored, applied to the links, answered with the codes they
 * have pending, or ignored. The message thread requests a hold, push or revert just by writing
 * that state, and the work happens when the next report arrives. A lost link returns the exchange
 * to its start, so the next unit's first report is captured afresh.
 */
#include "hardware/UnitBridge.h"
#include "core/HostParameter.h"
#include "core/ParameterIndices.h"

namespace qvtolm
{

using namespace HidValueCodes;

// The order in which the codes of a report reach their links: by payload byte.
static constexpr int applyOrder[] = {Param::engage, Param::loBoost, Param::loCut, Param::hiBoost, Param::hiCut,
                                     Param::hiBoostCurve, Param::gain, Param::loHz, Param::hiBoostKHz, Param::hiCutKHz};

UnitBridge::UnitBridge (Owner* ownerToUse, ParamsManager& managerToUse)
    : owner (ownerToUse)
    , manager (managerToUse)
{
    for (int i = 0; i < Param::count; ++i)
    {
        auto codec = getCodec (i);
        // Links are added in parameter order, so a link's position equals its parameter index;
        // applyInputReport relies on this when it looks links up.
        auto* link = links.add (new HidAutomatableParameter (manager, i, codec.fromHid, codec.toHid, codec.write));
        if (auto* hostParameter = dynamic_cast<HostParameter*> (manager.getHostParameter (i)))
            link->setValueRange (hostParameter->getRange());

        manager.addAutomatableListener (link, i, true);
        link->setPendingFromValue (manager.getAutomatableValue (i));
    }

    connectionCarrier = std::make_unique<MovingValueCarrier> (&manager, NonAutomatableParam::isConnected);
}

UnitBridge::~UnitBridge()
{
    // The manager is given plain pointers to the links, so they are unregistered before they are
    // deleted.
    for (int i = 0; i < links.size(); ++i)
        manager.removeAutomatableListener (links.getUnchecked (i), i);

    connectionCarrier.reset();
    links.clear();
}

void UnitBridge::setClock (const HidAutomatableParameter::Clock& clock)
{
    for (auto* link : links)
        link->setClock (clock);
}

void UnitBridge::moveOn (ExchangeState from, ExchangeState to)
{
    // A state the message thread wrote meanwhile (hold, push, revert) stands.
    auto expected = (juce::int32) from;
    state.compare_exchange_strong (expected, (juce::int32) to);
}

void UnitBridge::reportReceived (const juce::uint8* payload, int length, juce::uint8* output, int outputCapacity, int& outputLength)
{
    if (payload == nullptr || length < payloadLength)
        return;

    // Read once, so the whole report is handled under one state and moveOn compares against that
    // same value. If hold (3) is written while a push (4) is being answered, the exchange fails
    // and the hold remains.
    const auto current = getExchangeState();
    using S = ExchangeState;
    juce::uint8 answer[payloadLength];

    switch (current)
    {
        case S::captureFirstReport:
            std::memcpy (firstPayload, payload, payloadLength);
            firstReportCaptured.store (true);
            moveOn (current, S::initialPush);
            break;

        case S::initialPush:
        case S::push:
            // A push asked for before the first report keeps this one as the unit's settings.
            if (!firstReportCaptured.load())
            {
                std::memcpy (firstPayload, payload, payloadLength);
                firstReportCaptured.store (true);
            }

            // The answer starts as a copy of the unit's own payload, so bytes that no link
            // overwrites go back as they came.
            std::memcpy (answer, payload, payloadLength);
            writePendingValues (answer);
            buildOutputReport (answer, output, outputCapacity, outputLength);
            moveOn (current, S::running);
            break;

        case S::running:
            applyInputReport (payload);
            std::memcpy (answer, payload, payloadLength);
            // Unlike a push, which answers regardless, a running exchange answers only when a link
            // had something pending.
            if (writePendingValues (answer))
                buildOutputReport (answer, output, outputCapacity, outputLength);
            break;

        case S::revert:
            if (firstReportCaptured.load())
            {
                applyInputReport (firstPayload);
                buildOutputReport (firstPayload, output, outputCapacity, outputLength);
                moveOn (current, S::skipOneReport);
            }
            else
            {
                // The link was lost meanwhile: start again from the unit's first report.
                moveOn (current, S::captureFirstReport);
            }
            break;

        // The report after a restore may still carry the earlier settings, so it is neither
        // applied nor answered.
        case S::skipOneReport:
            moveOn (current, S::running);
            break;

        case S::hold:
            break;
    }
}

bool UnitBridge::writePendingValues (juce::uint8* payload)
{
    payload[answerMarkerByte] = answerMarker;
    bool wrote = false;

    // The call stands left of the || so that every link writes its code; the other way round, the
    // first success would skip the rest.
    for (auto* link : links)
        wrote = link->writePendingValue (payload) || wrote;

    return wrote;
}

void UnitBridge::applyInputReport (const juce::uint8* payload)
{
    if (std::memcmp (payload, lastPayload, payloadLength) == 0)
        return;

    for (auto index : applyOrder)
        links.getUnchecked (index)->hardwareValueReceived (readCode (payload, index));

    std::memcpy (lastPayload, payload, payloadLength);
}

void UnitBridge::buildOutputReport (const juce::uint8* answer, juce::uint8* output, int outputCapacity, int& outputLength) const
{
    // The unit's output report is 65 bytes; a device that takes fewer gets no answer.
    if (output == nullptr || outputCapacity < outputReportLength)
        return;

    output[0] = 0;
    // Byte 0 is the report ID, so answer byte n lands at n + 1: the marker from byte 4 goes to
    // output[5]. The answer's first and last bytes are not sent; both places are zeroed.
    std::memcpy (output + 1, answer, payloadLength - 1);
    output[1] = 0;
    output[outputReportLength - 1] = 0;
    outputLength = outputReportLength;
}

void UnitBridge::connectionChanged (bool isConnected)
{
    connectionCarrier->setValue (isConnected);

    if (isConnected)
        return;

    setState (ExchangeState::captureFirstReport);
    firstReportCaptured.store (false);

    // Loaded once, so a detachFromOwner between the test and the call cannot turn the pointer
    // null.
    if (auto* told = owner.load())
        told->linkLost();
}

void UnitBridge::hold()
{
    setState (ExchangeState::hold);

    if ((bool) manager.getNonAutomatableValue (NonAutomatableParam::isConnected))
    {
        // Writing into a throwaway buffer uses up the pending codes without sending them. When not
        // connected they stay pending for the initial push.
        juce::uint8 scratch[payloadLength]{};
        writePendingValues (scratch);
    }
}

void UnitBridge::requestPush()
{
    setState (ExchangeState::push);
}

void UnitBridge::requestRevert()
{
    // Before the first report there is nothing to restore, and the untouched first payload
    // would wipe every setting of the unit.
    if (!firstReportCaptured.load())
        return;

    setState (ExchangeState::revert);
}

} // namespace qvtolm
