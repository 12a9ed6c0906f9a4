#pragma once

#include "core/ParamsManager.h"
#include "hardware/HidValueCodes.h"
#include <atomic>

namespace qvtolm
{

/** The link of one automatable parameter to its code in the unit's reports. A parameter change
    becomes a pending code for the next answer; a code sent is awaited until the unit echoes it
    and sent again every second until then; a code the unit reports becomes a parameter change
    inside a change gesture.

    Threads: parameterValueChanged, handleAsyncUpdate, timerCallback, construction and
    destruction on the message thread; writePendingValue and hardwareValueReceived on the
    hardware thread. The codes are atomics (the outgoing code hands a code to the hardware
    thread, the received code and the async update hand one back); last value, gesture state
    and change time belong to the message thread.

    When both sides change one parameter, the newer change wins and both end on it: a knob turn
    the unit reports drops a code that is only queued (the turn reached us after the plug-in's
    change was made, so it is the newer one, and the user's hand stays where it left the knob),
    while a plug-in change queued after the unit's code was taken, but before the message
    thread delivered it, is newer than that code and drops it. Once a code is sent the plug-in's
    value stands: other codes from the unit are not applied until the unit shows it. */
class HidAutomatableParameter : public ParamsManager::AutomatableParamListener,
                                public juce::AsyncUpdater,
                                public juce::MultiTimer
{
public:
    using FromHidConverter = HidValueCodes::FromHidConverter;
    using ToHidConverter = HidValueCodes::ToHidConverter;
    using ReportWriter = HidValueCodes::ReportWriter;
    using Clock = std::function<juce::int64()>;

    enum TimerIds : int
    {
        gestureTimer = 0,
        echoTimer = 1
    };

    static constexpr int echoTimeoutMs = 1000;
    static constexpr int singleChangeGestureMs = 300;
    static constexpr int minGestureMs = 100;
    static constexpr int maxGestureMs = 1000;

    HidAutomatableParameter (ParamsManager& manager, int index, FromHidConverter fromHid, ToHidConverter toHid, ReportWriter writer);

    /** Ends a gesture it still holds open, stops its timers and cancels a pending update. */
    ~HidAutomatableParameter() override;

    void parameterValueChanged (int index, float value) override;

    /** Hardware thread: writes the pending code into the answer payload when one waits. */
    bool writePendingValue (juce::uint8* payload);

    /** Hardware thread: a code read from the unit's input report. */
    void hardwareValueReceived (int code);

    void handleAsyncUpdate() override;
    void timerCallback (int timerId) override;

    /** Queues the code of the value without comparing it with what the unit holds. */
    void setPendingFromValue (float value);

    /** The host parameter's range: a value is snapped to its step before it becomes a code, so
        the unit is set to what the host shows, and a code whose value lies outside it is line
        noise, not a setting, and is not taken. */
    void setValueRange (const juce::NormalisableRange<float>& range);

    /** Milliseconds for the gesture spacing; wall-clock time unless replaced (tests). */
    void setClock (Clock newClock) { clock = std::move (newClock); }

    int getIndex() const noexcept { return index; }
    int getUnitCode() const noexcept { return unitCode.load(); }
    int getAwaitedCode() const noexcept { return awaitedCode.load(); }
    bool isSendPending() const noexcept { return outgoingCode.load() != HidValueCodes::noCode; }
    bool isGestureOpen() const noexcept { return gestureOpen; }

private:
    /** A code as it travels: one byte, or none. */
    static int normalise (int code) noexcept { return code < 0 ? HidValueCodes::noCode : (code & 0xFF); }

    /** A code from the unit together with the count of plug-in changes queued when it came. */
    static juce::int64 packReceived (int code, juce::uint32 changes) noexcept { return ((juce::int64) changes << 32) | (juce::int64) (juce::uint32) code; }

    int codeOf (float value) const;
    bool isSettingCode (int code) const;
    void queueCode (int code);

    ParamsManager& manager;
    const int index;

    std::atomic<juce::int32> unitCode{HidValueCodes::noCode};
    std::atomic<juce::int64> receivedCode{packReceived (HidValueCodes::noCode, 0)};
    std::atomic<juce::int32> outgoingCode{HidValueCodes::noCode}; // queued and not yet written
    std::atomic<juce::int32> awaitedCode{HidValueCodes::noCode};
    std::atomic<juce::uint32> queuedChanges{0}; // written on the message thread only

    juce::NormalisableRange<float> valueRange;
    bool hasValueRange = false; // set before the link is attached to a unit

    // No parameter takes NaN, so the first change is always seen as a change.
    float lastValue = std::numeric_limits<float>::quiet_NaN();
    bool gestureOpen = false;
    juce::int64 lastChangeTime = 0;

    FromHidConverter fromHid;
    ToHidConverter toHid;
    ReportWriter writer;
    Clock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HidAutomatableParameter)
};

} // namespace qvtolm
