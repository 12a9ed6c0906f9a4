#pragma once

#include "core/MovingValueCarrier.h"
#include "hardware/HidAutomatableParameter.h"
#include "hardware/HidDevice.h"

namespace qvtolm
{

/** The link of one plug-in instance to one unit. On the hardware thread it takes every input
    report and, by its exchange state, stores it, applies it to the parameters, answers it or
    lets it pass. When the unit connects the plug-in's values win: the first report is kept and
    the second is answered with every current value.

    Threads: construction, destruction, hold, requestPush and requestRevert on the message
    thread; reportReceived on the hardware thread; connectionChanged on either. The exchange
    state is atomic: the message thread only writes it, the hardware thread moves it on by
    compare-exchange. First and last payload belong to the hardware thread. */
class UnitBridge : public HidDevice::Listener
{
public:
    enum class ExchangeState : juce::int32
    {
        captureFirstReport = 0,
        initialPush = 1,
        running = 2,
        hold = 3,
        push = 4,
        revert = 5,
        skipOneReport = 6
    };

    /** Told when the link to the unit is lost, on whichever thread noticed it. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void linkLost() = 0;
    };

    UnitBridge (Owner* owner, ParamsManager& manager);

    /** Must not be attached to a unit any more (the manager's disconnect has returned). */
    ~UnitBridge() override;

    void reportReceived (const juce::uint8* payload, int length, juce::uint8* output, int outputCapacity, int& outputLength) override;
    void connectionChanged (bool isConnected) override;

    /** Holds the exchange; while connected, every code still pending counts as sent. */
    void hold();
    void requestPush();

    /** Applies the unit's first report to the parameters and sends it back. Dropped while no
        first report was captured: there is nothing to restore. */
    void requestRevert();

    /** Writes byte 4's marker and every pending code into the answer; true when any was written. */
    bool writePendingValues (juce::uint8* payload);
    void applyInputReport (const juce::uint8* payload);

    ExchangeState getExchangeState() const noexcept { return (ExchangeState) state.load(); }
    bool hasFirstReport() const noexcept { return firstReportCaptured.load(); }
    HidAutomatableParameter& getLink (int index) const { return *links.getUnchecked (index); }
    int getNumLinks() const noexcept { return links.size(); }

    /** From now on a lost link is no longer reported to the owner (it is being replaced). */
    void detachFromOwner() noexcept { owner.store (nullptr); }

    /** Replaces the clock of every link (tests). */
    void setClock (const HidAutomatableParameter::Clock& clock);

private:
    void buildOutputReport (const juce::uint8* answer, juce::uint8* output, int outputCapacity, int& outputLength) const;
    void moveOn (ExchangeState from, ExchangeState to);
    void setState (ExchangeState newState) { state.store ((juce::int32) newState); }

    std::atomic<Owner*> owner;
    ParamsManager& manager;
    juce::uint8 lastPayload[64]{};
    juce::uint8 firstPayload[64]{};
    std::atomic<bool> firstReportCaptured{false};
    juce::OwnedArray<HidAutomatableParameter> links;
    std::unique_ptr<MovingValueCarrier> connectionCarrier;
    std::atomic<juce::int32> state{(juce::int32) ExchangeState::captureFirstReport};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitBridge)
};

} // namespace qvtolm
